// The threat map: per player and cell, which of the player's own unit types (1..32, one bit
// each) should keep away from the cell because an enemy it knows of can hit them there.
// The computer player fills it; the path search and the cell-entry rules ask it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vellumar {

struct Game;

constexpr int16_t kThreatTypeLimit = 32; // types above this have no bit

class ThreatMap {
  public:
    // Until the first Recreate there is no threat map: every question is answered "threatened".
    bool Built() const { return built_; }

    // Every mask 0, players 0..5 by columns 0..width by rows 0..height.
    void Recreate(int16_t width, int16_t height);

    bool Contains(int player, int x, int y) const;
    // Callers check Contains first.
    uint32_t& Mask(int player, int x, int y) { return masks_[Index(player, x, y)]; }
    uint32_t Mask(int player, int x, int y) const { return masks_[Index(player, x, y)]; }

  private:
    size_t Index(int player, int x, int y) const;
    bool built_ = false;
    int16_t width_ = 0;
    int16_t height_ = 0;
    std::vector<uint32_t> masks_;
};

// Re-creates the game's threat map for the current map size with every mask 0.
void RecreateThreatMap(Game& game);

// Re-creates the threat map and, for every computer player, marks around the cell where
// it last saw each enemy unit's anchor (the unit its cell shows) an 11 x 11 block for the
// types that evade that unit from far and the 8 neighbours for those that evade it close.
void BuildThreatMap(Game& game);

// -1 when bit (type - 1) of the player's mask at (x, y) is set. A type above 32 is never
// threatened and a type below 1 has no bit (0). A cell or player outside the map's index
// range, or any cell before the first build, counts as threatened (-1), which keeps a unit
// out of it. Changes nothing.
int16_t IsCellThreatened(const Game& game, int16_t player, int16_t type, int16_t x, int16_t y);

} // namespace vellumar
