// Locks on the two cells of a step in a network game: players move at the same time, so a
// unit that steps next to another party's unit first asks the server for the cell it
// leaves and the cell it enters, and goes ahead only when the server grants them.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "net/network_session.h"
#include "world/cell.h"
#include "world/hook_list.h"

namespace vellumar {

struct Game;
class NetworkClient;
class Services;

constexpr double kLockTimeout = 2.5; // seconds a request waits for its reply
constexpr int16_t kLockSlotWaiting = 100;

// A cell as the server keys it: x * 100 + y.
constexpr uint32_t CellLockKey(CellCoord cell) {
    return static_cast<uint32_t>(cell.x) * 100 + static_cast<uint32_t>(cell.y);
}

// Whether a step into `target` needs a lock: a unit of another party (not the local
// player's; on the host, not a computer player's either, the host moves those itself)
// stands within one cell of it.
bool CellLockNeeded(const Game& game, CellCoord target, bool isHost);

// The next request id, 1 to 100 and then again from 1; its slot is set to waiting.
int16_t TakeLockRequestId(CellLockState& locks);

// What a lock wait needs of the program: whether a dialog is up (the wait then runs on
// past its time-out) and whether the units of a finished period are completing their
// moves (then nothing is locked).
struct CellLockHooks {
    std::function<bool()> DialogOpen;
    std::function<bool()> FinishingPeriod;
};

inline HookList ListHooks(const CellLockHooks& hooks) {
    const auto& [DialogOpen, FinishingPeriod] = hooks;
    return HookList("CellLockHooks")
        .Required("DialogOpen", DialogOpen)
        .Required("FinishingPeriod", FinishingPeriod);
}

// Sends one request for the keys and waits for its reply on the monotonic clock, pumping
// events. 0 granted, -1 refused, 1 timed out (said to the player).
int16_t RequestCellLock(NetworkClient& client, Services& services, const CellLockHooks& hooks,
                        uint16_t holdSeconds, const std::vector<uint32_t>& keys, double timeout);

// Makes the game's moves ask the server for their cells while it is a remote game; offline
// (and outside a remote game) every step goes ahead as before.
void InstallNetworkCellLocks(Game& game, NetworkClient& client, Services& services,
                             CellLockHooks hooks, std::function<bool()> isHost);

} // namespace vellumar
