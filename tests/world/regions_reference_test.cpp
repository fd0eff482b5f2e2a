// The region labelling and the area numbering hold to the versions they replaced, which
// walked the map's own cells with bounds checks and numbered the areas by filling each from
// the first cell a column-order scan meets: on random maps with cities, bridges, blocking
// and impassable terrain and partly charted maps, and on drawn maps, both give the same
// regions, areas, counts and kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/ascii_map.h"
#include "world/regions.h"
#include "world/terrain_rules.h"

namespace vellumar {
namespace {

using test::TestWorld;

// The former labelling and numbering, kept as they were apart from their working grids,
// which are their own here.
namespace reference {

constexpr int16_t kWaterBit = 1024;
constexpr int16_t kLandBit = 2048;
constexpr int16_t kBothBits = kWaterBit | kLandBit;
constexpr int16_t kVisitedBit = 4096;
constexpr int16_t kVisitedBoth = kBothBits | kVisitedBit;

struct Work {
    CellGrid<int16_t> pass;
    std::vector<CellCoord> shared;
    std::vector<CellCoord> stack;
};

void MarkPassability(Game& game, Work& w) {
    auto& pass = w.pass;
    const MapGrid& map = game.Map;
    for (int16_t x = 1; x <= map.Width(); ++x) {
        for (int16_t y = 1; y <= map.Height(); ++y) {
            if (TerrainImpassable(game, x, y)) continue;
            if (map.At(x, y).Land == 0)
                pass.At(x, y) = kWaterBit;
            else if (!TerrainBlocksLandUnit(game, 0, x, y))
                pass.At(x, y) = kLandBit;
        }
    }
    const UnitTable& units = game.Units;
    const int16_t lastCity = std::min(units.CityCount, units.UnitCount);
    for (int16_t city = 1; city <= lastCity; ++city) {
        const CellCoord at = units.Position[city];
        if (map.OnMap(at.x, at.y)) pass.At(at.x, at.y) = kBothBits;
    }
    for (int16_t unit = lastCity + 1; unit <= units.UnitCount; ++unit) {
        const UnitTypeDefinition& def = game.TypeOf(unit);
        const CellCoord at = units.Position[unit];
        if (!def.NoAllegiance || def.Moves != 0 || def.ContainList.empty()) continue;
        if (!map.OnMap(at.x, at.y)) continue;
        const bool onLand = map.At(at).Land != 0;
        for (const int16_t contained : def.ContainList) {
            const UnitTypeDefinition& carried = game.Rules.Type(contained);
            if (carried.ByAir) continue;
            if (carried.ByLand && !onLand) pass.At(at.x, at.y) |= kLandBit;
            if (carried.BySea && onLand) pass.At(at.x, at.y) |= kWaterBit;
        }
    }
}

void FillRegion(Game& game, Work& w, int16_t x, int16_t y, int16_t region) {
    auto& state = game.MapRules;
    auto& pass = w.pass;
    const bool land = game.Map.At(x, y).Land != 0;
    auto& grid = land ? state.LandRegionGrid : state.WaterRegionGrid;
    const int16_t kindBit = land ? kLandBit : kWaterBit;
    auto& stack = w.stack;
    const auto visit = [&](int16_t cx, int16_t cy) {
        stack.push_back({cx, cy});
        pass.At(cx, cy) |= kVisitedBit;
        grid.At(cx, cy) = region;
    };
    stack.clear();
    visit(x, y);
    while (!stack.empty()) {
        const CellCoord c = stack.back();
        stack.pop_back();
        for (int a = c.x - 1; a <= c.x + 1; ++a) {
            for (int b = c.y - 1; b <= c.y + 1; ++b) {
                if (!game.Map.OnMap(a, b)) continue;
                const int16_t value = pass.At(a, b);
                if ((value & kVisitedBit) || !(value & kindBit)) continue;
                visit(static_cast<int16_t>(a), static_cast<int16_t>(b));
            }
        }
    }
}

void LabelMapRegions(Game& game) {
    auto& state = game.MapRules;
    const int16_t width = game.Map.Width();
    const int16_t height = game.Map.Height();
    Work w;
    state.LandRegionGrid.Reset(width, height);
    state.WaterRegionGrid.Reset(width, height);
    w.pass.Reset(width, height);
    MarkPassability(game, w);
    for (int16_t unit = 1; unit <= game.Units.UnitCount; ++unit) {
        const CellCoord at = game.Units.Position[unit];
        if (game.Map.OnMap(at.x, at.y) && w.pass.At(at.x, at.y) == kBothBits)
            w.shared.push_back(at);
    }
    auto& pass = w.pass;
    int16_t region = 0;
    for (int16_t x = 1; x <= width; ++x) {
        for (int16_t y = 1; y <= height; ++y) {
            if (pass.At(x, y) & kVisitedBit) continue;
            for (const CellCoord at : w.shared)
                if (pass.At(at.x, at.y) == kVisitedBoth) pass.At(at.x, at.y) = kBothBits;
            if (pass.At(x, y) == kBothBits) continue;
            FillRegion(game, w, x, y, ++region);
        }
    }
    state.RegionsLabelled = -1;
    CountRegionSizes(game);
}

void NumberMapAreas(Game& game, int16_t player) {
    if (!IsPlayerIndex(player)) return;
    auto& state = game.MapRules;
    if (player > 0 && state.SeeAllTerrain) return;

    MapGrid& map = game.Map;
    PlayerAreas& areas = game.PlayerAreas[player];
    if (player == 0) state.LandCellCount = 0;
    areas.AreaSize.clear();
    areas.AreaCount = 0;
    for (int16_t x = 1; x <= map.Width(); ++x)
        for (int16_t y = 1; y <= map.Height(); ++y)
            map.At(x, y).AreaNumber[player] = 0;

    const auto eligible = [&](const MapCell& cell) {
        return player == 0 || cell.Charted[player] == -1;
    };
    std::vector<CellCoord> stack;
    int16_t counter = 0;
    for (int16_t x = 1; x <= map.Width(); ++x) {
        for (int16_t y = 1; y <= map.Height(); ++y) {
            MapCell& start = map.At(x, y);
            if (start.AreaNumber[player] != 0 || !eligible(start)) continue;
            const int16_t kind = start.Land;
            ++counter;
            int16_t size = 1;
            start.AreaNumber[player] = counter;
            stack.clear();
            stack.push_back({x, y});
            while (!stack.empty()) {
                const CellCoord c = stack.back();
                stack.pop_back();
                for (int a = c.x - 1; a <= c.x + 1; ++a) {
                    for (int b = c.y - 1; b <= c.y + 1; ++b) {
                        if (!map.OnMap(a, b) || (a == c.x && b == c.y)) continue;
                        MapCell& cell = map.At(a, b);
                        if (cell.AreaNumber[player] != 0 || cell.Land != kind || !eligible(cell))
                            continue;
                        stack.push_back({static_cast<int16_t>(a), static_cast<int16_t>(b)});
                        cell.AreaNumber[player] = counter;
                        ++size;
                    }
                }
            }
            areas.AreaSize.resize(counter);
            areas.AreaIsLand.resize(counter);
            areas.AreaSize[counter - 1] = size;
            areas.AreaIsLand[counter - 1] = kind;
            areas.AreaCount = counter;
            if (player == 0 && kind != 0) state.LandCellCount += size;
        }
    }

    if (player != 0 || !state.SeeAllTerrain) return;
    for (int16_t x = 1; x <= map.Width(); ++x) {
        for (int16_t y = 1; y <= map.Height(); ++y) {
            MapCell& cell = map.At(x, y);
            for (int j = 1; j <= kMaxPlayers; ++j) {
                cell.AreaNumber[j] = cell.AreaNumber[0];
                cell.Charted[j] = -1;
            }
        }
    }
    const PlayerAreas& truth = game.PlayerAreas[0];
    const int16_t lastPlayer = std::min(game.PlayerCount, kMaxPlayers);
    for (int16_t i = 1; i <= lastPlayer; ++i) {
        if (!game.Players[i].IsComputer && i != game.LocalPlayer) continue;
        PlayerAreas& copy = game.PlayerAreas[i];
        copy.AreaCount = truth.AreaCount;
        copy.AreaSize.assign(truth.AreaSize.begin(), truth.AreaSize.begin() + truth.AreaCount);
        copy.AreaIsLand.assign(truth.AreaIsLand.begin(),
                               truth.AreaIsLand.begin() + truth.AreaCount);
    }
}

} // namespace reference

constexpr int16_t kBridge = test::kTestTypeCount + 1;
constexpr int16_t kBlockingTerrain = 1;
constexpr int16_t kImpassableTerrain = 2;

// Bridges (stationary installations that carry land units and ships), terrain that blocks
// land units and impassable terrain.
void AddBridgesAndTerrains(Game& game) {
    game.Rules.UnitTypeCount = kBridge;
    game.Rules.UnitTypes.resize(kBridge + 1);
    auto& bridge = game.Rules.UnitTypes[kBridge];
    bridge.Name = "Bridge";
    bridge.NoAllegiance = -1;
    bridge.ContainList = {test::kInfantry, test::kDestroyer};
    game.Rules.Terrains.resize(3);
    game.Rules.TerrainCount = 2;
    game.Rules.Terrains[kBlockingTerrain].LandUnitBlock = -1;
    game.Rules.Terrains[kImpassableTerrain].Impassable = -1;
}

// A random map of land and water with cities, units, bridges (stationary installations
// that carry land units and ships), blocking and impassable terrain, and every player
// having charted a random part of it.
struct RandomMap {
    std::mt19937 rng;
    int side;
    std::vector<std::string> picture;

