// The options screen's rules: what each option kind shows for a value, how Space steps it,
// and where each option id's value lives in the settings. The screen lists the database's
// option lines with these values and writes them all back when it closes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/game_options.h"
#include "app/names_database.h"

namespace vellumar {

inline constexpr std::string_view kOptionsTitle = "Options - Press space to change any option";

// The value text of a kind; kind 5 also corrects the value (2 shows and becomes 3, above 3
// shows and becomes 0).
std::string OptionStatus(int16_t kind, int16_t& value);
// The value after one press of Space.
int16_t StepOption(int16_t kind, int16_t value);
// The value an option id shows from the settings (0 for an id the settings do not hold).
int16_t OptionValue(const GameOptions& options, int16_t id);
// Stores a value read back from the screen; ids the settings do not hold are ignored.
void StoreOptionValue(GameOptions& options, int16_t id, int16_t value);

// One line of the screen: the database's text followed by the value's text.
struct OptionEntry {
    OptionLine Line;
    int16_t Value = 0;
    std::string Shown() const;
};
std::vector<OptionEntry> FillOptionEntries(const GameOptions& options,
                                           const std::vector<OptionLine>& lines);
// Space on an entry; the voice lines (66 to 68) change only while the speech line holds 3.
void StepOptionEntry(std::vector<OptionEntry>& entries, size_t index);
// Writes every entry back into the settings.
void ReadBackOptionEntries(GameOptions& options, const std::vector<OptionEntry>& entries);

} // namespace vellumar
