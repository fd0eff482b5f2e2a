// The movement tick itself: the end of the local player's moves, the focus hand-over, fuel,
// the time-out, the by-unit-move exchange, what a network game is told, and its guard.
#include <gtest/gtest.h>

#include "audio/announce.h"
#include "movement/one_cell_move.h"
#include "movement/order_commands.h"
#include "movement/path_orders.h"
#include "tick_fixture.h"

namespace vellumar {
namespace {

using test::kArmour;
using test::kFighter;
using test::kInfantry;
using test::TickTest;

using MovementTickTest = TickTest;

TEST_F(MovementTickTest, NothingLeftToMoveFinishesTheLocalPlayersMovesQuietly) {
    Build({"1#i"});
    game().Units.MovesUsed[2] = 1;
    game().Combat.GameKeysActive = -1;
    game().Period.Computer.ComputerSliceSeconds = 9;
    EXPECT_EQ(RunTicks(), 1);
    EXPECT_EQ(game().Combat.TurnFinishedFlags[1], -1);
    EXPECT_EQ(game().Combat.GameKeysActive, 0);
    EXPECT_EQ(game().Period.Computer.ComputerSliceSeconds, 0);
    EXPECT_TRUE(Said().empty());
    EXPECT_TRUE(services().server.empty()); // offline: nothing is sent
}

TEST_F(MovementTickTest, NoTickInTheMapBuilderUnderMoveLockOrDuringPlacement) {
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        Build({"i##"});
        if (which == 0) game().MapBuilderMode = -1;
        if (which == 1) game().Movement.MoveLock = -1;
        if (which == 2) game().GameWide.PlacementPhase = -1;
        MovementTick(game());
        EXPECT_EQ(game().Queue.MoveQueueCount, -1); // not even the queue is rebuilt
        EXPECT_EQ(game().Combat.TurnFinishedFlags[1], 0);
        EXPECT_TRUE(Said().empty());
    }
}

TEST_F(MovementTickTest, FocusHandOverNamesTheUnitThenOnlyItsMovesLeft) {
    Build({"f##"});
    MovementTick(game());
    EXPECT_EQ(game().SelectedUnit, 1);
    EXPECT_EQ(game().MapCursor, (CellCoord{1, 1}));
    EXPECT_EQ(Said().back(), "Unit 1 at 1, 1 Fuel 20.");
    const size_t soundsAfterFirst = services().sounds.size();
    MovementTick(game());
    EXPECT_EQ(Said().back(), "8 moves left");
    EXPECT_EQ(services().sounds.size(), soundsAfterFirst); // focus cues only on a change
}

TEST_F(MovementTickTest, FocusHandOverWithFullReportAndLookAround) {
    Build({"i##"});
    game().Options.AnnounceFullUnit = -1;
    game().Options.AutoLookAround = -1;
    std::vector<int16_t> lookedAround;
    game().Movement.HandOvers.SpeakSurroundings = [&](Game&, int16_t unit, int16_t mode) {
        lookedAround.push_back(unit);
        EXPECT_EQ(mode, 0);
    };
    int reports = 0;
    game().Tick.HandOvers.SpeakCurrentUnit = [&](Game& g, int16_t flag) {
        ++reports;
        EXPECT_EQ(flag, 0);
        EXPECT_EQ(g.SelectedUnit, 1);
    };
    MovementTick(game());
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(lookedAround, (std::vector<int16_t>{1}));
    EXPECT_TRUE(Said().empty()); // the full report replaced the short text
}

TEST_F(MovementTickTest, DefaultFullReportSpeaksNamePlaceMovesAndFuel) {
    Build({"f##"});
    game().Options.AnnounceFullUnit = -1;
    MovementTick(game());
    EXPECT_EQ(Said().back(),
              "Unit 1 at 1, 1. Fuel remaining 20. Idle. 8 moves remaining. Location land");
}

TEST_F(MovementTickTest, UnitAtItsReturnPointIsWarnedAndLosesItsOrders) {
    Build({"f##"});
    game().Units.FuelUsed[1] = 10; // 10 left: the type's ReturnOnFuel
    game().Units.Status[1] |= AwakeHold | HeadingEast;
    MovementTick(game());
    EXPECT_TRUE(services().WasSaid("***Unit 1 is low on fuel."));
    EXPECT_EQ(game().Units.Status[1] & (StandingOrderMask | AwakeHold), 0);
    EXPECT_EQ(Said().back(), "Unit 1 at 1, 1 Fuel 10.");
}

TEST_F(MovementTickTest, OutOfFuelAircraftCrashesOtherUnitsStandStill) {
    Build({"f#a"});
    game().Rules.UnitTypes[kFighter].NoFuelSound = "crash.wav";
    game().Rules.UnitTypes[kArmour].UsesFuel = -1;
    game().Rules.UnitTypes[kArmour].MaxFuel = 5;
    game().Units.FuelUsed[1] = 20;
    game().Units.FuelUsed[2] = 5;
    RunTicks();
    EXPECT_TRUE(services().WasSaid("***Unit 1 at 1, 1 ran out of fuel and crashed."));
    EXPECT_TRUE(services().SoundPlayed("crash.wav"));
    EXPECT_EQ(game().Units.UnitType[1], 0);
    EXPECT_TRUE(services().WasSaid("***Unit 2 at 3, 1 is out of fuel"));
    EXPECT_EQ(game().Units.UnitType[2], kArmour);
    EXPECT_EQ(UnitMovesLeft(game(), 2), 0);
    EXPECT_EQ(game().Combat.TurnFinishedFlags[1], -1);
}

TEST_F(MovementTickTest, CrashIsSilentWithCombatSoundsOff) {
    Build({"f#1"});
    game().Rules.UnitTypes[kFighter].NoFuelSound = "crash.wav";
    game().Options.CombatSounds = 0;
    game().Units.FuelUsed[2] = 20;
    MovementTick(game());
    EXPECT_FALSE(services().SoundPlayed("crash.wav"));
    EXPECT_EQ(game().Units.UnitType[2], 0);
}

TEST_F(MovementTickTest, AfterTheTimeOutIdleUnitsForfeitTheirMovesAndNobodyIsAsked) {
    Build({"i#a"});
    game().Units.Status[1] |= NamePending; // an unscripted name question would fail
    game().Movement.ForcedPeriodEnd = -1;
    RunTicks();
    EXPECT_EQ(UnitMovesLeft(game(), 1), 0);
    EXPECT_EQ(UnitMovesLeft(game(), 2), 0);
    EXPECT_TRUE(services().asked.empty());
    EXPECT_EQ(game().Combat.TurnFinishedFlags[1], -1);
}

TEST_F(MovementTickTest, TimeOutOfAUnitWithShotsButNoMovesAtItsReturnPointEnds) {
    // An aircraft that can still fire, at its return point, no host in reach: it stays and
    // the tick goes on to the next unit instead of coming back to it for ever.
    Build({"f####i"});
    auto& fighter = game().Rules.UnitTypes[kFighter];
    fighter.Moves = 2;
    fighter.MaxBombards = 4;
    SetActionsPerTurn(game());
    game().Units.MovesUsed[1] = 2;
    game().Units.FuelUsed[1] = 10;
    ASSERT_GT(UnitBombardsLeft(game(), 1), 0);
    game().Movement.ForcedPeriodEnd = -1;
    RunTicks();
    EXPECT_EQ(Where(1), (CellCoord{1, 1}));
    EXPECT_EQ(UnitMovesLeft(game(), 1), 0);
    EXPECT_EQ(UnitMovesLeft(game(), 2), 0); // the loop went on with the next unit
    EXPECT_EQ(game().Combat.TurnFinishedFlags[1], -1);
}

TEST_F(MovementTickTest, TimeOutSendsALowAircraftBesideItsGoalOntoIt) {
    Build({"1f#"});
    game().Units.FuelUsed[2] = 10;
    game().Units.Destination[2] = {1, 1};
    game().Movement.ForcedPeriodEnd = -1;
    RunTicks();
    EXPECT_EQ(Where(2), (CellCoord{1, 1}));
    EXPECT_EQ(game().Combat.TurnFinishedFlags[1], -1);
}

TEST_F(MovementTickTest, TurnsByUnitMoveTakeOneHumanStepPerTick) {
    Build({"d......"});
    game().Options.TurnMode = 1;
    ASSERT_EQ(SetUnitPath(game(), 1, 5, 1), -1);
    MovementTick(game());
    EXPECT_EQ(Where(1), (CellCoord{2, 1}));
    EXPECT_EQ(game().Movement.MovementTickRequested, -1);
    // The computer has nothing left to move: the human's unit walks on.
    game().Movement.ComputerPassDone = -1;
    game().Movement.ComputerWaitsForHuman = 1;
    game().Movement.MovementTickRequested = 0;
    MovementTick(game());
    EXPECT_EQ(Where(1), (CellCoord{5, 1}));
}

TEST_F(MovementTickTest, SentryUnitKeepsItsMovesAndIsPassedBy) {
    Build({"i##"});
    game().Units.Status[1] |= OnSentry;
    RunTicks();
    EXPECT_EQ(UnitMovesLeft(game(), 1), 1);
    EXPECT_EQ(game().Combat.TurnFinishedFlags[1], -1);
}

// A ship stepped out of its port by a key while the focus was last announced for another
// unit: its name and new cell are heard once, from the step, and the hand-over that follows
// says only its moves left (it said the same line a second time).
TEST_F(MovementTickTest, AShipLeavingPortIsNamedOnceByTheStepAndTheHandOver) {
    Build({".1.."});
    const int16_t ship = AddNamed(test::kDestroyer, 1, 2, 1);
    game().Cues.LastAnnouncedUnit = 1; // the city was announced last
    game().SelectedUnit = ship;
    MoveUnitOneCell(game(), kKeyEast);
    ASSERT_EQ(Where(ship), CellCoord(3, 1));
    RunTicks();
    const auto said = Said();
    const std::string where = "Unit " + std::to_string(ship) + " at 3, 1";
    EXPECT_EQ(std::count(said.begin(), said.end(), where), 1) << ::testing::PrintToString(said);
    EXPECT_TRUE(SaidContaining("moves left")) << ::testing::PrintToString(said);
}

// A unit rested for the period (E) is not handed the focus again: the next unit is, and
// with none left the player's moves are over; the next period asks for it again.
TEST_F(MovementTickTest, ARestedUnitIsNotAskedForAgainThisPeriod) {
    Build({"f#i"});
    MovementTick(game());
    ASSERT_EQ(game().SelectedUnit, 1);
    game().Units.SleepsThisTurn[1] = -1;
    MovementTick(game());
    EXPECT_EQ(game().SelectedUnit, 2);
    EXPECT_EQ(Said().back(), "Unit 2 at 3, 1");
    game().Units.SleepsThisTurn[2] = -1;
    services().Clear();
    RunTicks();
    EXPECT_TRUE(Said().empty());
    EXPECT_EQ(game().Combat.TurnFinishedFlags[1], -1);
    EXPECT_EQ(UnitMovesLeft(game(), 1), 8); // resting costs nothing
    NextPeriod();
    MovementTick(game());
    EXPECT_NE(game().SelectedUnit, 0);
}

// A unit made as the period opens: a tick that the end of the period's waits let the fast
// timer start must not find the player's moves over before the queue holds that unit.
TEST_F(MovementTickTest, AUnitMadeAtThePeriodsEndWaitsForThePlayer) {
    Build({"i##"});
    game().Units.Status[1] |= OnSentry;
    RunTicks();
    ASSERT_EQ(game().Combat.TurnFinishedFlags[1], -1);

    game().Period.EndTurnRunning = -1; // the period ends and the next one opens
    game().Combat.TurnFinishedFlags.fill(0);
    game().Combat.GameKeysActive = -1;
    const int16_t made = AddNamed(kInfantry, 1, 3, 1);
    game().Movement.MovementTickRequested = 0;
    MovementTick(game()); // the old queue, without the new unit
    EXPECT_EQ(game().Combat.TurnFinishedFlags[1], 0);
    EXPECT_NE(game().Movement.MovementTickRequested, 0) << "the tick comes back";
    game().Period.EndTurnRunning = 0;
    game().Queue.MoveQueueCount = -1;

    RunTicks();
    EXPECT_EQ(game().SelectedUnit, made);
    EXPECT_EQ(Said().back(), "Unit 2 at 3, 1");
    EXPECT_EQ(game().Combat.TurnFinishedFlags[1], 0) << "the period waits for the new unit";
}

// Woken after his moves were declared finished (a computer unit came near), a unit keeps
// the period open and the game keys on.
TEST_F(MovementTickTest, AUnitWokenAfterTheEndOfTheMovesReopensThem) {
    Build({"i##"});
    game().Units.Status[1] |= OnSentry;
    RunTicks();
    ASSERT_EQ(game().Combat.TurnFinishedFlags[1], -1);
    ASSERT_EQ(game().Combat.GameKeysActive, 0);

    game().Units.Status[1] = (game().Units.Status[1] & ~OnSentry) | AwakeHold;
    RunTicks();
    EXPECT_EQ(game().SelectedUnit, 1);
    EXPECT_EQ(Said().back(), "Unit 1 at 1, 1");
    EXPECT_EQ(game().Combat.TurnFinishedFlags[1], 0);
    EXPECT_EQ(game().Combat.GameKeysActive, -1);
}

TEST_F(MovementTickTest, CarriedUnitIsPutBackOnItsCarrierWhenTheQueueIsRebuilt) {
    Build({"t..", "#i#"});
    game().Rules.UnitTypes[kInfantry].Order = 9;
    game().Units.Carrier[2] = 1;
    game().Units.MovesUsed[2] = 1;
    game().Units.MovesUsed[1] = 3;
    RunTicks();
    EXPECT_EQ(Where(2), Where(1));
}

TEST_F(MovementTickTest, NetworkPlayerTellsTheGameOnceAMinute) {
    Build({"1#i"});
    game().LocalPlayer = 2;
    game().Units.Owner[2] = 2;
    game().Players[2].PlayerName = "Blue";
    game().Announcements.RemoteGame = -1;
    game().UnitsOnMap.NetworkGameName = "Skirmish";
    game().Units.MovesUsed[2] = 1;
    services().clock = 500.0;
    services().midnightOffset = 86400.0 - 520.0; // the wall clock passes midnight meanwhile
    MovementTick(game());

    const auto& sent = services().server;
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent.front().operation, 26);
    EXPECT_EQ(sent.front().data, std::string(1, '\x01'));
    EXPECT_TRUE(services().WasSaid("OK"));
    auto count = [&](int16_t gameOperation) {
        return std::count_if(sent.begin(), sent.end(), [&](const test::ServerMessage& m) {
            return m.gameOperation == gameOperation && m.target == "Skirmish";
        });
    };
    EXPECT_EQ(count(11), 1);
    EXPECT_EQ(count(16), 1);
    EXPECT_EQ(game().Combat.TurnFinishedFlags[2], -1);