    RandomMap(uint32_t seed, int side) : rng(seed), side(side) {
        picture.assign(side, std::string(side, '.'));
        const int landShare = 20 + static_cast<int>(rng() % 60);
        for (auto& row : picture)
            for (char& c : row)
                if (static_cast<int>(rng() % 100) < landShare)
                    c = rng() % 30 == 0 ? static_cast<char>('0' + rng() % 3) : '#';
    }

    int16_t Coordinate() { return static_cast<int16_t>(1 + rng() % side); }

    void Populate(TestWorld& world) {
        Game& game = world.game;
        AddBridgesAndTerrains(game);
        for (int k = 0; k < side * side / 12; ++k)
            game.Map.At(Coordinate(), Coordinate()).Terrain = static_cast<int16_t>(1 + rng() % 2);
        const int16_t types[] = {test::kInfantry, test::kDestroyer, kBridge};
        for (int k = 0; k < side * side / 10; ++k)
            world.AddUnit(types[rng() % 3], static_cast<int16_t>(rng() % 3), Coordinate(),
                          Coordinate());
        game.PlayerCount = 4;
        game.Players[2].IsComputer = game.Players[3].IsComputer = -1;
        for (int16_t p = 1; p <= kMaxPlayers; ++p) {
            const int chartedShare = static_cast<int>(rng() % 101);
            for (int16_t x = 1; x <= game.Map.Width(); ++x)
                for (int16_t y = 1; y <= game.Map.Height(); ++y)
                    game.Map.At(x, y).Charted[p] =
                        static_cast<int>(rng() % 100) < chartedShare ? -1 : 0;
        }
    }
};

// What the labelling and the numbering leave behind.
struct Outcome {
    std::vector<int16_t> cells; // per cell: land and water region, then areas and charts
    std::vector<std::vector<int16_t>> areas;
    std::vector<int16_t> counts;

