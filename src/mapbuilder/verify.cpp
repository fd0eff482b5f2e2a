// F9: the check a map must pass before a game is started on it. It tidies what it can
// (unit order, carriers, fuel, new-unit marks, missing reference types), reports what it
// cannot mend, lets the user settle duplicate and misplaced area names, checks factions,
// and may collect placement points and add free cities. Stages run in order; the first
// that fails ends the command with the map not verified.
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "mapbuilder/area_commands.h"
#include "mapbuilder/builder_common.h"
#include "mapbuilder/edit_commands.h"
#include "mapbuilder/map_config.h"
#include "movement/status_flags.h"
#include "reports/unit_names.h"
#include "world/cell_occupants.h"
#include "world/unit_naming.h"

namespace vellumar::mapbuilder {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr int16_t kMsgBoxYesNoCancel = 3;
// MapVerified holds -1 for a map that passed and 0 for one that did not. The stages below write
// only these two values.
constexpr int16_t kVerified = -1;
constexpr int16_t kInsideLandMassRule = 3; // rules 3 to 5: inside a unit of a reference type
constexpr int16_t kAnywhereInMapRule = 5;
constexpr int16_t kPlacementAreaRule = 7;
constexpr double kCellsPerCityStep = 6000.0; // free cities: 35 per 6000 cells, plus 15
constexpr double kCitiesPerStep = 35.0;
constexpr int16_t kBaseFreeCities = 15;

// The rule is the value read from Mission. Units with rules 3 to 5 are to be put inside another
// unit later, so CheckUnits does not fault them for standing on land and instead asks whether a
// unit of the reference type exists.
bool InsideUnitRule(int16_t rule) {
    return rule >= kInsideLandMassRule && rule <= kAnywhereInMapRule;
}

std::string At(CellCoord cell) {
    return FormatAtCoordinates(cell, -1, 0);
}

std::string UnitLabel(const Game& game, int16_t unit) {
    return UnitNameForPlayer(game, unit, -1, 0) + At(game.Units.Position[unit]);
}

bool HasUnitOfType(const Game& game, int16_t type) {
    for (int16_t k = 1; k <= game.Units.UnitCount; ++k)
        if (game.Units.UnitType[k] == type) return true;
    return false;
}

// Adds two lines, the unit with its position and then the complaint. The report must stay empty
// while nothing is wrong, because VerifyMap takes any text in it as failure.
void AddFinding(std::string& report, const Game& game, int16_t unit, std::string_view text) {
    report += UnitLabel(game, unit);
    report += kCrLf;
    report += text;
    report += kCrLf;
}

// Stage 2.
void CheckPlacementZones(const Game& game, std::string& report) {
    if (game.GameWide.InitialPlacement == 0) return;
    // The second bound keeps the index within kMaxPlayers even when PlayerCount is larger. The
    // same pair of bounds guards the other player loops here.
    for (int16_t p = 1; p <= game.PlayerCount && p <= kMaxPlayers; ++p) {
        const PlayerRecord& player = game.Players[p];
        const CellCoord a = player.PlacementZoneTopLeft, b = player.PlacementZoneBottomRight;
        // Map coordinates start at 1, so a zero marks a corner that was not set. One such
        // coordinate is enough: corners 5, 5 and 0, 0 count as a missing zone.
        if (b.x > 0 && b.y > 0 && a.x > 0 && a.y > 0) continue;
        report += "Placement mode requires that you set a placement zone by using the B key. "
                  "This is missing for player " +
                  std::to_string(p);
        report += kCrLf;
    }
}

// Stage 3: where each non-city unit stands and the rule it is to be placed by.
void CheckUnits(Game& game, std::string& report) {
    UnitTable& units = game.Units;
    // Cities fill slots 1 to CityCount and the other units follow, which is why the table is
    // compacted before this runs. The test i > 0 ends the loop if the 16-bit counter wraps: with
    // UnitCount at 32767 the first test alone would stay true for ever.
    for (int16_t i = static_cast<int16_t>(units.CityCount + 1); i <= units.UnitCount && i > 0;
         ++i) {
        // The reset comes before the checks, so the unit keeps its full fuel even when the report
        // then fails the map.
        units.FuelUsed[i] = 0;
        const UnitTypeDefinition& type = game.TypeOf(i);
        const int16_t rule = units.Mission[i];
        // Find gives null for a position off the grid. Such a unit skips the terrain checks, but
        // the rule checks below still apply to it.
        if (const MapCell* cell = game.Map.Find(units.Position[i].x, units.Position[i].y)) {
            if (cell->Land != 0) {
                // A unit that cannot go by land passes here in two cases: the top unit of its cell
                // is a city, or its rule puts it inside another unit.
                if (type.ByLand == 0 && game.TypeOf(cell->TopUnit).CityType == 0 &&
                    !InsideUnitRule(rule))
                    AddFinding(report, game, i,
                               "This unit can not be placed on land unless in city.");
            } else if (IsUnitCarried(game, i, -1) == 0 && type.BySea == 0) {
                AddFinding(report, game, i, "This unit must be in container if placed in water.");
            }
        }
        // Rule 7 draws on the placement areas, which have a meaning only while InitialPlacement is
        // on.
        if (rule == kPlacementAreaRule && game.GameWide.InitialPlacement == 0)
            AddFinding(report, game, i,
                       "This unit was set to be randomly placed in the initial placement area "
                       "and it was not setup.");
        if (!InsideUnitRule(rule)) continue;
        // For rules 3 to 5 OrderTime holds the reference type, not a time. A missing one is filled
        // with the type of the last city slot: with 12 cities, slot 12 supplies it. Without cities
        // it stays 0. The filled value is kept in the unit table.
        if (units.OrderTime[i] == 0 && units.CityCount >= 1)
            units.OrderTime[i] = units.UnitType[units.CityCount];
        if (!HasUnitOfType(game, units.OrderTime[i]))
            AddFinding(report, game, i,
                       "This unit was set to be randomly placed in a city or " +
                           game.Rules.Type(units.OrderTime[i]).Name +
                           ".  There are no cities or containing units created yet for this unit.");
    }
}

// Stage 4.
void CheckCitiesOnOneCell(const Game& game, std::string& report) {
    const UnitTable& units = game.Units;
    for (int16_t i = 1; i <= units.CityCount; ++i) {
        // A city without a cell has x below 1. Several of those would otherwise be taken for
        // cities on one spot.
        if (units.Position[i].x < 1) continue;
        // Starting at i + 1 reports a pair once. Three cities on one cell, in slots 1, 2 and 3,
        // give three lines: 1 with 2, 1 with 3 and 2 with 3.
        for (int16_t j = static_cast<int16_t>(i + 1); j <= units.CityCount; ++j) {
            if (units.Position[j].x < 1 || UnitsShareCell(game, i, j) == 0) continue;
            report += UnitNameForPlayer(game, i, -1, 0) + " is at the same location as " +
                      UnitNameForPlayer(game, j, -1, 0) + At(units.Position[i]);
            report += kCrLf;
        }
    }
}

// The true-map area of a name's anchor; nullopt for an anchor off the grid.
std::optional<int16_t> AnchorArea(const Game& game, CellCoord anchor) {
    const MapCell* cell = game.Map.Find(anchor.x, anchor.y);
    if (!cell) return std::nullopt;
    return cell->AreaNumber[0];
}

// Stage 6: two names for one mass. Same texts: the later one goes silently. Different: the
// user keeps one, and the command ends (false). A cancelled choice changes nothing.
bool SettleDuplicateNames(Game& game) {
    AreaNameTable& names = game.UnitsOnMap.Areas;
    // A name counts only with both a text and an anchor. Setting the anchor's x to 0 is therefore
    // enough to retire a slot, even if its text remains.
    const auto inUse = [&](int16_t k) {
        return !names.AreaNames[k].empty() && names.AreaNameAnchor[k].x > 0;
    };
    for (int16_t i = 1; i < names.AreaNameCount; ++i) {
        for (int16_t j = static_cast<int16_t>(i + 1); j <= names.AreaNameCount; ++j) {
            // Both slots are tested afresh for each pair, since an earlier pass of this loop may
            // have just cleared one of them.
            if (!inUse(i) || !inUse(j)) continue;
            const auto areaI = AnchorArea(game, names.AreaNameAnchor[i]);
            const auto areaJ = AnchorArea(game, names.AreaNameAnchor[j]);
            // A name anchored off the grid belongs to no known mass and so never forms a pair.
            if (!areaI || !areaJ || *areaI != *areaJ) continue;
            // Equal texts lose nothing when one goes, so the later slot is emptied and the search
            // continues. If only such pairs exist, the stage still succeeds.
            if (names.AreaNames[i] == names.AreaNames[j]) {
                names.AreaNames[j].clear();
                names.AreaNameAnchor[j].x = 0;
                names.AreaNameSettled[j] = 0;
                continue;
            }
            // VerifyMap has already set the flag to verified, so it must be withdrawn here. Doing
            // it before the question covers the cancelled choice too.
            game.GameWide.MapVerified = 0;
            // The bars separate the question and the two names offered. The answer is the chosen
            // text itself, and an empty one means that the user cancelled.
            const std::string answer = game.services.picklist(
                "p:There are duplicate names defined for one water or land mass.  Select one "
                "only:|" +
                    names.AreaNames[i] + "|" + names.AreaNames[j],
                0, kHighText);
            if (answer.empty()) return false;
            // The lower slot survives whichever name is chosen. With "Alder" in slot 2 and "Birch"
            // in slot 5, choosing "Birch" writes it into slot 2, which keeps its own anchor, and
            // slot 5 is retired.
            names.AreaNames[i] = answer;
            names.AreaNameAnchor[j].x = 0;
            names.AreaNameSettled[j] = 0;
            // Only one differing pair is settled per run. The user starts the check again to reach
            // the next one.
            return false;
        }
    }
    return true;
}

// The first cell found for one name on one medium. The land field keeps the cell's own Land value,
// so that it can be compared with neighbours and with the user's answer.
struct NameMediumEntry {
    int16_t index;
    int16_t land;
    CellCoord first;
};

// An index outside 1 to AreaNameCount gives an empty text instead of a read beyond the names in
// use. Cells without a name have an index below 1.
std::string AreaNameText(const Game& game, int16_t index) {
    const AreaNameTable& names = game.UnitsOnMap.Areas;
    return index >= 1 && index <= names.AreaNameCount ? names.AreaNames[index] : std::string();
}

// The user said which medium the name belongs to; the region of it in the other medium may
// take the name of one of its neighbours.
void ResolveAreaNameMedium(Game& game, const NameMediumEntry& wrong) {
    const int16_t x = wrong.first.x, y = wrong.first.y;
    // This count only feeds the question. The later call passes the new name index, and its result
    // is reported as the cells changed.
    const int16_t found = ManipulateArea(game, x, y, -1, 0, 0);
    if (!AskYesNo(game,
                  std::to_string(found) + " cells found starting at point " + std::to_string(x) +
                      ", " + std::to_string(y) + " Would you like to change the name?",
                  "VLR"))
        return;
    // From a cell at 10, 10 the neighbours are tried in the order 9, 10; 9, 11; 10, 9; 10, 11; 11,
    // 9; 11, 10. The first name the user accepts ends the search.
    for (int16_t dx = -1; dx <= 1; ++dx)
        for (int16_t dy = -1; dy <= 1; ++dy) {
            if (dx == dy) continue; // the cell itself and two of the diagonals
            const int16_t nx = static_cast<int16_t>(x + dx), ny = static_cast<int16_t>(y + dy);
            if (!game.Map.OnMap(nx, ny)) continue;
            const MapCell& neighbour = game.Map.At(nx, ny);
            // The name has to come from the same medium as the region being renamed, and from a
            // different name than the one in dispute. Otherwise the change would leave the
            // conflict as it is.
            if (neighbour.Land != wrong.land || neighbour.AreaNameIndex == wrong.index) continue;
            const int16_t index = neighbour.AreaNameIndex;
            if (!AskYesNo(game,
                          "Would you like to change these cells to " + AreaNameText(game, index) +
                              "?",
                          "VLR"))
                continue;
            // The start is again the region's first cell, not the neighbour: the neighbour only
            // lends its name index.
            const int16_t changed = ManipulateArea(game, x, y, 0, index, 0);
            ShowMessage(game, std::to_string(changed) + " cells changed", "VLR");
            return;
        }
}

// Stage 7: one name on land and on water. False when any pair was found.
bool SettleNamesOnBothMedia(Game& game) {
    std::vector<NameMediumEntry> entries;
    // Pairs of name and medium already met. Only the first cell of a pair becomes an entry, so the
    // pair loop below works on a short list and not on all the cells.
    std::set<std::pair<int16_t, int16_t>> seen;
    // Columns are scanned from the left and each from y = 1, so the location shown to the user is
    // the one with the lowest x, then the lowest y.
    for (int16_t x = 1; x <= game.Map.Width(); ++x)
        for (int16_t y = 1; y <= game.Map.Height(); ++y) {
            const MapCell& cell = game.Map.At(x, y);
            if (cell.AreaNameIndex < 1) continue;
            if (seen.insert({cell.AreaNameIndex, cell.Land}).second)
                entries.push_back({cell.AreaNameIndex, cell.Land, {x, y}});
        }
    bool consistent = true;
    for (size_t k = 0; k < entries.size(); ++k)
        for (size_t m = k + 1; m < entries.size(); ++m) {
            const NameMediumEntry& a = entries[k];
            const NameMediumEntry& b = entries[m];
            if (a.index != b.index || a.land == b.land) continue;
            const int16_t answer = game.services.MsgBox2(
                AreaNameText(game, a.index) +
                    " found on both land and water. First locations found are at " +
                    std::to_string(a.first.x) + ", " + std::to_string(a.first.y) + " and at " +
                    std::to_string(b.first.x) + ", " + std::to_string(b.first.y) +
                    " Is this the name of land? Press \"yes\" if this should be a land name, "
                    "\"no\"  for water, or Cancel to skip.",
                kMsgBoxYesNoCancel, "Warning", kHighPriority);
            // Finding the conflict is what fails the stage, not the answer. Even a pair mended at
            // once leaves the map unverified until the check is run again, but unlike the
            // duplicate names, the remaining pairs are still asked about in this run.
            game.GameWide.MapVerified = 0;
            consistent = false;
            if (answer == kAnswerCancel) continue;
            // Land is -1 and water 0, as in the cells. If a lies on land and b on water, "yes"
            // gives -1, which matches a, so b is the region to rename. "No" gives 0, and a is
            // passed instead.
            const int16_t nameLand = answer == kAnswerYes ? -1 : 0;
            ResolveAreaNameMedium(game, a.land == nameLand ? b : a);
        }
    if (!consistent) game.services.Say("Inconsistencies found.", 0);
    return consistent;
}

// Stage 8: a unit rides in the top unit of its cell when that is no city and can hold it.
void AssignCarriers(Game& game) {
    UnitTable& units = game.Units;
    for (int16_t k = 1; k <= units.UnitCount; ++k) {
        // Clearing first drops a carrier left from an earlier arrangement. A unit that finds no
        // holder below ends with 0.
        units.Carrier[k] = 0;
        const int16_t top = CellOccupant(game, k, -1);
        // IsUnit must come before TypeOf, so that a cell without a valid top unit is not looked up
        // by type. A unit that is itself on top rides in nothing.
        if (top == k || !units.IsUnit(top) || game.TypeOf(top).CityType != 0) continue;
        // Only the types are compared here. Whether the load fits can be judged only after all
        // carriers are set, which is left to CheckCarrierRoom.
        if (TypeCanContain(game, units.UnitType[top], units.UnitType[k]) != 0)
            units.Carrier[k] = top;
    }
}

// Stage 9.
bool CheckCarrierRoom(Game& game) {
    UnitTable& units = game.Units;
    for (int16_t k = static_cast<int16_t>(units.CityCount + 1); k <= units.UnitCount && k > 0;
         ++k) {
        // Room of exactly 0 means a full carrier and passes; only a negative value is too much.
        // The first such unit ends the check, so the user mends one at a time.
        if (ComputeCarrierLoad(game, k, 0).CarrierRoomLeft >= 0) continue;
        ShowMessage(
            game, "Too many units in unit container " + game.TypeOf(k).Name + At(units.Position[k]),
            "Error");
        return false;
    }
    return true;
}

// Moves both the game's own cursor and the displayed one to the unit at fault, so that the user
// finds it after closing the message.
void PutCursorOn(Game& game, int16_t unit) {
    game.MapCursor = game.Units.Position[unit];
    game.services.SetCursor(game.MapCursor.x, game.MapCursor.y);
}

// Stages 10 and 11: with factions in the rule set every player has one, and owns and
// produces only what it allows.
bool CheckFactions(Game& game) {
    if (game.Rules.General.ValidFactions.empty()) return true;
    for (int16_t p = 1; p <= game.PlayerCount && p <= kMaxPlayers; ++p)
        if (game.Players[p].FactionName.empty()) {
            ShowMessage(game, "Faction names must be given to all players", "Error");
            return false;
        }
    const UnitTable& units = game.Units;
    // Cities are included, unlike in CheckUnits, since ownership and production are both judged
    // here.
    for (int16_t k = 1; k <= units.UnitCount; ++k) {
        const int16_t owner = units.Owner[k];
        const std::string player = "Player " + std::to_string(owner);
        if (TypeAllowedForFaction(game, owner, units.UnitType[k]) == 0) {
            ShowMessage(game,
                        player + At(units.Position[k]) +
                            " belongs to a faction which does not allow the ownership of " +
                            game.TypeOf(k).NamePlural,
                        "Error Found");
            PutCursorOn(game, k);
            return false;
        }
        const int32_t produced = units.Production[k];
        // Only values from 1 to UnitTypeCount name a unit type. Anything else is no unit in
        // production and passes. The range test also has to come before the cast to 16 bits.
        if (produced > 0 && produced <= game.Rules.UnitTypeCount &&
            TypeAllowedForFaction(game, owner, static_cast<int16_t>(produced)) == 0) {
            ShowMessage(game,
                        player + " producing unit " + At(units.Position[k]) +
                            " can not produce other faction unit, namely " +
                            game.Rules.Type(produced).Name,
                        "Error Found");
            PutCursorOn(game, k);
            return false;
        }
    }
    return true;
}

// Stage 12: the points each player may spend on units at the start. A cancelled box keeps
// the player's points (asking again would never end).
void AskPlacementPoints(Game& game) {
    if (!AskYesNo(game,
                  "Initial unit placement allows the player to determine their own initial unit "
                  "composition and disposition. You can enter a points value for each player "
                  "which can be used to immediately build and place units on the map. The cost "
                  "of each unit in points is the amount of time it takes to build that unit. "
                  "Would you like to add or modify these values now?",
                  "Initial UnitPlacement"))
        return;
    std::string previous = "0";
    for (int16_t p = 1; p <= game.PlayerCount && p <= kMaxPlayers; ++p) {
        PlayerRecord& player = game.Players[p];
        // A player without points is offered the value of the player before. If player 1 enters
        // 250, player 2 with 0 points is offered 250, while player 3 with 100 is offered 100.
        const std::string offered =
            player.PlacementPoints > 0 ? std::to_string(player.PlacementPoints) : previous;
        for (;;) {
            const std::string answer =
                AskText(game, "Placement points for player " + std::to_string(p),
                        "Initial Placement Points", offered);
            if (answer.empty()) {
                previous = std::to_string(player.PlacementPoints);
                break;
            }
            const std::optional<int16_t> points = ParseWholeNumber(answer);
            // Zero is accepted. Text that does not parse and negative numbers bring the message
            // and the same question again, with the original offer.
            if (points && *points >= 0) {
                player.PlacementPoints = *points;
                previous = answer;
                break;
            }
            ShowMessage(game, "Value must be numeric and not negative.", "Error");
        }
    }
    const PlayerRecord& first = game.Players[1];
    // Player 1's zone stands for the whole setup: if its left edge is unset, the user gets a hint
    // and no list is shown.
    if (first.PlacementZoneTopLeft.x == 0) {
        ShowMessage(game,
                    "You may want to set the initial placement areas now by setting the top-left "
                    "and bottom-right corners with the B key.",
                    "Unit Placement");
        return;
    }
    std::string text = "The following placement areas are currently set:";
    text += kCrLf;
    for (int16_t p = 1; p <= game.PlayerCount && p <= kMaxPlayers; ++p) {
        const PlayerRecord& player = game.Players[p];
        text += player.PlayerName + " Top-Left " + At(player.PlacementZoneTopLeft) +
                " and Bottom-Right " + At(player.PlacementZoneBottomRight) + ", ";
        text += kCrLf;
    }
    ShowMessage(game, text, "Unit Placement");
}

// Stage 13: free cities without a cell, up to 35 per 6000 cells plus 15.
void AddFreeCitySlots(Game& game) {
    // The cast makes the whole product a double, so it neither overflows nor loses the part step.
    // A map of 120 by 100 has 12000 cells, two steps, hence 70 plus 15 gives a target of 85; with
    // 20 cities present, 65 are added.
    const double share = static_cast<double>(game.Map.Width()) * game.Map.Height() /
                         kCellsPerCityStep * kCitiesPerStep;
    // In the default rounding mode a half goes to the even number: 9000 cells give 52.5, which
    // becomes 52, and the target is 67.
    const auto target = static_cast<int32_t>(std::nearbyint(share)) + kBaseFreeCities;
    UnitTable& units = game.Units;
    const auto& cityTypes = game.RuleIndex.CityTypeList;
    // The type is taken from entry 1, so the list needs at least two entries. A map that already
    // has enough cities gets none, and none are removed.
    if (target > units.CityCount && cityTypes.size() > 1) {
        const int32_t added = target - units.CityCount;
        // Taken before the resize, because the loop below runs up to the UnitCount that holds
        // afterwards. If the resize fails, no slot is given a type.
        const int16_t first = static_cast<int16_t>(units.UnitCount + 1);
        if (units.ResizeUnitArraysPreserve(static_cast<int16_t>(units.UnitCount + added)))
            for (int16_t k = first; k <= units.UnitCount; ++k)
                units.UnitType[k] = cityTypes[1];
    }
    // The new cities were appended behind the other units, while the rest of this code expects
    // cities in slots 1 to CityCount, so the table is put in order again.
    CompactUnitTable(game);
    MarkMapChanged(game);
}

} // namespace

