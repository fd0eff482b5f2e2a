/*
 * Gives a tester a menu that changes a running game directly: its units, the cell under the map
 * cursor, the rule set and several switches. AddDebugMenus registers two ids that open the list
 * and one route for each entry of kDebugActions. A chosen route builds a DebugContext, runs the
 * action, and closes the list before it, after it or not at all. Labels and actions sit in two
 * tables tied by the first two letters of the label. Some switches live in the Game, others in the
 * DebugMenuState that the routes share. The debug move needs a unit marked beforehand.
 */
#include "menus/debug_menus.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <system_error>

#include "app/debug_tools.h"
#include "audio/cues.h"
#include "combat/unit_removal.h"
#include "gamestate/compiled_rule_set.h"
#include "reports/cell_report.h"
#include "world/cell_occupants.h"
#include "world/game.h"
#include "world/mine_fields.h"
#include "world/regions.h"

namespace vellumar::menus {
namespace {

// The first two letters of a label, in capitals, are its code in kDebugActions: "Kill Unit" is
// answered by "KI". No two labels may begin with the same pair, and a reworded label may need a
// new code there.
constexpr std::array<std::string_view, 17> kDebugItems = {
    "Create Unit",
    "Kill Unit",
    "General debug",
    "Narrate Enemy moves",
    "Produce separate save file for each turn",
    "Reset unit's moves and bombards to zero",
    "Unit Debug",
    "Move unit (use F key and then this command)",
    "Break after each move",
    "Waterway insertion",
    "Landworks insertion",
    "Minefield insertion / removal",
    "Terrain Add/Removal/Query",
    "UDF Load",
    "Change Player view",
    "See all terrain",
    "View all players",
};
constexpr std::string_view kDebugLogName = "debug.txt";
constexpr std::string_view kTraceFolderName = "debug";
constexpr int16_t kHighPriority = -1;

// Built afresh by the route for one action and gone when it returns, so an action must not keep
// it. `folders` may be null; the actions that use files test it first.
struct DebugContext {
    MenuSystem& menus;
    Game& game;
    const AppFolders* folders;
    DebugMenuState& state;
};

// Zero becomes -1 and any other value becomes 0, so a flag holding 1 is switched off.
void Toggle(int16_t& flag) {
    flag = flag != 0 ? 0 : -1;
}

// An off-map cursor gives 0, the same answer as a cell whose TopUnit is 0, so callers need no map
// test of their own.
int16_t CursorTopUnit(Game& game) {
    const CellCoord c = game.MapCursor;
    return game.Map.OnMap(c.x, c.y) ? game.Map.At(c).TopUnit : int16_t{0};
}

void OpenDebugMenu(MenuSystem& menus) {
    menus.SetupMenu(std::vector<std::string>(kDebugItems.begin(), kDebugItems.end()), "QUILP", 0);
    // The slot gets "QUILP//00" even when the menu was opened as "DEBUG//00"; a depth outside the
    // history table is not written.
    const int16_t depth = menus.State().MenuDepth;
    if (depth >= 0 && depth < kMenuHistorySlots)
        menus.State().MenuHistory[static_cast<size_t>(depth)] = "QUILP//00";
}

// The selected unit comes first, the cursor's top unit is the fallback. Numbers up to CityCount
// are refused: with a CityCount of 40, unit 40 gives the error sound and unit 41 can be removed.
void KillUnit(DebugContext& c) {
    int16_t unit = c.game.SelectedUnit;
    if (unit == 0) unit = CursorTopUnit(c.game);
    if (!c.game.Units.IsUnit(unit) || unit <= c.game.Units.CityCount) return PlayErrorSound(c.game);
    RemoveUnit(c.game, c.game.LocalPlayer, unit);
}

// Switched on, the debug log starts empty and the trace folder is there to write into.
// Either way the tester hears the state the switch is now in.
void GeneralDebug(DebugContext& c) {
    Toggle(c.game.UnitsOnMap.DebugSwitch);
    if (c.game.UnitsOnMap.DebugSwitch == 0) return c.game.services.Say("debug off", 0);
    c.game.services.Say("debug on", 0);
    // Without folders the switch stays on; only the preparing of files is skipped.
    if (c.folders == nullptr) return;
    std::error_code error;
    // Given an error_code, a folder that cannot be made does not throw, and the steps below still
    // run.
    std::filesystem::create_directories(c.folders->DataFolder / kTraceFolderName, error);
    // Opening with trunc creates or empties the log. The unnamed stream closes at the end of this
    // statement, before InstallDebugFiles runs.
    std::ofstream(c.folders->DataFolder / kDebugLogName, std::ios::trunc);
    // The game's moves, fights and productions write to these files from now on; each
    // writer looks at the switch itself, so switched off they stay silent.
    InstallDebugFiles(c.game, c.folders->DataFolder);
}

// Works on the cursor's unit even when another one is selected. IsUnit guards the array writes,
// and a cell without a unit changes nothing.
void ResetMoves(DebugContext& c) {
    const int16_t unit = CursorTopUnit(c.game);
    if (!c.game.Units.IsUnit(unit)) return;
    c.game.Units.MovesUsed[unit] = 0;
    c.game.Units.BombardsUsed[unit] = 0;
}

void UnitDebug(DebugContext& c) {
    const int16_t unit = CursorTopUnit(c.game);
    if (unit == 0) return PlayErrorSound(c.game);
    c.state.DebuggedUnit = unit;
    SayCursorPlace(c.game); // the cell of the unit now under debugging
}

// Everything on the marked unit's cell (its cargo and any other unit there) moves to the
// cursor cell.
void DebugMove(DebugContext& c) {
    Game& game = c.game;
    const int16_t marked = game.OrderKeys.DebugPickedUnit;
    if (!game.Units.IsUnit(marked)) {
        PlayErrorBoop(game);
        return game.services.Say("Press F first", 0);
    }
    // `from` has to be a copy, because the loop overwrites the marked unit's own position too.
    // With units 12 and 15 on the cell and 12 marked, 15 must still match after 12 has moved.
    const CellCoord from = game.Units.Position[marked], to = game.MapCursor;
    if (!game.Map.OnMap(to.x, to.y)) return PlayErrorSound(game);
    // Matching by position takes cargo along without asking who carries whom. The count starts at
    // 1, so the low numbers KillUnit refuses are moved as well.
    for (int16_t u = 1; u <= game.Units.UnitCount; ++u)
        if (game.Units.Position[u] == from) game.Units.Position[u] = to;
    // Clearing the mark makes the next debug move need a fresh F. An off-map cursor returns
    // earlier and keeps the mark.
    game.OrderKeys.DebugPickedUnit = 0;
    game.OrderKeys.PathSettingUnit = 0;
    RefreshCellOccupant(game, from.x, from.y, -1);
    RefreshCellOccupant(game, to.x, to.y, -1);
    SayCursorPlace(game); // the moved units where they now stand
}

// `land` is 0 for water and -1 for land. One changed cell can join two regions or split one, so
// the regions are labelled again and the players' areas numbered after that.
void SetCursorLand(DebugContext& c, int16_t land) {
    Game& game = c.game;
    const CellCoord at = game.MapCursor;
    if (!game.Map.OnMap(at.x, at.y)) return PlayErrorSound(game);
    game.Map.At(at).Land = land;
    LabelMapRegions(game);
    NumberMapAreasOfPlayers(game, {0, game.LocalPlayer, 2});
}

// This and MakeCursorLand fix the land value because ThenSayCell takes an action with no argument
// but the context.
void MakeCursorWater(DebugContext& c) {
    SetCursorLand(c, 0);
}

void MakeCursorLand(DebugContext& c) {
    SetCursorLand(c, -1);
}

void MineFieldDialogue(DebugContext& c) {
    Game& game = c.game;
    const CellCoord at = game.MapCursor;
    if (!game.Map.OnMap(at.x, at.y)) return PlayErrorSound(game);
    const int32_t bits = game.Map.At(at).MineFields;
    // Player p has bit p - 1: a value of 4 names player 3. The first player found ends the search,
    // so a value of 5 names player 1 and not player 3.
    for (int16_t p = 1; p <= game.PlayerCount && p <= kMaxPlayers; ++p) {
        if ((bits & (1 << (p - 1))) == 0) continue;
        game.services.Say("Mine field set by player " + std::to_string(p), 0);
        if (game.services.MsgBox2("Remove the minefield?", kMsgBoxYesNo, "", kHighPriority) ==
            kAnswerYes)
            ClearMineFields(game, at.x, at.y);
        return;
    }
    game.services.Say("No mine field set", 0);
    if (game.services.MsgBox2("Would you like to set one?", kMsgBoxYesNo, "", kHighPriority) !=
        kAnswerYes)
        return;
    const std::string answer = game.services.InputBox2("Enter player number:", "", "0", "null");
    // Only a one-character answer counts: "3" gives 3, while "12" or an empty answer gives 0 and
    // ends the dialogue without a word.
    const int player = answer.size() == 1 ? answer[0] - '0' : 0;
    if (player < 1 || player > kMaxPlayers) return;
    MarkMineField(game, static_cast<int16_t>(player), at.x, at.y);
    game.services.Say("Mine field laid by player " + std::to_string(player), 0);
}

void TerrainDialogue(DebugContext& c) {
    Game& game = c.game;
    const CellCoord at = game.MapCursor;
    if (!game.Map.OnMap(at.x, at.y)) return PlayErrorSound(game);
    const int16_t n = game.Rules.TerrainCount;
    std::string spec = "P:Terrain Type";
    for (int16_t t = 1; t <= n; ++t)
        spec += "|" + game.Rules.TerrainOf(t).TerrainName;
    spec += "|Remove Terrain|Query cell";
    // Terrain types take the choices 1 to n, removal n + 1 and the query n + 2. With five types, 3
    // sets type 3, 6 removes and 7 speaks the name. Text that is no number becomes 0 in atoi and
    // changes nothing.
    const int v = std::atoi(game.services.picklist(spec, -1, "null").c_str());
    if (v <= 0 || v > n + 2) return;
    MapCell& cell = game.Map.At(at);
    if (v == n + 2) return game.services.Say(game.Rules.TerrainOf(cell.Terrain).TerrainName, 0);
    if (v == n + 1) {
        cell.Terrain = 0;
        return;
    }
    game.services.Say("Terrain added", 0);
    cell.Terrain = static_cast<int16_t>(v);
}

// A rule set of the user's folder, named by the tester; the name stays inside the folder.
void LoadRuleSet(DebugContext& c) {
    Game& game = c.game;
    const std::string name = game.services.InputBox2("UDF File:", "QUILP", "", "null");
    const bool safe = !name.empty() && name.find('/') == std::string::npos &&
                      name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
    // The loader runs only once the name and the folders have passed, and 0 is its success. Every
    // failure is spoken with the same words.
    const bool loaded =
        safe && c.folders != nullptr &&
        LoadUnitDefinitionString(game, c.folders->UserUnitDefinitionsFolder / name) == 0;
    game.services.Say(loaded ? "loaded." : "load failed", 0);
}

void SeeAllTerrain(DebugContext& c) {
    Toggle(c.game.MapRules.SeeAllTerrain);
    c.game.services.Say(
        c.game.MapRules.SeeAllTerrain != 0 ? "See all terrain" : "Terrain view normal", 0);
}

void SeeAllUnits(DebugContext& c) {
    Toggle(c.game.Reports.SeeAllUnits);
    c.game.services.Say(c.game.Reports.SeeAllUnits != 0 ? "see all units" : "See units normal", 0);
}

// A switch of the tester's, toggled: he hears the state it is now in.
void ToggleSaid(DebugContext& c, int16_t& flag, std::string_view name) {
    Toggle(flag);
    c.game.services.Say(std::string(name) + (flag != 0 ? " on" : " off"), 0);
}

// An action that changes the cursor cell or its units in silence: the menu has closed over
// the map, and the tester hears the cell as it now is.
template <void (*Action)(DebugContext&)> void ThenSayCell(DebugContext& c) {
    // Action is a template argument, so each use is a plain function that fits the pointer in
    // DebugItem.
    Action(c);
    SayCursorPlace(c.game);
}

// Tells the route when to close the list. Before suits the two dialogues that put their questions
// over the map; Stays leaves the list open for another choice.
enum class Closing { Before, After, Stays };

struct DebugItem {
    std::string_view code;
    Closing closing;
    void (*action)(DebugContext&);
};

// The lambdas capture nothing, which lets them turn into plain function pointers; what they change
// reaches them through the context.
constexpr std::array<DebugItem, 17> kDebugActions{{
    {"CR", Closing::After, [](DebugContext& c) { DebugCreateUnits(c.game); }},
    {"KI", Closing::After, KillUnit},
    {"GE", Closing::After, GeneralDebug},
    {"NA", Closing::After,
     [](DebugContext& c) {
         ToggleSaid(c, c.game.Computer.NarrateEnemyMoves, "Narrate Enemy moves");
     }},
    {"PR", Closing::After,
     [](DebugContext& c) {
         ToggleSaid(c, c.state.SaveEveryPeriod, "Separate save file for each turn");
     }},
    {"RE", Closing::After, ThenSayCell<ResetMoves>},
    {"UN", Closing::After, UnitDebug},
    {"MO", Closing::After, DebugMove},
    {"BR", Closing::After,
     [](DebugContext& c) { ToggleSaid(c, c.state.BreakAfterMoves, "Break after each move"); }},
    {"WA", Closing::After, ThenSayCell<MakeCursorWater>},
    {"LA", Closing::After, ThenSayCell<MakeCursorLand>},
    {"MI", Closing::Before, MineFieldDialogue},
    {"TE", Closing::Before, TerrainDialogue},
    {"UD", Closing::Stays, LoadRuleSet},
    {"CH", Closing::Stays,
     [](DebugContext& c) { c.game.services.MsgBox2("not working", kMsgBoxOk, "", -1); }},
    {"SE", Closing::After, SeeAllTerrain},
    {"VI", Closing::After, SeeAllUnits},
}};

} // namespace

// `state` must not be null, since the item routes dereference it. They share its ownership, so it
// lives as long as they do.
void AddDebugMenus(MenuSystem& menus, const AppFolders* folders,
                   std::shared_ptr<DebugMenuState> state) {
    std::vector<MenuRoute> routes;
    for (std::string_view id : {"QUILP//00", "DEBUG//00"})
        routes.push_back({std::string(id), "", [](MenuSystem& m, MenuCall&) { OpenDebugMenu(m); }});
    for (const DebugItem& item : kDebugActions) {
        routes.push_back({"QUILP//" + std::string(item.code), "",
                          [item, folders, state](MenuSystem& m, MenuCall&) {
                              // The game is asked for when the item is chosen, not when the routes
                              // are made.
                              DebugContext context{m, m.GameState(), folders, *state};
                              if (item.closing == Closing::Before) m.CloseListBox();
                              item.action(context);
                              if (item.closing == Closing::After) m.CloseListBox();
                          }});
    }
    menus.AddRoutes(std::move(routes));
}

} // namespace vellumar::menus
