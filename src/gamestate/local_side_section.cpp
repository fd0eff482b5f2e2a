/*
 * Writes and reads what belongs to one side's view of the game, from its cursor and playing time
 * to its charted cells, unit details and area names. AppendUserGameData checks the header values
 * and counts first, the layers and units as it reaches them, and at the first problem fails the
 * section and stops. UnpackUserGameData runs its readers in the written order, where the header's
 * local player and counts steer the later ones. The format version, rule set, map size and network
 * flag must already be in the game, since the data cannot be parsed without them.
 */
#include "gamestate/local_side_section.h"

#include <algorithm>
#include <string>

#include "gamestate/cell_layers.h"
#include "gamestate/rule_set_section.h"
#include "gamestate/unit_details.h"
#include "gamestate/unit_section.h"
#include "world/game.h"

namespace vellumar {

namespace {

constexpr std::string_view kSectionName = "UserGameData";

// The one-byte tags that open the subsections, in order.
constexpr int kTagAreaNameLayer = 2;
constexpr int kTagChartedLayer = 25;
constexpr int kTagUnitDetails = 3;
constexpr int kTagSavedPlaces = 4;
constexpr int kTagAreaNames = 5;

constexpr int kDigitPlaces = 10;

// The first format version whose data has each piece.
constexpr int kAllCountersVersion = 32; // before it: counters of the rule set's types only
constexpr int kOwnChartedVersion = 44;  // before it: the charted layer was player 1's
constexpr int kNoMineLayerVersion = 45; // before it: a mine layer and a tag came first

// The section does not store this flag; a load goes by the one its stage took from the game in
// force.
bool IsNetworkGame(const Game& game) {
    return game.Announcements.RemoteGame != 0;
}

// Whether this side writes the unit's details: outside a network game every unit, in one
// only its own (and the host the unowned ones).
bool WritesDetails(const Game& game, int16_t unit) {
    // A slot of type 0 holds no unit. In a network game player 1 writes the units of owners 1 and
    // 0, player 2 only those of owner 2.
    const UnitTable& units = game.Units;
    if (units.UnitType[unit] == 0) return false;
    if (!IsNetworkGame(game)) return true;
    return units.Owner[unit] == game.LocalPlayer ||
           (units.Owner[unit] == 0 && game.LocalPlayer == 1);
}

// In a network game, the slots whose names this side sends: every slot it does not own,
// free ones included, except the unowned ones on the host.
bool WritesName(const Game& game, int16_t unit) {
    // Player 2 sends the names in slots of owners 0, 1 and 3 but not its own; player 1 leaves out
    // owner 0 as well, because its unit blocks cover the unowned units.
    const int16_t owner = game.Units.Owner[unit];
    return owner != game.LocalPlayer && !(owner == 0 && game.LocalPlayer == 1);
}

const char* UnfitHeader(const Game& game) {
    auto byte = [](int v) { return v >= 0 && v <= 255; };
    auto word = [](int v) { return v >= 0 && v <= 0xFFFF; };
    if (!IsPlayerIndex(game.LocalPlayer)) return "local player out of range";
    for (int t = 1; t <= kMaxReadableUnitType; ++t)
        if (!word(game.TypeCounters[t].BuiltCount) || !byte(game.TypeCounters[t].NamingMethod))
            return "unit counters out of range";
    if (!byte(game.MapCursor.x) || !byte(game.MapCursor.y)) return "cursor out of range";
    if (game.PlayTime.PlayerTimePlayed[game.LocalPlayer] < 0) return "playing time out of range";
    if (!word(game.Losses.OtherUnitsLost) || !word(game.Losses.OwnUnitsLost))
        return "unit counts out of range";
    const AreaNameTable& areas = game.UnitsOnMap.Areas;
    // Entry 0 is not written, so 3 names need arrays of at least 4 entries; equal sizes let one
    // index serve all three.
    if (areas.AreaNameCount < 0 ||
        static_cast<size_t>(areas.AreaNameCount) >= areas.AreaNames.size() ||
        areas.AreaNameAnchor.size() != areas.AreaNames.size() ||
        areas.AreaNameSettled.size() != areas.AreaNames.size())
        return "area names out of range";
    for (int i = 1; i <= areas.AreaNameCount; ++i)
        if (!byte(areas.AreaNameAnchor[i].x) || !byte(areas.AreaNameAnchor[i].y))
            return "area name cell out of range";
    // Up to 10 places pass even with an empty table, since the missing ones are written blank; 11
    // places need a table of 12 entries.
    const SavedPlaceTable& places = game.Places;
    if (places.SavedPlaceCount < 0 ||
        static_cast<size_t>(places.SavedPlaceCount) >=
            std::max<size_t>(places.SavedPlaces.size(), kDigitPlaces + 1))
        return "saved places out of range";
    return nullptr;
}

void PackHeader(PackedWriter& out, const Game& game, std::string_view savedAt) {
    out.I1(game.LocalPlayer);
    for (int t = 1; t <= kMaxReadableUnitType; ++t) {
        out.I2(game.TypeCounters[t].BuiltCount);
        out.I1(game.TypeCounters[t].NamingMethod);
    }
    out.I1(game.MapCursor.x);
    out.I1(game.MapCursor.y);
    // Both counts stand here although their lists come near the end of the section, so the reader
    // can size its tables in advance.
    out.I2(game.UnitsOnMap.Areas.AreaNameCount);
    out.I2(game.Places.SavedPlaceCount);
    out.Flag(game.Movement.AutoMove);
    out.I4(game.PlayTime.PlayerTimePlayed[game.LocalPlayer]);
    out.I2(game.Losses.OtherUnitsLost);
    out.I2(game.Losses.OwnUnitsLost);
    out.Text(savedAt);
}

// Area names and saved places are written from copies grown to the sizes the counts need.
void PackPlacesAndNames(PackedWriter& out, const Game& game) {
    out.I1(kTagSavedPlaces);
    const auto& places = game.Places.SavedPlaces;
    for (int j = 1; j <= game.Places.SavedPlaceCount; ++j) {
        const SavedPlace empty;
        const SavedPlace& place = static_cast<size_t>(j) < places.size() ? places[j] : empty;
        out.Text(place.Name);
        out.I2(place.X);
        out.I2(place.Y);
    }
    out.I1(kTagAreaNames);
    const AreaNameTable& areas = game.UnitsOnMap.Areas;
    for (int i = 1; i <= areas.AreaNameCount; ++i) {
        out.Text(areas.AreaNames[i]);
        out.I1(areas.AreaNameAnchor[i].x);
        out.I1(areas.AreaNameAnchor[i].y);
        out.Flag(areas.AreaNameSettled[i]);
    }
}

} // namespace

PackedString PackUserGameData(const Game& game, std::string_view savedAt) {
    PackedString out;
    AppendUserGameData(out, game, savedAt);
    return out;
}

void AppendUserGameData(PackedString& target, const Game& game, std::string_view savedAt) {
    PackedWriter out(target);
    if (const char* problem = UnfitHeader(game)) {
        out.FailSection(kSectionName, problem);
        return;
    }
    PackHeader(out, game, savedAt);
    const MapGrid& map = game.Map;
    const int16_t local = game.LocalPlayer;
    out.I1(kTagAreaNameLayer);
    const auto names = CellLayer(map, [](const MapCell& cell) { return cell.AreaNameIndex; });
    const auto charted =
        CellLayer(map, [local](const MapCell& cell) -> int16_t { return cell.Charted[local]; });
    for (size_t i = 1; i < names.size(); ++i)
        if (names[i] < 0) {
            out.FailSection(kSectionName, "area name index");
            return;
        }
    if (!AppendCellLayer(out, names, 2)) {
        out.FailSection(kSectionName, "area name layer too long");
        return;
    }
    out.I1(kTagChartedLayer);
    if (!AppendCellLayer(out, charted, 1)) {
        out.FailSection(kSectionName, "charted layer too long");
        return;
    }

    out.I1(kTagUnitDetails);
    const UnitTable& units = game.Units;
    for (int16_t unit = 1; unit <= units.UnitCount; ++unit) {
        if (!WritesDetails(game, unit)) continue;
        if (const char* problem = UnitDetailsProblem(game, unit)) {
            out.FailSection(kSectionName,
                            std::string(problem) + " in unit " + std::to_string(unit));
            return;
        }
        AppendUnitDetails(out.Data(), game, unit);
    }
    // Stands where the next unit number would, which ends the list without a stored count.
    out.I2(kSectionEnd22222);
    PackPlacesAndNames(out, game);
    if (IsNetworkGame(game)) {
        for (int16_t unit = 1; unit <= units.UnitCount; ++unit) {
            if (!WritesName(game, unit)) continue;
            out.I2(unit);
            out.Text(units.UnitName[unit]);
        }
        // Ends the names alone; the marker below closes the section with or without them.
        out.I2(kSectionEnd11111);
    }
    out.I2(kSectionEnd22222);
}

namespace {

bool ReadHeader(PackedReader& in, Game& game, int version) {
    const int16_t local = in.U1();
    // Has to hold before the number is used: the playing time and the charted layer are indexed
    // with it.
    if (local < 1 || local > kMaxPlayers) return false;
    game.LocalPlayer = local;
    // Old data has counters for the rule set's own types only: with 20 types, 20 groups of three
    // bytes. Reading more would eat into the cursor and all that follows. The counters above keep
    // the values already in the game.
    const int lastType = version < kAllCountersVersion
                             ? std::min<int>(game.Rules.UnitTypeCount, kMaxReadableUnitType)
                             : kMaxReadableUnitType;
    for (int t = 1; t <= lastType; ++t) {
        game.TypeCounters[t].BuiltCount = in.U2();
        game.TypeCounters[t].NamingMethod = in.U1();
    }
    // Braces evaluate their items from left to right, so x is read before y; the arguments of a
    // function call would have no such order.
    const CellCoord cursor{in.U1(), in.U1()};
    if (!game.Map.InGrid(cursor.x, cursor.y)) return false;
    game.MapCursor = cursor;
    const int16_t areaNames = in.U2();
    const int16_t places = in.S2();
    game.Movement.AutoMove = in.Signed(1) != 0 ? -1 : 0;
    const int32_t seconds = in.Unsigned(4);
    game.Losses.OtherUnitsLost = in.U2();
    game.Losses.OwnUnitsLost = in.U2();
    game.GameWide.LastPlayedText = in.Text();
    // Checked before the counts size any table, because a read past the end gives no usable
    // numbers.
    if (in.Failed() || seconds < 0) return false;
    game.PlayTime.PlayerTimePlayed[local] = seconds;
    game.Places.SavedPlaceCount = std::max<int16_t>(places, 0);
    AreaNameTable& areas = game.UnitsOnMap.Areas;
    areas.AreaNameCount = areaNames;
    areas.AreaNames.assign(areaNames + 1, std::string());
    areas.AreaNameAnchor.assign(areaNames + 1, CellCoord{});
    areas.AreaNameSettled.assign(areaNames + 1, 0);
    return true;
}

bool ReadLayers(PackedReader& in, Game& game, int version) {
    MapGrid& map = game.Map;
    std::vector<int16_t> layer;
    // Tags are read past without comparing them; the order alone tells the pieces apart.
    in.Unsigned(1); // tag
    if (!ReadCellLayer(in, map, 2, layer)) return false;
    const int16_t count = game.UnitsOnMap.Areas.AreaNameCount;
    // With 3 area names, an index of 4 would point past the name arrays sized from the header.
    for (size_t i = 1; i < layer.size(); ++i)
        if (layer[i] > count) return false;
    StoreCellLayer(map, layer, [](MapCell& cell, int16_t value) { cell.AreaNameIndex = value; });
    in.Unsigned(1); // tag
    if (version < kNoMineLayerVersion) {
        // Decoded only to get past it: the values are dropped and the cells' MineFields cleared,
        // and the charted layer follows after one more tag.
        if (!ReadCellLayer(in, map, 1, layer)) return false;
        for (int y = 0; y <= map.Height(); ++y)
            for (int x = 0; x <= map.Width(); ++x)
                map.At(x, y).MineFields = 0;
        in.Unsigned(1); // tag
    }
    const int player = version < kOwnChartedVersion ? 1 : game.LocalPlayer;
    if (!ReadCellLayer(in, map, 1, layer)) return false;
    StoreCellLayer(map, layer, [player](MapCell& cell, int16_t value) {
        cell.Charted[player] = value != 0 ? -1 : 0;
    });
    return true;
}

bool ReadUnitBlocks(PackedReader& in, Game& game, std::string_view data, DetailsBlocksRead* read) {
    in.Unsigned(1); // tag
    for (;;) {
        const int32_t unit = in.Unsigned(2);
        if (in.Failed()) return false;
        if (unit == kSectionEnd22222) return true;
        // UnpackUnitDetails parses the block from the raw data; `at` comes back behind the block
        // and the reader starts afresh there.
        int32_t at = in.Position();
        // Tested before the cast to 16 bits, where 40000 would turn into -25536.
        if (unit > 32767 ||
            UnpackUnitDetails(game, static_cast<int16_t>(unit), data, at, read) != 0)
            return false;
        in = PackedReader(data, at);
    }
}

bool ReadPlacesAndNames(PackedReader& in, Game& game) {
    in.Unsigned(1); // tag
    SavedPlaceTable& places = game.Places;
    // 3 saved places give max(3, 10) + 1 = 11 entries and 14 give 15, entry 0 being unused.
    places.SavedPlaces.assign(std::max<int>(places.SavedPlaceCount, kDigitPlaces) + 1,
                              SavedPlace{});
    // Stopping at the first failed read keeps a short file with a large count from running through
    // every slot.
    for (int j = 1; j <= places.SavedPlaceCount && !in.Failed(); ++j) {
        SavedPlace& place = places.SavedPlaces[j];
        place.Name = in.Text();
        place.X = in.S2();
        place.Y = in.S2();
    }
    in.Unsigned(1); // tag
    AreaNameTable& areas = game.UnitsOnMap.Areas;
    for (int i = 1; i <= areas.AreaNameCount && !in.Failed(); ++i) {
        areas.AreaNames[i] = in.Text();
        areas.AreaNameAnchor[i] = {in.U1(), in.U1()};
        areas.AreaNameSettled[i] = in.Signed(1) != 0 ? -1 : 0;
        if (!game.Map.InGrid(areas.AreaNameAnchor[i].x, areas.AreaNameAnchor[i].y)) return false;
    }
    return !in.Failed();
}

bool ReadUnitNames(PackedReader& in, Game& game, DetailsBlocksRead* read) {
    UnitTable& units = game.Units;
    for (;;) {
        const int32_t unit = in.Unsigned(2);
        if (in.Failed()) return false;
        if (unit == kSectionEnd11111) return true;
        // Names may come for slots this side does not have yet, so a number beyond UnitCount is
        // accepted up to kMaxRecordUnit and the table grown to it. 0 is refused.
        if (unit < 1 || unit > std::max(units.UnitCount, kMaxRecordUnit)) return false;
        if (unit > units.UnitCount && !units.ResizeUnitArraysPreserve(static_cast<int16_t>(unit)))
            return false;
        in.Text(units.UnitName[unit]);
        // The name now differs from the one the unit's block gave it.
        if (read != nullptr) read->Forget(static_cast<int16_t>(unit));
    }
}

} // namespace

// A result of 1 leaves the game partly filled, but `position` where it was.
int16_t UnpackUserGameData(Game& game, std::string_view data, int32_t& position,
                           DetailsBlocksRead* read) {
    const int version = game.GameWide.LoadedFileVersion;
    PackedReader in(data, position);
    // The chain stops at the first failure, so no reader runs on counts or a local player that an
    // earlier one refused.
    if (!ReadHeader(in, game, version) || !ReadLayers(in, game, version) ||
        !ReadUnitBlocks(in, game, data, read) || !ReadPlacesAndNames(in, game))
        return 1;
    if (IsNetworkGame(game) && game.GameWide.MapFileMode == 0 && !ReadUnitNames(in, game, read))
        return 1;
    if (in.Unsigned(2) != kSectionEnd22222 || in.Failed()) return 1;
    position = in.Position();
    return 0;
}

} // namespace vellumar
