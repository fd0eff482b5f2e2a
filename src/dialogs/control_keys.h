// What the dialog window's controls do with a key, in the game's key codes (the original's
// numeric codes: letters are their upper-case character codes, F1 is 112, the keypad's
// digits 96 to 105): the buttons' first-letter accelerator and the text box's typing echo.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vellumar::dialogs {

inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEnd = 35;
inline constexpr int kKeyHome = 36;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;
inline constexpr int kKeyDelete = 46;

// The button (1 to 4) that a key pressed on a button presses: the letter or digit the key
// types (HotLetterOfKey), against the first letter, upper-cased, of each visible caption in
// the order 1 to 4. 0 when none, and for a key that types no letter or digit.
int AcceleratorButton(int keyCode, int modifiers,
                      const std::array<std::string_view, 4>& visibleCaptions);

// The line Home and End take a list or a menu to, the first and the last, which is then
// said even when the list already stood on it. Nothing for any other key, for a key with
// a modifier (Shift+Home marks lines in some lists) and for an empty list.
std::optional<int> EdgeLineOfKey(int keyCode, int modifiers, int lineCount);

// What the text box's echo speaks for a key, given the caret (characters before it) and the
// text's length in characters, before the key acts.
enum class EchoAction {
    Nothing,
    SpellCharacter, // spell the character at `index` (0-based)
    SayText,        // say the whole text
    SayKey,         // say the key's own character name
};
struct TypingEcho {
    EchoAction action = EchoAction::Nothing;
    int index = 0;
};
TypingEcho EchoForKey(int keyCode, int caret, int textLength);

} // namespace vellumar::dialogs
