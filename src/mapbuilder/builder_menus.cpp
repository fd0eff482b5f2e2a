/*
 * Turns the builder's menus into key presses: a group entry opens that group's items, and picking
 * an item reads the key name at the end of its text and sends it to MapBuilderKeydown, so menu and
 * keyboard run the same commands. WireMapBuilder ties this to the program through two hooks and
 * the route table. Two further routes enter the builder, one with a new map and one with a loaded
 * file. Both call EndBuilderRun, so the next key that reaches MapBuilderKeydown runs the set-up.
 */
#include "mapbuilder/builder_menus.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/map_file_loading.h"
#include "app/new_game.h"
#include "app/program.h"
#include "input/key_dispatcher.h"
#include "input/key_names.h"
#include "mapbuilder/builder_common.h"
#include "mapbuilder/builder_keys.h"
#include "mapbuilder/new_map.h"
#include "reports/report_text.h"
#include "world/game.h"
#include "world/regions.h"

namespace vellumar::mapbuilder {

namespace {

// These names begin the route ids: the group "LA" is routed as "BUILDER//LA", while items fall in
// the range from "BUILDER2//AA" to "BUILDER2//ZZ".
constexpr std::string_view kGroupMenu = "BUILDER";
constexpr std::string_view kItemMenu = "BUILDER2";
constexpr int16_t kTabKeyCode = 9;

struct BuilderGroup {
    std::string_view id; // the first two letters of its text
    std::string_view text;
};

constexpr BuilderGroup kGroups[] = {
    {"LA", "Land, Water, Terrain, and Minefields"},
    {"CI", "Cities and Units"},
    {"NA", "Naming"},
    {"GE", "General"},
    {"IN", "Initializing Map Elements"},
};

// RunItem cuts this text at its last blank to get the key back, so a key name must hold no blank
// itself. "Insert Land", one blank and "K" give "Insert Land K".
std::string ItemText(const BuilderMenuItem& item) {
    return std::string(item.label) + std::string(static_cast<size_t>(item.blanks), ' ') +
           std::string(item.keyName);
}

void OpenGroup(menus::MenuSystem& menus, std::string_view group) {
    std::vector<std::string> items;
    for (const BuilderMenuItem& item : BuilderMenuItems())
        if (item.group == group) items.push_back(ItemText(item));
    menus.SetupMenu(items, kItemMenu, 0);
}

// An item runs its key: the key name is the text after the last blank.
void RunItem(menus::MenuSystem& menus, menus::MenuCall& call, Program& program) {
    const std::string& text = call.line ? call.line->shown : call.selection;
    const size_t blank = text.rfind(' ');
    // In "Remove all Units  Control-F10" the last blank is the second of the two, which leaves
    // "Control-F10". Text without a blank is taken whole as the key name.
    const std::string keyName = blank == std::string::npos ? text : text.substr(blank + 1);
    const ParsedKeyName key = ParseKeyName(keyName);
    // A name that gives no key code is refused before the list closes, so the menu stays open.
    if (key.keyCode <= 0) return menus.PlayErrorSound();
    menus.CloseListBox();
    // MapBuilderKeydown takes both by reference and may rewrite them, so it gets local copies.
    int16_t keyCode = key.keyCode, shift = key.modifiers;
    MapBuilderKeydown(program, menus.GameState(), keyCode, shift);
}

NewGameSetup SetupFor(const Game& game) {
    NewGameSetup setup;
    setup.Folders = game.Period.Folders.Files;
    return setup;
}

// The map's password, asked unless the debug switch is on; any letter case.
bool PasswordGiven(Game& game) {
    const std::string& password = game.GameWide.MapPassword;
    if (password.empty() || game.UnitsOnMap.DebugSwitch != 0) return true;
    const std::string answer =
        AskText(game, "Enter the password for this protected map:", "Enter Name");
    // AskText gives "" on Cancel, which cannot match here because an empty password has already
    // returned true above.
    if (UpperCase(answer) == UpperCase(password)) return true;
    ShowMessage(game, "Invalid password.", "Authorization Error");
    return false;
}

} // namespace

const std::vector<BuilderMenuItem>& BuilderMenuItems() {
    // Built at the first call and then shared by reference. To run a builder command, a key name
    // must give a value listed in kBuilderKeys; plain "N" does not, so MapBuilderKeydown hands it
    // on to the game's dispatcher.
    static const std::vector<BuilderMenuItem> items{
        {"LA", "Insert Land", 1, "K"},
        {"LA", "Insert Water", 1, "space"},
        {"LA", "Land Fractile", 1, "f"},
        {"LA", "Water Fractile", 1, "Shift-F"},
        {"LA", "Insert Round Land Shape", 1, "R"},
        {"LA", "Insert Round Water Shape", 1, "Shift-R"},
        {"LA", "Insert Square Land Shape", 1, "s"},
        {"LA", "Insert Square water Shape", 1, "Shift-S"},
        {"LA", "Remove Water/Land Mass", 2, "F8"},
        {"LA", "Undo the last Water/Land/Terrain Change", 1, "Control-z"},
        {"LA", "Add/Remove Mine Fields for current player", 1, "F7"},
        {"LA", "Assign Terrain", 1, "Control-T"},
        {"CI", "Change Current Player", 1, "F5"},
        {"CI", "Change Player for current unit or city", 1, "Control-F5"},
        {"CI", "Add City", 1, "Y"},
        {"CI", "Delete City", 1, "Shift-Y"},
        {"CI", "Insert multiple cities", 1, "Control-Y"},
        {"CI", "Add Units", 1, "F6"},
        {"CI", "Add Units with random placement rules", 1, "Control-F6"},
        {"CI", "Remove Units", 1, "Shift-F6"},
        {"CI", "Remove groups of units", 1, "Control-Shift-F6"},
        {"CI", "Cut current city and units", 1, "Control-X"},
        {"CI", "Copy current city or unit", 1, "Control-C"},
        {"CI", "Paste city or units", 2, "Control-V"},
        {"NA", "Name or rename the current area", 1, "Control-N"},
        {"NA", "Name Units/Land/Water Masses", 1, "N"},
        {"GE", "Start/End outlining", 1, "t"},
        {"GE", "Check and Compile Map", 1, "F9"},
        {"GE", "Save the map", 1, "F4"},
        {"GE", "Quit and optionally save Map Builder", 1, "Q"},
        {"GE", "Pass Through Key", 1, ";"},
        {"GE", "Mirror the map", 1, "Control-F8"},
        {"GE", "Change the Maximum number of players", 1, "P"},
        {"GE", "Assign a cell as a goal for this player.", 1, "Shift-G"},
        {"GE", "Set the Top-Left and Bottom-Right corners of Placement area.", 2, "b"},
        {"GE", "Escape from various procedures", 2, "Escape"},
        {"IN", "Remove all Cities", 1, "Control-F9"},
        {"IN", "Remove all Units", 2, "Control-F10"},
        {"IN", "Remove Selected Naming Types", 1, "Control-F11"},
        {"IN", "Initialize the Map", 2, "Control-F12"},
    };
    return items;
}

void OpenBuilderCommandMenu(menus::MenuSystem& menus) {
    menus.State().MenuDepth = 0;
    std::vector<std::string> items;
    for (const BuilderGroup& group : kGroups)
        items.emplace_back(group.text);
    menus.SetupMenu(items, kGroupMenu, 0);
}

std::vector<menus::MenuRoute> BuilderMenuRoutes(Program& program) {
    std::vector<menus::MenuRoute> routes;
    for (const BuilderGroup& group : kGroups) {
        // The handler copies this view, which points at a string literal, so it is still valid
        // when the route runs after the loop has ended.
        const std::string_view id = group.id;
        routes.push_back(
            {std::string(kGroupMenu) + "//" + std::string(id), "",
             [id](menus::MenuSystem& menus, menus::MenuCall&) { OpenGroup(menus, id); }});
    }
    routes.push_back({"BUILDER2//AA", "BUILDER2//ZZ",
                      [&program](menus::MenuSystem& menus, menus::MenuCall& call) {
                          RunItem(menus, call, program);
                      }});
    routes.push_back({"BUILDER//NE", "", [&program](menus::MenuSystem& menus, menus::MenuCall&) {
                          NewMapFromMenu(menus, program, menus.GameState());
                      }});
    routes.push_back({"BUILDER//LO", "", [&program](menus::MenuSystem& menus, menus::MenuCall&) {
                          LoadMapForBuilder(menus, program, menus.GameState());
                      }});
    return routes;
}

void NewMapFromMenu(menus::MenuSystem& menus, Program& program, Game& game) {
    menus.CloseListBox();
    BuilderState& state = program.Builder;
    state.GameFilePath.clear();
    EndBuilderRun(state); // a new entry into the builder: its first key sets the run up
    NewGameSetup setup = SetupFor(game);
    InitializeBeginningOfGame(game, setup);
    // No key press lies behind this run, hence the zeros. Key value 0 is neither K nor Space, so a
    // RefreshMapAfterEdit given this run redraws the whole map.
    BuilderRun run{program, game, state, 0, 0};
    NewMapDialog(run);
}

void LoadMapForBuilder(menus::MenuSystem& menus, Program& program, Game& game) {
    // The builder's menu stays on show when no map is opened: the next Back leaves it.
    const auto stayInMenu = [&menus] { --menus.State().MenuDepth; };
    if (game.Combat.GameKeysActive != 0) {
        ShowMessage(game, "This feature is not available when playing a game.", "Error");
        return stayInMenu();
    }
    BuilderState& state = program.Builder;
    NewGameSetup setup = SetupFor(game);
    const auto& choose = state.Hooks.ChooseFile;
    // Without a chooser hook the path stays empty, which is handled like a cancelled choice.
    setup.CurrentFilePath =
        choose ? choose({CustomMapsFolder(game).string() + "/", "*.mf*", dialogs::kChooseNameBox,
                         "Select Map File to Load", "", ""})
               : std::string();
    if (setup.CurrentFilePath.empty()) return stayInMenu();
    // The map is loaded for the builder: its rule set plays no intro, which the first key
    // would stop and be spent on.
    const int16_t modeBefore = std::exchange(game.MapBuilderMode, int16_t{-1});
    if (LoadMapFileDialog(game, setup, 1, nullptr) != 0) {
        game.MapBuilderMode = modeBefore;
        return stayInMenu();
    }
    // The password belongs to the loaded map, so it can be asked for only after loading. A refusal
    // therefore puts the mode back and clears both game flags; a non-zero GameKeysActive would
    // make the test at the top turn away the next attempt.
    if (!PasswordGiven(game)) {
        game.MapBuilderMode = modeBefore;
        game.Combat.GameKeysActive = 0;
        game.Combat.GameInProgress = 0;
        return stayInMenu();
    }
    // Recorded only now, so a failed load or a wrong password leaves the earlier GameFilePath in
    // place.
    state.GameFilePath = setup.CurrentFilePath;
    EndBuilderRun(state);
    NumberMapAreasOfPlayers(game, {0, game.LocalPlayer});
    game.Combat.GameKeysActive = -1;
    game.Combat.GameInProgress = -1;
    menus.CloseListBox();
    // The builder's keyboard is off for this one Tab, so the game handles it and it is not taken
    // as the run's first key, which would start FirstKeySetup. It is switched on again right after
    // the call.
    game.MapBuilderActive = 0;
    game.MapBuilderMode = -1;
    DispatchKey(program, game, kTabKeyCode, 0);
    game.MapBuilderActive = -1;
    game.Movement.MoveLock = -1;
}

void WireMapBuilder(Program& program, Game& game, menus::MenuSystem& menus) {
    // The callbacks hold references, so program, game and menus must outlive them. Key code and
    // modifiers arrive by value, so the handler's rewriting does not reach the caller.
    program.Keyboard.Hooks.MapBuilderKeydown = [&program, &game](int16_t keyCode, int16_t shift) {
        MapBuilderKeydown(program, game, keyCode, shift);
    };
    menus.Hooks().builderCommandMenu = [&menus] { OpenBuilderCommandMenu(menus); };
    menus.AddRoutes(BuilderMenuRoutes(program));
}

} // namespace vellumar::mapbuilder
