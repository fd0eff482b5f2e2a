/*
 * Builds the spoken description of the cell under the map cursor and plays the cues that go with
 * it. SpeakCellReport settles the cursor and the cell's top unit, then collects one text in a
 * fixed order: the unit or its last sighting, the paths that lead here, the location. Cues play
 * while the text is being built, so they come ahead of the speech. The helpers share
 * game.MapCursor, so the cursor must be settled before they run, and IncludesText uses up the
 * counts in game.TypeCounters. CursorPlaceText reuses the location text for a shorter phrase with
 * the coordinates at its end.
 */
#include "reports/cell_report.h"

#include <array>
#include <string_view>
#include <vector>

#include "ai/missions.h"
#include "app/placement.h"
#include "audio/cues.h"
#include "movement/status_flags.h"
#include "reports/report_text.h"
#include "reports/unit_names.h"
#include "reports/unit_reports.h"
#include "world/area_names.h"
#include "world/cell_occupants.h"
#include "world/mine_fields.h"
#include "world/sightings.h"
#include "world/terrain_rules.h"
#include "world/unit_naming.h"
#include "world/unit_rules.h"

namespace vellumar {

namespace {

constexpr int16_t kNeverListedOrder = 100; // a type of this Order is never listed
constexpr int32_t kAllLaidMines = 31;      // the laid bits of players 1 to 5

bool OwnedByLocal(const Game& game, int16_t unit) {
    return game.Units.IsUnit(unit) && game.Units.Owner[unit] == game.LocalPlayer;
}

bool IsInstallationType(const Game& game, int16_t type) {
    return game.Rules.Type(type).CityType != 0;
}

std::string Num(int value) {
    return std::to_string(value);
}

// Joins items as the reports do: "a, b,  and c" (every item but the last with ", ",
// " and" before the last when there are two or more).
std::string JoinWithAnd(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i + 1 < items.size(); ++i)
        text += items[i] + ", ";
    if (items.size() >= 2) text += " and";
    // Needs at least one item, since back() on an empty vector is undefined; IncludesText returns
    // before calling when it has none. A single item comes back with a leading blank.
    return text + " " + items.back();
}

// The other units on the cell, by type in display order: " Includes ... .", or "".
std::string IncludesText(Game& game, int16_t top) {
    ComputeCarrierLoad(game, top, -1);
    auto& counters = game.TypeCounters;
    const int16_t topType = game.Units.UnitType[top];
    // Slot 0 is read as the total with the top unit counted in, so 1 means that it stands alone.
    // An installation on top goes on to the listing whatever the total.
    if (!IsInstallationType(game, topType) && counters[0].CarriedCount == 1) return {};
    // The top unit is described elsewhere, so it leaves its type's count: three of a type with one
    // of them on top are listed as "2 other" and the plural name.
    --counters[topType].CarriedCount;
    std::vector<std::string> items;
    // Each pass picks the remaining type with the lowest Order and then zeroes its count, which is
    // what ends the loop. The strict comparison lets the lower type number go first when two
    // Orders are equal, and the starting value of 100 shuts out types of that Order or above.
    // Installations are passed over.
    for (;;) {
        int16_t best = 0, bestOrder = kNeverListedOrder;
        for (int16_t t = 1; t <= game.Rules.UnitTypeCount; ++t) {
            const auto& def = game.Rules.Type(t);
            if (def.CityType != 0 || counters[t].CarriedCount <= 0) continue;
            if (def.Order < bestOrder) best = t, bestOrder = def.Order;
        }
        if (best == 0) break;
        const auto& def = game.Rules.Type(best);
        const int16_t count = counters[best].CarriedCount;
        const std::string other = best == topType ? "other " : "";
        const bool singular = other.empty() && count == 1;
        items.push_back(Num(count) + " " + other + (singular ? def.Name : def.NamePlural));
        counters[best].CarriedCount = 0;
    }
    if (items.empty()) return {};
    return " Includes " + JoinWithAnd(items) + ".";
}

// Describes the top unit into `text`; true when it was described.
bool DescribeTopUnit(Game& game, int16_t top, const std::string& coordinates, std::string& text) {
    const UnitTable& units = game.Units;
    const int16_t owner = units.Owner[top];
    const bool debug = game.UnitsOnMap.DebugSwitch != 0;
    if (IsPlayerIndex(owner) && game.Players[owner].IsComputer != 0 && debug)
        text += " debug " + Num(top) + " " + std::string(MissionName(units.Mission[top])) +
                FormatAtCoordinates(units.Destination[top], -1, -1);
    if (owner == game.LocalPlayer || game.Reports.SeeAllUnits != 0) {
        if (debug) text += " debug " + Num(top);
        PlayFocusUnitCues(game, top);
        text += " " + UnitPlacementAndMovesText(game, top);
        return true;
    }
    const CellCoord cursor = game.MapCursor;
    // Another player's unit gets only its name, and only when both the adjacency and the detection
    // test pass. The coordinates go in here because LocationText is told to leave them out once a
    // unit is described. If either test fails, the false result sends SpeakCellReport to the last
    // sighting instead.
    if (PlayerUnitAdjacent(game, cursor.x, cursor.y, -1) != 0 &&
        IsUnitDetectedByPlayer(game, top) != 0) {
        text += " " + UnitNameForPlayer(game, top, game.LocalPlayer, 0) + coordinates;
        if (game.TypeOf(top).NoAllegiance == 0) PlayEnemyCue(game);
        return true;
    }
    return false;
}

// The enemy-near cue for an enemy shown next to the own top unit, else the radar cue for
// an enemy on its radar.
void PlayOwnUnitCues(Game& game, int16_t top) {
    const UnitTable& units = game.Units;
    const int16_t local = game.LocalPlayer;
    const CellCoord at = units.Position[top];
    // Looks at the 3 by 3 block around the unit, and only at the top unit of each cell. The first
    // enemy in plain sight plays its cue and returns, so at most one cue is heard and the radar
    // scan runs only when no such neighbour was found.
    for (int16_t x = at.x - 1; x <= at.x + 1; ++x) {
        for (int16_t y = at.y - 1; y <= at.y + 1; ++y) {
            if (!game.Map.OnMap(x, y)) continue;
            const int16_t other = game.Map.At(x, y).TopUnit;
            if (!units.IsUnit(other) || other == top) continue;
            if (PlayersAreEnemies(game, local, units.Owner[other]) == 0) continue;
            if (UnitTerrainHidesFromSight(game, other) != 0) continue;
            PlayEnemyNearCue(game);
            return;
        }
    }
    if (!HasStatus(units.Status[top], RadarFitted)) return;
    const int16_t range = game.TypeOf(top).RadarRange;
    for (int16_t u = 1; u <= units.UnitCount; ++u) {
        if (units.UnitType[u] == 0 || PlayersAreEnemies(game, local, units.Owner[u]) == 0) continue;
        // The distance is taken from the cursor, not from the unit's own position, so the caller
        // must pass the unit on the cursor cell. An enemy exactly at the radar range still counts.
        if (CellDistance(units.Position[u], game.MapCursor) > range) continue;
        if (UnitTerrainHidesFromRadar(game, u) != 0 || game.TypeOf(u).VisibleOnRadar == 0) continue;
        PlayRadarDetectCue(game);
        return;
    }
}

// The unit of another player last seen on the cursor cell (lowest Order, then lowest
// number); 0 when none.
int16_t LastSeenHere(const Game& game) {
    const UnitTable& units = game.Units;
    const int16_t local = game.LocalPlayer;
    int16_t best = 0;
    for (int16_t u = 1; u <= units.UnitCount; ++u) {
        if (units.UnitType[u] == 0 || units.Owner[u] == local) continue;
        if (units.LastSeenAt[u][local] != game.MapCursor) continue;
        // The strict comparison keeps the earlier unit on equal Orders: with units 4, 9 and 12 of
        // Orders 7, 3 and 3, unit 9 is returned.
        if (best == 0 || game.TypeOf(u).Order < game.TypeOf(best).Order) best = u;
    }
    return best;
}

// Words an old sighting of `seen` on the cursor cell and picks its cues. A unit with an allegiance
// gets the enemy cue, then the near cue if the adjacency test passes at its position, else the
// radar cue if the sighting is no older than the current turn.
void ReportLastSeen(Game& game, int16_t seen, const std::string& coordinates, std::string& text) {
    const UnitTable& units = game.Units;
    const int16_t local = game.LocalPlayer;
    const auto& def = game.TypeOf(seen);
    if (def.NoAllegiance == 0) {
        PlayEnemyCue(game);
        const CellCoord at = units.Position[seen];
        if (PlayerUnitAdjacent(game, at.x, at.y, -1) != 0)
            PlayEnemyNearCue(game);
        else if (units.LastSeenTime[seen][local] >= game.TurnNumber)
            PlayRadarDetectCue(game);
    }
    text += " " + UnitNameForPlayer(game, seen, local, 0) + coordinates;
    // An installation that belongs to nobody (owner 0) is named without the age of the sighting.
    // For the rest the age is a difference of turns: seen on turn 9 and reported on turn 12 gives
    // "3 moves ago".
    const bool freeInstallation = units.Owner[seen] == 0 && def.CityType != 0;
    if (!freeInstallation)
        text += " last seen here " + Num(game.TurnNumber - units.LastSeenTime[seen][local]) +
                " moves ago.";
}

// Outside the placement phase, or with the cursor already in the zone, nothing changes. Otherwise
// the error sound tells the player that the cursor has been moved to the middle of the zone.
void KeepCursorInPlacementZone(Game& game) {
    if (game.GameWide.PlacementPhase == 0) return;
    const int16_t local = game.LocalPlayer;
    if (CellInPlacementArea(game, local, game.MapCursor.x, game.MapCursor.y) != 0) return;
    PlayErrorBoop(game);
    const PlayerRecord& p = game.Players[local];
    // Dividing by 2.0 keeps the half until RoundToInt16 takes it: corners at 10 and 20 give 15,
    // corners at 10 and 15 give 12.5 before rounding.
    game.MapCursor = {
        RoundToInt16((p.PlacementZoneTopLeft.x + p.PlacementZoneBottomRight.x) / 2.0),
        RoundToInt16((p.PlacementZoneTopLeft.y + p.PlacementZoneBottomRight.y) / 2.0)};
}

} // namespace

