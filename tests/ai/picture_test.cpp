// The regional picture, the production counts and the threat map.
#include <gtest/gtest.h>

#include "ai/city_production_counts.h"
#include "ai/regional_picture.h"
#include "ai/threat_map.h"
#include "support/ascii_map.h"
#include "world/regions.h"

namespace vellumar {
namespace {

using test::TestWorld;

std::vector<std::string> Blank(int w, int h, char c = '.') {
    return std::vector<std::string>(h, std::string(w, c));
}

// Records a sighting where the unit stands now, dated with the current turn. A test that needs a
// sighting elsewhere calls SetLastSeen itself.
void See(Game& game, int16_t unit, int16_t player) {
    game.Units.SetLastSeen(unit, player, game.Units.Position[unit]);
    game.Units.LastSeenTime[unit][player] = game.TurnNumber;
}

struct ThreatCase {
    const char* name;
    int16_t flags;
    CellCoord seen;
    CellCoord from, to; // every marked cell lies in this block
    bool centreMarked;
};

TEST(ThreatMap, BlocksAroundTheLastSightingClippedAtTheEdge) {
    // 0x10 marks 5 cells each way: 10 - 5 = 5 to 10 + 5 = 15. At (2, 2) the block would start at
    // -3 and is cut to 1, ending at 7. 0x8 marks the 8 neighbours, 9 to 11, without the centre.
    const ThreatCase cases[] = {
        {"far", 0x10, {10, 10}, {5, 5}, {15, 15}, true},
        {"far at the corner", 0x10, {2, 2}, {1, 1}, {7, 7}, true},
        {"close", 0x8, {10, 10}, {9, 9}, {11, 11}, false},
    };
    for (const ThreatCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world(Blank(30, 30));
        Game& game = world.game;
        game.Players[1].IsComputer = -1;
        // The unit stands at (20, 20), outside all three blocks, so marks around its real position
        // would fail the check.
        const int16_t enemy = world.AddUnit(test::kDestroyer, 2, 20, 20);
        game.Units.SetLastSeen(enemy, 1, c.seen); // it has moved on since
        game.Rules.Attacks.Set(test::kInfantry, test::kDestroyer, c.flags);
        BuildThreatMap(game);
        for (int16_t x = 1; x <= 30; ++x)
            for (int16_t y = 1; y <= 30; ++y) {
                bool inside = x >= c.from.x && x <= c.to.x && y >= c.from.y && y <= c.to.y;
                if (x == c.seen.x && y == c.seen.y) inside = c.centreMarked;
                EXPECT_EQ(IsCellThreatened(game, 1, test::kInfantry, x, y) != 0, inside)
                    << x << "," << y;
                EXPECT_EQ(IsCellThreatened(game, 1, test::kArmour, x, y), 0);
                EXPECT_EQ(IsCellThreatened(game, 2, test::kInfantry, x, y), 0); // human
            }
        // Off the map the two answers differ: column -1 counts as threatened, column 0 does not.
        EXPECT_EQ(IsCellThreatened(game, 1, test::kInfantry, -1, 10), -1);
        EXPECT_EQ(IsCellThreatened(game, 1, test::kInfantry, 0, 10), 0);
    }
}

TEST(ThreatMap, AlliesFreeUnitsAndUnseenCarriersProjectNothing) {
    TestWorld world(Blank(20, 20, '#'));
    Game& game = world.game;
    game.PlayerCount = 3;
    game.Players[1].IsComputer = -1;
    game.Players[1].AllyMask = 1 << 2; // player 3 is an ally
    game.Rules.Attacks.Set(test::kInfantry, test::kArmour, 0x10);
    const int16_t ally = world.AddUnit(test::kArmour, 3, 5, 5);
    const int16_t free = world.AddUnit(test::kArmour, 0, 15, 15);
    const int16_t carrier = world.AddUnit(test::kTransport, 2, 10, 10);
    const int16_t inside = world.AddUnit(test::kArmour, 2, 10, 10);
    See(game, ally, 1), See(game, free, 1), See(game, inside, 1);
    BuildThreatMap(game);
    // Read before the transport is seen: the block around its cell runs from 5 to 15 both ways and
    // would then cover (5, 5) and (15, 15) too.
    EXPECT_EQ(IsCellThreatened(game, 1, test::kInfantry, 5, 5), 0);
    EXPECT_EQ(IsCellThreatened(game, 1, test::kInfantry, 15, 15), 0);
    EXPECT_EQ(IsCellThreatened(game, 1, test::kInfantry, 10, 10), 0); // carrier never seen
    See(game, carrier, 1);
    // The map is built again to take in the new sighting; (14, 14) is 4 cells from (10, 10),
    // inside the reach of 5.
    BuildThreatMap(game);
    EXPECT_EQ(IsCellThreatened(game, 1, test::kInfantry, 14, 14), -1);
}

TEST(RegionalPicture, CountsSightingsOwnUnitsAndClassLists) {
    TestWorld world({
        "#######.......",
        "#1#i###.......",
        "###A#0#.......",
        "#######...##2#",
        "##########i###",
    });
    Game& game = world.game;
    game.Players[1].IsComputer = -1;
    NumberMapAreas(game, 0);
    const int16_t seenTwice = world.AddUnit(test::kArmour, 2, 9, 2);
    const int16_t enemy = world.UnitAt(4, 3);
    // Moves only the sighting: the armour itself stays at (4, 3), while player 1 has both enemy
    // armours on record at (9, 2).
    game.Units.SetLastSeen(enemy, 1, {9, 2});
    See(game, seenTwice, 1); // higher number on the same cell: only it counts
    See(game, 2, 1);         // the free city
    BuildPlayerAreaTable(game, 1);
    const ComputerAreaTable& t = game.Computer.Areas[1];
    const int16_t T = game.Rules.UnitTypeCount;
    const int16_t a = game.Map.At(9, 2).AreaNumber[1];
    EXPECT_EQ(t.UnitsByTypeOwnerArea.At(a, 2, test::kArmour), 1);
    // Slot T + 1 holds the total over the types, here the one armour.
    EXPECT_EQ(t.UnitsByTypeArea.At(a, 0, T + 1), 1);
    EXPECT_EQ(t.AreaFreeCities[game.Map.At(6, 3).AreaNumber[1]], 1);
    EXPECT_EQ(t.UnitsByType[test::kInfantry], 2);
    EXPECT_EQ(t.UnitsByType[T + 1], 3); // its city included
    EXPECT_EQ(game.Computer.ClassLists[1][1].Count, 2);
    EXPECT_EQ(game.Computer.ClassLists[1][10].Count, 0);
    EXPECT_EQ(game.Computer.CitiesOnSeveralMasses, 0);
    // Own city: its land mass holds a free city and player 2's one, so its base is 0.
    EXPECT_EQ(t.CityValue[3], 100); // player 2's
    // t is a reference into the game, so the first result must be copied before the rebuild
    // overwrites it. Equality shows that a rebuild starts from zero: added up, the armour count of
    // 1 would become 2.
    const ComputerAreaTable first = t;
    const auto lists = game.Computer.ClassLists;
    BuildPlayerAreaTable(game, 1);
    EXPECT_EQ(game.Computer.Areas[1], first);
    EXPECT_EQ(game.Computer.ClassLists, lists);
    // A human player's list 10 holds all its units in order.
    BuildPlayerAreaTable(game, 2);
    // Its city, the armour at (4, 3) and the one at (9, 2).
    EXPECT_EQ(game.Computer.ClassLists[2][10].Count, 3);
}

TEST(RegionalPicture, CityValueFromFreeCitiesAndDefenders) {
    TestWorld world({
        "###########",
        "#1##0######",
        "###########",
        "...........",
        "##2########",
    });
    Game& game = world.game;
    game.Players[1].IsComputer = -1;
    // The bottom line is y = 1, which puts player 1's city at (2, 4), where the three defenders
    // go.
    for (int i = 0; i < 3; ++i)
        world.AddUnit(test::kInfantry, 1, 2, 4); // Hits 10: +19 each
    game.Units.RegionSize[1] = 0;
    NumberMapAreas(game, 0);
    BuildPlayerAreaTable(game, 1);
    // The sea line puts player 2's city on a land mass of its own; in the test above all three
    // cities were on one mass and the flag was 0.
    EXPECT_EQ(game.Computer.CitiesOnSeveralMasses, -1);
    // base 100 (free city, no other player's on the mass) + 3 x 19 defenders; map 55 cells
    // / 100 is not above the 3 non-city units.
    EXPECT_EQ(game.Computer.Areas[1].CityValue[1], 100 + 57);
}

TEST(CityProductionCounts, ByTypeAreaAndTotal) {
    TestWorld world({
        "#1#1#2#0#",
    });
    Game& game = world.game;
    NumberMapAreas(game, 0);
    BuildPlayerAreaTable(game, 1);
    BuildPlayerAreaTable(game, 2);
    // Cities are numbered from left to right: 1 and 2 belong to player 1, 3 to player 2, and 4 is
    // free.
    game.Units.Production[1] = test::kInfantry;
    game.Units.Production[2] = test::kInfantry;
    game.Units.Production[3] = -2;              // a work: only in the area total
    game.Units.Production[4] = test::kInfantry; // free: nowhere
    CountCityProduction(game);
    const int16_t T = game.Rules.UnitTypeCount;
    const int16_t a = game.Map.At(2, 1).AreaNumber[1];
    EXPECT_EQ(game.Computer.Areas[1].ProducingByTypeArea.At(a, 0, test::kInfantry), 2);
    EXPECT_EQ(game.Computer.Areas[1].ProducingByTypeArea.At(a, 0, T + 1), 2);
    EXPECT_EQ(game.Computer.Areas[1].ProducingByType[test::kInfantry], 2);
    const int16_t b = game.Map.At(6, 1).AreaNumber[2];
    EXPECT_EQ(game.Computer.Areas[2].ProducingByTypeArea.At(b, 0, T + 1), 1);
    // The -2 must not be counted in slot 0 either.
    EXPECT_EQ(game.Computer.Areas[2].ProducingByType[0], 0);
    // No area table was built for player 3 here, yet its list has T + 2 entries, so slot T + 1 can
    // be indexed.
    EXPECT_EQ(game.Computer.Areas[3].ProducingByType.size(), size_t(T + 2));
}

} // namespace
} // namespace vellumar
