/*
 * Asks the server for the two cells of a step and holds the step until an answer comes.
 * InstallNetworkCellLocks replaces the game's LockMoveCells; in a remote game the new hook lets
 * CellLockNeeded decide, then RequestCellLock queues the request and polls the slot that
 * TakeLockRequestId set to waiting. That slot in the client's lock table is where request and
 * reply meet.
 */
#include "net/cell_locks.h"

#include "net/network_client.h"
#include "net/payloads.h"
#include "net/server_operations.h"
#include "world/game.h"

namespace vellumar {

namespace {

constexpr double kLockPollSeconds = 0.05;
constexpr int16_t kLockGranted = 1;
constexpr int16_t kLockRefused = -1;

// An unset hook counts as false; calling an empty std::function would throw.
bool Holds(const std::function<bool()>& hook) {
    return hook && hook();
}

} // namespace

bool CellLockNeeded(const Game& game, CellCoord target, bool isHost) {
    const UnitTable& units = game.Units;
    for (int16_t unit = 1; unit <= units.UnitCount; ++unit) {
        if (units.UnitType[unit] == 0) continue;
        const int16_t owner = units.Owner[unit];
        if (owner == game.LocalPlayer) continue;
        if (isHost && IsPlayerIndex(owner) && game.Players[owner].IsComputer != 0) continue;
        if (CellDistance(target, units.Position[unit]) <= 1) return true;
    }
    return false;
}

int16_t TakeLockRequestId(CellLockState& locks) {
    // An id of 100, or one below 1, restarts at 1: 99 gives 100, and 100 gives 1.
    locks.LockRequestId = locks.LockRequestId >= 100 || locks.LockRequestId < 1
                              ? 1
                              : static_cast<int16_t>(locks.LockRequestId + 1);
    locks.Table[locks.LockRequestId] = kLockSlotWaiting;
    return locks.LockRequestId;
}

int16_t RequestCellLock(NetworkClient& client, Services& services, const CellLockHooks& hooks,
                        uint16_t holdSeconds, const std::vector<uint32_t>& keys, double timeout) {
    if (Holds(hooks.FinishingPeriod)) return 0;
    CellLockState& locks = client.locks;
    const int16_t id = TakeLockRequestId(locks);
    LockRequest request;
    request.HoldSeconds = holdSeconds;
    request.RequestId = static_cast<uint16_t>(id);
    request.GameNumber = static_cast<uint16_t>(client.session.GameNumber);
    request.Keys = keys;
    client.QueueServerMessage(kOpLockKeys, EncodeLockRequest(request), true);
    locks.LastRepliedId = 0;
    const double start = services.MonotonicSeconds();
    while (locks.Table[id] != kLockGranted && locks.Table[id] != kLockRefused) {
        // The start time is not moved while a dialog is open: with a timeout of 2.5, a dialog
        // closed after 10 seconds ends the wait at the next check, unless the answer is there by
        // then.
        if (services.MonotonicSeconds() - start > timeout && !Holds(hooks.DialogOpen)) {
            client.SayOperationTimedOut();
            locks.Table[id] = 0;
            return 1;
        }
        services.PauseWithInterrupt(kLockPollSeconds, true, false, false);
    }
    const int16_t answer = locks.Table[id];
    locks.Table[id] = 0;
    return answer == kLockGranted ? 0 : -1;
}

void InstallNetworkCellLocks(Game& game, NetworkClient& client, Services& services,
                             CellLockHooks hooks, std::function<bool()> isHost) {
    // The earlier hook is kept for games that are not remote. The client and the services are
    // captured by reference, so both must outlive the installed hook.
    auto offline = game.Movement.HandOvers.LockMoveCells;
    game.Movement.HandOvers.LockMoveCells = [&client, &services, hooks, isHost,
                                             offline](Game& g, int16_t seconds, CellCoord source,
                                                      int32_t packedTarget) -> int16_t {
        if (g.Announcements.RemoteGame == 0 || !client.session.RemoteGame)
            return offline ? offline(g, seconds, source, packedTarget) : 0;
        const CellCoord target = UnpackCell(packedTarget);
        if (!CellLockNeeded(g, target, Holds(isHost))) return 0;
        const std::vector<uint32_t> keys = {CellLockKey(source), CellLockKey(target)};
        // A negative hold time is sent as 0; cast directly, -1 would become 65535.
        return RequestCellLock(client, services, hooks,
                               static_cast<uint16_t>(seconds < 0 ? 0 : seconds), keys,
                               kLockTimeout);
    };
}

} // namespace vellumar
