// The computer players' period: who plays and when, free turns, the level rules and the
// pacing of the continuous turn modes, with the computer player's calls watched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/computer_period.h"
#include "movement/status_flags.h"
#include "support/ascii_map.h"
#include "world/regions.h"

namespace vellumar::test {
namespace {

// The computer player's steps are replaced by functions that write a line into calls, so a test
// can read which steps ran and in what order, without any unit really moving. In the map's middle
// row stand city 1, player 1's infantry at (4, 2), city 2 and the computer's infantry at (8, 2).
class ComputerPeriodTest : public ::testing::Test {
  protected:
    ComputerPeriodTest() {
        BuildMapSectors(game);
        game.Players[2].IsComputer = -1;
        game.GameWide.HasComputerPlayers = -1;
        // A turn other than 0, because at turn 0 the free turns run with the quiet flag set.
        game.TurnNumber = 5;
        game.Rules.General.Sound(SoundRole::MoveAheadSound) = "automove.wav";
        ComputerPeriodHandOvers& h = game.Period.Computer.HandOvers;
        h.BuildPlayerAreaTable = [this](Game&, int16_t p) { Log("area " + std::to_string(p)); };
        h.CountCityProduction = [this](Game&) { Log("count"); };
        h.ComputerMoveAircraft = [this](Game&, int16_t u) { Log("air " + std::to_string(u)); };
        h.ComputerMoveShip = [this](Game&, int16_t u) { Log("ship " + std::to_string(u)); };
        h.ComputerMoveLandUnit = [this](Game&, int16_t u) { Log("land " + std::to_string(u)); };
        h.ComputerMoveTransport = [this](Game&, int16_t u) { Log("tran " + std::to_string(u)); };
        h.ComputerMoveGenericUnit = [this](Game&, int16_t u) { Log("gen " + std::to_string(u)); };
        // Takes the place of the step that moves the units. The two flags are noted during the
        // call because they are back at 0 once RunComputerTurns returns. Setting ComputerPassDone
        // reports the pass as finished, so one "drive" stands for one turn.
        h.MoveComputerUnits = [this](Game& g) {
            Log("drive");
            staleWhileDriving.push_back(g.Period.Computer.ComputerPlanStale);
            quietWhileDriving.push_back(g.Announcements.QuietFlag);
            g.Movement.ComputerPassDone = -1;
        };
    }

    void Log(std::string what) { calls.push_back(std::move(what)); }
    // Compares whole entries: "area" would not count "area 2".
    int Count(const std::string& what) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), what));
    }

    TestWorld world{{
        "#########",
        "#1#i#2#I#",
        "#########",
    }};
    Game& game = world.game;
    RecordingServices& services = world.services;
    std::vector<std::string> calls;
    std::vector<int16_t> staleWhileDriving;
    std::vector<int16_t> quietWhileDriving;
};

TEST_F(ComputerPeriodTest, OneTurnRunsEveryStepInOrderWithoutAWord) {
    RunComputerTurns(game);

    // The order matters as well as the set of calls. The area table gets the player's number,
    // while the movers by kind of unit are each called once with 0 and not once per unit.
    const std::vector<std::string> expected = {"area 2", "count",  "air 0", "ship 0",
                                               "land 0", "tran 0", "gen 0", "drive"};
    EXPECT_EQ(calls, expected);
    // The plan is marked stale when the drive starts and is no longer stale after the turn.
    EXPECT_EQ(staleWhileDriving, std::vector<int16_t>{-1});
    EXPECT_EQ(game.Period.Computer.ComputerPlanStale, 0);
    EXPECT_TRUE(services.spoken.empty());
    EXPECT_TRUE(services.sounds.empty());
    // The pause between computer turns (no events), then the events handled once.
    EXPECT_EQ(services.pauses, (std::vector<double>{0.2, 0.1}));
    EXPECT_EQ(services.pausesPumped, (std::vector<bool>{false, true}));
    // The counter rests at 1 after a played turn, so the next call plays one turn again. Several
    // tests below rely on this when they call RunComputerTurns in a loop.
    EXPECT_EQ(game.Computer.ComputerFreeTurns, 1);
}

