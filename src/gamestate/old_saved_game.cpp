/*
 * Reads a saved game or map of an older layout, field by field in a fixed order, into a staged
 * game, and commits it once everything has been read and checked. The block readers share one
 * PackedReader and report trouble by failing it, so the entry function can test for failure after
 * several reads. The default rule set comes first because unit types are checked against it. After
 * the commit the derived map data is rebuilt, and the load ends either in the map builder or in a
 * game that goes on.
 */
#include "gamestate/old_saved_game.h"

#include <algorithm>

#include "audio/announce.h"
#include "audio/sound_files.h"
#include "combat/end_of_period.h"
#include "gamestate/load_stage.h"
#include "gamestate/map_sections.h"
#include "gamestate/rule_set_section.h"
#include "movement/path_pool.h"
#include "movement/status_flags.h"
#include "world/cell_occupants.h"
#include "world/regions.h"

namespace vellumar {

namespace {

constexpr std::string_view kDefaultRuleSetName = "default.udf";
constexpr int kOldChunkVersion = 35; // the land words of this layout never round up
constexpr int16_t kOldComputerPlayer = 2;
// Cleared from every unit's status when the data is below version 25, whatever the file holds for
// them.
constexpr int32_t kStatusFlagsDroppedBefore25 =
    NewUnit | NamePending | Patrolling | ProduceWithRadar | BombardSelected;

// A masked text with the two-byte length.
std::string Text2(PackedReader& in, std::string_view data) {
    // Taken before the length is read, because UnpackString starts at the length itself; the read
    // here only checks that enough data is left. An earlier failure must return before the reader
    // is replaced, since the new one would not know of it.
    int32_t position = in.Position();
    const int32_t length = in.Unsigned(2);
    if (in.Failed() || in.Remaining() < length) {
        in.Fail();
        return {};
    }
    auto text = UnpackString(data, position, false, true);
    in = PackedReader(data, position);
    return text.value_or(std::string());
}

CellCoord ReadGridCell(PackedReader& in, const Game& game) {
    // Braces make the two reads run left to right, so x is taken before y. A cell outside the grid
    // is still returned, with the reader failed, and callers must not use it as an index before
    // testing that.
    const CellCoord cell{in.U1(), in.U1()};
    if (!game.Map.InGrid(cell.x, cell.y)) in.Fail();
    return cell;
}

// Land words of every row (the old chunking); calls mark(x, y) for each set bit.
template <typename Mark> void ReadLandWords(PackedReader& in, const MapGrid& map, Mark mark) {
    // Width 40 gives 40 / 3 = 13.3, rounded to 13: three words cover columns 1 to 39, and column
    // 40 is never marked. Above 100 columns there are no chunks and nothing is read.
    const LandChunks chunks = LandChunksFor(map.Width(), kOldChunkVersion);
    for (int y = 1; y <= map.Height() && chunks.ChunksPerRow > 0; ++y) {
        for (int chunk = 1; chunk <= chunks.ChunksPerRow; ++chunk) {
            const auto bits = static_cast<uint32_t>(in.Unsigned(4));
            for (int a = 1; a <= chunks.ChunkWidth && a <= 32; ++a) {
                const int x = (chunk - 1) * chunks.ChunkWidth + a;
                if ((bits >> (a - 1) & 1) != 0 && x <= map.Width()) mark(x, y);
            }
        }
    }
}

// The block readers go on past a wrong end marker, as the loader always did; only data
// that ends early fails them.
void ReadOldMapAndPlayers(PackedReader& in, Game& game, int version) {
    const int16_t width = in.U1();
    const int16_t height = in.U1();
    // This block repeats the map size. It has to match the header's, which the grid was created
    // with, or the land words would be cut up wrongly.
    if (width != game.Map.Width() || height != game.Map.Height()) in.Fail();
    game.GameWide.LandPercent = in.U1();
    game.PlayerCount = in.U1();
    // Tested before the loops below use the count as an index into Players.
    if (game.PlayerCount > kMaxPlayers || in.Failed()) {
        in.Fail();
        return;
    }
    MapGrid& map = game.Map;
    ReadLandWords(in, map, [&](int x, int y) { map.At(x, y).Land = -1; });
    if (version > 25) {
        for (int x = 1; x <= map.Width(); ++x)
            for (int y = 1; y <= map.Height(); ++y)
                map.At(x, y).MineFields = in.Unsigned(1);
    }
    for (int p = 1; p <= game.PlayerCount; ++p) {
        game.Players[p].PlayerName = in.Text();
        game.Players[p].GamerHandle = in.Text();
    }
    in.Unsigned(2); // end marker
}

void ReadOldMoveString(PackedReader& in, Game& game, int version) {
    const int16_t unitCount = in.U2();
    const int16_t cityCount = version < 20 ? in.U1() : in.U2();
    game.TurnNumber = in.U2();
    for (int i = 0; i < 4; ++i)
        in.Unsigned(2);
    // A unit takes at least 5 bytes here: type, two for the cell, hits and owner. A count of 1000
    // with fewer than 5000 bytes left is refused before the arrays are sized for it. Cities take
    // the first slots, so there cannot be more of them than units.
    if (in.Failed() || cityCount > unitCount || in.Remaining() < int64_t{unitCount} * 5) {
        in.Fail();
        return;
    }
    UnitTable& units = game.Units;
    if (!units.ResizeUnitArrays(unitCount)) {
        in.Fail();
        return;
    }
    units.CityCount = cityCount;
    for (int16_t unit = 1; unit <= unitCount && !in.Failed(); ++unit) {
        units.UnitType[unit] = in.U1();
        if (version < 30) in.Unsigned(2);
        units.Position[unit] = ReadGridCell(in, game);
        units.Hits[unit] = in.U1();
        units.Owner[unit] = in.U1();
        if (units.UnitType[unit] > game.Rules.UnitTypeCount || !IsPlayerIndex(units.Owner[unit]))
            in.Fail();
    }
    units.RebuildCellIndex();
    // Up to version 22 only the cities have a progress value, an unsigned byte; later data has a
    // signed byte for every unit.
    const int16_t progressSlots = version <= 22 ? cityCount : unitCount;
    for (int16_t unit = 1; unit <= progressSlots; ++unit)
        units.ProductionProgress[unit] = version <= 22 ? in.U1() : in.S1();
    in.Unsigned(2); // end marker
}

void ReadOldMaskLayer(PackedReader& in, Game& game) {
    MapGrid& map = game.Map;
    // Uses the same words as the land, but a set bit means that the computer player has charted
    // the cell.
    ReadLandWords(in, map, [&](int x, int y) { map.At(x, y).Charted[kOldComputerPlayer] = -1; });
    in.Unsigned(2); // end marker
}

void ReadOldUnitRecord(PackedReader& in, Game& game, int16_t unit, int version) {
    UnitTable& units = game.Units;
    in.Unsigned(2);
    units.Destination[unit] = ReadGridCell(in, game);
    units.FlightPathTarget[unit] = ReadGridCell(in, game);
    units.UnitName[unit] = in.Text();
    units.Status[unit] = in.Unsigned(4);
    units.Production[unit] = in.S2();
    units.SerialNumber[unit] = in.U2();
    units.SectorCode[unit] = in.U1();
    units.Mission[unit] = in.U1();
    units.RandomDirection[unit] = in.U2();
    units.OrderTime[unit] = in.U2();
    units.UnitNote[unit] = in.Text();
    units.SetLastSeen(unit, 1, ReadGridCell(in, game));
    units.LastSeenTime[unit][1] = in.U2();
    if (version > 17) units.PreviousPosition[unit] = ReadGridCell(in, game);
    if (version > 18) {
        units.PatrolEnd[unit].x = in.S2();
        units.PatrolEnd[unit].y = in.S2();
    }
    // Each field added by a later version is read only from that version on. Reading one that is
    // not there would shift everything after it.
    if (version > 23) {
        units.FuelUsed[unit] = in.U2();
        units.FollowedUnit[unit] = in.U2();
        if (!units.IsValidSlot(units.FollowedUnit[unit])) in.Fail();
    }
    if (version > 24) units.LastAttackTime[unit] = in.S2();
    if (version < 25) units.Status[unit] &= ~kStatusFlagsDroppedBefore25;
}

// Reads the default rule set into the stage; false when it cannot be read.
bool ReadDefaultRuleSet(LoadStage& stage, const GameFileFolders& folders) {
    const std::string found =
        audio::FindFileNoCase(folders.UnitDefinitionsFolder.string(), kDefaultRuleSetName);
    std::string data;
    if (found.empty() || !ReadWholeFile(found, data) || data.empty()) return false;
    Game& staged = stage.Staged();
    staged.Rules.General.SoundPack.clear(); // a rule-set file brings no pack along
    int32_t position = 1;
    // A reader of its own takes the version byte and leaves `position` at 1, the first byte, so
    // UnpackUnitTypeTable starts from the same place.
    PackedReader versionReader(data, position);
    const int version = versionReader.U1();
    RuleSet rules;
    RuleSetIndex index;
    if (UnpackUnitTypeTable(staged, data, position, rules, index) != 0) return false;
    stage.SetRuleSet(std::move(rules), std::move(index), version, true);
    return true;
}

struct Strengths {
    int32_t own = 0;
    int32_t enemy = 0;
};

// Measures a side by the summed build time of its units. All other players count together as the
// enemy, and units of owner 0 count for neither side.
Strengths SideStrengths(const Game& game) {
    Strengths s;
    const UnitTable& units = game.Units;
    for (int16_t unit = 1; unit <= units.UnitCount; ++unit) {
        const int16_t owner = units.Owner[unit];
        const int32_t buildTime = game.TypeOf(unit).BuildTime;
        if (owner == game.LocalPlayer)
            s.own += buildTime;
        else if (owner != 0)
            s.enemy += buildTime;
    }
    return s;
}

// Keeps only the map: the local player knows every cell, and only the cities' positions
// remain of the units.
void KeepOnlyTheMap(Game& game) {
    MapGrid& map = game.Map;
    for (int x = 1; x <= map.Width(); ++x) {
        for (int y = 1; y <= map.Height(); ++y) {
            MapCell& cell = map.At(x, y);
            cell.Charted[game.LocalPlayer] = -1;
            cell.Charted[kOldComputerPlayer] = 0;
            cell.TopUnit = 0;
            cell.AreaNumber[0] = cell.AreaNumber[1] = cell.AreaNumber[2] = 0;
            cell.PathMark = 0;
        }
    }
    UnitTable& units = game.Units;
    const int16_t cities = units.CityCount;
    // Copied out before the resize and put back after it. Entry 0 goes along to keep the
    // numbering: 12 cities need 13 entries.
    std::vector<CellCoord> positions(units.Position.begin(), units.Position.begin() + cities + 1);
    units.ResizeUnitArrays(cities);
    units.Position.assign(positions.begin(), positions.end());
    units.RebuildCellIndex();
}

} // namespace

int16_t LoadOldSavedGameFile(Game& game, const GameFileFolders& folders, std::string_view data,
                             int16_t flags) {
    const bool extract = (flags & kExtractMap) != 0;
    LoadStage stage(game);
    Game& staged = stage.Staged();
    GeneralGameData& wide = staged.GameWide;
    if ((flags & kLoadAsMap) != 0) wide.MapFileMode = -1;
    if (!ReadDefaultRuleSet(stage, folders)) return kLoadFailed;

    PackedReader in(data, 1);
    // Nine two-byte values are passed over, which puts the version in byte 19.
    for (int i = 0; i < 9; ++i)
        in.Unsigned(2);
    const int version = in.U1();
    wide.LoadedFileVersion = static_cast<int16_t>(version);
    // Entries are two bytes in version 21 and three from 22 on, so a count of 4 skips 8 or 12
    // bytes.
    if (version > 20) {
        const int count = in.U1();
        for (int i = 0; i < count; ++i) {
            in.Unsigned(2);
            if (version > 21) in.Unsigned(1);
        }
    }
    const int16_t width = in.U1();
    const int16_t height = in.U1();
    const CellCoord cursor{in.U1(), in.U1()};
    const int16_t local = in.U1();
    const int16_t areaNames = in.U2();
    wide.HasComputerPlayers = in.Signed(1) != 0 ? -1 : 0;
    int16_t places = in.S2();
    if (in.Failed() || local < 1 || local > kMaxPlayers) return kLoadFailed;
    // This field is either the number of saved places or the marker of a map file. After the
    // marker the real count follows, and a negative count is taken as 0.
    if (places == kOldMapMarker) {
        if (wide.MapFileMode == 0) {
            game.services.MsgBox2("This file is a map, not a game.  Extract aborted.", kMsgBoxOk,
                                  "Bad Extract", -1);
            return kLoadRefused;
        }
        places = std::max<int16_t>(in.S2(), 0);
    } else {
        if (wide.MapFileMode != 0) {
            game.services.MsgBox2("Attempt to load a game map when a compiled map is required",
                                  kMsgBoxOk, "Error", -1);
            return kLoadFailed;
        }
        places = std::max<int16_t>(places, 0);
    }
    staged.LocalPlayer = local;
    staged.Places.SavedPlaceCount = places;

    staged.Movement.AutoMove = in.Signed(1) != 0 ? -1 : 0;
    staged.MapRules.LandCellCount = in.U2();
    wide.CursorPageStep = in.U1();
    const int32_t computer = in.Signed(1);
    if (computer < 0 || computer > kMaxPlayers) return kLoadFailed;
    staged.Players[computer].IsComputer = -1;
    in.Unsigned(2);
    const int32_t seconds = in.Unsigned(4);
    staged.PlayTime.PlayerTimePlayed[local] = std::max(seconds, 0);
    staged.Losses.OtherUnitsLost = in.U2();
    staged.Losses.OwnUnitsLost = in.U2();
    wide.LastPlayedText = in.Text();
    wide.TurnBonusSeconds = in.U2();
    wide.AiDifficultyLevel = in.U2();
    for (int p = 1; p <= (version > 29 ? 5 : 4); ++p)
        staged.Players[p].StartingCity = in.U2();
    // The header must have been read whole before its size is used to create the grid.
    if (in.Failed()) return kLoadFailed;

    staged.Map.Recreate(width, height);
    MapGrid& map = staged.Map;
    // Nobody knows any cell at first; the data then supplies the local player's charting and, with
    // computer players, that of player 2.
    for (int y = 0; y <= map.Height(); ++y)
        for (int x = 0; x <= map.Width(); ++x)
            map.At(x, y).Charted.fill(0);
    if (!map.InGrid(cursor.x, cursor.y)) return kLoadFailed;
    staged.MapCursor = cursor;
    AreaNameTable& areas = staged.UnitsOnMap.Areas;
    areas.AreaNameCount = areaNames;
    // Names are numbered from 1, hence the extra entry. The texts come near the end of the data,
    // so the cells' indexes below are checked against the count alone.
    areas.AreaNames.assign(areaNames + 1, std::string());
    areas.AreaNameAnchor.assign(areaNames + 1, CellCoord{});
    areas.AreaNameSettled.assign(areaNames + 1, 0);

    in.Unsigned(1);
    for (int x = 1; x <= map.Width() && !in.Failed(); ++x) {
        for (int y = 1; y <= map.Height(); ++y) {
            MapCell& cell = map.At(x, y);
            cell.AreaNameIndex = in.U2();
            cell.Charted[local] = in.Signed(1) != 0 ? -1 : 0;
            if (cell.AreaNameIndex > areaNames) in.Fail();
        }
    }
    in.Unsigned(1);
    ReadOldMapAndPlayers(in, staged, version);
    ReadOldMoveString(in, staged, version);
    if (wide.HasComputerPlayers != 0) ReadOldMaskLayer(in, staged);
    // Fills the remaining fields of slots that ReadOldMoveString has already sized, so it has to
    // run after it.
    for (int16_t unit = 1; unit <= staged.Units.UnitCount && !in.Failed(); ++unit)
        ReadOldUnitRecord(in, staged, unit, version);
    wide.MapIntroText = Text2(in, data);
    wide.MapPassword = in.Text();
    for (int p = 1; p <= kMaxPlayers; ++p)
        staged.Players[p].KnowsEntireMap = in.U1();
    wide.ExtraFreeCities = in.U1();
    wide.MapVerified = in.Flag();
    staged.BuiltMapGame = in.Flag();
    in.Unsigned(1);
    // Room for at least 10 places besides entry 0: 3 stored places still give 11 entries. The
    // count of 10 set after the commit for a file without places relies on this.
    staged.Places.SavedPlaces.assign(std::max<int>(places, 10) + 1, SavedPlace{});
    for (int j = 1; j <= places && !in.Failed(); ++j) {
        SavedPlace& place = staged.Places.SavedPlaces[j];
        place.Name = in.Text();
        place.X = in.S2();
        place.Y = in.S2();
    }
    in.Unsigned(1);
    for (int i = 1; i <= areaNames && !in.Failed(); ++i) {
        areas.AreaNames[i] = in.Text();
        areas.AreaNameAnchor[i] = ReadGridCell(in, staged);
        // Data up to version 16 has no such flag, and its names all count as settled.
        areas.AreaNameSettled[i] = version > 16 ? (in.Signed(1) != 0 ? -1 : 0) : -1;
    }
    in.Unsigned(1);
    if (in.Failed()) return kLoadFailed;

    if (extract) {
        const Strengths s = SideStrengths(staged);
        // One side must have at least four times the strength of the other: 400 against 100
        // passes, 400 against 101 does not. Multiplying instead of dividing also lets a side with
        // strength 0 through.
        if (!(4 * s.enemy <= s.own || 4 * s.own <= s.enemy)) {
            game.services.MsgBox2(
                "Sorry, but you may only extract the map from a game where the game is almost "
                "complete.  That is the enemy has surrendered or you are almost beaten.",
                kMsgBoxOk, "No Extract Allowed", -1);
            return kLoadRefused;
        }
    }

    // Each refusal and failure returns above this line. The steps below work on `game`, no longer
    // on the staged copy.
    stage.Commit();
    if (game.Places.SavedPlaceCount == 0) game.Places.SavedPlaceCount = 10;
    NumberMapAreas(game, 0);
    EmptyPathPool(game);
    game.Movement.ComputerPassDone = -1;
    game.Queue.MoveQueueCount = 0;
    BuildMapSectors(game);
    if (extract) KeepOnlyTheMap(game);
    game.services.ShowLoadedGame();
    game.services.SetCursor(game.MapCursor.x, game.MapCursor.y);
    // A map or an extract opens in the map builder at turn 0 and returns here, without the
    // announcements or the new period that a game gets.
    if (game.GameWide.MapFileMode != 0 || extract) {
        game.TurnNumber = 0;
        game.SelectedUnit = 0;
        game.MapBuilderActive = -1;
        game.MapBuilderMode = -1;
        game.Combat.GameKeysActive = -1;
        return 0;
    }
    RebuildCellOccupants(game);
    // Called only when a handler has been set.
    if (const auto& build = game.Period.Computer.HandOvers.BuildPlayerAreaTable)
        build(game, game.LocalPlayer);
    LabelMapRegions(game);
    AnnounceMessage(game, "Game loaded.", -1);
    AnnounceMessage(game, "Last played on " + game.GameWide.LastPlayedText, -1);
    AnnounceMessage(game, PlayingTimeText(game.PlayTime.PlayerTimePlayed[game.LocalPlayer]), -1);
    game.Queue.MoveQueueCount = 0;
    game.Computer.ComputerFreeTurns = 1;
    // Sets the top unit for each cell that holds a unit. Slots without a type are passed over, and
    // Find skips a position that has no cell.
    for (int16_t unit = 1; unit <= game.Units.UnitCount; ++unit) {
        if (game.Units.UnitType[unit] <= 0) continue;
        const CellCoord cell = game.Units.Position[unit];
        if (MapCell* mapCell = game.Map.Find(cell.x, cell.y))
            mapCell->TopUnit = TopUnitAt(game, cell.x, cell.y);
    }
    // A game of this layout goes on in a new period: the player hears it begin.
    EndTurn(game);
    return 0;
}

} // namespace vellumar
