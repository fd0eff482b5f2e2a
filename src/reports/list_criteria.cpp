/*
 * Decides whether a unit passes the active condition in game.Reports.Condition. Two of the
 * questions are costly, how large a unit's convoy is and whether anything rides in it; they are
 * answered either from the unit table directly or from an index. The index is filled once from the
 * whole table and keeps what it found then, so it must be built anew after units board, leave or
 * change leaders. The test takes the index as an optional pointer and works without one.
 */
#include "reports/list_criteria.h"

#include "movement/order_commands.h"
#include "movement/status_flags.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

// The unit a convoy member's leaders lead back to, by the rule CollectFollowChain walks:
// stop at a unit that follows nobody, at a city slot or at a number off the table.
int16_t LeaderWalkEnd(const UnitTable& units, int16_t unit, bool& loops) {
    loops = false;
    if (!HasStatus(units.Status[unit], Following)) return unit;
    int16_t head = units.FollowedUnit[unit];
    // The step limit ends a walk that enters a circle the starting unit is not part of. Only a
    // walk that comes back to the unit itself is reported as a loop.
    for (int steps = 0; steps <= units.UnitCount; ++steps) {
        if (head == unit) {
            loops = true;
            return unit;
        }
        // The range tests must stay ahead of the Status lookup, which needs a valid index.
        if (head < units.CityCount || head > units.UnitCount || head < 0 ||
            !HasStatus(units.Status[head], Following))
            return head;
        head = units.FollowedUnit[head];
    }
    return head;
}

} // namespace

SelectionIndex::SelectionIndex(Game& game) {
    const UnitTable& units = game.Units;
    const size_t n = static_cast<size_t>(units.UnitCount) + 1;
    // Followers of each unit, then the size of every follow tree from the bottom up.
    std::vector<std::vector<int16_t>> followers(n);
    for (int16_t i = 1; i <= units.UnitCount; ++i) {
        const int16_t leader = units.FollowedUnit[i];
        if (HasStatus(units.Status[i], Following) && leader >= 1 && leader <= units.UnitCount)
            followers[leader].push_back(i);
    }
    treeSize_.assign(n, 0);
    std::vector<uint8_t> state(n, 0); // 0 new, 1 on the stack, 2 done
    for (int16_t root = 1; root <= units.UnitCount; ++root) {
        if (state[root] != 0) continue;
        // An explicit stack replaces recursion, so a very long convoy cannot exhaust the call
        // stack. Each entry holds a unit and the position of its next follower to visit.
        std::vector<std::pair<int16_t, size_t>> stack{{root, 0}};
        state[root] = 1;
        while (!stack.empty()) {
            // Both names refer into the stack: next++ advances the stored entry, and neither may
            // be used after push_back, which can move the entries.
            auto& [u, next] = stack.back();
            if (next < followers[u].size()) {
                const int16_t f = followers[u][next++];
                // A follower finished under an earlier root is not walked again; its stored size
                // is added below.
                if (state[f] == 0) {
                    state[f] = 1;
                    stack.push_back({f, 0});
                }
                continue;
            }
            // Every follower has been visited by now. With B and C following A, and D following C,
            // the sizes come out as D 1, C 2, B 1 and A 4. A follower still on the stack is part
            // of a circle and has no size yet, so it is left out.
            int16_t size = 1;
            for (int16_t f : followers[u])
                if (state[f] == 2) size = static_cast<int16_t>(size + treeSize_[f]);
            treeSize_[u] = size;
            state[u] = 2;
            stack.pop_back();
        }
    }
    carrier_.assign(n, 0);
    for (int16_t i = 1; i <= units.UnitCount; ++i) {
        const int16_t carrier = units.Carrier[i];
        // Empty slots are passed over, so a Carrier value left in one marks nothing.
        if (units.UnitType[i] != 0 && carrier >= 1 && carrier <= units.UnitCount)
            carrier_[carrier] = 1;
    }
    heads_.assign(n, 0);
    for (int16_t i = 1; i <= units.UnitCount; ++i) {
        bool loops = false;
        const int16_t head = LeaderWalkEnd(units, i, loops);
        heads_[i] = loops ? int16_t{-1} : head;
    }
}

int16_t SelectionIndex::ConvoySize(Game& game, int16_t unit) {
    if (unit < 1 || unit >= static_cast<int>(heads_.size())) return 0;
    const int16_t head = heads_[unit];
    // A loop, or a head off the table: the walk itself says what it finds.
    if (head < 1 || head >= static_cast<int>(heads_.size())) {
        std::vector<int16_t> chain;
        return CollectFollowChain(game, unit, chain);
    }
    // The head's tree takes in the whole convoy, so units that share a head get the same number.
    return treeSize_[head];
}

bool SelectionIndex::HoldsUnits(int16_t unit) const {
    return unit >= 1 && unit < static_cast<int>(carrier_.size()) && carrier_[unit] != 0;
}