void SpeakCellReport(Game& game) {
    if (!IsPlayerIndex(game.LocalPlayer)) return;
    KeepCursorInPlacementZone(game);
    const CellCoord cursor = game.MapCursor;
    if (!game.Map.OnMap(cursor.x, cursor.y)) return;
    std::string text;
    const std::string coordinates = game.Options.CellReportCoordinates != 0
                                        ? FormatAtCoordinates(cursor, -1, -1) + "."
                                        : std::string();
    // The refresh must come before TopUnit is read, or the report could describe an outdated
    // occupant. Sightings of an own top unit are then updated before the descriptions and
    // LastSeenHere rely on them.
    RefreshCellOccupant(game, cursor.x, cursor.y, -1);
    int16_t top = game.Map.At(cursor).TopUnit;
    if (OwnedByLocal(game, top)) UpdateSightings(game, top, 0);

    bool described = false;
    // Terrain must hide the unit from both sight and radar; hidden from only one of them, it still
    // goes through DescribeTopUnit.
    const bool hidden = game.Units.IsUnit(top) && !OwnedByLocal(game, top) &&
                        UnitTerrainHidesFromSight(game, top) != 0 &&
                        UnitTerrainHidesFromRadar(game, top) != 0;
    if (hidden) {
        // From here the cell reads as if it were empty: no last sighting is reported, the path
        // texts say "location", and the location sentence carries the coordinates.
        top = 0;
    } else {
        if (game.Units.IsUnit(top)) described = DescribeTopUnit(game, top, coordinates, text);
        // Every unit counts as seen (the builder's view too): so do the others on its cell.
        if (described && (OwnedByLocal(game, top) || game.Reports.SeeAllUnits != 0 ||
                          PlayerUnitAdjacent(game, cursor.x, cursor.y, -1) != 0))
            text += IncludesText(game, top);
        if (described) {
            const int16_t shown = game.Map.At(cursor).TopUnit;
            if (OwnedByLocal(game, shown) && game.Units.Owner[shown] > 0)
                PlayOwnUnitCues(game, shown);
        } else if (const int16_t seen = LastSeenHere(game); seen != 0) {
            ReportLastSeen(game, seen, coordinates, text);
        }
    }
    text += PathsPointingHereText(game, top);
    text += " " + LocationText(game, cursor.x, cursor.y, 0, !described);
    const std::string spoken = SpokenText(text);
    if (!spoken.empty()) game.services.Say(spoken, 0);
}

