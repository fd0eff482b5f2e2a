// The map builder's one key handler: the set-up at the first key of a builder run, the
// pass-through key ";", the builder's own key list and the handing on of every other key to
// the game's key dispatcher.
#pragma once

#include <cstdint>
#include <span>

#include "mapbuilder/builder_run.h"

namespace vellumar::mapbuilder {

// Key values (Shift * 1000 + key code) the handler itself reads.
inline constexpr int16_t kPassThroughValue = 186;   // ";"
inline constexpr int16_t kLandCellValue = 75;       // K
inline constexpr int16_t kWaterCellValue = 32;      // Space
inline constexpr int16_t kLeaveBuilderValue = 4115; // Alt+F4: leaves as Q does
inline constexpr int16_t kMenuRefreshKeyCode = 1;   // with Shift 5: the menus' list refresh
inline constexpr int16_t kMenuRefreshShift = 5;

// One row of the builder's key list: a key value and the command it runs.
struct BuilderKey {
    int16_t value;
    BuilderCommand command;
};

// The builder's 45 keys, in list order.
std::span<const BuilderKey> BuilderKeyTable();

// Runs one key press in the builder. `keyCode` and `shift` (modifier bits) may be rewritten
// as the handler reads them; callers do not use them afterwards. The first key of a run sets
// the run up; Alt+F4 leaves the builder; ";" arms the pass-through; a key outside the list,
// or the key after ";", goes to the game's key dispatcher with the builder's keyboard switched
// off for that call.
void MapBuilderKeydown(Program& program, Game& game, int16_t& keyCode, int16_t& shift);

// The set-up of a builder run (its first key): rule set, cursor, player names, the builder's
// private values, the views, free cities without a cell, the key list.
void FirstKeySetup(BuilderRun& run);

// The builder is left: the next key runs the set-up again.
inline void EndBuilderRun(BuilderState& state) {
    state.BuilderStarted = 0;
}

} // namespace vellumar::mapbuilder
