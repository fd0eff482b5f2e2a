/*
 * Shows the options as rows of the game's select list and takes the values back when it closes.
 * ShowOptionsList builds one row per option entry; CloseOptionsList stores the row values in
 * game.Options, applies speech, voice and display settings through the host, and saves the file.
 * Rows and lines are matched by index alone, so both calls need the same lines in the same order.
 */
#include "app/options_list.h"

#include <algorithm>

#include "app/options_file.h"
#include "app/options_screen.h"
#include "dialogs/select_list.h"

namespace vellumar {
namespace {

constexpr int16_t kNamingResetId = 26;
constexpr int16_t kSpeechId = 65;
constexpr int16_t kVoiceId = 66, kRateId = 67, kVoiceVolumeId = 68;
constexpr int16_t kDisplayId = 69;
constexpr int16_t kSapiPriority = 0, kSapiChoice = 1;

// Lets a host leave a callback unset; calling an empty std::function would throw.
void Run(const std::function<void()>& action) {
    if (action) action();
}

// Clamps instead of wrapping: 40000 becomes 32767, not -25536.
int16_t RowValue(const SelectListRow& row) {
    return static_cast<int16_t>(std::clamp<int32_t>(row.ItemData, INT16_MIN, INT16_MAX));
}

bool IsVoiceLine(int16_t id) {
    return id == kVoiceId || id == kRateId || id == kVoiceVolumeId;
}

// Every unit type takes the unit naming method, and the player hears that it did.
void ResetNamingMethods(Game& game) {
    for (UnitTypeCounter& counter : game.TypeCounters)
        counter.NamingMethod = game.Options.UnitNamingMethod();
    game.services.Say(kNamingResetText, 0);
}

// One line read back; what changes the speech or the voice is applied at once.
void ReadBackLine(Game& game, const OptionsListHost& host, const OptionLine& line, int16_t value) {
    GameOptions& o = game.Options;
    if (line.Id == kNamingResetId) {
        // This line is an action, so its value is not stored. The reset uses the naming method
        // held at this moment, which includes only the lines already read back.
        if (value != 0) ResetNamingMethods(game);
        return;
    }
    if (line.Id == kSpeechId) {
        // Without this test the speech engine would be set up again at each closing of the list.
        if (value == o.SpeechSystem) return;
        StoreOptionValue(o, line.Id, value);
        if (host.TTSSetup) host.TTSSetup(o.SpeechSystem);
        return;
    }
    if (IsVoiceLine(line.Id)) {
        // Each changed voice line sends all the voice values. If rate and volume both changed, the
        // first call still carries the old volume.
        if (OptionValue(o, line.Id) == value) return;
        StoreOptionValue(o, line.Id, value);
        if (host.SetSapiValues)
            host.SetSapiValues(o.SapiVoice, o.SapiRate, o.SapiVolume, kSapiPriority, kSapiChoice);
        return;
    }
    StoreOptionValue(o, line.Id, value);
    // Unlike speech and voice, the display mode is applied even when its value did not change.
    if (line.Id == kDisplayId && host.ApplyDisplayMode) host.ApplyDisplayMode(o.DisplayMode);
}

} // namespace

void ShowOptionsList(Game& game, const std::vector<OptionLine>& lines,
                     const OptionsListHost& host) {
    Run(host.HideMenuList);
    std::vector<SelectListRow> rows;
    rows.reserve(lines.size());
    for (const OptionEntry& entry : FillOptionEntries(game.Options, lines))
        rows.push_back({entry.Shown(), entry.Value, false});
    game.services.Say(kOptionsTitle, 0);
    // With no lines there is no row to stand on, so the current row is -1.
    ShowSelectListRows(game, kListOptions, std::move(rows), lines.empty() ? -1 : 0);
}

void CloseOptionsList(Game& game, const std::vector<OptionLine>& lines,
                      const OptionsListHost& host) {
    SelectListModel& s = SelectListOf(game);
    // The smaller count keeps the index inside both vectors if their sizes differ.
    const size_t count = std::min(lines.size(), s.Rows.size());
    for (size_t i = 0; i < count; ++i)
        ReadBackLine(game, host, lines[i], RowValue(s.Rows[i]));
    // The rows may go only now that their values are stored.
    s.Rows.clear();
    s.Current = -1;
    s.Enabled = false;
    s.StopListSound();
    s.Visible = false;
    s.Changed();
    // A failed save is spoken, and the new values stay in force in game.Options.
    if (!SaveOptionsFile(game.Options, host.DataFolder)) game.services.Say(kOptionsNotSavedText, 0);
    Run(host.ShowVisualMap);
    Run(host.ShowMenuList);
}

} // namespace vellumar
