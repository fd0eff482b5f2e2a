#include "app/turn_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

#include "app/fast_tick.h"
#include "combat/game_result.h"
#include "gamestate/packed_string.h"
#include "net/awaited_players.h"
#include "net/game_items.h"
#include "net/server_operations.h"
#include "support/ascii_map.h"
#include "support/recording_services.h"
#include "support/temp_folder.h"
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

// The forced moves of the time-out may end the game (a win, a loss): no period follows it.
TEST_F(TurnClockTest, AGameEndedByTheForcedMovesOpensNoPeriod) {
    bool playing = true;
    host.GameActive = [&playing] { return playing; };
    host.MovementTick = [&playing] { playing = false; };
    game.TurnNumber = 1;
    game.Period.TurnSecondsElapsed = 1000;
    Tick();
    EXPECT_EQ(endTurns, 0);
    EXPECT_EQ(game.TurnNumber, 1);
    EXPECT_EQ(game.Tick.PeriodEnding, 0);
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
    game.Period.Computer.ComputerSliceSeconds = 3;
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

// The host of a network game with two other players, all connected, in period 1.
class NetworkTurnClockTest : public ::testing::Test {
  protected:
    static constexpr int16_t kPlayers = 3;

    NetworkTurnClockTest() {
        std::filesystem::create_directories(folder);
        game.Period.Folders.Files.MultiPlayerFolder = folder;
        game.GameWide.GameName = "skirmish";
        game.Announcements.RemoteGame = -1;
        game.UnitsOnMap.NetworkGameName = "hostacct";
        game.PlayerCount = kPlayers;
        for (int16_t p = 1; p <= kPlayers; ++p) {
            game.Players[p].GamerHandle = "acct" + std::to_string(p);
            game.Combat.PlayerConnectionState[p] = 1;
        }
        game.TurnNumber = 1;
        game.GameWide.TurnBonusSeconds = 40;
        host.GameActive = [] { return true; };
        host.DialogOpen = [this] { return dialogOpen; };
        host.MusicPlaying = [] { return true; };
        host.EndTurn = [this] { ++endTurns; };
        host.MovementTick = [this] {
            ++movementTicks;
            quietDuringTicks = game.Announcements.QuietFlag;
            if (movementTicks >= ticksToFinish) {
                game.Combat.TurnFinishedFlags[1] = -1;
            } else {
                game.Movement.MovementTickRequested = -1; // units moved: come back
            }
        };
        host.Network.Connected = [this] { return connected; };
    }
    ~NetworkTurnClockTest() override { std::filesystem::remove_all(folder); }

    void Tick(int times = 1) {
        for (int k = 0; k < times; ++k) {
            services.clock += 1;
            TurnClockTick(game, clock, host);
        }
    }
    // One tick that leaves `left` seconds of the period.
    void TickTo(int16_t left) {
        game.Period.TurnSecondsElapsed = TurnBudget(game) - left - 1;
        Tick();
        ASSERT_EQ(clock.TurnSecondsLeft, left);
    }
    // The game messages sent, as "operation/game operation", skipping queued server messages.
    std::vector<std::string> GameMessages() const {
        std::vector<std::string> sent;
        for (const test::ServerMessage& m : services.server)
            if (m.gameOperation >= 0)
                sent.push_back(std::to_string(m.operation) + "/" + std::to_string(m.gameOperation));
        return sent;
    }
    std::optional<PlainItem> ItemOf(const test::ServerMessage& message) const {
        int32_t position = 1;
        return DecodePlainItem(message.data, position);
    }
    // The other players finish one after another, each while the host waits.
    void OthersFinishWhileWaiting() {
        services.interrupt = [this] {
            game.Combat.TurnFinishedFlags[2] = -1;
            services.interrupt = [this] { game.Combat.TurnFinishedFlags[3] = -1; };
        };
    }

    const std::filesystem::path folder = test::TestTempFolder("vellumar-netclock");
    test::TestWorld world{{"1#iii", "2#III"}};
    test::RecordingServices& services = world.services;
    Game& game = world.game;
    TurnClockState clock;
    TurnClockHost host;
    bool connected = true;
    bool dialogOpen = false;
    int endTurns = 0;
    int movementTicks = 0;
    int ticksToFinish = 1;
    int16_t quietDuringTicks = 0;
};

// Every half minute of the host's count, 0 and the overrun included, and on the first
// second of a period, the players hear the seconds left and the host's time played, and the
// host's turn file is saved.
TEST_F(NetworkTurnClockTest, HalfMinuteMessageAndTurnFile) {
    dialogOpen = true; // keeps the time-out away from the negative counts
    const int16_t firstSecond = static_cast<int16_t>(TurnBudget(game) - 1);
    ASSERT_NE(firstSecond % 30, 0);
    const struct {
        int16_t left;
        bool sent;
    } cases[] = {{60, true},          {30, true},
                 {0, true},           {-30, true},
                 {29, false},         {1, false},
                 {firstSecond, true}, {static_cast<int16_t>(firstSecond - 1), false}};
    const std::filesystem::path turnFile = folder / "skirmish.sfm";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        services.server.clear();
        std::filesystem::remove(turnFile);
        game.PlayTime.PlayerTimePlayed[1] = 700;
        TickTo(c.left);
        EXPECT_EQ(std::filesystem::exists(turnFile), c.sent);
        // The overrun held by the dialog also tells whom the game waits for (a chat).
        std::erase_if(services.server,
                      [](const test::ServerMessage& m) { return m.gameOperation == kSSChat; });
        ASSERT_EQ(services.server.size(), c.sent ? 1u : 0u);
        if (!c.sent) continue;
        const test::ServerMessage& message = services.server[0];
        EXPECT_EQ(message.operation, kOpSendToGame);
        EXPECT_EQ(message.gameOperation, kSSGameMessaging);
        EXPECT_EQ(message.target, "hostacct");
        EXPECT_EQ(ItemOf(message), (PlainItem{kSaveLocalCopyItem, {c.left, 701}, {}}));
    }
}

