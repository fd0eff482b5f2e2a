/*
 * Keeps found paths in numbered slots shared by all units. A unit and its slot point at each other
 * through Units.PathSlot and PathSlotOwner, and a slot is free when its StepsLeft is 0. Cells lie
 * goal first and are taken from the back, so using a path only lowers StepsLeft. Slot 0 is never
 * handed out, because 0 in either link means none.
 */
#include "movement/path_pool.h"

#include <algorithm>
#include <limits>
#include <string>

#include "world/unit_rules.h"

namespace vellumar {
namespace {

void TraceLine(Game& game, const std::string& line) {
    if (game.Announcements.WriteDebugLog) game.Announcements.WriteDebugLog(line);
}

bool IsUnitSlot(const Game& game, int16_t unit) {
    return unit >= 1 && unit <= game.Units.UnitCount;
}

// Cuts the owner link of a slot whose owner no longer points back at it.
void RepairStaleOwner(Game& game, int16_t slot) {
    MovementState& m = game.Movement;
    const int16_t owner = m.PathSlotOwner[slot];
    if (owner == 0) return;
    // Only the link is cut; whether the slot can be reused depends on StepsLeft alone.
    if (!IsUnitSlot(game, owner) || game.Units.PathSlot[owner] != slot) m.PathSlotOwner[slot] = 0;
}

// The lowest free slot, releasing the unit's old slot; 0 when every slot is held.
int16_t ReuseFreeSlot(Game& game, int16_t unit) {
    MovementState& m = game.Movement;
    for (int16_t slot = 1; slot <= m.PathPoolSize; ++slot) {
        RepairStaleOwner(game, slot);
        if (m.PathPool[slot].StepsLeft != 0) continue;
        TraceLine(game, "Reusing path " + std::to_string(slot));
        // The old slot is released only once another is found: a unit holding slot 1 while 2 is
        // free moves to 2, and 1 becomes free.
        FreeUnitPath(game, unit);
        return slot;
    }
    return 0;
}

} // namespace

void StoreUnitPath(Game& game, int16_t unit) {
    const TracedPath& path = game.MapRules.PathResult;
    const int16_t count = std::min<int16_t>(path.Count, static_cast<int16_t>(path.Cells.size()));
    // An empty result returns before anything is released, so the unit keeps the path it had.
    if (count <= 0 || !IsUnitSlot(game, unit)) return;

    MovementState& m = game.Movement;
    int16_t slot = ReuseFreeSlot(game, unit);
    const bool isNew = slot == 0;
    if (isNew) {
        if (m.PathPoolSize == std::numeric_limits<int16_t>::max()) return;
        slot = ++m.PathPoolSize;
        // Slot numbers start at 1, so the lists need one element more than PathPoolSize.
        m.PathPool.resize(slot + 1);
        m.PathSlotOwner.resize(slot + 1, 0);
    }

    // The reference is taken after the resize, which may move the slots in memory.
    PathPoolSlot& stored = m.PathPool[slot];
    stored.StepX.resize(count);
    stored.StepY.resize(count);
    for (int16_t i = 0; i < count; ++i) {
        stored.StepX[i] = path.Cells[i].x;
        stored.StepY[i] = path.Cells[i].y;
    }
    if (isNew)
        TraceLine(game,
                  "creating path " + std::to_string(slot) + " for unit " + std::to_string(unit));

    stored.StepsLeft = count;
    game.Units.PathSlot[unit] = slot;
    m.PathSlotOwner[slot] = unit;
}

int16_t TakeNextPathStep(Game& game, int16_t unit, int16_t& x, int16_t& y) {
    if (!IsUnitSlot(game, unit)) return kPathStepNone;
    auto& units = game.Units;
    if (game.TypeOf(unit).Moves == 0) {
        units.Destination[unit] = {0, 0};
        FreeUnitPath(game, unit);
        ClearUnitOrders(game, unit);
        return kPathStepNone;
    }

    MovementState& m = game.Movement;
    const int16_t slot = units.PathSlot[unit];
    if (slot <= 0 || slot > m.PathPoolSize) return kPathStepNone;
    PathPoolSlot& stored = m.PathPool[slot];
    // A slot whose lists do not cover its count is a failing step: nothing is handed out.
    if (stored.StepsLeft > static_cast<int16_t>(stored.StepX.size()) ||
        stored.StepsLeft > static_cast<int16_t>(stored.StepY.size()))
        return kPathStepNone;
    // Entry 0 stays the goal however many cells are used, as the lists never shrink while the path
    // is walked.
    if (!stored.StepX.empty() &&
        CellCoord{stored.StepX[0], stored.StepY[0]} != units.Destination[unit])
        return kPathStepNone;
    if (stored.StepsLeft <= 0) {
        FreeUnitPath(game, unit);
        return kPathStepNone;
    }

    // This is the count before the step. For (5,3), (4,3), (3,3) it is 3 and (3,3) goes out, then
    // (4,3), and at 1 the goal (5,3) goes out as kPathStepLast.
    m.PathStepsLeft = stored.StepsLeft;
    x = stored.StepX[stored.StepsLeft - 1];
    y = stored.StepY[stored.StepsLeft - 1];
    --stored.StepsLeft;
    if (stored.StepsLeft > 0) return kPathStepMoreToCome;
    FreeUnitPath(game, unit);
    return kPathStepLast;
}

void FreeUnitPath(Game& game, int16_t unit) {
    if (!IsUnitSlot(game, unit)) return;
    const int16_t slot = game.Units.PathSlot[unit];
    if (slot == 0) return;
    TraceLine(game, "freeing path " + std::to_string(slot) + " for unit " + std::to_string(unit));
    MovementState& m = game.Movement;
    if (slot < 0 || slot > m.PathPoolSize) return;
    m.PathSlotOwner[slot] = 0;
    // Zero steps is what marks the slot free; the old cells remain until the next path overwrites
    // them.
    m.PathPool[slot].StepsLeft = 0;
    game.Units.PathSlot[unit] = 0;
}

void EmptyPathPool(Game& game) {
    MovementState& m = game.Movement;
    // The single element is the unused slot 0. The units' own PathSlot values are not reset here.
    m.PathPool.assign(1, PathPoolSlot{});
    m.PathSlotOwner.assign(1, 0);
    m.PathPoolSize = 0;
}

} // namespace vellumar
