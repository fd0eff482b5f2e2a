/*
 * Builds the table that ties keystrokes to command values and answers lookups in both directions.
 * LoadStandardKeys fills the table from the program's key file; LoadNewKeys must run after it,
 * because the player's file only moves entries that are already there. The two loaders deal with
 * files and message boxes, while ReadStandardKeys and ApplyNewKeys work on plain text and hand
 * their errors back. The VLR key is kept in the same table but outside its entries, and either
 * file may set it.
 */
#include "input/key_map.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "gamestate/compiled_rule_set.h"
#include "input/key_names.h"
#include "unitdefs/tag_lexer.h"

namespace vellumar {
namespace {

// The last field read counts as the reference number, so a line has room for nine keystrokes
// before it.
constexpr size_t kMaxBracketFields = 10;
constexpr std::string_view kErrorHeading = "Error";
constexpr int16_t kHighPriority = -1;

std::string Upper(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char above 127 can have.
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool IsIgnoredLine(std::string_view line) {
    const std::string_view trimmed = TrimSpaces(line);
    // The empty test has to come first, since front() on an empty view is undefined.
    return trimmed.empty() || trimmed.front() == '\'';
}

// A number as the files write it: blanks around, an optional sign, digits with at most one
// decimal point. Rounded half to even; nullopt when it is no number or not 16-bit.
std::optional<int16_t> ReadNumber(std::string_view text) {
    text = TrimSpaces(text);
    // strtod needs a terminated string, which a string_view does not promise, hence the copy.
    std::string digits(text);
    if (digits.empty()) return std::nullopt;
    size_t i = (digits[0] == '+' || digits[0] == '-') ? 1 : 0;
    bool sawDigit = false, sawPoint = false;
    // Checking each character by hand refuses forms strtod would accept, such as 1e3, 0x10 or inf.
    for (; i < digits.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(digits[i]))) {
            sawDigit = true;
        } else if (digits[i] == '.' && !sawPoint) {
            sawPoint = true;
        } else {
            return std::nullopt;
        }
    }
    // A lone sign or a lone point gets through the loop and is refused here.
    if (!sawDigit) return std::nullopt;
    // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. The range is tested after
    // rounding, so 32767.4 is accepted as 32767 while 32767.5 becomes 32768 and is refused;
    // converting that to 16 bits unchecked would not keep its value.
    const double value = std::nearbyint(std::strtod(digits.c_str(), nullptr));
    if (value < INT16_MIN || value > INT16_MAX) return std::nullopt;
    return static_cast<int16_t>(value);
}

// The positions count from the start of the line, so that ReadStandardKeys can cut out the
// description lying between two fields.
struct BracketField {
    std::string text;
    size_t open = 0;  // position of its "["
    size_t close = 0; // position of its "]"
};

// The bracket fields of a line, left to right, at most ten; nullopt on unmatched brackets.
std::optional<std::vector<BracketField>> ReadBracketFields(std::string_view line) {
    std::vector<BracketField> fields;
    size_t from = 0;
    while (fields.size() < kMaxBracketFields) {
        const size_t open = line.find('[', from);
        if (open == std::string_view::npos) break;
        // The search starts at the same place as the one for the opening bracket, not behind it,
        // so a stray closing bracket ahead of the next field shows up as close < open and fails
        // the line. A further "[" inside a field is simply part of its text.
        const size_t close = line.find(']', from);
        if (close == std::string_view::npos || close < open) return std::nullopt;
        fields.push_back({std::string(line.substr(open + 1, close - open - 1)), open, close});
        from = close + 1;
    }
    return fields;
}

// The command value and the two extra numbers that ReadStandardKeys stores in each entry the line
// makes.
struct Reference {
    int16_t value = 0, single = 0, multi = 0;
};

// n, n-a or n-a-b: split at the first "-", the rest at its first "-".
std::optional<Reference> ReadReference(std::string_view text) {
    // Parts left out count as 0: 75 gives 75, 0, 0 and 75-2-3 gives 75, 2, 3. As the first two
    // dashes always separate, neither of the first two numbers can be negative; -5 leaves an empty
    // first part, which ReadNumber refuses.
    std::string_view parts[3] = {text, "0", "0"};
    if (const size_t dash = text.find('-'); dash != std::string_view::npos) {
        parts[0] = text.substr(0, dash);
        const std::string_view rest = text.substr(dash + 1);
        parts[1] = rest;
        if (const size_t second = rest.find('-'); second != std::string_view::npos) {
            parts[1] = rest.substr(0, second);
            parts[2] = rest.substr(second + 1);
        }
    }
    Reference reference;
    int16_t* targets[3] = {&reference.value, &reference.single, &reference.multi};
    for (int i = 0; i < 3; ++i) {
        const auto number = ReadNumber(parts[i]);
        if (!number) return std::nullopt;
        *targets[i] = *number;
    }
    return reference;
}

// The VLR key line [key] [1]: the key of a single keystroke, Alt or Shift. Returns the
// error message, or empty after setting the key.
std::string ReadVlrKeyLine(KeyMapTable& table, const std::vector<BracketField>& fields,
                           std::string_view line) {
    // The caller has already seen that the second field is 1, so fields[0] exists.
    const std::string lineText(line);
    if (fields.size() > 2)
        return "Error in StandardKeys.ini.  Bad format for Vlr key, found in line " + lineText;
    const std::string& key = fields[0].text;
    // A dash marks a combination of keys, so it is refused before the name is parsed.
    if (key.find('-') != std::string::npos)
        return "Error in StandardKeys.ini. The VLR key may only be a single keystroke, found  "
               "in line " +
               lineText;
    const std::string upper = Upper(key);
    if (upper == "ALT" || upper == "SHIFT") {
        table.VlrKeyCode = upper == "ALT" ? kAltKeyCode : kShiftKeyCode;
        return {};
    }
    const ParsedKeyName parsed = ParseKeyName(key);
    if (parsed.modifiers != 0)
        return "Error in StandardKeys.ini.  Control key may not be used as Vlr key, found in "
               "line " +
               lineText;
    table.VlrKeyCode = parsed.keyCode; // -1 or 0 when no key: no key press has those
    return {};
}

// Gives nullopt only when the file cannot be opened. An empty file gives an empty string, which
// the callers treat as a file with no lines. Binary mode keeps the bytes as they are, line ends
// included.
std::optional<std::string> ReadFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void ShowError(Services& services, std::string_view text) {
    services.MsgBox2(text, kMsgBoxOk, kErrorHeading, kHighPriority);
}

} // namespace

