// Key names and command values: the printable name of a keystroke and back again. Key
// maps, the rule set's list keys, typed commands and the toolbox all write keys by name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vellumar {

// Modifier bits of a keystroke.
enum ModifierBit : int16_t { kShiftBit = 1, kControlBit = 2, kAltBit = 4, kVlrBit = 8 };

// A keystroke no key map binds has the command value modifiers x 1000 + key code.
constexpr int16_t CommandValueOf(int16_t modifiers, int16_t keyCode) {
    return static_cast<int16_t>(modifiers * 1000 + keyCode);
}

// The name of a keystroke ("Control-Alt-F5", "VLR-Shift-A", "NUMPAD7"): the modifier
// prefixes in the fixed order VLR, Shift, Control, Alt, then the key word. Empty when the
// key code has no key word, whatever the modifiers.
std::string KeyCodeToName(int16_t keyCode, int16_t modifiers);

struct ParsedKeyName {
    int16_t modifiers = 0;
    int16_t keyCode = 0; // 0: no key word; -1: not a valid key name
};

// Reads a key name written by a person, in any case: modifier words (SHIFT, CTRL or
// CONTROL, ALT, VLR) joined by "-" and at most one key word, which must come last. Never
// fails: an invalid name gives key code -1 (the modifiers then mean nothing); an empty
// name gives 0 and 0. "NUMPAD-" is accepted for the keypad minus (key code 109), so every
// name KeyCodeToName produces reads back.
ParsedKeyName ParseKeyName(std::string_view name);

// The hot letter a key chooses a menu line or a button by: the letter ("A" to "Z") or digit
// ("0" to "9", also from the keypad) the key types. '\0' for every other key and for any
// key held with Control or Alt: a function key's code is also a lower-case letter's, and
// F2 or Control-Q must not choose "Quit".
char HotLetterOfKey(int16_t keyCode, int16_t modifiers);

} // namespace vellumar
