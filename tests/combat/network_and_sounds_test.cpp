/*
 * Covers the side of combat that reaches other players or comes from them: queued notices, sounds,
 * the event history, numbers out of range and the cell lock. Player 1 is the local one, and
 * GoOnline turns a small world into a network game. PlayCombatSound can add items to
 * PendingNotifications, and SendQueuedEvents empties those queues into server messages that end
 * with the unlock. The last two tests put their own function in place of LockMoveCells to watch
 * what MoveOrAttack does around the lock.
 */
#include <gtest/gtest.h>

#include "combat/combat_events.h"
#include "combat/combat_sounds.h"
#include "combat/mine_field_trigger.h"
#include "combat/move_or_attack.h"
#include "combat/queued_events.h"
#include "combat/unit_removal.h"
#include "combat_fixture.h"
#include "gamestate/packed_string.h"

namespace vellumar::test {
namespace {

// Only players 2 and 3 get handles here, since messages are addressed by handle and player 1 is
// the local one.
void GoOnline(Game& game) {
    game.Announcements.RemoteGame = -1;
    game.PlayerCount = 3;
    game.Players[2].GamerHandle = "bob";
    game.Players[3].GamerHandle = "cy";
}

TEST(SendQueuedEvents, OneMessagePerRemotePlayerThenTheUnlock) {
    TestWorld w({"i"});
    Game& g = w.game;
    auto& pending = g.Announcements.PendingNotifications;
    pending[1] = "own";
    pending[2] = "two";
    pending[3] = "three";
    SendQueuedEvents(g); // a local game: nothing sent, nothing emptied
    EXPECT_TRUE(w.services.server.empty());
    EXPECT_EQ(pending[2], "two");

    GoOnline(g);
    // A player without a handle gets no message, yet his queue must be emptied like the rest. The
    // same holds for the local player's own notice, which is not sent either.
    g.Players[3].GamerHandle.clear();
    SendQueuedEvents(g);
    ASSERT_EQ(w.services.server.size(), 2u);
    EXPECT_EQ(w.services.server[0].target, "bob");
    EXPECT_EQ(w.services.server[0].gameOperation, 16);
    EXPECT_EQ(w.services.server[0].data, "two");
    // Notices go first and the unlock last, so the others have the news before the cells are
    // released.
    EXPECT_EQ(w.services.server[1].operation, 26);
    EXPECT_EQ(w.services.server[1].data, PackInteger(1, 1));
    EXPECT_TRUE(w.services.server[1].flush);
    for (int p = 1; p <= 3; ++p)
        EXPECT_TRUE(pending[p].empty());
}

struct SoundFixture : ::testing::Test {
    TestWorld w{{"i"}};
    Game& g = w.game;
    void SetUp() override {
        auto& battleship = g.Rules.UnitTypes[kBattleship];
        battleship.BombardSound = "boom.wav";
        battleship.BombardMissSound = "splash.wav";
        battleship.AttackSound = "charge.wav";
        g.Rules.UnitTypes[kInfantry].DamageSound = "ouch.wav";
        g.Rules.General.Sound(SoundRole::FriendlyDamageSound) = "friendhurt.wav";
        g.Rules.General.Sound(SoundRole::EnemyDamageSound) = "enemyhurt.wav";
    }
};

TEST_F(SoundFixture, VolumesFollowTheSideTheSoundConcerns) {
    struct Case {
        int16_t event, actorOwner, victimOwner;
        std::vector<std::pair<std::string, int>> played;
        int waits;
    };
    // The actor is a battleship and the victim infantry in each row; -1200 is the quieter volume.
    // A shot is loud for the side that fires it, a miss or a hit for the side it was aimed at. A
    // hit also plays the friendly or enemy damage sound, at full volume either way.
    const Case cases[] = {
        {3, 2, 1, {{"boom.wav", -1200}}, 1}, // fired at the local player's unit
        {3, 1, 2, {{"boom.wav", 0}}, 1},     // fired by it
        {7, 2, 1, {{"splash.wav", 0}}, 0},   // a miss of his unit: full volume
        {7, 1, 2, {{"splash.wav", -1200}}, 0},
        {1, 2, 1, {{"ouch.wav", 0}, {"friendhurt.wav", 0}}, 1},
        {1, 1, 2, {{"ouch.wav", -1200}, {"enemyhurt.wav", 0}}, 1},
        {4, 3, 2, {}, 0}, // between two other players: silent here
        {9, 1, 2, {}, 0}, // no such event
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // Drops the sounds and pauses of the row before, so that the lists compared below belong
        // to this row alone.
        w.services.Clear();
        PlayCombatSound(g, c.event, c.actorOwner, kBattleship, c.victimOwner, kInfantry);
        std::vector<std::pair<std::string, int>> played;
        for (const auto& s : w.services.sounds)
            played.emplace_back(s.name, s.volume);
        EXPECT_EQ(played, c.played);
        EXPECT_EQ(static_cast<int>(w.services.pauses.size()), c.waits);
    }
}

TEST_F(SoundFixture, BlowByBlowHitsAreQueuedEvenWhenSilentHere) {
    GoOnline(g);
    g.Announcements.NoticeQueueMode = 2;
    // With the option off this player hears nothing, but that must not keep the notice from player
    // 2, whose queue gets the item while the local one stays empty.
    g.Options.CombatBlowByBlow = 0;
    PlayCombatSound(g, 5, 2, kInfantry, 1, kInfantry);
    EXPECT_TRUE(w.services.sounds.empty());
    const PackedString item = "\x04\x05\x02\x01\x01\x01";
    EXPECT_EQ(g.Announcements.PendingNotifications[2], item);
    EXPECT_TRUE(g.Announcements.PendingNotifications[1].empty());

    // Values from a peer that are no players or types play nothing and index nothing.
    g.Announcements.NoticeQueueMode = 1;
    PlayCombatSound(g, 2, 1, 250, 77, -4);
    PlayCombatSound(g, 1, -9, 120, 1, 300); // only the local victim's role sound
    EXPECT_EQ(SoundNames(w.services), std::vector<std::string>{"friendhurt.wav"});
}

TEST(CombatEvents, TheHistoryKeepsTwentyNewestFirst) {
    TestWorld w({"iI"});
    Game& g = w.game;
    for (int i = 1; i <= 21; ++i)
        RecordCombatEvent(g, 2, 3, {1, 1}, "event " + std::to_string(i), 0, 0, 0);
    // The list has twenty places and fills from the front, so the 21st event pushes out event 1
    // and the last place holds event 2.
    EXPECT_EQ(g.Combat.History.Events[0].Text, "event 21");
    EXPECT_EQ(g.Combat.History.Events[19].Text, "event 2");
    // Unit numbers from a peer beyond the table are taken as no unit.
    RecordCombatEvent(g, 30000, -5, {1, 1}, "bad", -1, 1, 1);
    EXPECT_EQ(g.Combat.History.Events[0].OwnUnit, 0);
    EXPECT_EQ(g.Combat.History.Events[0].OtherUnit, 0);
}

TEST(RangeChecks, BadNumbersFromAPeerChangeNothing) {
    TestWorld w({"iI"});
    Game& g = w.game;
    CheckPlayerEliminated(g, 9);
    CheckPlayerEliminated(g, -1);
    RemoveUnit(g, 1, 5000);
    RemoveUnit(g, 1, -2);
    EXPECT_EQ(TriggerMineField(g, 31000), 0);
    // Unit 700 does not exist in this world of two units. The call after it names a real unit but
    // a cell far outside the map, so both the unit and the cell have to be checked before they are
    // used.
    EXPECT_EQ(MoveOrAttack(g, 1, 700, 1, 1, 0), -1);
    EXPECT_EQ(MoveOrAttack(g, 1, 1, 40, 1, 0), -1);
    EXPECT_TRUE(w.services.asked.empty());
    EXPECT_EQ(g.Units.UnitType[1], kInfantry);
}

// In a network game a shot refused after the cell lock was granted still releases it and
// stops queueing: no exit leaves the action state behind.
TEST(NetworkAction, EveryExitAfterTheLockReleasesIt) {
    TestWorld w(WithReserves({"b.D"}));
    Game& g = w.game;
    GoOnline(g);
    const int16_t ship = w.UnitAt(1, 1);
    int locks = 0;
    // Returning 0 grants the lock. The count proves at the end that each case got as far as the
    // lock; a shot refused earlier would say nothing about its release.
    g.Movement.HandOvers.LockMoveCells = [&](Game&, int16_t, CellCoord, int32_t) -> int16_t {
        ++locks;
        return 0;
    };
    // The cases run in turn on one world, so the second has to undo the spent shots of the first.
    const struct {
        const char* name;
        std::function<void()> arrange;
        int16_t x;
    } cases[] = {
        {"no shots", [&] { g.Units.BombardsUsed[ship] = 2; }, 3},
        {"probing shot", [&] { g.Units.BombardsUsed[ship] = 0; }, 2},
        {"nobody's city", [&] { g.Map.At(3, 1).TopUnit = w.AddUnit(kCity, 0, 4, 1); }, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        w.services.Clear();
        // The last argument, -1, asks for a shot; the calls that move or attack at close range
        // pass 0.
        MoveOrAttack(g, 1, ship, c.x, 1, -1);
        EXPECT_EQ(g.Combat.AttackInProgress, 0);
        EXPECT_EQ(g.Announcements.NoticeQueueMode, 0);
        ASSERT_FALSE(w.services.server.empty());
        EXPECT_EQ(w.services.server.back().operation, 26);
    }
    EXPECT_EQ(locks, 3);
}

// The cell lock pumps events: an attack that arrives meanwhile is turned away.
TEST(NetworkAction, AnAttackWhileAnotherRunsIsTurnedAway) {
    TestWorld w(WithReserves({"iI", "iI"}));
    Game& g = w.game;
    GoOnline(g);
    const int16_t first = w.UnitAt(1, 1);
    const int16_t second = w.UnitAt(1, 2);
    // 99 stands for not tried yet: once the second attack has returned, later lock requests are
    // simply granted.
    int16_t nested = 99;
    g.Movement.HandOvers.LockMoveCells = [&](Game& game, int16_t, CellCoord, int32_t) -> int16_t {
        if (nested == 99) nested = MoveOrAttack(game, 1, second, 2, 2, 0);
        return 0;
    };
    g.Units.Hits[w.UnitAt(2, 1)] = 1;
    ScriptMoveRoll(g);
    // One pair of draws is enough, as the outer attack's target has one hit left. The attack
    // turned away must take none of them, or the outer fight would run on the wrong numbers.
    g.random.Script({0.0f, 0.5f});
    MoveOrAttack(g, 1, first, 2, 1, 0);
    EXPECT_EQ(nested, 0);
    EXPECT_TRUE(w.services.WasSaid("not ready"));
    // Neither unit of the second row is touched, while the outer attack runs to its end and clears
    // the flag.
    EXPECT_EQ(g.Units.Position[second], (CellCoord{1, 2}));
    EXPECT_EQ(g.Units.UnitType[w.UnitAt(2, 2)], kInfantry);
    EXPECT_EQ(g.Combat.AttackInProgress, 0);
}

} // namespace
} // namespace vellumar::test
