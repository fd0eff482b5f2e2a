/*
 * Checks the binary sections of a saved game (units, land, mines with terrain, game-wide data) and
 * the plain-text map export. Worlds are drawn as ASCII pictures and packed to a string, which is
 * compared with literal bytes or unpacked into a second world and packed again. Section unpackers
 * return 0 on success and 1 on failure, and move a one-based position past what they read, so
 * sections can follow each other in one string. What they accept depends on the target's rules,
 * map size and LoadedFileVersion, so tests prepare those before unpacking.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gamestate/general_game_data.h"
#include "gamestate/map_export.h"
#include "gamestate/map_sections.h"
#include "gamestate/unit_section.h"
#include "support/ascii_map.h"
#include "world/game.h"

namespace vellumar {
namespace {

using test::TestWorld;

// Takes ints so that zero bytes and values above 0x7F can be listed as plain numbers; a
// std::string made from a C literal would end at the first zero.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

// Element 0 is the northernmost row, so picture[0] is row y = height and the last element is row
// 1.
std::vector<std::string> WaterPicture(int width, int height) {
    return std::vector<std::string>(height, std::string(width, '.'));
}

// --- unit section and unit state record ---

TEST(UnitSection, ByteLayouts) {
    TestWorld world({"1#i", "..."});
    Game& game = world.game;
    game.TurnNumber = 3;
    const int16_t city = world.UnitAt(1, 2);
    const int16_t infantry = world.UnitAt(3, 2);
    game.Units.Hits[city] = 0;
    game.Units.Production[city] = -1; // land works
    // Negative values are packed as a sign bit plus magnitude, not two's complement: -1 in one
    // byte becomes 0x81, and -20 in two bytes becomes 0x80 0x14.
    game.Units.ProductionProgress[city] = -20;
    game.Units.Hits[infantry] = 2;
    struct Case {
        const char* name;
        std::string got;
        std::string want;
    } cases[] = {
        {"city record", PackUnitRecord(game, city),
         Bytes({0, 1, test::kCity, 1, 2, 0, 1, 0x81, 0x80, 0x14})},
        {"infantry record", PackUnitRecord(game, infantry),
         Bytes({0, 2, test::kInfantry, 3, 2, 2, 1, 0, 0, 0})},
        {"no such unit", PackUnitRecord(game, 3), ""},
        {"unit 0", PackUnitRecord(game, 0), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.name;
    const std::string section = PackMoveString(game);
    // The header holds the unit count, the city count and the turn number, two bytes each with the
    // high byte first.
    EXPECT_EQ(section.substr(0, 6), Bytes({0, 2, 0, 1, 0, 3}));
    // Inside the section a unit's number follows from its order, so the record loses its first two
    // bytes and takes eight. Two units fill offsets 6 to 21, which puts the end marker at 22.
    EXPECT_EQ(section.substr(6, 8), PackUnitRecord(game, city).substr(2));
    // 0x56CE is 22222, the marker that closes the section.
    EXPECT_EQ(section.substr(22), Bytes({0x56, 0xCE}));
}

TEST(UnitSection, EmptyGamePacksCountsAndMarker) {
    TestWorld world({"..."});
    world.game.Units.ResizeUnitArrays(0);
    world.game.Units.CityCount = 0;
    EXPECT_EQ(PackMoveString(world.game), Bytes({0, 0, 0, 0, 0, 0, 0x56, 0xCE}));
}

TEST(UnitSection, RoundTripRebuildsTableAndCellIndex) {
    TestWorld source({"1#i", "#aT"});
    source.game.TurnNumber = 77;
    // -300 does not fit in one byte, so both bytes of the field and its sign must survive the
    // trip.
    source.game.Units.ProductionProgress[1] = -300;
    const std::string section = PackMoveString(source.game);

    // The target starts with other units and a leftover name, so anything not replaced by the
    // unpacking shows up in the checks below.
    TestWorld target({"2.a", "..."});
    target.game.Units.UnitName[1] = "stale";
    int32_t position = 1;
    ASSERT_EQ(UnpackMoveString(target.game, section, position), 0);
    EXPECT_EQ(position, static_cast<int32_t>(section.size()) + 1);
    const UnitTable& units = target.game.Units;
    EXPECT_EQ(units.UnitCount, source.game.Units.UnitCount);
    EXPECT_EQ(units.CityCount, source.game.Units.CityCount);
    EXPECT_EQ(target.game.TurnNumber, 77);
    EXPECT_EQ(units.UnitName[1], ""); // details come later, from the side sections
    EXPECT_TRUE(units.CellIndexConsistent());
    EXPECT_EQ(PackMoveString(target.game), section);
}

TEST(UnitSection, DamagedDataFails) {
    TestWorld source({"1#i"});
    // Two units give 6 + 2 * 8 + 2 = 24 bytes. Cutting three removes the marker and the last byte
    // of the second record.
    const std::string section = PackMoveString(source.game);
    struct Case {
        const char* name;
        std::string data;
    } cases[] = {
        {"cut short", section.substr(0, section.size() - 3)},
        {"wrong marker", section.substr(0, section.size() - 1) + "\x01"},
        {"unit type beyond the rule set",
         [&] {
             std::string d = section;
             // Offset 6 is the first byte after the header, the type of unit 1; offset 7 is its
             // column.
             d[6] = 99;
             return d;
         }()},
        {"cell off the grid",
         [&] {
             std::string d = section;
             d[7] = 50;
             return d;
         }()},
        {"huge count, little data", Bytes({0x7F, 0xFF, 0, 0, 0, 0})},
        {"more cities than units", Bytes({0, 0, 0, 5, 0, 0, 0x56, 0xCE})},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh world, because the index check must show that a failed unpack
        // still leaves the cell index in step with the unit table.
        TestWorld target({"...", "..."});
        int32_t position = 1;
        EXPECT_EQ(UnpackMoveString(target.game, c.data, position), 1) << c.name;
        EXPECT_TRUE(target.game.Units.CellIndexConsistent()) << c.name;
    }
}

TEST(UnitStateRecord, ReadsOnlyWhatTheGameCanHold) {
    TestWorld world({"1#i", "..."});
    const std::string good = PackUnitRecord(world.game, 2);
    int32_t position = 1;
    const auto record = ReadUnitStateRecord(world.game, good, position);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->Unit, 2);
    EXPECT_EQ(record->UnitType, test::kInfantry);
    // A record is ten bytes long, so reading from position 1 ends at 11.
    EXPECT_EQ(position, 11);

    // Offsets into the record: 1 is the low byte of the unit number, 2 the type, 3 the column and
    // 6 the owner. Each bad record made this way differs from a good one in a single byte.
    auto with = [&](int offset, int value) {
        std::string d = good;
        d[offset] = static_cast<char>(value);
        return d;
    };
    struct Case {
        const char* name;
        std::string data;
    } bad[] = {
        {"unit 0", with(1, 0)},
        {"unit above 9000", Bytes({0x23, 0x29, 1, 1, 1, 1, 1, 0, 0, 0})}, // 9001
        {"unit type beyond the rule set", with(2, 8)},
        {"cell off the map", with(3, 9)},
        {"owner above 5", with(6, 6)},
        {"cut short", good.substr(0, 9)},
    };
    for (const auto& c : bad) {
        position = 1;
        EXPECT_FALSE(ReadUnitStateRecord(world.game, c.data, position)) << c.name;
    }
    position = 1;
    // 0x2328 is 9000, the highest number accepted. With type 0 the cell (0, 0) and owner 0 are
    // accepted too.
    EXPECT_TRUE(ReadUnitStateRecord(world.game, Bytes({0x23, 0x28, 0, 0, 0, 0, 0, 0, 0, 0}),
                                    position)); // 9000, a free slot
}

TEST(UnitStateRecord, BeyondUnitCountGrowsTheTable) {
    TestWorld world({"1#i", "..."});
    UnitStateRecord record;
    // The world has two units, so storing number 120 must extend the table: slots 3 to 119 become
    // free ones with type 0, while units 1 and 2 stay as they were.
    record.Unit = 120;
    record.UnitType = test::kArmour;
    record.Position = {2, 1};
    record.Hits = 3;
    record.Owner = 2;
    ASSERT_TRUE(StoreUnitStateRecord(world.game, record));
    const UnitTable& units = world.game.Units;
    EXPECT_EQ(units.UnitCount, 120);
    EXPECT_EQ(units.UnitType[119], 0);
    EXPECT_EQ(units.UnitType[2], test::kInfantry); // kept
    EXPECT_EQ(units.UnitType[120], test::kArmour);
    EXPECT_TRUE(units.CellIndexConsistent());
}

// --- map sections ---

TEST(MapSections, ChunkWidths) {
    // Version 46 rounds the chunk width up: 91 / 4 = 22.75 gives 23. Version 35 gives 24 for 98 /
    // 4 = 24.5, so its four chunks cover only 96 columns. A width of 101 has no layout and yields
    // zeros.
    struct Case {
        int width, version, chunks, chunkWidth;
    } cases[] = {
        {15, 46, 1, 15}, {30, 46, 1, 30}, {31, 46, 3, 11}, {90, 46, 3, 30},
        {91, 46, 4, 23}, {94, 46, 4, 24}, {98, 46, 4, 25}, {99, 46, 4, 25},
        {98, 35, 4, 24}, {31, 35, 3, 10}, {101, 46, 0, 0},
    };
    for (const auto& c : cases) {
        const LandChunks chunks = LandChunksFor(c.width, c.version);
        EXPECT_EQ(chunks.ChunksPerRow, c.chunks) << c.width << " v" << c.version;
        EXPECT_EQ(chunks.ChunkWidth, c.chunkWidth) << c.width << " v" << c.version;
    }
}

TEST(MapSections, LandBitsOfA15By15Map) {
    auto picture = WaterPicture(15, 15);
    picture[14] = "#.............#"; // row 1 (the last line is the southern row)
    picture[0][1] = '#';             // (2, 15)
    TestWorld world(picture);
    const std::string section = PackMapString(world.game);
    // One four-byte chunk for each of 15 rows, plus the two-byte marker: 15 * 4 + 2 = 62.
    ASSERT_EQ(section.size(), 62u);
    // Column x is bit x - 1 of the chunk: x 1 gives 0x0001 and x 15 gives 0x4000, together 0x4001.
    EXPECT_EQ(section.substr(0, 4), Bytes({0, 0, 0x40, 0x01})); // x 1 and 15
    // Rows are written from south to north, so row 15 starts at 14 * 4 = 56.
    EXPECT_EQ(section.substr(56, 4), Bytes({0, 0, 0, 0x02}));   // x 2 of row 15
    EXPECT_EQ(section.substr(60), Bytes({0x56, 0xCE}));
}

TEST(MapSections, TerrainLayoutOfAn99By99Map) {
    TestWorld world(WaterPicture(99, 99));
    // The leading 0, 0 ends an empty mine list. 0xFE opens a run with a two-byte count, 0x2649 =
    // 9801 = 99 * 99 cells, then the repeated value 0. The closing 0x52DC is 21212, a different
    // marker from the land section's.
    EXPECT_EQ(PackTerrainTypes(world.game), Bytes({0, 0, 0xFE, 0x26, 0x49, 0, 0x52, 0xDC}));
    // A mine entry is column, row and a two-byte value. Row 2 is packed before row 7 although it
    // is set later, so the order comes from the map.
    world.game.Map.At(3, 7).MineFields = 0x201;
    world.game.Map.At(3, 2).MineFields = 2;
    EXPECT_EQ(PackTerrainTypes(world.game).substr(0, 10),
              Bytes({3, 2, 0, 2, 3, 7, 0x02, 0x01, 0, 0}));
}

TEST(MapSections, RoundTripLandMinesTerrainAtEveryChunking) {
    // The widths sit on both sides of the chunk limits: 15 uses one chunk, 31 and 90 use three,
    // and 91, 98 and 99 use four.
    for (int width : {15, 31, 90, 91, 98, 99}) {
        auto picture = WaterPicture(width, 17);
        // The first land column shifts with the row (0, 2, 4, 1, 3, then again), so neighbouring
        // rows differ and a mix-up of rows would be noticed.
        for (int y = 0; y < 17; ++y)
            for (int x = (y * 7) % 5; x < width; x += 3)
                picture[y][x] = '#';
        TestWorld source(picture);
        source.game.Rules.TerrainCount = 3;
        source.game.Rules.Terrains.resize(4);
        source.game.Map.At(width, 17).Terrain = 3;
        source.game.Map.At(width, 1).MineFields = 0x3FF;
        source.game.Map.At(1, 17).Terrain = 2;
        const std::string data = PackMapString(source.game) + PackTerrainTypes(source.game);

        TestWorld target({"..."});
        // Neither section carries the map size, and the terrain reader refuses numbers the rule
        // set lacks, so rules and size must be in place before unpacking.
        target.game.Rules = source.game.Rules;
        target.game.Map.Recreate(static_cast<int16_t>(width), 17);
        int32_t position = 1;
        ASSERT_EQ(UnpackMapString(target.game, data, position), 0) << width;
        ASSERT_EQ(UnpackTerrainTypes(target.game, data, position), 0) << width;
        EXPECT_EQ(position, static_cast<int32_t>(data.size()) + 1);
        EXPECT_EQ(PackMapString(target.game) + PackTerrainTypes(target.game), data) << width;
        EXPECT_EQ(target.game.Map.At(2, 2).Charted[1], 0); // a loaded map is uncharted
    }
}

TEST(MapSections, OlderVersions) {
    // Version 35 of a 98-wide map: chunks of 24, so columns 97 and 98 never get land.
    TestWorld world(WaterPicture(98, 15));
    PackedWriter old;
    for (int y = 1; y <= 15; ++y)
        for (int chunk = 0; chunk < 4; ++chunk)
            old.I4(0xFFFFFF); // 24 bits
    old.I2(22222);
    world.game.GameWide.LoadedFileVersion = 35;
    int32_t position = 1;
    ASSERT_EQ(UnpackMapString(world.game, old.Data(), position), 0);
    EXPECT_EQ(world.game.Map.At(96, 4).Land, -1);
    EXPECT_EQ(world.game.Map.At(97, 4).Land, 0);

    // Version 30: an old mine layer, dropped, and no terrain layer.
    PackedWriter terrain;
    // There are 98 * 15 = 1470 cells and one extra entry for index 0, since cells count from 1.
    // Every value is 1, so a layer that was kept would leave 1 at (5, 5).
    std::vector<int16_t> mines(98 * 15 + 1, 1);
    terrain.Raw(*PackRunLength(mines, 1));
    terrain.I2(21212);
    world.game.GameWide.LoadedFileVersion = 30;
    world.game.Map.At(5, 5).Terrain = 0;
    position = 1;
    ASSERT_EQ(UnpackTerrainTypes(world.game, terrain.Data(), position), 0);
    EXPECT_EQ(world.game.Map.At(5, 5).MineFields, 0);
}

TEST(MapSections, DamagedTerrainFails) {
    TestWorld world(WaterPicture(15, 15));
    // The map has 225 cells, so a full layer is a run of 225. The wrong marker is 22222, which is
    // valid for units and land but must not end this section.
    struct Case {
        const char* name;
        std::string data;
    } cases[] = {
        {"mine field off the map", Bytes({16, 1, 0, 1, 0, 0, 0xFE, 0, 225, 0, 0x52, 0xDC})},
        {"terrain the rule set lacks", Bytes({0, 0, 0xFE, 0, 225, 9, 0x52, 0xDC})},
        {"wrong marker", Bytes({0, 0, 0xFE, 0, 225, 0, 0x56, 0xCE})},
        {"layer cut short", Bytes({0, 0, 5, 0})},
    };
    for (const auto& c : cases) {
        int32_t position = 1;
        EXPECT_EQ(UnpackTerrainTypes(world.game, c.data, position), 1) << c.name;
    }
}

// --- game-wide section ---

TEST(GeneralGameDataSection, PlayerGroupSizes) {
    TestWorld world(WaterPicture(15, 15));
    Game& game = world.game;
    // Names are stored in the section, so any left in place would change the size being measured.
    for (auto& player : game.Players)
        player.PlayerName.clear();
    const size_t plain = PackGeneralGameData(game).size();
    // Five groups of three empty strings and seven bytes, and the fixed fields around them.
    EXPECT_EQ(plain,
              1 + 1 + 2 + 1 + 1 + 3 + 1 + 2 + 5 * (3 + 7) + 2 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 2);
    // The placement fields, 13 bytes per player, are packed only when this is set: 74 + 65 = 139.
    game.GameWide.InitialPlacement = 1;
    EXPECT_EQ(PackGeneralGameData(game).size(), plain + 5 * 13);
    // Switched off again so that the faction names are measured alone: one byte for each of five
    // empty names, 79 in total.
    game.GameWide.InitialPlacement = 0;
    game.Rules.General.ValidFactions = {"North"};
    EXPECT_EQ(PackGeneralGameData(game).size(), plain + 5);
}

TEST(GeneralGameDataSection, RoundTripAndReaderRules) {
    TestWorld world(WaterPicture(20, 16));
    Game& game = world.game;
    GeneralGameData& wide = game.GameWide;
    wide.HasComputerPlayers = -1;
    wide.TurnBonusSeconds = 600;
    wide.AiDifficultyLevel = 3;
    wide.GameName = "Battle";
    wide.LandPercent = 40;
    wide.InitialPlacement = 1;
    wide.PlacementPhase = -1;
    wide.MaxPlayers = 4;
    wide.CursorPageStep = 7;
    wide.MapIntroText = "Hold the bridge.";
    wide.MapPassword = "secret";
    wide.ExtraFreeCities = 2;
    wide.MapVerified = -1;
    wide.UnitDefinitionFileName = "default.udf";
    wide.GameTitle = "Bridge";
    game.BuiltMapGame = -1;
    game.Rules.General.ValidFactions = {"North", "South"};
    game.MapRules.LandCellCount = 111;
    game.PlayerCount = 3;
    for (int p = 1; p <= 5; ++p) {
        PlayerRecord& player = game.Players[p];
        player.PlayerName = "P" + std::to_string(p);
        player.DisplayName = "Player " + std::to_string(p);
        player.GamerHandle = "h" + std::to_string(p);
        player.StartingCity = static_cast<int16_t>(p);
        player.KnowsEntireMap = p == 2 ? -1 : 0;
        player.GoalCell = {static_cast<int16_t>(p), 3};
        player.IsComputer = p == 3 ? -1 : 0;
        player.AllyMask = static_cast<int16_t>(1 << (p - 1));
        player.FactionName = p % 2 ? "North" : "South";
        player.PlacementZoneTopLeft = {1, static_cast<int16_t>(p)};
        player.PlacementZoneBottomRight = {5, 9};
        // Values above 70000 do not fit in 16 bits, so a narrower field would lose part of them.
        player.PlacementPoints = 70000 + p;
    }
    const std::string section = PackGeneralGameData(game);

    // The target differs in size from the source, so the 20 by 16 checked below can only come from
    // the section.
    TestWorld target(WaterPicture(15, 15));
    // Faction names are in the section only when the rule set has factions, so the target needs
    // them as well to read the same layout.
    target.game.Rules.General.ValidFactions = {"North", "South"};
    int32_t position = 1;
    ASSERT_EQ(UnpackGeneralGameData(target.game, section, position), 0);
    EXPECT_EQ(position, static_cast<int32_t>(section.size()) + 1);
    EXPECT_EQ(target.game.Map.Width(), 20);
    EXPECT_EQ(target.game.Map.Height(), 16);
    EXPECT_EQ(target.game.Players[2].KnowsEntireMap, 129); // stored as read
    // 129 is the byte 0x81, the packed form of -1. The flag is put back to -1 before the bytes are
    // compared.
    target.game.Players[2].KnowsEntireMap = -1;
    EXPECT_EQ(PackGeneralGameData(target.game), section);

    // A count above the limit raises the limit.
    wide.MaxPlayers = 2;
    game.PlayerCount = 4;
    position = 1;
    ASSERT_EQ(UnpackGeneralGameData(target.game, PackGeneralGameData(game), position), 0);
    EXPECT_EQ(target.game.GameWide.MaxPlayers, 4);
}

TEST(GeneralGameDataSection, OlderVersionsKeepOrDefault) {
    // A version-38 section by a test-only writer: the computer player's number in byte 2,
    // no placement byte, no computer flags or ally masks, no rule-set file or title.
    PackedWriter old;
    old.I1(-1);
    old.I1(2); // player 2 is the computer
    old.I2(0);
    old.I1(1);
    old.Text("Old");
    old.I1(15);
    old.I1(15);
    old.I1(50);
    old.I1(2);
    old.I1(2);
    // Three strings and five bytes per player, against seven bytes in the current layout, which
    // adds the computer flag and ally mask.
    for (int p = 1; p <= 5; ++p) {
        old.Text("n");
        old.Text("d");
        old.Text("");
        old.I2(0);
        old.I1(0);
        old.I1(0);
        old.I1(0);
    }
    old.I2(100);
    old.I1(10);
    old.Text("");
    old.Text("");
    old.I1(0);
    old.I1(0);
    old.I1(0);
    old.I2(22222);
    TestWorld world(WaterPicture(15, 15));
    Game& game = world.game;
    game.GameWide.LoadedFileVersion = 32;
    // These values are set beforehand to tell the two outcomes apart: the file name and ally mask
    // survive the load, while InitialPlacement falls back to 0.
    game.GameWide.UnitDefinitionFileName = "kept.udf";
    game.GameWide.InitialPlacement = 1;
    game.Players[4].AllyMask = 5;
    int32_t position = 1;
    ASSERT_EQ(UnpackGeneralGameData(game, old.Data(), position), 0);
    EXPECT_EQ(game.Players[2].IsComputer, -1);
    EXPECT_EQ(game.GameWide.InitialPlacement, 0);
    EXPECT_EQ(game.Players[4].AllyMask, 5);
    EXPECT_EQ(game.GameWide.UnitDefinitionFileName, "kept.udf");

    std::string bad = old.Data();
    bad[1] = 6; // no player 6
    position = 1;
    EXPECT_EQ(UnpackGeneralGameData(game, bad, position), 1);
}

// --- map export ---

TEST(MapExport, ExactText) {
    TestWorld world(WaterPicture(3, 2));
    Game& game = world.game;
    // Area numbers are written without separators, northern row first, so 1, 12 and 1 come out as
    // 1121.
    game.Map.At(1, 2).AreaNumber[0] = 1;
    game.Map.At(2, 2).AreaNumber[0] = 12;
    game.Map.At(3, 2).AreaNumber[0] = 1;
    game.Map.At(1, 1).AreaNumber[0] = 3;
    game.Map.At(2, 1).AreaNumber[0] = 3;
    game.Map.At(3, 1).AreaNumber[0] = 4;
    EXPECT_EQ(MapExportText(game), "<rows=3<>Columns=2>\"\r\n<Map>\r\n1121\r\n334\r\n"
                                   "<End Map>\r\n<End>\r\n");
}

TEST(MapExport, WritesSaysSavedOrReportsTheError) {
    TestWorld world(WaterPicture(15, 15));
    const auto folder = std::filesystem::temp_directory_path() / "vellumar_export_test";
    std::filesystem::create_directories(folder);
    const auto path = folder / "map.mfx";
    ExportMapText(world.game, path);
    // Equal sizes also show that the line ends reach the file unchanged, with no extra carriage
    // returns.
    EXPECT_EQ(std::filesystem::file_size(path), MapExportText(world.game).size());
    EXPECT_TRUE(world.services.WasSaid("saved"));

    // Forgets the "saved" message of the first export, so the later check for silence concerns the
    // failed one alone.
    world.services.Clear();
    const auto missing = folder / "no such folder" / "map.mfx";
    // The answer must be queued before the export asks for it; AllAnswersUsed then proves that the
    // error box appeared.
    world.services.AnswerMsgBox(kAnswerOk,
                                "Error creating file " + missing.string() + " with error: ");
    ExportMapText(world.game, missing);
    EXPECT_TRUE(world.services.AllAnswersUsed());
    EXPECT_TRUE(world.services.SpokenTexts().empty());
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace vellumar
