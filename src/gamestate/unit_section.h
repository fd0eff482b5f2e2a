// The unit section (`MUMoveString`): every unit slot's main state (type, cell, hits, owner,
// production) with the unit and city counts and the period number; and the unit state
// record, the same per-unit fields for one unit prefixed with its number, that keeps the
// players of a network game in step.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "gamestate/packed_string.h"
#include "world/cell.h"

namespace vellumar {

struct Game;

// The highest unit number a record from a peer may carry: a record is the one message
// that can grow the unit table, so it must not be able to grow it without bound.
constexpr int16_t kMaxRecordUnit = 9000;

// One unit's state as a record carries it.
struct UnitStateRecord {
    int16_t Unit = 0;
    int16_t UnitType = 0;
    CellCoord Position;
    int16_t Hits = 0;
    int16_t Owner = 0;
    int16_t Production = 0;
    int16_t ProductionProgress = 0;
};

// The unit's record: its number (2 bytes) and its seven fields, 10 bytes in all. Empty for
// a number outside 1..UnitCount: there is no state to send.
PackedString PackUnitRecord(const Game& game, int16_t unit);

// Reads one record at `position` (advanced past it) and checks it against the game before
// anything touches a table: unit 1..kMaxRecordUnit, a unit type of the rule set in force, a
// cell on the map or (0, 0), an owner 0..5. Nullopt when the data ends early or a field is
// out of range; the position is then past whatever was read.
std::optional<UnitStateRecord> ReadUnitStateRecord(const Game& game, std::string_view data,
                                                   int32_t& position);

// Puts a checked record's fields into its slot, growing the table (contents kept) when the
// unit lies beyond UnitCount. False, changing nothing, when the table cannot grow.
bool StoreUnitStateRecord(Game& game, const UnitStateRecord& record);

// Reads one record at `position` and applies it as a network game does: the local player's
// own units are not moved by it (their state is sent back), a unit left on a cell another
// player holds is put on the first enterable cell round it, watchers are alerted, the
// cells are redrawn when `refresh` is set, and an enemy arriving next to one of the local
// player's units is announced. 0 when applied; 1 when the record was refused by
// ReadUnitStateRecord's checks (nothing changed).
int16_t ApplyUnitRecord(Game& game, std::string_view data, int32_t& position, bool refresh);

// The section: the three counts, the seven fields of every slot 1..UnitCount (free slots
// included), then 22222. A SectionErrorMarker naming `MUMoveString` when a value does not
// fit its field.
PackedString PackMoveString(const Game& game);
// The same section appended to `out`.
void AppendMoveString(PackedString& out, const Game& game);

// Re-creates the unit table from the section at `position`: every array cleared for the
// count read, then the slots' fields; the per-cell index is rebuilt. 0 on success; 1 on a
// wrong end marker, data that ends early, a count or a cell the game cannot hold.
int16_t UnpackMoveString(Game& game, std::string_view data, int32_t& position);

} // namespace vellumar
