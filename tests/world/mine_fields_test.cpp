/*
 * Checks the mine bits kept in a map cell's MineFields word: who laid mines there and who knows of
 * them. Marking and detecting add bits to the same word, the two queries read it for one player,
 * and clearing empties it for everyone. The queries answer -1 for yes and 0 for no.
 */
#include <gtest/gtest.h>

#include "support/ascii_map.h"
#include "world/mine_fields.h"

namespace vellumar {
namespace {

using test::TestWorld;

struct MineFieldTest : ::testing::Test {
    TestWorld world{{"###", "###"}};
    Game& game = world.game;
    int32_t Word(int16_t x, int16_t y) { return game.Map.At(x, y).MineFields; }
};

TEST_F(MineFieldTest, BitsOfLayingAndKnowing) {
    game.PlayerCount = 5;
    // Players 1 to 5 own bits 0 to 4 for laying and bits 5 to 9 for knowing, so player 3 has 4 and
    // 128 and the two groups do not overlap.
    const struct {
        int16_t player;
        int32_t laid, known;
    } cases[] = {{1, 1, 32}, {2, 2, 64}, {3, 4, 128}, {4, 8, 256}, {5, 16, 512}};
    for (const auto& c : cases) {
        EXPECT_EQ(MineLaidBit(c.player), c.laid);
        EXPECT_EQ(MineKnownBit(c.player), c.known);
    }
    MarkMineField(game, 2, 1, 1);
    MarkMineField(game, 4, 1, 1);
    EXPECT_EQ(Word(1, 1), 2 | 8) << "both laid bits stay";
    MarkMineFieldDetected(game, 1, 1, 1);
    EXPECT_EQ(Word(1, 1), 2 | 8 | 32);
    EXPECT_EQ(MineFieldKnownTo(game, 1, 1, 1), -1);
    EXPECT_EQ(MineFieldKnownTo(game, 2, 1, 1), 0) << "laying is not knowing";
}

TEST_F(MineFieldTest, OwnMineFieldIsNotAnOthers) {
    MarkMineField(game, 1, 2, 2);
    EXPECT_EQ(CellHasOthersMineField(game, 1, 2, 2), 0);
    EXPECT_EQ(CellHasOthersMineField(game, 2, 2, 2), -1);
    MarkMineFieldDetected(game, 1, 2, 2);
    EXPECT_EQ(Word(2, 2), 1) << "nothing to detect";
}

TEST_F(MineFieldTest, KnowledgeLastsUntilTheCellIsCleared) {
    // The word goes 2, then 2 | 32, then 2 | 32 | 1: laying a mine of one's own keeps what was
    // known.
    MarkMineField(game, 2, 3, 1);
    MarkMineFieldDetected(game, 1, 3, 1);
    MarkMineField(game, 1, 3, 1);
    EXPECT_EQ(MineFieldKnownTo(game, 1, 3, 1), -1);
    ClearMineFields(game, 3, 1);
    EXPECT_EQ(Word(3, 1), 0);
    EXPECT_EQ(MineFieldKnownTo(game, 1, 3, 1), 0);
}

TEST_F(MineFieldTest, PlayersAbovePlayerCountAreIgnored) {
    // MarkMineField stores player 4's bit although the count is 2. The query looks no further than
    // PlayerCount, so raising the count brings the same bit to light.
    game.PlayerCount = 2;
    MarkMineField(game, 4, 1, 2);
    EXPECT_EQ(CellHasOthersMineField(game, 1, 1, 2), 0);
    game.PlayerCount = 4;
    EXPECT_EQ(CellHasOthersMineField(game, 1, 1, 2), -1);
}

TEST_F(MineFieldTest, BadCellsAndPlayersChangeNothing) {
    game.PlayerCount = 5;
    // The map is 3 by 2: the first four rows leave it, the last three name a player outside 1 to
    // 5.
    const struct {
        int16_t player, x, y;
    } bad[] = {{1, 4, 1}, {1, 1, 3}, {1, -1, 1}, {1, 1, -7}, {0, 1, 1}, {6, 1, 1}, {-2, 1, 1}};
    for (const auto& b : bad) {
        MarkMineField(game, b.player, b.x, b.y);
        MarkMineFieldDetected(game, b.player, b.x, b.y);
        ClearMineFields(game, b.x, b.y);
        EXPECT_EQ(MineFieldKnownTo(game, b.player, b.x, b.y), 0);
    }
    for (int16_t y = 0; y <= 2; ++y)
        for (int16_t x = 0; x <= 3; ++x)
            EXPECT_EQ(Word(x, y), 0);
    EXPECT_EQ(CellHasOthersMineField(game, 1, 50, 50), 0);
}

} // namespace
} // namespace vellumar
