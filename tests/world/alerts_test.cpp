/*
 * Places units on a small map and checks what AlertNearbySentries and ScanAfterMove speak, play
 * and record when an enemy is near. The fixture takes the side of player 1, whose infantry stands
 * at 2, 3, and gives the two cues different file names so that they can be counted apart. A test
 * sets units and flags, calls RebuildCellOccupants so that the cells show their units, and then
 * makes the call. Texts and sounds pile up in the services until Clear.
 */
#include <gtest/gtest.h>

#include "movement/status_flags.h"
#include "support/ascii_map.h"
#include "world/alerts.h"
#include "world/cell_occupants.h"

namespace vellumar {
namespace {

using test::TestWorld;

class AlertTest : public ::testing::Test {
  protected:
    // Turn 3 is the base for the time checks: the repeat on turn 4 and the alerts switched off
    // until 4 both count from it.
    void SetUp() override {
        auto& general = world.game.Rules.General;
        general.Sound(SoundRole::RadarDetect) = "radar.wav";
        general.Sound(SoundRole::EnemyNearSound) = "near.wav";
        world.game.TurnNumber = 3;
    }
    int Count(const std::string& sound) const {
        int n = 0;
        for (const auto& call : world.services.sounds)
            n += call.name == sound;
        return n;
    }
    // Rows are listed from the north, with y growing upward from 1, so the i in the top row stands
    // at 2, 3.
    TestWorld world{{
        "#i######",
        "########",
        "########",
    }};
    Game& game = world.game;
};

TEST_F(AlertTest, SentryNextToAComputerUnitSeenByItsRadarIsWoken) {
    game.Players[2].IsComputer = -1;
    const int16_t sentry = world.UnitAt(2, 3);
    game.Units.Status[sentry] |= OnSentry;
    const int16_t mover = world.AddUnit(test::kInfantry, 2, 3, 3);
    const int16_t watcher = world.AddUnit(test::kArmour, 2, 6, 2);
    RebuildCellOccupants(game);
    game.Rules.UnitTypes[test::kInfantry].VisibleOnRadar = -1;
    game.Rules.UnitTypes[test::kArmour].RadarRange = 4;

    // A radar range of 4 would reach the mover from 6, 2, but the watcher still lacks the
    // RadarFitted flag, so nothing is spoken yet.
    AlertNearbySentries(game, mover);
    EXPECT_TRUE(world.services.SpokenTexts().empty()) << "nobody hostile to us sees the mover";

    game.Units.Status[watcher] |= RadarFitted;
    AlertNearbySentries(game, mover);
    EXPECT_EQ(
        world.services.SpokenTexts(),
        std::vector<std::string>{"***Your Infantry  at 2, 3 awakened by Player 2's Infantry "});
    EXPECT_FALSE(HasStatus(game.Units.Status[sentry], OnSentry));
    EXPECT_EQ(Count("radar.wav"), 1);
    EXPECT_EQ(game.Units.LastSeenAt[mover][1], (CellCoord{3, 3}));
}

TEST_F(AlertTest, AlertedOncePerPeriodAndOneNoticePerCall) {
    const int16_t first = world.UnitAt(2, 3);
    world.AddUnit(test::kInfantry, 1, 2, 2);
    const int16_t mover = world.AddUnit(test::kInfantry, 2, 3, 3); // beside both
    RebuildCellOccupants(game);
    // A unit with radar sees its own cell: it passes the watch test by itself.
    game.Units.Status[mover] |= RadarFitted;
    game.Rules.UnitTypes[test::kInfantry].VisibleOnRadar = -1;
    AlertNearbySentries(game, mover);
    const std::string notice = "***Your Infantry  at 2, 3 is alerted to Player 2's Infantry ";
    EXPECT_EQ(world.services.SpokenTexts(), std::vector<std::string>{notice})
        << "the second unit is silent";
    EXPECT_EQ(Count("radar.wav"), 1);
    EXPECT_EQ(game.UnitsOnMap.Alerts.LastAlertUnit, first);

    // On the same turn the text is withheld but the cue plays. The texts are not cleared, so a
    // size of 1 means that nothing was added; turn 4 lets the text through again.
    AlertNearbySentries(game, mover);
    EXPECT_EQ(world.services.SpokenTexts().size(), 1u) << "a repeat is held back";
    EXPECT_EQ(Count("radar.wav"), 2) << "the cue still plays";
    game.TurnNumber = 4;
    AlertNearbySentries(game, mover);
    EXPECT_EQ(world.services.SpokenTexts().size(), 2u);
}

TEST_F(AlertTest, OwnMoverAlertsNobody) {
    const int16_t mover = world.AddUnit(test::kInfantry, 1, 3, 3);
    world.AddUnit(test::kInfantry, 2, 4, 3);
    RebuildCellOccupants(game);
    // Player 2's unit at 4, 3 is beside the mover, but the alert is about the unit that moved, not
    // about its neighbours.
    AlertNearbySentries(game, mover);
    EXPECT_TRUE(world.services.SpokenTexts().empty());
    EXPECT_TRUE(world.services.sounds.empty());
}

TEST_F(AlertTest, ScanStopsForAnAdjacentEnemyWordedByHowItMoved) {
    const int16_t own = world.UnitAt(2, 3);
    world.AddUnit(test::kInfantry, 2, 3, 2);
    RebuildCellOccupants(game);
    // The last argument picks the wording: 0 gives awakened, -1 gives is alerted. The enemy at 3,
    // 2 is one column east and one row down from 2, 3, hence SouthEast.
    EXPECT_EQ(ScanAfterMove(game, own, 0), -1);
    EXPECT_EQ(
        world.services.SpokenTexts(),
        (std::vector<std::string>{"***Your Infantry  awakened  at 2, 3.", "Border to the north.",
                                  "Player 2's Infantry  to the SouthEast.  "}))
        << "the notice, then the look-around";
    EXPECT_EQ(game.SelectedUnit, own);
    EXPECT_EQ(Count("near.wav"), 1);
    EXPECT_EQ(game.UnitsOnMap.Alerts.SurroundingsSpoken, -1);

    world.services.Clear();
    EXPECT_EQ(ScanAfterMove(game, own, -1), -1);
    EXPECT_EQ(
        world.services.SpokenTexts(),
        (std::vector<std::string>{"***Your Infantry  is alerted   at 2, 3", "Border to the north.",
                                  "Player 2's Infantry  to the SouthEast.  "}));

    world.services.Clear();
    game.Announcements.QuietFlag = -1;
    EXPECT_EQ(ScanAfterMove(game, own, -1), -1) << "still stopped, silently";
    EXPECT_TRUE(world.services.spoken.empty());
    EXPECT_EQ(Count("near.wav"), 0);
    game.Announcements.QuietFlag = 0;

    game.Units.AlertsOffTime[own] = 4;
    // AlertsOffTime 4 lies beyond turn 3, so the enemy that stopped the unit three times above now
    // gives 0.
    EXPECT_EQ(ScanAfterMove(game, own, -1), 0) << "alerts off";
}

TEST_F(AlertTest, FreeCityThatCannotBeTakenAlertsOnce) {
    const int16_t armour = world.AddUnit(test::kArmour, 1, 5, 2);
    world.AddUnit(test::kCity, 0, 6, 2);
    RebuildCellOccupants(game);
    // Owner 0 makes the city a free one. Nothing is changed between the two calls, so the 0 comes
    // from what the first one stored.
    EXPECT_EQ(ScanAfterMove(game, armour, 0), -1);
    EXPECT_EQ(ScanAfterMove(game, armour, 0), 0) << "NoSightingWake keeps it quiet";
}

TEST_F(AlertTest, RadarContactReportedOncePerScannedUnit) {
    const int16_t own = world.UnitAt(2, 3);
    const int16_t enemy = world.AddUnit(test::kArmour, 2, 6, 3);
    RebuildCellOccupants(game);
    game.Units.Status[own] |= RadarFitted;
    game.Rules.UnitTypes[test::kInfantry].RadarRange = 5;
    game.Rules.UnitTypes[test::kArmour].VisibleOnRadar = -1;
    game.Rules.UnitTypes[test::kArmour].MaxRange = 5; // it could reach us from its last sighting
    game.Units.SetLastSeen(enemy, 1, {6, 3});
    game.Units.UnitName[enemy] = "Raider";

    // The enemy is four columns away: not adjacent, but inside the radar range of 5.
    // RadarReportedFor then remembers the scanned unit, which is why it is set to 0 below before a
    // new report is expected.
    EXPECT_EQ(ScanAfterMove(game, own, -1), -1);
    EXPECT_EQ(world.services.SpokenTexts(),
              std::vector<std::string>{
                  "***Your Infantry  detects Player 2's Armour Raider at 6, 3 distance 4"});
    EXPECT_EQ(Count("radar.wav"), 1);
    EXPECT_EQ(ScanAfterMove(game, own, 0), 0) << "already reported for this unit";

    game.UnitsOnMap.Alerts.RadarReportedFor = 0;
    world.services.Clear();
    EXPECT_EQ(ScanAfterMove(game, own, 0), -1);
    EXPECT_EQ(world.services.SpokenTexts(),
              std::vector<std::string>{"***Your Infantry  awakened by Raider at 6, 3 distance 4"});

    // Cleared once more so that the 0 below is due to the cue option and not to the remembered
    // report.
    game.UnitsOnMap.Alerts.RadarReportedFor = 0;
    game.Options.EnemyNearCueOn = 0;
    EXPECT_EQ(ScanAfterMove(game, own, 0), 0) << "cues off: no radar contacts at all";
}

TEST_F(AlertTest, ShipSpotsEachNewCoastCell) {
    TestWorld coast({
        "...#",
        ".d.#",
        "....",
    });
    auto& g = coast.game;
    // Player 1 has charted columns 1 and 2 alone. With the ship moved to 3, 2 the uncharted land
    // beside it is 4, 2 and 4, 3; the cell 4, 1 is water, so two notices come and not three.
    for (int16_t y = 1; y <= 3; ++y)
        for (int16_t x = 1; x <= 4; ++x)
            g.Map.At(x, y).Charted[1] = x < 3 ? -1 : 0;
    const int16_t ship = coast.UnitAt(2, 2);
    g.Units.SetPosition(ship, {3, 2});
    RebuildCellOccupants(g);
    EXPECT_EQ(ScanAfterMove(g, ship, 0), 0) << "new land stops without an enemy result";
    EXPECT_EQ(coast.services.SpokenTexts(),
              (std::vector<std::string>{"***Your Destroyer  has spotted new land  at 4, 2",
                                        "***Your Destroyer  has spotted new land  at 4, 3"}));
}

} // namespace
} // namespace vellumar