// Faulty lines are reported and skipped, with one exception: an invalid keystroke name ends the
// reading, sets stoppedEarly and leaves the entries made so far in the table. The entries are
// emptied first, but the VLR key keeps its value unless a line sets it.
StandardKeysResult ReadStandardKeys(KeyMapTable& table, std::string_view text) {
    StandardKeysResult result;
    table.Entries.clear();
    for (const std::string_view line : SplitLines(text)) {
        if (IsIgnoredLine(line)) continue;
        const std::string lineText(line);
        const auto fields = ReadBracketFields(line);
        if (!fields) {
            result.errors.push_back("Error in StandardKeys.ini.  Unmatched brackets in line " +
                                    lineText);
            continue;
        }
        // A line without any brackets passes an empty text, which is no number, so it is reported
        // here as a reference error and the code below can count on at least one field.
        const auto reference = ReadReference(fields->empty() ? "" : fields->back().text);
        if (!reference) {
            result.errors.push_back(
                "Error in StandardKeys.ini. Error with reference number in line " + lineText);
            continue;
        }
        if (fields->size() == 1) {
            result.errors.push_back("Error in StandardKeys.ini.  Missing parameter in line " +
                                    lineText);
            continue;
        }
        // The second field must be exactly 1 to mark a VLR line. This is tested before any
        // keystroke is parsed, so such a line adds no entry.
        if ((*fields)[1].text == "1") {
            if (std::string error = ReadVlrKeyLine(table, *fields, line); !error.empty())
                result.errors.push_back(std::move(error));
            continue;
        }
        const BracketField& beforeReference = (*fields)[fields->size() - 2];
        // In "[A] go [65]" the first field closes at 2 and the reference opens at 7, so the
        // description is the four characters from 3 on, " go " with its blanks.
        const size_t descriptionStart = beforeReference.close + 1;
        const std::string description(
            line.substr(descriptionStart, fields->back().open - descriptionStart));
        // Each field but the last is a keystroke of its own, and every one gets an entry with the
        // same numbers and description.
        for (size_t i = 0; i + 1 < fields->size(); ++i) {
            const ParsedKeyName key = ParseKeyName((*fields)[i].text);
            if (key.keyCode == -1) {
                result.errors.push_back("Error in StandardKeys.ini.  Invalid keystroke " +
                                        (*fields)[i].text + " in line " + lineText);
                result.stoppedEarly = true;
                return result;
            }
            table.Entries.push_back({reference->value, reference->single, reference->multi,
                                     key.keyCode, key.modifiers, description});
        }
    }
    return result;
}