    services().clock = 530.0; // within the minute: only the finished-turn message
    MovementTick(game());
    EXPECT_EQ(count(11), 2);
    EXPECT_EQ(count(16), 1);
    services().clock = 561.0;
    MovementTick(game());
    EXPECT_EQ(count(16), 2);

    // A new period is news: its finish is told at once, not when the minute is over (the
    // host would hear it only when the period's time ran out).
    ++game().TurnNumber;
    game().Queue.MoveQueueCount = -1; // as the period's opening leaves it
    services().clock = 575.0;
    MovementTick(game());
    EXPECT_EQ(count(16), 3);
    services().clock = 590.0;
    MovementTick(game());
    EXPECT_EQ(count(16), 3);
}

TEST_F(MovementTickTest, NetworkHostNotifiesWaitingPlayersAtOnce) {
    Build({"1#i"});
    game().Announcements.RemoteGame = -1;
    game().PlayerCount = 3;
    game().Players[1].GamerHandle = "vlr-host";
    game().Players[1].DisplayName = "Hanna";
    for (int16_t p = 2; p <= 3; ++p) {
        game().Players[p].GamerHandle = "gamer" + std::to_string(p);
        game().Players[p].DisplayName = "Side " + std::to_string(p);
        game().Combat.PlayerConnectionState[p] = 1;
    }
    game().Combat.TurnFinishedFlags[3] = -1; // already done
    game().Units.MovesUsed[2] = 1;
    MovementTick(game());
    const auto& sent = services().server;
    const auto notice = std::find_if(sent.begin(), sent.end(), [](const test::ServerMessage& m) {
        return m.gameOperation == 16;
    });
    ASSERT_NE(notice, sent.end());
    EXPECT_EQ(notice->operation, 2);
    EXPECT_EQ(notice->target, "gamer2");
    // The others hear the host's handle, not his account name.
    EXPECT_EQ(notice->data, AnnounceItem("Hanna has finished their turn"));
    EXPECT_TRUE(services().WasSaid(" waiting for Side 2 "));
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                            [](const test::ServerMessage& m) { return m.gameOperation == 16; }),
              1); // player 3 has finished already
}

