// One press of a builder key: what every builder command is handed, and the steps that the
// commands share.
#pragma once

#include <cstdint>

#include "mapbuilder/builder_state.h"

namespace vellumar {
struct Game;
struct Program;
} // namespace vellumar

namespace vellumar::mapbuilder {

struct BuilderRun {
    Program& program;
    Game& game;
    BuilderState& state;
    int16_t keyValue; // Shift * 1000 + key code of the running command
    int16_t shift;    // the modifier bits, 1 for any combination holding Shift
};

using BuilderCommand = void (*)(BuilderRun& run);

// After cells changed: areas numbered again, top units recounted, the map marked changed,
// redrawn (except for K and Space) and a snapshot pushed onto the undo ring.
void RefreshMapAfterEdit(BuilderRun& run);

// The map has to pass verification again before it is played.
void MarkMapChanged(Game& game);

// The undo ring: re-created empty for the map's size, a snapshot of every cell pushed.
void ResetUndoRing(const Game& game, EditState& edit);
void PushUndoSnapshot(const Game& game, EditState& edit);

// Cities first, then the other units, free slots last; CityCount and UnitCount recounted.
void CompactUnitTable(Game& game);

} // namespace vellumar::mapbuilder
