/*
 * Decides which unit represents a map cell and answers who can hold, build, repair or fuel whom.
 * TopUnitAt computes the representative from the unit table, and RefreshCellOccupant stores it in
 * the cell's TopUnit, as RebuildCellOccupants does for the whole map. CellOccupant and the
 * carrying tests built on it read only that stored value, so a cell has to be refreshed after its
 * units change. ComputeCarrierLoad adds up what a carrier holds and uses the CarriedCount fields
 * of TypeCounters as shared working storage.
 */
#include "world/cell_occupants.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "net/unit_state_messages.h"
#include "world/unit_creation.h"
#include "world/unit_rules.h"

namespace vellumar {

namespace {

constexpr int16_t kHiddenOrder = 100; // a type of this Order never shows as a city's top

// Yes is -1 and no is 0 throughout, so results are to be tested against 0 and not against 1.
int16_t Flag(bool value) {
    return value ? -1 : 0;
}

// A cell off the map or without a terrain number hides nothing.
bool CellHidesFromSight(const Game& game, CellCoord cell) {
    const MapCell* mapCell = game.Map.Find(cell.x, cell.y);
    return mapCell && mapCell->Terrain > 0 &&
           game.Rules.TerrainOf(mapCell->Terrain).HiddenFromSight != 0;
}

// The value stays 32 bits wide, so a large production code cannot match a type number by being cut
// to 16 bits.
bool ListHas(const std::vector<int16_t>& list, int32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

std::string Upper(std::string text) {
    // The detour through unsigned char is needed because toupper is undefined for negative char
    // values.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

void RecordSighting(Game& game, int16_t viewer, int16_t unit) {
    if (!IsPlayerIndex(viewer)) return;
    game.Units.SetLastSeen(unit, viewer, game.Units.Position[unit]);
    game.Units.LastSeenTime[unit][viewer] = game.TurnNumber;
}

// Limits instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536.
int16_t ClampToInt16(long value) {
    return static_cast<int16_t>(std::clamp<long>(value, std::numeric_limits<int16_t>::min(),
                                                 std::numeric_limits<int16_t>::max()));
}

void CountCarried(Game& game, int16_t type) {
    if (type < 0 || type > kMaxUnitTypes) return;
    ++game.TypeCounters[type].CarriedCount;
    // Entry 0 keeps the total over all types, beside the count for each type.
    ++game.TypeCounters[0].CarriedCount;
}

// Walks the Carrier links downwards, so riders of riders are reached too. A destination other than
// 0 moves them to that unit's cell; 0 only counts them by type.
void UpdateCarriedUnitsOnce(Game& game, int16_t carrier, int16_t destination,
                            std::vector<bool>& visited) {
    auto& units = game.Units;
    // The visited list ends the recursion if two units are recorded as carrying each other.
    if (!units.IsValidSlot(carrier) || visited[carrier]) return;
    visited[carrier] = true;
    // City slots come first in the table and are never riders. The test for rider > 0 ends the
    // loop should the 16-bit index wrap past 32767.
    for (int16_t rider = units.CityCount + 1; rider <= units.UnitCount && rider > 0; ++rider) {
        if (units.UnitType[rider] == 0 || units.Carrier[rider] != carrier) continue;
        if (!game.TypeOf(rider).ContainList.empty())
            UpdateCarriedUnitsOnce(game, rider, destination, visited);
        if (destination != 0) {
            units.SetPosition(rider, units.Position[destination]);
            // The other players of a network game learn where the rider went.
            if (game.Announcements.RemoteGame != 0) {
                // In queue mode 2 the update joins the queue; otherwise it is sent at once.
                if (game.Announcements.NoticeQueueMode == 2)
                    QueueUnitStateUpdate(game, rider, units.Owner[rider], 0);
                else
                    SendUnitState(game, rider);
            }
        } else
            CountCarried(game, units.UnitType[rider]);
    }
}

} // namespace

int16_t TopUnitAt(Game& game, int16_t x, int16_t y) {
    auto& units = game.Units;
    // Slot 0 stands for no unit, so its type is held at 0 for code that looks up the type of an
    // empty result.
    units.UnitType[0] = 0;
    int16_t best = kHiddenOrder, result = 0;
    // The index lists a cell's slots in ascending order, as a scan of the table meets them.
    for (int16_t unit : units.SlotsAt({x, y})) {
        if (units.UnitType[unit] <= 0) continue;
        const auto& type = game.TypeOf(unit);
        // The strict comparison leaves a tie with the lower slot, and it bars types of Order 100
        // or more: Orders 5, 3, 3 in slots 40, 41, 42 give slot 41.
        if (type.Order < best) {
            best = type.Order;
            result = unit;
            if (type.CityType != 0) return unit;
        }
    }
    return result;
}

void RefreshCellOccupant(Game& game, int16_t x, int16_t y, int16_t redraw) {
    MapCell* cell = game.Map.Find(x, y);
    if (!cell) return;
    const int16_t top = cell->TopUnit = TopUnitAt(game, x, y);
    // An empty cell sees and charts nothing, so only the cursor is put back.
    if (top == 0) {
        game.services.SetCursor(game.MapCursor.x, game.MapCursor.y);
        return;
    }
    auto& units = game.Units;
    const int16_t owner = units.Owner[top];
    // The units one cell away stand on the eight cells round this one (row and column 0
    // included, as the table would find them). Each sighting writes what only the two
    // units' own cells decide, so the order they are met in makes no difference.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            const CellCoord around{static_cast<int16_t>(x + dx), static_cast<int16_t>(y + dy)};
            // Units on such terrain are left out in both directions: they neither record the top
            // unit nor are recorded by its owner.
            if (CellHidesFromSight(game, around)) continue;
            for (const int16_t other : units.SlotsAt(around)) {
                if (units.UnitType[other] <= 0 || units.Owner[other] == owner) continue;
                // Sightings are mutual, but owner 0 on either side records none.
                if (units.Owner[other] != 0) RecordSighting(game, units.Owner[other], top);
                if (owner >= 1) RecordSighting(game, owner, other);
            }
        }
    // Only computer players and the local player chart here; another human player's unit leaves
    // the map marks alone.
    const bool chartsHere =
        IsPlayerIndex(owner) && (game.Players[owner].IsComputer != 0 || owner == game.LocalPlayer);
    if (chartsHere) {
        // A top unit on hiding terrain still charts its surroundings, but the cells are not
        // redrawn.
        const bool hidden = CellHidesFromSight(game, units.Position[top]);
        for (int16_t cx = x - 1; cx <= x + 1; ++cx)
            for (int16_t cy = y - 1; cy <= y + 1; ++cy) {
                if (!game.Map.OnMap(cx, cy)) continue;
                game.Map.At(cx, cy).Charted[owner] = -1;
                if (redraw != 0 && !hidden) game.services.UpdateScreenCell(cx, cy, 0);
            }
    }
    game.services.SetCursor(game.MapCursor.x, game.MapCursor.y);
}

// The old values are cleared in a first pass, because the second compares each unit with the
// TopUnit found so far and a leftover could win. Equal Orders leave the lower slot in place.
void RebuildCellOccupants(Game& game) {
    for (int16_t y = 1; y <= game.Map.Height(); ++y)
        for (int16_t x = 1; x <= game.Map.Width(); ++x)
            game.Map.At(x, y).TopUnit = 0;
    auto& units = game.Units;
    for (int16_t unit = 1; unit <= units.UnitCount; ++unit) {
        if (units.UnitType[unit] <= 0) continue;
        MapCell* cell = game.Map.Find(units.Position[unit].x, units.Position[unit].y);
        if (!cell) continue;
        if (cell->TopUnit == 0 || game.TypeOf(unit).Order < game.TypeOf(cell->TopUnit).Order)
            cell->TopUnit = unit;
    }
}

int16_t CellOccupant(const Game& game, int16_t a, int16_t b) {
    CellCoord cell{a, b};
    // A second argument of -1 turns the first into a unit slot, whose position is then looked up.
    if (b == -1) {
        if (!game.Units.IsValidSlot(a)) return 0;
        cell = game.Units.Position[a];
    }
    const MapCell* mapCell = game.Map.Find(cell.x, cell.y);
    return mapCell ? mapCell->TopUnit : 0;
}

int16_t TypeCanContain(const Game& game, int16_t carrierType, int16_t type) {
    return Flag(game.Rules.IsType(carrierType) &&
                ListHas(game.Rules.Type(carrierType).ContainList, type));
}

int16_t TypeCanBuild(const Game& game, int16_t producerType, int32_t productionCode) {
    return Flag(game.Rules.IsType(producerType) &&
                ListHas(game.Rules.Type(producerType).BuildList, productionCode));
}

int16_t TypeCanRepair(const Game& game, int16_t repairerType, int16_t type) {
    return Flag(game.Rules.IsType(repairerType) &&
                ListHas(game.Rules.Type(repairerType).RepairList, type));
}

int16_t TypeCanFuel(const Game& game, int16_t fuellerType, int16_t type) {
    return Flag(game.Rules.IsType(fuellerType) &&
                ListHas(game.Rules.Type(fuellerType).FuelList, type));
}

int16_t TypeAllowedForFaction(const Game& game, int16_t player, int16_t type) {
    // Missing information permits: an invalid player, a faction that is empty or "0", and a type
    // without a faction list all give -1. Otherwise the names are compared without regard to case.
    if (type < 0 || !IsPlayerIndex(player)) return -1;
    const std::string& faction = game.Players[player].FactionName;
    if (faction.empty() || faction == "0") return -1;
    const auto& factions = game.Rules.Type(type).FactionList;
    if (factions.empty()) return -1;
    const std::string wanted = Upper(faction);
    return Flag(std::any_of(factions.begin(), factions.end(),
                            [&](const std::string& name) { return Upper(name) == wanted; }));
}

// Tests type and ownership only, not room. A NoAllegiance carrier also accepts units of other
// owners.
int16_t UnitCanHoldUnit(const Game& game, int16_t carrier, int16_t unit) {
    const auto& units = game.Units;
    if (!units.IsValidSlot(carrier) || !units.IsValidSlot(unit)) return 0;
    const auto& type = game.TypeOf(carrier);
    if (!ListHas(type.ContainList, units.UnitType[unit])) return 0;
    return Flag(units.Owner[carrier] == units.Owner[unit] || type.NoAllegiance != 0);
}

int16_t IsUnitCarried(const Game& game, int16_t unit, int16_t cityCounts) {
    if (!game.Units.IsValidSlot(unit)) return 0;
    const int16_t top = CellOccupant(game, unit, -1);
    if (top == unit) return 0;
    // With cityCounts set, a unit beneath a city counts as carried even if the city's type does
    // not list it.
    if (cityCounts != 0 && game.TypeOf(top).CityType != 0) return -1;
    return UnitCanHoldUnit(game, top, unit);
}

int16_t CellTopUnitCanHold(const Game& game, int16_t unit, int16_t x, int16_t y, int16_t noCity) {
    // The coordinates go to CellOccupant unchanged, so y = -1 makes x a unit slot here too.
    const int16_t top = CellOccupant(game, x, y);
    if (noCity != 0 && game.TypeOf(top).CityType != 0) return 0;
    return UnitCanHoldUnit(game, top, unit);
}

int16_t UnitsShareCell(const Game& game, int16_t a, int16_t b) {
    if (!game.Units.IsValidSlot(a) || !game.Units.IsValidSlot(b)) return 0;
    return Flag(game.Units.Position[a] == game.Units.Position[b]);
}

void UpdateCarriedUnits(Game& game, int16_t carrier, int16_t destination) {
    if (!game.Units.IsValidSlot(carrier) || !game.Units.IsValidSlot(destination)) return;
    // Made afresh for each call, with an entry for each slot from 0 to UnitCount.
    std::vector<bool> visited(static_cast<size_t>(game.Units.UnitCount) + 1, false);
    UpdateCarriedUnitsOnce(game, carrier, destination, visited);
}

CarrierLoadResult ComputeCarrierLoad(Game& game, int16_t unit, int16_t cellMode) {
    CarrierLoadResult result;
    if (!game.Units.IsValidSlot(unit)) return result;
    const auto& units = game.Units;
    const auto& type = game.TypeOf(unit);
    result.CarrierTotalSize = type.Size;
    // The counters are shared by all calls and left filled on return, so a caller that wants the
    // counts has to read them before the next call.
    for (auto& counter : game.TypeCounters)
        counter.CarriedCount = 0;

    const auto othersOnCell = [&](auto&& visit) {
        // Slots up to CityCount are cities and are passed over.
        for (int16_t other : units.SlotsAt(units.Position[unit]))
            if (other > units.CityCount && units.UnitType[other] != 0) visit(other);
    };

    // Here everything on the cell is counted whether or not it could be carried, including the
    // unit itself when it is no city.
    if (cellMode != 0 || type.CityType != 0) {
        othersOnCell([&](int16_t other) { CountCarried(game, units.UnitType[other]); });
        // Only CarriedCount is read in this mode; the room gets a defined value.
        result.CarrierRoomLeft = type.CityType != 0 ? kCityRoom : 0;
        return result;
    }
    if (IsPlayerIndex(units.Owner[unit]) && game.Players[units.Owner[unit]].IsComputer != 0) {
        if (type.ContainList.empty()) return result;
        // The computer counts every unit on the cell that the carrier could hold.
        othersOnCell([&](int16_t other) {
            for (int16_t listed : type.ContainList)
                if (listed == units.UnitType[other]) CountCarried(game, units.UnitType[other]);
        });
    } else {
        UpdateCarriedUnits(game, unit, 0);
    }

    long load = 0;
    // Bounded by both the rule set's types and the counter table. The sum starts at type 1 because
    // entry 0 holds the total and would count the load twice.
    const int lastType = std::min<int>(game.Rules.UnitTypeCount, kMaxUnitTypes);
    for (int t = 1; t <= lastType; ++t)
        load += static_cast<long>(game.Rules.UnitTypes[t].Size) * game.TypeCounters[t].CarriedCount;
    const int16_t clampedLoad = ClampToInt16(load);
    if (type.ContainerHit == 4 && type.Hits != 0) {
        // Damage shrinks the room in proportion to the hits left; the room left is rounded
        // once, after the load is taken off (5 / 10 x 9 - 1 = 3.5 gives 4, not 4 - 1 = 3).
        const double room = static_cast<double>(units.Hits[unit]) / type.Hits * type.MaxContents;
        // In the default rounding mode lrint takes halves to the even number: 5 / 10 x 9 - 2 = 2.5
        // gives 2.
        result.CarrierRoomLeft = ClampToInt16(std::lrint(room - clampedLoad));
    } else {
        // An overloaded carrier gets a negative room: 4 for MaxContents with a load of 6 gives -2.
        result.CarrierRoomLeft = ClampToInt16(static_cast<long>(type.MaxContents) - clampedLoad);
    }
    result.CarrierLoad = clampedLoad;
    // The carrier's own size plus its load, so a size of 2 carrying 5 comes to 7.
    result.CarrierTotalSize = ClampToInt16(static_cast<long>(type.Size) + clampedLoad);
    return result;
}

} // namespace vellumar
