/*
 * Turns keystrokes into printable names and typed names back into keystrokes, and finds the hot
 * letter of a key. Writing goes from the key code through KeyWordOf, with the modifier prefixes
 * put in front. Reading upper-cases the text, splits it at "-" and tries each word first as a
 * modifier, then as a key word. The two directions use separate tables, so a listed key must stand
 * in both to be written and read back.
 */
#include "input/key_names.h"

#include <array>
#include <cctype>
#include <vector>

namespace vellumar {

namespace {

struct KeyWord {
    int16_t code;
    std::string_view word;
};

// The key words the game names, by key code. Digits, letters, the keypad digits and the
// function keys are computed, not listed.
constexpr std::array<KeyWord, 33> kKeyWords = {{
    {8, "BACKSPACE"}, {9, "TAB"},           {13, "ENTER"},    {20, "CAPS"},     {27, "ESCAPE"},
    {32, "SPACE"},    {33, "PAGEUP"},       {34, "PAGEDOWN"}, {35, "END"},      {36, "HOME"},
    {37, "LEFT"},     {38, "UP"},           {39, "RIGHT"},    {40, "DOWN"},     {45, "INSERT"},
    {46, "DELETE"},   {93, "APPLICATIONS"}, {106, "NUMPAD*"}, {107, "NUMPAD+"}, {109, "NUMPAD-"},
    {110, "NumPad."}, {111, "NUMPAD/"},     {144, "NUMLOCK"}, {186, ";"},       {187, "="},
    {188, ","},       {190, "."},           {191, "/"},       {192, "`"},       {219, "["},
    {220, "\\"},      {221, "]"},           {222, "'"},
}};

// Named words tested first by the parser, in its order.
constexpr std::array<KeyWord, 17> kNamedKeys = {{
    {13, "ENTER"},
    {9, "TAB"},
    {93, "APPLICATIONS"},
    {32, "SPACE"},
    {8, "BACKSPACE"},
    {27, "ESCAPE"},
    {20, "CAPS"},
    {33, "PAGEUP"},
    {34, "PAGEDOWN"},
    {35, "END"},
    {36, "HOME"},
    {37, "LEFT"},
    {39, "RIGHT"},
    {38, "UP"},
    {40, "DOWN"},
    {46, "DELETE"},
    {45, "INSERT"},
}};

// Punctuation and keypad words tested after the function keys.
constexpr std::array<KeyWord, 16> kSymbolKeys = {{
    {192, "`"},
    {187, "="},
    {188, ","},
    {190, "."},
    {191, "/"},
    {186, ";"},
    {222, "'"},
    {219, "["},
    {221, "]"},
    {220, "\\"},
    {144, "NUMLOCK"},
    {111, "NUMPAD/"},
    {106, "NUMPAD*"},
    {107, "NUMPAD+"},
    {110, "NUMPAD."},
    {109, "NUMPAD-"},
}};

// Digits and capital letters have key codes equal to their ASCII codes, so the code itself is the
// character.
std::string KeyWordOf(int16_t code) {
    if ((code >= 48 && code <= 57) || (code >= 65 && code <= 90))
        return std::string(1, static_cast<char>(code));
    // Key code 103 gives '0' + 7, so "NUMPAD7".
    if (code >= 96 && code <= 105)
        return "NUMPAD" + std::string(1, static_cast<char>('0' + code - 96));
    if (code >= 112 && code <= 123) return "F" + std::to_string(code - 111);
    // The mixed-case "NumPad." still reads back, because ParseKeyName upper-cases a name before it
    // looks in kSymbolKeys.
    for (const auto& k : kKeyWords)
        if (k.code == code) return std::string(k.word);
    return {};
}

// Compares as text, not as numbers, with both ends included: "F25" lies between "F1" and "F9".
// Callers must still check what they let through.
bool SortsBetween(std::string_view word, std::string_view low, std::string_view high) {
    return word >= low && word <= high;
}

constexpr int kFunctionKeyCount = 12; // F1 to F12

// The key code of one upper-case key word, -1 when it names no key.
int16_t KeyCodeOfWord(std::string_view word) {
    for (const auto& k : kNamedKeys)
        if (word == k.word) return k.code;
    if (SortsBetween(word, "F1", "F9") || SortsBetween(word, "F10", "F12")) {
        // The number the text after the "F" begins with ("F10X" is F10). Reading stops once
        // the number is past every function key, so a long run of digits cannot overflow.
        int value = 0;
        // "F123" reads 1, 12, then 123 and stops there, since 123 is past 12.
        for (size_t i = 1; i < word.size() && std::isdigit(static_cast<unsigned char>(word[i])) &&
                           value <= kFunctionKeyCount;
             ++i)
            value = value * 10 + (word[i] - '0');
        // The reverse of KeyWordOf: F5 is 5 + 111 = 116. "F25" gives 136, outside 112 to 123, and
        // so -1.
        const int code = value + 111;
        return (code >= 112 && code <= 123) ? static_cast<int16_t>(code) : int16_t{-1};
    }
    for (const auto& k : kSymbolKeys)
        if (word == k.word) return k.code;
    // Text in this range has a digit at index 6, so the access is within bounds; "NUMPAD7" gives
    // 96 + 7 = 103.
    if (SortsBetween(word, "NUMPAD0", "NUMPAD9")) return static_cast<int16_t>(96 + (word[6] - '0'));
    // Longer words such as "12" or "AB" also sort into these ranges; the size test turns them into
    // -1.
    if (SortsBetween(word, "0", "9") || SortsBetween(word, "A", "Z"))
        return word.size() == 1 ? static_cast<int16_t>(word[0]) : int16_t{-1};
    return -1;
}

// Gives 0 for a word that is no modifier, which tells ParseKeyName to try it as a key word.
int16_t ModifierOfWord(std::string_view word) {
    if (word == "SHIFT") return kShiftBit;
    if (word == "CTRL" || word == "CONTROL") return kControlBit;
    if (word == "ALT") return kAltBit;
    if (word == "VLR") return kVlrBit;
    return 0;
}

} // namespace

std::string KeyCodeToName(int16_t keyCode, int16_t modifiers) {
    const std::string word = KeyWordOf(keyCode);
    // Tested before the prefixes are added, so a key without a word never yields a bare "Shift-".
    if (word.empty()) return {};
    std::string name;
    if (modifiers & kVlrBit) name += "VLR-";
    if (modifiers & kShiftBit) name += "Shift-";
    if (modifiers & kControlBit) name += "Control-";
    if (modifiers & kAltBit) name += "Alt-";
    return name + word;
}

ParsedKeyName ParseKeyName(std::string_view name) {
    ParsedKeyName result;
    if (name.empty()) return result;
    std::string upper(name);
    for (auto& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The keypad minus holds the separator; read it as one word before splitting.
    constexpr std::string_view kKeypadMinus = "NUMPAD-";
    // The ending counts only as a whole word, at the start or after a "-": "SHIFT-NUMPAD-"
    // qualifies, "XNUMPAD-" does not.
    const bool endsInKeypadMinus =
        upper.size() >= kKeypadMinus.size() &&
        upper.compare(upper.size() - kKeypadMinus.size(), kKeypadMinus.size(), kKeypadMinus) == 0 &&
        (upper.size() == kKeypadMinus.size() ||
         upper[upper.size() - kKeypadMinus.size() - 1] == '-');
    std::string_view rest(upper);
    if (endsInKeypadMinus) rest.remove_suffix(kKeypadMinus.size());

    // The words are views into upper, which must stay alive and unchanged until the loop below has
    // finished.
    std::vector<std::string_view> words;
    // For "NUMPAD-" alone nothing is left to split; splitting the empty rest would add an empty
    // word and make the name invalid. "SHIFT-NUMPAD-" leaves "SHIFT-", which loses its dash and
    // gives "SHIFT".
    if (!rest.empty() || !endsInKeypadMinus) {
        if (endsInKeypadMinus) rest.remove_suffix(1); // the "-" before NUMPAD-
        size_t start = 0;
        while (true) {
            const size_t dash = rest.find('-', start);
            // Empty pieces are kept on purpose: in "SHIFT--A" the middle word is empty, names no
            // key and makes the result -1.
            words.push_back(
                rest.substr(start, dash == std::string_view::npos ? rest.npos : dash - start));
            if (dash == std::string_view::npos) break;
            start = dash + 1;
        }
    }
    if (endsInKeypadMinus) words.push_back(kKeypadMinus);

    for (const auto word : words) {
        // A word after a key word, or after an earlier error, makes the name invalid, so "A-SHIFT"
        // gives -1.
        if (result.keyCode != 0) {
            result.keyCode = -1;
            break;
        }
        if (const int16_t bit = ModifierOfWord(word); bit != 0) {
            // A repeated modifier is an error, also when written two ways, as in "CTRL-CONTROL-A".
            if (result.modifiers & bit)
                result.keyCode = -1;
            else
                result.modifiers = static_cast<int16_t>(result.modifiers | bit);
            continue;
        }
        result.keyCode = word == kKeypadMinus ? int16_t{109} : KeyCodeOfWord(word);
    }
    return result;
}

char HotLetterOfKey(int16_t keyCode, int16_t modifiers) {
    constexpr int16_t kKeypad0 = 96;
    // Shift and VLR do not block the hot letter; letters come back as capitals either way.
    if ((modifiers & (kControlBit | kAltBit)) != 0) return '\0';
    if ((keyCode >= 'A' && keyCode <= 'Z') || (keyCode >= '0' && keyCode <= '9'))
        return static_cast<char>(keyCode);
    if (keyCode >= kKeypad0 && keyCode <= kKeypad0 + 9)
        return static_cast<char>('0' + (keyCode - kKeypad0));
    return '\0';
}

} // namespace vellumar
