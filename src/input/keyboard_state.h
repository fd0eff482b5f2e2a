// What the keyboard layer keeps for the whole run: the VLR latch, key review, the last two
// keystrokes, and the doors to the parts of the program the dispatcher hands keys to.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "input/key_map.h"
#include "world/hook_list.h"

namespace vellumar {

// The doors of the dispatcher to the front end and to subsystems that live outside the
// core. An empty door does nothing.
struct KeyboardHooks {
    // Opens a menu by id at the given menu depth (the main menu is "MENU//01").
    std::function<void(std::string_view menuId, int16_t depth)> MenuRoutine;
    // Sets the menu depth the next menu opens at.
    std::function<void(int16_t depth)> SetMenuDepth;
    // The quitting question; returns when the player stays.
    std::function<void()> Quit;
    // The map builder's own key handler, while it owns the keyboard.
    std::function<void(int16_t keyCode, int16_t shift)> MapBuilderKeydown;
    // Lets the game-server connection send its keep-alive message when one is due.
    std::function<void(int16_t callerCode)> ProcessIncomingData;
    // Stops what the voice says now.
    std::function<void()> StopSpeech;
    // The window's own keys: the program's help (F1) and the message box given the keys
    // (Control-F3).
    std::function<void()> ShowHelp;
    std::function<void()> FocusMessageBox;
    // How many questions (boxes) the program has put so far: a held key that puts one
    // leaves the keys held behind it to that question.
    std::function<int()> QuestionsAsked;
};

inline HookList ListHooks(const KeyboardHooks& hooks) {
    const auto& [MenuRoutine, SetMenuDepth, Quit, MapBuilderKeydown, ProcessIncomingData,
                 StopSpeech, ShowHelp, FocusMessageBox, QuestionsAsked] = hooks;
    return HookList("KeyboardHooks")
        .Required("MenuRoutine", MenuRoutine)
        .Required("SetMenuDepth", SetMenuDepth)
        .Required("Quit", Quit)
        .Required("MapBuilderKeydown", MapBuilderKeydown)
        .Required("ProcessIncomingData", ProcessIncomingData)
        .Required("StopSpeech", StopSpeech)
        .Required("ShowHelp", ShowHelp)
        .Required("FocusMessageBox", FocusMessageBox)
        .Required("QuestionsAsked", QuestionsAsked);
}

struct KeyboardState {
    int16_t VlrKeyLatch = 0;   // -1: the next keystroke gets the VLR bit
    int16_t KeyReviewMode = 0; // -1: keystrokes only speak what they are bound to
    Keystroke LastKeyPress;    // the last keystroke that reached the command dispatch
    Keystroke PreviousKeyPress;

    int16_t LastSelectedUnit = 0; // the unit that had the focus when the cursor left it

    int16_t KeyWaitActive = 0; // -1 while a wait that watches keys runs: keys are ignored
    int16_t LastKeyCode = 0;   // the key code of the last key pressed, as passed
    int16_t GamePaused = 0;    // -1: only P and ";" work

    // Keystrokes pressed while the period was ending, oldest first: the dispatcher runs
    // them once the next period has opened.
    std::deque<Keystroke> HeldKeys;
    bool RunningHeldKeys = false; // a held key's command waits: the next one waits for it

    KeyboardHooks Hooks;
};

} // namespace vellumar
