// The whole program by ear, as a player who cannot see the screen meets it: each case runs
// the real program offscreen by keys, checks what was said and that a sound really reached
// the sound device.
#include <filesystem>
#include <optional>
#include <string_view>

#include "../toolbox/scripted_player.h"
#include "program_run.h"
#include "reports/text_commands.h"
#include "support/qt_wait.h"
#include "world/unit_creation.h"

namespace vellumar::test {
namespace {

namespace fs = std::filesystem;

// Through the new-game wizard by keys: a random map of the size named (the practice map
// unless told) against one computer player on land.
template <class Recorder>
void NewPractiseGame(ProgramRun<Recorder>& run,
                     std::string_view mapSize = "Practise Map 24 by 24") {
    RecordingServices& s = run.services;
    run.QuietNaming();
    ASSERT_TRUE(run.Choose("Single-Player Game"));
    ASSERT_TRUE(run.Choose("New Game"));
    ASSERT_TRUE(run.Choose(mapSize));
    run.Key(Qt::Key_Up); // from "Bring 'em on" to "Don't hurt me"
    run.Key(Qt::Key_Return);
    s.AnswerPickList("Standard", "Select the Unit Definition File");
    s.AnswerPickList("2", "maximum number of players");
    s.AnswerMsgBox(kAnswerNo, "mirror the enemy's side");
    s.AnswerPickList("Infantry", "What would you like to produce");
    ASSERT_TRUE(run.Choose("Land Battle"));
    ASSERT_TRUE(s.AllAnswersUsed());
    ASSERT_NE(run.game.Combat.GameInProgress, 0);
}

using WholeProgram = EndToEnd;

TEST_F(WholeProgram, StartUpReachesTheMainMenuWithTheThemeHeard) {
    ProgramRun<> run(stage, "vellumar-e2e-start");
    const Step start = run.Mark();
    ASSERT_TRUE(run.Start());
    EXPECT_TRUE(stage.EngineMessages().empty()) << ::testing::PrintToString(stage.EngineMessages());
    EXPECT_TRUE(start.Said("Main Menu"));
    EXPECT_TRUE(start.Sounded("VlrTheme.mp3"));
    EXPECT_TRUE(stage.Engine().IsPlaying(run.services.ThemeSoundId())) << "the theme plays on";
    EXPECT_TRUE(run.desktop.MenuList().isVisible());

    const Step down = run.Mark();
    run.Key(Qt::Key_Down);
    EXPECT_TRUE(down.Said("HELP"));
}

TEST_F(WholeProgram, ASinglePlayerGameThroughTheWizardByKeys) {
    ProgramRun<> run(stage, "vellumar-e2e-wizard");
    ASSERT_TRUE(run.Start());
    const Step wizard = run.Mark();
    ASSERT_NO_FATAL_FAILURE(NewPractiseGame(run));
    EXPECT_TRUE(wizard.Said("Single-User Menu"));
    EXPECT_TRUE(wizard.Said("Map Type or Size"));
    EXPECT_TRUE(wizard.Said("Skill Level"));
    EXPECT_TRUE(wizard.Said("Land Versus Water Battle Types"));
    EXPECT_TRUE(wizard.Sounded());
    EXPECT_FALSE(run.desktop.MenuList().isVisible());
    EXPECT_EQ(run.game.Players[2].PlayerName, "Enemy");
    EXPECT_NE(run.game.Players[2].IsComputer, 0);
}

// `length` empty land cells in a row eastward, the first as near the cell `near` as any.
std::optional<CellCoord> LandRowNear(const Game& game, CellCoord near, int16_t length) {
    std::optional<CellCoord> best;
    int bestDistance = 1 << 30;
    for (int16_t x = 1; x + length - 1 <= game.Map.Width(); ++x)
        for (int16_t y = 1; y <= game.Map.Height(); ++y) {
            bool free = true;
            for (int16_t k = 0; k < length; ++k) {
                const auto& cell = game.Map.At(static_cast<int16_t>(x + k), y);
                free = free && cell.Land != 0 && cell.TopUnit == 0;
            }
            const int distance = std::abs(x - near.x) + std::abs(y - near.y);
            if (free && distance > 0 && distance < bestDistance) {
                best = CellCoord{x, y};
                bestDistance = distance;
            }
        }
    return best;
}

CellCoord East(CellCoord cell, int16_t steps) {
    return {static_cast<int16_t>(cell.x + steps), cell.y};
}

// The unit's move by key has been carried out by the fast timer.
::testing::AssertionResult WaitForMove(Game& game, int16_t unit, CellCoord from) {
    return QtWaitUntil(
        [&] { return !game.Units.IsUnit(unit) || game.Units.Position[unit] != from; }, kWaitLimit,
        "the unit's move");
}

// The quitting question answered, the game has ended.
::testing::AssertionResult WaitForGameEnd(const Game& game) {
    return QtWaitUntil([&] { return game.Combat.GameInProgress == 0; }, kWaitLimit,
                       "the game to end");
}

TEST_F(WholeProgram, AUnitMovesAndFightsByKeyPeriodsEndAndTheGameIsSavedAndLoaded) {
    ProgramRun<> run(stage, "vellumar-e2e-play");
    ASSERT_TRUE(run.Start());
    ASSERT_NO_FATAL_FAILURE(NewPractiseGame(run));
    Game& game = run.game;

    // Two of the player's infantry on open land, an enemy's next to the second:
    // [walker] [ ] [fighter] [enemy].
    const int16_t infantry = FindUnitType(game, "INFANTRY");
    ASSERT_GT(infantry, 0);
    const CellCoord home = game.Units.Position[game.Players[1].StartingCity];
    const std::optional<CellCoord> row = LandRowNear(game, home, 4);
    ASSERT_TRUE(row.has_value()) << "no open land on the map";
    const int16_t walker = CreateUnit(game, infantry, 1, row->x, row->y, -1, 0);
    const int16_t fighter = CreateUnit(game, infantry, 1, East(*row, 2).x, row->y, -1, 0);
    const int16_t enemy = CreateUnit(game, infantry, 2, East(*row, 3).x, row->y, -1, 0);
    ASSERT_GT(walker, 0);
    ASSERT_GT(fighter, 0);
    ASSERT_GT(enemy, 0);

    // The cursor on the walker, Enter selects it, Ctrl+L moves it one cell east.
    game.MapCursor = *row;
    run.MapKey(Qt::Key_Return);
    ASSERT_EQ(game.SelectedUnit, walker);
    const Step move = run.Mark();
    run.MapKey(Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(WaitForMove(game, walker, *row)) << ::testing::PrintToString(move.Spoken());
    EXPECT_EQ(game.Units.Position[walker], East(*row, 1));
    EXPECT_TRUE(move.Sounded());

    // The fighter selected the same way attacks the enemy east of it: the fight is heard.
    game.MapCursor = East(*row, 2);
    run.MapKey(Qt::Key_Return);
    ASSERT_EQ(game.SelectedUnit, fighter);
    const Step fight = run.Mark();
    run.MapKey(Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(QtWaitUntil([&] { return bool(fight.SaidPart("Infantry  at ")); }, kWaitLimit,
                            "the fight's report"));
    EXPECT_TRUE(fight.SaidPart("destroyed by") || fight.SaidPart("damaged by"));
    EXPECT_TRUE(fight.SaidPart("Your new Infantry"));
    EXPECT_TRUE(fight.Sounded());

    // Two periods end; the game is saved at each end.
    const Step periods = run.Mark();
    ASSERT_TRUE(run.EndPeriod());
    ASSERT_TRUE(run.EndPeriod());
    EXPECT_TRUE(periods.SaidPart("***Time ")) << "the periods are counted aloud";
    const std::string name = game.GameWide.GameName;
    const fs::path saved = run.desktop.Folders().SinglePlayerFolder / (name + ".sf");
    ASSERT_TRUE(fs::exists(saved)) << saved;

    // Q asks the quitting question; the emergency quit ends the game at once.
    const Step quit = run.Mark();
    run.services.AnswerPickList("Emergency Quit", "Quitting?");
    run.MapKey(Qt::Key_Q);
    EXPECT_TRUE(WaitForGameEnd(game));
    EXPECT_TRUE(quit.Said("Single-User Menu"));
    ASSERT_TRUE(run.desktop.MenuList().isVisible());

    // The single-player menu is back: its second line loads the saved game.
    const Step load = run.Mark();
    {
        const ModalWatch chooser(KeyIn(Qt::Key_Return), "the saved-game chooser");
        ASSERT_TRUE(run.Choose("Load a Previously-started Game"));
    }
    ASSERT_NE(game.Combat.GameInProgress, 0) << "the game was not loaded";
    EXPECT_TRUE(load.Said("***Game loaded."));
    EXPECT_TRUE(load.Sounded());
    EXPECT_EQ(game.GameWide.GameName, name);
}

// A full game as the player meets it: the largest map of the wizard with thousands of units
// of both sides plays its periods, is saved at each end and loads back whole.
TEST_F(WholeProgram, ACampaignMapFullOfUnitsPlaysItsPeriodsAndLoadsBack) {
    constexpr int kUnitsWanted = 4000;
    ProgramRun<> run(stage, "vellumar-e2e-full");
    ASSERT_TRUE(run.Start());
    ASSERT_NO_FATAL_FAILURE(NewPractiseGame(run, "Campaign 90 by 74"));
    Game& game = run.game;

    // Infantry of both sides on every free land cell, in turn, as far as the land goes.
    const int16_t infantry = FindUnitType(game, "INFANTRY");
    ASSERT_GT(infantry, 0);
    int added = 0;
    for (int16_t y = 1; y <= game.Map.Height() && added < kUnitsWanted; ++y)
        for (int16_t x = 1; x <= game.Map.Width() && added < kUnitsWanted; ++x) {
            const MapCell& cell = game.Map.At(x, y);
            if (cell.Land == 0 || cell.TopUnit != 0) continue;
            if (CreateUnit(game, infantry, static_cast<int16_t>(1 + added % 2), x, y, -1, 0) > 0)
                ++added;
        }
    ASSERT_GT(added, kUnitsWanted / 2) << "too little land";

    const Step periods = run.Mark();
    ASSERT_TRUE(run.EndPeriod());
    ASSERT_TRUE(run.EndPeriod());
    EXPECT_TRUE(periods.SaidPart("***Time "));
    const int16_t units = game.Units.UnitCount;
    const std::string name = game.GameWide.GameName;
    ASSERT_TRUE(fs::exists(run.desktop.Folders().SinglePlayerFolder / (name + ".sf")));

    run.services.AnswerPickList("Emergency Quit", "Quitting?");
    run.MapKey(Qt::Key_Q);
    ASSERT_TRUE(WaitForGameEnd(game));
    const Step load = run.Mark();
    {
        const ModalWatch chooser(KeyIn(Qt::Key_Return), "the saved-game chooser");
        ASSERT_TRUE(run.Choose("Load a Previously-started Game"));
    }
    ASSERT_NE(game.Combat.GameInProgress, 0) << "the game was not loaded";
    EXPECT_TRUE(load.Said("***Game loaded."));
    EXPECT_EQ(game.Units.UnitCount, units);
    EXPECT_TRUE(game.Units.CellIndexConsistent());
    EXPECT_TRUE(game.Units.SeenIndexConsistent());
}

TEST_F(WholeProgram, AMapBuiltByKeysIsVerifiedSavedAndPlayed) {
    ProgramRun<> run(stage, "vellumar-e2e-builder");
    ASSERT_TRUE(run.Start());
    RecordingServices& s = run.services;
    Game& game = run.game;

    // A new 15 by 15 map for two players; its settings form is left as it stands (Escape).
    s.AnswerInputBox("15", "number of columns");
    s.AnswerInputBox("15", "number of Rows");
    s.AnswerPickList("2", "maximum number of computer and human players");
    s.AnswerPickList("Standard", "Select the Unit Definition File");
    const Step open = run.Mark();
    ASSERT_TRUE(run.Choose("Builder's Menu"));
    {
        const ModalWatch form(KeyIn(Qt::Key_Escape), "the new map's settings form");
        ASSERT_TRUE(run.Choose("New Map"));
    }
    ASSERT_TRUE(s.AllAnswersUsed());
    ASSERT_NE(game.MapBuilderActive, 0);
    EXPECT_TRUE(open.Said("New Map"));

    // Up and Right walk the cursor over the sea to the middle, no name asked while the
    // builder has the keys; a box of land is raised there and each player gets a city on
    // it (F5: the next player).
    const Step build = run.Mark();
    for (int k = 0; k < 6; ++k) {
        run.MapKey(Qt::Key_Right);
        run.MapKey(Qt::Key_Up);
    }
    EXPECT_TRUE(build.Said("sea at 7, 7."));
    s.AnswerInputBox("9", "Width of box:");
    s.AnswerInputBox("9", "Height of Box:");
    run.MapKey(Qt::Key_S);
    EXPECT_NE(game.Map.At(game.MapCursor).Land, 0) << "no land under the cursor";
    run.MapKey(Qt::Key_F5);
    EXPECT_TRUE(build.Said("Player 1"));
    const Step city = run.Mark();
    s.AnswerPickList("2", "Select the City Type"); // the second line: City
    s.AnswerPickList("1", "is created...");        // kept where it is
    s.AnswerPickList("Infantry", "What would you like to produce");
    run.MapKey(Qt::Key_Y);
    for (int k = 0; k < 3; ++k)
        run.MapKey(Qt::Key_Right);
    run.MapKey(Qt::Key_F5);
    EXPECT_TRUE(build.Said("Player 2"));
    s.AnswerPickList("2", "Select the City Type");
    s.AnswerPickList("1", "is created...");
    s.AnswerPickList("Infantry", "What would you like to produce");
    run.MapKey(Qt::Key_Y);
    EXPECT_TRUE(city.Said("land at 8, 7."));
    ASSERT_TRUE(s.AllAnswersUsed());
    EXPECT_EQ(game.Units.CityCount, 2);
    EXPECT_TRUE(build.Sounded());

    // F9 verifies, F4 saves under the name the chooser offers.
    const Step verify = run.Mark();
    s.AnswerMsgBox(kAnswerNo, "Would you like to change any map control information?");
    run.MapKey(Qt::Key_F9);
    EXPECT_TRUE(verify.Said("Map looks to be consistent and verified"));
    EXPECT_TRUE(verify.Audible()) << "verifying has no cue of its own; the music goes on";
    const Step save = run.Mark();
    {
        const ModalWatch chooser(KeyIn(Qt::Key_Return), "the map-saving chooser");
        run.MapKey(Qt::Key_F4);
    }
    EXPECT_TRUE(save.Said("saved"));
    EXPECT_TRUE(save.Sounded());
    const fs::path map = run.desktop.Folders().CustomMapsFolder / "NewMap.mf";
    EXPECT_TRUE(fs::exists(map)) << map;

    // Q leaves the builder; the map is played from the player's own maps.
    s.AnswerMsgBox(kAnswerNo, "Would you like to save any changes you may have made?");
    run.MapKey(Qt::Key_Q);
    ASSERT_TRUE(run.desktop.MenuList().isVisible());
    s.AnswerPickList("1", "Which of the following would you like to play?");
    const Step play = run.Mark();
    ASSERT_TRUE(run.Choose("Single-Player Game"));
    ASSERT_TRUE(run.Choose("New Game"));
    ASSERT_TRUE(run.Choose("Your Own Maps"));
    ASSERT_TRUE(run.Choose("NewMap"));
    EXPECT_TRUE(play.Said("***Time 0"));
    EXPECT_NE(game.Combat.GameInProgress, 0);
    EXPECT_EQ(game.MapBuilderActive, 0);
    EXPECT_TRUE(play.Sounded());
}

TEST_F(WholeProgram, ARuleSetMadeWithTheToolboxCompiles) {
    ProgramRun<toolbox::test::ScriptedPlayer> run(stage, "vellumar-e2e-toolbox");
    toolbox::test::ScriptedPlayer& player = run.services;
    player.OnYesNo("screen reader", kAnswerNo);
    player.OnYesNo("is currently set as your game data folder", kAnswerNo);
    player.OnYesNo("as your Vellumar data folder", kAnswerYes);
    player.On("Type of speech", "No Speech");
    player.OnYesNo("Braille", kAnswerNo);
    player.OnYesNo("video display", kAnswerNo);
    ASSERT_TRUE(run.Start(false));
    player.OnYesNo("create a new UDF file?", kAnswerYes);
    player.On("What would you like to call your UDF File:", "fresh");
    player.On("Number of units in UDF", "2");
    player.On("Name of Unit 1", "Scout");
    player.On("Name of Unit 2", "Town");
    player.On("Unit that cities build when a game starts", "Scout");
    player.On("Names of the factions", "North, South,");
    player.OnYesNo("add additional terrain?", kAnswerNo);
    player.OnYesNo("go through and edit what you just entered?", kAnswerNo);
    player.pickRule = [](std::string_view spec) -> std::optional<std::string> {
        if (spec.find("|Finished selection|") != std::string_view::npos)
            return "Finished selection";
        return std::nullopt;
    };
    const Step general = run.Mark();
    ASSERT_TRUE(run.Choose("Builder's Menu"));
    ASSERT_TRUE(run.Choose("Unit Definition File Toolbox"));
    ASSERT_TRUE(run.Choose("General UDF Creator - Step 1"));
    EXPECT_TRUE(player.AllScriptUsed());
    // The toolbox speaks and plays no cue of its own: the theme music goes on under it.
    EXPECT_TRUE(general.Said("No errors"));
    EXPECT_TRUE(general.Said("Main Menu")); // the run ends back in the main menu
    EXPECT_TRUE(stage.Engine().IsPlaying(run.services.ThemeSoundId()));
    EXPECT_TRUE(general.Audible());
    const fs::path rules = run.desktop.Folders().UserUnitDefinitionsFolder;
    EXPECT_TRUE(fs::exists(rules / "fresh.txt"));

    // The toolbox's last step compiles the file the chooser offers into the rule set.
    const Step compile = run.Mark();
    ASSERT_TRUE(run.Choose("Builder's Menu"));
    ASSERT_TRUE(run.Choose("Unit Definition File Toolbox"));
    {
        const ModalWatch chooser(KeyIn(Qt::Key_Return), "the rule-set file chooser");
        ASSERT_TRUE(run.Choose("Create Parsed UDF File - Last Step"));
    }
    EXPECT_TRUE(compile.Said("Parsed Successfully"));
    EXPECT_TRUE(compile.Audible());
    EXPECT_TRUE(fs::exists(rules / "fresh.udf"));
}

} // namespace
} // namespace vellumar::test
