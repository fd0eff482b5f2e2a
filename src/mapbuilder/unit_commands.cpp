// Placing and removing units: F6, Ctrl+F6 and Enter add units at the cursor with the rule by
// which each is placed when a game starts; Shift+F6 and Delete delete the cursor cell's
// units; Ctrl+Shift+F6 removes a player's units or one type; Ctrl+F9 and Ctrl+F10 clear
// every city or every unit.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/placement.h"
#include "audio/cues.h"
#include "combat/production_menu.h"
#include "mapbuilder/builder_common.h"
#include "mapbuilder/edit_commands.h"
#include "world/cell_occupants.h"
#include "world/unit_creation.h"

namespace vellumar::mapbuilder {
namespace {

constexpr int16_t kEnterValue = 13;
constexpr int16_t kRandomRulesValue = 2117; // Ctrl+F6
constexpr int16_t kShiftedValues = 1000;    // values from here on hold a modifier
// The refusal text in AddUnitsAtCursor spells this number out, so the two must change together.
constexpr int32_t kMaxUnitsAndCities = 9000;

// The rule question of Ctrl+F6: the digit that ends the chosen line, minus one, is the
// start placement rule kept in the unit's Mission.
constexpr std::string_view kRuleQuestion =
    "P:When units are place on a map at the beginning of a game...|Keep them where they are  1"
    "|Place them randomly in this land/water mass 2|Place them randomly in this named area 3"
    "|Place them randomly in a specified unit or city in this land mass 4"
    "|place them randomly in a specified unit or city in this named area 5"
    "|Place them randomly in any specified unit or city in the map 6"
    "|Place them randomly anywhere in the map 7"
    "|Place them randomly anywhere in the placement area 8|Fix them in place 9";
// A menu digit, not a stored rule: the unit's Mission holds 7 for it.
constexpr int16_t kPlacementAreaDigit = 8;
// Menu digits again, stored as rules 3, 4 and 5. These are the rules that need a container type.
constexpr std::array<int16_t, 3> kContainerDigits{4, 5, 6};

// The digit that ends a pick-list answer; 0 when there is none (cancelled list).
int16_t LastDigit(std::string_view answer) {
    // Only the last character is read, so a line ending in 12 would give 2. The rule question
    // therefore has room for no more than nine choices.
    if (answer.empty()) return 0;
    const char last = answer.back();
    return last >= '0' && last <= '9' ? static_cast<int16_t>(last - '0') : 0;
}

// The whole number that ends a pick-list item ("Transport 4" gives 4); nullopt for none.
std::optional<int16_t> TrailingNumber(std::string_view item) {
    // Names may hold blanks, because only what follows the last one is parsed. An item without a
    // blank is parsed whole, so "4" gives 4.
    const size_t blank = item.find_last_of(' ');
    return ParseWholeNumber(blank == std::string_view::npos ? item : item.substr(blank + 1));
}

const UnitTypeDefinition& TypeOfSlot(const Game& game, int16_t unit) {
    return game.TypeOf(unit);
}

// A cursor off the map, a cell without a unit and a number that is no valid slot all give 0.
// Callers then read the unit table at slot 0 without a further test, so that slot must stay
// readable.
int16_t CursorTopUnit(const Game& game) {
    const MapCell* cell = game.Map.Find(game.MapCursor.x, game.MapCursor.y);
    const int16_t top = cell ? cell->TopUnit : 0;
    return game.Units.IsValidSlot(top) ? top : 0;
}

// Type 0 marks a deleted slot, so it is ruled out before the type's definition is looked up.
bool IsNonCityUnit(const Game& game, int16_t unit) {
    return game.Units.UnitType[unit] >= 1 && TypeOfSlot(game, unit).CityType == 0;
}

// Steps 1 to 4: the cursor cell must take units of the builder player.
bool CellTakesBuilderUnits(BuilderRun& run, int16_t top) {
    Game& game = run.game;
    const int16_t player = run.state.BuilderPlayer;
    if (player == 0) {
        game.services.Say("free not allowed for units.", 0);
        PlayErrorSound(game);
        return false;
    }
    // Placement areas bind the player only while initial placement is switched on.
    if (game.GameWide.InitialPlacement != 0 &&
        CellInPlacementArea(game, player, game.MapCursor.x, game.MapCursor.y) == 0) {
        game.services.Say("Trying to place unit outside of its own placement area", 0);
        return false;
    }
    const int16_t topOwner = game.Units.Owner[top];
    // Comes before the general ownership test, so that another player's city gets the message
    // about cities. A city of the builder player passes both tests.
    if (topOwner != player && TypeOfSlot(game, top).CityType != 0) {
        game.services.Say("Units added to a city must belong to the owner of the city.", 0);
        return false;
    }
    if (game.Units.UnitType[top] != 0 && topOwner != player) {
        game.services.Say("Units added to a cell may not share that cell with units of another "
                          "player, even if they will be eventually relocated.",
                          0);
        return false;
    }
    return true;
}

// Enter repeats the remembered type without showing the menu, but opens it when nothing is
// remembered yet. The other keys always ask.
int16_t ChooseUnitType(BuilderRun& run) {
    Game& game = run.game;
    EditState& edit = run.state.Edit;
    if (run.keyValue == kEnterValue && edit.RepeatUnitType != 0) return edit.RepeatUnitType;
    const int16_t player = run.state.BuilderPlayer;
    const int16_t type = ProductionMenu(
        game, player, "p:Select the unit to Add for " + game.Players[player].PlayerName + " player",
        0);
    if (run.keyValue < kShiftedValues) game.services.Say("Use Enter to place an identical unit", 0);
    // Kept before the caller has checked it, so even a type refused there replaces the remembered
    // one. A 0 makes the next Enter open the menu again.
    edit.RepeatUnitType = type;
    return type;
}

// Step 11: the type of container for rules 3 to 5; nullopt ends the command.
std::optional<int16_t> ChooseContainerType(Game& game, int16_t type) {
    std::string items;
    int16_t found = 0, last = 0;
    for (int16_t t = 1; t <= game.Rules.UnitTypeCount; ++t)
        for (const int16_t entry : game.Rules.Type(t).ContainList)
            if (entry == type) {
                // The type number closes each item because TrailingNumber reads it back from the
                // answer; the names need not be unique.
                items += "|" + game.Rules.Type(t).Name + " " + std::to_string(t);
                ++found;
                last = t;
            }
    if (found == 0) {
        ShowMessage(game, "There are no containers for this unit.", "Error");
        return std::nullopt;
    }
    // A single match is taken without showing a list.
    int16_t container = last;
    if (found >= 2) {
        const std::string answer =
            game.services.picklist("P:Select the containing unit or city" + items, 0, kHighText);
        const std::optional<int16_t> chosen = TrailingNumber(answer);
        if (answer.empty() || !chosen || !game.Rules.IsType(*chosen)) return std::nullopt;
        container = *chosen;
    }
    const UnitTable& units = game.Units;
    // One unit of the container type anywhere on the map, whoever owns it, is enough to skip the
    // warning.
    for (int16_t k = 1; k <= units.UnitCount; ++k)
        if (units.UnitType[k] == container) return container;
    const bool createAnyway =
        AskYesNo(game,
                 "This option requires that you will need to create " +
                     game.Rules.Type(container).NamePlural +
                     "  before you can play this map. Create these units anyways?",
                 "Warning");
    if (!createAnyway) return std::nullopt;
    return container;
}

// Step 12: units kept in place on a cell without a city must fit: in the top unit when it
// can hold them, else one unit to a cell unless a sharing unit there can hold them.
bool UnitsFitTheCell(Game& game, int16_t top, int16_t type, int16_t count) {
    const UnitTable& units = game.Units;
    const UnitTypeDefinition& newType = game.Rules.Type(type);
    const int16_t topType = units.UnitType[top];
    const auto onCell = units.SlotsAt(game.MapCursor);
    // Relies on cities filling the slots up to CityCount, with other units after them. Mission 0
    // is the rule that keeps a unit where it is; units under other rules are not counted.
    const auto keptNonCity = [&](int16_t k) {
        return k > units.CityCount && k <= units.UnitCount && units.Mission[k] == 0;
    };
    if (TypeCanContain(game, topType, type) != 0) {
        // Three new units of size 2 make 6, and another kept unit of size 1 makes 7, so the top
        // unit needs a MaxContents of at least 7. The top unit is left out of the sum because it
        // is the one holding the load.
        int32_t load = static_cast<int32_t>(newType.Size) * count;
        for (const int16_t k : onCell)
            if (keptNonCity(k) && k != top) load += game.Rules.Type(units.UnitType[k]).Size;
        if (game.Rules.Type(topType).MaxContents < load) {
            game.services.Say("Too many units for unit to contain", 0);
            PlayErrorSound(game);
            return false;
        }
        return true;
    }
    int16_t holder = 0;
    for (const int16_t k : onCell)
        if (keptNonCity(k) && game.Rules.Type(units.UnitType[k]).CanShareCell != 0) holder = top;
    if ((holder == 0 && count > 1) ||
        (holder != 0 && TypeCanContain(game, units.UnitType[holder], type) == 0)) {
        game.services.Say("You can not place multiple units of this type in the same cell unless "
                          "they will later be randomly placed.",
                          0);
        PlayErrorSound(game);
        return false;
    }
    return true;
}

// Says nothing unless initial placement is on. The points are counted afresh, so units just
// created are included: 100 points with 30 used leaves 70.
void SpeakPlacementPoints(Game& game, int16_t player) {
    if (game.GameWide.InitialPlacement == 0) return;
    const int32_t used = PlayerPoints(game, player);
    game.services.Say(std::to_string(used) + " points used", 0);
    game.services.Say(
        std::to_string(game.Players[player].PlacementPoints - used) + " points remaining.", 0);
}

// Runs after a command has finished with its slots, so that numbers and bounds hold while its loop
// runs. Marking the change clears the verified flag, which makes the next save warn again.
void FinishUnitEdit(Game& game) {
    CompactUnitTable(game);
    MarkMapChanged(game);
}

// After a deletion or removal: the count of units taken away, then the table tidied.
void ReportRemoved(Game& game, int32_t removed) {
    // With nothing removed the table is not compacted and the map keeps its verified mark.
    if (removed == 0) {
        PlayErrorSound(game);
        return;
    }
    EditCue(game);
    if (removed >= 2) game.services.Say(std::to_string(removed) + " units deleted.", 0);
    FinishUnitEdit(game);
}

} // namespace

// Every question and refusal comes before the first unit is created, so a cancel on the way leaves
// the unit table as it was. The order matters: the type decides whether a count is asked, and the
// rule decides whether a container is needed and whether the cell's room is tested.
void AddUnitsAtCursor(BuilderRun& run) {
    Game& game = run.game;
    const int16_t top = CursorTopUnit(game);
    if (!CellTakesBuilderUnits(run, top)) return;
    const int16_t type = ChooseUnitType(run);
    // Ends silently both when no valid type was chosen and when the choice is a city, which this
    // command does not place.
    if (!game.Rules.IsType(type) || game.Rules.Type(type).CityType != 0) return;
    const UnitTypeDefinition& newType = game.Rules.Type(type);
    const UnitTypeDefinition& topType = TypeOfSlot(game, top);

    int16_t count = 1;
    std::string ruleAnswer;
    if (run.keyValue != kEnterValue) {
        const bool canHold = TypeCanContain(game, game.Units.UnitType[top], type) != 0;
        // No count is asked when a plain F6 puts a type that cannot share a cell on a cell without
        // a city, unless the top unit can contain it; the count then stays 1. Ctrl+F6 is never
        // single, so it always asks for the count and then for the rule.
        const bool single =
            run.keyValue != kRandomRulesValue && topType.CityType == 0 && newType.CanShareCell == 0;
        if (!single || canHold) {
            const std::string answer =
                AskText(game, "How many units would you like to create?", "Number of Units");
            if (answer.empty()) return;
            const std::optional<int16_t> number = ParseWholeNumber(answer);
            // Zero passes: no unit is created, but the closing steps still run and mark the map as
            // changed.
            if (!number || *number < 0) {
                PlayErrorSound(game);
                return;
            }
            count = *number;
            if (run.keyValue == kRandomRulesValue)
                ruleAnswer = game.services.picklist(kRuleQuestion, 0, kHighText);
        }
    }
    // UnitCount includes the cities. With 8990 in the table, 10 more are accepted and 11 are
    // refused.
    if (game.Units.UnitCount + count > kMaxUnitsAndCities) {
        ShowMessage(game,
                    "The maximum units plus cities you can create is 9000. You currently have " +
                        std::to_string(game.Units.UnitCount) + " and you requested " +
                        std::to_string(count),
                    "Error");
        PlayErrorSound(game);
        return;
    }
    // Digit 5 gives rule 4. No digit, from Enter, a plain F6 or a cancelled rule list, gives rule
    // 0, the same as choosing the first line.
    const int16_t digit = LastDigit(ruleAnswer);
    const int16_t rule = digit >= 1 ? static_cast<int16_t>(digit - 1) : 0;
    // Only a warning; the units are still created with that rule.
    if (digit == kPlacementAreaDigit && game.GameWide.InitialPlacement == 0)
        game.services.Say("Warning, Initial Placements are not selected", 0);
    int16_t container = 0;
    if (std::find(kContainerDigits.begin(), kContainerDigits.end(), digit) !=
        kContainerDigits.end()) {
        const std::optional<int16_t> chosen = ChooseContainerType(game, type);
        if (!chosen) return;
        container = *chosen;
    }
    // Units under another rule, types that can share a cell and cells topped by a city skip the
    // room test.
    if (rule == 0 && newType.CanShareCell == 0 && topType.CityType == 0 &&
        !UnitsFitTheCell(game, top, type, count))
        return;

    const int16_t player = run.state.BuilderPlayer;
    for (int16_t n = 0; n < count; ++n) {
        const int16_t unit =
            CreateUnit(game, type, player, game.MapCursor.x, game.MapCursor.y, 0, -1);
        // A failed creation ends the loop, but the units made before it stay and are still
        // reported.
        if (unit == 0) break;
        game.Units.Mission[unit] = rule;
        // OrderTime carries the container's type number beside the rule, or 0 when the rule needs
        // none.
        game.Units.OrderTime[unit] = container;
        EditCue(game);
    }
    SpeakPlacementPoints(game, player);
    FinishUnitEdit(game);
}

void DeleteUnitsAtCursor(BuilderRun& run) {
    Game& game = run.game;
    int32_t deleted = 0;
    // Owners are not compared, so units of every player in the cell go, while a city there stays.
    // Only the type is zeroed here; the slots themselves are tidied after the loop.
    for (const int16_t k : game.Units.SlotsAt(game.MapCursor))
        if (IsNonCityUnit(game, k)) {
            game.Units.UnitType[k] = 0;
            ++deleted;
        }
    ReportRemoved(game, deleted);
}

void RemovePlayerUnits(BuilderRun& run) {
    Game& game = run.game;
    const int16_t player = run.state.BuilderPlayer;
    const std::optional<int16_t> whose = ParseWholeNumber(game.services.picklist(
        "p:Player's units you would like deleted|The current player |All players", -1, kHighText));
    if (!whose || (*whose != 1 && *whose != 2)) return;
    const bool allPlayers = *whose == 2;
    std::string suffix = " for all players";
    // Stays false for all players, so that choice always leads on to picking one type. Removing
    // without naming a type is offered for the current player alone.
    bool everyUnit = false;
    if (!allPlayers) {
        suffix = " for " + game.Players[player].PlayerName + " player";
        const std::optional<int16_t> what = ParseWholeNumber(game.services.picklist(
            "Remove all units" + suffix + " |Remove a specific unit for the player", -1,
            kHighText));
        if (!what || (*what != 1 && *what != 2)) return;
        everyUnit = *what == 1;
    }
    int16_t type = 0;
    if (!everyUnit) {
        type = ProductionMenu(game, 0, "p:Select the unit to remove" + suffix, 0);
        if (!game.Rules.IsType(type) || game.Rules.Type(type).CityType != 0) return;
    }
    UnitTable& units = game.Units;
    int32_t removed = 0;
    for (int16_t k = 1; k <= units.UnitCount; ++k) {
        // Slots already emptied are skipped, so they do not swell the reported count.
        if (units.UnitType[k] == 0 || (!allPlayers && units.Owner[k] != player)) continue;
        if (!everyUnit && units.UnitType[k] != type) continue;
        units.UnitType[k] = 0;
        ++removed;
    }
    ReportRemoved(game, removed);
}

void ClearAllCities(BuilderRun& run) {
    Game& game = run.game;
    // Compacted before the loop, which looks for cities only in the slots up to CityCount. This
    // happens even when the answer is no.
    CompactUnitTable(game);
    if (!AskYesNo(game, "Are you sure you would like to clear all the cities from the map?",
                  "Clear Map"))
        return;
    UnitTable& units = game.Units;
    int32_t deleted = 0;
    for (int16_t k = 1; k <= units.CityCount; ++k)
        if (units.UnitType[k] != 0 && TypeOfSlot(game, k).CityType != 0) {
            units.UnitType[k] = 0;
            ++deleted;
        }
    // The count is spoken even when it is 0, and the map is then marked as changed all the same.
    game.services.Say(std::to_string(deleted) + " cities deleted.", 0);
    FinishUnitEdit(game);
}

// Unlike the other removals this gives no count, and it plays the edit cue and marks the map even
// when there was nothing to clear. Cities keep their slots' types.
void ClearAllUnits(BuilderRun& run) {
    Game& game = run.game;
    if (!AskYesNo(game, "Are you sure you would like to clear all the units from the map?",
                  "Clear Map"))
        return;
    UnitTable& units = game.Units;
    for (int16_t k = 1; k <= units.UnitCount; ++k)
        if (IsNonCityUnit(game, k)) units.UnitType[k] = 0;
    CompactUnitTable(game);
    EditCue(game);
    MarkMapChanged(game);
}

// Does nothing, silently; it has the same signature as the other commands, so it can stand
// wherever one of them is expected.
void IgnoreKey(BuilderRun&) {}

} // namespace vellumar::mapbuilder
