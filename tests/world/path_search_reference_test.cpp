// The path search holds to the search it replaced, which cleared and closed the whole map
// before every search and flooded all it could reach before giving up: on random maps, with
// random occupants and threats, both give the same answer, search after search, and when a
// path is found the same marks on every cell and the same traced path. Crowded maps, where
// units wall each other and their targets in, hold the searches that stop early.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "ai/threat_map.h"
#include "support/ascii_map.h"
#include "world/path_search.h"
#include "world/regions.h"

namespace vellumar {
namespace {

using test::TestWorld;

// The former search, kept as it was apart from writing its marks into `marks` (indexed as
// the map) instead of the map's cells.
namespace reference {

struct Step {
    int8_t dx;
    int8_t dy;
};
using Order = std::array<Step, 8>;

// These names do not follow the map's compass: here N lowers x and E raises y. The offsets are
// what count.
constexpr Step N{-1, 0}, NE{-1, 1}, E{0, 1}, SE{1, 1}, S{1, 0}, SW{1, -1}, W{0, -1}, NW{-1, -1};
// Each row runs from the least to the most promising step, because the search pushes them on a
// stack and pops the last one first. Row 0 ends in W, N, NW, so NW is tried first. Using fewer
// neighbours skips entries at the front: with 5, row 0 loses SE, S and E.
constexpr std::array<Order, 12> kOrders = {{
    {SE, S, E, SW, NE, W, N, NW},
    {SE, E, S, NE, SW, N, W, NW},
    {S, SE, SW, E, W, NE, NW, N},
    {SW, S, W, SE, NW, E, N, NE},
    {SW, W, S, NW, SE, N, E, NE},
    {W, NW, SW, N, S, NE, SE, E},
    {E, NE, SE, N, S, NW, SW, W},
    {NW, W, N, SW, NE, S, E, SE},
    {NW, N, W, NE, SW, E, S, SE},
    {N, NW, NE, W, E, SW, SE, S},
    {NE, N, E, NW, SE, W, S, SW},
    {NE, E, N, SE, NW, S, W, SW},
}};

// Picks the row from the signs of the offset to the target and, off the axes, from its longer
// side. Ties fall to the second row of a pair: (-5, -3) gives 0, but (-5, -5) gives 1. An offset
// of (0, 0) does not get here, since the search ends within one cell of the target.
size_t OrderIndex(int dx, int dy) {
    const int ax = std::abs(dx);
    const int ay = std::abs(dy);
    if (dx < 0) {
        if (dy < 0) return ax > ay ? 0 : 1;
        if (dy == 0) return 2;
        return ax > ay ? 3 : 4;
    }
    if (dx == 0) return dy > 0 ? 5 : 6;
    if (dy > 0) return ay > ax ? 7 : 8;
    if (dy == 0) return 9;
    return ax > ay ? 10 : 11;
}

// FindPath rebuilds the two grids and TracePath turns the marks into the path. A mark of 0 means
// not reached; a blocked cell is either closed to the unit or already put on the stack.
struct Search {
    CellGrid<int32_t> marks;
    CellGrid<uint8_t> blocked;
    std::vector<CellCoord> path;
};

// A depth-first search that returns -1 once it takes a cell within one step of the target, and 0
// on failure. The path found need not be the shortest. The target itself gets no mark unless it is
// also the start.
int16_t FindPath(Game& game, Search& s, int16_t unit, int16_t ignoreOccupants, int32_t start,
                 int32_t target, int32_t limit, int32_t neighbours) {
    if (unit < 1 || unit > game.Units.UnitCount) return 0;
    const CellCoord from = UnpackCell(start);
    const CellCoord to = UnpackCell(target);
    if (IsOffMap(game, from.x, from.y) || IsOffMap(game, to.x, to.y)) return 0;
    int16_t type = game.Units.UnitType[unit];
    // A city plans for the type it produces; a production that names no type leaves 0, and the
    // search fails.
    if (game.Rules.Type(type).CityType) {
        const int32_t production = game.Units.Production[unit];
        type = game.Rules.IsType(production) ? static_cast<int16_t>(production) : 0;
    }
    if (type == 0) return 0;
    const UnitTypeDefinition& def = game.Rules.Type(type);
    if (def.ByAir) neighbours = 5;
    neighbours = std::clamp<int32_t>(neighbours, 0, 8);
    auto& state = game.MapRules;
    const int16_t width = game.Map.Width();
    const int16_t height = game.Map.Height();
    s.blocked.Reset(width, height, 0);
    if (!RegionGridsCurrent(game)) LabelMapRegions(game);
    const CellGrid<int16_t>* regionGrid = nullptr;
    int16_t region = 0;
    if (!def.ByAir) {
        const int16_t land = state.LandRegionGrid.At(from.x, from.y);
        const int16_t water = state.WaterRegionGrid.At(from.x, from.y);
        // Land comes first, so a unit able to use both keeps to the land region if the start has
        // one. With neither, region stays 0 and the search fails.
        if (land > 0 && def.ByLand) {
            region = land;
            regionGrid = &state.LandRegionGrid;
        } else if (water > 0 && def.BySea) {
            region = water;
            regionGrid = &state.WaterRegionGrid;
        }
        if (region == 0) return 0;
    }
    const int16_t owner = game.Units.Owner[unit];
    const bool computerOwner = IsPlayerIndex(owner) && game.Players[owner].IsComputer;
    const bool citiesOpen = game.Units.SleepsThisTurn[unit] == 0;
    s.marks.Reset(width, height, 0);
    for (int16_t x = 1; x <= width; ++x) {
        for (int16_t y = 1; y <= height; ++y) {
            // Regions bind even when occupants are ignored; threats and units do not, so the
            // continue has to stand between them.
            if (regionGrid != nullptr && regionGrid->At(x, y) != region) s.blocked.At(x, y) = 1;
            if (ignoreOccupants) continue;
            if (computerOwner && IsCellThreatened(game, owner, type, x, y)) s.blocked.At(x, y) = 1;
            const int16_t top = game.Map.At(x, y).TopUnit;
            if (top == 0 || !game.Units.IsValidSlot(top)) continue;
            if (citiesOpen && game.TypeOf(top).CityType) continue;
            if (!(game.Units.Owner[top] == owner && def.ByAir)) s.blocked.At(x, y) = 1;
        }
    }
    // The target is open whatever stands on it or threatens it. The start is closed again below,
    // so that it is not pushed a second time.
    s.blocked.At(from.x, from.y) = 0;
    s.blocked.At(to.x, to.y) = 0;
    std::vector<CellCoord> stack{from};
    s.marks.At(from.x, from.y) = 1;
    int32_t counter = 1;
    s.blocked.At(from.x, from.y) = 1;
    for (int32_t taken = 0;; ++taken) {
        if (taken > limit || stack.empty()) return 0;
        const CellCoord cell = stack.back();
        stack.pop_back();
        const int dx = to.x - cell.x;
        const int dy = to.y - cell.y;
        if (std::abs(dx) <= 1 && std::abs(dy) <= 1) return -1;
        // The counter grows by 9 with each expanded cell, so this cap allows 5556 expansions,
        // however high the limit is.
        if (counter > 50000) return 0;
        // Reserves a block of marks above the earlier ones and hands it out downwards. At the
        // start the counter goes from 1 to 10 and eight open neighbours get 9 down to 2, the best
        // step the lowest; the next cell hands out 18 down to 11. A cell's mark is therefore
        // higher than that of the cell it was pushed from, which TracePath relies on.
        counter += 9;
        const int32_t base = counter;
        const Order& order = kOrders[OrderIndex(dx, dy)];
        for (int32_t position = 8 - neighbours; position < 8; ++position) {
            const int nx = cell.x + order[position].dx;
            const int ny = cell.y + order[position].dy;
            if (IsOffMap(game, nx, ny) || s.blocked.At(nx, ny)) continue;
            if (s.marks.At(nx, ny) != 0) continue;
            stack.push_back({static_cast<int16_t>(nx), static_cast<int16_t>(ny)});
            s.marks.At(nx, ny) = --counter;
            s.blocked.At(nx, ny) = 1;
        }
        counter = base;
    }
}

// Steps from the target to the neighbour with the lowest mark, and on from there. bestMark is kept
// between steps, so the marks strictly fall and the walk ends at the start, whose mark is 1. It
// needs the marks of a successful search and stores the path target first.
void TracePath(const Game& game, Search& s, int32_t target) {
    CellCoord current = UnpackCell(target);
    s.path.assign(1, current);
    int32_t bestMark = INT32_MAX;
    for (;;) {
        CellCoord best{};
        bool found = false;
        for (int a = current.x - 1; a <= current.x + 1; ++a) {
            for (int b = current.y - 1; b <= current.y + 1; ++b) {
                if ((a == current.x && b == current.y) || IsOffMap(game, a, b)) continue;
                const int32_t mark = s.marks.At(a, b);
                if (mark <= 0 || mark >= bestMark) continue;
                bestMark = mark;
                best = {static_cast<int16_t>(a), static_cast<int16_t>(b)};
                found = true;
            }
        }
        if (!found) break;
        s.path.push_back(best);
        current = best;
    }
}

} // namespace reference

// A random map of land blobs and lakes, units of two players (cities too) on it, and for
// the computer player a threat map with scattered bits.
struct RandomGame {
    // ExpectSameSearches goes on drawing from this generator for its queries, so an added or moved
    // draw changes everything that follows for a seed.
    std::mt19937 rng;
    int side;
    std::vector<std::string> picture;

