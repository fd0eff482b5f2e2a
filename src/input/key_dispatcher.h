// The key dispatcher: the one road by which a keystroke becomes a game command. It filters
// the keystroke (waits, the VLR key, key review, the main menu before a game, keys bound
// by the text commands), turns it into a command value through the key map and runs the
// command's handler. Menus, lists and handlers that need another command call it too,
// with a command value in place of the key code.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

struct Program;

inline constexpr int16_t kQuoteKeyCode = 222; // the "'" key: the "Command?" prompt

// Runs one keystroke: `keyCode` is a key code or a command value above 999 (with `shift`
// 0); `shift` the modifier bits. Both may be changed as the dispatch reads them (a command
// value split into key and modifiers, the VLR bit added).
void FormKeyDown(Program& program, Game& game, int16_t& keyCode, int16_t& shift);

// A key's release: with Alt as the VLR key, a lone tap of Alt in a running game latches
// (or unlatches) the VLR key; a lone tap of Shift or Control silences the speech.
void FormKeyUp(Program& program, Game& game, int16_t keyCode, int16_t shift);

// The same for callers that do not need the changed values.
void DispatchKey(Program& program, Game& game, int16_t keyCode, int16_t shift);

// Keys pressed while a period of a game on this machine was ending are held rather than
// lost (the game keys are off from the end of the player's moves until the next period
// opens); this runs them, oldest first, once the new period has opened. Called by the
// fast timer.
void RunHeldKeys(Program& program, Game& game);

} // namespace vellumar
