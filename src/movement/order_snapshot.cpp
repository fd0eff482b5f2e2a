#include "movement/order_snapshot.h"

#include "world/game.h"

namespace vellumar {

OrderSnapshot TakeOrderSnapshot(const Game& game) {
    const UnitTable& units = game.Units;
    OrderSnapshot snapshot;
    snapshot.Units.reserve(static_cast<size_t>(units.UnitCount) + 1);
    for (int16_t u = 1; u <= units.UnitCount; ++u) {
        snapshot.Units.push_back(
            {units.Status[u], units.Production[u], units.Position[u], units.Destination[u],
             units.PatrolEnd[u], units.FlightPathTarget[u], units.Carrier[u], units.FollowedUnit[u],
             units.TargetUnit[u], units.OrderTime[u], units.SleepsThisTurn[u], units.Skipped[u],
             units.AlertsOffTime[u], units.RandomDirection[u], units.UnitNote[u]});
    }
    const MoveQueueState& queue = game.Queue;
    if (queue.MoveQueueCount > 0 &&
        static_cast<size_t>(queue.MoveQueueCount) < queue.MoveQueue.size())
        snapshot.MoveQueue.assign(queue.MoveQueue.begin() + 1,
                                  queue.MoveQueue.begin() + queue.MoveQueueCount + 1);
    return snapshot;
}

} // namespace vellumar