    RandomGame(uint32_t seed, int side) : rng(seed), side(side) {
        picture.assign(side, std::string(side, '.'));
        // Land gets a share of 30 to 79 percent; about one land cell in 40 becomes a city, '1' or
        // '2'.
        const int landShare = 30 + static_cast<int>(rng() % 50);
        for (auto& row : picture)
            for (char& c : row)
                if (static_cast<int>(rng() % 100) < landShare)
                    c = rng() % 40 == 0 ? static_cast<char>('1' + rng() % 2) : '#';
    }

    int16_t Coordinate() { return static_cast<int16_t>(1 + rng() % side); }

    // One unit on about one cell in `cellsPerUnit`.
    void Populate(TestWorld& world, int cellsPerUnit = 8) {
        Game& game = world.game;
        const int16_t types[] = {test::kInfantry, test::kArmour, test::kFighter, test::kDestroyer,
                                 test::kTransport};
        // About one city in six produces nothing, which leads the search to its exit for type 0.
        for (int16_t c = 1; c <= game.Units.CityCount; ++c)
            game.Units.Production[c] = rng() % 6 == 0 ? 0 : types[rng() % 5];
        const int units = side * side / cellsPerUnit;
        for (int i = 0; i < units; ++i) {
            const int16_t type = types[rng() % 5];
            const int16_t x = Coordinate(), y = Coordinate();
            const bool land = game.Map.At(x, y).Land != 0;
            const bool sea = type == test::kDestroyer || type == test::kTransport;
            if (type != test::kFighter && land == sea) continue;
            const int16_t unit = world.AddUnit(type, static_cast<int16_t>(1 + rng() % 2), x, y);
            game.Units.SleepsThisTurn[unit] = rng() % 4 == 0 ? -1 : 0;
        }
        game.Players[2].IsComputer = -1;
        // In about one game in five the threat map is not built. IsCellThreatened then answers -1,
        // which closes the way to player 2's units unless occupants are ignored.
        if (rng() % 5 != 0) {
            RecreateThreatMap(game);
            for (int k = 0; k < side * side / 4; ++k)
                game.MapRules.Threats.Mask(2, Coordinate(), Coordinate()) |= 1u << (rng() % 6);
        }
    }
};

void ExpectSameSearches(uint32_t firstSeed, int cellsPerUnit) {
    // Seeds divisible by 3 use a 99 by 99 map, the others a side of 15, 24, 33, 42 or 51.
    for (uint32_t seed = firstSeed; seed < firstSeed + 24; ++seed) {
        RandomGame random(seed, seed % 3 == 0 ? 99 : 15 + static_cast<int>(seed % 5) * 9);
        TestWorld world(random.picture);
        Game& game = world.game;
        random.Populate(world, cellsPerUnit);
        reference::Search old;
        old.marks.Reset(game.Map.Width(), game.Map.Height(), 0);
        // The 60 queries share one game, so marks or closed cells left over from one search would
        // show up in a later one.
        for (int query = 0; query < 60; ++query) {
            const auto unit = static_cast<int16_t>(1 + random.rng() % game.Units.UnitCount);
            const int32_t start = random.rng() % 3 == 0
                                      ? PackCell(random.Coordinate(), random.Coordinate())
                                      : PackCell(game.Units.Position[unit]);
            const int32_t target = PackCell(random.Coordinate(), random.Coordinate());
            const int16_t ignore = random.rng() % 2 == 0 ? -1 : 0;
            const int32_t limit = random.rng() % 4 == 0 ? 40 : kPathSearchLimit;
            const int32_t neighbours = random.rng() % 6 == 0 ? 5 : kPathNeighbours;
            SCOPED_TRACE("seed " + std::to_string(seed) + " query " + std::to_string(query));
            const int16_t expected =
                reference::FindPath(game, old, unit, ignore, start, target, limit, neighbours);
            ASSERT_EQ(FindPath(game, unit, ignore, start, target, limit, neighbours), expected);
            if (expected == 0) continue; // the marks of a failed search are never read
            // Unreached cells are compared too: they must read 0, whatever earlier searches wrote
            // there.
            for (int16_t x = 1; x <= game.Map.Width(); ++x)
                for (int16_t y = 1; y <= game.Map.Height(); ++y)
                    ASSERT_EQ(game.Map.At(x, y).PathMark, old.marks.At(x, y)) << x << "," << y;
            reference::TracePath(game, old, target);
            TracePath(game, target);
            ASSERT_EQ(game.MapRules.PathResult.Cells, old.path);
        }
    }
}

TEST(FindPathReference, SameAnswersMarksAndPathsOnRandomMaps) {
    ExpectSameSearches(1, 8);
}

TEST(FindPathReference, SameAnswersOnCrowdedMaps) {
    ExpectSameSearches(101, 2);
}

} // namespace
} // namespace vellumar