// At the time-out the host tells the game, forces his own moves to the end quietly, asks
// each connected player in turn to finish and waits for him, then starts the next period.
TEST_F(NetworkTurnClockTest, TimeOutForcesMovesAndWaitsForTheOthers) {
    ticksToFinish = 3;
    game.Players[4].GamerHandle = "gone"; // not connected: not waited for
    game.PlayerCount = 4;
    OthersFinishWhileWaiting();
    TickTo(0);
    services.server.clear();
    Tick();
    EXPECT_EQ(movementTicks, 3);
    EXPECT_EQ(quietDuringTicks, -1);
    EXPECT_EQ(game.Announcements.QuietFlag, 0);
    EXPECT_EQ(GameMessages(), (std::vector<std::string>{"1/16", "1/14", "1/14", "1/15"}));
    EXPECT_EQ(ItemOf(services.server[0]), (PlainItem{kTimeIsUpItem, {}, {}}));
    EXPECT_EQ(services.server[3].data, PackInteger(2, 2));
    EXPECT_EQ(game.TurnNumber, 2);
    EXPECT_EQ(game.Tick.PeriodEnding, -1);
    EXPECT_EQ(endTurns, 0); // the end follows the players' answers
}

// The wait for a player ends when he can no longer finish: he left the game, or the
// connection dropped. A movement tick that moves nothing ends the forced moves too.
TEST_F(NetworkTurnClockTest, WaitEndsWhenAPlayerLeaves) {
    host.MovementTick = [this] { ++movementTicks; }; // never finishes, asks for nothing
    game.Combat.TurnFinishedFlags[3] = -1;
    services.interrupt = [this] { game.Combat.PlayerConnectionState[2] = 0; };
    TickTo(0);
    Tick();
    EXPECT_EQ(movementTicks, 1);
    EXPECT_EQ(game.Tick.PeriodEnding, -1);
    EXPECT_EQ(GameMessages().back(), "1/15");
}

// A connection that drops during the wait leaves the period open: the next tick
// reconnects and the time-out ends the period then.
TEST_F(NetworkTurnClockTest, ConnectionLostWhileWaitingEndsThePeriodAfterReconnecting) {
    game.Combat.TurnFinishedFlags[3] = -1;
    services.interrupt = [this] { connected = false; };
    host.Network.Reconnect = [this] {
        game.Combat.TurnFinishedFlags[2] = -1;
        return connected = true;
    };
    services.clock = 100;
    TickTo(0);
    Tick();
    EXPECT_EQ(game.Tick.PeriodEnding, 0);
    EXPECT_EQ(game.TurnNumber, 1);
    services.server.clear();
    Tick();
    EXPECT_EQ(game.Tick.PeriodEnding, -1);
    EXPECT_EQ(game.TurnNumber, 2);
    EXPECT_EQ(GameMessages(), (std::vector<std::string>{"1/16", "1/14", "1/14", "1/15"}));
}