// A unit stopped by standing orders next to an enemy is the player's: the tick that the
// alert's waits let the fast timer ask for neither walks it on nor says the alert again.
TEST_F(MovementTickTest, AnAlertStopsAUnitOnOrdersOnceAndForAll) {
    Build({"i##I#"});
    game().SelectedUnit = 1;
    SetUnitHeading(game(), 76, 1); // L: east
    for (int period = 0; period < 3 && !SaidContaining("awakened"); ++period) {
        RunTicks();
        NextPeriod();
    }
    const auto awakenings = [&] {
        const auto said = Said();
        return std::count_if(said.begin(), said.end(), [](const std::string& s) {
            return s.find("awakened") != std::string::npos;
        });
    };
    ASSERT_EQ(awakenings(), 1);
    const CellCoord stopped = Where(1);
    EXPECT_EQ(game().SelectedUnit, 1);

    RunTicks();
    EXPECT_EQ(awakenings(), 1);
    EXPECT_EQ(Where(1), stopped);
    EXPECT_EQ(game().Units.Status[1] & kHeadingBits, 0) << "the order is over";
}

TEST_F(MovementTickTest, ATickStartedInsideARunningTickOnlyAsksForAnother) {
    Build({"i##"});
    game().Options.AnnounceFullUnit = -1;
    int reports = 0;
    game().Tick.HandOvers.SpeakCurrentUnit = [&](Game& g, int16_t) {
        ++reports;
        g.Movement.MovementTickRequested = 0;
        MovementTick(g); // a timer fired during a wait of the running tick
        EXPECT_EQ(g.Movement.MovementTickRequested, -1);
    };
    MovementTick(game());
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(game().Tick.TickRunning, 0);
    MovementTick(game()); // and the guard is released
    EXPECT_EQ(Said().back(), "1 moves left");
}

} // namespace
} // namespace vellumar