bool UnitMatchesSelection(Game& game, int16_t unit, SelectionIndex* index) {
    const SelectionCondition& c = game.Reports.Condition;
    // With no active condition even an invalid slot passes, because this comes before the slot
    // check.
    if (c.ConditionActive == 0) return true;
    if (!game.Units.IsValidSlot(unit) || unit == 0) return false;
    const UnitTable& units = game.Units;
    const UnitTypeDefinition& type = game.TypeOf(unit);
    const int32_t status = units.Status[unit];
    const bool own = units.Owner[unit] == game.LocalPlayer;
    auto has = [status](int32_t mask) { return (status & mask) != 0; };
    auto atCondition = [&c](CellCoord cell) {
        return cell.x == c.ConditionX && cell.y == c.ConditionY;
    };
    auto holdsUnits = [&] {
        // A type that can contain nothing is answered without a scan of the table.
        if (type.ContainList.empty()) return false;
        if (index) return index->HoldsUnits(unit);
        for (int16_t i = 1; i <= units.UnitCount; ++i)
            if (units.UnitType[i] != 0 && units.Carrier[i] == unit) return true;
        return false;
    };
    bool met = false;
    if (c.ConditionKind == 1) {
        // The early refusals here and for cities are not turned round by NOT: a city fails a unit
        // condition whatever ConditionMatching says.
        if (type.CityType != 0) return false;
        if (!own && c.ConditionNumber != 7) return false;
        switch (c.ConditionNumber) {
        // No standing order at all: a single set bit of the mask is enough to fail.
        case 0:
            met = !has(Roaming | RandomMoveOrder | Patrolling | OnSentry | kHeadingBits |
                       Following | PathSet);
            break;
        case 1:
            met = has(Roaming);
            break;
        case 2:
            met = has(RandomMoveOrder);
            break;
        case 3:
            met = has(OnSentry);
            break;
        // A lone unit counts as 1, so a convoy starts at 2. The -1 of a loop fails the test too.
        case 4: {
            std::vector<int16_t> chain;
            met =
                (index ? index->ConvoySize(game, unit) : CollectFollowChain(game, unit, chain)) > 1;
            break;
        }
        case 5:
            met = has(kHeadingBits);
            break;
        case 6:
            met = UnitMovesLeft(game, unit) > 0;
            break;
        case 7:
            met = units.Hits[unit] < type.Hits;
            break;
        case 8:
            met = holdsUnits();
            break;
        // Aboard another unit; being inside a city does not count.
        case 9: {
            const int16_t carrier = units.Carrier[unit];
            met = carrier > 0 && carrier <= units.UnitCount && game.TypeOf(carrier).CityType == 0;
            break;
        }
        case 10:
            met = has(PathSet);
            break;
        case 11:
            met = has(PathSet) && atCondition(units.Destination[unit]);
            break;
        case 12:
            met = has(RadarFitted);
            break;
        case 13:
            met = has(Patrolling);
            break;
        case 14:
            met = UnitBombardsLeft(game, unit) != 0;
            break;
        case 15:
            met = units.Production[unit] != 0;
            break;
        case 20:
            met = type.CanAcquireFlightPath != 0 && has(FlightPathSet);
            break;
        case 21:
            met = type.CanAcquireFlightPath != 0 && has(FlightPathSet) &&
                  atCondition(units.FlightPathTarget[unit]);
            break;
        // An unknown number is never met, so under NOT the units that got this far pass.
        default:
            met = false;
            break;
        }
    } else if (c.ConditionKind == 2) {
        if (type.CityType == 0) return false;
        if (!own && c.ConditionNumber != 2) return false;
        // Worked out in floating point so that the quarter keeps its fraction: a 15 by 15 map
        // gives 56.25, and a region of 57 cells passes while one of 56 does not.
        const double quarterOfMap = double(game.Map.Width()) * game.Map.Height() / 4.0;
        switch (c.ConditionNumber) {
        // ConditionX is compared with the production value here; it is not a column.
        case 0:
            met = units.Production[unit] == c.ConditionX;
            break;
        case 1:
            met = holdsUnits();
            break;
        case 2:
            met = units.RegionSize[unit] > quarterOfMap;
            break;
        case 3:
            met = has(PathSet);
            break;
        case 4:
            met = has(PathSet) && atCondition(units.Destination[unit]);
            break;
        case 5:
            met = has(FlightPathSet);
            break;
        case 6:
            met = has(FlightPathSet) && atCondition(units.FlightPathTarget[unit]);
            break;
        case 7:
            met = has(OnSentry);
            break;
        default:
            met = false;
            break;
        }
    } else {
        // An unknown kind narrows nothing, and ConditionMatching is not consulted.
        return true;
    }
    return c.ConditionMatching != 0 ? met : !met;
}

} // namespace vellumar
