// What the menus need of the rest of the program: the key dispatcher and the select list,
// the quitting question, the keyboard's latches, and the screens other parts build. Every
// hook may be left unset; the menus then do without it (a missing screen is announced as
// not available).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "world/hook_list.h"

namespace vellumar::menus {

struct MenuHooks {
    // The game's key dispatcher: a command value fed as a key press (shift 0), or a key
    // with Shift 1, Ctrl 2, Alt 4.
    std::function<void(int16_t keyCode, int16_t shift)> formKeyDown;
    // The select list: whether it takes commands, and its key handler.
    std::function<bool()> selectListEnabled;
    std::function<void(int16_t keyCode, int16_t shift)> selectListKeyDown;
    // The quitting question; returns when the player chose to stay.
    std::function<void()> quit;
    // Cuts off the speech in progress.
    std::function<void()> stopSpeech;
    // The main window's keyboard state.
    std::function<bool()> vlrKeyLatched;
    std::function<void(bool latched)> setVlrKeyLatched;
    std::function<void(int16_t keyCode, int16_t shift)> recordLastKey;
    std::function<bool()> keyReviewMode;
    // The screens the help, controls and main menus open.
    std::function<void()> showHelp; // the program's help, as F1 shows it
    std::function<void()> loadOptions;
    std::function<void()> soundReview;
    std::function<void()> setSoundVolume;
    std::function<void()> resetSounds;
    std::function<void()> endProgram; // unloads the main window: the program ends
    // Waits about 50 ms letting events run (key review waits in these steps).
    std::function<void()> pumpEvents;

    // Menus other parts of the program build, opened from these menus.
    std::function<void()> singlePlayerMenu;   // "MENU//SI"
    std::function<void()> multiPlayerMenu;    // "MENU//MU"
    std::function<void()> builderMenu;        // "MENU//BU"
    std::function<void()> builderCommandMenu; // F10 while a map is open in the map builder
    // The new-game wizard's network game is offered on the game server, with this
    // description and status, and this program becomes its host.
    std::function<void(std::string_view description, uint8_t status)> beginHosting;

    std::string gameServerAddress;
    std::string programFolder; // ends in "/"
    std::string version = "1.0.0";
};

inline HookList ListHooks(const MenuHooks& hooks) {
    const auto& [formKeyDown, selectListEnabled, selectListKeyDown, quit, stopSpeech, vlrKeyLatched,
                 setVlrKeyLatched, recordLastKey, keyReviewMode, showHelp, loadOptions, soundReview,
                 setSoundVolume, resetSounds, endProgram, pumpEvents, singlePlayerMenu,
                 multiPlayerMenu, builderMenu, builderCommandMenu, beginHosting, gameServerAddress,
                 programFolder, version] = hooks;
    return HookList("MenuHooks")
        .Required("formKeyDown", formKeyDown)
        .Required("selectListEnabled", selectListEnabled)
        .Required("selectListKeyDown", selectListKeyDown)
        .Required("quit", quit)
        .Required("stopSpeech", stopSpeech)
        .Required("vlrKeyLatched", vlrKeyLatched)
        .Required("setVlrKeyLatched", setVlrKeyLatched)
        .Required("recordLastKey", recordLastKey)
        .Required("keyReviewMode", keyReviewMode)
        .Optional("showHelp", showHelp, "the desktop has no help viewer: F1 opens the manual")
        .Required("loadOptions", loadOptions)
        .Required("soundReview", soundReview)
        .Required("setSoundVolume", setSoundVolume)
        .Required("resetSounds", resetSounds)
        .Required("endProgram", endProgram)
        .Optional("pumpEvents", pumpEvents, "key review waits through the services' pause")
        .Required("singlePlayerMenu", singlePlayerMenu)
        .Required("multiPlayerMenu", multiPlayerMenu)
        .Required("builderMenu", builderMenu)
        .Required("builderCommandMenu", builderCommandMenu)
        .Required("beginHosting", beginHosting)
        .Optional("gameServerAddress", gameServerAddress,
                  "empty when the release check names no game server")
        .Required("programFolder", programFolder)
        .Required("version", version);
}

} // namespace vellumar::menus
