// What the order and focus keys share: the checks every key makes of the unit, cell and
// moment it acts on, and the small steps they all take (speaking, the confirm feed, the
// movement tick under AutoMove).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "world/game.h"

namespace vellumar {

struct Program;

inline constexpr int16_t kConfirmKeyCode = 84; // T: completes the pending order
inline constexpr int kOrderKeyCueVolume = -800;
inline constexpr std::string_view kStaleUnitText = "That unit is no longer under your command.";

void SayText(Game& game, std::string_view text);

// True (with the bump cue) while a key move waits on a question, the period is ending or
// an order key runs: a key pressed then must not start a second order.
bool OrderKeysBusy(Game& game);

// A SelectedUnit that was destroyed or taken by another player since it got the focus: says
// so with the error sound and drops the focus. True when it was stale.
bool RefuseStaleSelection(Game& game);

// The unit the MapCursor cell shows; 0 off the map.
int16_t UnitShownAtCursor(const Game& game);
// The SelectedUnit, else the unit the cursor cell shows (the order commands' unit at hand).
int16_t SelectedOrShownUnit(const Game& game);
// A live unit of the LocalPlayer.
bool IsOwnUnit(const Game& game, int16_t unit);

std::string UnitName(const Game& game, int16_t unit);

// With AutoMove on, the fast timer runs the movement tick next.
void RequestTickUnderAutoMove(Game& game);

// Hands the key handler the confirm key T with no modifiers, as a nested key press that
// the running order key lets through.
void FeedConfirmKey(Program& program, Game& game);

// Marks an order key as running for its lifetime.
class OrderKeyGuard {
  public:
    explicit OrderKeyGuard(Game& game) : flag_(game.OrderKeys.OrderKeyRunning), before_(flag_) {
        flag_ = -1;
    }
    ~OrderKeyGuard() { flag_ = before_; }
    OrderKeyGuard(const OrderKeyGuard&) = delete;
    OrderKeyGuard& operator=(const OrderKeyGuard&) = delete;

  private:
    int16_t& flag_;
    int16_t before_;
};

} // namespace vellumar
