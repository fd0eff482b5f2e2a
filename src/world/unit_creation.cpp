/*
 * Puts new units into the slot table, resets and hands over existing ones, queues unit state for
 * the other players and adds up points. Creation checks its arguments, looks for a producer on the
 * cell, gets a slot, clears it, fills it from the type and the producer, and only then places it
 * and reports it in a remote game. A change of owner resets the unit first; after that only the
 * local player, outside the map builder, goes on to naming and production. Both paths draw the
 * local player's serial numbers from one counter per type.
 */
#include "world/unit_creation.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <string>

#include "audio/announce.h"
#include "combat/production.h"
#include "movement/status_flags.h"
#include "net/unit_state_messages.h"
#include "reports/surroundings.h"
#include "reports/unit_names.h"
#include "world/area_names.h"
#include "world/cell_occupants.h"
#include "world/regions.h"
#include "world/unit_naming.h"
#include "world/unit_rules.h"

namespace vellumar {

namespace {

// Lies above the player bits of kOtherPlayersMask (0x02 to 0x20), so the name mark and the player
// marks share SyncPending without touching each other.
constexpr int16_t kNameSyncBit = 0x40;
constexpr int16_t kOtherPlayersMask = 0x3E; // SyncPending bits of players 1..5
// A production question the player keeps leaving unanswered is not asked for ever.
constexpr int kMaxProductionQuestions = 10;

std::string Upper(std::string_view text) {
    std::string upper(text);
    // The cast to unsigned char matters: toupper is undefined for a negative char other than EOF,
    // which a letter outside ASCII can be.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    // Text of blanks alone gives an empty string; without this test the substr below would start
    // at npos and throw.
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

bool IsComputerPlayer(const Game& game, int16_t player) {
    // The index test comes first, so a player number out of range counts as no computer player
    // instead of reading past Players.
    return IsPlayerIndex(player) && game.Players[player].IsComputer != 0;
}

int16_t NextSerialNumber(Game& game, int16_t type) {
    int16_t& built = game.TypeCounters[type].BuiltCount;
    // The count stops at 32767 rather than wrapping to a negative number; units built after that
    // share the last serial number.
    if (built < std::numeric_limits<int16_t>::max()) ++built;
    return built;
}

// The first unit on the cell whose type can hold the new type: the producer. 0 if none.
int16_t FindProducer(const Game& game, int16_t type, CellCoord cell) {
    // SlotsAt runs in ascending slot order, so of several units that could hold the type the
    // lowest number is taken.
    for (int16_t unit : game.Units.SlotsAt(cell))
        if (TypeCanContain(game, game.Units.UnitType[unit], type)) return unit;
    return 0;
}

// The first free slot of the right kind, else a new last slot. 0 when the table is full
// or cannot grow.
int16_t FindFreeSlot(Game& game, bool cityType) {
    auto& units = game.Units;
    // With CityCount 10 and UnitCount 40, a city searches slots 1 to 10 and another unit slots 11
    // to 40.
    const int16_t first = cityType ? 1 : static_cast<int16_t>(units.CityCount + 1);
    const int16_t last = cityType ? std::min(units.CityCount, units.UnitCount) : units.UnitCount;
    // The test slot > 0 ends the loop if the counter wraps past 32767, where slot <= last alone
    // would hold for ever.
    for (int16_t slot = std::max<int16_t>(first, 1); slot <= last && slot > 0; ++slot)
        if (units.UnitType[slot] == 0) return slot;
    // At a UnitCount of 8999 the table still grows, to slot 9000; at 9000 a search that finds no
    // gap gives 0.
    if (units.UnitCount > kMaxSearchedUnitCount) return 0;
    const auto grown = static_cast<int16_t>(units.UnitCount + 1);
    return units.ResizeUnitArraysPreserve(grown) ? grown : 0;
}

std::string CreationNotice(const Game& game, int16_t type, int16_t x, int16_t y, int16_t producer) {
    const auto& def = game.Rules.Type(type);
    const auto& units = game.Units;
    std::string text;
    // At x 0 the unit has no cell to name, so the place is left out; without a producer as well
    // the text stays empty, and CreateUnit then announces nothing.
    if (x != 0) text = def.Name + " created at " + std::to_string(x) + ", " + std::to_string(y);
    if (producer == 0) return text;
    if (HasStatus(units.Status[producer], ProduceWithRadar))
        text += " with " + game.Rules.General.RadarName + ".";
    const auto& producerType = game.TypeOf(producer);
    if (units.UnitName[producer] != producerType.Name && producerType.CityType != 0)
        text += " by " + UnitNameForPlayer(game, producer, -1, 0) + ".";
    return text;
}

// Takes over what the producer passes on: its path, a flight path, its radar.
void InheritFromProducer(Game& game, int16_t unit, int16_t type, int16_t producer) {
    auto& units = game.Units;
    const auto& def = game.Rules.Type(type);
    const auto& producerType = game.TypeOf(producer);
    // Without a producer the status counts as 0, so nothing is copied from slot 0.
    const int32_t producerStatus = producer != 0 ? units.Status[producer] : 0;
    // Only the destination is handed on, not the producer's PathSlot.
    if (def.CityType == 0 && producerType.CityType != 0 && HasStatus(producerStatus, PathSet)) {
        units.Status[unit] |= PathSet;
        units.Destination[unit] = units.Destination[producer];
    }
    if (def.CanAcquireFlightPath != 0) {
        // Comes after the plain path on purpose of order: when the producer has both, the flight
        // path's target overwrites the destination copied above.
        if (HasStatus(producerStatus, FlightPathSet) && producerType.CanImpartFlightPath != 0) {
            units.Status[unit] |= PathSet;
            units.Destination[unit] = units.FlightPathTarget[producer];
        }
        units.FuelUsed[unit] = 0;
    }
    // A type with HasRadar 2 is fitted whoever produced it; with other values it depends on the
    // producer's ProduceWithRadar.
    if (HasStatus(producerStatus, ProduceWithRadar) || def.HasRadar == 2)
        units.Status[unit] |= RadarFitted;
}

void SendCreation(Game& game, int16_t unit, int16_t type, int16_t owner, int16_t x, int16_t y) {
    SendUnitState(game, unit);
    // The state went out above in any case; the extra creation message is only for an owner who is
    // neither the local player nor the computer.
    if (owner == game.LocalPlayer || IsComputerPlayer(game, owner)) return;
    const PackedString item = PackInteger(kUnitCreatedItemKind, 1) + PackInteger(type, 1) +
                              PackInteger(owner, 1) + PackInteger(x, 1) + PackInteger(y, 1) +
                              PackInteger(unit, 2);
    game.services.SendGameMessage(kServerGameMessage, kSSGameMessaging,
                                  game.Players[owner].GamerHandle, "", item);
}

// The local player names a city taken over, by the city-naming option. True when the
// look-around was given with the naming, so that it is not said again before the
// production question.
bool NameNewCity(Game& game, int16_t unit) {
    auto& units = game.Units;
    const auto& def = game.TypeOf(unit);
    const auto& general = game.Rules.General;
    const int16_t method = game.Options.CityNamingMethod();
    // Numbering replaces whatever name the city had, while the other methods fill in a default
    // only when the name is empty. SetUnitOwner must have drawn the serial number by now.
    if (method == kNamingNumbered)
        units.UnitName[unit] = def.Name + " " + std::to_string(units.SerialNumber[unit]);
    else if (units.UnitName[unit].empty())
        units.UnitName[unit] = def.Name + " ";

    // A name that is merely the type's own, as SetUnitOwner gives to a computer player's unnamed
    // unit, is asked for outside the prompted method too. Only the unit's name is put in capitals,
    // so the match needs a type name without lower-case letters.
    if (method == kNamingPrompted || Upper(units.UnitName[unit]) == def.Name) {
        do {
            // A city that already has a real name is announced under it before the player is asked
            // for a new one; the blank at the end of the default name is trimmed so that it does
            // not count as one.
            if (Upper(Trim(units.UnitName[unit])) != def.Name)
                AnnounceMessage(game, UnitNameForPlayer(game, unit, -1, 0), -1);
            SpeakSurroundings(game, unit, 0);
            const CellCoord cell = units.Position[unit];
            int16_t noPrompt = -1;
            std::string area = AreaNameAt(game, cell.x, cell.y, noPrompt);
            if (area.empty()) area = "un-named " + general.LandName;
            AnnounceMessage(game, "Your new " + general.CityName, -1);
            const std::string prompt = "Name of " + general.CityName +
                                       FormatAtCoordinates(cell, -1, 0) + " in " + area + "?";
            std::string answer = game.services.InputBox2(prompt, "Name", units.UnitName[unit], "");
            // An empty answer keeps the present name, which is not empty because a default or a
            // number was filled in above.
            if (!answer.empty()) {
                units.UnitName[unit] = std::move(answer);
                if (units.Owner[unit] == game.LocalPlayer) units.SyncPending[unit] |= kNameSyncBit;
            }
        } while (units.UnitName[unit].empty());
        return true;
    }
    // False leaves the look-around to SetUnitOwner, which speaks it when nothing was said here.
    if (method != kNamingAutoGenerated) return false;
    SpeakSurroundings(game, unit, 0);
    std::string name = RandomGeneratedName(game);
    // A generated name replaces an existing one as well; if none could be generated, the present
    // name stays.
    if (!name.empty()) units.UnitName[unit] = std::move(name);
    return true;
}

} // namespace

int16_t CreateUnit(Game& game, int16_t type, int16_t owner, int16_t x, int16_t y, int16_t quiet,
                   int16_t slot) {
    auto& units = game.Units;
    // The type is checked against kMaxUnitTypes too, because NextSerialNumber uses it as an index
    // into TypeCounters.
    if (!game.Rules.IsType(type) || type > kMaxUnitTypes || !IsPlayerIndex(owner)) return 0;
    if (!game.Map.OnMap(x, y) && !(x == 0 && y == 0)) return 0;
    if (slot > kMaxUnitSlot) return 0;
    const auto& def = game.Rules.Type(type);
    const bool cityType = def.CityType != 0;

    if (IsComputerPlayer(game, owner) && !cityType && game.UnitsOnMap.DebugSwitch != 0)
        AnnounceMessage(game, def.Name + " created", -1);

    const int16_t producer = cityType ? 0 : FindProducer(game, type, {x, y});
    if (producer != 0) units.Status[producer] &= ~FirstBuildPending;

    // Remembered before slot is overwritten: the send at the end is for searched slots only, so a
    // unit put into a given slot is not reported from here.
    const bool searched = slot <= 0;
    if (searched) {
        slot = FindFreeSlot(game, cityType);
        if (slot == 0) return 0;
    } else if (slot > units.UnitCount && !units.ResizeUnitArraysPreserve(slot)) {
        return 0;
    }

    // A given slot may still hold a unit elsewhere: its old cell shows another unit after.
    const CellCoord oldCell = units.Position[slot];
    // Must be worked out before ClearUnitSlot, which sets the type to 0 and the position to (0,
    // 0).
    const bool replaced = units.UnitType[slot] != 0 && oldCell != CellCoord{x, y};
    units.ClearUnitSlot(slot);
    if (replaced) RefreshCellOccupant(game, oldCell.x, oldCell.y, 0);
    units.UnitType[slot] = type;
    units.Owner[slot] = owner;
    // Units of other owners keep the serial number 0 left by the clearing and do not advance the
    // count.
    if (owner == game.LocalPlayer) units.SerialNumber[slot] = NextSerialNumber(game, type);

    if (owner == game.LocalPlayer && game.Options.AnnounceUnitCreation() != 0 && !cityType &&
        quiet != -1) {
        const std::string notice = CreationNotice(game, type, x, y, producer);
        if (!notice.empty()) AnnounceMessage(game, notice, -1);
    }

    units.UnitName[slot] = def.Name + " ";
    units.Status[slot] |= NamePending;
    units.Hits[slot] = def.Hits;
    InheritFromProducer(game, slot, type, producer);
    units.Status[slot] |= NewUnit;
    // SetPosition enters the slot in the per-cell index, so it has to come before the cell's
    // occupant is refreshed.
    units.SetPosition(slot, {x, y});
    units.SectorCode[slot] = SectorOfCell(game, x, y);
    RefreshCellOccupant(game, x, y, -1);

    if (game.Announcements.RemoteGame != 0 && searched && !cityType)
        SendCreation(game, slot, type, owner, x, y);
    return slot;
}

void SetUnitOwner(Game& game, int16_t player, int16_t unit) {
    auto& units = game.Units;
    if (!units.IsUnit(unit) || !IsPlayerIndex(player)) return;
    units.Owner[unit] = player;
    units.Hits[unit] = 0;
    units.Status[unit] |= FirstBuildPending;
    units.Destination[unit] = {};
    units.TargetUnit[unit] = 0;
    units.FlightPathTarget[unit] = {};
    units.Production[unit] = 0;
    units.ProductionProgress[unit] = 0;
    const CellCoord cell = units.Position[unit];
    RefreshCellOccupant(game, cell.x, cell.y, -1);

    const int16_t type = units.UnitType[unit];
    if (IsComputerPlayer(game, player)) {
        // This name has no blank at the end, unlike the default given by CreateUnit.
        if (units.UnitName[unit].empty()) units.UnitName[unit] = game.Rules.Type(type).Name;
        return;
    }
    if (player != game.LocalPlayer || game.MapBuilderActive != 0) return;

    // Drawn before the naming, which may use it: a BuiltCount of 3 becomes 4, and the numbered
    // method then appends 4 to the type name.
    if (type <= kMaxUnitTypes) units.SerialNumber[unit] = NextSerialNumber(game, type);
    if (!NameNewCity(game, unit)) SpeakSurroundings(game, unit, 0);
    // Repeats while the choice returns true but Production is still 0, for ten questions at most.
    for (int asked = 0; units.Production[unit] == 0 && asked < kMaxProductionQuestions; ++asked)
        if (!ChooseProduction(game, player, unit)) break; // nothing to offer, or declined

    // Sent after the questions, so that the item is built from the unit with its new name and
    // production.
    if (game.Announcements.RemoteGame != 0 && player != 1)
        game.services.SendGameMessage(kServerGameMessage, kSSGameMessaging,
                                      game.UnitsOnMap.NetworkGameName, "",
                                      UnitStateItem(game, unit));

    game.MapCursor = units.Position[unit];
    int16_t ask = 0;
    AreaNameAt(game, game.MapCursor.x, game.MapCursor.y, ask);
}

void QueueUnitStateUpdate(Game& game, int16_t unit, int16_t playerA, int16_t playerB) {
    auto& units = game.Units;
    if (!units.IsUnit(unit)) return;
    int16_t marks = 0;
    // For playerA 2, playerB 0 and owner 3 the bits of players 1, 4 and 5 are set: 2 + 16 + 32 =
    // 0x32.
    for (int16_t p = 1; p <= kMaxPlayers; ++p)
        if (p != playerA && p != playerB && p != units.Owner[unit])
            marks |= static_cast<int16_t>(1 << p);
    // Marks are only added, so earlier ones and kNameSyncBit survive.
    units.SyncPending[unit] |= static_cast<int16_t>(marks & kOtherPlayersMask);

    const PackedString item = UnitStateItem(game, unit);
    const int16_t last = std::min<int16_t>(game.PlayerCount, kMaxPlayers);
    // Unlike the marks, the queue leaves out no human player: a, b and the owner get the item too.
    for (int16_t p = 1; p <= last; ++p)
        if (game.Players[p].IsComputer == 0) game.Announcements.PendingNotifications[p] += item;
}

int32_t PlayerPoints(const Game& game, int16_t player) {
    if (player < 0) player = game.LocalPlayer;
    const auto& units = game.Units;
    int32_t points = 0;
    for (int16_t unit = 1; unit <= units.UnitCount && unit > 0; ++unit) {
        if (units.UnitType[unit] <= 0 || units.Owner[unit] != player) continue;
        const auto& def = game.TypeOf(unit);
        if (def.CityType != 0) {
            // A city with progress 12, a unit of build time 20 that builds nothing and a builder
            // of build time 20 with progress 5 give 12 + 20 + 25 = 57.
            points += units.ProductionProgress[unit];
        } else {
            points += def.BuildTime;
            if (!def.BuildList.empty()) points += units.ProductionProgress[unit];
        }
    }
    return points;
}

} // namespace vellumar
