// What the player's orders have set on the units, taken before and after a command so that
// a list of check-marked units can tell which of them the command changed: a unit that
// refused it (a city told to move randomly) is left as it was.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "world/cell.h"

namespace vellumar {

struct Game;

// The fields of one unit that a key order writes.
struct UnitOrderFields {
    int32_t Status = 0;
    int32_t Production = 0;
    CellCoord Position, Destination, PatrolEnd, FlightPathTarget;
    int16_t Carrier = 0, FollowedUnit = 0, TargetUnit = 0, OrderTime = 0;
    int16_t SleepsThisTurn = 0, Skipped = 0, AlertsOffTime = 0, RandomDirection = 0;
    std::string UnitNote;

    bool operator==(const UnitOrderFields&) const = default;
};

// The order fields of the units a command may take and the move queue (which D and Shift+D
// reorder).
struct OrderSnapshot {
    std::vector<UnitOrderFields> Units;
    std::vector<int16_t> MoveQueue;

    bool operator==(const OrderSnapshot&) const = default;
};

// Taken per check-marked line, before and after its command: only the units named (the
// line's and the one selected for the command), so that a long list stays quick.
OrderSnapshot TakeOrderSnapshot(const Game& game, std::initializer_list<int16_t> units);

} // namespace vellumar