// Returns true only if no stage failed. Tidying done before a failing stage, such as cleared fuel
// or assigned carriers, is not undone. A stage added after the report must set the flag to 0 when
// it fails, or leave that to this function.
bool VerifyMap(BuilderRun& run) {
    Game& game = run.game;
    int16_t& verified = game.GameWide.MapVerified;
    CompactUnitTable(game);
    // The answer is kept because it also decides the last two stages: points and free cities are
    // handled only in a run where the user opened the map settings.
    const bool changedMapInformation =
        AskYesNo(game, "Would you like to change any map control information?", "Map Information");
    if (changedMapInformation) MapBuildConfigDialog(run);
    for (int16_t k = 1; k <= game.Units.UnitCount; ++k)
        game.Units.Status[k] &= ~static_cast<int32_t>(NewUnit);

    // The three checks share one report, so the user sees all their findings in a single message.
    std::string report;
    CheckPlacementZones(game, report);
    CheckUnits(game, report);
    CheckCitiesOnOneCell(game, report);
    if (!report.empty()) {
        verified = 0;
        ShowMessage(game, report, "Inconsistencies");
        return false;
    }
    // Set early because the two name stages withdraw it themselves on failure, which is why the
    // next return leaves the flag alone.
    verified = kVerified;

    if (!SettleDuplicateNames(game) || !SettleNamesOnBothMedia(game)) return false;
    // The room check reads the loads that this assignment creates, so the two calls cannot change
    // places.
    AssignCarriers(game);
    if (!CheckCarrierRoom(game) || !CheckFactions(game)) {
        verified = 0;
        return false;
    }
    if (changedMapInformation && game.GameWide.InitialPlacement != 0) AskPlacementPoints(game);
    if (changedMapInformation && game.GameWide.ExtraFreeCities != 0) AddFreeCitySlots(game);

    game.services.Say("Map looks to be consistent and verified", 0);
    // Written once more at the very end, after the free cities have marked the map as changed, so
    // that success always leaves the flag at -1.
    verified = kVerified;
    return true;
}

// The command form drops the result. The messages and MapVerified carry the outcome.
void VerifyMapCommand(BuilderRun& run) {
    VerifyMap(run);
}

} // namespace vellumar::mapbuilder