// Lists the local player's units whose flight path, path or following leads here. The path rows
// are matched against the map cursor, not against `unit`, so the result holds only for the
// cursor's cell. A unit that fits several rows is named once for each.
std::string PathsPointingHereText(Game& game, int16_t unit) {
    const UnitTable& units = game.Units;
    std::string kind = "location";
    if (units.IsUnit(unit))
        kind = IsInstallationType(game, units.UnitType[unit]) ? game.TypeOf(unit).Name : "unit";
    // One row of the search: the range of unit numbers, the status bit a unit must have, and the
    // column of UnitTable that holds its target cell.
    struct Scan {
        int16_t first, last;
        int32_t bit;
        std::vector<CellCoord> UnitTable::*target; // nullptr: follows the unit
        std::string_view phrase;
    };
    const int16_t cities = units.CityCount, count = units.UnitCount;
    // Cities hold the unit numbers 1 to CityCount, so the same PathSet bit is worded as a
    // production path for them and as a path for later units. With 3 cities and 10 units, the
    // second row covers 1 to 3 and the last two cover 4 to 10.
    const Scan scans[] = {
        {1, count, FlightPathSet, &UnitTable::FlightPathTarget, " has flight path to this "},
        {1, cities, PathSet, &UnitTable::Destination, " has production path set to this "},
        {static_cast<int16_t>(cities + 1), count, PathSet, &UnitTable::Destination,
         " has path set to this "},
        {static_cast<int16_t>(cities + 1), count, Following, nullptr, " is following this "},
    };
    std::string text;
    for (const Scan& scan : scans) {
        // With no unit here there is nothing to follow; without this test, a FollowedUnit of 0
        // would match a `unit` of 0.
        if (scan.target == nullptr && unit <= 0) continue;
        for (int16_t u = std::max<int16_t>(scan.first, 1); u <= scan.last; ++u) {
            if (!OwnedByLocal(game, u) || !HasStatus(units.Status[u], scan.bit)) continue;
            const bool match = scan.target != nullptr ? (units.*scan.target)[u] == game.MapCursor
                                                      : units.FollowedUnit[u] == unit;
            if (!match) continue;
            text += " " + UnitNameForPlayer(game, u, game.LocalPlayer, 0) +
                    FormatAtCoordinates(units.Position[u], -1, -1) + std::string(scan.phrase) +
                    kind + ".";
        }
    }
    return text;
}

