/*
 * Picks the next cell of a randomly moving unit and works out which way a unit is going. The walk
 * keeps its direction in RandomDirection between calls, so a unit goes straight on until a draw or
 * a refused cell turns it. Cells on the map are put to CheckCellEntry and then
 * CheckEnterOccupiedCell. The chosen cell goes back through x and y, and Position is not changed
 * here.
 */
#include "movement/auto_directions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "movement/cell_entry.h"
#include "movement/status_flags.h"
#include "world/cell_occupants.h"
#include "world/path_search.h"

namespace vellumar {
namespace {

constexpr float kTurnChance = 0.95f; // a draw above this turns a random mover
constexpr int kRandomStepTries = 10;

int16_t WholePart(float value) {
    return static_cast<int16_t>(std::floor(value));
}

// The carrier an aircraft stands on (not a city), or 0.
int16_t AircraftCarrier(const Game& game, int16_t unit) {
    // A holder of 0 must be ruled out before TypeOf is asked about it. An aircraft in a city gets
    // 0 too, so it keeps its own RandomDirection.
    const int16_t holder = CellOccupant(game, unit, -1);
    if (holder <= 0 || holder == unit || UnitCanHoldUnit(game, holder, unit) == 0) return 0;
    if (game.TypeOf(unit).ByAir == 0 || game.TypeOf(holder).CityType != 0) return 0;
    return holder;
}

// The direction of a heading order, North tested first, then South, then East and West;
// 0 without one.
int16_t HeadingDirection(int32_t status) {
    const bool east = HasStatus(status, HeadingEast), west = HasStatus(status, HeadingWest);
    if (HasStatus(status, HeadingNorth)) return east ? NorthEast : west ? NorthWest : North;
    if (HasStatus(status, HeadingSouth)) return east ? SouthEast : west ? SouthWest : South;
    if (east) return East;
    if (west) return West;
    return 0;
}

// A course that is no straight or diagonal line lies between two directions.
struct DirectionPair {
    int16_t first, second;
};
// The signs pick the quarter and the larger difference picks the half of it: dx = 5 and dy = -2
// give East and SouthEast.
DirectionPair BetweenDirections(int dx, int dy) {
    const bool columnLarger = std::abs(dx) > std::abs(dy);
    if (dx > 0) {
        if (columnLarger)
            return dy < 0 ? DirectionPair{East, SouthEast} : DirectionPair{NorthEast, East};
        return dy < 0 ? DirectionPair{SouthEast, South} : DirectionPair{NorthEast, North};
    }
    if (columnLarger)
        return dy < 0 ? DirectionPair{West, SouthWest} : DirectionPair{West, NorthWest};
    return dy < 0 ? DirectionPair{SouthWest, South} : DirectionPair{NorthWest, North};
}

// The exact direction of a straight or diagonal course; 0 for no course at all.
int16_t ExactDirection(int dx, int dy) {
    if (dy > 0) return dx < 0 ? NorthWest : NorthEast;
    if (dy < 0) return dx < 0 ? SouthWest : SouthEast;
    if (dx < 0) return West;
    return dx > 0 ? East : 0;
}

} // namespace

int16_t RandomCompassDirection(Game& game) {
    // A draw of 0.3 gives 2.4, cut to 2, and so direction 3. A draw of exactly 1 would give 9,
    // which the next line holds at 8.
    const int16_t direction = static_cast<int16_t>(WholePart(8.0f * game.Rnd()) + 1);
    return std::min<int16_t>(direction, NorthWest);
}

void MoveUnitRandomlyOneStep(Game& game, int16_t unit, int16_t& x, int16_t& y) {
    auto& units = game.Units;
    if (!units.IsUnit(unit)) return;
    const CellCoord at = units.Position[unit];
    if (const int16_t carrier = AircraftCarrier(game, unit); carrier > 0)
        units.RandomDirection[unit] = ChooseAutoMoveDirection(game, carrier);
    if (game.Rnd() > kTurnChance) units.RandomDirection[unit] = RandomCompassDirection(game);

    for (int attempt = 0; attempt < kRandomStepTries; ++attempt) {
        int16_t nx = at.x, ny = at.y;
        StepInDirection(units.RandomDirection[unit], nx, ny, 1);
        // The edge is tested first, so a try beyond it leaves CellEntryRefusal alone. Any code but
        // kCellFree, even an enemy on the cell, uses up the try.
        if (!IsOffMap(game, nx, ny) && CheckCellEntry(game, unit, nx, ny) != 0 &&
            CheckEnterOccupiedCell(game, unit, nx, ny) == kCellFree) {
            x = nx;
            y = ny;
            return;
        }
        // This also runs after the last failed try, so the next call starts from a new direction.
        units.RandomDirection[unit] = RandomCompassDirection(game);
    }
    x = at.x;
    y = at.y;
}

int16_t ChooseAutoMoveDirection(Game& game, int16_t unit) {
    const auto& units = game.Units;
    if (!units.IsValidSlot(unit)) return North;
    const int32_t status = units.Status[unit];
    const CellCoord at = units.Position[unit];
    CellCoord toward = units.PreviousPosition[unit];
    int dx = 0, dy = 0;
    const int16_t leader = units.FollowedUnit[unit];
    // FollowedUnit counts only with the Following flag and a valid leader; otherwise the
    // destination decides, and without a set path the last step.
    if (leader > 0 && units.IsValidSlot(leader) && HasStatus(status, Following)) {
        toward = units.Position[leader];
        dx = toward.x - at.x;
        dy = toward.y - at.y;
    } else if (HasStatus(status, PathSet)) {
        dx = units.Destination[unit].x - at.x;
        dy = units.Destination[unit].y - at.y;
    } else {
        dx = at.x - toward.x;
        dy = at.y - toward.y;
    }

    int direction = HeadingDirection(status);
    if (direction == 0) {
        // This result is returned as drawn, without the turn added further down.
        if (std::abs(dx) != std::abs(dy)) {
            const DirectionPair pair = BetweenDirections(dx, dy);
            return game.Rnd() < 0.5f ? pair.first : pair.second;
        }
        direction = ExactDirection(dx, dy);
    }
    // Adds -1, 0 or 1: draws of 0.1, 0.5 and 0.7 give one each. Direction 8 plus 1 is 9 and wraps
    // to North, and 1 minus 1 wraps to NorthWest.
    direction += WholePart(3.0f * game.Rnd()) - 1;
    if (direction < 1) direction = NorthWest;
    if (direction > 8) direction = North;
    return static_cast<int16_t>(direction);
}

} // namespace vellumar
