#include "input/key_dispatcher.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "app/placement.h"
#include "app/program.h"
#include "audio/announce.h"
#include "input/key_commands.h"
#include "input/key_names.h"
#include "input/location_history.h"
#include "reports/text_commands.h"
#include "world/game.h"

namespace vellumar {
namespace {

constexpr int16_t kEscape = 27;
constexpr int16_t kKeyK = 75;
constexpr int16_t kF1 = 112;
constexpr int16_t kF3 = 114;
constexpr int16_t kF4 = 115;
constexpr int16_t kControlKey = 17;
constexpr int16_t kPauseValue = 80;
constexpr int16_t kMultiPlayerMenuValue = 186;
constexpr std::string_view kMainMenu = "MENU//01";
constexpr std::string_view kGameKeysOffText = "Game keys are off. Press K to turn them on.";
constexpr size_t kMostHeldKeys = 16; // a held-down key must not pile up a long replay

void PlayRole(Game& game, SoundRole role) {
    const std::string& name = game.Rules.General.Sound(role);
    if (!name.empty()) game.services.PlaySound(name, 0, -1, 0, 0, 0);
}

bool IsOn(int16_t flag) {
    return flag != 0;
}

// A press of the VLR key: latches it with its sound, or a second press unlatches it.
void ToggleVlrLatch(KeyboardState& keys, Game& game) {
    if (IsOn(keys.VlrKeyLatch)) {
        keys.VlrKeyLatch = 0;
        game.services.Say("Vlr Key off", 0);
    } else {
        keys.VlrKeyLatch = -1;
        PlayRole(game, SoundRole::VLRKeySound);
    }
}

// Waits, Escape after the VLR key, the VLR key itself. True when the key
// press is finished.
bool HandleLatchKeys(Program& program, Game& game, int16_t keyCode, int16_t shift) {
    KeyboardState& keys = program.Keyboard;
    if (IsOn(keys.KeyWaitActive)) return true;
    if (keyCode == kEscape && IsOn(keys.VlrKeyLatch)) {
        keys.VlrKeyLatch = 0;
        game.services.Say("VLR off", 0);
        return true;
    }
    const int16_t vlrKey = program.Keys.VlrKeyCode;
    if (keyCode == vlrKey && shift == 0 && vlrKey != kAltKeyCode) {
        ToggleVlrLatch(keys, game);
        return true;
    }
    return false;
}

// The end of a period of a game on this machine is under way: the player's moves are over
// and the game keys off until the next period opens, or the end itself runs (its saves and
// the computer players' period let keys through). A paused game's period does not end.
bool PeriodEndUnderWay(const KeyboardState& keys, const Game& game) {
    if (!IsOn(game.Combat.GameInProgress) || IsOn(game.Announcements.RemoteGame) ||
        IsOn(keys.GamePaused))
        return false;
    if (IsOn(game.Period.EndTurnRunning) || IsOn(game.Tick.PeriodEnding)) return true;
    return !IsOn(game.Combat.GameKeysActive) && IsPlayerIndex(game.LocalPlayer) &&
           IsOn(game.Combat.TurnFinishedFlags[game.LocalPlayer]);
}

// A keystroke that key review takes is still the last key pressed for the key-release
// handling: letting go of Control after Control-F1 is no lone tap of Control, which would
// silence what the key has just said.
void NoteKeyPress(KeyboardState& keys, int16_t keyCode, int16_t shift) {
    keys.PreviousKeyPress = keys.LastKeyPress;
    keys.LastKeyPress = {keyCode, shift};
}

// Keys of the window itself, which the key map does not hold: each answers in every state
// of the program (before a game, in the builder, while a period ends), and key review
// says what it does.
struct WindowKey {
    Keystroke key;
    std::function<void()> KeyboardHooks::*run;
    std::string_view description;
};
const std::array<WindowKey, 2> kWindowKeys = {{
    {{kF1, 0}, &KeyboardHooks::ShowHelp, "Help: this manual in your text editor"},
    {{kF3, kControlBit},
     &KeyboardHooks::FocusMessageBox,
     "Message box: UP and DOWN read its lines, F3 or ESCAPE go back"},
}};

// A window key, unless the player's key map binds that keystroke to a command, which then
// keeps it. True when the key press is finished.
bool HandleWindowKeys(Program& program, Game& game, int16_t keyCode, int16_t shift) {
    const Keystroke pressed{keyCode, shift};
    const auto* found = std::find_if(kWindowKeys.begin(), kWindowKeys.end(),
                                     [pressed](const WindowKey& k) { return k.key == pressed; });
    if (found == kWindowKeys.end()) return false;
    if (LookupKeyValue(program.Keys, game.Rules, keyCode, shift) != 0) return false;
    KeyboardState& keys = program.Keyboard;
    // Noted as any key is: letting go of Control after Control-F3 is no lone tap of Control,
    // which would silence the answer.
    NoteKeyPress(keys, keyCode, shift);
    if (IsOn(keys.KeyReviewMode)) {
        game.services.Say(found->description, 0);
        return true;
    }
    if (const auto& run = keys.Hooks.*(found->run)) run();
    return true;
}

// Keeps a keystroke for the next period, or behind the keys kept from the last one until
// they have run: a key never overtakes a key pressed before it. True when it was kept.
bool HoldKey(KeyboardState& keys, const Game& game, int16_t keyCode, int16_t shift) {
    const bool heldKeysWait =
        !keys.HeldKeys.empty() && !keys.RunningHeldKeys && IsOn(game.Combat.GameInProgress);
    if (!heldKeysWait && !PeriodEndUnderWay(keys, game)) return false;
    if (keys.HeldKeys.size() < kMostHeldKeys) keys.HeldKeys.push_back({keyCode, shift});
    return true;
}

// P resumes a paused game whatever turned the game keys off meanwhile (the end of the
// player's moves in the period, say): a paused game never asks for K first.
bool ResumesPausedGame(Program& program, const Game& game, int16_t keyCode, int16_t shift) {
    if (!IsOn(program.Keyboard.GamePaused)) return false;
    const int16_t value = LookupKeyValue(program.Keys, game.Rules, keyCode, shift);
    return (value != 0 ? value : shift * 1000 + keyCode) == kPauseValue;
}

// Key review, the text commands' bound lines and prompt, the game-keys
// switch and the main menu before a game. True when the key press is finished.
bool HandleGameKeys(Program& program, Game& game, int16_t keyCode, int16_t shift) {
    KeyboardState& keys = program.Keyboard;
    if (shift == kControlBit && keyCode == kF1) {
        NoteKeyPress(keys, keyCode, shift);
        keys.KeyReviewMode = IsOn(keys.KeyReviewMode) ? 0 : -1;
        game.services.Say(IsOn(keys.KeyReviewMode) ? "Key Review" : "Key Review off", 0);
        return true;
    }
    if (IsOn(keys.KeyReviewMode)) {
        NoteKeyPress(keys, keyCode, shift);
        program.Keys.LastKeyDescription.clear();
        LookupKeyValue(program.Keys, game.Rules, keyCode, shift);
        // An unbound key says nothing.
        if (!program.Keys.LastKeyDescription.empty())
            game.services.Say(program.Keys.LastKeyDescription, 0);
        return true;
    }
    int16_t& gameKeys = game.Combat.GameKeysActive;
    if (IsOn(gameKeys)) {
        // Every line bound to the keystroke as received (without the VLR bit) runs, oldest
        // first; then the key goes on to its own work.
        RunBoundCommands(game, program.Commands, shift * 1000 + keyCode);
        if (keyCode == kQuoteKeyCode) AskTextCommand(game, program.Commands);
    }
    if (keyCode == kKeyK) gameKeys = -1;
    if (!IsOn(game.Combat.GameInProgress)) {
        MenuRoutine(program, kMainMenu, 1);
        return true;
    }
    if (IsOn(gameKeys) || ResumesPausedGame(program, game, keyCode, shift)) return false;
    // Turned off for another reason than the period's end: the player hears how to go on.
    game.services.Say(kGameKeysOffText, 0);
    return true;
}

// The placement keys take the keystroke while the placement phase runs and the
// cursor is in the player's zone (or the key is Escape). True when they finished it.
bool HandlePlacementKeys(Program& program, Game& game, int16_t keyCode, int16_t shift) {
    if (!IsOn(game.GameWide.PlacementPhase)) return false;
    const bool inZone =
        CellInPlacementArea(game, game.LocalPlayer, game.MapCursor.x, game.MapCursor.y) != 0;
    if (keyCode != kEscape && !inZone) return false;
    return RunPlacementKey(program, game, static_cast<int16_t>(shift * 1000 + keyCode));
}

// The cursor has left the selected unit: the unit loses the focus.
void DropFocusWhenCursorLeft(KeyboardState& keys, Game& game) {
    const int16_t unit = game.SelectedUnit;
    if (unit == 0) return;
    if (game.Units.IsValidSlot(unit) && game.Units.Position[unit] == game.MapCursor) return;
    if (game.TypeOf(unit).MaxBombards > 0) game.Combat.BombardingUnit = unit;
    keys.LastSelectedUnit = unit;
    game.SelectedUnit = 0;
}

// A unit type's list key lists that type. True when one matched.
bool HandleListKeys(Program& program, Game& game, int16_t value) {
    for (int type = 1; type <= game.Rules.UnitTypeCount; ++type) {
        if (game.Rules.Type(type).ListKeyStroke != value) continue;
        game.Reports.List.ListUnitType = static_cast<int16_t>(type);
        RefreshUnitList(program, game);
        return true;
    }
    return false;
}

void RunKeyDown(Program& program, Game& game, int16_t& keyCode, int16_t& shift) {
    KeyboardState& keys = program.Keyboard;
    if (HandleLatchKeys(program, game, keyCode, shift)) return;
    if (HandleWindowKeys(program, game, keyCode, shift)) return;
    if (HoldKey(keys, game, keyCode, shift)) return;
    keys.LastKeyCode = keyCode;
    const bool commandKeysOnly = shift == kControlBit && keyCode == kKeyK;
    if (!commandKeysOnly && HandleGameKeys(program, game, keyCode, shift)) return;

    if (keyCode > 999) { // a command value passed as a key code
        shift = static_cast<int16_t>(std::nearbyint(keyCode / 1000.0));
        keyCode = static_cast<int16_t>(keyCode - shift * 1000);
    }
    if (keyCode == 0) {
        keys.PreviousKeyPress = keys.LastKeyPress;
        return;
    }
    NoteKeyPress(keys, keyCode, shift);
    if (keyCode == kShiftKeyCode || keyCode == kControlKey || keyCode == kAltKeyCode) return;
    if (IsOn(keys.VlrKeyLatch)) {
        shift = static_cast<int16_t>(shift | kVlrBit);
        keys.VlrKeyLatch = 0;
    }
    if (game.Options.SpeechSystem == 3 && keys.Hooks.StopSpeech) keys.Hooks.StopSpeech();
    // In the map builder no game is played: Alt+F4 goes to the builder, which leaves.
    if (shift == kAltBit && keyCode == kF4 && !IsOn(game.MapBuilderActive)) {
        if (keys.Hooks.Quit) keys.Hooks.Quit();
        return;
    }
    if (IsOn(game.MapBuilderActive)) {
        if (keys.Hooks.MapBuilderKeydown) keys.Hooks.MapBuilderKeydown(keyCode, shift);
        return;
    }
    PlayRole(game, SoundRole::KeySound);
    if (HandlePlacementKeys(program, game, keyCode, shift)) return;

    int16_t value = LookupKeyValue(program.Keys, game.Rules, keyCode, shift);
    if (value == 0) value = static_cast<int16_t>(shift * 1000 + keyCode);
    if (value == kMultiPlayerMenuValue && keys.Hooks.SetMenuDepth) keys.Hooks.SetMenuDepth(1);
    if (IsOn(keys.GamePaused) && value != kPauseValue && value != kMultiPlayerMenuValue) {
        game.services.Say("Paused. Press P to continue. Press the semicolon to access the "
                          "Multi-user menus",
                          0);
        return;
    }
    DropFocusWhenCursorLeft(keys, game);
    if (game.SelectedUnit != 0) RememberLocation(game, program.Locations);
    if (HandleListKeys(program, game, value)) return;
    if (IsOn(game.Announcements.RemoteGame) && keys.Hooks.ProcessIncomingData)
        keys.Hooks.ProcessIncomingData(2);
    if (IsOn(game.Combat.GameKeysActive) && IsOn(game.Combat.GameInProgress) &&
        IsOn(game.Movement.MoveLock) && !IsOn(game.GameWide.PlacementPhase) &&
        !IsOn(game.MapBuilderMode)) {
        game.services.Say("Please wait, the game is currently waiting to begin or to be unlocked.",
                          0);
        game.services.Say("You can press Q to quit or Semicolon  for multi-player menu", 0);
    }
    if (const KeyCommand command = RouteOf(value)) command(program, game, value);
}

} // namespace

// A key pressed while the moves of a network period that ran out are finished in silence
// answers all the same: the player who hears nothing would think it lost.
void FormKeyDown(Program& program, Game& game, int16_t& keyCode, int16_t& shift) {
    if (game.OrderKeys.PeriodEndQuiet == 0) return RunKeyDown(program, game, keyCode, shift);
    HeardThroughTheSilence(game, [&] { RunKeyDown(program, game, keyCode, shift); });
}

void FormKeyUp(Program& program, Game& game, int16_t keyCode, int16_t shift) {
    KeyboardState& keys = program.Keyboard;
    const Keystroke last = keys.LastKeyPress;
    if (program.Keys.VlrKeyCode == kAltKeyCode && IsOn(game.Combat.GameKeysActive) &&
        IsOn(game.Combat.GameInProgress) && keyCode == kAltKeyCode && shift == 0 &&
        last == Keystroke{kAltKeyCode, kAltBit}) {
        ToggleVlrLatch(keys, game);
        return;
    }
    const bool modifierKey =
        keyCode == kShiftKeyCode || keyCode == kControlKey || keyCode == kAltKeyCode;
    const bool loneTap =
        last == Keystroke{kShiftKeyCode, kShiftBit} || last == Keystroke{kControlKey, kControlBit};
    if (modifierKey && keyCode == last.keyCode && loneTap && shift == 0 &&
        last.modifiers != keys.PreviousKeyPress.modifiers && keys.Hooks.StopSpeech) {
        keys.Hooks.StopSpeech();
    }
}

void DispatchKey(Program& program, Game& game, int16_t keyCode, int16_t shift) {
    FormKeyDown(program, game, keyCode, shift);
}

namespace {
int QuestionsAsked(const KeyboardState& keys) {
    return keys.Hooks.QuestionsAsked ? keys.Hooks.QuestionsAsked() : 0;
}
} // namespace

void RunHeldKeys(Program& program, Game& game) {
    KeyboardState& keys = program.Keyboard;
    if (!IsOn(game.Combat.GameInProgress)) keys.HeldKeys.clear(); // their game has ended
    if (keys.RunningHeldKeys) return;
    keys.RunningHeldKeys = true;
    // Each key cut the speech as it was pressed; run now, it leaves what has been said
    // since (the new period's time) to be heard.
    auto stopSpeech = std::exchange(keys.Hooks.StopSpeech, nullptr);
    while (!keys.HeldKeys.empty() && !PeriodEndUnderWay(keys, game)) {
        const Keystroke key = keys.HeldKeys.front();
        keys.HeldKeys.pop_front();
        const int asked = QuestionsAsked(keys);
        DispatchKey(program, game, key.keyCode, key.modifiers);
        // The keys pressed behind a key that put a question were the question's, pressed
        // before it was up; it has had its answer, and they are not the map's.
        if (QuestionsAsked(keys) != asked) keys.HeldKeys.clear();
    }
    keys.Hooks.StopSpeech = std::move(stopSpeech);
    keys.RunningHeldKeys = false;
}

} // namespace vellumar
