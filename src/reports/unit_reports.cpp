/*
 * Turns the state of one unit into sentences and sends them to the speech service.
 * SpeakCurrentUnit and SpeakUnitStatus pick a unit and join texts made by the builders;
 * UnitPlacementAndMovesText calls UnitStatusText, which in turn joins production, orders and
 * convoy membership. A flag named `said` travels by reference through the production and order
 * helpers, and " Idle. " is added when none of them raised it. SpeakAnchorDistance stands apart
 * and measures from the map cursor to the anchor.
 */
#include "reports/unit_reports.h"

#include <cstdlib>
#include <string_view>
#include <vector>

#include "ai/missions.h"
#include "audio/cues.h"
#include "combat/production_codes.h"
#include "movement/order_commands.h"
#include "movement/status_flags.h"
#include "reports/cell_report.h"
#include "reports/report_text.h"
#include "reports/unit_names.h"
#include "world/cell_occupants.h"
#include "world/path_search.h"
#include "world/sightings.h"
#include "world/unit_naming.h"
#include "world/unit_rules.h"

namespace vellumar {

namespace {

constexpr int16_t kRadarGivenAtCreation = 2;
// F6 on a unit that stands in the open: without it the key would say nothing at all.
constexpr std::string_view kNotWithinAnything = "Not within anything.";

std::string Num(int value) {
    return std::to_string(value);
}

std::string NameOf(const Game& game, int16_t unit) {
    return UnitNameForPlayer(game, unit, game.LocalPlayer, 0);
}

// Gates the production piece of the status text: the local player's own units pass, and other
// owners' units pass only while SeeAllUnits is on.
bool Shows(const Game& game, int16_t unit) {
    return game.Units.Owner[unit] == game.LocalPlayer || game.Reports.SeeAllUnits != 0;
}

// The start placement rule of a unit on a map being built.
std::string PlacementRuleText(const Game& game, int16_t unit) {
    // On a map being built, Mission holds the placement rule and OrderTime the number of a unit
    // type. In play the same OrderTime field holds the turn a timed sentry ends, so the two
    // readings must not be mixed.
    const std::string type = game.Rules.Type(game.Units.OrderTime[unit]).Name;
    switch (game.Units.Mission[unit]) {
    case 1:
        return " Place in this land or water";
    case 2:
        return " place in this named area";
    case 3:
        return " place in " + type + " anywhere in this land";
    case 4:
        return " Place in " + type + "  anywhere in this name area";
    case 5:
        return " Place in " + type + " anywhere in map";
    case 6:
        return " Place anywhere in map";
    case 7:
        return " place anywhere in the unit's placement area";
    case 8:
        return "Fixed Position";
    default:
        return {};
    }
}

// The production piece; sets `said` when a production is told.
std::string ProductionText(Game& game, int16_t unit, bool& said) {
    const UnitTable& units = game.Units;
    const auto& general = game.Rules.General;
    const int32_t code = units.Production[unit];
    const int16_t progress = units.ProductionProgress[unit];
    // `said` stays as it was here, so an installation that builds nothing and has no order is also
    // called idle.
    if (code == 0) return " building nothing.";
    // Negative codes stand for works on the land or water and positive ones for unit type numbers.
    // `said` is raised before the switch, so a negative code with no case below yields no text and
    // still keeps " Idle. " away.
    if (code < 0) {
        said = true;
        switch (code) {
        case kLandWorks:
            return " Will build the " + general.LandName + " in " +
                   Num(general.LandBuildTime - progress) + " moves.";
        case kWaterWorks:
            return " Will create the " + general.WaterName + "way in " +
                   Num(general.WaterBuildTime - progress) + " moves.";
        case kLayMineField:
            return " Will lay the mine field in " + Num(general.MineLayingTime - progress) +
                   " moves.";
        case kRemoveMineField:
            return " Will remove the mine field in " + Num(general.MineRemovalTime - progress) +
                   " moves.";
        default:
            return {};
        }
    }
    // In the map builder a unit being produced is not told and `said` is left alone; the works
    // above are told there too.
    if (game.MapBuilderMode != 0) return {};
    const auto& product = game.Rules.Type(static_cast<int>(code));
    // The first unit of a run may take a different time. With FirstBuild 30, BuildTime 20 and
    // progress 5, the text says 25 moves while FirstBuildPending is set and 15 once it is cleared.
    const bool first = HasStatus(units.Status[unit], FirstBuildPending);
    std::string text = " Will produce a " + product.Name;
    if (HasStatus(units.Status[unit], ProduceWithRadar)) text += " with " + general.RadarName;
    said = true;
    return text + " in " + Num((first ? product.FirstBuild : product.BuildTime) - progress) +
           " moves.";
}

std::string FlightPathText(Game& game, int16_t unit) {
    const CellCoord target = game.Units.FlightPathTarget[unit];
    return " Flight Path set to " + VisibleThingAtText(game, game.LocalPlayer, target.x, target.y) +
           Num(target.x) + ", " + Num(target.y) + ". ";
}

// North and South assign the word while West and East append to it, so the order of the tests
// matters: North with West gives "NorthWest", and East alone gives "East".
std::string HeadingWord(int32_t status) {
    std::string word;
    if (HasStatus(status, HeadingNorth)) word = "North";
    if (HasStatus(status, HeadingSouth)) word = "South";
    if (HasStatus(status, HeadingWest)) word += "West";
    if (HasStatus(status, HeadingEast)) word += "East";
    return word;
}

// The orders of an installation; sets `said` when one applies.
std::string InstallationOrders(Game& game, int16_t unit, bool& said) {
    // A path and a flight path can both be told for an installation, since neither test returns
    // early. The path is worded as one for the units it produces, hence the plural of the product.
    const UnitTable& units = game.Units;
    const int32_t status = units.Status[unit];
    std::string text;
    if (HasStatus(status, PathSet)) {
        const CellCoord dest = units.Destination[unit];
        const int32_t code = units.Production[unit];
        // A producer of works or of nothing has no unit type to name: the plural stays empty.
        const std::string plural =
            code > 0 ? game.Rules.Type(static_cast<int>(code)).NamePlural : "";
        text += " Path set for  " + plural + " to " +
                VisibleThingAtText(game, game.LocalPlayer, dest.x, dest.y) +
                FormatAtCoordinates(dest, -1, -1) + " " + DistanceToDestinationText(game, unit) +
                ". ";
        said = true;
    }
    if (HasStatus(status, FlightPathSet)) {
        text += FlightPathText(game, unit);
        said = true;
    }
    return text;
}

// The orders of a unit that is not an installation; sets `said` when one applies.
std::string MovingUnitOrders(Game& game, int16_t unit, bool& said) {
    const UnitTable& units = game.Units;
    const int32_t status = units.Status[unit];
    const CellCoord dest = units.Destination[unit];
    // Raised up front so that every early return below counts as an order; it is lowered again
    // only when no test matched.
    said = true;
    if (HasStatus(status, PathSet)) {
        const std::string thing = VisibleThingAtText(game, game.LocalPlayer, dest.x, dest.y);
        // A direct path names its target without the coordinates; other paths add the column and
        // row.
        std::string text = HasStatus(status, DirectPath)
                               ? "Path set to " + thing
                               : " Path set to " + thing + ", " + Num(dest.x) + ", " + Num(dest.y);
        return text + " " + DistanceToDestinationText(game, unit) + ". ";
    }
    if (HasStatus(status, FlightPathSet)) return FlightPathText(game, unit);
    // The two ends of a patrol are kept in separate fields: Destination holds one and PatrolEnd
    // the other.
    if (HasStatus(status, Patrolling)) {
        const CellCoord end = units.PatrolEnd[unit];
        return " On patrol between " + Num(dest.x) + ", " + Num(dest.y) + " and " + Num(end.x) +
               ", " + Num(end.y) + ".";
    }
    if ((status & kHeadingBits) != 0) return " Moving " + HeadingWord(status) + ". ";
    said = false;
    return {};
}

// The tests run in order of precedence and the first match ends the search, so a unit that follows
// another is not also reported as roaming or on sentry. Paths, patrols and headings come last,
// through the helper for installations or the one for other units.
std::string OrdersText(Game& game, int16_t unit, bool& said) {
    const UnitTable& units = game.Units;
    const int32_t status = units.Status[unit];
    const bool installation = game.TypeOf(unit).CityType != 0;
    if (HasStatus(status, Following)) {
        said = true;
        return " Following " +
               UnitDisplayName(game, units.FollowedUnit[unit], 0, NameModeList, -1, 0) + ". ";
    }
    // The comma operator raises `said` first and then returns the text.
    if (HasStatus(status, RandomMoveOrder)) return said = true, " Moving randomly. ";
    if (HasStatus(status, Roaming)) return said = true, " Roaming. ";
    // Installations are left out here because the full status text tells their sentry state as
    // "Auto Sentry".
    if (HasStatus(status, OnSentry) && !installation) {
        said = true;
        // OrderTime is the turn on which the sentry ends, so what remains is a difference: 40 at
        // turn 35 is spoken as 5.
        if (HasStatus(status, TimedSentry))
            return " on sentry for the next " + Num(units.OrderTime[unit] - game.TurnNumber) +
                   "moves. ";
        return " on sentry. ";
    }
    if (installation) return InstallationOrders(game, unit, said);
    // MovingUnitOrders writes false when it finds no order. The separate flag keeps that from
    // wiping out a `said` that the production text has already raised.
    bool applied = false;
    std::string text = MovingUnitOrders(game, unit, applied);
    if (applied) said = true;
    return text;
}

void SayIfAny(Game& game, const std::string& text) {
    if (!text.empty()) game.services.Say(text, 0);
}

} // namespace

void SpeakCurrentUnit(Game& game) {
    const int16_t unit = game.SelectedUnit;
    if (!game.Units.IsUnit(unit)) return;
    // The cues belong to a change of selection. LastFocusUnit remembers the unit they were last
    // played for, so repeating the command on the same unit speaks without them.
    if (unit != game.Tick.LastFocusUnit) {
        PlayFocusUnitCues(game, unit);
        PlayRadarContactCue(game, unit);
        game.Tick.LastFocusUnit = unit;
    }
    // The cell's occupant and the sightings are refreshed before any text is built, because the
    // wording below depends on what the cell shows.
    const CellCoord at = game.Units.Position[unit];
    RefreshCellOccupant(game, at.x, at.y, -1);
    UpdateSightings(game, unit, 0);
    std::string text = " " + UnitPlacementAndMovesText(game, unit);
    const int16_t carrier = game.Units.Carrier[unit];
    const int16_t shown = CellOccupant(game, unit, -1);
    // A unit without a carrier can still stand in something, such as a city on its cell, so the
    // shown unit is named if it can hold this one. This test needs a carrier below 1 and the next
    // one a carrier of at least 1, so " within " is added at most once.
    if (carrier < 1 && game.Units.IsUnit(shown) && UnitCanHoldUnit(game, shown, unit) != 0)
        text += " within " + NameOf(game, shown);
    if (carrier >= 1 && game.Units.IsValidSlot(carrier)) text += " within " + NameOf(game, carrier);
    // The location is that of the map cursor, not of the unit's stored position.
    text += DescribeUnitContents(game, unit) + " " +
            LocationText(game, game.MapCursor.x, game.MapCursor.y, 0, false);
    if (game.UnitsOnMap.DebugSwitch != 0) game.services.Say("debug " + Num(unit), 0);
    SayIfAny(game, SpokenText(text));
}

std::string UnitPlacementAndMovesText(Game& game, int16_t unit) {
    if (!game.Units.IsUnit(unit)) return {};
    const UnitTable& units = game.Units;
    const auto& def = game.TypeOf(unit);
    std::string radar;
    // Radar is mentioned only when it was fitted to this unit; a type whose HasRadar equals
    // kRadarGivenAtCreation is left without the remark.
    if (HasStatus(units.Status[unit], RadarFitted) && def.HasRadar != kRadarGivenAtCreation)
        radar = " with " + game.Rules.General.RadarName;
    std::string text = UnitNameForPlayer(game, unit, game.LocalPlayer, -1) + radar +
                       FormatAtCoordinates(units.Position[unit], -1, -1) + "." + " " +
                       UnitStatusText(game, unit, false);
    // The builder tells the placement rule in place of moves and bombards. In play, installations
    // get neither, so their sentence goes from the status straight to the note.
    if (game.MapBuilderMode != 0) {
        text += PlacementRuleText(game, unit);
    } else if (def.CityType == 0) {
        const int16_t moves = UnitMovesLeft(game, unit);
        text += moves > 0 ? " " + Num(moves) + " moves remaining." : " No moves remaining.";
        if (def.MaxBombards > 0)
            text += " " + Num(UnitBombardsLeft(game, unit)) + " bombards remaining.";
    }
    if (!units.UnitNote[unit].empty()) text += " Note: " + units.UnitNote[unit] + ".";
    return text;
}

std::string UnitStatusText(Game& game, int16_t unit, bool shortForm) {
    if (!game.Units.IsUnit(unit)) return {};
    const UnitTable& units = game.Units;
    const auto& def = game.TypeOf(unit);
    std::string text;
    // Raised by production, orders or convoy membership. Hits, fuel and "Auto Sentry" do not raise
    // it, so a damaged unit without orders is still told as idle.
    bool said = false;
    // A type with an empty BuildList produces nothing, so the production piece is skipped for it,
    // as it is for units that Shows hides.
    if (Shows(game, unit) && !def.BuildList.empty()) text += ProductionText(game, unit, said);
    if (!shortForm) {
        const int16_t owner = units.Owner[unit];
        // With the debug switch on, a computer player's unit reports its mission and destination
        // and returns here, before hits, orders, fuel and convoy.
        if (IsPlayerIndex(owner) && game.Players[owner].IsComputer != 0 &&
            game.UnitsOnMap.DebugSwitch != 0) {
            text += " " + std::string(MissionName(units.Mission[unit]));
            const CellCoord dest = units.Destination[unit];
            // Map columns start at 1, so a destination column of 0 means there is no place to
            // name.
            if (dest.x > 0)
                text += " " + VisibleThingAtText(game, game.LocalPlayer, dest.x, dest.y) +
                        FormatAtCoordinates(dest, -1, -1);
            return SpokenText(text);
        }
        if (def.CityType != 0 && HasStatus(units.Status[unit], OnSentry))
            text += " Auto Sentry is on. ";
        // An installation is not worn down by fights (a taken city keeps the hits of its
        // capture, which nothing repairs): as on the map, only other units are damaged.
        if (def.CityType == 0 && units.Hits[unit] < def.Hits)
            text += " Hits remaining " + Num(units.Hits[unit]) + ". ";
    }
    text += OrdersText(game, unit, said);
    if (!shortForm && def.UsesFuel != 0)
        text += " Fuel remaining " + Num(UnitFuelLeft(game, unit)) + ". ";
    std::vector<int16_t> chain;
    // A chain counted as 1 is not a convoy; it takes more than one.
    if (CollectFollowChain(game, unit, chain) > 1) {
        text += " In convoy. ";
        said = true;
    }
    if (!said) text += " Idle. ";
    return SpokenText(text);
}

std::string ProductionStatusText(Game& game, int16_t unit) {
    // Unlike UnitStatusText this makes no Shows test, so the caller decides whose production may
    // be told. The " building nothing." text is dropped because it leaves `said` false.
    if (!game.Units.IsUnit(unit) || game.TypeOf(unit).BuildList.empty()) return {};
    bool said = false;
    const std::string text = ProductionText(game, unit, said);
    return said ? SpokenText(text) : std::string();
}

std::string DistanceToDestinationText(const Game& game, int16_t unit) {
    if (!game.Units.IsValidSlot(unit)) return {};
    // A slot of 0 or less means no stored path. Both the pool's stated size and the vector's real
    // size are checked before the lookup, so a stale slot number gives "" rather than a read past
    // the end.
    const int16_t slot = game.Units.PathSlot[unit];
    const auto& pool = game.Movement.PathPool;
    if (slot <= 0 || slot > game.Movement.PathPoolSize || slot >= static_cast<int>(pool.size()))
        return {};
    return " Distance to destination" + Num(pool[slot].StepsLeft);
}

void SpeakUnitStatus(Game& game, int16_t command) {
    // Rejects everything outside the five commands without a sound. The default case of the switch
    // below depends on this: only kStatusHits can reach it.
    if (command < kStatusCoordinates || command > kStatusHits) return;
    const UnitTable& units = game.Units;
    // The selected unit wins even when the cursor is elsewhere; the cursor's cell is consulted
    // only when nothing is selected.
    const int16_t unit = game.SelectedUnit > 0
                             ? game.SelectedUnit
                             : CellOccupant(game, game.MapCursor.x, game.MapCursor.y);
    if (!units.IsUnit(unit) || units.Owner[unit] != game.LocalPlayer) {
        PlayErrorBoop(game);
        return;
    }
    const auto& def = game.TypeOf(unit);
    const CellCoord cursor = game.MapCursor;
    switch (command) {
    case kStatusCoordinates:
        game.services.Say("Coordinates " + Num(cursor.x) + " " + Num(cursor.y), 0);
        break;
    case kStatusMoves:
        game.services.Say("Moves left " + Num(UnitMovesLeft(game, unit)), 0);
        if (def.MaxBombards > 0)
            game.services.Say("Bombards left " + Num(UnitBombardsLeft(game, unit)), 0);
        if (def.UsesFuel != 0) game.services.Say(", Fuel " + Num(UnitFuelLeft(game, unit)), 0);
        break;
    case kStatusContents: {
        SayIfAny(game, DescribeUnitContents(game, unit));
        const int16_t carrier = units.Carrier[unit];
        // The carrier is named first. Failing that, another unit shown on the cell counts as the
        // holder, and the comparison with `unit` keeps a unit from being within itself.
        const int16_t shown = CellOccupant(game, unit, -1);
        if (carrier >= 1 && units.IsValidSlot(carrier))
            game.services.Say("Within " + NameOf(game, carrier), 0);
        else if (units.IsUnit(shown) && shown != unit)
            game.services.Say("Within " + NameOf(game, shown), 0);
        else
            game.services.Say(std::string(kNotWithinAnything), 0);
        break;
    }
    case kStatusOrders:
        // The short form leaves out hits, fuel and "Auto Sentry", which have no place in a
        // sentence about orders.
        game.services.Say(SpokenText(UnitStatusText(game, unit, true) + " in " +
                                     LocationText(game, cursor.x, cursor.y, 0, false)),
                          0);
        break;
    default:
        game.services.Say(units.Hits[unit] >= def.Hits
                              ? std::string("Undamaged.")
                              : Num(units.Hits[unit]) + " of " + Num(def.Hits) + " hits remaining",
                          0);
        break;
    }
}

std::string AnchorOffsetText(CellCoord cursor, CellCoord anchor) {
    // Rows grow to the north and columns to the east. Cursor (9, 4) and anchor (4, 6) give dy = -2
    // and dx = 5: "2 to the south and 5 to the east of the anchor."
    const int dy = cursor.y - anchor.y, dx = cursor.x - anchor.x;
    std::string text;
    if (dy != 0) text += Num(std::abs(dy)) + (dy > 0 ? " to the north" : " to the south");
    // Two offsets are two numbers: a word between them keeps the second off the first.
    if (dy != 0 && dx != 0) text += " and ";
    if (dx != 0) text += Num(std::abs(dx)) + (dx < 0 ? " to the west" : " to the east");
    return text + " of the anchor.";
}

void SpeakAnchorDistance(Game& game, CellCoord anchor, int16_t anchorUnit) {
    if (anchor.x == 0) {
        game.services.Say("Anchor not set", 0);
        return;
    }
    const CellCoord cursor = game.MapCursor;
    const int16_t distance = CellDistance(cursor, anchor);
    // Leaving here also keeps AnchorOffsetText from being called with two equal cells, for which
    // it would name no direction.
    if (distance == 0) {
        game.services.Say("No distance away.", 0);
        return;
    }
    game.services.Say("The straight line distance  is " + Num(distance) +
                          " away, and this unit is " + AnchorOffsetText(cursor, anchor),
                      0);
    if (anchorUnit == 0) return;
    // The no-route value must be tested before 1 is taken off. A path length of 6 is spoken as a
    // travel distance of 5.
    const int16_t steps = PathLength(game, anchorUnit, 0, 0, cursor.x, cursor.y);
    game.services.Say(steps == kNoPathLength ? std::string("There is no actual route for this unit")
                                             : "The travel distance is " + Num(steps - 1),
                      0);
}

} // namespace vellumar
