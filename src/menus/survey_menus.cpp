/*
 * Offers the unit list's controls as menus. The list-control and geographical menus are made of
 * command lines, each carrying the number of the game command it runs. The player-scope lines
 * carry no command and have routes of their own, which store the side and the anchor cell for the
 * next list request. The handlers keep no state here; they work on the game and the menu state
 * reached through the engine.
 */
#include "menus/survey_menus.h"

#include <array>
#include <string>

#include "world/game.h"

namespace vellumar::menus {
namespace {

struct SurveyItem {
    const char* Text;
    int16_t Command;
};

// The list controls, in menu order; each runs a command of the game keys. "World Scope"
// is offered twice.
constexpr std::array<SurveyItem, 14> kListControlItems = {{
    {"Easy List Builder", 4075},
    {"World Scope", 4087},
    {"Unit Scope", 4080},
    {"World Scope", 4087},
    {"Regional Scope", 4082},
    {"X-Anchor Position", 2088},
    {"Distance/Vector Info", 2086},
    {"Find matching special conditions", 4077},
    {"Find non-matching special conditions ", 4078},
    {"Units in this Cell List", 4076},
    {"Do not Close Units List", 4079},
    {"Toggle List Sort Order", 4118},
    {"Toggle Brief Info List", 4119},
    {"Convoy/Patrol List", 4071},
}};

constexpr std::array<SurveyItem, 2> kGeographicalItems = {{
    {"World View ", 4087},
    {"Regional View", 4082},
}};

// The player-scope items and the side each gives the unit list.
struct SideItem {
    const char* Text;
    int16_t Side;
};
// The texts serve twice: PlayerScopeMenu shows them and SurveyMenuRoutes makes the route ids from
// them, so a changed text takes its route along.
constexpr std::array<SideItem, 3> kPlayerScopeItems = {{
    {"All units", 4},
    {"Your units", 1},
    {"Enemy units", 2},
}};

template <size_t N> std::vector<MenuItemSpec> CommandItems(const std::array<SurveyItem, N>& table) {
    std::vector<MenuItemSpec> items;
    for (const SurveyItem& item : table)
        items.push_back(CommandItem(item.Text, item.Command));
    return items;
}

// The fixed controls come first, then a line for each unit type that has a list key; a type named
// "Tank" adds "Tank List ". A ListKeyStroke of 0 or less means no key and no line.
void ListControlMenu(MenuSystem& menus, MenuCall&) {
    const Game& game = menus.GameState();
    menus.Say("List Control", 1);
    std::vector<MenuItemSpec> items = CommandItems(kListControlItems);
    for (int16_t t = 1; t <= game.Rules.UnitTypeCount; ++t) {
        const UnitTypeDefinition& type = game.Rules.Type(t);
        if (type.ListKeyStroke > 0)
            items.push_back(CommandItem(type.Name + " List ", type.ListKeyStroke));
    }
    menus.SetupMenu(items, "SURVEY", 0);
    MenuState& state = menus.State();
    // The entry names the route that builds this menu again. A depth outside 0..30 has no slot and
    // is skipped.
    if (state.MenuDepth >= 0 && state.MenuDepth < kMenuHistorySlots)
        state.MenuHistory[static_cast<size_t>(state.MenuDepth)] = "SURVEY//00";
}

void GeographicalScopeMenu(MenuSystem& menus, MenuCall&) {
    menus.Say("Geographical Scope", 1);
    menus.SetupMenu(CommandItems(kGeographicalItems), "SURVEYGEO", 0);
}

void PlayerScopeMenu(MenuSystem& menus, MenuCall&) {
    menus.Say("Player Scope", 1);
    std::vector<std::string> items;
    for (const SideItem& item : kPlayerScopeItems)
        items.emplace_back(item.Text);
    menus.SetupMenu(items, "SURVEYUnits", 0);
}

// A side chosen: the next list request uses it, measured from the cursor cell. Nothing is
// said and the list is not shown again.
void SideChosen(MenuSystem& menus, int16_t side) {
    Game& game = menus.GameState();
    game.Reports.List.ListSide = side;
    game.Reports.List.ListAnchor = game.MapCursor;
    // Called after the side and anchor are stored, so the hook finds the new values in the game.
    // It may be unset.
    if (game.Tick.HandOvers.RememberLocation) game.Tick.HandOvers.RememberLocation(game);
    menus.CloseListBox();
}

} // namespace

std::vector<MenuRoute> SurveyMenuRoutes() {
    std::vector<MenuRoute> routes = {
        {"SURVEY//00", "", ListControlMenu},
        {"SURVEY//GE", "", GeographicalScopeMenu},
        {"SURVEY//PI", "", PlayerScopeMenu},
    };
    // The id prefix must equal the menu name PlayerScopeMenu passes on, or the lines would find no
    // route. The side is captured by value because the loop's variables are gone when the route
    // runs.
    for (const SideItem& item : kPlayerScopeItems) {
        const int16_t side = item.Side;
        routes.push_back({MenuId(std::string("SURVEYUnits//") + item.Text), "",
                          [side](MenuSystem& m, MenuCall&) { SideChosen(m, side); }});
    }
    return routes;
}

} // namespace vellumar::menus
