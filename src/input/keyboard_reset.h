// What the keyboard layer forgets when a time period ends.
#pragma once

namespace vellumar {

struct Game;
struct Program;

// Ends a pending two-step order and the wait for a condition's cell, forgets the unit the
// cursor last left, the chosen shooter, the held-back attack and the location history: none
// of them may carry a unit or a place of the old period into the new one.
void ResetKeyboardState(Program& program, Game& game);

} // namespace vellumar
