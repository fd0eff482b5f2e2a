// What the spoken dialogs need of the rest of the program, given when they are made: the
// speech entry point, whether the window voices its own controls, whether a network game
// is being played, the list sound, the edge cue and the quitting question. Only `say` is
// required.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "world/hook_list.h"

namespace vellumar::dialogs {

struct DialogHooks {
    // The speech entry point: Say(text, SpeechFlags); flags 0 normal, -1 every bit (spoken
    // only by the program's own voice, not copied to the message box).
    std::function<void(std::string_view text, int16_t flags)> say;
    // Whether the window speaks its own controls (focus, selection, typing echo); unset: no.
    std::function<bool()> speaksOwnControls;
    // Whether a network game is being played: only then can a question be of low priority.
    std::function<bool()> isNetworkGame;
    std::function<void()> startListSound;
    std::function<void()> stopListSound;
    // Cuts off the speech in progress (a key in the list, with the window's own voice).
    std::function<void()> stopSpeech;
    // Spells a text character by character; unset: the text is said.
    std::function<void(std::string_view text)> spellWord;
    // The spoken name of the character a key gives (game key code, Shift 1 / Ctrl 2 / Alt 4);
    // unset or empty: the character the key typed.
    std::function<std::string(int keyCode, int shift)> sayCharacter;
    // Alt+F4 in the window: the quitting question in a game; where none is played, the
    // program takes it for the desktop's close of the window (its Cancel).
    std::function<void()> quit;
    // The cue of a list's edge: Up on its first line or Down on its last, where the line
    // stays (the menus and the other lists play the same).
    std::function<void()> playEdgeCue;
};

// `table` names whose dialogs these are, where the program holds more than one set.
inline HookList ListHooks(const DialogHooks& hooks, std::string_view table = "DialogHooks") {
    const auto& [say, speaksOwnControls, isNetworkGame, startListSound, stopListSound, stopSpeech,
                 spellWord, sayCharacter, quit, playEdgeCue] = hooks;
    return HookList(table)
        .Required("say", say)
        .Required("speaksOwnControls", speaksOwnControls)
        .Required("isNetworkGame", isNetworkGame)
        .Required("startListSound", startListSound)
        .Required("stopListSound", stopListSound)
        .Required("stopSpeech", stopSpeech)
        .Required("spellWord", spellWord)
        .Required("sayCharacter", sayCharacter)
        .Required("quit", quit)
        .Required("playEdgeCue", playEdgeCue);
}

} // namespace vellumar::dialogs
