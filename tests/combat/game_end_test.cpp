/*
 * Plays small games up to their end and checks what the player sees and what is left in the game.
 * A fight run by MoveOrAttack, or a direct call of a later step, leads through the message boxes
 * and sounds to the menu, and the recording services keep each of these for the checks. Random
 * values and answers have to be queued before the call, since the whole chain runs inside it.
 * Other cases remove single units and check the loss counts, or follow a network game, where the
 * result goes to the server and the game goes on.
 */
#include <gtest/gtest.h>

#include "combat/game_result.h"
#include "combat/move_or_attack.h"
#include "combat/unit_removal.h"
#include "combat_fixture.h"

namespace vellumar::test {
namespace {

// The rules name the sound files, so the tests give the two roles different names to tell a win
// from a loss.
void NameEndSounds(Game& game) {
    game.Rules.General.Sound(SoundRole::GameWonSound) = "wongame.wav";
    game.Rules.General.Sound(SoundRole::GameLostSound) = "lostgame.wav";
}

TEST(GameEnd, TheLastComputerEnemyDestroyedWinsTheGame) {
    TestWorld w({"iI#"});
    Game& g = w.game;
    MakeComputer(g, 2);
    NameEndSounds(g);
    g.Combat.GameInProgress = -1;
    g.Combat.GameKeysActive = -1;
    const int16_t a = w.UnitAt(1, 1);
    // One hit left, so that a single lost exchange destroys the last unit of player 2.
    g.Units.Hits[w.UnitAt(2, 1)] = 1;
    ScriptMoveRoll(g);
    // These follow the move roll and decide the fight. With 0.0 first the defender falls; the test
    // of the lost game uses 0.9 first, and there the attacker does.
    g.random.Script({0.0f, 0.5f});
    w.services.AnswerMsgBox(kAnswerOk, "Congratulations, you have completely destroyed Player 2");
    w.services.AnswerMsgBox(kAnswerOk, "Congratulations to Player 1. You have won!");

    EXPECT_EQ(MoveOrAttack(g, 1, a, 2, 1, 0), 0);
    ASSERT_EQ(w.services.asked.size(), 2u);
    EXPECT_EQ(w.services.asked[0].heading, "You Win");
    EXPECT_EQ(w.services.asked[1].heading, "Game Over");
    // Two messages are shown, one for the destroyed player and one for the won game, and the
    // winning sound is counted twice.
    EXPECT_EQ(CountSound(w.services, "wongame.wav"), 2);
    EXPECT_EQ(w.services.menusOpened, std::vector<std::string>{"MENU//SI"});
    EXPECT_EQ(g.Combat.GameInProgress, 0);
    EXPECT_EQ(g.Combat.GameKeysActive, 0);
    EXPECT_EQ(g.Combat.UnitsPerPlayer[1], 1);
}

// Every value of the ended game's period that would hold the keys, move units, speak or
// ask the timers for work after the game: all cleared, the program's own values handed over.
TEST(GameEnd, EndingAGameLeavesNothingOfItsPeriod) {
    TestWorld w({"iI#"});
    Game& g = w.game;
    g.Combat.GameInProgress = -1;
    g.Combat.GameKeysActive = 0;
    g.Tick.PeriodEnding = -1;
    g.Tick.NextCell = {2, 1};
    // The list keeps an entry 0 in front, as the move queue below does. Clearing therefore means
    // cutting it back to {0}, not emptying it.
    g.Tick.CellLockKeys = {0, 201};
    g.Tick.FinishedNoticeTime = 5.0;
    g.Tick.LastFocusUnit = 1;
    g.Combat.TurnFinishedFlags[1] = -1;
    g.Combat.TurnFinishedFlags[2] = -1;
    g.Combat.DelayedUnit = 1;
    g.Combat.BombardingUnit = 1;
    g.Combat.QuitAtPeriodEnd = -1;
    g.Movement.MovementTickRequested = -1;
    g.Movement.PendingMove = {1, 38, {2, 1}};
    g.Movement.ForcedPeriodEnd = -1;
    g.Movement.DelaySecondsLeft = 4;
    g.Movement.ComputerPassDone = -1;
    g.Movement.ComputerWaitsForHuman = 1;
    g.Queue.MoveQueue = {0, 1};
    g.Queue.MoveQueueCount = 1;
    g.SelectedUnit = 1;
    g.GameWide.PlacementPhase = -1;
    g.GameWide.InitialPlacement = -1;
    g.Announcements.QuietFlag = -1;
    g.Period.PlayerFinishedMarks[2] = -1;
    g.Period.TurnSecondsElapsed = 30000;
    g.Period.TimeUpSelectedUnit = 1;
    g.Period.Computer.ComputerSliceSeconds = 9;
    // No sound was started in this test. That 7 turns up among the stopped ones shows that the
    // stored id is used, which must happen before it is set to 0.
    g.Period.EndOfPeriodSoundId = 7;
    int keyboardResets = 0, programResets = 0;
    g.Period.HandOvers.ResetKeyboardState = [&keyboardResets](Game&) { ++keyboardResets; };
    g.Period.HandOvers.GameEnded = [&programResets](Game&) { ++programResets; };

    EndGameToMenu(g);

    EXPECT_EQ(g.Combat.GameInProgress, 0);
    EXPECT_EQ(g.Combat.GameKeysActive, 0);
    EXPECT_EQ(g.Tick.PeriodEnding, 0);
    EXPECT_EQ(g.Tick.NextCell, (CellCoord{}));
    EXPECT_EQ(g.Tick.CellLockKeys, std::vector<int32_t>{0});
    EXPECT_FALSE(g.Tick.FinishedNoticeTime.has_value());
    EXPECT_EQ(g.Tick.LastFocusUnit, 0);
    // Compared with a whole array of zeros, so a flag left set in any player's slot fails, not
    // only the two set above.
    EXPECT_EQ(g.Combat.TurnFinishedFlags, (std::array<int16_t, kPlayerSlots>{}));
    EXPECT_EQ(g.Combat.DelayedUnit, 0);
    EXPECT_EQ(g.Combat.BombardingUnit, 0);
    EXPECT_EQ(g.Combat.QuitAtPeriodEnd, 0);
    EXPECT_EQ(g.Movement.MovementTickRequested, 0);
    EXPECT_EQ(g.Movement.PendingMove.Unit, 0);
    EXPECT_EQ(g.Movement.PendingMove.Key, 0);
    EXPECT_EQ(g.Movement.PendingMove.Target, (CellCoord{}));
    EXPECT_EQ(g.Movement.ForcedPeriodEnd, 0);
    EXPECT_EQ(g.Movement.DelaySecondsLeft, 0);
    EXPECT_EQ(g.Movement.ComputerPassDone, 0);
    EXPECT_EQ(g.Movement.ComputerWaitsForHuman, 0);
    // The count goes to 0 here, while an ordinary period end leaves it at -1. The two must not be
    // mixed up when the clearing is changed.
    EXPECT_EQ(g.Queue.MoveQueueCount, 0);
    EXPECT_EQ(g.Queue.MoveQueue, std::vector<int16_t>{0});
    EXPECT_EQ(g.SelectedUnit, 0);
    EXPECT_EQ(g.GameWide.PlacementPhase, 0);
    EXPECT_EQ(g.GameWide.InitialPlacement, 0);
    EXPECT_EQ(g.Announcements.QuietFlag, 0);
    EXPECT_EQ(g.Period.PlayerFinishedMarks, (std::array<int16_t, kPlayerSlots>{}));
    EXPECT_EQ(g.Period.TurnSecondsElapsed, 0);
    EXPECT_EQ(g.Period.TimeUpSelectedUnit, 0);
    EXPECT_EQ(g.Period.Computer.ComputerSliceSeconds, 0);
    EXPECT_EQ(g.Period.EndOfPeriodSoundId, 0);
    EXPECT_EQ(w.services.stopped, std::vector<SoundId>{7}); // the looping sound is silent
    EXPECT_EQ(keyboardResets, 1);
    EXPECT_EQ(programResets, 1);
    EXPECT_EQ(w.services.menusOpened, std::vector<std::string>{"MENU//SI"});
}

// A pending single-player copy of a network game is made before the period is cleared: the
// copy keeps the game as it stood.
TEST(GameEnd, TheSinglePlayerCopyIsMadeBeforeThePeriodIsCleared) {
    TestWorld w({"iI#"});
    Game& g = w.game;
    g.Combat.GameInProgress = -1;
    g.Combat.SinglePlayerCopyPending = -1;
    g.Period.TurnSecondsElapsed = 75;
    // Starts at -1, so a copy that was not made differs both from 75 and from the 0 of a period
    // cleared too early.
    int32_t copied = -1;
    g.Period.HandOvers.MakeSinglePlayerCopy = [&copied](Game& game) {
        copied = game.Period.TurnSecondsElapsed;
    };
    EndGameToMenu(g);
    EXPECT_EQ(copied, 75);
    EXPECT_EQ(g.Period.TurnSecondsElapsed, 0);
}

TEST(GameEnd, AHumanWhoLosesEverythingLosesThoughAnAllyLives) {
    TestWorld w({"#.#", "..#", "iI#"});
    Game& g = w.game;
    MakeComputer(g, 2);
    NameEndSounds(g);
    g.PlayerCount = 3;
    MakeComputer(g, 3);
    // Player p has bit p - 1 in the mask, so 1 << 2 is player 3. His unit at 1, 3 survives the
    // fight, and player 1 must lose all the same.
    g.Players[1].AllyMask = 1 << 2;
    w.AddUnit(kInfantry, 3, 1, 3);
    const int16_t a = w.UnitAt(1, 1);
    g.Units.Hits[a] = 1;
    ScriptMoveRoll(g);
    // The attacker has one hit left and loses the exchange. It was player 1's only unit, so the
    // loss comes out of his own move.
    g.random.Script({0.9f, 0.1f});
    w.services.AnswerMsgBox(kAnswerOk, std::string(kLostToComputerText));
    g.Announcements.QuietFlag = -1; // lost inside a quiet stretch: still heard

    MoveOrAttack(g, 1, a, 2, 1, 0);
    EXPECT_EQ(g.Units.UnitType[a], 0);
    // The answer above was matched through the constant; this spells the words out, so a changed
    // constant is noticed too.
    EXPECT_EQ(w.services.asked.at(0).text, "Sorry, you lose.  The computer has won again.");
    EXPECT_EQ(g.Announcements.QuietFlag, 0);
    EXPECT_TRUE(w.services.SoundPlayed("lostgame.wav"));
    EXPECT_EQ(w.services.menusOpened, std::vector<std::string>{"MENU//SI"});
}

TEST(GameEnd, AComputerWithUnitsCreditedToItsHumanAllyIsNotOut) {
    TestWorld w({"iI#"});
    Game& g = w.game;
    g.PlayerCount = 3;
    MakeComputer(g, 3);
    // Bit 0 is player 1, who still has the unit at 1, 1. That unit counts for player 3 as well, so
    // the test for elimination must end without a message or a menu.
    g.Players[3].AllyMask = 1; // an ally of player 1, without units of its own
    CheckPlayerEliminated(g, 3);
    EXPECT_TRUE(w.services.asked.empty());
    EXPECT_TRUE(w.services.menusOpened.empty());
}

TEST(GameEnd, RemovingAUnitInACityCountsNoLossAndTestsNobody) {
    TestWorld w(WithReserves({"2#"}));
    Game& g = w.game;
    // The unit belongs to player 2 and stands in his city at 1, 1. Its slot is emptied, but it
    // must not appear among the other side's losses, unlike the convoy leader below, who counts as
    // one.
    const int16_t inCity = w.AddUnit(kInfantry, 2, 1, 1);
    RemoveUnit(g, 1, inCity);
    EXPECT_EQ(g.Units.UnitType[inCity], 0);
    EXPECT_EQ(g.Losses.OtherUnitsLost, 0);
}

TEST(GameEnd, AConvoyLeaderRemovedCutsItsFollowers) {
    TestWorld w(WithReserves({"ii#"}));
    Game& g = w.game;
    const int16_t leader = w.UnitAt(1, 1);
    const int16_t follower = w.UnitAt(2, 1);
    // The link to a leader consists of these two bits and FollowedUnit. The removal has to clear
    // all three, or the follower would go on pointing at an empty slot.
    g.Units.Status[follower] |= 0x8000 | 0x1000; // Following, PathSet
    g.Units.FollowedUnit[follower] = leader;
    const std::string name = NameFor(g, follower, 1);
    RemoveUnit(g, 1, leader);
    EXPECT_EQ(g.Units.FollowedUnit[follower], 0);
    EXPECT_EQ(g.Units.Status[follower] & (0x8000 | 0x1000), 0);
    EXPECT_TRUE(Announced(w.services, name + " has lost her convoy leader "));
    EXPECT_EQ(g.Losses.OwnUnitsLost, 1);
}

TEST(GameResult, ALocalWinnerHearsAndReturnsToTheMenu) {
    TestWorld w({"i"});
    NameEndSounds(w.game);
    w.services.AnswerMsgBox(kAnswerOk, "You reached it");
    // A positive number names the player who won, a negative one the player who lost: 1 is a win
    // of player 1, and -2 below a loss of player 2.
    ShowGameResult(w.game, 1, "You reached it", "They reached it");
    EXPECT_EQ(w.services.asked.at(0).heading, "VLR");
    EXPECT_TRUE(w.services.SoundPlayed("wongame.wav"));
    EXPECT_EQ(w.services.menusOpened, std::vector<std::string>{"MENU//SI"});

    w.services.Clear();
    ShowGameResult(w.game, -2, "win", "lose"); // another player lost: nothing shown
    EXPECT_TRUE(w.services.asked.empty());
    EXPECT_TRUE(w.services.sounds.empty());
}

TEST(GameResult, ANetworkGameSendsTheTextsAndGoesOn) {
    TestWorld w({"i"});
    w.game.Announcements.RemoteGame = -1;
    w.game.UnitsOnMap.NetworkGameName = "duel";
    // This machine belongs to player 2, yet the text sent is the winner's, "P1 wins". No menu
    // opens, because showing a result does not end a network game.
    w.game.LocalPlayer = 2;
    ShowGameResult(w.game, 1, "P1 wins", "P1 loses");
    ASSERT_EQ(w.services.server.size(), 1u);
    EXPECT_EQ(w.services.server[0].gameOperation, 1);
    EXPECT_EQ(w.services.server[0].target, "duel");
    EXPECT_EQ(w.services.server[0].data, "P1 wins");
    EXPECT_TRUE(w.services.menusOpened.empty());

    w.services.Clear();
    // The menu for network games opens although RemoteGame is 0 at the end, so the flag has to be
    // read before it is cleared.
    EndGameToMenu(w.game);
    ASSERT_EQ(w.services.server.size(), 1u);
    EXPECT_EQ(w.services.server[0].operation, 8); // gives up the game owner entry
    EXPECT_EQ(w.services.menusOpened, std::vector<std::string>{"MENU//MU"});
    EXPECT_EQ(w.game.Announcements.RemoteGame, 0);
}

} // namespace
} // namespace vellumar::test