// Each line reads [new key] [standard key]. The first error is returned at once and an empty
// string means success. A standard name is compared only with entries not yet moved, which still
// hold the keystroke they came with, so the order of the lines does not make one move feed
// another.
std::string ApplyNewKeys(KeyMapTable& table, std::string_view text) {
    KeyMapTable staged = table; // the table changes only when the whole file is good
    const size_t count = staged.Entries.size();
    // moved marks entries that have been given their new keystroke; shadowed marks entries still
    // on a standard keystroke that some line has given to another command.
    std::vector<bool> moved(count, false), shadowed(count, false);
    for (const std::string_view line : SplitLines(text)) {
        if (IsIgnoredLine(line)) continue;
        const std::string lineText(line);
        if (line.find('[') == std::string_view::npos)
            return "Unknown text on key line. Text is " + lineText;
        const std::string unmatched =
            "Error in Newkeys.ini.  Unmatched brackets in line " + lineText;
        std::string_view fields[2];
        size_t from = 0;
        // Exactly two fields are read; whatever follows the second one is ignored.
        for (std::string_view& field : fields) {
            const size_t open = line.find('[', from);
            const size_t close = line.find(']', from);
            if (open == std::string_view::npos || close == std::string_view::npos || close < open)
                return unmatched;
            field = line.substr(open + 1, close - open - 1);
            from = close + 1;
        }
        const std::string newName(fields[0]), standardName(fields[1]);
        const ParsedKeyName newKey = ParseKeyName(newName);
        // This branch comes before the check for invalid names below, because ALT and SHIFT are
        // matched as words here, whatever ParseKeyName makes of them. It changes no entry.
        if (Upper(standardName) == "VLR") {
            const std::string upper = Upper(newName);
            if (upper == "ALT" || upper == "SHIFT") {
                staged.VlrKeyCode = upper == "ALT" ? kAltKeyCode : kShiftKeyCode;
            } else if (newKey.modifiers == 0 && newKey.keyCode > 0) {
                staged.VlrKeyCode = newKey.keyCode;
            } else {
                return "Error in Newkeys.ini.  Invalid key for VLR key found in line " + lineText;
            }
            continue;
        }
        if (ReadNumber(standardName))
            return "Standard keystroke is found to be numeric where a keystroke format is "
                   "required. Text: " +
                   lineText;
        const ParsedKeyName standardKey = ParseKeyName(standardName);
        // The standard name is checked first, so it is the one reported when both are invalid.
        for (const auto& [name, key] : {std::pair{standardName, standardKey}, {newName, newKey}}) {
            if (key.keyCode == -1)
                return "Error in Newkeys.ini.  Invalid keystroke " + name + " in line " + lineText;
        }
        bool anyMoved = false;
        // The loop does not stop at a match: every unmoved entry on the standard keystroke moves
        // together.
        for (size_t i = 0; i < count; ++i) {
            if (moved[i]) continue;
            KeyMapEntry& entry = staged.Entries[i];
            if (entry.KeyCode == newKey.keyCode && entry.Modifiers == newKey.modifiers)
                shadowed[i] = true;
            // This test must follow the shadow test. A line that maps a key to itself first marks
            // the entry as shadowed, then clears the mark here. Swapping works the same way: [B]
            // [A] moves A's entry to B and shadows B's entry, and a later [A] [B] moves that entry
            // to A and lifts its shadow.
            if (entry.KeyCode == standardKey.keyCode && entry.Modifiers == standardKey.modifiers) {
                shadowed[i] = false;
                entry.KeyCode = newKey.keyCode;
                entry.Modifiers = newKey.modifiers;
                moved[i] = true;
                anyMoved = true;
            }
        }
        // Moving the same standard keystroke a second time also ends here, as its entries are
        // already marked as moved.
        if (!anyMoved) return "Original key " + standardName + " not a known standard keystroke";
    }
    // Clearing waits until all lines are read, because a later line may still move a shadowed
    // entry. An entry that stays shadowed would otherwise share its keystroke with the command
    // moved there. It is unbound with key code 0 but remains in the table.
    for (size_t i = 0; i < count; ++i) {
        if (!shadowed[i]) continue;
        staged.Entries[i].KeyCode = 0;
        staged.Entries[i].Modifiers = 0;
    }
    table = std::move(staged);
    return {};
}

