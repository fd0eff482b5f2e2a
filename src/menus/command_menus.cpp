// The command menu (F10): what the player can do with the unit in focus, built afresh from
// its type and state; and the direction menu, which turns the next direction key into a
// one-cell move, a heading or a cursor jump.
#include <array>

#include "input/key_names.h"
#include "menus/menu_families.h"
#include "reports/surroundings.h"
#include "world/cell_occupants.h"
#include "world/game.h"

namespace vellumar::menus {
namespace {

// These values travel in DirectionMenuMode and tell ChooseDirection what the next direction key is
// for.
constexpr int16_t kMoveMode = 2000;
constexpr int16_t kHeadingMode = 1000;
constexpr int16_t kJumpModeC = 67;
constexpr int16_t kJumpModeX = 88;
constexpr int16_t kUnusedJumpMode = 66;

// The word shown in the menu and the key whose name is put behind it as a hint.
struct DirectionItem {
    std::string_view word;
    int16_t keyCode;
};
constexpr std::array<DirectionItem, 8> kDirections = {{{"North ", 73},
                                                       {"NorthEast ", 79},
                                                       {"East", 76},
                                                       {"SouthEast", 190},
                                                       {"South", 188},
                                                       {"SouthWest", 77},
                                                       {"West", 74},
                                                       {"NorthWest", 85}}};

// The unit the menu is about and the word for the cursor cell.
struct CommandSubject {
    // Zero means that the player has no unit to command here, and CommandMenu then builds the
    // shorter list. An empty cellWord means that the cell is off the map or not charted.
    int16_t unit = 0;
    std::string cellWord;
};

CommandSubject FindSubject(const Game& game) {
    CommandSubject subject;
    const MapCell* cell =
        game.Map.OnMap(game.MapCursor.x, game.MapCursor.y) ? &game.Map.At(game.MapCursor) : nullptr;
    // A selected unit wins over the top unit under the cursor, even when it stands elsewhere.
    // Without either, or with an invalid slot, the unit is 0.
    int16_t u = game.SelectedUnit != 0 ? game.SelectedUnit : (cell ? cell->TopUnit : 0);
    if (!game.Units.IsValidSlot(u)) u = 0;
    const int16_t owner = u > 0 ? game.Units.Owner[static_cast<size_t>(u)] : 0;
    // The range test on the owner has to come first, because the owner is used as an index into
    // Charted.
    if (cell && owner >= 0 && owner < kPlayerSlots &&
        cell->Charted[static_cast<size_t>(owner)] != 0)
        subject.cellWord =
            cell->Land != 0 ? game.Rules.General.LandName : game.Rules.General.WaterName;
    // Only the local player's own unit may be commanded. With a foreign unit on top, the menu is
    // the one for no unit.
    if (owner != game.LocalPlayer) u = 0;
    if (u > 0 && game.Units.UnitType[static_cast<size_t>(u)] < 1) u = 0;
    subject.unit = u;
    return subject;
}

// A nonzero value makes an entry that sends that command. Zero makes a plain entry, which leads on
// through a route: "Move" and "Set Direction" reach COMMANDS//MO and COMMANDS//SE in the table at
// the end.
void AddIf(std::vector<MenuItemSpec>& items, bool shown, std::string text, int16_t value) {
    if (!shown) return;
    items.push_back(value != 0 ? CommandItem(std::move(text), value)
                               : PlainItem(std::move(text), 0));
}

// The word is empty for an uncharted cell, so the labels then show no terrain and do not give it
// away.
void NoUnitItems(std::vector<MenuItemSpec>& items, const std::string& w) {
    AddIf(items, true, "Next Unit ", 75);
    AddIf(items, true, "Info on " + w + " ", 9);
    AddIf(items, true, "Name " + w, 78);
    AddIf(items, true, "Name Current cell ", 2078);
}

// Entries appear in the order they are added here. Conditions come from the type's abilities and
// the unit's present state, so the list must be rebuilt whenever the menu opens.
void UnitItems(std::vector<MenuItemSpec>& items, const Game& game, int16_t u, bool pathSetting) {
    const size_t i = static_cast<size_t>(u);
    const UnitTypeDefinition& type = game.TypeOf(u);
    const std::string& n = type.Name;
    // A unit whose type has 3 moves and which has used 3 gets neither "Move" nor "Skip Move"; with
    // 2 used it gets both.
    const bool movesLeft = game.Units.MovesUsed[i] < type.Moves;
    const bool city = type.CityType != 0;
    const bool carrier = !type.ContainList.empty();
    AddIf(items, movesLeft, "Move " + n, 0);
    AddIf(items, type.CanDoSentryAnywhere != 0, "Set " + n + " to Sentry (s)", 83);
    AddIf(items, type.CanSetPath != 0, "Set Path of " + n + "(F)", 70);
    AddIf(items, type.CanRoam != 0, "Set " + n + " to Roaming", 82);
    AddIf(items, type.CanMoveRandomly != 0, "Set Random Movement (R)" + n + "(F)", 2082);
    AddIf(items, type.CanFollow != 0, "Set " + n + " to Following " + "(F)", 2070);
    AddIf(items, type.CanPatrol != 0, "Set " + n + " to Patrol " + "(P)", 2080);
    AddIf(items, true, "List nearby enemies (V)", 86);
    AddIf(items, IsUnitCarried(game, u, -1) != 0, "move " + n + " within cell " + "(Y)", 89);
    AddIf(items, type.CanImpartFlightPath != 0, "Set Flight Path of " + n + " (F)", 1070);
    // Sends the same value as the path entry for a moving unit, so the handler has to tell a city
    // from other units.
    AddIf(items, city, "Set Path for newly produce units in " + n + " ", 70);
    // Choosing a destination and leaving the mode make sense only while a path is being set.
    AddIf(items, pathSetting, "Destination of " + n + " (T)", 84);
    AddIf(items, pathSetting, "Exit Path Setting Mode", 27);
    AddIf(items, type.CanSetDirection != 0, "Set Direction(i)", 0);
    AddIf(items, movesLeft, "Skip Move  for " + n + " ( )", 32);
    AddIf(items, city, "Production Change(P)", 1080);
    AddIf(items, true, "Wake up " + n, 87);
    AddIf(items, carrier, "Wake up Contents of " + n, 1087);
    AddIf(items, carrier, "Set Contents to Sentry", 1083);
    AddIf(items, true, "Timed Sentry for " + n, 2083);
    AddIf(items, true, "Move unit Info/next unit (k)", 75);
    AddIf(items, true, "Info on " + n, 9);
    // Offered to a damaged unit, with fewer hits than its type allows, and to any unit that uses
    // fuel, whether or not some is spent.
    AddIf(items, game.Units.Hits[i] < type.Hits || type.UsesFuel != 0,
          "Send unit Home to Refuel (H)", 72);
    AddIf(items, true, "Name Current " + n, 78);
    AddIf(items, true, "Change naming method for " + n + " types", 78);
}

// These follow either list, so they must not depend on a unit.
void CommonItems(std::vector<MenuItemSpec>& items, const Game& game) {
    AddIf(items, game.Movement.AutoMove != 0, "Exit AutoMove Mode", 2075);
    AddIf(items, true, "Unit Lists", 123);
    AddIf(items, true, "Adjacent Area Info (a)", 65);
    for (const char* item : {"Memory", "Help"})
        AddIf(items, true, item, 0);
    AddIf(items, true, "Multi-user Commands", 186);
    for (const char* item : {"Controls and Options", "Information"})
        AddIf(items, true, item, 0);
}

void CommandMenu(MenuSystem& menus, MenuCall&) {
    Game& game = menus.GameState();
    MenuState& state = menus.State();
    // This is the root of the menu chain, so the depth goes back to 0, and its id is stored below
    // in MenuHistory at that depth.
    state.MenuDepth = 0;
    const CommandSubject subject = FindSubject(game);
    if (game.MapBuilderMode != 0) {
        // The map builder supplies its own menu through a hook. If none is installed, the player
        // is told that it is not available, and the game menu is not shown instead.
        if (menus.Hooks().builderCommandMenu) return menus.Hooks().builderCommandMenu();
        return menus.NotAvailable();
    }
    const bool pathSetting = game.OrderKeys.PathSettingMode != 0;
    std::vector<MenuItemSpec> items;
    if (subject.unit < 1)
        NoUnitItems(items, subject.cellWord);
    else
        UnitItems(items, game, subject.unit, pathSetting);
    CommonItems(items, game);
    menus.SetupMenu(items, "COMMANDS", 0);
    state.MenuHistory[0] = "COMMANDS//00";
}

// The mode must be stored before the direction menu opens, since that menu and ChooseDirection
// both read it from the shared state.
void PassOnWithMode(MenuSystem& menus, MenuCall& call, int16_t mode) {
    menus.State().DirectionMenuMode = mode;
    call.passTo = "DIRECTIONS//00";
}

// Makes the chosen submenu the first level below the root. The id remembered and the id opened may
// differ: "Information" is remembered as COMMANDS//IN but opens INFORMATION//00.
void RootAt(MenuSystem& menus, MenuCall& call, std::string_view history, std::string_view id) {
    menus.State().MenuDepth = 1;
    menus.State().MenuHistory[1] = std::string(history);
    call.passTo = std::string(id);
}

void DirectionMenu(MenuSystem& menus, MenuCall&) {
    MenuState& state = menus.State();
    std::vector<std::string> items;
    for (const DirectionItem& direction : kDirections)
        items.push_back(std::string(direction.word) +
                        GetDirection(menus.Keys(), direction.keyCode));
    const int16_t mode = state.DirectionMenuMode;
    // The modes set by PassOnWithMode are not among these, so moves and headings show just the
    // eight directions.
    if (mode == kUnusedJumpMode || mode == kJumpModeX || mode == kJumpModeC)
        items.emplace_back("Direction of Movement of Unit");
    menus.SetupMenu(items, "DIRECTION", 0);
    state.PassKeys = -1;
    // Cleared so that a key left from an earlier menu is not taken for the direction.
    state.PassedKey = 0;
}

void ChooseDirection(MenuSystem& menus, MenuCall&) {
    MenuState& state = menus.State();
    MenuHooks& hooks = menus.Hooks();
    // Copied before the list box is closed, so the choice below does not depend on what closing
    // does to the state.
    const int16_t mode = state.DirectionMenuMode;
    menus.CloseListBox();
    const int16_t value = LookupKeyValue(menus.Keys(), menus.GameState().Rules, state.PassedKey, 0);
    switch (mode) {
    case kMoveMode:
        // Without a hook the key has no effect. The second argument separates the two uses: 2 for
        // a move, 1 for a heading.
        if (hooks.formKeyDown) hooks.formKeyDown(value, 2);
        return;
    case kHeadingMode:
        if (hooks.formKeyDown) hooks.formKeyDown(value, 1);
        return;
    case kJumpModeC:
        return JumpCursor(menus.GameState(), value, kJumpMove);
    case kJumpModeX:
        return JumpCursor(menus.GameState(), value, kJumpList);
    // Any other mode, 66 among them, only closes the box.
    default:
        return;
    }
}

} // namespace

// Gives the hint for a direction whose key is mapped without modifiers and has a one-character
// name: "K" becomes "(K)". A longer name, or a key that is not in the table, gives an empty text,
// and the menu shows the word alone.
std::string GetDirection(const KeyMapTable& keys, int16_t keyCode) {
    for (const KeyMapEntry& entry : keys.Entries) {
        if (entry.KeyCode != keyCode || entry.Modifiers != 0) continue;
        const std::string name = KeyCodeToName(keyCode, 0);
        if (name.size() == 1) return "(" + name + ")";
    }
    return {};
}

// The commands menu and its entries share the prefix COMMANDS, with the entry's first two letters
// behind it. The direction menu opens as DIRECTIONS//00 but is titled DIRECTION, so its choices
// come back under that prefix, and the last route takes them all from AA to ZZ.
std::vector<MenuRoute> CommandMenuRoutes() {
    return {
        {"COMMANDS//00", "", CommandMenu},
        {"COMMANDS//MO", "", [](MenuSystem& m, MenuCall& c) { PassOnWithMode(m, c, kMoveMode); }},
        {"COMMANDS//SE", "",
         [](MenuSystem& m, MenuCall& c) { PassOnWithMode(m, c, kHeadingMode); }},
        {"COMMANDS//IN", "",
         [](MenuSystem& m, MenuCall& c) { RootAt(m, c, "COMMANDS//IN", "INFORMATION//00"); }},
        {"COMMANDS//HE", "",
         [](MenuSystem& m, MenuCall& c) { RootAt(m, c, "MENU//HE", "MENU//HE"); }},
        {"DIRECTIONS//00", "", DirectionMenu},
        {"DIRECTION//AA", "DIRECTION//ZZ", ChooseDirection},
    };
}

} // namespace vellumar::menus
