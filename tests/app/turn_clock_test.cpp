#include "app/turn_clock.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/fast_tick.h"
#include "app/quit.h"
#include "support/recording_services.h"
#include "world/game.h"

namespace vellumar {
namespace {

class TurnClockTest : public ::testing::Test {
  protected:
    TurnClockTest() {
        game.Units.UnitCount = 12;
        game.Units.CityCount = 2;
        host.GameActive = [] { return true; };
        host.GamePaused = [this] { return paused; };
        host.DialogOpen = [this] { return dialogOpen; };
        host.MusicPlaying = [] { return true; };
        host.EndTurn = [this] { ++endTurns; };
        host.MovementTick = [this] {
            ++movementTicks;
            forcedDuringTick = game.Movement.ForcedPeriodEnd;
        };
        host.MoveComputerUnits = [this] { ++computerMoves; };
    }
    // Ticks once a second on the fake clock.
    void Tick(int times = 1) {
        for (int k = 0; k < times; ++k) {
            services.clock += 1;
            TurnClockTick(game, clock, host);
        }
    }

    test::RecordingServices services;
    Game game{services};
    TurnClockState clock;
    TurnClockHost host;
    bool paused = false;
    bool dialogOpen = false;
    int endTurns = 0;
    int movementTicks = 0;
    int computerMoves = 0;
    int16_t forcedDuringTick = 0;
};

TEST_F(TurnClockTest, BudgetOfTheFirstAndLaterPeriods) {
    EXPECT_EQ(TurnBudget(game), 50);
    game.TurnNumber = 1;
    EXPECT_EQ(TurnBudget(game), 25);
    game.Units.UnitCount = 5; // 3 units in play: 7.5 rounds to even
    EXPECT_EQ(TurnBudget(game), 8);
    game.Units.UnitCount = 7; // 12.5
    EXPECT_EQ(TurnBudget(game), 12);
}

// A large map's budget would wrap the 16-bit count of seconds left.
TEST_F(TurnClockTest, LargeMapBudgetClamps) {
    game.Units.UnitCount = 30000;
    game.Units.CityCount = 0;
    game.GameWide.TurnBonusSeconds = 30000;
    EXPECT_EQ(TurnBudget(game), 32767);
    Tick();
    EXPECT_EQ(clock.TurnSecondsLeft, 32766);
}

TEST_F(TurnClockTest, CountsDownAloudAndEndsThePeriodAtTheTimeOut) {
    game.TurnNumber = 1;
    game.Units.UnitCount = 14; // 12 in play: 30 seconds
    Tick(30);
    EXPECT_EQ(services.SpokenTexts(),
              (std::vector<std::string>{"20 seconds", "10 seconds", "5", "4", "3", "2", "1"}));
    EXPECT_EQ(endTurns, 0);
    Tick();
    EXPECT_EQ(movementTicks, 1);
    EXPECT_EQ(forcedDuringTick, -1);
    EXPECT_EQ(endTurns, 1);
    EXPECT_EQ(game.TurnNumber, 2);
    EXPECT_EQ(game.Tick.PeriodEnding, -1);
    Tick(5); // silenced until the end of the period clears it
    EXPECT_EQ(endTurns, 1);
}

TEST_F(TurnClockTest, DialogSilencesTheCountdownButTimeGoesOn) {
    dialogOpen = true;
    Tick(60);
    EXPECT_TRUE(services.spoken.empty());
    EXPECT_EQ(endTurns, 0);
    EXPECT_EQ(game.Period.TurnSecondsElapsed, 60);
    dialogOpen = false;
    Tick();
    EXPECT_EQ(endTurns, 1);
}

TEST_F(TurnClockTest, PauseReminderOnTwentySecondMarksOnly) {
    paused = true;
    services.clock = 5;
    Tick(40); // clock 6 .. 45
    ASSERT_EQ(services.sounds.size(), 2u);
    EXPECT_EQ(services.sounds[0].volume, -2000);
    EXPECT_EQ(game.Period.TurnSecondsElapsed, 0);
}

TEST_F(TurnClockTest, FinishedPeriodEndsWithoutTimeOut) {
    game.Combat.TurnFinishedFlags[1] = -1;
    Tick();
    EXPECT_EQ(endTurns, 1);
    EXPECT_EQ(movementTicks, 0);
}

TEST_F(TurnClockTest, ContinuousTurnsMoveTheComputerInsteadOfCounting) {
    game.Options.TurnMode = 2;
    game.GameWide.HasComputerPlayers = -1;
    clock.ComputerMoveInterval = 3;
    Tick(8);
    EXPECT_EQ(computerMoves, 2); // at 4 and 8 seconds
    EXPECT_EQ(game.Period.TurnSecondsElapsed, 6);
}

TEST_F(TurnClockTest, ThemeRestartsWhenNothingPlays) {
    int restarts = 0;
    host.MusicPlaying = [] { return false; };
    host.RestartTheme = [&] { ++restarts; };
    Tick();
    EXPECT_EQ(restarts, 1);
    game.Options.MusicVolume = 0;
    Tick();
    EXPECT_EQ(restarts, 1);
}

class FastTickTest : public ::testing::Test {
  protected:
    FastTickTest() {
        host.SetInterval = [this](int ms) { interval = ms; };
        host.SetVolume = [this](int, int volume) { volumes.push_back(volume); };
        host.EndTurn = [this] { order.push_back("end"); };
        host.MovementTick = [this] {
            order.push_back(game.Announcements.QuietFlag ? "quiet tick" : "tick");
        };
        host.MoveOrAttack = [this](int16_t, int16_t x, int16_t y) {
            order.push_back("attack " + std::to_string(x) + "," + std::to_string(y));
        };
        host.MoveUnitOneCell = [this](int16_t key) {
            order.push_back("key " + std::to_string(key));
        };
        game.Units.UnitType.resize(10);
        game.Units.UnitCount = 9;
        game.Units.UnitType[3] = 1;
    }
    test::RecordingServices services;
    Game game{services};
    FastTickState state;
    FastTickHost host;
    int interval = 50;
    std::vector<int> volumes;
    std::vector<std::string> order;
};

TEST_F(FastTickTest, ServesRequestsInOrder) {
    game.Movement.PendingMove = {3, 38, {4, 5}};
    state.EndTurnRequested = -1;
    game.Movement.MovementTickRequested = -1;
    FastTick(game, state, host);
    EXPECT_EQ(order, (std::vector<std::string>{"attack 4,5", "key 38", "end", "tick"}));
    FastTick(game, state, host);
    EXPECT_EQ(order.size(), 4u);
}

TEST_F(FastTickTest, MoveOfAGoneUnitIsDropped) {
    game.Movement.PendingMove = {4, 38, {4, 5}};
    FastTick(game, state, host);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(game.Movement.PendingMove.Key, 0);
}

TEST_F(FastTickTest, ForcedTickIsQuietAndNetworkGamesTakeNoQueuedMoves) {
    game.Movement.ForcedPeriodEnd = -1;
    game.Movement.MovementTickRequested = -1;
    game.Announcements.RemoteGame = 1;
    game.Movement.PendingMove = {3, 38, {}};
    FastTick(game, state, host);
    EXPECT_EQ(order, std::vector<std::string>{"quiet tick"});
    EXPECT_EQ(game.Announcements.QuietFlag, 0);
}

TEST_F(FastTickTest, EndOfPeriodSoundFadesInFortyFiveTicks) {
    game.Period.EndOfPeriodSoundId = 7;
    game.Period.EndOfPeriodVolume = -600;
    int ticks = 0;
    while (game.Period.EndOfPeriodVolume >= -5000) {
        FastTick(game, state, host);
        ++ticks;
    }
    EXPECT_EQ(ticks, 45);
    EXPECT_EQ(interval, 100);
    EXPECT_EQ(game.Period.EndOfPeriodVolume, -10000);
}

TEST(Quit, SinglePlayerIsOfferedNeitherHandOverNorAbandon) {
    test::RecordingServices services;
    Game game{services};
    EXPECT_EQ(QuitQuestion(game), std::string(kQuitQuestion) + std::string(kQuitChoices));
    services.AnswerPickList("");
    quit(game);
    EXPECT_EQ(game.Combat.QuitAtPeriodEnd, 0);
}

TEST(Quit, NormalAndEmergencyQuit) {
    test::RecordingServices services;
    Game game{services};
    services.AnswerPickList("Normal Quit - I would like to quit at the end of this time period");
    quit(game);
    EXPECT_EQ(game.Combat.QuitAtPeriodEnd, -1);
    EXPECT_TRUE(services.WasSaid(std::string(kQuitScheduledText)));
    game.Combat.QuitAtPeriodEnd = 0;
    services.AnswerPickList("Emergency Quit - I know I may lose some moves");
    quit(game);
    EXPECT_EQ(game.Combat.QuitAtPeriodEnd, -1);
    EXPECT_EQ(game.Period.TurnSecondsElapsed, 32000);
}

// A network surrender deletes the game's turn file, and never another file it is handed.
TEST(Quit, SurrenderDeletesOnlyThisGamesTurnFile) {
    test::RecordingServices services;
    Game game{services};
    game.Announcements.RemoteGame = 1;
    const std::filesystem::path other =
        std::filesystem::temp_directory_path() / "vellumar-keep.txt";
    std::ofstream(other) << "keep";
    services.AnswerPickList("Surrender - My data will be deleted");
    services.AnswerMsgBox(kAnswerYes, "surrender");
    quit(game, other);
    EXPECT_TRUE(std::filesystem::exists(other));
    std::filesystem::remove(other);
}

} // namespace
} // namespace vellumar
