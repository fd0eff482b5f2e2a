/*
 * Runs two chains of menus over the game's report settings. In the first, a kind menu leads to a
 * condition menu, and the chosen condition either asks for the unit list again or waits for the
 * player to mark a destination cell. In the second, scope and side are stored in turn and the last
 * menu offers the unit types. The steps pass nothing to each other directly: what one step stores
 * in the game's report and option fields is what the later ones, and the list request, work from.
 */
#include "menus/select_menus.h"

#include <algorithm>
#include <array>
#include <string>

#include "dialogs/select_list.h"
#include "input/key_names.h"
#include "reports/unit_names.h"
#include "world/game.h"

namespace vellumar::menus {
namespace {

enum ConditionKind : int16_t { kUnitConditions = 1, kCityConditions = 2 };

// Sent through the form's key handler in place of a key code, with no modifiers.
constexpr int16_t kShowListAgain = 5001;
constexpr int16_t kAllUnitTypes = 4085;
constexpr int16_t kMatchingKey = 77, kNonMatchingKey = 78; // M and N, with Alt
constexpr int16_t kAltBits = 4;
constexpr int16_t kAnchorCellOnly = 128;

// One menu line and the number stored when it is chosen. The number is kept apart from the
// position because the two can differ: the flight path line stands at position 16 of the unit
// table but carries number 20.
struct Condition {
    const char* Text; // empty: built from the rule set's words
    int16_t Number;
};

// The unit conditions, in menu order; the thirteenth names the rule set's radar.
constexpr std::array<Condition, 18> kUnitConditionItems = {{
    {"Idle I", 0},
    {"Roaming R", 1},
    {"Moving Randomly M", 2},
    {"Sentry S", 3},
    {"Convoy C", 4},
    {"With direction set W", 5},
    {"Unused moves left U", 6},
    {"Damaged D", 7},
    {"Holding other units H", 8},
    {"Within other units O (O)", 9},
    {"Path set P", 10},
    {"Path set to entered location (E)", 11},
    {"", 12},
    {"On Patrol (P)", 13},
    {"Bombards remaining B", 14},
    {"Building other units b", 15},
    {"Flight path set F", 20},
    {"Units with Flight path set to entered location (A)", 21},
}};

// The city conditions, in menu order; the third names the rule set's city and water.
constexpr std::array<Condition, 8> kCityConditionItems = {{
    {"Producing a certain unit type P", 0},
    {"Holding other units H", 1},
    {"", 2},
    {"production path set P", 3},
    {"path set to an entered location E (E)", 4},
    {"Flight path set F", 5},
    {"Flight path set to an entered location (Z)", 6},
    {"Auto Sentry Set", 7},
}};

// The conditions that compare the entered location: they ask for it first. (Patrol does
// not compare a cell, so it does not ask; the flight path to a location does.)
constexpr std::array<int16_t, 2> kUnitDestinationConditions = {11, 21};
// Must stay as long as the unit table above: AsksForDestination picks one of the two in a
// conditional expression, which needs both arrays to have the same type.
constexpr std::array<int16_t, 2> kCityDestinationConditions = {4, 6};

// The order fixes the case numbers in ScopeChosen. The texts must also differ in the characters an
// id keeps, because ItemNamedBy returns the first match.
constexpr std::array<const char*, 3> kScopeItems = {"World Scope", "Regional Scope", "Local Cell "};
constexpr std::array<const char*, 3> kSideItems = {"All Players", "Friendly Units Only",
                                                   "Enemy Units Only"};
// Runs parallel to kSideItems: "Friendly Units Only" at position 1 stores side 1, "All Players" at
// position 0 stores side 4. Reordering one array means reordering the other.
constexpr std::array<int16_t, 3> kSides = {4, 1, 2};

// The list is requested through the key handler, not built here, so the settings must be stored
// before this is called. Without the hook nothing happens and the settings stay as stored.
void ShowListAgain(MenuSystem& menus) {
    if (menus.Hooks().formKeyDown) menus.Hooks().formKeyDown(kShowListAgain, 0);
}

// Overwrites the back-stack entry at the current depth. A depth outside 0..30 has no slot and is
// left unrecorded, which keeps the index inside the array.
void RecordInHistory(MenuSystem& menus, const std::string& id) {
    MenuState& state = menus.State();
    if (state.MenuDepth >= 0 && state.MenuDepth < kMenuHistorySlots)
        state.MenuHistory[static_cast<size_t>(state.MenuDepth)] = id;
}

// The position (0 from the top) of the chosen line.
int ChosenPosition(const MenuCall& call) {
    // The line's record is the table position ConditionMenu gave it. A call without a line falls
    // back to the list selection, so the caller has to check the range of the result.
    return call.line ? call.line->record : call.itemSelected;
}

// The item an id names, by its first two characters; the back key re-runs a choice by its
// id alone. -1 when none.
template <size_t N> int ItemNamedBy(const MenuCall& call, const std::array<const char*, N>& items) {
    // Each item text is put through MenuId behind bare bars, so that it is shortened by the same
    // rule as the id it is compared with. An id without bars names no item.
    const size_t bars = call.id.find("//");
    if (bars == std::string::npos) return -1;
    const std::string chosen = call.id.substr(bars + 2);
    for (size_t i = 0; i < N; ++i)
        if (MenuId(std::string("//") + items[i]).substr(2) == chosen) return static_cast<int>(i);
    return -1;
}

// Words each line by the matching mode in force, while the first word, "Units" or "Cities",
// decides which of the two condition menus follows. When neither is offered, the menu is set up
// with no lines.
void KindMenu(MenuSystem& menus, MenuCall&) {
    const SelectListOffers offers = SelectOffersOf(menus.GameState());
    const bool matching = menus.GameState().Reports.Condition.ConditionMatching != 0;
    const std::string criteria =
        matching ? " with matching criteria" : " with non-matching criteria";
    std::vector<std::string> items;
    if (offers.Units) items.push_back("Units" + criteria);
    if (offers.Cities) items.push_back("Cities" + criteria);
    menus.Say("Select Menu", 1);
    menus.SetupMenu(items, "SELECT", 0);
}

// An empty table text marks a line made from the rule set's words. Each table has one such line,
// so the kind alone tells which sentence to build; with the radar named "Sonar" the unit line
// reads "Units with Sonar (R)".
std::string ConditionText(const Game& game, ConditionKind kind, const Condition& condition) {
    if (condition.Text[0] != '\0') return condition.Text;
    const GeneralSettings& words = game.Rules.General;
    if (kind == kUnitConditions) return "Units with " + words.RadarName + " (R)";
    return CapitalizeFirst(words.CityName) + " on " + words.WaterName + " W (W)";
}

// Stores the kind before the menu opens, because ConditionChosen reads it back to know which table
// a position belongs to.
void ConditionMenu(MenuSystem& menus, ConditionKind kind) {
    Game& game = menus.GameState();
    game.Reports.Condition.ConditionKind = kind;
    menus.Say(kind == kUnitConditions ? "Select units" : "Select Cities", 0);
    std::vector<MenuItemSpec> items;
    // The record is the count of lines added so far, which equals the table index: "Sentry S"
    // follows three others and gets 3.
    auto add = [&](const auto& table) {
        for (const Condition& condition : table)
            items.push_back(
                PlainItem(ConditionText(game, kind, condition), static_cast<int>(items.size())));
    };
    kind == kUnitConditions ? add(kUnitConditionItems) : add(kCityConditionItems);
    menus.SetupMenu(items, "SELECT01", 0);
}

// The kind matters because the tables reuse numbers: 4 needs a location for cities, but for units
// it is the convoy condition, which needs none.
bool AsksForDestination(int16_t kind, int16_t number) {
    const auto& table =
        kind == kCityConditions ? kCityDestinationConditions : kUnitDestinationConditions;
    return std::find(table.begin(), table.end(), number) != table.end();
}

// City condition 0: which unit type the cities must be producing. False on Cancel.
bool AskProducedType(MenuSystem& menus) {
    Game& game = menus.GameState();
    // The picklist takes the prompt and the choices in one text, parted by bars: two eligible
    // types A and B give "P:Select the unit|A|B". City types and types not valid in the rule set
    // are left out.
    std::string spec = "P:Select the unit";
    for (int16_t t = 1; t <= game.Rules.UnitTypeCount; ++t) {
        const UnitTypeDefinition& type = game.Rules.Type(t);
        if (type.CityType == 0 && type.ValidUnit != 0) spec += "|" + type.Name;
    }
    const std::string answer = game.services.picklist(spec, 0, "");
    if (answer.empty()) return false;
    // The answer is a name, so it is searched for to get the type number.
    for (int16_t t = 1; t <= game.Rules.UnitTypeCount; ++t)
        if (game.Rules.Type(t).Name == answer) game.Reports.Condition.ConditionX = t;
    return true;
}

// Finishes a condition in one of two ways. One that compares a location notes that it is waiting
// for the cell and stops, without switching the condition on or asking for the list; the others do
// both at once.
void ConditionChosen(MenuSystem& menus, MenuCall& call) {
    Game& game = menus.GameState();
    SelectionCondition& condition = game.Reports.Condition;
    const int position = ChosenPosition(call);
    const bool cities = condition.ConditionKind == kCityConditions;
    const int count =
        static_cast<int>(cities ? kCityConditionItems.size() : kUnitConditionItems.size());
    // Guards the table lookups below: positions 0..7 are good for cities, 0..17 for units.
    // Anything else leaves the condition and the open menu as they were.
    if (position < 0 || position >= count) return;
    condition.ConditionNumber = cities ? kCityConditionItems[static_cast<size_t>(position)].Number
                                       : kUnitConditionItems[static_cast<size_t>(position)].Number;
    menus.CloseListBox();
    if (AsksForDestination(condition.ConditionKind, condition.ConditionNumber)) {
        const int16_t key = condition.ConditionMatching != 0 ? kMatchingKey : kNonMatchingKey;
        menus.Say("Press the " + KeyCodeToName(key, kAltBits) +
                      " key again at the location you wish to use as the destination",
                  0);
        condition.AwaitingConditionCell = -1;
        return;
    }
    // A cancelled type question ends here, before the condition is switched on.
    if (cities && condition.ConditionNumber == 0 && !AskProducedType(menus)) return;
    condition.ConditionActive = -1;
    ShowListAgain(menus);
}

// The history entry is written after SetupMenu and names the route that builds this menu,
// LISTS//00, since the LISTS1 ids belong to the choices made in it.
void ScopeMenu(MenuSystem& menus, MenuCall&) {
    menus.SetupMenu(std::vector<std::string>(kScopeItems.begin(), kScopeItems.end()), "LISTS1", 0);
    RecordInHistory(menus, "LISTS//00");
}

void ScopeChosen(MenuSystem& menus, MenuCall& call) {
    Game& game = menus.GameState();
    switch (ItemNamedBy(call, kScopeItems)) {
    case 0:
        game.Reports.List.ListScope = 1;
        break;
    case 1:
        game.Reports.List.ListScope = 2;
        break;
    case 2:
        // Or-ing sets the bit and keeps the other flags: 5 becomes 133. ListScope is not touched
        // by this choice.
        game.Options.UnitListFlags =
            static_cast<int16_t>(game.Options.UnitListFlags | kAnchorCellOnly);
        break;
    default:
        return;
    }
    menus.SetupMenu(std::vector<std::string>(kSideItems.begin(), kSideItems.end()), "LISTS2", 0);
}

// The unit types: each runs its own list key. A type without a list key is listed as well;
// choosing it lists that type through the same request.
void SideChosen(MenuSystem& menus, MenuCall& call) {
    Game& game = menus.GameState();
    const int side = ItemNamedBy(call, kSideItems);
    if (side < 0) return;
    game.Reports.List.ListSide = kSides[static_cast<size_t>(side)];
    std::vector<MenuItemSpec> items{CommandItem("All Unit Types", kAllUnitTypes)};
    for (int16_t t = 1; t <= game.Rules.UnitTypeCount; ++t) {
        const UnitTypeDefinition& type = game.Rules.Type(t);
        if (type.ValidUnit == 0) continue;
        MenuItemSpec item = CommandItem(type.Name, type.ListKeyStroke);
        // The record carries the type number because the position cannot: "All Unit Types" takes
        // position 0 and invalid types are skipped, so with type 2 invalid, type 3 stands at
        // position 2.
        item.record = t;
        items.push_back(item);
    }
    menus.SetupMenu(items, "LIST3", 0);
}

// Takes the type from the record SideChosen set. A call without a line, or with a record that is
// no unit type, changes nothing.
void TypeWithoutKeyChosen(MenuSystem& menus, MenuCall& call) {
    Game& game = menus.GameState();
    if (!call.line || !game.Rules.IsType(call.line->record)) return;
    game.Reports.List.ListUnitType = static_cast<int16_t>(call.line->record);
    menus.CloseListBox();
    ShowListAgain(menus);
}

} // namespace

// One handler serves all lines of SELECT01, LISTS1, LISTS2 and LIST3, so those handlers work out
// the choice from the call; the two kinds under SELECT have a route each.
std::vector<MenuRoute> SelectMenuRoutes() {
    return {
        {"SELECT//00", "", KindMenu},
        {"SELECT//UN", "", [](MenuSystem& m, MenuCall&) { ConditionMenu(m, kUnitConditions); }},
        {"SELECT//CI", "", [](MenuSystem& m, MenuCall&) { ConditionMenu(m, kCityConditions); }},
        {"SELECT01//  ", "SELECT01//zz", ConditionChosen},
        {"LISTS//00", "LISTS//ZZ", ScopeMenu},
        {"LISTS1//00", "LISTS1//ZZ", ScopeChosen},
        {"LISTS2//00", "LISTS2//ZZ", SideChosen},
        {"LIST3//  ", "LIST3//zz", TypeWithoutKeyChosen},
    };
}

} // namespace vellumar::menus