// The first rule that applies gives the name: uncharted, the named area, plain land or water when
// no terrain is set, then the terrain type. Off the map the text is empty.
std::string CellTerrainName(const Game& game, int16_t x, int16_t y) {
    const MapCell* cell = game.Map.Find(x, y);
    if (cell == nullptr || !IsPlayerIndex(game.LocalPlayer)) return {};
    if (cell->Charted[game.LocalPlayer] == 0 && game.MapRules.SeeAllTerrain == 0)
        return " Uncharted ";
    const auto& names = game.UnitsOnMap.Areas.AreaNames;
    const auto& general = game.Rules.General;
    // Index 0 means no named area, and the upper bound keeps an index beyond the list from being
    // read. The builder also hears the terrain type after the area name.
    if (cell->AreaNameIndex > 0 && cell->AreaNameIndex < static_cast<int>(names.size())) {
        std::string text = names[cell->AreaNameIndex];
        if (game.MapBuilderMode != 0) text += " " + game.Rules.TerrainOf(cell->Terrain).TerrainName;
        return text;
    }
    if (cell->Terrain < 1) return " " + (cell->Land != 0 ? general.LandName : general.WaterName);
    return game.Rules.TerrainOf(cell->Terrain).TerrainName;
}

std::string LocationText(Game& game, int16_t x, int16_t y, int16_t ask, bool withCoordinates) {
    const MapCell* cell = game.Map.Find(x, y);
    if (cell == nullptr || !IsPlayerIndex(game.LocalPlayer)) return {};
    const auto& general = game.Rules.General;
    const std::string terrain = CellTerrainName(game, x, y);
    std::string text = withCoordinates ? terrain + FormatAtCoordinates({x, y}, -1, -1) + "."
                                       : "Location " + terrain;
    std::string area = AreaNameAt(game, x, y, ask);
    if (!TrimBlanks(area).empty() && !EqualsNoCase(area, general.LandName) &&
        !EqualsNoCase(area, general.WaterName))
        area = " in " + area;
    // The four characters cut off are the " in " put before the area above. The bare name is
    // looked for in the text, so that an area which already served as the terrain name is not said
    // twice.
    const std::string_view bare = area.size() > 4 ? std::string_view(area).substr(4) : "";
    if (area.size() > 4 && !ContainsNoCase(text, bare)) text += area;

    const int16_t local = game.LocalPlayer;
    const int32_t mines = cell->MineFields;
    if (MineFieldKnownTo(game, local, x, y) != 0) text += " known enemy mine field ";
    // Player n owns bit n - 1, so player 3 has 1 << 2 = 4. A local player of 0 gets no bit, which
    // also avoids a negative shift. All five bits together (31) mark a universal mine, which is
    // not announced as the player's own.
    const int32_t ownBit = local >= 1 ? 1 << (local - 1) : 0;
    // The builder plays no side: it says below whose mine is laid.
    if (game.MapBuilderMode == 0 && (mines & kAllLaidMines) != kAllLaidMines &&
        (mines & ownBit) != 0)
        text += " contains your mine field";
    // The mine messages are spoken at once, so the builder hears them before the text that is
    // returned here.
    if (game.MapBuilderMode != 0) {
        if ((mines & kAllLaidMines) == kAllLaidMines) {
            game.services.Say("Universal mine found here", 0);
        } else {
            for (int p = 1; p <= kMaxPlayers; ++p)
                if ((mines & (1 << (p - 1))) != 0)
                    game.services.Say("Mine planted here by " + game.Players[p].PlayerName, 0);
        }
        if (cell->Land != 0 && !ContainsNoCase(text, general.LandName))
            text += " " + general.LandName;
        // A name containing "sea" in either case already tells that the cell is water, so the
        // general water name is left out.
        if (cell->Land == 0 && !ContainsNoCase(text, general.WaterName) &&
            !ContainsNoCase(text, "SEA"))
            text += " " + general.WaterName;
    }
    return text;
}

