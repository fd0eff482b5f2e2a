// A whole game by keyboard: the real program offscreen with the recorder as its services,
// from the main menu through the new-game wizard to a running game against one computer
// player; periods end, a unit moves by key, and after a new start of the program the saved
// game is loaded from the single-player menu.
#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/desktop_program.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/turn_clock.h"
#include "input/visual_map.h"
#include "menus/menu_list_widget.h"
#include "reports/unit_reports.h"
#include "startup_host_fixture.h"
#include "support/qt_app.h"
#include "support/qt_wait.h"
#include "support/recording_services.h"
#include "world/game.h"
#include "world/unit_naming.h"

namespace vellumar {
namespace {

namespace fs = std::filesystem;

constexpr int kMostPeriods = 20;

// One run of the program, from its start to the end of the test or of the run.
struct ProgramRun {
    explicit ProgramRun(StartupHost host) : desktop(program, window, services, game, host) {
        window.SetGame(&game);
        services.checkRepeatedLines = true; // one event says its line once
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        services.NextEvent();
        QTest::keyClick(&desktop.MenuList(), key, modifiers);
    }
    void Keys(Qt::Key key, int times) {
        for (int k = 0; k < times; ++k)
            Key(key);
    }
    // Cities numbered and areas named by their kind: the player set this on his options
    // screen, so that no naming question comes between the periods.
    void QuietNaming() {
        game.Options.NumericOptions[9] = kNamingNumbered;
        game.Options.NumericOptions[10] = kNamingGeneric;
    }
    // The player waits out the period: its time is over, and the clock's next ticks end
    // it. The clock ticks every 10 ms here rather than every second.
    void EndPeriod() {
        const int16_t before = game.TurnNumber;
        desktop.TurnTimer().setInterval(10);
        game.Period.TurnSecondsElapsed = 1 << 20;
        ASSERT_TRUE(test::QtWaitUntil([&] { return game.TurnNumber != before; }, test::kWaitLimit,
                                      "the period to end"));
    }
    std::vector<int16_t> UnitsOf(int16_t player) const {
        std::vector<int16_t> found;
        for (int16_t u = game.Units.CityCount + 1; u <= game.Units.UnitCount; ++u)
            if (game.Units.UnitType[u] > 0 && game.Units.Owner[u] == player) found.push_back(u);
        return found;
    }