TEST_F(ComputerPeriodTest, NothingHappensOffTheHostWithoutComputerPlayersOrWhilePlacing) {
    struct Case {
        const char* name;
        int16_t localPlayer, present, placement;
    };
    const Case cases[] = {{"not the host", 2, -1, 0},
                          {"no computer player", 1, 0, 0},
                          {"initial placement", 1, -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        game.LocalPlayer = c.localPlayer;
        game.GameWide.HasComputerPlayers = c.present;
        game.GameWide.PlacementPhase = c.placement;
        // A negative count is raised by one on each call that gets past the guards, so -2 would
        // become -1 if one of them let the call through.
        game.Computer.ComputerFreeTurns = -2;
        RunComputerTurns(game);
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(game.Computer.ComputerFreeTurns, -2); // not even counted up
    }
}

// Three calls take the count from -3 to 0 without a step or a pause. The fourth call finds 0 and
// plays, which leaves the count at 1.
TEST_F(ComputerPeriodTest, NegativeFreeTurnsAreCountedUpSilentlyThenOneTurnPlays) {
    game.Computer.ComputerFreeTurns = -3;
    for (int call = 1; call <= 3; ++call) {
        RunComputerTurns(game);
        EXPECT_TRUE(calls.empty()) << "call " << call;
    }
    EXPECT_EQ(game.Computer.ComputerFreeTurns, 0);
    EXPECT_TRUE(services.pauses.empty());

    RunComputerTurns(game);
    EXPECT_EQ(Count("drive"), 1);
    EXPECT_EQ(game.Computer.ComputerFreeTurns, 1);
}

TEST_F(ComputerPeriodTest, TenFreeTurnsAreAnnouncedAndQuietAtTheFirstPeriod) {
    // Both rounds expect the same words, sounds and number of turns; just the quiet flag differs,
    // -1 at turn 0 and 0 at turn 5.
    for (const int16_t turnNumber : {int16_t{5}, int16_t{0}}) {
        SCOPED_TRACE(turnNumber);
        services.Clear();
        calls.clear();
        quietWhileDriving.clear();
        game.TurnNumber = turnNumber;
        game.Computer.ComputerFreeTurns = 10;
        RunComputerTurns(game);

        EXPECT_EQ(Count("drive"), 10);
        // The recorded texts are as the game says them, before the words are joined for speech, so
        // the trailing blank belongs here.
        EXPECT_EQ(services.SpokenTexts(), (std::vector<std::string>{"Please wait... ", "Ready."}));
        int moveAhead = 0;
        for (const SoundCall& s : services.sounds)
            moveAhead += s.name == "automove.wav";
        EXPECT_EQ(moveAhead, 9); // from the second turn on
        const int16_t quiet = turnNumber == 0 ? -1 : 0;
        EXPECT_EQ(quietWhileDriving, std::vector<int16_t>(10, quiet));
        EXPECT_EQ(game.Announcements.QuietFlag, 0);
        // Ten turns have been played, yet the count is back at 1, so the extra turns are not
        // repeated at the next call. They do not advance the turn number either.
        EXPECT_EQ(game.Computer.ComputerFreeTurns, 1);
        EXPECT_EQ(game.TurnNumber, turnNumber);
    }
}

TEST_F(ComputerPeriodTest, TheHardLevelsFitRadarToEveryComputerUnitOutsideNetworkGames) {
    const int16_t computerUnit = world.UnitAt(8, 2);
    const int16_t humanUnit = world.UnitAt(4, 2);
    struct Case {
        int16_t level, remote;
        bool radar;
    };
    // Level 3 is where radar begins. It appears twice, with the network flag as the one
    // difference, to show that a remote game holds the radar back.
    for (const Case c :
         {Case{2, 0, false}, Case{3, 1, false}, Case{3, 0, true}, Case{4, 0, true}}) {
        SCOPED_TRACE(c.level);
        // Cleared for each case, or radar fitted in an earlier one would still be seen.
        game.Units.Status[computerUnit] = 0;
        game.GameWide.AiDifficultyLevel = c.level;
        game.Announcements.RemoteGame = c.remote;
        RunComputerTurns(game);
        EXPECT_EQ(HasStatus(game.Units.Status[computerUnit], RadarFitted), c.radar);
        EXPECT_FALSE(HasStatus(game.Units.Status[humanUnit], RadarFitted));
    }
}

TEST_F(ComputerPeriodTest, TheEasyLevelsMakeTheComputerForgetTheHumansUnits) {
    const int16_t humanUnit = world.UnitAt(4, 2);
    // A city-type unit among the non-city slots.
    const int16_t humanInstallation = world.AddUnit(kCity, 1, 3, 2);
    struct Case {
        int16_t level;
        bool unitForgotten, installationForgotten;
    };
    // Level 0 forgets both units, level 1 forgets the infantry but keeps the city-type unit, and
    // level 2 keeps both.
    for (const Case c : {Case{0, true, true}, Case{1, true, false}, Case{2, false, false}}) {
        SCOPED_TRACE(c.level);
        game.GameWide.AiDifficultyLevel = c.level;
        for (const int16_t u : {humanUnit, humanInstallation}) {
            for (const int16_t p : {int16_t{1}, int16_t{2}}) {
                // Sightings are renewed for both players before each case and dated with the
                // current turn, so what is lost is lost through the level and not through an
                // earlier case.
                game.Units.SetLastSeen(u, p, game.Units.Position[u]);
                game.Units.LastSeenTime[u][p] = game.TurnNumber;
            }
        }
        RunComputerTurns(game);
        // An empty cell in the computer player's column, index 2, means that the sighting is gone.
        const auto forgot = [&](int16_t u) { return game.Units.LastSeenAt[u][2] == CellCoord{}; };
        EXPECT_EQ(forgot(humanUnit), c.unitForgotten);
        EXPECT_EQ(forgot(humanInstallation), c.installationForgotten);
        EXPECT_EQ(game.Units.LastSeenAt[humanUnit][1], game.Units.Position[humanUnit])
            << "the human's own records stay";
    }
}

TEST_F(ComputerPeriodTest, TheContinuousModesShareTheTimeBudgetOverHalfTheActions) {
    // 40 units, 10 of them cities; the computer's units have 30 actions in all.
    TestWorld big({"##########", "##########", "##########", "##########"});
    Game& g = big.game;
    g.Players[2].IsComputer = -1;
    g.GameWide.HasComputerPlayers = -1;
    for (int16_t x = 1; x <= 10; ++x)
        big.AddUnit(kCity, 1, x, 1);
    // The cities were added first and hold numbers 1 to 10. The count must agree with that, so
    // that the infantry from number 11 on are taken as units and not as cities.
    g.Units.CityCount = 10;
    // Fills rows 2 to 4 from left to right: i = 0 lands on (1, 2) and i = 29 on (10, 4).
    for (int16_t i = 0; i < 30; ++i)
        big.AddUnit(kInfantry, 2, static_cast<int16_t>(i % 10 + 1), 2 + i / 10);
    g.TypeCounters[kInfantry].ActionsPerTurn = 1;
    EXPECT_EQ(ComputerSliceSecondsFor(g), 5);

    // Half the actions rounds half to even, and never below 1.
    struct Case {
        int16_t actionsEach, expected;
    };
    // 30 units: 1 action each = 30 (half 15); 0 actions = 1 (half 0 -> 1).
    for (const Case c : {Case{1, 5}, Case{0, 75}}) {
        g.TypeCounters[kInfantry].ActionsPerTurn = c.actionsEach;
        // 75 shared over half of 30 actions is 75 / 15 = 5. With no actions the divisor is held at
        // 1, which gives the full 75 and avoids a division by zero.
        EXPECT_EQ(ComputerSliceSecondsFor(g), c.expected) << c.actionsEach;
    }
    g.TypeCounters[kInfantry].ActionsPerTurn = 1;
    // Units change owner but are not removed, so the total of 40 and the budget of 75 stay the
    // same while the computer's actions shrink to 1.
    for (int16_t u = 12; u <= 40; ++u)
        g.Units.Owner[u] = 1; // 1 computer unit: actions 1
    EXPECT_EQ(ComputerSliceSecondsFor(g), 75);
    for (int16_t u = 11; u <= 13; ++u)
        g.Units.Owner[u] = 2;                  // 3 actions: half 2
    EXPECT_EQ(ComputerSliceSecondsFor(g), 38); // 75 / 2 = 37.5 -> 38
    for (int16_t u = 14; u <= 15; ++u)
        g.Units.Owner[u] = 2; // 5 actions: half 2.5 -> 2
    // Half to even turns 2.5 into 2, so the result is still 38. Rounding up to 3 would give 25.
    EXPECT_EQ(ComputerSliceSecondsFor(g), 38);

    // Only the continuous modes set it; the time-period mode keeps the earlier value.
    g.Period.Computer.ComputerSliceSeconds = 9;
    // The turn mode is unchanged here, so the 9 set by hand must survive. In mode 2 the same call
    // replaces it with 38, the value for the 5 actions left above.
    RunComputerTurns(g);
    EXPECT_EQ(g.Period.Computer.ComputerSliceSeconds, 9);
    g.Options.TurnMode = 2;
    RunComputerTurns(g);
    EXPECT_EQ(g.Period.Computer.ComputerSliceSeconds, 38);
}

} // namespace
} // namespace vellumar::test
