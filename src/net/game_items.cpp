/*
 * Packs and applies the coded items through which the sides of a network game tell each other
 * their changes. One table of field layouts drives both writing and reading of plain items, while
 * items with a section go through the game's own section readers. ApplyGameItems walks a payload,
 * takes one code at a time and hands it to ApplyPlainItem or ApplySectionItem, which weigh the
 * sender's rights: a peer is held mostly to its own units and what they can reach. BatchState
 * carries requests such as the end of the turn out to the caller. The batch builders go the other
 * way and clear the sync marks of what they pack.
 */
#include "net/game_items.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "audio/announce.h"
#include "combat/combat_events.h"
#include "combat/combat_sounds.h"
#include "combat/game_result.h"
#include "combat/unit_removal.h"
#include "gamestate/local_side_section.h"
#include "gamestate/map_sections.h"
#include "gamestate/unit_details.h"
#include "gamestate/unit_section.h"
#include "movement/move_queue.h"
#include "movement/status_flags.h"
#include "movement/wake_units.h"
#include "world/game.h"
#include "world/unit_creation.h"
#include "world/unit_rules.h"

namespace vellumar {

namespace {

using F = ItemField;

// The two masks do not overlap, so a state can be sent without losing a pending name: 0x42 with
// the state bits cleared leaves 0x40.
constexpr int16_t kSyncStateBits = 0x3E; // a player's copy of the unit is out of date
constexpr int16_t kSyncNameBit = 0x40;   // the unit's name is still to be sent
constexpr char kLeftGameText[] = " has left the game.";
constexpr int16_t kInGame = 1; // a player's status while he takes part
constexpr std::string_view kTimeIsUpText =
    "Time is up! Please wait while any of your units with operators finish there moves.";

// The order of a layout is the order on the wire and also fixes the indexes used when the item is
// applied. Numbers and texts are counted apart: in kUnitName the unit is numbers[0] and the name
// is texts[0].
constexpr F kAnnounce[] = {F::Text};
constexpr F kUnitState[] = {F::UnitRecord};
constexpr F kPlayerUnit[] = {F::U1, F::U2};
constexpr F kFiveValues[] = {F::U1, F::U1, F::U1, F::U1, F::U1};
constexpr F kTerrain[] = {F::Terrain};
constexpr F kOnePlayer[] = {F::U1};
constexpr F kMap[] = {F::MapLand};
constexpr F kUnitCreated[] = {F::U1, F::U1, F::U1, F::U1, F::U2};
constexpr F kUnitName[] = {F::U2, F::Text};
constexpr F kOneUnit[] = {F::U2};
constexpr F kStatusBits[] = {F::U2, F::S1, F::U4};
constexpr F kDetails[] = {F::U2, F::UnitDetails};
constexpr F kLocalSide[] = {F::LocalSide};
// Numbers 0 to 3 are the player, the points, the computer mark and the status; texts 0 to 2 are
// the handle, the display name and the player name. PlayerRecordItem and StorePlayerRecord both
// depend on this order, so the three change together.
constexpr F kPlayerRecord[] = {F::U1, F::Text, F::Text, F::Text, F::U4, F::S1, F::U2};
constexpr F kSaveLocalCopy[] = {F::S2, F::U4};
constexpr F kCell[] = {F::U1, F::U1};
constexpr F kCombatEvent[] = {F::U2, F::U2, F::U1, F::U1, F::Text};

// Layouts by item code; codes without data (and unknown codes) have none.
constexpr std::span<const ItemField> kLayouts[kLastItemCode + 1] = {
    {},         kAnnounce,    kUnitState,    kPlayerUnit,    kFiveValues, kTerrain,
    kOnePlayer, {},           kMap,          kUnitCreated,   kUnitName,   kOneUnit,
    kOneUnit,   kStatusBits,  kDetails,      kLocalSide,     kOnePlayer,  kOnePlayer,
    {},         {},           kPlayerRecord, kSaveLocalCopy, {},          {},
    kCell,      kCombatEvent, kOneUnit,      kPlayerUnit,
};

bool IsSection(F field) {
    return field == F::UnitRecord || field == F::UnitDetails || field == F::Terrain ||
           field == F::MapLand || field == F::LocalSide;
}

// Text and section fields would fall into the default and give 1, which is not their length;
// callers have to sort them out before they ask.
int Width(F field) {
    switch (field) {
    case F::U2:
    case F::S2:
        return 2;
    case F::U4:
        return 4;
    default:
        return 1;
    }
}

bool IsSigned(F field) {
    return field == F::S1 || field == F::S2;
}

// The plain fields of an item read in order; sections stop the reading (not plain).
struct ReadFields {
    std::vector<int32_t> numbers;
    std::vector<std::string> texts;
};

// Failure is checked once, after the last field. When the result is false, the collected fields
// may hold values from beyond the data, so both callers drop them.
bool ReadPlainFields(std::span<const ItemField> layout, PackedReader& in, ReadFields& out) {
    for (F field : layout) {
        if (IsSection(field)) return true;
        if (field == F::Text)
            out.texts.push_back(in.Text());
        else
            out.numbers.push_back(IsSigned(field) ? in.Signed(Width(field))
                                                  : in.Unsigned(Width(field)));
    }
    return !in.Failed();
}

void AppendPlainFields(PackedWriter& out, std::span<const ItemField> layout,
                       const std::vector<int32_t>& numbers, const std::vector<std::string>& texts) {
    // Separate cursors run through numbers and texts, with no check against their sizes. The
    // caller must pass exactly as many of each as the layout has; EncodePlainItem counts them
    // first, and PlayerRecordItem lists them by hand.
    size_t n = 0, t = 0;
    for (F field : layout) {
        if (field == F::Text)
            out.Text(texts[t++]);
        else
            AppendIntegerField(out.Data(), numbers[n++], Width(field));
    }
}

size_t CountTexts(std::span<const ItemField> layout) {
    return static_cast<size_t>(std::count(layout.begin(), layout.end(), F::Text));
}

bool IsPlayer(const Game& game, int32_t player) {
    return player >= 1 && player <= game.PlayerCount;
}

// What a non-host sender may change: only its own units and its own side.
bool OwnsUnit(const Game& game, ItemSender sender, int32_t unit) {
    // The last test keeps a sender numbered 0 from owning the units that belong to nobody, whose
    // owner is 0 too.
    return game.Units.IsValidSlot(unit) && game.Units.Owner[unit] == sender.Player &&
           sender.Player >= 1;
}

// Makes sure the unit's index can be written. With 40 units in the table, an item for unit 45
// grows it to 45 first, while an index below 1 or above kMaxRecordUnit is refused before anything
// is resized.
bool GrowTableTo(Game& game, int32_t unit) {
    if (unit < 1 || unit > kMaxRecordUnit) return false;
    if (unit <= game.Units.UnitCount) return true;
    return game.Units.ResizeUnitArraysPreserve(static_cast<int16_t>(unit));
}

// A peer's attacks reach another player's unit only from one of its own units next to it
// or within the reach of that unit's guns: only there can it have damaged or destroyed it.
bool InPeersReach(const Game& game, ItemSender sender, int32_t unit) {
    const UnitTable& units = game.Units;
    const CellCoord target = units.Position[unit];
    for (int16_t own = 1; own <= units.UnitCount; ++own) {
        if (units.UnitType[own] == 0 || units.Owner[own] != sender.Player) continue;
        // A unit without guns still reaches the cells next to it, so the reach is at least 1. With
        // a MaxRange of 3, a target at distance 3 counts and one at distance 4 does not.
        const int reach = std::max<int>(1, game.TypeOf(own).MaxRange);
        if (CellDistance(units.Position[own], target) <= reach) return true;
    }
    return false;
}

// Whether a city stands on the cell.
bool CityAt(const Game& game, CellCoord cell) {
    const UnitTable& units = game.Units;
    for (int16_t unit = 1; unit <= units.UnitCount; ++unit)
        if (units.UnitType[unit] != 0 && units.Position[unit] == cell &&
            game.TypeOf(unit).CityType != 0)
            return true;
    return false;
}

// Whether a unit of the peer stands on the cell or next to it.
bool PeerNextTo(const Game& game, ItemSender sender, CellCoord cell) {
    const UnitTable& units = game.Units;
    for (int16_t own = 1; own <= units.UnitCount; ++own)
        if (units.UnitType[own] != 0 && units.Owner[own] == sender.Player &&
            CellDistance(units.Position[own], cell) <= 1)
            return true;
    return false;
}

// A peer takes a city, and the units in it that cannot defend it, only from a unit of its
// own next to it (or already in it): the capture's records come before its unit steps in.
bool PeerCaptures(const Game& game, ItemSender sender, const UnitStateRecord& record) {
    const UnitTable& units = game.Units;
    // Indexes the table with the record's unit unchecked, so PeerMayApplyRecord calls this only
    // after it has ruled out slots beyond UnitCount. The city is looked for on the cell and not in
    // the record, which lets the other units standing in the city change hands as well.
    const CellCoord cell = units.Position[record.Unit];
    return record.Owner == sender.Player && record.UnitType == units.UnitType[record.Unit] &&
           record.Position == cell && CityAt(game, cell) && PeerNextTo(game, sender, cell);
}

// A peer's unit record: it may only change a unit it owns (or a new slot for itself); for
// another player's unit within its reach it may report damage, and it may take a city next
// to it with what the city holds; it never moves or retypes another's unit.
bool PeerMayApplyRecord(const Game& game, ItemSender sender, const UnitStateRecord& record) {
    const UnitTable& units = game.Units;
    // This test comes first because the ones below index the table with the record's unit. A slot
    // beyond the table or an empty one can only become a unit of the sender.
    if (record.Unit > units.UnitCount || units.UnitType[record.Unit] == 0)
        return record.Owner == sender.Player;
    // The sender may keep its own unit, give it up to nobody (owner 0) or remove it (type 0), but
    // not hand it to another player.
    if (units.Owner[record.Unit] == sender.Player)
        return record.Owner == sender.Player || record.Owner == 0 || record.UnitType == 0;
    if (PeerCaptures(game, sender, record)) return true;
    // For another player's unit, type, owner and cell must match what is stored, and hits may only
    // stay or fall: at 8 stored hits a record with 5 passes and one with 9 is refused.
    return record.UnitType == units.UnitType[record.Unit] &&
           record.Owner == units.Owner[record.Unit] &&
           record.Position == units.Position[record.Unit] &&
           record.Hits <= units.Hits[record.Unit] && InPeersReach(game, sender, record.Unit);
}

void DropPlayer(Game& game, BatchState& state, int16_t player) {
    UnitTable& units = game.Units;
    for (int16_t unit = 1; unit <= units.UnitCount; ++unit) {
        if (units.UnitType[unit] == 0 || units.Owner[unit] != player) continue;
        // Cities stay on the map without an owner, while the player's other units are taken off
        // it.
        if (game.TypeOf(unit).CityType != 0) {
            units.Owner[unit] = 0;
        } else {
            units.UnitType[unit] = 0;
            units.ClearUnitSlot(unit);
        }
    }
    PlayerRecord& record = game.Players[player];
    record.PlayerName.clear(), record.GamerHandle.clear(), record.DisplayName.clear();
    // When the local player is the one dropped, the game ends on this machine. LeftGame then makes
    // ApplyGameItems skip the rest of the payload.
    if (player == game.LocalPlayer) {
        game.UnitsOnMap.NetworkGameName.clear();
        game.Announcements.RemoteGame = 0;
        game.Combat.GameInProgress = 0;
        state.LeftGame = true;
        // The game has ended here: nothing of its period may run on, as after any end.
        state.EndTurnRequested = false;
        state.TimeIsUp = false;
        ClearEndedPeriod(game);
    }
}

// True when every player still playing has finished (a human one, or any one when no
// computer players take part).
bool AllPlayersFinished(const Game& game, const BatchState& state) {
    // Player 1, the host, is not waited for here. With players 2 and 3 taking part and only 2
    // finished the answer is false; once 3 finishes, or its status is no longer 1, it is true.
    for (int16_t player = 2; player <= game.PlayerCount; ++player) {
        const bool counts = !state.ComputerPlayers || game.Players[player].IsComputer == 0;
        if (state.PlayerStatus[player] == 1 && counts && !state.PlayerFinished[player])
            return false;
    }
    return true;
}

void StorePlayerRecord(Game& game, BatchState& state, const ReadFields& f) {
    const int16_t player = static_cast<int16_t>(f.numbers[0]);
    PlayerRecord& record = game.Players[player];
    const int16_t wasComputer = record.IsComputer;
    record.GamerHandle = f.texts[0];
    record.DisplayName = f.texts[1];
    record.PlayerName = f.texts[2];
    record.Points = f.numbers[1];
    // Any nonzero mark is stored as -1, so the comparison with the former value below sees a real
    // change and not just another way to write true.
    record.IsComputer = f.numbers[2] != 0 ? -1 : 0;
    state.PlayerStatus[player] = static_cast<int16_t>(f.numbers[3]);
    // Worked out anew over all players, because this record may have turned the last computer
    // player into a human one. AllPlayersFinished reads the result.
    state.ComputerPlayers = false;
    for (int16_t p = 1; p <= game.PlayerCount; ++p)
        state.ComputerPlayers = state.ComputerPlayers || game.Players[p].IsComputer != 0;
    // A record that leaves the computer mark as it was ends here, so the records that come with
    // every turn do not touch missions or orders.
    if (wasComputer == record.IsComputer) return;
    for (int16_t unit = 1; unit <= game.Units.UnitCount; ++unit) {
        game.Units.Mission[unit] = 0;
        ClearUnitOrders(game, unit);
    }
}

// Tells ApplyGameItems how to go on: after Applied and Refused it reads the next item, and Refused
// is also counted. StopBatch gives up the rest of the payload, either because the next item cannot
// be found or because the turn still waits for other players.
enum class Outcome { Applied, Refused, StopBatch };

// Items whose whole effect is on plain fields. `f` holds them in layout order.
Outcome ApplyPlainItem(Game& game, BatchState& state, uint8_t code, const ReadFields& f,
                       ItemSender sender) {
    const bool host = sender.IsHost;
    UnitTable& units = game.Units;
    const auto& n = f.numbers;
    switch (code) {
    case kAnnounceItem:
        AnnounceMessage(game, f.texts[0], -1);
        return Outcome::Applied;
    case kUnitOwnerItem:
        if (!IsPlayer(game, n[0]) || !units.IsUnit(n[1])) return Outcome::Refused;
        // A peer takes only cities (a capture), only for itself, and only next to its units.
        if (!host && (n[0] != sender.Player || game.TypeOf(n[1]).CityType == 0 ||
                      !PeerNextTo(game, sender, units.Position[n[1]])))
            return Outcome::Refused;
        SetUnitOwner(game, static_cast<int16_t>(n[0]), static_cast<int16_t>(n[1]));
        return Outcome::Applied;
    case kCombatSoundItem:
        PlayCombatSound(game, static_cast<int16_t>(n[0]), static_cast<int16_t>(n[1]),
                        static_cast<int16_t>(n[2]), static_cast<int16_t>(n[3]),
                        static_cast<int16_t>(n[4]));
        return Outcome::Applied;
    case kPlayerFinishedItem:
        if (!IsPlayer(game, n[0]) || (!host && n[0] != sender.Player)) return Outcome::Refused;
        // The mark is set before the check, so the sender counts as finished in it. If players 2
        // and 3 take part, the item from 2 stops its batch, and the later one from 3 sets
        // EndTurnRequested.
        state.PlayerFinished[n[0]] = true;
        if (!AllPlayersFinished(game, state)) return Outcome::StopBatch;
        state.EndTurnRequested = true;
        return Outcome::Applied;
    case kTurnCompleteItem:
        if (!host) return Outcome::Refused;
        state.EndTurnRequested = true;
        return Outcome::Applied;
    case kUnitCreatedItem: {
        if (!host && n[1] != sender.Player) return Outcome::Refused;
        // n[4] is the slot and n[1] the owner. Both are bounded for the host too, because they
        // come off the wire and go on to CreateUnit as indexes.
        if (n[4] < 1 || n[4] > kMaxRecordUnit || n[1] > kMaxPlayers) return Outcome::Refused;
        // A peer may fill only a slot that holds no unit, otherwise it could replace one that
        // belongs to someone else.
        if (!host && units.IsUnit(n[4])) return Outcome::Refused;
        const int16_t made = CreateUnit(game, static_cast<int16_t>(n[0]),
                                        static_cast<int16_t>(n[1]), static_cast<int16_t>(n[2]),
                                        static_cast<int16_t>(n[3]), -1, static_cast<int16_t>(n[4]));
        return made != 0 ? Outcome::Applied : Outcome::Refused;
    }
    case kUnitNameItem:
        if (!host && !OwnsUnit(game, sender, n[0])) return Outcome::Refused;
        if (!GrowTableTo(game, n[0])) return Outcome::Refused;
        units.UnitName[n[0]] = f.texts[0];
        // On player 1's machine the name is marked as pending again, so that the next batch built
        // there passes it on to the other players.
        if (game.LocalPlayer == 1) units.SyncPending[n[0]] |= kSyncNameBit;
        return Outcome::Applied;
    case kClearUnitPathItem:
        if (!host && !OwnsUnit(game, sender, n[0])) return Outcome::Refused;
        if (!GrowTableTo(game, n[0])) return Outcome::Refused;
        units.Status[n[0]] &= ~static_cast<int32_t>(Following | PathSet);
        units.FollowedUnit[n[0]] = 0;
        return Outcome::Applied;
    case kUnitDestroyedItem: {
        if (!units.IsValidSlot(n[0]) || n[0] < 1) return Outcome::Refused;
        // A peer removes its own units, and those of others that its attacks destroyed.
        if (!host && !OwnsUnit(game, sender, n[0]) && !InPeersReach(game, sender, n[0]))
            return Outcome::Refused;
        // Read before the slot is cleared, because the check for an eliminated player below needs
        // the owner the unit had.
        const int16_t formerOwner = units.Owner[n[0]];
        units.UnitType[n[0]] = 0;
        units.ClearUnitSlot(static_cast<int16_t>(n[0]));
        if (game.LocalPlayer == 1 && formerOwner > 0) {
            // A destroyed unit may have no owner left, and BuildEndOfTurnBatch sends the state of
            // such a slot only if something is pending for it. The name bit is enough for that, so
            // the others learn that the slot is empty.
            units.SyncPending[n[0]] |= kSyncNameBit;
            CheckPlayerEliminated(game, formerOwner);
        }
        return Outcome::Applied;
    }
    case kUnitStatusBitsItem:
        if (!units.IsValidSlot(n[0]) || n[0] < 1) return Outcome::Refused;
        if (!host && !OwnsUnit(game, sender, n[0])) return Outcome::Refused;
        // The sign of n[1] picks the direction: a negative value clears the bits in n[2], while
        // zero or more sets them.
        if (n[1] < 0)
            units.Status[n[0]] &= ~n[2];
        else
            units.Status[n[0]] |= n[2];
        return Outcome::Applied;
    case kBatchFlagItem:
        state.BatchFlag = n[0] != 0;
        return Outcome::Applied;
    case kPlayerDroppedItem:
        if (!host || !IsPlayer(game, n[0])) return Outcome::Refused;
        DropPlayer(game, state, static_cast<int16_t>(n[0]));
        return Outcome::Applied;
    case kQuitAtTurnEndItem:
        if (!host) return Outcome::Refused;
        state.QuitAtTurnEnd = true;
        return Outcome::Applied;
    case kPlayerRecordItem:
        if (!IsPlayer(game, n[0]) || (!host && n[0] != sender.Player)) return Outcome::Refused;
        StorePlayerRecord(game, state, f);
        return Outcome::Applied;
    case kSaveLocalCopyItem:
        if (!host) return Outcome::Refused;
        state.TurnSecondsLeft = static_cast<int16_t>(n[0]);
        // The played time is stored only if the local player has a valid index; the seconds left
        // and the request to save are taken either way.
        if (IsPlayerIndex(game.LocalPlayer))
            game.PlayTime.PlayerTimePlayed[game.LocalPlayer] = n[1];
        state.SaveLocalCopyRequested = true;
        return Outcome::Applied;
    case kPlayerQuitItem:
        if (!IsPlayer(game, sender.Player)) return Outcome::Refused;
        // The item carries no data, so the player is the sender itself. The status is cleared
        // below, so a second quit item announces nothing.
        if (state.PlayerStatus[sender.Player] == kInGame)
            AnnounceMessage(game, game.Players[sender.Player].DisplayName + kLeftGameText, -1);
        state.PlayerStatus[sender.Player] = 0;
        return Outcome::Applied;
    case kTimeIsUpItem:
        if (!host) return Outcome::Refused;
        state.TimeIsUp = true;
        AnnounceMessage(game, kTimeIsUpText, -1);
        game.Movement.MoveLock = -1;
        game.Announcements.QuietFlag = -1;
        game.OrderKeys.PeriodEndQuiet = -1;
        return Outcome::Applied;
    case kWakeUnitsAtItem:
        // The coordinates arrive as single unsigned bytes, up to 255 each, and may lie outside a
        // smaller map.
        if (!game.Map.OnMap(static_cast<int16_t>(n[0]), static_cast<int16_t>(n[1])))
            return Outcome::Refused;
        WakeUnitsAt(game, {static_cast<int16_t>(n[0]), static_cast<int16_t>(n[1])});
        return Outcome::Applied;
    case kCombatEventItem:
        RecordCombatEvent(game, static_cast<int16_t>(n[0]), static_cast<int16_t>(n[1]),
                          {static_cast<int16_t>(n[2]), static_cast<int16_t>(n[3])}, f.texts[0], 0,
                          0, 0);
        return Outcome::Applied;
    case kFocusUnitItem:
        if (!units.IsUnit(n[0])) return Outcome::Refused;
        QueueUnitFirst(game, static_cast<int16_t>(n[0]));
        return Outcome::Applied;
    case kUnitSightedItem:
        if (!IsPlayer(game, n[0]) || !units.IsUnit(n[1])) return Outcome::Refused;
        if (!host && n[0] != sender.Player) return Outcome::Refused;
        // The item names the player first, but the table is indexed by unit and then by player,
        // hence n[1] before n[0].
        units.LastSeenTime[n[1]][n[0]] = game.TurnNumber;
        units.SetLastSeen(n[1], n[0], units.Position[n[1]]);
        return Outcome::Applied;
    // Codes without a layout end up here, unknown ones included. They carry no data, so the byte
    // after the code is taken as the next item's code.
    default:
        return Outcome::Applied; // no data, no effect
    }
}

// Items that carry a section: read by the game's own readers at `position`.
Outcome ApplySectionItem(Game& game, BatchState& state, uint8_t code, std::string_view payload,
                         int32_t& position, ItemSender sender) {
    switch (code) {
    case kUnitStateItem: {
        if (!sender.IsHost) {
            // A record read whole has a known length: a refused one is stepped over, so the
            // items after it (a player's finished turn among them) still count.
            int32_t peek = position;
            const auto record = ReadUnitStateRecord(game, payload, peek);
            // A record that cannot be read has no known end, so the items behind it cannot be
            // found.
            if (!record) return Outcome::StopBatch;
            if (!PeerMayApplyRecord(game, sender, *record)) {
                position = peek;
                return Outcome::Refused;
            }
        }
        // For a peer's record this reads the same bytes a second time: the check above moved only
        // its own copy of the position.
        ApplyUnitRecord(game, payload, position, !state.BatchFlag);
        return Outcome::Applied;
    }
    case kUnitDetailsItem: {
        PackedReader in(payload, position);
        const int32_t unit = in.Unsigned(2);
        position = in.Position();
        if (in.Failed() || unit < 1 || unit > kMaxRecordUnit) return Outcome::StopBatch;
        // Stops instead of refusing: where the details end is known only after their reader has
        // run, and running it would change the unit. Terrain, map and user data from a peer stop
        // the batch for the same reason.
        if (!sender.IsHost && !OwnsUnit(game, sender, unit)) return Outcome::StopBatch;
        UnpackUnitDetails(game, static_cast<int16_t>(unit), payload, position);
        return Outcome::Applied;
    }
    case kTerrainItem:
        if (!sender.IsHost) return Outcome::StopBatch;
        UnpackTerrainTypes(game, payload, position);
        return Outcome::Applied;
    case kMapItem:
        if (!sender.IsHost) return Outcome::StopBatch;
        UnpackMapString(game, payload, position);
        return Outcome::Applied;
    case kUserGameDataItem:
        if (!sender.IsHost) return Outcome::StopBatch;
        UnpackUserGameData(game, payload, position);
        state.LocationHistoryCleared = true;
        return Outcome::Applied;
    default:
        return Outcome::Refused;
    }
}

} // namespace

// A code above the table gets an empty layout, not an index past the end. IsPlainItem then calls
// it plain, since an empty layout has no section.
std::span<const ItemField> ItemLayout(uint8_t code) {
    return code <= kLastItemCode ? kLayouts[code] : std::span<const ItemField>{};
}

bool IsPlainItem(uint8_t code) {
    const auto layout = ItemLayout(code);
    return std::none_of(layout.begin(), layout.end(), IsSection);
}

PackedString EncodePlainItem(const PlainItem& item) {
    const auto layout = ItemLayout(item.Code);
    if (!IsPlainItem(item.Code)) return {};
    // A wrong number of fields gives an empty string, which adds nothing to a batch. A player
    // record, for example, needs three texts and 7 - 3 = 4 numbers.
    if (item.Texts.size() != CountTexts(layout) ||
        item.Numbers.size() != layout.size() - CountTexts(layout))
        return {};
    PackedWriter out;
    out.I1(item.Code);
    AppendPlainFields(out, layout, item.Numbers, item.Texts);
    return out.Data();
}

std::optional<PlainItem> DecodePlainItem(std::string_view data, int32_t& position) {
    PackedReader in(data, position);
    const auto code = static_cast<uint8_t>(in.Unsigned(1));
    // Leaves the position as it was when the code is missing or carries a section. Once the fields
    // have been tried, the position moves on, even if they turn out incomplete.
    if (in.Failed() || !IsPlainItem(code)) return std::nullopt;
    ReadFields fields;
    const bool ok = ReadPlainFields(ItemLayout(code), in, fields);
    position = in.Position();
    if (!ok) return std::nullopt;
    return PlainItem{code, std::move(fields.numbers), std::move(fields.texts)};
}

int ApplyGameItems(Game& game, BatchState& state, std::string_view payload, int32_t position,
                   ItemSender sender) {
    int refused = 0;
    // Set for as long as items are applied. The loop is left by break and not by return, so that
    // the reset after it runs on those ways out as well.
    state.RemoteBatchState = 1;
    const auto end = static_cast<int32_t>(payload.size());
    while (position <= end) {
        PackedReader in(payload, position);
        const auto code = static_cast<uint8_t>(in.Unsigned(1));
        position = in.Position();
        Outcome outcome = Outcome::Applied;
        if (IsPlainItem(code)) {
            ReadFields fields;
            if (!ReadPlainFields(ItemLayout(code), in, fields)) break; // the data ends inside it
            position = in.Position();
            outcome = ApplyPlainItem(game, state, code, fields, sender);
        } else {
            outcome = ApplySectionItem(game, state, code, payload, position, sender);
        }
        if (outcome == Outcome::Refused) ++refused;
        // The rest is for a game this player is no longer in.
        if (code == kPlayerDroppedItem && state.LeftGame) break;
        if (outcome == Outcome::StopBatch) {
            // Adds 1 for an item that broke off the batch, but 0 for a finished player, since
            // waiting for the others is no refusal.
            refused += code != kPlayerFinishedItem;
            break;
        }
    }
    state.RemoteBatchState = 0;
    return refused;
}

PackedString PlayerRecordItem(const Game& game, const BatchState& state, int16_t player) {
    const PlayerRecord& record = game.Players[player];
    PackedWriter out;
    out.I1(kPlayerRecordItem);
    AppendPlainFields(
        out, kPlayerRecord,
        {player, record.Points, record.IsComputer != 0 ? -1 : 0, state.PlayerStatus[player]},
        {record.GamerHandle, record.DisplayName, record.PlayerName});
    return out.Data();
}

PackedString UnitNameItem(const Game& game, int16_t unit) {
    return EncodePlainItem({kUnitNameItem, {unit}, {game.Units.UnitName[unit]}});
}

namespace {

// A 1 opens a batch and a 0 closes it. While the flag is set, the receiver passes false as the
// last argument of ApplyUnitRecord.
PackedString BatchFlag(int flag) {
    return EncodePlainItem({kBatchFlagItem, {flag}, {}});
}

// A unit's state and pending name, clearing the bits that asked for them.
void AppendUnitChanges(Game& game, int16_t unit, bool sendState, PackedString& out) {
    UnitTable& units = game.Units;
    // Only the state depends on sendState. A pending name goes out either way, whoever owns the
    // unit.
    if (sendState) {
        units.SyncPending[unit] &= ~kSyncStateBits;
        out += PackInteger(kUnitStateItem, 1) + PackUnitRecord(game, unit);
    }
    if (units.SyncPending[unit] & kSyncNameBit) {
        units.SyncPending[unit] &= ~kSyncNameBit;
        out += UnitNameItem(game, unit);
    }
}

} // namespace

PackedString BuildEndOfTurnBatch(Game& game, const BatchState& state) {
    UnitTable& units = game.Units;
    PackedString items;
    // A slot goes out if it has an owner or anything pending, so an emptied slot with only 0x40
    // set is sent too. Unit states come first in the batch because the status items further down
    // are accepted only for valid slots.
    for (int16_t unit = 1; unit <= units.UnitCount; ++unit)
        AppendUnitChanges(game, unit, units.Owner[unit] != 0 || units.SyncPending[unit] != 0,
                          items);
    if (game.Production.MapChangedForSync) items += PackInteger(kMapItem, 1) + PackMapString(game);
    if (game.Production.TerrainChangedForSync)
        items += PackInteger(kTerrainItem, 1) + PackTerrainTypes(game);
    items += PackInteger(kTurnCompleteItem, 1);
    for (int16_t unit = 1; unit <= units.UnitCount; ++unit)
        if (units.Status[unit] & NewUnit)
            items += EncodePlainItem({kUnitStatusBitsItem, {unit, 1, NewUnit}, {}});
    // Points are worked out anew only for the local player and the computer players. For the other
    // players the stored value goes out, which their own player records keep up to date.
    game.Players[game.LocalPlayer].Points = PlayerPoints(game, game.LocalPlayer);
    for (int16_t player = 1; player <= game.PlayerCount; ++player) {
        if (game.Players[player].IsComputer != 0)
            game.Players[player].Points = PlayerPoints(game, player);
        items += PlayerRecordItem(game, state, player);
    }
    game.Production.MapChangedForSync = 0;
    game.Production.TerrainChangedForSync = 0;
    return BatchFlag(1) + items + BatchFlag(0);
}

PackedString BuildPeriodOpeningAgain(Game& game, const BatchState& state) {
    // Building a batch clears the pending bits and the two change marks. They are saved here and
    // put back afterwards, because otherwise the next regular batch would leave out changes made
    // since the period opened.
    const std::vector<int16_t> pending = game.Units.SyncPending;
    ProductionState& production = game.Production;
    // Both marks are forced on for the build, so this batch carries the map and the terrain even
    // if neither has changed.
    const int16_t mapChanged = std::exchange(production.MapChangedForSync, -1);
    const int16_t terrainChanged = std::exchange(production.TerrainChangedForSync, -1);
    PackedString batch = BuildEndOfTurnBatch(game, state);
    game.Units.SyncPending = pending;
    production.MapChangedForSync = mapChanged;
    production.TerrainChangedForSync = terrainChanged;
    return batch;
}

PackedString BuildTurnChangesBatch(Game& game, const BatchState& state) {
    UnitTable& units = game.Units;
    const int16_t local = game.LocalPlayer;
    PackedString items;
    // Sends states only for the local player's units with a state bit set; the receiver would
    // refuse most changes to other units from a peer.
    for (int16_t unit = 1; unit <= units.UnitCount; ++unit)
        AppendUnitChanges(game, unit,
                          units.Owner[unit] == local && (units.SyncPending[unit] & kSyncStateBits),
                          items);
    game.Players[local].Points = PlayerPoints(game, local);
    items += PlayerRecordItem(game, state, local);
    // Follows the changes and the player record because the receiver stops at this item while
    // other players are still moving, and changes placed behind it would not be applied.
    items += EncodePlainItem({kPlayerFinishedItem, {local}, {}});
    return BatchFlag(1) + items + BatchFlag(0);
}

} // namespace vellumar