    test::RecordingServices services;
    Program program;
    MainWindow window{program};
    Game game{services, program.Options, 4};
    DesktopProgram desktop;
};

// The new-game wizard by keys: a practise map against one computer player, the player's
// city building infantry.
void StartPractiseGame(ProgramRun& run) {
    test::RecordingServices& s = run.services;
    run.Key(Qt::Key_Return); // Single-Player Game
    EXPECT_TRUE(s.WasSaid("Single-User Menu"));
    run.Key(Qt::Key_Return); // New Game
    EXPECT_TRUE(s.WasSaid("Map Type or Size"));
    run.Keys(Qt::Key_Down, 3);
    EXPECT_TRUE(s.WasSaid("Practise Map 24 by 24"));
    run.Key(Qt::Key_Return);
    EXPECT_TRUE(s.WasSaid("Skill Level"));
    run.Key(Qt::Key_Up); // from "Bring 'em on" to "Don't hurt me"
    run.Key(Qt::Key_Return);
    EXPECT_TRUE(s.WasSaid("Land Versus Water Battle Types")) << "the rule set comes later";
    s.AnswerPickList("Standard", "Select the Unit Definition File");
    s.AnswerPickList("2", "maximum number of players");
    s.AnswerMsgBox(kAnswerNo, "mirror the enemy's side");
    s.AnswerPickList("Infantry", "What would you like to produce");
    run.Keys(Qt::Key_Down, 3);
    run.Key(Qt::Key_Return); // Land Battle
    ASSERT_TRUE(s.AllAnswersUsed());
    ASSERT_NE(run.game.Combat.GameInProgress, 0);
}

// Moves the unit one cell by key, to a neighbouring land cell, once the movement tick has
// given it the focus (before, the keys act on the city it stands in). False when it found
// no such cell or never got the focus.
bool MoveByKey(ProgramRun& run, int16_t unit) {
    if (!test::QtWaitUntil([&] { return run.game.SelectedUnit == unit; }, test::kWaitLimit,
                           "the unit to get the focus"))
        return false;
    const CellCoord from = run.game.Units.Position[unit];
    const std::pair<Qt::Key, CellCoord> moves[] = {
        {Qt::Key_I, {from.x, static_cast<int16_t>(from.y + 1)}},
        {Qt::Key_L, {static_cast<int16_t>(from.x + 1), from.y}},
        {Qt::Key_Comma, {from.x, static_cast<int16_t>(from.y - 1)}},
        {Qt::Key_J, {static_cast<int16_t>(from.x - 1), from.y}},
    };
    for (const auto& [key, to] : moves) {
        if (!run.game.Map.OnMap(to.x, to.y) || run.game.Map.At(to).Land == 0) continue;
        QTest::keyClick(&run.window, key, Qt::ControlModifier);
        EXPECT_TRUE(test::QtWaitUntil([&] { return run.game.Units.Position[unit] != from; },
                                      test::kWaitLimit, "the unit to move"));
        return true;
    }
    return false;
}

class WholeGameTest : public ::testing::Test {
  protected:
    QApplication& app = test::TestApplication();
    test::TestStartupHost testHost{"vellumar-whole-game-test"};
    std::optional<std::string>& stored = testHost.stored;
    StartupHost& host = testHost.host;
};

TEST_F(WholeGameTest, FromTheMainMenuToAGameAndBackFromItsSavedFile) {
    std::string savedGame;
    CellCoord movedTo{};
    {
        ProgramRun run(host);
        test::RecordingServices& s = run.services;
        test::AnswerFirstRun(s);
        ASSERT_TRUE(run.desktop.Start({"vellumar"}));
        run.QuietNaming();

        StartPractiseGame(run);
        EXPECT_FALSE(run.desktop.MenuList().isVisible());
        EXPECT_EQ(run.game.Players[2].PlayerName, "Enemy");
        EXPECT_NE(run.game.Players[2].IsComputer, 0);
        savedGame = run.game.GameWide.GameName;
        EXPECT_EQ(savedGame.find(" land Practise Skill 2 "), 10u) << savedGame;

        // The cities handed over at the start are whole: the player's own reports no hits.
        for (int16_t c = 1; c <= run.game.Units.CityCount; ++c)
            if (run.game.Units.Owner[c] != 0)
                EXPECT_EQ(run.game.Units.Hits[c], run.game.TypeOf(c).Hits) << "city " << c;
        const std::string cityReport =
            UnitPlacementAndMovesText(run.game, run.game.Players[1].StartingCity);
        EXPECT_NE(cityReport.find("Will produce a Infantry"), std::string::npos) << cityReport;
        EXPECT_EQ(cityReport.find("Hits remaining"), std::string::npos) << cityReport;

        // Periods pass until the first infantry stands in the player's city and the
        // computer's units have left theirs.
        std::vector<int16_t> own;
        bool computerMoved = false;
        for (int k = 0; k < kMostPeriods && (own.empty() || !computerMoved); ++k) {
            run.EndPeriod();
            own = run.UnitsOf(1);
            for (int16_t u : run.UnitsOf(2)) {
                const int16_t home = run.game.Players[2].StartingCity;
                computerMoved =
                    computerMoved || run.game.Units.Position[u] != run.game.Units.Position[home];
            }
        }
        ASSERT_FALSE(own.empty()) << "no unit was built";
        EXPECT_TRUE(computerMoved) << "the computer player never moved";

        // With a display mode on, the end of a period draws the map.
        run.game.Options.DisplayMode = 1;
        run.EndPeriod();
        EXPECT_TRUE(run.window.Map().toPlainText().contains(QChar('\n')));
        run.game.Options.DisplayMode = 0;

        // The new unit is at full strength, idle, with its move.
        const int16_t unit = own.front();
        const std::string unitReport = UnitPlacementAndMovesText(run.game, unit);
        EXPECT_NE(unitReport.find(". Idle. 1 moves remaining."), std::string::npos) << unitReport;
        EXPECT_EQ(unitReport.find("Hits remaining"), std::string::npos) << unitReport;

        // The new unit has the cursor; it moves one cell by key.
        const CellCoord from = run.game.Units.Position[unit];
        ASSERT_EQ(run.game.MapCursor, from);
        EXPECT_TRUE(MoveByKey(run, unit));
        movedTo = run.game.Units.Position[unit];
        EXPECT_NE(movedTo, from) << "the unit did not move";
        run.EndPeriod(); // saves the game with the unit on its new cell
    }
    const fs::path saved = fs::path(*stored) / "SinglePlayer" / (savedGame + ".sf");
    ASSERT_TRUE(fs::exists(saved)) << saved;

    // The program starts again; the player loads his game from the single-player menu.
    ProgramRun again(host);
    ASSERT_TRUE(again.desktop.Start({"vellumar"}));
    again.QuietNaming();
    again.Key(Qt::Key_Return); // Single-Player Game
    again.Key(Qt::Key_Down);
    {
        // The chooser lists the saved games; the one there is chosen.
        const test::ModalWatch chooser(test::KeyIn(Qt::Key_Return), "the saved-game chooser");
        again.Key(Qt::Key_Return); // Load a Previously-started Game
    }
    ASSERT_TRUE(test::QtWaitUntil([&] { return again.game.Combat.GameInProgress != 0; },
                                  test::kWaitLimit, "the saved game to be loaded"))
        << ::testing::PrintToString(again.services.SpokenTexts());
    EXPECT_TRUE(again.services.WasSaid("***Game loaded."))
        << ::testing::PrintToString(again.services.SpokenTexts());
    EXPECT_EQ(again.game.GameWide.GameName, savedGame);
    bool found = false;
    for (int16_t u : again.UnitsOf(1))
        found = found || again.game.Units.Position[u] == movedTo;
    EXPECT_TRUE(found) << "the moved unit is where it was saved";
}

// The program's own clock drives the periods (each tick counts a second; it ticks every
// 10 ms here). While the player has only his city, periods pass by themselves; from his
// first unit on, a period waits for him until its budget has run out, or ends as soon as
// he has moved his unit.
TEST_F(WholeGameTest, APeriodWaitsForThePlayerUntilItsTimeIsUpOrHisUnitHasMoved) {
    ProgramRun run(host);
    test::AnswerFirstRun(run.services);
    ASSERT_TRUE(run.desktop.Start({"vellumar"}));
    run.QuietNaming();
    StartPractiseGame(run);
    Game& game = run.game;

    // Each tick of the clock, as the clock left it, and the game summary's figure.
    struct Sample {
        int16_t turn;
        int32_t elapsed;
        int32_t budget;
        int16_t summaryLeft;
    };
    std::vector<Sample> samples;
    int16_t stopAt = -1; // the period at whose first tick the clock stops
    QTimer& clock = run.desktop.TurnTimer();
    QObject::connect(&clock, &QTimer::timeout, [&] {
        const auto& summary = run.program.KeyCommands.Doors.SummaryClock;
        samples.push_back({game.TurnNumber, game.Period.TurnSecondsElapsed, TurnBudget(game),
                           summary().TurnSecondsLeft});
        if (game.TurnNumber == stopAt) clock.stop();
    });
    clock.setInterval(10);

    int16_t unit = 0;
    ASSERT_TRUE(test::QtWaitUntil(
        [&] {
            const auto own = run.UnitsOf(1);
            unit = own.empty() ? int16_t{0} : own.front();
            return unit != 0 && game.SelectedUnit == unit;
        },
        test::kWaitLimit, "the first unit to get the focus"));
    const int16_t waiting = game.TurnNumber;
    const int32_t budget = TurnBudget(game);
    stopAt = static_cast<int16_t>(waiting + 1);
    ASSERT_TRUE(test::QtWaitUntil([&] { return !clock.isActive(); }, test::kWaitLimit,
                                  "the unmoved unit's period to time out"));
    int32_t longest = 0;
    for (const Sample& sample : samples) {
        if (sample.turn == waiting) longest = std::max(longest, sample.elapsed);
        // A tick that ended the period has started the next one's count at 0.
        if (sample.elapsed > 0)
            EXPECT_EQ(sample.summaryLeft, sample.budget - sample.elapsed) << sample.turn;
    }
    EXPECT_EQ(longest, budget) << "the period without a move lasted its whole budget";

    // The next period: the unit moves by key, and the clock's next tick ends the period.
    ASSERT_TRUE(MoveByKey(run, unit));
    ASSERT_TRUE(
        test::QtWaitUntil([&] { return game.Combat.TurnFinishedFlags[game.LocalPlayer] != 0; },
                          test::kWaitLimit, "the player's moves to be finished"));
    samples.clear();
    stopAt = -1;
    clock.start();
    ASSERT_TRUE(test::QtWaitUntil([&] { return game.TurnNumber == waiting + 2; }, test::kWaitLimit,
                                  "the moved unit's period to end"));
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(samples.front().turn, waiting + 2) << "it ended at the clock's first tick";
}

} // namespace
} // namespace vellumar