namespace {

// The visible thing's text; `ask` as LocationText takes it (-1: no question about the land).
std::string VisibleThingText(Game& game, int16_t player, int16_t x, int16_t y, int16_t ask) {
    // Tries three sources in turn: the top unit if it is the player's own or all units are shown,
    // then a remembered sighting on this cell, then the location without coordinates.
    if (!game.Map.OnMap(x, y) || !IsPlayerIndex(player)) return {};
    const UnitTable& units = game.Units;
    const int16_t top = game.Map.At(x, y).TopUnit;
    const bool ownTop = units.IsUnit(top) && units.Owner[top] == player;
    if (ownTop || (game.Reports.SeeAllUnits != 0 && units.IsUnit(top)))
        return UnitNameForPlayer(game, top, game.LocalPlayer, 0);
    // The lowest unit number wins here, whereas LastSeenHere compares Orders first.
    for (int16_t u = 1; u <= units.UnitCount; ++u)
        if (units.UnitType[u] != 0 && units.LastSeenAt[u][player] == CellCoord{x, y})
            return UnitNameForPlayer(game, u, game.LocalPlayer, 0);
    return LocationText(game, x, y, ask, false);
}

} // namespace

std::string VisibleThingAtText(Game& game, int16_t player, int16_t x, int16_t y) {
    return VisibleThingText(game, player, x, y, 0);
}

std::string CursorPlaceText(Game& game) {
    const CellCoord at = game.MapCursor;
    // Said when the player comes back to the map: it never asks him to name the land.
    std::string thing = VisibleThingText(game, game.LocalPlayer, at.x, at.y, -1);
    // A bare cell's location sentence: only its terrain and area, the place is said after.
    constexpr std::string_view kLocationWord = "Location ";
    // Only a "Location " at the very start is cut. "Location  Land" becomes " Land", and the next
    // step takes off the blank that is left.
    if (thing.rfind(kLocationWord, 0) == 0) thing.erase(0, kLocationWord.size());
    // For a text of blanks alone the search gives npos, so everything is erased and the empty test
    // below catches it.
    thing.erase(0, thing.find_first_not_of(' '));
    if (thing.empty()) return {};
    return thing + FormatAtCoordinates(at, -1, -1);
}

// Silent unless a game is in progress or the map builder is active.
void SayCursorPlace(Game& game) {
    if (game.Combat.GameInProgress == 0 && game.MapBuilderActive == 0) return;
    const std::string place = CursorPlaceText(game);
    if (!place.empty()) game.services.Say(place, 0);
}

} // namespace vellumar
