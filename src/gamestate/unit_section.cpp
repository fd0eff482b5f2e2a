#include "gamestate/unit_section.h"

#include <algorithm>

#include "world/game.h"

namespace vellumar {

namespace {

constexpr std::string_view kSectionName = "MUMoveString";

constexpr size_t kCountsBytes = 6; // unit count, city count, period number
constexpr size_t kSlotBytes = 8;   // the seven fields of one slot
constexpr size_t kEndBytes = 2;

// The seven per-unit fields, in the order both the section and the record carry them.
template <typename Writer> void PackUnitFields(Writer& out, const UnitTable& units, int16_t unit) {
    out.I1(units.UnitType[unit]);
    out.I1(units.Position[unit].x);
    out.I1(units.Position[unit].y);
    out.I1(units.Hits[unit]);
    out.I1(units.Owner[unit]);
    out.I1(units.Production[unit]);
    out.I2(units.ProductionProgress[unit]);
}

void ReadUnitFields(PackedReader& in, UnitStateRecord& record) {
    record.UnitType = in.U1();
    record.Position.x = in.U1();
    record.Position.y = in.U1();
    record.Hits = in.U1();
    record.Owner = in.U1();
    record.Production = in.S1();
    record.ProductionProgress = in.S2();
}

// Whether the fields can stand in the game's tables: a type of the rule set, a cell of the
// grid (row and column 0 are where free and unplaced slots stand), an owner 0..5.
bool FieldsFitGame(const Game& game, const UnitStateRecord& record) {
    if (record.UnitType < 0 || record.UnitType > game.Rules.UnitTypeCount) return false;
    if (!game.Map.InGrid(record.Position.x, record.Position.y)) return false;
    return IsPlayerIndex(record.Owner);
}

// The checks a value must pass to be written in its field, so that what is written reads
// back the same.
bool FitsUnsigned(int64_t value, int width) {
    return value >= 0 && value < (int64_t{1} << (8 * width));
}
bool FitsSigned(int64_t value, int width) {
    const int64_t limit = (int64_t{1} << (8 * width - 1)) - 1;
    return value >= -limit && value <= limit;
}

// The first slot field that the section cannot hold, or nullptr.
const char* UnfitSlotField(const UnitTable& units, int16_t unit) {
    if (!FitsUnsigned(units.UnitType[unit], 1)) return "unit type out of range";
    if (!FitsUnsigned(units.Position[unit].x, 1) || !FitsUnsigned(units.Position[unit].y, 1))
        return "position out of range";
    if (!FitsUnsigned(units.Hits[unit], 1)) return "hits out of range";
    if (!FitsUnsigned(units.Owner[unit], 1)) return "owner out of range";
    if (!FitsSigned(units.Production[unit], 1)) return "production out of range";
    if (!FitsSigned(units.ProductionProgress[unit], 2)) return "progress out of range";
    return nullptr;
}

// The three counts, every slot's fields and the end marker. Stops at the first slot the
// section cannot hold and returns why, `unit` naming the slot; nullptr when all fit.
const char* AppendSlots(PackedString& target, const Game& game, int16_t& unit) {
    const UnitTable& units = game.Units;
    const size_t slots = static_cast<size_t>(std::max<int16_t>(units.UnitCount, 0));
    PackedBlockWriter out(target, kCountsBytes + kSlotBytes * slots + kEndBytes);
    out.I2(units.UnitCount);
    out.I2(units.CityCount);
    out.I2(game.TurnNumber);
    for (unit = 1; unit <= units.UnitCount; ++unit) {
        if (const char* problem = UnfitSlotField(units, unit)) return problem;
        PackUnitFields(out, units, unit);
    }
    out.I2(kSectionEnd22222);
    return nullptr;
}

} // namespace

PackedString PackUnitRecord(const Game& game, int16_t unit) {
    const UnitTable& units = game.Units;
    if (unit < 1 || unit > units.UnitCount) return {};
    PackedWriter out;
    out.I2(unit);
    PackUnitFields(out, units, unit);
    return out.Data();
}

std::optional<UnitStateRecord> ReadUnitStateRecord(const Game& game, std::string_view data,
                                                   int32_t& position) {
    PackedReader in(data, position);
    UnitStateRecord record;
    record.Unit = in.U2();
    ReadUnitFields(in, record);
    position = in.Position();
    if (in.Failed()) return std::nullopt;
    if (record.Unit < 1 || record.Unit > kMaxRecordUnit) return std::nullopt;
    if (!FieldsFitGame(game, record)) return std::nullopt;
    return record;
}

bool StoreUnitStateRecord(Game& game, const UnitStateRecord& record) {
    UnitTable& units = game.Units;
    if (record.Unit < 1) return false;
    if (record.Unit > units.UnitCount && !units.ResizeUnitArraysPreserve(record.Unit)) return false;
    const int16_t unit = record.Unit;
    units.UnitType[unit] = record.UnitType;
    units.SetPosition(unit, record.Position);
    units.Hits[unit] = record.Hits;
    units.Owner[unit] = record.Owner;
    units.Production[unit] = record.Production;
    units.ProductionProgress[unit] = record.ProductionProgress;
    return true;
}

PackedString PackMoveString(const Game& game) {
    PackedString out;
    AppendMoveString(out, game);
    return out;
}

void AppendMoveString(PackedString& target, const Game& game) {
    PackedWriter section(target);
    int16_t unit = 0;
    if (const char* problem = AppendSlots(target, game, unit))
        section.FailSection(kSectionName,
                            std::string(problem) + " in unit " + std::to_string(unit));
}

int16_t UnpackMoveString(Game& game, std::string_view data, int32_t& position) {
    PackedReader in(data, position);
    const int16_t unitCount = in.U2();
    const int16_t cityCount = in.U2();
    const int16_t turnNumber = in.U2();
    // Each slot takes 8 bytes: a count the data cannot hold is refused before any table is
    // sized for it.
    if (in.Failed() || cityCount > unitCount || in.Remaining() < int64_t{unitCount} * 8 + 2)
        return 1;
    UnitTable& units = game.Units;
    if (!units.ResizeUnitArrays(unitCount)) return 1;
    units.CityCount = cityCount;
    game.TurnNumber = turnNumber;
    bool fits = true;
    for (int16_t unit = 1; unit <= unitCount && fits; ++unit) {
        UnitStateRecord record;
        record.Unit = unit;
        ReadUnitFields(in, record);
        fits = !in.Failed() && FieldsFitGame(game, record);
        if (!fits) break;
        units.UnitType[unit] = record.UnitType;
        units.Position[unit] = record.Position;
        units.Hits[unit] = record.Hits;
        units.Owner[unit] = record.Owner;
        units.Production[unit] = record.Production;
        units.ProductionProgress[unit] = record.ProductionProgress;
    }
    units.RebuildCellIndex(); // also after a failure: the index always matches the table
    if (!fits) return 1;
    if (in.Unsigned(2) != kSectionEnd22222 || in.Failed()) return 1;
    position = in.Position();
    return 0;
}

} // namespace vellumar
