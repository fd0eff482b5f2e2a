// The select list's keys in the unit lists, the unit counts and the region summary:
// moving and check-marking lines, stepping into carriers and back out, choosing a line,
// and running a game command on the current line, on every check-marked line or on the
// check-marked units as a group, through the same key handler the game keys use.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "app/names_database.h"
#include "input/keyboard_state.h"
#include "world/game.h"

#include "world/hook_list.h"

namespace vellumar {

// How the select list runs a command (bits of the single and multi sub-numbers of the
// command's line in the key map).
enum SelectListCommandBits : int16_t {
    kKeepListOpen = 1,
    kApplyToMarked = 2,   // multi only: the command runs once per check-marked line
    kWithLineUnit = 4,    // SelectedUnit is the line's unit while the command runs
    kWithLineCursor = 8,  // MapCursor is on the line's unit while the command runs
    kNoMovementTick = 16, // no movement tick is asked for after the list closes
    kRebuildAfter = 32,   // single only: the list is rebuilt while it stays open
};

struct SelectListCommandFlags {
    int16_t CommandValue = 0;
    int16_t Single = 0;
    int16_t Multi = 0;
    bool AsksQuestion = false; // opens a dialog: heard even among check-marked lines
};

// What the options, the sound review and the history views need of the program.
struct SelectListViewHooks {
    // The option lines of the options view, line i for entry i (id, kind, text).
    const std::vector<OptionLine>* OptionLines = nullptr;
    // Reads the options back, saves them and closes the list.
    std::function<void()> CloseOptions;
    // Plays the cue of the current review line and keeps its id in ReviewSoundId.
    std::function<void()> PlaySoundReviewItem;
    std::function<void(int16_t engine)> TTSSetup;
    std::function<void(int16_t voice, int16_t rate, int16_t volume, int16_t priority,
                       int16_t choice)>
        SetSapiValues;
    // Forgets the stored data folder, so that the next start-up asks for one.
    std::function<void()> ForgetDataFolder;
    // The theme music: its volume set, and a newly started theme adopted as the theme.
    std::function<void(SoundId id, int volume)> SetVolume;
    std::function<void(SoundId id)> AdoptTheme;
    // The menu list a view was opened over, and the visual map, shown again on leaving.
    std::function<bool()> MenuListEnabled;
    std::function<void()> ShowMenuList;
    std::function<bool()> VisualMapEnabled;
    std::function<void(bool shown)> ShowVisualMap;
};

inline HookList ListHooks(const SelectListViewHooks& hooks) {
    const auto& [OptionLines, CloseOptions, PlaySoundReviewItem, TTSSetup, SetSapiValues,
                 ForgetDataFolder, SetVolume, AdoptTheme, MenuListEnabled, ShowMenuList,
                 VisualMapEnabled, ShowVisualMap] = hooks;
    return HookList("SelectListViewHooks")
        .Required("OptionLines", OptionLines)
        .Required("CloseOptions", CloseOptions)
        .Required("PlaySoundReviewItem", PlaySoundReviewItem)
        .Required("TTSSetup", TTSSetup)
        .Required("SetSapiValues", SetSapiValues)
        .Required("ForgetDataFolder", ForgetDataFolder)
        .Required("SetVolume", SetVolume)
        .Required("AdoptTheme", AdoptTheme)
        .Required("MenuListEnabled", MenuListEnabled)
        .Required("ShowMenuList", ShowMenuList)
        .Required("VisualMapEnabled", VisualMapEnabled)
        .Required("ShowVisualMap", ShowVisualMap);
}

// What the list needs of the main window and the game keys. The pending orders, the
// group and the movement-tick request are the game's own (OrderKeys, Movement).
struct SelectListHost {
    // The game's key handler: a command value (above 999: key + 1000 x modifiers).
    std::function<void(int16_t keyCode, int16_t shift)> FormKeyDown = [](int16_t, int16_t) {};
    // The key map: the command of a keystroke and its sub-numbers (0 for none).
    std::function<int16_t(int16_t keyCode, int16_t shift, int16_t& single, int16_t& multi)>
        LookupKeyValue = [](int16_t, int16_t, int16_t&, int16_t&) { return int16_t{0}; };
    // The VLR key: the key map's when set, else VlrKeyCode.
    const KeyMapTable* KeyMap = nullptr;
    int16_t VlrKeyCode = kDefaultVlrKeyCode;
    // The keyboard's latch, wait and last key, and its quitting and speech hooks: the
    // program's when set, else the host's own.
    KeyboardState* Keyboard = nullptr;
    KeyboardState OwnKeyboard;
    SelectListViewHooks Views;

    KeyboardState& Keys() { return Keyboard != nullptr ? *Keyboard : OwnKeyboard; }
    int16_t VlrKey() const { return KeyMap != nullptr ? KeyMap->VlrKeyCode : VlrKeyCode; }
};

// The list's key event. KeyCode becomes 0 where the list must not act on the key itself.
void SelectList_KeyDown(Game& game, SelectListHost& host, int16_t& keyCode, int16_t& shift);

} // namespace vellumar
