/*
 * Keeps one 32-bit mask per player and cell, telling which unit types should stay out of that
 * cell. BuildThreatMap starts from zeroed masks, turns the attack rules into per-type masks once,
 * and then ORs them into the cells around each known enemy. IsCellThreatened reads a single bit
 * back. Nothing is updated between builds, so answers reflect the sightings at the time of the
 * last build.
 */
#include "ai/threat_map.h"

#include <cassert>

#include "world/game.h"
#include "world/path_search.h"
#include "world/unit_rules.h"
#include "world/unit_table.h"

namespace vellumar {

void ThreatMap::Recreate(int16_t width, int16_t height) {
    width_ = width < 0 ? 0 : width;
    height_ = height < 0 ? 0 : height;
    // The + 1 makes room for column and row 0 beside the last ones, as map cells count from 1.
    masks_.assign(static_cast<size_t>(kPlayerSlots) * (width_ + 1) * (height_ + 1), 0u);
    built_ = true;
}

bool ThreatMap::Contains(int player, int x, int y) const {
    return built_ && player >= 0 && player < kPlayerSlots && x >= 0 && x <= width_ && y >= 0 &&
           y <= height_;
}

size_t ThreatMap::Index(int player, int x, int y) const {
    assert(Contains(player, x, y));
    // Player, then row, then column: with width 10 and height 8, player 2 at (3, 4) is (2 * 9 + 4)
    // * 11 + 3 = 245.
    return (static_cast<size_t>(player) * (height_ + 1) + y) * (width_ + 1) + x;
}

void RecreateThreatMap(Game& game) {
    game.MapRules.Threats.Recreate(game.Map.Width(), game.Map.Height());
}

namespace {

constexpr int16_t kEvadeClose = 0x8;
constexpr int16_t kEvadeFar = 0x10;
constexpr int kFarReach = 5;

struct EvadeMasks {
    uint32_t far = 0;
    uint32_t close = 0;
};

// Per enemy type t, the bits of the types j that evade t from far and from close: built
// once per build so that each sighting is a mask or, not a type loop.
std::vector<EvadeMasks> BuildEvadeMasks(const Game& game) {
    const int16_t T = game.Rules.UnitTypeCount;
    std::vector<EvadeMasks> masks(T + 1);
    for (int16_t t = 1; t <= T && t <= kThreatTypeLimit; ++t)
        for (int16_t j = 1; j <= T && j <= kThreatTypeLimit; ++j) {
            // The row is the type that evades and the column the enemy type, so type j's bit lands
            // in the mask of t. Swapping them would make the enemy's types shy away instead.
            const int16_t flags = game.Rules.Attacks.At(j, t);
            if (flags & kEvadeFar) masks[t].far |= 1u << (j - 1);
            if (flags & kEvadeClose) masks[t].close |= 1u << (j - 1);
        }
    return masks;
}

void ProjectThreat(Game& game, int16_t p, CellCoord seen, const EvadeMasks& m) {
    ThreatMap& threats = game.MapRules.Threats;
    for (int x = seen.x - kFarReach; x <= seen.x + kFarReach; ++x)
        for (int y = seen.y - kFarReach; y <= seen.y + kFarReach; ++y) {
            // Contains must come before Mask, which indexes the vector directly.
            if (IsOffMap(game, x, y) || !threats.Contains(p, x, y)) continue;
            uint32_t bits = m.far;
            // The close bits go to cells at distance exactly 1, so the sighted cell itself gets
            // the far bits alone.
            if (CellDistance(seen.x, seen.y, x, y) == 1) bits |= m.close;
            threats.Mask(p, x, y) |= bits;
        }
}

} // namespace

void BuildThreatMap(Game& game) {
    RecreateThreatMap(game);
    const std::vector<EvadeMasks> masks = BuildEvadeMasks(game);
    const UnitTable& units = game.Units;
    for (int16_t p = 1; p <= game.PlayerCount && p <= kMaxPlayers; ++p) {
        if (game.Players[p].IsComputer == 0) continue;
        for (int16_t u = 1; u <= units.UnitCount; ++u) {
            const int16_t t = units.UnitType[u];
            if (t > kThreatTypeLimit || t <= 0 || t >= static_cast<int16_t>(masks.size())) continue;
            if (units.Owner[u] == 0 || !PlayersAreEnemies(game, p, units.Owner[u])) continue;
            if (masks[t].far == 0 && masks[t].close == 0) continue;
            const CellCoord pos = units.Position[u];
            const MapCell* cell = game.Map.Find(pos.x, pos.y);
            // A unit below the top of its cell is judged by the sighting of the top unit, since
            // that is the one the cell shows. If the cell has no unit on top, the unit's own
            // sighting is used.
            int16_t anchor = cell && units.IsUnit(cell->TopUnit) ? cell->TopUnit : u;
            const CellCoord seen = units.LastSeenAt[anchor][p];
            // An x of 0 or less means player p has no sighting, so the computer does not use a
            // position it never saw.
            if (seen.x <= 0) continue;
            ProjectThreat(game, p, seen, masks[t]);
        }
    }
}

int16_t IsCellThreatened(const Game& game, int16_t player, int16_t type, int16_t x, int16_t y) {
    // This test comes first, so a type above 32 gets 0 even before the first build or off the map.
    if (type > kThreatTypeLimit) return 0;
    const ThreatMap& threats = game.MapRules.Threats;
    if (!threats.Contains(player, x, y)) return -1;
    if (type < 1) return 0;
    return (threats.Mask(player, x, y) >> (type - 1)) & 1u ? -1 : 0;
}

} // namespace vellumar
