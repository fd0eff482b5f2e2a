// The typed command language: "LIST" lines that request a unit list with any mix of
// clauses, and "ASSIGN" bindings of a line to a key or a word of the player's own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "world/game.h"

namespace vellumar {

// One binding: a key's command value in decimal ("2116") or an upper-case word, and the
// line it stands for.
struct TextCommandAlias {
    std::string Name;
    std::string Line;
};

// The bindings of this run of the program (oldest first; only ever appended, never saved)
// and the last line answered at the "Command?" prompt.
struct TextCommandState {
    std::vector<TextCommandAlias> TextCommandAliases;
    std::string LastTextCommand;
};

// Runs one typed line: a word binding's line replaces it, then "ASSIGN" binds, "LIST"
// requests a unit list, "MOVE" and unknown first words do nothing. A bad clause plays the
// bump cue and says why; nothing is listed or bound then.
void TextCommands(Game& game, TextCommandState& state, std::string_view line);

// Runs, oldest first, the lines bound to a key's command value (modifiers x 1000 + key
// code). Bindings the lines themselves add do not run in this press.
void RunBoundCommands(Game& game, TextCommandState& state, int32_t commandValue);

// The "Command?" prompt: asks with the last line as default, runs the answer and keeps it
// (as typed; Cancel keeps "") as the new last line.
void AskTextCommand(Game& game, TextCommandState& state);

// The unit type whose Name, else ShortName, else NamePlural begins with the (upper-case)
// text: the type, 0 for none, -1 when two match in the same pass.
int16_t FindUnitType(const Game& game, std::string_view name);

// The unit whose own name begins with the text: its number, 0 for none, -1 for several.
int16_t FindUnit(const Game& game, std::string_view name);

// A place named in a command: a unit's name, HERE, CURRENT, THIS, M0..M9 or a four-digit
// column-and-row. x above 0: found; -2: a bad four-digit form; else none. `unit` is
// written only by the forms that name a unit.
void FindLocation(const Game& game, std::string_view name, int16_t& x, int16_t& y, int16_t& unit);

} // namespace vellumar
