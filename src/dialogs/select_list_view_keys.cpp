#include "dialogs/select_list_view_keys.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/options_screen.h"
#include "dialogs/select_list.h"
#include "reports/cell_report.h"
#include "world/cursor.h"

namespace vellumar {
namespace {

enum Key : int16_t {
    kTab = 9,
    kEnter = 13,
    kEscape = 27,
    kSpace = 32,
    kLeft = 37,
    kUp = 38,
    kRight = 39,
    kDown = 40,
};

// Option ids with a meaning of their own on the options view.
constexpr int16_t kForgetFolderId = 46;
constexpr int16_t kSpeechId = 65;
constexpr int16_t kVoiceId = 66, kRateId = 67, kVoiceVolumeId = 68;
constexpr int16_t kFlagKind = 1, kMusicKind = 9;
// Speech settings: the screen reader, the voice, and the value past the voice that the
// options view turns into the screen reader at once.
constexpr int16_t kScreenReader = 1, kVoice = 3, kPastVoice = 4;
constexpr int16_t kSapiPriority = 0, kSapiChoice = 1;

constexpr std::string_view kThemeFile = "vlrtheme.mp3";
constexpr int kThemeStartValue = 5; // the first step up from silence starts the theme
constexpr int kThemeVolumePerStep = 33, kThemeVolumeBase = -4000;

constexpr int16_t kYesNoCancelBox = 3;
constexpr int16_t kHighPriority = -1;
constexpr std::string_view kForgetQuestion =
    "Are you sure you would like to delete the pointer to your  user data folder?  You will "
    "need to move desired data files manually to the new folder.  You will also need to "
    "restart the game to enter the new folder.";
constexpr std::string_view kForgetHeading = "Delete pointer to current data folder";
constexpr std::string_view kForgetNote =
    "After restarting Vellumar, you will be prompted to select the folder where you would "
    "like the 'Vellumar Data' file created. Then move any data files which you would like to "
    "keep from the old data folder to the new one.";

// A text that reads as a number: blanks around it, a sign, digits and one decimal point.
// The number rounded half to even.
std::optional<int16_t> NumberIn(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    bool digit = false, point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            digit = true;
        else if (text[i] == '.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    if (!digit) return std::nullopt;
    return static_cast<int16_t>(std::nearbyint(std::stod(std::string(text))));
}

void Run(const std::function<void()>& action) {
    if (action) action();
}

void StopReviewCue(Game& game, SelectListHost& host) {
    const int32_t cue = SelectListOf(game).ReviewSoundId;
    if (cue > 0) game.services.StopPlay(cue);
    Run(host.Keys().Hooks.StopSpeech);
}

// Leaves the review or the history: the lines stay until the next fill, and no exit
// sound plays; the menu and the map they were opened over come back, and the player hears
// the menu's line, or without a menu where on the map he is.
void LeaveView(Game& game, const SelectListViewHooks& hooks) {
    SelectListModel& s = SelectListOf(game);
    s.ListMode = kListNothing;
    s.Enabled = s.Visible = false;
    s.StopListSound();
    if (s.ReviewSoundId > 0) game.services.StopPlay(s.ReviewSoundId);
    s.Changed();
    const bool overMenu = hooks.MenuListEnabled && hooks.MenuListEnabled();
    if (overMenu) Run(hooks.ShowMenuList);
    if (hooks.VisualMapEnabled && hooks.VisualMapEnabled() && hooks.ShowVisualMap)
        hooks.ShowVisualMap(true);
    if (!overMenu) SayCursorPlace(game);
}

void JumpToHistoryPosition(Game& game) {
    const SelectListModel& s = SelectListOf(game);
    if (s.Current < 0 || s.Current >= static_cast<int>(s.Rows.size())) return;
    const std::optional<CellCoord> cell =
        PositionInHistoryLine(s.Rows[static_cast<size_t>(s.Current)].Text);
    if (!cell) return;
    const CellCoord old = game.MapCursor;
    game.MapCursor = *cell;
    ClampCursor(game, old.x, old.y);
    CloseSelectBox(game);
}

int16_t RowValue(const SelectListRow& row) {
    return static_cast<int16_t>(std::clamp<int32_t>(row.ItemData, INT16_MIN, INT16_MAX));
}

// The value the speech line shows now; 0 when the view has no speech line.
int16_t SpeechLineValue(const SelectListModel& s, const std::vector<OptionLine>& lines) {
    const size_t count = std::min(lines.size(), s.Rows.size());
    for (size_t i = 0; i < count; ++i)
        if (lines[i].Id == kSpeechId) return RowValue(s.Rows[i]);
    return 0;
}

bool IsVoiceLine(int16_t id) {
    return id == kVoiceId || id == kRateId || id == kVoiceVolumeId;
}

void ApplyVoice(Game& game, const SelectListViewHooks& hooks) {
    const GameOptions& o = game.Options;
    if (hooks.SetSapiValues)
        hooks.SetSapiValues(o.SapiVoice, o.SapiRate, o.SapiVolume, kSapiPriority, kSapiChoice);
}

// The music volume is heard at once: silence stops the theme, the first step up starts it.
void ApplyMusicVolume(Game& game, const SelectListViewHooks& hooks, int16_t value) {
    const int volume = value * kThemeVolumePerStep + kThemeVolumeBase;
    SoundId theme = game.services.ThemeSoundId();
    if (value == 0 && theme > 0) game.services.StopPlay(theme);
    if (value == kThemeStartValue) {
        theme = game.services.PlaySound(kThemeFile, volume, -1, 0, 0, 0);
        if (hooks.AdoptTheme) hooks.AdoptTheme(theme);
    }
    if (hooks.SetVolume) hooks.SetVolume(theme, volume);
}

// Forgetting the data folder is an action, not a value: it asks first.
void AskToForgetDataFolder(Game& game, const SelectListViewHooks& hooks) {
    if (game.services.MsgBox2(kForgetQuestion, kYesNoCancelBox, kForgetHeading, kHighPriority) !=
        kAnswerYes)
        return;
    Run(hooks.ForgetDataFolder);
    game.services.MsgBox2(kForgetNote, kMsgBoxOk, "Note", kHighPriority);
}

// What a new value does before the view closes: the speech engine and the voice.
void ApplyOption(Game& game, const SelectListViewHooks& hooks, int16_t id, int16_t value) {
    GameOptions& o = game.Options;
    if (id == kSpeechId && value == kVoice) {
        if (hooks.TTSSetup) hooks.TTSSetup(kVoice);
        ApplyVoice(game, hooks);
    } else if (id == kSpeechId && value == kPastVoice) {
        o.SpeechSystem = kScreenReader;
        if (hooks.TTSSetup) hooks.TTSSetup(kScreenReader);
    } else if (IsVoiceLine(id)) {
        (id == kVoiceId ? o.SapiVoice : id == kRateId ? o.SapiRate : o.SapiVolume) = value;
        ApplyVoice(game, hooks);
    }
}

// Space on an option line: step its value, apply what is heard at once, show the value.
void StepOptionLine(Game& game, const SelectListViewHooks& hooks) {
    SelectListModel& s = SelectListOf(game);
    if (hooks.OptionLines == nullptr) return;
    const std::vector<OptionLine>& lines = *hooks.OptionLines;
    const int i = s.Current;
    if (i < 0 || i >= static_cast<int>(std::min(lines.size(), s.Rows.size()))) return;
    const OptionLine& line = lines[static_cast<size_t>(i)];
    SelectListRow& row = s.Rows[static_cast<size_t>(i)];
    if (IsVoiceLine(line.Id) && SpeechLineValue(s, lines) != kVoice) return;
    const int16_t old = RowValue(row);
    const bool forgetFolder = line.Id == kForgetFolderId && line.Kind == kFlagKind;
    const int16_t value = forgetFolder ? int16_t{0} : StepOption(line.Kind, old);
    if (line.Kind == kMusicKind) ApplyMusicVolume(game, hooks, value);
    if (forgetFolder && old == 0) AskToForgetDataFolder(game, hooks);
    ApplyOption(game, hooks, line.Id, value);
    row.ItemData = value;
    int16_t shown = value; // the status text may correct its copy, never the stored value
    row.Text = line.Text + OptionStatus(line.Kind, shown);
    s.Changed();
}

} // namespace

std::optional<CellCoord> PositionInHistoryLine(std::string_view line) {
    const std::string s = "   " + std::string(line) + "  ";
    for (size_t i = 2; i < s.size(); ++i) {
        if (s[i] != ',') continue;
        const std::optional<int16_t> column = NumberIn(std::string_view(s).substr(i - 2, 2));
        if (!column) continue;
        std::optional<int16_t> row = NumberIn(std::string_view(s).substr(i + 1, 3));
        if (!row) row = NumberIn(std::string_view(s).substr(i + 1, 2));
        if (row) return CellCoord{*column, *row};
    }
    return std::nullopt;
}

void ReviewOrHistoryKey(Game& game, SelectListHost& host, int16_t& keyCode) {
    const bool review = SelectListOf(game).ListMode == kListSoundReview;
    switch (keyCode) {
    case kUp:
    case kDown:
    case kRight:
        if (review) StopReviewCue(game, host);
        return;
    case kEscape:
    case kLeft:
        LeaveView(game, host.Views);
        keyCode = 0;
        return;
    case kEnter:
    case kSpace:
        if (!review) return JumpToHistoryPosition(game);
        StopReviewCue(game, host);
        Run(host.Views.PlaySoundReviewItem);
        return;
    default:
        return;
    }
}

void OptionsKey(Game& game, SelectListHost& host, int16_t& keyCode) {
    if (keyCode == kSpace) return StepOptionLine(game, host.Views);
    // Tab leaves the options as Enter and Escape do: nothing is left open behind the
    // control the focus goes to, and what was changed is kept.
    if (keyCode != kEscape && keyCode != kEnter && keyCode != kTab) return;
    keyCode = 0;
    if (host.Views.CloseOptions) return host.Views.CloseOptions();
    // Without the options screen's own reading back, the view only closes.
    SelectListModel& s = SelectListOf(game);
    s.StopListSound();
    s.Rows.clear();
    s.Current = -1;
    s.Enabled = s.Visible = false;
    s.Changed();
}

} // namespace vellumar