    explicit Outcome(const Game& game) {
        const auto& state = game.MapRules;
        for (int16_t x = 1; x <= game.Map.Width(); ++x) {
            for (int16_t y = 1; y <= game.Map.Height(); ++y) {
                const MapCell& cell = game.Map.At(x, y);
                cells.push_back(state.LandRegionGrid.At(x, y));
                cells.push_back(state.WaterRegionGrid.At(x, y));
                cells.insert(cells.end(), cell.AreaNumber.begin(), cell.AreaNumber.end());
                cells.insert(cells.end(), cell.Charted.begin(), cell.Charted.end());
            }
        }
        for (const PlayerAreas& a : game.PlayerAreas) {
            areas.push_back(a.AreaSize);
            areas.push_back(a.AreaIsLand);
            areas.push_back({a.AreaCount});
        }
        counts = state.RegionCellCount;
        counts.push_back(state.LandCellCount);
        for (int16_t unit = 1; unit <= game.Units.UnitCount; ++unit)
            counts.push_back(game.Units.RegionSize[unit]);
    }
    bool operator==(const Outcome&) const = default;
};

template <typename Labelling> Outcome LabelRandomMap(uint32_t seed, int side, Labelling labelling) {
    RandomMap random(seed, side);
    TestWorld world(random.picture);
    random.Populate(world);
    Game& game = world.game;
    game.MapRules.SeeAllTerrain = seed % 4 == 0 ? -1 : 0;
    // Kinds left from an earlier numbering, which a player who charted nothing keeps.
    game.PlayerAreas[5].AreaIsLand = {-1, 0, -1};
    labelling(game);
    return Outcome(game);
}

TEST(RegionsReference, SameRegionsAreasAndCountsOnRandomMaps) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        const int side = seed % 5 == 0 ? 99 : 3 + static_cast<int>(seed * 7 % 40);
        SCOPED_TRACE("seed " + std::to_string(seed) + " side " + std::to_string(side));
        const Outcome expected = LabelRandomMap(seed, side, [](Game& game) {
            reference::LabelMapRegions(game);
            for (int16_t p = 0; p <= kMaxPlayers; ++p)
                reference::NumberMapAreas(game, p);
        });
        const Outcome actual = LabelRandomMap(seed, side, [](Game& game) {
            LabelMapRegions(game);
            for (int16_t p = 0; p <= kMaxPlayers; ++p)
                NumberMapAreas(game, p);
        });
        EXPECT_TRUE(actual.cells == expected.cells);
        EXPECT_EQ(actual.areas, expected.areas);
        EXPECT_EQ(actual.counts, expected.counts);
    }
}

