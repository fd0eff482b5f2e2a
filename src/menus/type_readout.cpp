// The unit-type read-out: what the rule set says about one unit type, as menu lines the
// player walks through, and the type's description on request.
#include <charconv>

#include "combat/production_menu.h"
#include "input/key_names.h"
#include "menus/menu_families.h"
#include "menus/select_menus.h"
#include "menus/survey_menus.h"
#include "world/attack_flags.h"
#include "world/game.h"

namespace vellumar::menus {
namespace {

// From this MaxContents upwards the carry line names the cargo without saying how many fit.
constexpr int kUncountedContents = 500;

std::string Num(int value) {
    return std::to_string(value);
}

// The shortest decimal form of a single-precision value, without exponent.
std::string ShortestDecimal(float value) {
    // Fixed notation rules out an exponent, and without a precision the shortest digits that give
    // back the same value are written: 2.5 gives "2.5", 3 gives "3". The end pointer marks the
    // length, as to_chars adds no terminator.
    char buffer[64] = {};
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

// Drops the last n characters (the separator after the last entry).
std::string DropLast(std::string text, size_t n) {
    // A text shorter than n becomes empty; without the test the unsigned subtraction would wrap to
    // a huge size.
    text.resize(text.size() >= n ? text.size() - n : 0);
    return text;
}

// The types split by whether the read type's attack-table word holds an excluding flag:
// each text a run of " ShortName," entries.
struct SplitTypes {
    std::string allowed;
    std::string excluded;
};

// Any one of the given flags is enough to exclude a type, and the read type itself is among those
// tested. Two allowed types TA and SU give " TA, SU,"; the line builders rely on that form when
// they cut the last comma.
SplitTypes SplitByFlags(const Game& game, int16_t type, int16_t flags) {
    SplitTypes split;
    for (int k = 1; k <= game.Rules.UnitTypeCount; ++k) {
        std::string& text =
            (game.Rules.Attacks.At(type, k) & flags) != 0 ? split.excluded : split.allowed;
        text += " " + game.Rules.Type(k).ShortName + ",";
    }
    return split;
}

// Names the side with the shorter text, counted in characters and not in types: " TA," with 4 is
// named rather than " SU, BO," with 8. On a tie the excluded types are named, and when nothing is
// excluded no line is added.
void AddAttackLine(std::vector<std::string>& lines, const SplitTypes& split) {
    if (split.allowed.size() < split.excluded.size())
        lines.push_back(split.allowed.empty() ? "Can not attack anything"
                                              : "Can attack " + DropLast(split.allowed, 1));
    else if (!split.excluded.empty())
        lines.push_back("Can not attack" + DropLast(split.excluded, 1));
}

// Chooses the shorter side as AddAttackLine does, but treats the extremes the other way round:
// nothing excluded gets a line of its own, and nothing allowed adds none.
void AddBombardLine(std::vector<std::string>& lines, const SplitTypes& split) {
    if (split.allowed.size() >= split.excluded.size())
        lines.push_back(split.excluded.empty() ? "Can bombard everything"
                                               : "Can not bombard" + DropLast(split.excluded, 1));
    else if (!split.allowed.empty())
        lines.push_back("Can bombard" + DropLast(split.allowed, 1));
}

void AddBombardLines(std::vector<std::string>& lines, const Game& game, int16_t type) {
    const UnitTypeDefinition& t = game.Rules.Type(type);
    if (t.MaxBombards == 0) {
        lines.emplace_back("No bombarding capabilities");
        return;
    }
    // The sign of MaxBombards is a marker, not an amount: -2 reads "2 shared with moves", 2 reads
    // plain "2".
    lines.push_back("Number of bombards " + (t.MaxBombards < 0
                                                 ? Num(-t.MaxBombards) + " shared with moves"
                                                 : Num(t.MaxBombards)));
    // Equal limits are read as one number: 2 and 2 give "2", 1 and 3 give "1 to 3". The
    // probability line below follows the same rule.
    lines.push_back("hits per bombard " + Num(t.DamageMin) +
                    (t.DamageMin != t.DamageMax ? " to " + Num(t.DamageMax) : ""));
    lines.push_back("Bombard hit probability: " + Num(t.DistanceProbabilityNear) + "% " +
                    (t.DistanceProbabilityNear != t.DistanceProbabilityFar
                         ? " to " + Num(t.DistanceProbabilityFar) + "%"
                         : ""));
    lines.push_back("Bombard distance " + Num(t.MaxRange));
    AddBombardLine(lines, SplitByFlags(game, type, kNoBombard));
}

// "prefix" and each name followed by ", ", the last separator removed; nothing when the
// list is empty.
void AddListLine(std::vector<std::string>& lines, std::string_view prefix,
                 const std::vector<std::string>& names) {
    if (names.empty()) return;
    std::string text(prefix);
    for (const std::string& name : names)
        text += name + ", ";
    lines.push_back(DropLast(text, 2));
}

std::vector<std::string> ShortNames(const Game& game, const std::vector<int16_t>& types) {
    std::vector<std::string> names;
    for (const int16_t type : types)
        names.push_back(game.Rules.Type(type).ShortName);
    return names;
}

void AddCarryLines(std::vector<std::string>& lines, const Game& game, int16_t type) {
    const UnitTypeDefinition& t = game.Rules.Type(type);
    std::vector<std::string> carried;
    for (const int16_t c : t.ContainList) {
        const UnitTypeDefinition& cargo = game.Rules.Type(c);
        carried.push_back(cargo.ShortName);
        // The number that fit is the room divided by the cargo's size, fraction dropped: 7 and 2
        // give "(3)". The test on the size also keeps a zero from being divided by.
        if (cargo.Size > 0 && t.MaxContents < kUncountedContents)
            carried.back() += "(" + Num(t.MaxContents / cargo.Size) + ")";
    }
    AddListLine(lines, "Can carry ", carried);
    std::vector<std::string> holders;
    // The holders are found by going through the ContainList of every type and looking for this
    // one.
    for (int k = 1; k <= game.Rules.UnitTypeCount; ++k) {
        for (const int16_t c : game.Rules.Type(k).ContainList) {
            if (c == type) holders.push_back(game.Rules.Type(k).ShortName);
        }
    }
    AddListLine(lines, "Can be held by ", holders);
}

} // namespace

// The order of the lines is the reading order. Facts that do not apply are left out, so a line's
// position varies from type to type. The type is used unchecked and must be a real one;
// ReadoutType gives 0 for the rest, and TypeReadout stops on that.
std::vector<std::string> TypeReadoutLines(const Game& game, int16_t type) {
    const UnitTypeDefinition& t = game.Rules.Type(type);
    const GeneralSettings& words = game.Rules.General;
    std::vector<std::string> lines;
    // The chance of moving scales the moves: 50 percent of 3 reads as 1.5. The cast to single
    // precision matters for the text: 70 percent of 3 comes out just under 2.1 in double
    // precision, and as a float it prints as "2.1".
    const auto moves = static_cast<float>(t.PercentChanceOfMove / 100.0 * t.Moves);
    lines.push_back("Moves per turn " + ShortestDecimal(moves) +
                    (t.MaxFuel > 0 ? ", Max Distance " + Num(t.MaxFuel) : ""));
    lines.push_back("Defense hit points " + Num(t.Hits) + ", Attack Bonus " + Num(t.AttackBonus) +
                    ", Defense Bonus " + Num(t.DefenseBonus));
    AddAttackLine(lines, SplitByFlags(game, type, kAttackImpossible | kAttackDestroyed));
    AddBombardLines(lines, game, type);
    lines.push_back(t.HasRadar <= 0 ? "No " + words.RadarName
                                    : words.RadarName + " distance " + Num(t.RadarRange));
    if (t.VisibleOnRadar == 0) lines.push_back("Not visible with " + words.RadarName);
    AddCarryLines(lines, game, type);
    if (t.BuildTime > 0)
        lines.push_back("Build time " + Num(t.BuildTime) + ", first build " + Num(t.FirstBuild));
    // Entries of the build list are named through ProductionItemName, while fuel and repair
    // entries are looked up directly as types.
    std::vector<std::string> builds;
    for (const int16_t code : t.BuildList)
        builds.push_back(ProductionItemName(game, code));
    AddListLine(lines, "Can build ", builds);
    AddListLine(lines, "Can fuel ", ShortNames(game, t.FuelList));
    AddListLine(lines, "Can repair ", ShortNames(game, t.RepairList));
    lines.push_back(t.CanDefendCity != 0 ? "Can defend " + words.CityName + ", cannot be captured"
                                         : "Cannot defend " + words.CityName + ", can be captured");
    if (t.ListKeyStroke > 0) {
        // The key and its modifiers are packed into one number: 4085 splits into key code 85 and
        // modifier bits 4.
        lines.push_back("List Key " + KeyCodeToName(static_cast<int16_t>(t.ListKeyStroke % 1000),
                                                    static_cast<int16_t>(t.ListKeyStroke / 1000)));
        if (!t.Description.empty()) lines.emplace_back("Speak Unit Description");
    }
    return lines;
}

namespace {

// The type to read out: the selected unit's, else the cursor cell's unit's, else the
// player's choice. 0 when there is none to read.
int16_t ReadoutType(MenuSystem& menus) {
    Game& game = menus.GameState();
    MenuState& state = menus.State();
    int16_t unit = game.SelectedUnit;
    // The cursor is tested against the map first, so that no cell outside it is looked up.
    if (unit <= 0 && game.Map.OnMap(game.MapCursor.x, game.MapCursor.y))
        unit = game.Map.At(game.MapCursor).TopUnit;
    // A unit that is found settles the matter: if its type is not in the rule set the result is 0,
    // and the player is not asked. InfoUnitType is set on both paths because SpeakDescription
    // reads it later.
    if (unit != 0 && game.Units.IsValidSlot(unit)) {
        state.InfoUnitType = game.Units.UnitType[static_cast<size_t>(unit)];
        return game.Rules.IsType(state.InfoUnitType) ? state.InfoUnitType : 0;
    }
    state.InfoUnitType = ProductionMenu(game, 0, "p:Info for which unit?", 0);
    const int16_t type = state.InfoUnitType;
    // IsType comes first, so that Type is not called with a number outside the rule set.
    if (!game.Rules.IsType(type) || game.Rules.Type(type).ValidUnit == 0) return 0;
    return type;
}

void TypeReadout(MenuSystem& menus, MenuCall&) {
    const int16_t type = ReadoutType(menus);
    if (type == 0) return;
    // The lines are there to be read, so they share record 0; the description line is told apart
    // by its id, HELPU1//SP.
    std::vector<MenuItemSpec> items;
    for (std::string& line : TypeReadoutLines(menus.GameState(), type))
        items.push_back(PlainItem(std::move(line), 0));
    menus.SetupMenu(items, "HELPU1", 0);
}

// Depends on the read-out having run before it, since the type is taken from InfoUnitType and not
// from the call.
void SpeakDescription(MenuSystem& menus, MenuCall&) {
    const std::string& description =
        menus.GameState().Rules.Type(menus.State().InfoUnitType).Description;
    menus.Say(description.empty() ? std::string("No Description available") : description, 0);
}

} // namespace

std::vector<MenuRoute> TypeReadoutRoutes() {
    return {
        {"INFORMATION//UN", "", TypeReadout},
        {"HELPU1//SP", "", SpeakDescription},
    };
}

// Gathers the route tables that need nothing but the engine. The toolbox and single-player menus
// are added by functions of their own, which take a host.
void AddStandardMenus(MenuSystem& menus) {
    menus.AddRoutes(MainMenuRoutes());
    menus.AddRoutes(CommandMenuRoutes());
    menus.AddRoutes(MemoryMenuRoutes());
    menus.AddRoutes(TypeReadoutRoutes());
    menus.AddRoutes(SelectMenuRoutes());
    menus.AddRoutes(SurveyMenuRoutes());
}

} // namespace vellumar::menus
