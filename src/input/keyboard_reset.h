// What the keyboard layer forgets when a time period ends, and when a game ends.
#pragma once

namespace vellumar {

struct Game;
struct Program;

// Ends a pending two-step order and the wait for a condition's cell, forgets the unit the
// cursor last left, the chosen shooter, the held-back attack and the location history: none
// of them may carry a unit or a place of the old period into the new one.
void ResetKeyboardState(Program& program, Game& game);

// The ended game's pause (and who paused it) and the keys kept for its next period go: the
// menus, the builder and the next game get every key from the first.
void ForgetEndedGameKeys(Program& program);

} // namespace vellumar