// A player who does not answer the time-out hears it again every little while: he may
// have been away when it went out (the connection down), and the wait has no end without.
// The host is not left in silence meanwhile: he hears whom the game waits for, soon and
// again with every repeated call.
TEST_F(NetworkTurnClockTest, TheTimeOutIsToldAgainWhileAPlayerDoesNotAnswer) {
    game.Players[2].DisplayName = "Pia";
    game.Combat.TurnFinishedFlags[3] = -1;
    services.clock = 100;
    TickTo(0);
    const double finishAt = services.clock + 2.5 * kRepeatCallSeconds;
    std::function<void()> poll = [&] {
        if (services.clock >= finishAt)
            game.Combat.TurnFinishedFlags[2] = -1;
        else
            services.interrupt = poll;
    };
    services.interrupt = poll;
    services.server.clear();
    Tick();
    const std::vector<std::string> sent = GameMessages();
    // Player 2 asked at once and twice again; player 3, who had finished, once.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "1/14"), 4);
    EXPECT_EQ(sent.back(), "1/15");
    const std::vector<std::string> said = services.SpokenTexts();
    EXPECT_EQ(std::count(said.begin(), said.end(), "***Waiting for Pia "), 3);
}

// While the period's end waits for the players' changes, a dropped connection is made
// again, and the host's call for the changes goes out again at once and then every little
// while: a player away when it went out, or whose answer was lost, hears it again. Once
// the period has ended, nothing more goes out.
TEST_F(NetworkTurnClockTest, TheCallForChangesIsMadeAgainAfterAReconnectAndNowAndThen) {
    for (int16_t p = 1; p <= kPlayers; ++p)
        game.Combat.TurnFinishedFlags[p] = -1;
    game.Period.TurnSecondsElapsed = 1;
    services.clock = 100;
    Tick();
    ASSERT_EQ(GameMessages(), std::vector<std::string>{"1/15"});
    ASSERT_EQ(game.Tick.PeriodEnding, -1);
    connected = false;
    int attempts = 0;
    host.Network.Reconnect = [&] {
        ++attempts;
        return connected = true;
    };
    services.server.clear();
    Tick();
    EXPECT_EQ(attempts, 1);
    ASSERT_EQ(GameMessages(), std::vector<std::string>{"1/15"});
    EXPECT_EQ(services.server[0].data, PackInteger(2, 2)) << "the same period, called again";
    services.server.clear();
    Tick(static_cast<int>(kRepeatCallSeconds) - 1);
    EXPECT_TRUE(GameMessages().empty());
    Tick();
    EXPECT_EQ(GameMessages(), std::vector<std::string>{"1/15"});
    EXPECT_EQ(game.TurnNumber, 2);
    game.Period.ChangesCalledFor = 0; // the answers came and the period ended
    services.server.clear();
    Tick(static_cast<int>(kRepeatCallSeconds) + 1);
    EXPECT_TRUE(GameMessages().empty());
}

// A tick that fires while the host waits does nothing: the waiting tick owns the period.
TEST_F(NetworkTurnClockTest, TickDuringTheWaitDoesNothing) {
    int32_t elapsedInside = -1;
    services.interrupt = [this, &elapsedInside] {
        Tick();
        elapsedInside = game.Period.TurnSecondsElapsed;
        game.Combat.TurnFinishedFlags[2] = game.Combat.TurnFinishedFlags[3] = -1;
    };
    TickTo(0);
    Tick();
    EXPECT_EQ(elapsedInside, game.Period.TurnSecondsElapsed);
    EXPECT_EQ(game.TurnNumber, 2);
}

// Without a time-out the period ends when every connected human has finished.
TEST_F(NetworkTurnClockTest, PeriodEndsWhenEveryConnectedPlayerFinished) {
    const struct {
        std::array<int16_t, 4> finished; // players 1 to 3 (index 0 unused)
        int16_t player3State;
        bool ends;
    } cases[] = {
        {{0, -1, -1, -1}, 1, true},
        {{0, -1, -1, 0}, 1, false},
        {{0, -1, -1, 0}, 0, true},
        {{0, 0, -1, -1}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.finished));
        game.Tick.PeriodEnding = 0;
        game.TurnNumber = 1;
        game.Period.TurnSecondsElapsed = 1; // past the first second's message of the seconds left
        services.server.clear();
        for (int16_t p = 1; p <= kPlayers; ++p)
            game.Combat.TurnFinishedFlags[p] = c.finished[p];
        game.Combat.PlayerConnectionState[3] = c.player3State;
        Tick();
        EXPECT_EQ(GameMessages(),
                  c.ends ? std::vector<std::string>{"1/15"} : std::vector<std::string>{});
        EXPECT_EQ(game.TurnNumber, c.ends ? 2 : 1);
    }
}

