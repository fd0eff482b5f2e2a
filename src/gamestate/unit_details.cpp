#include "gamestate/unit_details.h"

#include <algorithm>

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

// Reads a cell of two bytes that must lie in the grid.
CellCoord ReadGridCell(PackedReader& in, const Game& game) {
    CellCoord cell;
    cell.x = in.U1();
    cell.y = in.U1();
    if (!game.Map.InGrid(cell.x, cell.y)) in.Fail();
    return cell;
}

// A reference to another unit: 0 or a slot of the table.
int16_t ReadUnitReference(PackedReader& in, const Game& game) {
    const int16_t unit = in.U2();
    if (!game.Units.IsValidSlot(unit)) in.Fail();
    return unit;
}

void ReadSightings(PackedReader& in, Game& game, int16_t unit, int version) {
    UnitTable& units = game.Units;
    if (version < kSightingListVersion) {
        // One entry with no player number: the old files kept player 1's sighting only.
        units.SetLastSeen(unit, 1, ReadGridCell(in, game));
        units.LastSeenTime[unit][1] = in.U2();
        return;
    }
    for (;;) {
        const int32_t player = in.Unsigned(1);
        if (in.Failed() || player == kSightingsEnd) return;
        if (player < 1 || player > kMaxPlayers) {
            in.Fail();
            return;
        }
        units.SetLastSeen(unit, player, ReadGridCell(in, game));
        units.LastSeenTime[unit][player] = in.U2();
    }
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

int16_t UnpackUnitDetails(Game& game, int16_t unit, std::string_view data, int32_t& position) {
    UnitTable& units = game.Units;
    const int version = game.GameWide.LoadedFileVersion;
    if (unit < 1 || unit > std::max(units.UnitCount, kMaxRecordUnit)) return 1;
    // The table keeps UnitCount equal to its size, so a block beyond it grows the count;
    // the new slots are free.
    if (unit > units.UnitCount && !units.ResizeUnitArraysPreserve(unit)) return 1;
    PackedReader in(data, position);
    units.Destination[unit] = ReadGridCell(in, game);
    units.FlightPathTarget[unit] = ReadGridCell(in, game);
    in.Text(units.UnitName[unit]);
    units.Status[unit] = in.Unsigned(4);
    if (version >= kTargetUnitVersion) units.TargetUnit[unit] = ReadUnitReference(in, game);
    units.SerialNumber[unit] = in.U2();
    units.SectorCode[unit] = in.U1();
    units.Mission[unit] = in.U1();
    units.RandomDirection[unit] = in.U2();
    units.OrderTime[unit] = in.U2();
    in.Text(units.UnitNote[unit]);
    ReadSightings(in, game, unit, version);
    units.PreviousPosition[unit] = ReadGridCell(in, game);
    units.PatrolEnd[unit].x = in.S2();
    units.PatrolEnd[unit].y = in.S2();
    const int16_t fuel = in.S2();
    units.FollowedUnit[unit] = ReadUnitReference(in, game);
    units.LastAttackTime[unit] = in.S2();
    if (version >= kCarrierVersion) units.Carrier[unit] = ReadUnitReference(in, game);
    if (in.Failed()) return 1;

    if (version < kFuelUsedVersion) {
        // Older data kept the moves of fuel left plus one rather than the fuel used.
        const int32_t used = (int32_t{fuel} - 1) * game.TypeOf(unit).Moves;
        units.FuelUsed[unit] = static_cast<int16_t>(std::clamp(used, -32767, 32767));
    } else {
        units.FuelUsed[unit] = fuel;
    }
    if (version < kCarrierVersion) RebuildCarrier(game, unit);
    if (game.TypeOf(unit).HasRadar == kRadarAtCreation) units.Status[unit] |= RadarFitted;
    position = in.Position();
    return 0;
}

} // namespace vellumar
