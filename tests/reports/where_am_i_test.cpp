/*
 * Checks the spoken report on the area under the cursor and the list of distances to other known
 * areas. Worlds are drawn as rows with the northern row first, and the expected lines follow from
 * counting their cells. The distance search is also compared with a slow literal measure on random
 * maps, and its list is held to a bounded length on a map with thousands of islands.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "reports/report_world.h"
#include "reports/where_am_i.h"
#include "world/area_names.h"
#include "world/regions.h"

namespace vellumar {
namespace {

using test::ReportWorld;
using Texts = std::vector<std::string>;

// Clears earlier speech first, so that indexes into the returned texts count from the start of
// this report.
Texts WhereAmI(ReportWorld& w, int16_t x, int16_t y) {
    w.Clear();
    w.game.MapCursor = {x, y};
    SpeakWhereAmI(w.game);
    return w.Heard();
}

TEST(WhereAmI, FullReportOfALandMass) {
    ReportWorld w({"......", ".###i.", ".#A##.", "......"});
    const int16_t enemy = w.world.UnitAt(3, 2);
    // The armour is player 2's and the report is player 1's, so the sighting is recorded for
    // player 1, at the cell where the armour stands.
    w.game.Units.SetLastSeen(enemy, 1, {3, 2});
    SetAreaName(w.game, "Avalon", 2, 2, 0);
    EXPECT_EQ(WhereAmI(w, 2, 2),
              (Texts{"Time 5.", "land - Avalon.", "1 Infantrys. ", "Player: Player 2.",
                     "1 Armours. ", "This land has been totally charted.", "It is a size of 8.",
                     "The charted land stretches from 2 in the south, to 3 in the north.",
                     " from 2 in the west to 5 in the east.",
                     "You are currently in the SouthWest of the land.",
                     "The charted land is in the South Central of the map."}));
    w.game.Map.At(5, 2).Charted[1] = 0;
    const Texts partly = WhereAmI(w, 2, 2);
    // Texts 5 and 6 replace the charted and size lines above: the land has 4 + 4 = 8 cells, and
    // one uncharted leaves 7.
    EXPECT_EQ(partly[5], "There is still uncharted cells.");
    EXPECT_EQ(partly[6], "7 have been charted.");
}

TEST(WhereAmI, UnchartedWaterAndOneCell) {
    ReportWorld w({".....", "..#..", "....."});
    w.game.Map.At(1, 1).Charted[1] = 0;
    EXPECT_EQ(WhereAmI(w, 1, 1), (Texts{"You are in uncharted territory."}));
    const Texts island = WhereAmI(w, 3, 2);
    EXPECT_EQ(island[1], "land - land.");
    EXPECT_EQ(island.back(), "The charted land is in the South Central of the map.");
    EXPECT_EQ(island[island.size() - 2], "You are currently in the  NorthWest of the land.")
        << "a one-cell area: thirds of a third, the entry with its own blank";
    const Texts sea = WhereAmI(w, 1, 3);
    EXPECT_EQ(sea.back(), "You are currently in the  NorthWest of the water.") << "water ends here";
}

TEST(DistancesFromHere, NearestFirstWithCompassWords) {
    ReportWorld w({"#...#", ".....", "#...."});
    SetAreaName(w.game, "Isle A", 1, 3, 0);
    SetAreaName(w.game, "Isle B", 5, 3, 0);
    // The land under the origin is left out of its own list. Isle B lies 4 east and 2 north, and
    // its distance is given as 4.
    EXPECT_EQ(SpeakDistancesFromHere(w.game, 1, 1, kAreaKindLand),
              "From this land\r\nIsle A is a distance of 2 to the North\r\nIsle B is a "
              "distance of 4 to the NorthEast");
    ReportWorld alone({"#..", "...", "..."});
    EXPECT_EQ(SpeakDistancesFromHere(alone.game, 1, 3, kAreaKindLand),
              "From this land you know of nothing");
    EXPECT_EQ(SpeakDistancesFromHere(alone.game, 2, 2, kAreaKindLand),
              "From this spot \r\n\r\nland is a distance of 1 to the NorthWest");
    // The water cells 2, 3 and 1, 2 and 2, 2 are all one step away; the text names the direction
    // of the diagonal one.
    EXPECT_EQ(SpeakDistancesFromHere(alone.game, 1, 3, 2),
              "From this spot \r\n\r\nwater is a distance of 1 to the SouthEast");
    ReportWorld dry({"###", "###"});
    EXPECT_EQ(SpeakDistancesFromHere(dry.game, 1, 1, 2), "From this spot \r\n you know of nothing");
}

// The literal measure: every cell of the kind against every origin cell.
std::vector<int16_t> LiteralAreaDistances(const Game& g, const std::vector<CellCoord>& origins,
                                          int16_t kind) {
    // Indexed by area number, so slot 0 stays unused. Areas of the other kind keep
    // kNoAreaDistance, which must exceed each real distance for the minimum to work.
    std::vector<int16_t> nearest(g.PlayerAreas[1].AreaCount + 1, kNoAreaDistance);
    const int16_t land = kind == kAreaKindLand ? -1 : 0;
    for (int16_t x = 1; x <= g.Map.Width(); ++x)
        for (int16_t y = 1; y <= g.Map.Height(); ++y) {
            const MapCell& cell = g.Map.At(x, y);
            const int16_t k = cell.AreaNumber[1];
            // Cells without a positive area number are skipped too; a negative one would index
            // before the vector's start.
            if (cell.Land != land || k <= 0) continue;
            for (CellCoord o : origins)
                nearest[k] = std::min(nearest[k], CellDistance({x, y}, o));
        }
    return nearest;
}

TEST(DistancesFromHere, OneSweepEqualsEveryPairOnRandomMaps) {
    // The fixed seed gives the same maps on each run, so a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        const int16_t W = static_cast<int16_t>(15 + random() % 30),
                      H = static_cast<int16_t>(15 + random() % 30);
        ReportWorld w({std::string(W, '.')});
        Game& g = w.game;
        g.Map.Recreate(W, H);
        const unsigned landShare = random() % 60 + 10;
        for (int16_t x = 1; x <= W; ++x)
            for (int16_t y = 1; y <= H; ++y) {
                g.Map.At(x, y).Land = random() % 100 < landShare ? -1 : 0;
                g.Map.At(x, y).Charted[1] = random() % 10 < 8 ? -1 : 0;
            }
        // Has to follow the writing of land and charting, since the literal measure relies on the
        // area numbers of the finished map.
        NumberMapAreas(g, 1);
        const int16_t x = static_cast<int16_t>(1 + random() % W),
                      y = static_cast<int16_t>(1 + random() % H);
        for (int16_t kind : {int16_t{1}, int16_t{2}}) {
            int16_t originArea = 0;
            const auto origins = DistanceOrigins(g, x, y, kind, originArea);
            EXPECT_EQ(AreaDistances(g, origins, kind), LiteralAreaDistances(g, origins, kind))
                << "round " << round << " kind " << kind;
        }
    }
}

TEST(DistancesFromHere, ManyAreasGiveABoundedList) {
    // Land on every odd column and row of a 99 x 99 map: 2,500 one-cell islands.
    ReportWorld w({"."});
    Game& g = w.game;
    g.Map.Recreate(99, 99);
    for (int16_t x = 1; x <= 99; x += 2)
        for (int16_t y = 1; y <= 99; y += 2)
            g.Map.At(x, y).Land = -1;
    const std::string text = SpeakDistancesFromHere(g, 1, 1, kAreaKindLand);
    const auto entries = std::count(text.begin(), text.end(), '\n');
    // Each line after the heading begins with a line break, so this counts them: 100, although
    // there are 2,499 other islands.
    EXPECT_EQ(entries, 100);
    EXPECT_NE(text.find("\r\nland is a distance of 2 to the North"), std::string::npos);
}

} // namespace
} // namespace vellumar