// A single-player copy waiting for the game's end takes the end of the period.
TEST_F(NetworkTurnClockTest, PendingSinglePlayerCopyEndsTheGame) {
    game.Combat.SinglePlayerCopyPending = -1;
    game.Combat.TurnFinishedFlags[1] = game.Combat.TurnFinishedFlags[2] =
        game.Combat.TurnFinishedFlags[3] = -1;
    Tick();
    EXPECT_EQ(services.menusOpened, std::vector<std::string>{"MENU//MU"});
    const std::vector<std::string> sent = GameMessages();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "1/15"), 0);
}

// While the connection is down the clock does not count; it tries again every reconnect
// interval and counts on once connected.
TEST_F(NetworkTurnClockTest, ReconnectsEveryIntervalAndCountsOnlyWhenConnected) {
    connected = false;
    services.clock = 100;
    std::vector<double> attempts;
    host.Network.Reconnect = [this, &attempts] {
        attempts.push_back(services.clock);
        return connected = attempts.size() == 3;
    };
    Tick(12); // clock 101 .. 112
    EXPECT_EQ(attempts, (std::vector<double>{101, 106, 111}));
    EXPECT_EQ(game.Period.TurnSecondsElapsed, 2); // ticks 11 and 12
    EXPECT_EQ(game.PlayTime.PlayerTimePlayed[1], 2);
}

// The other players count down the figure the host last sent, never below 0, and send
// nothing themselves.
TEST_F(NetworkTurnClockTest, OtherPlayersCountTheHostsFigureDown) {
    game.LocalPlayer = 2;
    std::optional<int16_t> fromHost = 3;
    host.Network.TakeHostSecondsLeft = [&fromHost] {
        return std::exchange(fromHost, std::nullopt);
    };
    clock.TurnSecondsLeft = 50;
    Tick();
    EXPECT_EQ(clock.TurnSecondsLeft, 2);
    Tick(5);
    EXPECT_EQ(clock.TurnSecondsLeft, 0);
    EXPECT_EQ(game.Period.TurnSecondsElapsed, 0);
    EXPECT_TRUE(services.server.empty());
}

// The other players count the seconds that passed, not their ticks: a player whose
// connection was down (his login taken elsewhere, his reconnect waiting) is back on the
// host's figure as soon as he counts again, and ticks the program lost count too; a pause
// holds his count as it holds the host's.
TEST_F(NetworkTurnClockTest, OtherPlayersCountTheSecondsThatPassedNotTheirTicks) {
    game.LocalPlayer = 2;
    clock.TurnSecondsLeft = 100;
    Tick();
    ASSERT_EQ(clock.TurnSecondsLeft, 99);
    connected = false;
    Tick(8);
    EXPECT_EQ(clock.TurnSecondsLeft, 99) << "no count while away";
    connected = true;
    Tick();
    EXPECT_EQ(clock.TurnSecondsLeft, 90) << "nine seconds passed on the host's clock";
    services.clock += 3; // ticks that never came
    Tick();
    EXPECT_EQ(clock.TurnSecondsLeft, 86);
    bool paused = true;
    host.GamePaused = [&paused] { return paused; };
    Tick(5);
    paused = false;
    Tick();
    EXPECT_EQ(clock.TurnSecondsLeft, 85) << "the pause held the count";
    services.clock += 0.98; // the timer's jitter
    TurnClockTick(game, clock, host);
    EXPECT_EQ(clock.TurnSecondsLeft, 84);
}

