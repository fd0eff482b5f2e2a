/*
 * Checks the debugging log, a unit's trace file and the making of units through prompts. The file
 * cases share a temporary folder whose debug subfolder exists beforehand, and a one-row map with a
 * unit in the middle cell. Nothing is written until the game's debug switch is set, so a case that
 * expects files sets it first.
 */
#include "app/debug_tools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/ascii_map.h"

namespace vellumar {
namespace {

using test::TestWorld;

class DebugFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("vlr_debug_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "debug");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    static std::string Read(const std::filesystem::path& path) {
        // Binary mode keeps the line ends as written, which the expected texts spell out.
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path folder;
    TestWorld world{{"#i#"}};
};

TEST_F(DebugFiles, NothingIsWrittenWhileDebuggingIsOff) {
    // Map positions count from 1, so 2, 1 is the middle cell of the row.
    const int16_t unit = world.game.Map.At(2, 1).TopUnit;
    WriteDebugLog(world.game, folder, "hello");
    TraceUnitMove(world.game, folder, unit, "TT");
    EXPECT_FALSE(std::filesystem::exists(folder / "debug.txt"));
    EXPECT_TRUE(std::filesystem::is_empty(folder / "debug"));
}

TEST_F(DebugFiles, LogAndTracesTakeTheirForms) {
    Game& game = world.game;
    game.UnitsOnMap.DebugSwitch = -1;
    game.TurnNumber = 4;
    const int16_t unit = game.Map.At(2, 1).TopUnit;
    WriteDebugLog(game, folder, "hello");
    EXPECT_EQ(Read(folder / "debug.txt"), "\"hello\"\r\n");
    TraceUnitMove(game, folder, unit, "TT");
    TraceUnitMove(game, folder, unit, "went");
    const std::string name = game.TypeOf(unit).Name;
    // Both traces go to the same file, so the first line is compared exactly and the later text is
    // searched for.
    const std::string trace = Read(TraceFilePath(game, folder, unit));
    EXPECT_EQ(trace.substr(0, trace.find("\r\n")), "2, 1. moving time 4");
    EXPECT_NE(trace.find(" went\r\n" + name + " at 2, 1 move 4\r\n"), std::string::npos);
}

TEST_F(DebugFiles, ATypeNameNeverLeadsOutOfTheTraceFolder) {
    Game& game = world.game;
    const int16_t unit = game.Map.At(2, 1).TopUnit;
    // The trace path is built from the type's name, so the name is made to hold separators and
    // parent steps.
    game.Rules.UnitTypes[game.Units.UnitType[unit]].Name = "../../etc/x";
    const std::filesystem::path path = TraceFilePath(game, folder, unit);
    EXPECT_EQ(path.parent_path(), folder / "debug");
    EXPECT_EQ(path.filename().string().find('/'), std::string::npos);
    EXPECT_EQ(path.filename().string().find(".."), std::string::npos);
}

TEST(DebugCreateUnits, RefusesABadOwnerOrCount) {
    TestWorld world({"###"});
    Game& game = world.game;
    game.MapCursor = {2, 1};
    const int16_t before = game.Units.UnitCount;
    world.services.AnswerPickList("Infantry, Build Time 6/5");
    // Owner 9 lies outside 0 to 5 and ends the work here, so no further answer is prepared.
    world.services.AnswerInputBox("9", "Player Number");
    DebugCreateUnits(game);
    EXPECT_TRUE(world.services.WasSaid("The player number must be 0 to 5."));
    EXPECT_EQ(game.Units.UnitCount, before);
    EXPECT_TRUE(world.services.AllAnswersUsed());
}

} // namespace
} // namespace vellumar
