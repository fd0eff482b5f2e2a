#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "movement/one_cell_move.h"
#include "movement/path_pool.h"
#include "movement/status_flags.h"
#include "support/ascii_map.h"
#include "world/mine_fields.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

using test::TestWorld;

// A world from a picture in which every unit answers to a given name ("Unit 3"), the move
// sound is "click.wav" and the hand-over to the fight is recorded instead of fought.
class KeyMoveTest : public ::testing::Test {
  protected:
    struct FightCall {
        int16_t player, unit, x, y, attackOnly;
    };

    void Build(const std::vector<std::string>& picture) {
        world = std::make_unique<TestWorld>(picture);
        Game& g = game();
        for (int16_t u = 1; u <= g.Units.UnitCount; ++u)
            g.Units.UnitName[u] = "\"Unit " + std::to_string(u);
        g.Rules.General.Sound(SoundRole::UnitMoveSound) = "click.wav";
        g.Rules.General.Sound(SoundRole::ErrorBoopSound) = "boop.wav";
        g.Options.AutoLookAround = 0;
        // As in a real rule set: aircraft fly over land and sea, and a carrier shows above
        // its cargo.
        g.Rules.UnitTypes[test::kFighter].ByLand = g.Rules.UnitTypes[test::kFighter].BySea = -1;
        g.Rules.UnitTypes[test::kTransport].Order = 0;
        g.Movement.HandOvers.MoveOrAttack = [this](Game&, int16_t player, int16_t unit, int16_t x,
                                                   int16_t y, int16_t attackOnly) {
            fights.push_back({player, unit, x, y, attackOnly});
            return fightResult;
        };
    }
    Game& game() { return world->game; }
    test::RecordingServices& services() { return world->services; }
    std::vector<std::string> Said() { return services().SpokenTexts(); }

    // Selects the unit and presses the key.
    void Press(int16_t unit, int16_t key) {
        game().SelectedUnit = unit;
        MoveUnitOneCell(game(), key);
    }
    CellCoord Where(int16_t unit) { return game().Units.Position[unit]; }

    std::unique_ptr<TestWorld> world;
    std::vector<FightCall> fights;
    int16_t fightResult = 1;
};

TEST_F(KeyMoveTest, AStepIntoAnEmptyCellMovesCountsAndClicks) {
    Build({"#a##"});
    Press(1, kKeyEast);
    EXPECT_EQ(Where(1), CellCoord(3, 1));
    EXPECT_EQ(game().Units.MovesUsed[1], 1);
    EXPECT_EQ(game().Units.PreviousPosition[1], CellCoord(2, 1));
    EXPECT_TRUE(Said().empty());
    ASSERT_EQ(services().sounds.size(), 1u);
    EXPECT_EQ(services().sounds[0].name, "click.wav");
    EXPECT_EQ(services().sounds[0].volume, -600);
    // The pause after the click lets events run.
    ASSERT_EQ(services().pauses, std::vector<double>{0.05});
    EXPECT_EQ(services().pausesPumped, std::vector<bool>{true});
    EXPECT_EQ(game().SelectedUnit, 1); // one of its two moves is left
    EXPECT_EQ(game().MapCursor, CellCoord(3, 1));
    EXPECT_EQ(services().caret, CellCoord(3, 1));
}

TEST_F(KeyMoveTest, RefusalsSpeakTheirReasonAndLeaveTheUnitInPlace) {
    struct Case {
        const char* name;
        std::vector<std::string> picture;
        int16_t key;
        std::vector<std::string> said;
        std::string sound; // empty: none
    };
    const Case cases[] = {
        {"map edge", {"a###"}, kKeyWest, {"Trying to move past end of map."}, "error.wav"},
        {"into water",
         {"a.##"},
         kKeyEast,
         {"Illegal move, You can not move in that direction "},
         "boop.wav"},
        {"own unit in the way",
         {"ai##"},
         kKeyEast,
         {"Illegal move,  you do not want to attack your own unit"},
         "boop.wav"},
        {"own city it cannot enter",
         {"f1##"},
         kKeyEast,
         {"Illegal move,  you do not want to attack your own city"},
         "boop.wav"},
        {"enemy ship at sea", {"#aT#"}, kKeyEast, {"Illegal move for Unit 1."}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.picture);
        if (std::string(c.name) == "own city it cannot enter")
            game().Rules.UnitTypes[test::kCity].ContainList = {test::kInfantry};
        const int16_t unit = game().Units.CityCount + 1;
        const CellCoord before = Where(unit);
        Press(unit, c.key);
        EXPECT_EQ(Where(unit), before);
        EXPECT_EQ(Said(), c.said);
        if (c.sound.empty()) {
            EXPECT_TRUE(services().sounds.empty());
        } else {
            ASSERT_EQ(services().sounds.size(), 1u);
            EXPECT_EQ(services().sounds[0].name, c.sound);
        }
        EXPECT_EQ(game().Units.MovesUsed[unit], 0);
        EXPECT_TRUE(fights.empty());
    }
}

