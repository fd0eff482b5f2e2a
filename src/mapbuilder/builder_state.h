// The map builder's own state: what the main window keeps between the builder's key presses
// for as long as the program runs. The map itself is the game's own tables.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/file_chooser.h"
#include "dialogs/gen_dialog_state.h"
#include "mapbuilder/edit_state.h"

#include "world/hook_list.h"

namespace vellumar::mapbuilder {

// The answers last given to the shape prompts; the first key of a run clears them, and a
// refused fractal answer clears the three fractal values.
struct ShapeAnswers {
    int16_t BoxWidth = 0;
    int16_t BoxHeight = 0;
    int16_t CircleRadius = 0;
    int16_t FractalWidth = 0;
    int16_t FractalHeight = 0;
    int16_t FractalCells = 0;
};

// One line of the map configuration form, in the order the player tabs through it.
struct MapConfigControl {
    enum Kind { Label, PasswordBox, TextBox, MultiLineBox, CheckBox, FactionList } kind = Label;
    std::string caption;              // a label's or check box's text
    std::string text;                 // a text box's starting text
    int16_t value = 0;                // a check box's starting value (ticked when not 0)
    std::vector<std::string> choices; // a faction list's names, numbered from 1
    int selected = -1;                // the faction line selected first, -1 none
    bool besidePrevious = false;      // placed to the right of the control before it
};

struct MapConfigForm {
    std::string title;
    std::vector<MapConfigControl> controls;
    int16_t playerCount = 0;
    bool factions = false;
};

// What the builder needs of the desktop: file choice, the configuration form, the visual
// map. An unset door does what a player cancelling would (no file, no form, no redraw).
struct BuilderHooks {
    // The file chooser; "" when cancelled.
    std::function<std::string(const dialogs::ChooseFileRequest&)> ChooseFile;
    // Shows the configuration form and waits; nullopt when another dialog holds the screen
    // (the form is then refused with a beep).
    std::function<std::optional<dialogs::GenDialogResult>(const MapConfigForm&)> ShowMapConfig;
    std::function<void()> RedisplayScreen; // the visual map redrawn whole
    std::function<void()> HideMap;         // the visual map disabled and hidden
};

inline HookList ListHooks(const BuilderHooks& hooks) {
    const auto& [ChooseFile, ShowMapConfig, RedisplayScreen, HideMap] = hooks;
    return HookList("BuilderHooks")
        .Required("ChooseFile", ChooseFile)
        .Required("ShowMapConfig", ShowMapConfig)
        .Required("RedisplayScreen", RedisplayScreen)
        .Required("HideMap", HideMap);
}

struct BuilderState {
    int16_t BuilderStarted = 0; // -1 once the first key of a builder run has set it up
    int16_t PassNextKey = 0;    // -1: the next key goes to the game, whatever it is
    int16_t BuilderPlayer = 0;  // the player whose units, goal and mines the keys edit
    std::vector<int16_t> MapBuilderKeyList;
    ShapeAnswers Shapes;
    std::string GameFilePath; // the map file F4 writes to; fewer than 2 characters: ask
    EditState Edit;           // the undo ring, outline, clipboard and the unit type Enter repeats
    BuilderHooks Hooks;
};

} // namespace vellumar::mapbuilder