// A dialog of the host holds the end of a period whose time is up: the others, whose clocks
// show no time left, hear whom the game waits for, as a chat line, once a minute; the
// "Waiting for" that a player's finish brought counts for the minute. Before the time is
// up nothing is said.
TEST_F(NetworkTurnClockTest, AHeldTimeOutTellsThePlayersWhomTheGameWaitsFor) {
    game.Players[1].DisplayName = "Hanna";
    dialogOpen = true;
    const auto waitingChats = [this] {
        return std::count_if(
            services.server.begin(), services.server.end(), [](const test::ServerMessage& m) {
                return m.operation == kOpSendToGame && m.gameOperation == kSSChat &&
                       m.target == "hostacct" && m.data == "Waiting for Hanna ";
            });
    };
    TickTo(5);
    TickTo(0);
    EXPECT_EQ(waitingChats(), 0) << "the time is not up yet";
    Tick();
    EXPECT_EQ(waitingChats(), 1);
    Tick(60);
    EXPECT_EQ(waitingChats(), 1) << "a minute between two";
    Tick();
    EXPECT_EQ(waitingChats(), 2);
    Tick(30);
    NoteWaitingChat(game); // a player finished and heard whom the game waits for
    Tick(60);
    EXPECT_EQ(waitingChats(), 2);
    Tick();
    EXPECT_EQ(waitingChats(), 3);
    EXPECT_EQ(endTurns, 0);
    EXPECT_EQ(game.TurnNumber, 1) << "the dialog still holds the period";
}

// The host's moves are done and a player's are not: the game waits for him, and he hears
// it as a chat line a little after the host said he was done, then once a minute, until
// his finish ends the period. Nothing is said while the host still moves, nor off line.
TEST_F(NetworkTurnClockTest, APlayerTheDoneHostWaitsForHearsThatTheGameWaitsForHim) {
    game.GameWide.TurnBonusSeconds = 1000; // no time-out here
    game.Players[2].DisplayName = "Pia";
    game.Combat.TurnFinishedFlags[3] = -1;
    const auto waitingChats = [this] {
        return std::count_if(
            services.server.begin(), services.server.end(), [](const test::ServerMessage& m) {
                return m.operation == kOpSendToGame && m.gameOperation == kSSChat &&
                       m.target == "hostacct" && m.data == "Waiting for Pia ";
            });
    };
    Tick(30);
    EXPECT_EQ(waitingChats(), 0) << "the host still moves";
    game.Combat.TurnFinishedFlags[1] = -1;
    game.Tick.FinishedNoticeTime = services.clock; // the host heard whom he waits for
    Tick(static_cast<int>(kRepeatCallSeconds) - 1);
    EXPECT_EQ(waitingChats(), 0) << "his own word went out just now";
    Tick();
    EXPECT_EQ(waitingChats(), 1);
    Tick(60);
    EXPECT_EQ(waitingChats(), 1) << "a minute between two";
    connected = false;
    Tick();
    EXPECT_EQ(waitingChats(), 1) << "off line";
    connected = true;
    Tick();
    EXPECT_EQ(waitingChats(), 2);
    EXPECT_EQ(endTurns, 0);
    game.Combat.TurnFinishedFlags[2] = -1;
    Tick();
    EXPECT_EQ(game.Tick.PeriodEnding, -1) << "every player done: the period ends at once";
}

// The tick sound of a held-back attack ticks while the delay runs and the unit can act.
TEST_F(NetworkTurnClockTest, AttackTickSoundFollowsTheDelay) {
    const std::string& tick = game.Rules.General.Sound(SoundRole::TickSound);
    const int16_t unit = world.UnitAt(3, 1);
    ASSERT_NE(unit, 0);
    game.Combat.DelayedUnit = unit;
    game.Movement.DelaySecondsLeft = 3;
    Tick();
    EXPECT_EQ(game.Movement.DelaySecondsLeft, 2);
    EXPECT_TRUE(services.SoundPlayed(tick));
    game.Units.UnitType[unit] = 0; // the unit is gone: the delay ends
    Tick();
    EXPECT_EQ(game.Movement.DelaySecondsLeft, 0);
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
        game.Combat.GameInProgress = -1;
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

TEST_F(FastTickTest, AGameEndedToTheMenuLeavesTheTimerNothingToRun) {
    game.Movement.PendingMove = {3, 38, {4, 5}};
    game.Movement.MovementTickRequested = -1;
    EndGameToMenu(game); // the player quit before the fast timer came round
    FastTick(game, state, host);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(services.menusOpened, std::vector<std::string>{"MENU//SI"});
}

// The step that takes the last enemy city ends the game to the menu, then asks for a tick
// as it returns: the tick would close the menu the player was given.
TEST_F(FastTickTest, ATickAskedForAfterTheGameEndedIsDropped) {
    EndGameToMenu(game);
    game.Movement.MovementTickRequested = -1;
    FastTick(game, state, host);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(game.Movement.MovementTickRequested, 0);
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

} // namespace
} // namespace vellumar
