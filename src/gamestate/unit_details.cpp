#include "gamestate/unit_details.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "gamestate/unit_section.h"
#include "movement/status_flags.h"
#include "world/cell_occupants.h"
#include "world/game.h"

namespace vellumar {

namespace {

constexpr int32_t kSightingsEnd = 99;
// A block's bytes besides its two texts' characters, sightings of five players included.
constexpr size_t kFixedDetailsBytes = 80;
constexpr int16_t kRadarAtCreation = 2;

// The first format version whose blocks carry each field.
constexpr int kTargetUnitVersion = 42;
constexpr int kSightingListVersion = 44;
constexpr int kFuelUsedVersion = 38;
constexpr int kCarrierVersion = 36;

bool KeepsSightings(const Game& game, int player) {
    return game.Players[player].IsComputer != 0 || player == game.LocalPlayer;
}

bool Byte(int v) {
    return v >= 0 && v <= 255;
}
bool Word(int v) {
    return v >= 0 && v <= 0xFFFF;
}
bool ByteCell(CellCoord c) {
    return Byte(c.x) && Byte(c.y);
}
bool SignedWord(int v) {
    return v >= -32767 && v <= 32767;
}

// One block's fields as read. Nothing is stored until the whole block has been read and
// checked, so that a block that fails leaves the unit as it was.
struct DetailsFields {
    CellCoord destination, flightPathTarget, previousPosition, patrolEnd;
    std::string_view name, note; // masked, as they lie in the buffer
    int32_t status = 0;
    int16_t targetUnit = 0, serialNumber = 0, sectorCode = 0, mission = 0;
    int16_t randomDirection = 0, orderTime = 0, fuel = 0, followedUnit = 0;
    int16_t lastAttackTime = 0, carrier = 0;
    // Per player, the block's last sighting of the unit: a later entry for the same player
    // replaces an earlier one, as storing them in turn would. Bit p of `seen`: player p has
    // an entry.
    std::array<CellCoord, kPlayerSlots> seenAt;
    std::array<int16_t, kPlayerSlots> seenTime;
    uint32_t seen = 0;
};

// The bytes of the block's fixed runs: cells before the name; status to order time
// (without the target unit before its version); one sighting; previous cell to carrier
// (without the carrier before its version).
constexpr int32_t kOrderCellBytes = 4;
constexpr int32_t kOrderBytes = 14;
constexpr int32_t kSightingBytes = 4;
constexpr int32_t kTailBytes = 14;
constexpr int32_t kWordBytes = 2;

CellCoord TakeCell(PackedRun& run) {
    CellCoord cell;
    cell.x = run.U1();
    cell.y = run.U1();
    return cell;
}

bool ReadSighting(PackedReader& in, DetailsFields& fields, int player) {
    PackedRun run;
    if (!in.Run(kSightingBytes, run)) return false;
    fields.seen |= 1u << player;
    fields.seenAt[player] = TakeCell(run);
    fields.seenTime[player] = run.U2();
    return run.Fits();
}

bool ReadSightings(PackedReader& in, DetailsFields& fields, int version) {
    // The old files kept player 1's sighting only, with no player number.
    if (version < kSightingListVersion) return ReadSighting(in, fields, 1);
    for (;;) {
        const int32_t player = in.Unsigned(1);
        if (in.Failed()) return false;
        if (player == kSightingsEnd) return true;
        if (player < 1 || player > kMaxPlayers || !ReadSighting(in, fields, player)) return false;
    }
}

// The fields in the order a block holds them, a fixed run at a time; false when the data
// ends early or a 16-bit field is above 32,767.
bool ReadDetailsFields(PackedReader& in, int version, DetailsFields& fields) {
    PackedRun run;
    if (!in.Run(kOrderCellBytes, run)) return false;
    fields.destination = TakeCell(run);
    fields.flightPathTarget = TakeCell(run);
    fields.name = in.MaskedText();

    const bool hasTarget = version >= kTargetUnitVersion;
    if (!in.Run(kOrderBytes - (hasTarget ? 0 : kWordBytes), run)) return false;
    fields.status = run.Unsigned4();
    if (hasTarget) fields.targetUnit = run.U2();
    fields.serialNumber = run.U2();
    fields.sectorCode = run.U1();
    fields.mission = run.U1();
    fields.randomDirection = run.U2();
    fields.orderTime = run.U2();
    fields.note = in.MaskedText();
    if (!ReadSightings(in, fields, version)) return false;

    const bool hasCarrier = version >= kCarrierVersion;
    if (!in.Run(kTailBytes - (hasCarrier ? 0 : kWordBytes), run)) return false;
    fields.previousPosition = TakeCell(run);
    fields.patrolEnd.x = run.S2();
    fields.patrolEnd.y = run.S2();
    fields.fuel = run.S2();
    fields.followedUnit = run.U2();
    fields.lastAttackTime = run.S2();
    if (hasCarrier) fields.carrier = run.U2();
    return run.Fits() && !in.Failed();
}

// Whether every cell lies in the grid and every unit reference is 0 or a slot of the table,
// which the block's own unit grows to when it lies beyond.
bool DetailsFieldsFit(const Game& game, int16_t unit, const DetailsFields& fields) {
    const MapGrid& map = game.Map;
    const auto inGrid = [&map](CellCoord cell) { return map.InGrid(cell.x, cell.y); };
    const int16_t lastSlot = std::max(game.Units.UnitCount, unit);
    const auto isSlot = [lastSlot](int16_t other) { return other >= 0 && other <= lastSlot; };
    if (!inGrid(fields.destination) || !inGrid(fields.flightPathTarget) ||
        !inGrid(fields.previousPosition))
        return false;
    for (int player = 1; player <= kMaxPlayers; ++player)
        if ((fields.seen & (1u << player)) != 0 && !inGrid(fields.seenAt[player])) return false;
    return isSlot(fields.targetUnit) && isSlot(fields.followedUnit) && isSlot(fields.carrier);
}

void StoreDetailsFields(Game& game, int16_t unit, const DetailsFields& fields, int version) {
    UnitTable& units = game.Units;
    units.Destination[unit] = fields.destination;
    units.FlightPathTarget[unit] = fields.flightPathTarget;
    units.Status[unit] = fields.status;
    if (version >= kTargetUnitVersion) units.TargetUnit[unit] = fields.targetUnit;
    units.SerialNumber[unit] = fields.serialNumber;
    units.SectorCode[unit] = fields.sectorCode;
    units.Mission[unit] = fields.mission;
    units.RandomDirection[unit] = fields.randomDirection;
    units.OrderTime[unit] = fields.orderTime;
    for (int16_t player = 1; player <= kMaxPlayers; ++player) {
        if ((fields.seen & (1u << player)) == 0) continue;
        units.SetLastSeen(unit, player, fields.seenAt[player]);
        units.LastSeenTime[unit][player] = fields.seenTime[player];
    }
    units.PreviousPosition[unit] = fields.previousPosition;
    units.PatrolEnd[unit] = fields.patrolEnd;
    units.FollowedUnit[unit] = fields.followedUnit;
    units.LastAttackTime[unit] = fields.lastAttackTime;
    if (version >= kCarrierVersion) units.Carrier[unit] = fields.carrier;
    if (version < kFuelUsedVersion) {
        // Older data kept the moves of fuel left plus one rather than the fuel used.
        const int32_t used = (int32_t{fields.fuel} - 1) * game.TypeOf(unit).Moves;
        units.FuelUsed[unit] = static_cast<int16_t>(std::clamp(used, -32767, 32767));
    } else {
        units.FuelUsed[unit] = fields.fuel;
    }
    // The texts last: their characters are written through char pointers, which could
    // alias any field above.
    PackedReader::Unmask(fields.name, units.UnitName[unit]);
    PackedReader::Unmask(fields.note, units.UnitNote[unit]);
}

// Data before format version 36 kept no carrier: a unit and the units on its cell that it
// can hold (or that can hold it) are linked again.
void RebuildCarrier(Game& game, int16_t unit) {
    UnitTable& units = game.Units;
    if (unit <= units.CityCount) return;
    const CellCoord cell = units.Position[unit];
    if (const MapCell* shown = game.Map.Find(cell.x, cell.y);
        shown && game.TypeOf(shown->TopUnit).CityType != 0)
        return;
    for (const int16_t other : units.SlotsAt(cell)) {
        if (other == unit || other <= units.CityCount || units.UnitType[other] <= 0) continue;
        if (UnitCanHoldUnit(game, unit, other) != 0)
            units.Carrier[other] = unit;
        else if (UnitCanHoldUnit(game, other, unit) != 0)
            units.Carrier[unit] = other;
    }
}

} // namespace

void DetailsBlocksRead::Record(int16_t unit, int32_t start, int32_t end) {
    if (unit < 0 || start < 1 || end < start) return;
    if (static_cast<size_t>(unit) >= spans_.size()) spans_.resize(static_cast<size_t>(unit) + 1);
    spans_[static_cast<size_t>(unit)] = {start, end};
}

void DetailsBlocksRead::Forget(int16_t unit) {
    if (unit >= 0 && static_cast<size_t>(unit) < spans_.size())
        spans_[static_cast<size_t>(unit)] = {};
}

int32_t DetailsBlocksRead::RepeatedLength(int16_t unit, std::string_view data,
                                          int32_t position) const {
    if (unit < 0 || static_cast<size_t>(unit) >= spans_.size() || position < 1) return 0;
    const Span& span = spans_[static_cast<size_t>(unit)];
    const auto length = static_cast<size_t>(span.end - span.start);
    const size_t from = static_cast<size_t>(position) - 1;
    const size_t first = static_cast<size_t>(span.start) - 1;
    if (length == 0 || from + length > data.size() || first + length > data.size()) return 0;
    return std::memcmp(data.data() + from, data.data() + first, length) == 0
               ? static_cast<int32_t>(length)
               : 0;
}

const char* UnitDetailsProblem(const Game& game, int16_t unit) {
    const UnitTable& units = game.Units;
    if (unit < 1 || unit > units.UnitCount) return "no such unit";
    if (!ByteCell(units.Destination[unit]) || !ByteCell(units.FlightPathTarget[unit]) ||
        !ByteCell(units.PreviousPosition[unit]))
        return "order cell out of range";
    if (units.Status[unit] < 0) return "status out of range";
    if (!Word(units.TargetUnit[unit]) || !Word(units.SerialNumber[unit]) ||
        !Byte(units.SectorCode[unit]) || !Byte(units.Mission[unit]) ||
        !Word(units.RandomDirection[unit]) || !Word(units.OrderTime[unit]) ||
        !Word(units.FollowedUnit[unit]) || !Word(units.Carrier[unit]))
        return "order value out of range";
    if (!SignedWord(units.PatrolEnd[unit].x) || !SignedWord(units.PatrolEnd[unit].y) ||
        !SignedWord(units.FuelUsed[unit]) || !SignedWord(units.LastAttackTime[unit]))
        return "fuel or patrol out of range";
    for (int p = 1; p <= std::min<int>(game.PlayerCount, kMaxPlayers); ++p)
        if (KeepsSightings(game, p) &&
            (!ByteCell(units.LastSeenAt[unit][p]) || !Word(units.LastSeenTime[unit][p])))
            return "sighting out of range";
    return nullptr;
}

PackedString PackUnitDetails(const Game& game, int16_t unit) {
    PackedString out;
    if (UnitDetailsProblem(game, unit) == nullptr) AppendUnitDetails(out, game, unit);
    return out;
}

void AppendUnitDetails(PackedString& target, const Game& game, int16_t unit) {
    const UnitTable& units = game.Units;
    PackedBlockWriter out(target, kFixedDetailsBytes + units.UnitName[unit].size() +
                                      units.UnitNote[unit].size());
    out.I2(unit);
    out.I1(units.Destination[unit].x);
    out.I1(units.Destination[unit].y);
    out.I1(units.FlightPathTarget[unit].x);
    out.I1(units.FlightPathTarget[unit].y);
    out.Text(units.UnitName[unit]);
    out.I4(units.Status[unit]);
    out.I2(units.TargetUnit[unit]);
    out.I2(units.SerialNumber[unit]);
    out.I1(units.SectorCode[unit]);
    out.I1(units.Mission[unit]);
    out.I2(units.RandomDirection[unit]);
    out.I2(units.OrderTime[unit]);
    out.Text(units.UnitNote[unit]);
    for (int p = 1; p <= std::min<int>(game.PlayerCount, kMaxPlayers); ++p) {
        if (!KeepsSightings(game, p)) continue;
        out.I1(p);
        out.I1(units.LastSeenAt[unit][p].x);
        out.I1(units.LastSeenAt[unit][p].y);
        out.I2(units.LastSeenTime[unit][p]);
    }
    out.I1(kSightingsEnd);
    out.I1(units.PreviousPosition[unit].x);
    out.I1(units.PreviousPosition[unit].y);
    out.I2(units.PatrolEnd[unit].x);
    out.I2(units.PatrolEnd[unit].y);
    out.I2(units.FuelUsed[unit]);
    out.I2(units.FollowedUnit[unit]);
    out.I2(units.LastAttackTime[unit]);
    out.I2(units.Carrier[unit]);
}

int16_t UnpackUnitDetails(Game& game, int16_t unit, std::string_view data, int32_t& position,
                          DetailsBlocksRead* read) {
    UnitTable& units = game.Units;
    const int version = game.GameWide.LoadedFileVersion;
    if (unit < 1 || unit > std::max(units.UnitCount, kMaxRecordUnit)) return 1;
    // Older blocks relink carriers from the units around, which later blocks may have
    // changed: those are always read.
    if (read != nullptr && version >= kCarrierVersion) {
        if (const int32_t repeated = read->RepeatedLength(unit, data, position); repeated > 0) {
            position += repeated;
            return 0;
        }
    }
    const int32_t start = position;
    PackedReader in(data, position);
    DetailsFields fields;
    if (!ReadDetailsFields(in, version, fields) || !DetailsFieldsFit(game, unit, fields)) return 1;
    // The table keeps UnitCount equal to its size, so a block beyond it grows the count;
    // the new slots are free.
    if (unit > units.UnitCount && !units.ResizeUnitArraysPreserve(unit)) return 1;
    StoreDetailsFields(game, unit, fields, version);
    if (version < kCarrierVersion) RebuildCarrier(game, unit);
    if (game.TypeOf(unit).HasRadar == kRadarAtCreation) units.Status[unit] |= RadarFitted;
    position = in.Position();
    if (read != nullptr) read->Record(unit, start, position);
    return 0;
}

} // namespace vellumar