TEST_F(KeyMoveTest, AFullCarrierHasNoRoomLeft) {
    Build({"#i.", "##t"});
    game().Rules.UnitTypes[test::kTransport].MaxContents = 1;
    game().Units.Carrier[world->AddUnit(test::kInfantry, 1, 3, 1)] = 2;
    Press(1, kKeySouthEast);
    EXPECT_EQ(Said(), std::vector<std::string>{"Illegal move, No room left"});
    EXPECT_EQ(Where(1), CellCoord(2, 2));
}

TEST_F(KeyMoveTest, ChecksBeforeAnyStep) {
    Build({"1a#f#"});
    Game& g = game();
    auto& units = g.Units;
    const int16_t city = 1, tank = 2, fighter = 3;

    units.MovesUsed[tank] = 2;
    Press(tank, kKeyEast);
    Press(city, kKeyEast);
    EXPECT_EQ(Said(),
              (std::vector<std::string>{"This unit has had all of its moves for the current time",
                                        "This unit can not be moved"}));
    services().Clear();

    units.MovesUsed[tank] = 0;
    units.Production[tank] = -1; // working the land
    Press(tank, kKeyEast);
    EXPECT_EQ(Said(), std::vector<std::string>{
                          "***You must cancel production before you can move this unit."});
    EXPECT_EQ(UnitMovesLeft(g, tank), 0); // its moves are spent for the period
    units.Production[tank] = 0;
    services().Clear();

    units.FuelUsed[fighter] = 20;
    Press(fighter, kKeyEast);
    EXPECT_EQ(Said(), std::vector<std::string>{"***Unit 3 is Out of fuel at 4, 1"});
    units.FuelUsed[fighter] = 0;
    services().Clear();

    g.Movement.DelaySecondsLeft = 12;
    Press(fighter, kKeyEast);
    EXPECT_EQ(Said(), std::vector<std::string>{"waiting."});
    g.Movement.DelaySecondsLeft = 0;
    services().Clear();

    // Silent stops: another player's unit, and the flags that forbid moves.
    units.Owner[fighter] = 2;
    Press(fighter, kKeyEast);
    units.Owner[fighter] = 1;
    for (int16_t* flag :
         {&g.Movement.MoveLock, &g.Movement.ForcedPeriodEnd, &g.GameWide.PlacementPhase}) {
        *flag = -1;
        Press(fighter, kKeyEast);
        *flag = 0;
    }
    EXPECT_TRUE(Said().empty());
    EXPECT_EQ(Where(fighter), CellCoord(4, 1));
}

TEST_F(KeyMoveTest, ARefusedKeyStillWakesTheUnitAndDropsItsPath) {
    Build({"a###"});
    Game& g = game();
    g.Units.Status[1] = OnSentry | AwakeHold;
    g.MapRules.PathResult.Cells = {{3, 1}, {2, 1}};
    g.MapRules.PathResult.Count = 2;
    g.Units.Destination[1] = {3, 1};
    StoreUnitPath(g, 1);
    ASSERT_NE(g.Units.PathSlot[1], 0);
    Press(1, kKeyWest); // off the map: refused before AwakeHold is touched
    EXPECT_EQ(g.Units.Status[1], AwakeHold);
    EXPECT_EQ(g.Units.PathSlot[1], 0);
}

TEST_F(KeyMoveTest, SpaceSkipsAUnitThatMaySkipElseItStandsStill) {
    Build({"#a##"});
    Game& g = game();
    g.Units.MovesUsed[1] = 2; // no moves left: space is not refused
    g.Movement.AutoMove = -1;
    Press(1, kKeySpace);
    EXPECT_EQ(Said(), std::vector<std::string>{"Skipped"});
    EXPECT_NE(g.Units.Skipped[1], 0);
    EXPECT_EQ(g.SelectedUnit, 0);
    EXPECT_EQ(g.Movement.MovementTickRequested, -1);
    EXPECT_EQ(g.Units.MovesUsed[1], 2);

    g.Units.MovesUsed[1] = 0;
    g.Rules.UnitTypes[test::kArmour].CanSkipMove = 0;
    services().Clear();
    Press(1, kKeySpace);
    EXPECT_EQ(Where(1), CellCoord(2, 1));
    EXPECT_EQ(g.Units.MovesUsed[1], 1);
    EXPECT_TRUE(services().sounds.empty()); // standing still makes no click
}