// Returns false only when the file cannot be read, with the table's entries left empty. Errors in
// its lines are shown one by one and still give true, with the entries that could be read in
// force.
bool LoadStandardKeys(KeyMapTable& table, const std::filesystem::path& programFolder,
                      Services& services) {
    table.Entries.clear();
    const auto text = ReadFileText(programFolder / kStandardKeysFile);
    if (!text) {
        services.MsgBox2("StandardKeys.ini file not found - game shutting down", kMsgBoxOk,
                         "ERROR!", kHighPriority);
        return false;
    }
    // The loop's reference to the errors member keeps the whole temporary result alive until the
    // loop ends.
    for (const std::string& error : ReadStandardKeys(table, *text).errors)
        ShowError(services, error);
    return true;
}

void LoadNewKeys(KeyMapTable& table, const std::filesystem::path& dataFolder,
                 const std::filesystem::path& programFolder, Services& services) {
    const std::filesystem::path userFile = dataFolder / kNewKeysFile;
    auto text = ReadFileText(userFile);
    if (!text) {
        // First start: the player's file begins as the program's default. A file that
        // cannot be made leaves the standard keys in force, and the player is told.
        const auto defaults = ReadFileText(programFolder / kDefaultNewKeysFile);
        std::string error;
        if (!defaults || !WriteFileAtomically(userFile, *defaults, error)) {
            ShowError(services, "Newkeys.ini could not be made in " + dataFolder.string() +
                                    ". The standard keys are in force.");
            return;
        }
        // The default text is applied straight from memory; the new file is not read back.
        text = defaults;
    }
    // A single bad line rejects the player's whole file, and the table stays as LoadStandardKeys
    // left it.
    if (std::string error = ApplyNewKeys(table, *text); !error.empty()) {
        ShowError(services, error);
    }
}

// The first entry that matches wins, ahead of the unit types' list keys. Only a match in the table
// sets LastKeyDescription, single and multi; otherwise they keep their old contents, which is why
// the dispatcher empties the description before a key review lookup. A result of 0 tells the
// caller that the keystroke is unbound.
int16_t LookupKeyValue(KeyMapTable& table, const RuleSet& rules, int16_t keyCode, int16_t modifiers,
                       int16_t& single, int16_t& multi) {
    for (const KeyMapEntry& entry : table.Entries) {
        if (entry.KeyCode != keyCode || entry.Modifiers != modifiers) continue;
        table.LastKeyDescription = entry.Description;
        single = entry.SingleNumber;
        multi = entry.MultiNumber;
        return entry.CommandValue;
    }
    // Worked out as int, so the product cannot wrap at 16 bits before it is compared. Key 75 with
    // modifiers 2 gives 2075; if a unit type lists on that, the value itself is the answer.
    const int value = modifiers * 1000 + keyCode;
    for (int type = 1; type <= rules.UnitTypeCount; ++type) {
        if (rules.Type(type).ListKeyStroke == value) return static_cast<int16_t>(value);
    }
    return 0;
}

// Drops the two extra numbers, but still changes LastKeyDescription on a match.
int16_t LookupKeyValue(KeyMapTable& table, const RuleSet& rules, int16_t keyCode,
                       int16_t modifiers) {
    int16_t single = 0, multi = 0;
    return LookupKeyValue(table, rules, keyCode, modifiers, single, multi);
}

// The reverse lookup. When several keystrokes run the same value, the earliest entry is returned,
// even if ApplyNewKeys has unbound it and its key code is 0.
Keystroke LookupKeycode(const KeyMapTable& table, int16_t value) {
    for (const KeyMapEntry& entry : table.Entries) {
        if (entry.CommandValue == value) return {entry.KeyCode, entry.Modifiers};
    }
    // A value without an entry is taken apart as modifiers x 1000 + key code: 2070 gives key 70
    // with modifiers 2.
    if (value >= 1000) {
        const int16_t modifiers = static_cast<int16_t>(value / 1000);
        return {static_cast<int16_t>(value - modifiers * 1000), modifiers};
    }
    return {value, 0};
}

} // namespace vellumar
