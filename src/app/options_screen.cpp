/*
 * Turns the settings into lines for the player to step through, and turns the stepped lines back
 * into settings. Each line's id decides where its value lives, while its kind alone decides how
 * the value reads and how a press changes it. Presses touch only the entries' own values, so the
 * settings stay as they were until the read-back stores the entries. On/off options travel as -1
 * and 0, the form that the kind 1 text and step compare against.
 */
#include "app/options_screen.h"

#include <algorithm>
#include <array>
#include <optional>

namespace vellumar {
namespace {

constexpr int16_t kSpeechId = 65;
constexpr int16_t kVoiceKind = 3;
constexpr std::array<int16_t, 3> kVoiceIds = {66, 67, 68};

struct KindRule {
    int16_t Step;
    int16_t Low;  // the value after the highest
    int16_t High; // the last value before wrapping
};
// Kinds 2 to 11 step by a number and wrap; kind 1 flips.
constexpr std::array<KindRule, 12> kKindRules = {{
    {0, 0, 0},
    {0, 0, 0},
    {1, 1, 4},
    {1, 1, 3},
    {1, 1, 10},
    {1, 1, 4},
    {1, 0, 10},
    {1, -10, 21},
    {5, 0, 104},
    {5, 0, 104},
    {1, 0, 2},
    {1, 0, 2},
}};

// Slot 0 is blank because stepping starts at 1. Kinds 2 and 3 share this table, but kind 3 wraps
// after 3, so only kind 2 steps to "Numeric".
constexpr std::array<const char*, 5> kNamingNames = {"", "Prompted", "Generic", "Auto", "Numeric"};
// Slot 2 is blank because OptionStatus turns 2 into 3 before it looks the name up.
constexpr std::array<const char*, 4> kSpeechNames = {"No Speech", "Screen Reader", "",
                                                     "eSpeak NG voice"};
constexpr std::array<const char*, 3> kDisplayNames = {"None", "Video", "Braille"};
constexpr std::array<const char*, 3> kTurnModeNames = {"Take turns by Time Period",
                                                       "Take turns By Unit Move", "Realtime"};

// Option ids that are flags, and the fields they live in.
struct FieldOfId {
    int16_t Id;
    // A pointer to member, so that one row serves both reading and storing.
    int16_t GameOptions::*Field;
    // True: any non-zero value is stored as -1. False: the value is stored as it is.
    bool Flag;
};
constexpr std::array<FieldOfId, 25> kFields = {{
    {35, &GameOptions::QuickSaveNames, true},
    {40, &GameOptions::AutoLookAround, true},
    {41, &GameOptions::LookAroundOnLastMove, true},
    {42, &GameOptions::AnnounceFullUnit, true},
    {43, &GameOptions::CellReportCoordinates, true},
    {44, &GameOptions::CombatBlowByBlow, true},
    {50, &GameOptions::SoundOn, true},
    {51, &GameOptions::UnitMoveSoundOn, true},
    {52, &GameOptions::MovesLeftCueOn, true},
    {53, &GameOptions::DamagedCueOn, true},
    {54, &GameOptions::UnitsWithinCueOn, true},
    {55, &GameOptions::WithinUnitCueOn, true},
    {56, &GameOptions::EnemyNearCueOn, true},
    {57, &GameOptions::EnemyCueOn, true},
    {58, &GameOptions::UnitNoteCueOn, true},
    {61, &GameOptions::CombatSounds, true},
    {62, &GameOptions::Option62, true},
    {63, &GameOptions::ListSoundOn, true},
    {59, &GameOptions::MusicVolume, false},
    {60, &GameOptions::Option60, false},
    {66, &GameOptions::SapiVoice, false},
    {67, &GameOptions::SapiRate, false},
    {68, &GameOptions::SapiVolume, false},
    {69, &GameOptions::DisplayMode, false},
    {76, &GameOptions::TurnMode, false},
}};
// Unit-list bits of ids 70 to 75.
constexpr std::array<int16_t, 6> kListBits = {64, 2, 1, 4, 16, 256};
// Numeric options by id.
struct NumericOfId {
    int16_t Id;
    int Index;
};
// Id 21, for example, is kept in NumericOptions[10].
constexpr std::array<NumericOfId, 4> kNumerics = {{{21, 10}, {23, 9}, {24, 1}, {25, 2}}};

// A value outside the table gives empty text instead of an access past its end.
std::string Named(const char* const* names, size_t count, int16_t value) {
    return value >= 0 && static_cast<size_t>(value) < count ? names[value] : "";
}

const FieldOfId* FieldFor(int16_t id) {
    for (const FieldOfId& field : kFields)
        if (field.Id == id) return &field;
    return nullptr;
}

std::optional<int> NumericFor(int16_t id) {
    for (const NumericOfId& numeric : kNumerics)
        if (numeric.Id == id) return numeric.Index;
    return std::nullopt;
}

} // namespace

std::string OptionStatus(int16_t kind, int16_t& value) {
    switch (kind) {
    case 1:
        // Only -1 counts as true here; a flag held as 1 would read "False".
        return value == -1 ? "true" : "False";
    case 2:
    case 3:
        return Named(kNamingNames.data(), kNamingNames.size(), value);
    case 4:
        return std::to_string(value) + (value == 1    ? " (slowest)"
                                        : value == 10 ? " (fastest)"
                                                      : "");
    case 5:
        // Both corrections come before the lookup and reach the caller through the reference. A
        // negative value is not corrected and shows as empty text.
        if (value == 2) value = 3;
        if (value > 3) value = 0;
        return Named(kSpeechNames.data(), kSpeechNames.size(), value);
    case 10:
        return Named(kDisplayNames.data(), kDisplayNames.size(), value);
    case 11:
        return Named(kTurnModeNames.data(), kTurnModeNames.size(), value);
    default:
        return std::to_string(value);
    }
}

int16_t StepOption(int16_t kind, int16_t value) {
    if (kind == 1) return value == -1 ? 0 : -1;
    // Kinds without a rule keep their value, and the check also guards the index below.
    if (kind < 2 || kind >= static_cast<int16_t>(kKindRules.size())) return value;
    const KindRule& rule = kKindRules[kind];
    const int next = value + rule.Step;
    // Only the upper end is tested. Kind 7 goes from 21 to 22, which wraps to -10; kind 8 goes
    // from 100 to 105, which wraps to 0, while a value of 98 still reaches 103 first.
    return static_cast<int16_t>(next > rule.High ? rule.Low : next);
}

int16_t OptionValue(const GameOptions& options, int16_t id) {
    if (id >= 1 && id <= 8) return options.BooleanOptions[id];
    // The bit is turned into the -1 or 0 of a flag: id 73 picks kListBits[3], which is bit 4.
    if (id >= 70 && id <= 75) return (options.UnitListFlags & kListBits[id - 70]) != 0 ? -1 : 0;
    if (id == kSpeechId) return options.SpeechSystem;
    if (auto index = NumericFor(id)) return options.NumericOptions[*index];
    if (const FieldOfId* field = FieldFor(id)) return options.*field->Field;
    return 0;
}

void StoreOptionValue(GameOptions& options, int16_t id, int16_t value) {
    const int16_t flag = value != 0 ? -1 : 0;
    if (id >= 1 && id <= 8) {
        options.BooleanOptions[id] = flag;
    } else if (id >= 70 && id <= 75) {
        const int16_t bit = kListBits[id - 70];
        // Only this id's bit changes. With flags 70 (64, 4 and 2), switching id 71 off clears bit
        // 2 and leaves 68.
        options.UnitListFlags = static_cast<int16_t>(value != 0 ? options.UnitListFlags | bit
                                                                : options.UnitListFlags & ~bit);
        // CarrierSummaryCopy repeats bit 256 and has to change together with it.
        if (id == 75) options.CarrierSummaryCopy = flag;
    } else if (id == kSpeechId) {
        // The same correction of 2 to 3 as in OptionStatus; then whatever is not 0, 1 or 3 is
        // stored as 1.
        const int16_t kind = value == 2 ? 3 : value;
        options.SpeechSystem = kind == 0 || kind == 1 || kind == 3 ? kind : 1;
    } else if (auto index = NumericFor(id)) {
        options.NumericOptions[*index] = value;
    } else if (const FieldOfId* field = FieldFor(id)) {
        options.*field->Field = field->Flag ? flag : value;
    }
}

std::string OptionEntry::Shown() const {
    // OptionStatus may correct its argument, so it gets a copy and the entry stays unchanged.
    int16_t value = Value;
    return Line.Text + OptionStatus(Line.Kind, value);
}

std::vector<OptionEntry> FillOptionEntries(const GameOptions& options,
                                           const std::vector<OptionLine>& lines) {
    std::vector<OptionEntry> entries;
    for (const OptionLine& line : lines) {
        int16_t value = OptionValue(options, line.Id);
        // Called for its correction, not its text: a speech setting of 2 enters the list as 3, the
        // value the voice lines are checked against.
        OptionStatus(line.Kind, value);
        entries.push_back({line, value});
    }
    return entries;
}

void StepOptionEntry(std::vector<OptionEntry>& entries, size_t index) {
    if (index >= entries.size()) return;
    OptionEntry& entry = entries[index];
    const bool voiceLine =
        std::find(kVoiceIds.begin(), kVoiceIds.end(), entry.Line.Id) != kVoiceIds.end();
    if (voiceLine) {
        const auto speech = std::find_if(entries.begin(), entries.end(), [](const OptionEntry& e) {
            return e.Line.Id == kSpeechId;
        });
        // The speech value on the screen counts, not the saved one, so the voice lines open as
        // soon as that entry holds 3. Without a speech line they stay locked.
        if (speech == entries.end() || speech->Value != kVoiceKind) return;
    }
    entry.Value = StepOption(entry.Line.Kind, entry.Value);
}

// Entries are stored in list order, so if two lines share an id the later one wins.
void ReadBackOptionEntries(GameOptions& options, const std::vector<OptionEntry>& entries) {
    for (const OptionEntry& entry : entries)
        StoreOptionValue(options, entry.Line.Id, entry.Value);
}

} // namespace vellumar
