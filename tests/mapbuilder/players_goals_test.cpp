/*
 * Drives the builder's player and goal keys and checks the game state, the spoken texts and the
 * cues they leave. Each test makes its own fixture, so no state carries over, and an answer has to
 * be queued before the key that asks for it. F5 chooses the builder player; Ctrl+F5 and Shift+G
 * then act for the player held in BuilderPlayer.
 */
#include "mapbuilder/players_goals.h"

#include <gtest/gtest.h>

#include "builder_fixture.h"

namespace vellumar::mapbuilder {
namespace {

using test::BuilderFixture;
using test::WaterPicture;
using vellumar::test::kArmour;

constexpr int16_t kF5 = 116, kG = 71, kP = 80;

TEST(Players, F5CyclesThroughThePlayersAndFree) {
    BuilderFixture f(WaterPicture(15, 15));
    f.Start();
    f.game.PlayerCount = 3;
    // Three players and the free entry make four stops, so the fifth press wraps round to Player
    // 1.
    for (int i = 0; i < 5; ++i)
        f.Press(kF5);
    EXPECT_EQ(f.services.SpokenTexts(),
              (std::vector<std::string>{"Player 1", "Player 2", "Player 3", "Free - cities only",
                                        "Player 1"}));
    EXPECT_EQ(f.game.LocalPlayer, 1);
    f.Press(kF5);
    EXPECT_EQ(f.game.LocalPlayer, 2);
    f.services.AnswerPickList("2", "maximum number of computer and human players");
    f.Press(kP);
    EXPECT_EQ(f.game.PlayerCount, 2);
    // The count is now 2 and Player 2 is current, so one step leads past the last player to the
    // free entry.
    f.Press(kF5);
    EXPECT_TRUE(f.services.WasSaid("Free - cities only"));
}

TEST(Players, CtrlF5HandsTheCellsUnitsToTheBuilderPlayer) {
    BuilderFixture f({"0##", "###"});
    f.Start();
    // With the unit from the picture's 0 the cell holds four units. Only the last one added
    // already belongs to Player 1, so three change hands and three cues sound.
    f.world.AddUnit(kArmour, 2, 1, 2);
    f.world.AddUnit(kArmour, 2, 1, 2);
    f.world.AddUnit(kArmour, 1, 1, 2);
    f.program.Builder.BuilderPlayer = 1;
    f.game.MapCursor = {1, 2};
    f.Press(kF5, kControlBit);
    EXPECT_EQ(f.services.SpokenTexts(), (std::vector<std::string>{"Changing to Player 1"}));
    EXPECT_EQ(f.Cues(), 3);
    for (int16_t u = 1; u <= 4; ++u)
        EXPECT_EQ(f.game.Units.Owner[u], 1) << u;
    // Cues() keeps counting across presses, so a total still at 3 means this press gave none.
    f.Press(kF5, kControlBit);
    EXPECT_EQ(f.Cues(), 3) << "nothing left to change";
}

TEST(Players, GoalNeedsAPlayerAndAYes) {
    BuilderFixture f(WaterPicture(15, 15));
    f.Start();
    f.Press(kG, kShiftBit);
    EXPECT_TRUE(f.ErrorSounded());
    EXPECT_TRUE(f.services.WasSaid("Player is not set"));
    f.program.Builder.BuilderPlayer = 2;
    f.game.MapCursor = {7, 9};
    f.services.AnswerMsgBox(kAnswerNo);
    f.Press(kG, kShiftBit);
    EXPECT_EQ(f.game.Players[2].GoalCell, (CellCoord{}));
    f.services.AnswerMsgBox(kAnswerYes, "You are now assigning location 7, 9 as the goal for "
                                        "Player 2 to reach to win the game.  Is this correct?");
    f.Press(kG, kShiftBit);
    EXPECT_EQ(f.game.Players[2].GoalCell, (CellCoord{7, 9}));
}

TEST(Players, CtrlPAsksEveryNameAndRaisesTheCountToTheHighestOwner) {
    BuilderFixture f(WaterPicture(15, 15));
    f.Start();
    f.world.AddUnit(kArmour, 3, 2, 2);
    f.game.Players[3].PlayerName.clear();
    // Set beforehand so that the check for 0 shows the command clearing it.
    f.game.GameWide.MapVerified = -1;
    f.services.AnswerInputBox("Ann", "Enter name for Player 1:");
    f.services.AnswerInputBox("Bo", "Enter name for Player 2:");
    f.services.AnswerInputBox("Cy", "Enter name for Player 3:");
    f.Press(kP, kControlBit);
    EXPECT_EQ(f.game.PlayerCount, 3);
    EXPECT_EQ(f.game.Players[3].PlayerName, "Cy");
    EXPECT_EQ(f.game.GameWide.MapVerified, 0);
    ASSERT_EQ(f.services.asked.size(), 3u);
    EXPECT_EQ(f.services.asked[0].heading, "Player Name");
}

} // namespace
} // namespace vellumar::mapbuilder
