// The key maps: which keystroke runs which command. "standardKeys.ini" in the program folder
// binds keystrokes to command values with a spoken description; the player's "Newkeys.ini"
// moves standard keystrokes to other keys. Both are read once at start-up.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "world/rule_set.h"
#include "world/services.h"

namespace vellumar {

inline constexpr std::string_view kStandardKeysFile = "standardKeys.ini";
inline constexpr std::string_view kNewKeysFile = "Newkeys.ini";
inline constexpr std::string_view kDefaultNewKeysFile = "keysdefault.ini";

inline constexpr int16_t kDefaultVlrKeyCode = 90; // Z
inline constexpr int16_t kAltKeyCode = 18;
inline constexpr int16_t kShiftKeyCode = 16;

struct KeyMapEntry {
    int16_t CommandValue = 0;
    int16_t SingleNumber = 0;
    int16_t MultiNumber = 0; // the direction menu feeds this back as a direction key
    int16_t KeyCode = 0;     // 0 with Modifiers 0: taken off the keyboard by Newkeys.ini
    int16_t Modifiers = 0;
    std::string Description; // spoken by key review
};

struct KeyMapTable {
    std::vector<KeyMapEntry> Entries; // in the order standardKeys.ini made them
    int16_t VlrKeyCode = kDefaultVlrKeyCode;
    std::string LastKeyDescription; // of the entry LookupKeyValue found last

    int16_t KeyCount() const { return static_cast<int16_t>(Entries.size()); }
};

// What reading standardKeys.ini found wrong: one message per bad line, in file order.
struct StandardKeysResult {
    std::vector<std::string> errors;
    bool stoppedEarly = false; // an invalid keystroke ended the reading
};

// Reads the text of standardKeys.ini into an emptied table. A bad line is reported and
// skipped; an invalid keystroke is reported and ends the reading, keeping what was read.
StandardKeysResult ReadStandardKeys(KeyMapTable& table, std::string_view text);

// Applies the text of Newkeys.ini to the table. Each line moves all entries of a standard
// keystroke to a new key, or sets the VLR key. Returns the message of the first error, or
// the empty text; on an error the table is left exactly as it was.
std::string ApplyNewKeys(KeyMapTable& table, std::string_view text);

// Start-up: the program folder's standardKeys.ini. Each error is shown in a message box
// titled "Error". False when the file cannot be opened (after the "ERROR!" box): the
// program cannot be played and ends.
bool LoadStandardKeys(KeyMapTable& table, const std::filesystem::path& programFolder,
                      Services& services);

// Start-up: the player's Newkeys.ini in the data folder, made from the program folder's
// keysdefault.ini when it does not exist yet. Any error is shown in a message box and the
// standard map stays in force; the player's file is never changed once it exists.
void LoadNewKeys(KeyMapTable& table, const std::filesystem::path& dataFolder,
                 const std::filesystem::path& programFolder, Services& services);

// The command of a keystroke: the first entry with this keystroke (and its description in
// LastKeyDescription, its numbers in single and multi); else a unit type's list key equal
// to modifiers x 1000 + key code; else 0.
int16_t LookupKeyValue(KeyMapTable& table, const RuleSet& rules, int16_t keyCode, int16_t modifiers,
                       int16_t& single, int16_t& multi);
int16_t LookupKeyValue(KeyMapTable& table, const RuleSet& rules, int16_t keyCode,
                       int16_t modifiers);

struct Keystroke {
    int16_t keyCode = 0;
    int16_t modifiers = 0;
    bool operator==(const Keystroke&) const = default;
};

// The keystroke of the first entry bound to a command value; unbound values are decoded
// as modifiers x 1000 + key code.
Keystroke LookupKeycode(const KeyMapTable& table, int16_t value);

} // namespace vellumar