// Maps crowded with cells closed to both kinds (impassable terrain, land that blocks land
// units) and with cities and bridges, which count as both. A closed cell starts a region of
// its own that takes in the free land or water next to it and takes shared cells back from
// the regions that had them. With bridges on closed cells too, some cells are open to the
// other kind alone.
template <typename Labelling>
Outcome LabelClosedAndSharedMap(uint32_t seed, int side, bool bridgesOnClosedCells,
                                Labelling labelling) {
    std::mt19937 rng(seed);
    std::vector<std::string> picture(side, std::string(side, '.'));
    for (auto& row : picture)
        for (char& c : row)
            c = rng() % 8 == 0 ? static_cast<char>('0' + rng() % 3) : rng() % 2 ? '#' : '.';
    TestWorld world(picture);
    Game& game = world.game;
    AddBridgesAndTerrains(game);
    const auto coordinate = [&] { return static_cast<int16_t>(1 + rng() % side); };
    for (int16_t x = 1; x <= side; ++x)
        for (int16_t y = 1; y <= side; ++y)
            if (rng() % 3 == 0) game.Map.At(x, y).Terrain = static_cast<int16_t>(1 + rng() % 2);
    for (int k = 0; k < side * side / 10; ++k) {
        const int16_t x = coordinate(), y = coordinate();
        if (bridgesOnClosedCells || game.Map.At(x, y).Terrain == 0) world.AddUnit(kBridge, 0, x, y);
    }
    labelling(game);
    return Outcome(game);
}

TEST(RegionsReference, SameRegionsWhereClosedCellsMeetSharedCells) {
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        const int side = seed % 10 == 0 ? 99 : 1 + static_cast<int>(seed * 7 % 30);
        const bool bridgesOnClosedCells = seed % 3 == 0;
        SCOPED_TRACE("seed " + std::to_string(seed) + " side " + std::to_string(side));
        const Outcome expected = LabelClosedAndSharedMap(
            seed, side, bridgesOnClosedCells, [](Game& game) { reference::LabelMapRegions(game); });
        const Outcome actual = LabelClosedAndSharedMap(seed, side, bridgesOnClosedCells,
                                                       [](Game& game) { LabelMapRegions(game); });
        EXPECT_TRUE(actual.cells == expected.cells);
        EXPECT_EQ(actual.counts, expected.counts);
    }
}

// Hand-drawn maps where a numbering could go wrong: islands, lakes inside land, land and
// water touching only at corners, areas along every edge, one-cell areas, and shapes whose
// arms meet only further on (a U, a comb, a spiral, a staircase going back against the
// scan), so that the areas' first cells in column order and in row order differ.
struct AreaCase {
    const char* name;
    std::vector<std::string> picture;
};

const std::vector<AreaCase>& AreaCases() {
    static const std::vector<AreaCase> cases{
        {"islands", {"......", ".##...", ".##.#.", "......", "#....#"}},
        {"lakes inside land", {"#####", "#..##", "#.#.#", "##..#", "#####"}},
        {"corner touches", {"#.#.", ".#.#", "#.#.", ".#.#"}},
        {"edges", {"#..#", "....", "#..#", "#..."}},
        {"one land cell", {"#"}},
        {"one water cell", {"."}},
        {"one row", {"#.#..##.#"}},
        {"one column", {"#", ".", ".", "#", "#", "."}},
        {"U", {"#...#", "#...#", "#####"}},
        {"upside-down U", {"#####", "#...#", "#...#"}},
        {"comb", {"#.#.#.#", "#.#.#.#", "#######"}},
        {"staircase back west", {"...#", "..#.", ".#..", "#..."}},
        {"staircase back east", {"#...", ".#..", "..#.", "...#"}},
        {"spiral", {"#######", "#.....#", "#.###.#", "#.#.#.#", "#.#...#", "#.#####", "#......"}},
    };
    return cases;
}