TEST_F(KeyMoveTest, AFailedTerrainRollKeepsTheUnitButUsesTheMove) {
    Build({"#a##"});
    game().Rules.UnitTypes[test::kArmour].PercentChanceOfMove = 0;
    Press(1, kKeyEast);
    EXPECT_EQ(Said(), std::vector<std::string>{"Moving slowly here, didn't make next cell yet"});
    EXPECT_EQ(Where(1), CellCoord(2, 1));
    EXPECT_EQ(game().Units.MovesUsed[1], 1);
    EXPECT_TRUE(services().sounds.empty());
}

TEST_F(KeyMoveTest, FuelWarningAndQuestionAtTheirDistances) {
    // The fighter at (2, 1) steps east to (3, 1); its own city stands 5, 6 or 7 cells from
    // there. Return-on-fuel 5 and five units of fuel left.
    struct Case {
        int16_t cityColumn;
        bool asked;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {8, false, {}},
        {9, true, {}},
        {10, false, {"***Unit 2 Will run out of fuel at 2, 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cityColumn);
        std::string row(12, '#');
        row[1] = 'f';
        row[c.cityColumn - 1] = '1';
        Build({row});
        Game& g = game();
        g.Rules.UnitTypes[test::kFighter].ReturnOnFuel = 5;
        g.Units.FuelUsed[2] = 15;
        if (c.asked)
            services().AnswerMsgBox(kAnswerYes,
                                    "will not have enough fuel to return.  Do it anyway?");
        Press(2, kKeyEast);
        EXPECT_EQ(Said(), c.said);
        EXPECT_EQ(Where(2), CellCoord(3, 1));
        EXPECT_TRUE(services().AllAnswersUsed());
        if (c.asked) {
            ASSERT_EQ(services().asked.size(), 1u);
            EXPECT_EQ(services().asked[0].heading, "Will Run Out of Fuel");
        }
    }
}

TEST_F(KeyMoveTest, DecliningTheFuelQuestionLeavesEverythingAsItWas) {
    Build({"#f######1###"});
    Game& g = game();
    g.Rules.UnitTypes[test::kFighter].ReturnOnFuel = 5;
    g.Units.FuelUsed[2] = 15;
    g.Movement.ComputerWaitsForHuman = 1;
    services().AnswerMsgBox(kAnswerNo);
    Press(2, kKeyEast);
    EXPECT_EQ(Where(2), CellCoord(2, 1));
    EXPECT_EQ(g.Units.MovesUsed[2], 0);
    EXPECT_TRUE(Said().empty());
    EXPECT_EQ(g.Movement.ComputerWaitsForHuman, 0);
}

TEST_F(KeyMoveTest, EnteringAnOwnCityIsAnnounced) {
    const struct {
        const char* picture;
        const char* said;
    } cases[] = {
        {"#f1#", "***Unit 2 landed."},
        {"#d1#", "***Unit 2 docked."},
        {"#i1#", "***Unit 2 enters city."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        Build({c.picture});
        game().Units.FuelUsed[2] = 7;
        Press(2, kKeyEast);
        EXPECT_EQ(Said(), std::vector<std::string>{c.said});
        EXPECT_EQ(Where(2), CellCoord(3, 1));
        EXPECT_EQ(game().Units.Carrier[2], 1);
    }
    // The aircraft that landed is refuelled and done for the period.
    Build({"#f1#"});
    game().Units.FuelUsed[2] = 7;
    Press(2, kKeyEast);
    EXPECT_EQ(game().Units.FuelUsed[2], 0);
    EXPECT_EQ(UnitMovesLeft(game(), 2), 0);
    EXPECT_EQ(game().SelectedUnit, 0);
}

TEST_F(KeyMoveTest, BoardingAndLeavingATransportTakeNoTerrainRoll) {
    Build({"#it."});
    Game& g = game();
    g.Rules.UnitTypes[test::kInfantry].PercentChanceOfMove = 0; // every roll would fail
    Press(1, kKeyEast);
    EXPECT_EQ(Said(), std::vector<std::string>{"***Unit 1 enters Unit 2."});
    EXPECT_EQ(g.Units.Carrier[1], 2);
    services().Clear();

    // The transport sails east and takes its rider along.
    Press(2, kKeyEast);
    EXPECT_EQ(Where(2), CellCoord(4, 1));
    EXPECT_EQ(Where(1), CellCoord(4, 1));
    services().Clear();

    g.Map.At(3, 1).Land = -1;
    g.Units.MovesUsed[1] = 0;
    Press(1, kKeyWest);
    EXPECT_EQ(Where(1), CellCoord(3, 1));
    // Its only move: the exit, then where it went, as the focus moves on.
    EXPECT_EQ(Said(), (std::vector<std::string>{"***Unit 1 exits Unit 2", "Unit 1 at 3, 1"}));
    EXPECT_EQ(g.Units.Carrier[1], 0);
}

TEST_F(KeyMoveTest, AnotherPlayersUnitIsHandedToTheFight) {
    Build({"#aI#"});
    Game& g = game();
    Press(1, kKeyEast);
    ASSERT_EQ(fights.size(), 1u);
    EXPECT_EQ(fights[0].player, 1);
    EXPECT_EQ(fights[0].unit, 1);
    EXPECT_EQ(fights[0].x, 3);
    EXPECT_EQ(fights[0].y, 1);
    EXPECT_EQ(fights[0].attackOnly, 0);
    EXPECT_EQ(g.Movement.PendingMove.Key, kKeyEast);
    EXPECT_EQ(g.Movement.PendingMove.Unit, 1);
    EXPECT_EQ(g.Units.MovesUsed[1], 0); // handled by the fight: nothing completed here

    // A result of 0 asks the mover to complete the move itself.
    fightResult = 0;
    Press(1, kKeyEast);
    EXPECT_EQ(g.Units.MovesUsed[1], 1);
}

TEST_F(KeyMoveTest, FightsTheRulesForbidAreRefusedBeforeTheHandOver) {
    struct Case {
        const char* picture;
        int16_t attackFlags;
        std::string said;
    };
    const Case cases[] = {
        {"#f2#", 0, "Illegal move,  You do not want to enter"},
        {"#aI#", 0x40, "Illegal move, Attack impossible"},
        {"#aI#", 0x20, "Illegal move, This attack is impossible"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        Build({c.picture});
        Game& g = game();
        const int16_t mover = g.Units.CityCount + 1;
        g.Rules.Attacks.Set(g.Units.UnitType[mover], test::kInfantry, c.attackFlags);
        Press(mover, kKeyEast);
        EXPECT_EQ(Said(), std::vector<std::string>{c.said});
        EXPECT_TRUE(services().SoundPlayed("boop.wav"));
        EXPECT_TRUE(fights.empty());
    }
}

TEST_F(KeyMoveTest, AKnownMineFieldIsAskedAboutBeforeAnAttack) {
    Build({"#aI#"});
    MarkMineField(game(), 2, 3, 1);
    MarkMineFieldDetected(game(), 1, 3, 1);
    services().AnswerMsgBox(kAnswerNo, "mine field with Unit 1");
    Press(1, kKeyEast);
    EXPECT_TRUE(services().AllAnswersUsed());
    EXPECT_EQ(Said(), std::vector<std::string>{"Illegal move for Unit 1."});
    EXPECT_TRUE(fights.empty());

    services().AnswerMsgBox(kAnswerYes);
    Press(1, kKeyEast);
    EXPECT_EQ(fights.size(), 1u);
}

TEST_F(KeyMoveTest, LookAroundAfterTheLastMoveOrWhenAskedFor) {
    Build({"#i##"});
    Game& g = game();
    std::vector<int16_t> looked;
    g.Movement.HandOvers.SpeakSurroundings = [&](Game&, int16_t unit, int16_t mode) {
        EXPECT_EQ(mode, 0);
        looked.push_back(unit);
    };
    Press(1, kKeyEast); // its only move; option 41 is off
    EXPECT_TRUE(looked.empty());
    g.Options.LookAroundOnLastMove = -1;
    g.Units.MovesUsed[1] = 0;
    services().spoken.clear();
    Press(1, kKeyEast);
    EXPECT_EQ(looked, std::vector<int16_t>{1});
    EXPECT_TRUE(Said().empty()); // the look-around tells where it is
}

// The last move hands the focus on: the unit's name and its new cell say where it went,
// on land and at sea alike; a move with more to come, a failed roll or an arrival already
// answers otherwise.
TEST_F(KeyMoveTest, TheLastMoveSaysWhereTheUnitWent) {
    struct Case {
        const char* what;
        std::vector<std::string> picture;
        int16_t movesUsed;
        std::vector<std::string> said;
    };
    const std::vector<Case> cases = {
        {"infantry, its only move", {"#i##"}, 0, {"Unit 1 at 3, 1"}},
        {"destroyer, its last move", {".d.."}, -1, {"Unit 1 at 3, 1"}},
        {"destroyer, moves to come", {".d.."}, 0, {}},
        {"destroyer docking on its last move", {".d1."}, -1, {"***Unit 2 docked."}},
        {"infantry joining its own on its last move", {"#ii#"}, 0, {"Unit 1 at 3, 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(c.picture);
        Game& g = game();
        g.Rules.UnitTypes[test::kInfantry].CanShareCell = -1; // as the standard rules have it
        const int16_t unit = static_cast<int16_t>(g.Units.CityCount + 1);
        g.Units.MovesUsed[unit] =
            c.movesUsed < 0 ? static_cast<int16_t>(g.TypeOf(unit).Moves - 1) : c.movesUsed;
        Press(unit, kKeyEast);
        EXPECT_EQ(Where(unit), CellCoord(3, 1));
        EXPECT_EQ(Said(), c.said);
    }
}

// A unit leaving a city where others wait: the exit names the city it left, and its new
// cell is said before the focus names the next unit in the city.
TEST_F(KeyMoveTest, LeavingACityOnTheLastMoveSaysWhereTheUnitWent) {
    Build({"#1##"});
    Game& g = game();
    int16_t inCity[2] = {};
    for (int16_t& u : inCity) {
        u = world->AddUnit(test::kInfantry, 1, 2, 1);
        g.Units.Carrier[u] = 1;
        g.Units.UnitName[u] = "\"Unit " + std::to_string(u);
    }
    Press(inCity[0], kKeyEast);
    EXPECT_EQ(Where(inCity[0]), CellCoord(3, 1));
    EXPECT_EQ(Said(), (std::vector<std::string>{"***Unit 2 exits Unit 1", "Unit 2 at 3, 1"}));
}

// A unit leaving a city with moves left: the hand-over that follows says only the moves
// left, so the step names the unit and its new cell (a ship out of its port, an aircraft
// off its airfield); a look-around already given says it instead.
TEST_F(KeyMoveTest, LeavingACityWithMovesLeftSaysWhereTheUnitWent) {
    const struct {
        const char* what;
        const char* picture;
        int16_t type;
        bool lookAround;
        std::vector<std::string> said;
    } cases[] = {
        {"destroyer out of its port", ".1..", test::kDestroyer, false, {"Unit 2 at 3, 1"}},
        {"fighter out of its city", "#1##", test::kFighter, false, {"Unit 2 at 3, 1"}},
        {"the look-around tells it", ".1..", test::kDestroyer, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Build({c.picture});
        Game& g = game();
        const int16_t unit = world->AddUnit(c.type, 1, 2, 1);
        g.Units.UnitName[unit] = "\"Unit " + std::to_string(unit);
        g.Options.AutoLookAround = c.lookAround ? -1 : 0;
        g.Movement.AutoMove = c.lookAround ? 0 : -1;
        g.Movement.HandOvers.SpeakSurroundings = [](Game&, int16_t, int16_t) {};
        Press(unit, kKeyEast);
        EXPECT_EQ(Where(unit), CellCoord(3, 1));
        EXPECT_GT(UnitMovesLeft(g, unit), 0);
        EXPECT_EQ(Said(), c.said);
    }
    // Back into the port: docked, and no cell besides.
    Build({".1.."});
    const int16_t ship = world->AddUnit(test::kDestroyer, 1, 3, 1);
    game().Units.UnitName[ship] = "\"Unit 2";
    Press(ship, kKeyWest);
    EXPECT_EQ(Said(), std::vector<std::string>{"***Unit 2 docked."});
}

TEST_F(KeyMoveTest, AKeyMoveIsNotEnteredAgainWhileItsQuestionWaits) {
    Build({"#f######1###"});
    Game& g = game();
    g.Rules.UnitTypes[test::kFighter].ReturnOnFuel = 5;
    g.Units.FuelUsed[2] = 15;
    // A key move already waits for an answer: a second one does nothing.
    services().AnswerMsgBox(kAnswerYes);
    g.Movement.KeyMoveActive = -1;
    Press(2, kKeyEast);
    EXPECT_TRUE(services().asked.empty());
    g.Movement.KeyMoveActive = 0;
    Press(2, kKeyEast);
    EXPECT_EQ(Where(2), CellCoord(3, 1));
    EXPECT_EQ(g.Movement.KeyMoveActive, 0);
}

} // namespace
} // namespace vellumar
