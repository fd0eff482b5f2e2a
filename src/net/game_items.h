// The items of a game messaging payload: each one change to the shared game (a unit's
// state, a name, a map section, a player's record...), a code byte and its data. Batches of
// them close every period; single ones travel while a move runs. Items are applied through
// the same routines and section readers that local play and loading use, and a peer's
// items are checked against what that peer may change before anything is touched.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gamestate/packed_string.h"
#include "world/unit_table.h"

namespace vellumar {

struct Game;

enum GameItemCode : uint8_t {
    kAnnounceItem = 1,
    kUnitStateItem = 2,
    kUnitOwnerItem = 3,
    kCombatSoundItem = 4,
    kTerrainItem = 5,
    kPlayerFinishedItem = 6,
    kTurnCompleteItem = 7,
    kMapItem = 8,
    kUnitCreatedItem = 9,
    kUnitNameItem = 10,
    kClearUnitPathItem = 11,
    kUnitDestroyedItem = 12,
    kUnitStatusBitsItem = 13,
    kUnitDetailsItem = 14,
    kUserGameDataItem = 15,
    kBatchFlagItem = 16,
    kPlayerDroppedItem = 17,
    kQuitAtTurnEndItem = 18,
    kEmptyItem = 19,
    kPlayerRecordItem = 20,
    kSaveLocalCopyItem = 21,
    kPlayerQuitItem = 22,
    kTimeIsUpItem = 23,
    kWakeUnitsAtItem = 24,
    kCombatEventItem = 25,
    kFocusUnitItem = 26,
    kUnitSightedItem = 27,
    kLastItemCode = 27,
};

// One field of an item's data. Sections are read by the game's own section readers.
enum class ItemField : uint8_t {
    U1,
    U2,
    U4,
    S1,
    S2,
    Text,
    UnitRecord,  // a UnitStateRecord
    UnitDetails, // a UnitDetails block (after the unit number)
    Terrain,     // a MUTerrainType section
    MapLand,     // a MUMapString section
    LocalSide,   // a UserGameData section
};

// The layout of an item's data, field by field; empty for codes without data.
std::span<const ItemField> ItemLayout(uint8_t code);

// An item whose data holds no section, as numbers and texts in layout order.
struct PlainItem {
    uint8_t Code = 0;
    std::vector<int32_t> Numbers;
    std::vector<std::string> Texts;
    friend bool operator==(const PlainItem&, const PlainItem&) = default;
};

// Whether the item's layout has no section field.
bool IsPlainItem(uint8_t code);
// The item's bytes; empty when the code holds a section or the values do not match its
// layout.
PackedString EncodePlainItem(const PlainItem& item);
// Reads one plain item at the 1-based `position` (advanced past it). Nullopt when the data
// ends inside it or the code holds a section.
std::optional<PlainItem> DecodePlainItem(std::string_view data, int32_t& position);

// The receiver's state of the network game that the items change.
struct BatchState {
    int16_t RemoteBatchState = 0;  // 1 while a received batch is applied
    bool BatchFlag = false;        // between BatchFlagItem 1 and 0: no adjacency notices
    bool EndTurnRequested = false; // the period may end
    bool QuitAtTurnEnd = false;
    bool TimeIsUp = false;
    bool SaveLocalCopyRequested = false; // the caller saves the local copy and clears it
    bool LocationHistoryCleared = false; // the caller empties the Backspace history
    // The host's count of the period's seconds, until the turn clock takes it.
    std::optional<int16_t> TurnSecondsLeft;
    bool ComputerPlayers = false;
    bool LeftGame = false; // the local player was dropped from the game
    std::array<int16_t, kPlayerSlots> PlayerStatus{};
    std::array<bool, kPlayerSlots> PlayerFinished{};
};

// Who sent a payload: the player it came from and whether that player is the host. The
// caller maps the sending account to its player; 0 for a sender that plays no side.
struct ItemSender {
    int16_t Player = 0;
    bool IsHost = false;
};

// Applies every item of the payload (from 1-based `position` to the end) in order. Items
// a non-host sender may not send (a section, another player's record, the end of the
// period, a change to a unit it does not own) are refused: a plain one is skipped, one
// that holds a section ends the batch (its length cannot be known without reading it).
// The host's drop of the local player ends his game here, as every end of a game does, and
// the batch with it. Returns the number of refused items.
int ApplyGameItems(Game& game, BatchState& state, std::string_view payload, int32_t position,
                   ItemSender sender);

// Item builders used by the batches and by the callers that send single items.
PackedString PlayerRecordItem(const Game& game, const BatchState& state, int16_t player);
PackedString UnitNameItem(const Game& game, int16_t unit);

// The host's batch at the end of a period (owned or pending units, the map and terrain
// when changed, TurnComplete, NewUnit marks and every player's record, inside BatchFlag 1
// and 0). Clears the sent SyncPending bits and both map-change flags.
PackedString BuildEndOfTurnBatch(Game& game, const BatchState& state);
// The host's batch of a period's opening sent again to players who may have missed it: as
// BuildEndOfTurnBatch, from the game as it stands now, with the map and terrain always in it
// (the missed batch may have held them); nothing is marked as sent, as the players who had
// the opening take none of it.
PackedString BuildPeriodOpeningAgain(Game& game, const BatchState& state);
// A non-host player's batch for the host: its own changed units, its pending names, its
// record and its PlayerFinishedItem, inside BatchFlag 1 and 0.
PackedString BuildTurnChangesBatch(Game& game, const BatchState& state);

} // namespace vellumar