// Charts that matter to a numbering: everything, a broken pattern, nothing, the same
// pattern again (shared with another player), half of the map.
void ChartForEveryPlayer(Game& game) {
    for (int16_t x = 1; x <= game.Map.Width(); ++x) {
        for (int16_t y = 1; y <= game.Map.Height(); ++y) {
            auto& charted = game.Map.At(x, y).Charted;
            const bool pattern = (x * 3 + y * y) % 4 != 0;
            charted[1] = -1;
            charted[2] = pattern ? -1 : 0;
            charted[3] = 0;
            charted[4] = pattern ? -1 : 0;
            charted[5] = x <= game.Map.Width() / 2 ? -1 : 0;
        }
    }
}

template <typename Numbering> Outcome NumberDrawnMap(const AreaCase& c, Numbering numbering) {
    TestWorld world(c.picture);
    Game& game = world.game;
    game.PlayerCount = 5;
    ChartForEveryPlayer(game);
    game.PlayerAreas[3].AreaIsLand = {-1, 0}; // a player who charts nothing keeps his kinds
    LabelMapRegions(game);
    numbering(game);
    return Outcome(game);
}

const std::vector<int16_t> kEveryPlayer{0, 1, 2, 3, 4, 5};

TEST(RegionsReference, SameAreasOnDrawnMapsOnePlayerAtATimeOrAllInOneSweep) {
    for (const AreaCase& c : AreaCases()) {
        SCOPED_TRACE(c.name);
        const Outcome expected = NumberDrawnMap(c, [](Game& game) {
            for (const int16_t p : kEveryPlayer)
                reference::NumberMapAreas(game, p);
        });
        const Outcome oneByOne = NumberDrawnMap(c, [](Game& game) {
            for (const int16_t p : kEveryPlayer)
                NumberMapAreas(game, p);
        });
        const Outcome oneSweep =
            NumberDrawnMap(c, [](Game& game) { NumberMapAreasOfPlayers(game, kEveryPlayer); });
        EXPECT_TRUE(oneByOne.cells == expected.cells);
        EXPECT_EQ(oneByOne.areas, expected.areas);
        EXPECT_EQ(oneByOne.counts, expected.counts);
        EXPECT_TRUE(oneSweep == expected);
    }
}

// On random maps too, one sweep for several players (in any order, some twice, some whose
// charts are the same) numbers each as the former numbering does, and with SeeAllTerrain
// set it numbers the true map alone and hands it to every player.
TEST(RegionsReference, OneSweepForSeveralPlayersOnRandomMaps) {
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        const int side = seed % 6 == 0 ? 99 : 2 + static_cast<int>(seed * 5 % 30);
        SCOPED_TRACE("seed " + std::to_string(seed) + " side " + std::to_string(side));
        const auto prepare = [seed](Game& game) {
            LabelMapRegions(game);
            if (seed % 3 != 0) return; // player 4 charts what player 2 charts
            for (int16_t x = 1; x <= game.Map.Width(); ++x)
                for (int16_t y = 1; y <= game.Map.Height(); ++y)
                    game.Map.At(x, y).Charted[4] = game.Map.At(x, y).Charted[2];
        };
        const Outcome expected = LabelRandomMap(seed, side, [&](Game& game) {
            prepare(game);
            for (const int16_t p : {4, 0, 2, 5, 1, 3})
                reference::NumberMapAreas(game, p);
        });
        const Outcome actual = LabelRandomMap(seed, side, [&](Game& game) {
            prepare(game);
            NumberMapAreasOfPlayers(game, {4, 0, 2, 4, 5, 7, 1, 3, -1});
        });
        EXPECT_TRUE(actual == expected);
    }
}

// A player whose areas a caller keeps as numbered is left alone, by either call.
TEST(RegionsReference, KeptAreasAreLeftAsTheyStand) {
    TestWorld world({"#.#", "...", "#.#"});
    Game& game = world.game;
    game.MapRules.AreasKeptNumbered = 1U << 2;
    NumberMapAreas(game, 2);
    NumberMapAreasOfPlayers(game, {1, 2});
    EXPECT_EQ(game.PlayerAreas[2].AreaCount, 0);
    EXPECT_EQ(game.Map.At(1, 1).AreaNumber[2], 0);
    EXPECT_EQ(game.PlayerAreas[1].AreaCount, 5);
    game.MapRules.AreasKeptNumbered = 0;
    NumberMapAreas(game, 2);
    EXPECT_EQ(game.PlayerAreas[2].AreaCount, 5);
}

} // namespace
} // namespace vellumar
