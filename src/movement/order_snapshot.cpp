#include "movement/order_snapshot.h"

#include "movement/status_flags.h"
#include "world/game.h"

namespace vellumar {

OrderSnapshot TakeOrderSnapshot(const Game& game, std::initializer_list<int16_t> taken) {
    const UnitTable& units = game.Units;
    OrderSnapshot snapshot;
    for (const int16_t u : taken) {
        if (u < 1 || u > units.UnitCount) continue;
        // A unit on sentry is already out of the period's orders: resting it again (which
        // the sentry order does) changes nothing the player gave it.
        const bool asleep = HasStatus(units.Status[u], OnSentry);
        snapshot.Units.push_back(
            {units.Status[u], units.Production[u], units.Position[u], units.Destination[u],
             units.PatrolEnd[u], units.FlightPathTarget[u], units.Carrier[u], units.FollowedUnit[u],
             units.TargetUnit[u], units.OrderTime[u], asleep ? int16_t{0} : units.SleepsThisTurn[u],
             asleep ? int16_t{0} : units.Skipped[u], units.AlertsOffTime[u],
             units.RandomDirection[u], units.UnitNote[u]});
    }
    const MoveQueueState& queue = game.Queue;
    if (queue.MoveQueueCount > 0 &&
        static_cast<size_t>(queue.MoveQueueCount) < queue.MoveQueue.size())
        snapshot.MoveQueue.assign(queue.MoveQueue.begin() + 1,
                                  queue.MoveQueue.begin() + queue.MoveQueueCount + 1);
    return snapshot;
}

} // namespace vellumar
