// The fast tick: the main window's second timer. It carries out what key presses, menu
// choices and messages only request through flags, so that none of them moves units or
// ends a period inside its own handler: a queued move, the end of the period and the
// movement tick. It also fades out the end-of-period sound.
#pragma once

#include <cstdint>
#include <functional>

#include "world/hook_list.h"

namespace vellumar {

struct Game;

inline constexpr int kFastTickStartMs = 50;
inline constexpr int kFastTickFadeMs = 100;

struct FastTickHost {
    std::function<void(int intervalMs)> SetInterval;
    std::function<void(int soundId, int volume)> SetVolume;
    std::function<void()> EndTurn;
    std::function<void()> MovementTick;
    std::function<void(int16_t unit, int16_t x, int16_t y)> MoveOrAttack;
    std::function<void(int16_t key)> MoveUnitOneCell;
    bool ListOrderRunning = false;
};

// `ListOrderRunning` is the tick's own state, not a hook.
inline HookList ListHooks(const FastTickHost& host) {
    const auto& [SetInterval, SetVolume, EndTurn, MovementTick, MoveOrAttack, MoveUnitOneCell,
                 ListOrderRunning] = host;
    return HookList("FastTickHost")
        .Required("SetInterval", SetInterval)
        .Required("SetVolume", SetVolume)
        .Required("EndTurn", EndTurn)
        .Required("MovementTick", MovementTick)
        .Required("MoveOrAttack", MoveOrAttack)
        .Required("MoveUnitOneCell", MoveUnitOneCell);
}

// Requests the fast tick serves that no other subsystem keeps.
struct FastTickState {
    int16_t EndTurnRequested = 0; // -1: end the period at the next tick
};

// One tick: the fade, the queued move (not in a network game), the end of the period, then
// the movement tick, each when its request stands.
void FastTick(Game& game, FastTickState& state, const FastTickHost& host);

} // namespace vellumar
