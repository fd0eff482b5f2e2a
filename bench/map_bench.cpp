// What grows with the map: the path search (alone and against a plain breadth-first
// search), the region and area numbering and the lines of sight on the largest map, 99 x 99
// cells. Map arguments of the comparison: 0 open land, 1 a water maze, 2 a serpentine of
// walls, 3 no path (the target beyond a strait).
#include <benchmark/benchmark.h>

#include <ctime>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ai/threat_map.h"
#include "support/ascii_map.h"
#include "world/path_search.h"
#include "world/regions.h"
#include "world/terrain_rules.h"

namespace vellumar {
namespace {

constexpr int kSide = 99;

std::vector<std::string> Filled(char c) {
    return std::vector<std::string>(kSide, std::string(kSide, c));
}

// Islands of 8 by 7 cells in a grid of channels, a city on a corner of every other one:
// about eighty land regions and one sea.
std::vector<std::string> Archipelago() {
    std::vector<std::string> picture = Filled('.');
    for (int row = 0; row < kSide; ++row)
        for (int col = 0; col < kSide; ++col)
            if (col % 12 < 8 && row % 10 < 7)
                picture[row][col] = (col % 24 == 0 && row % 10 == 0) ? '1' : '#';
    return picture;
}

// A water lane every third row, joined by one gap at alternate ends: a ship's path winds
// through 33 lanes.
std::vector<std::string> WaterMaze() {
    std::vector<std::string> picture = Filled('#');
    for (int lane = 0; lane * 3 < kSide; ++lane) {
        const int row = lane * 3;
        picture[row] = std::string(kSide, '.');
        if (row + 3 < kSide) {
            const int gapCol = lane % 2 == 0 ? kSide - 1 : 0;
            picture[row + 1][gapCol] = picture[row + 2][gapCol] = '.';
        }
    }
    return picture;
}

void RunFindPath(benchmark::State& state, test::TestWorld& world, int16_t unit, CellCoord to,
                 int16_t expected) {
    Game& game = world.game;
    LabelMapRegions(game);
    const int32_t start = PackCell(game.Units.Position[unit]);
    const int32_t target = PackCell(to);
    for (auto _ : state) {
        const int16_t found =
            FindPath(game, unit, -1, start, target, kPathSearchLimit, kPathNeighbours);
        if (found != expected) state.SkipWithError("unexpected search result");
        benchmark::DoNotOptimize(found);
    }
}

void BM_FindPathOpenLand(benchmark::State& state) {
    test::TestWorld world(Filled('#'));
    const int16_t unit = world.AddUnit(test::kArmour, 1, 1, 1);
    RunFindPath(state, world, unit, {kSide, kSide}, -1);
}
BENCHMARK(BM_FindPathOpenLand);

void BM_FindPathWaterMaze(benchmark::State& state) {
    test::TestWorld world(WaterMaze());
    // Picture row 0 is the northern row kSide; the last lane is row 96, map row 3.
    const int16_t ship = world.AddUnit(test::kDestroyer, 1, 1, kSide);
    RunFindPath(state, world, ship, {1, 3}, -1);
}
BENCHMARK(BM_FindPathWaterMaze);

void BM_FindPathNoPath(benchmark::State& state) {
    // The target lies beyond a strait: the search fills its region up to the limit.
    std::vector<std::string> picture = Filled('#');
    for (auto& row : picture)
        row[kSide - 2] = '.';
    test::TestWorld world(picture);
    const int16_t unit = world.AddUnit(test::kArmour, 1, 1, 1);
    RunFindPath(state, world, unit, {kSide, kSide}, 0);
}
BENCHMARK(BM_FindPathNoPath);

void BM_PathLengthOpenLand(benchmark::State& state) {
    test::TestWorld world(Filled('#'));
    Game& game = world.game;
    const int16_t unit = world.AddUnit(test::kArmour, 1, 1, 1);
    LabelMapRegions(game);
    for (auto _ : state)
        benchmark::DoNotOptimize(PathLength(game, unit, 0, 0, kSide, 60));
}
BENCHMARK(BM_PathLengthOpenLand);

void BM_LabelMapRegions(benchmark::State& state) {
    test::TestWorld world(Archipelago());
    for (auto _ : state) {
        LabelMapRegions(world.game);
        benchmark::DoNotOptimize(world.game.MapRules.LandRegionGrid.At(kSide, kSide));
    }
}
BENCHMARK(BM_LabelMapRegions);

void BM_NumberMapAreas(benchmark::State& state) {
    test::TestWorld world(Archipelago());
    Game& game = world.game;
    // Player 1 has charted the western half.
    for (int x = kSide / 2; x <= kSide; ++x)
        for (int y = 1; y <= kSide; ++y)
            game.Map.At(x, y).Charted[1] = 0;
    const auto player = static_cast<int16_t>(state.range(0));
    for (auto _ : state) {
        NumberMapAreas(game, player);
        benchmark::DoNotOptimize(game.PlayerAreas[player].AreaCount);
    }
}
BENCHMARK(BM_NumberMapAreas)->Arg(0)->Arg(1);

void BM_LineOfSightAcrossTheMap(benchmark::State& state) {
    test::TestWorld world(Filled('.'));
    Game& game = world.game;
    const int16_t unit = world.AddUnit(test::kBattleship, 1, 1, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(LineOfSightBlocked(game, unit, kSide, kSide));
        benchmark::DoNotOptimize(LineOfSightBlocked(game, unit, kSide, 40));
    }
}
BENCHMARK(BM_LineOfSightAcrossTheMap);

void BM_LineOfFireAcrossTheMap(benchmark::State& state) {
    test::TestWorld world(Filled('.'));
    Game& game = world.game;
    const int16_t unit = world.AddUnit(test::kBattleship, 1, 1, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(BombardLineOfFire(game, unit, kSide, kSide));
        benchmark::DoNotOptimize(BombardLineOfFire(game, unit, kSide, 40));
    }
}
BENCHMARK(BM_LineOfFireAcrossTheMap);

// FindPath + TracePath against a plain breadth-first search over the same grid and pairs:
// the same cells are open to both (the start's region; for a computer unit that respects
// them, no occupied or threatened cell but the target). Each iteration runs every pair
// through both and the counters give their times and the ratio, measured in one run.
namespace path_vs_bfs {

// A wall of water every fourth row with one gap at alternate ends: land lanes joined into
// one long serpentine.
std::vector<std::string> Serpentine() {
    std::vector<std::string> picture = Filled('#');
    for (int row = 2; row < kSide; row += 4) {
        picture[row] = std::string(kSide, '.');
        picture[row][(row / 4) % 2 == 0 ? kSide - 1 : 0] = '#';
    }
    return picture;
}

std::vector<std::string> Strait() {
    std::vector<std::string> picture = Filled('#');
    for (auto& row : picture)
        row[kSide / 2] = '.';
    return picture;
}

class PlainBfs {
  public:
    // The path from `from` to `to` over the open cells (the target always open), target
    // first, as TracePath leaves it; empty when there is none.
    template <typename Open>
    const std::vector<CellCoord>& Find(const Game& game, CellCoord from, CellCoord to,
                                       const Open& open) {
        const int width = game.Map.Width();
        const int height = game.Map.Height();
        const auto index = [&](int x, int y) { return y * (width + 1) + x; };
        parent_.assign(static_cast<size_t>(width + 1) * (height + 1), -1);
        queue_.clear();
        path_.clear();
        queue_.push_back(from);
        parent_[index(from.x, from.y)] = index(from.x, from.y);
        for (size_t head = 0; head < queue_.size(); ++head) {
            const CellCoord c = queue_[head];
            if (c == to) {
                for (int at = index(to.x, to.y);; at = parent_[at]) {
                    path_.push_back({static_cast<int16_t>(at % (width + 1)),
                                     static_cast<int16_t>(at / (width + 1))});
                    if (at == index(from.x, from.y)) break;
                }
                return path_;
            }
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) {
                    const int nx = c.x + dx, ny = c.y + dy;
                    if (nx < 1 || ny < 1 || nx > width || ny > height) continue;
                    int& seen = parent_[index(nx, ny)];
                    if (seen != -1) continue;
                    const bool target = nx == to.x && ny == to.y;
                    if (!target && !open(nx, ny)) continue;
                    seen = index(c.x, c.y);
                    queue_.push_back({static_cast<int16_t>(nx), static_cast<int16_t>(ny)});
                }
        }
        return path_;
    }

  private:
    std::vector<int> parent_;
    std::vector<CellCoord> queue_;
    std::vector<CellCoord> path_;
};

enum class Mover { IgnoresOccupants, ComputerRespectsThem };

struct Case {
    std::vector<std::string> picture;
    int16_t type;
    bool otherSide; // the targets lie beyond the strait
};

Case MakeCase(int which) {
    switch (which) {
    case 0:
        return {Filled('#'), test::kArmour, false};
    case 1:
        return {WaterMaze(), test::kDestroyer, false};
    case 2:
        return {Serpentine(), test::kArmour, false};
    default:
        return {Strait(), test::kArmour, true};
    }
}

void BM_FindPathAgainstPlainBfs(benchmark::State& state) {
    const Case c = MakeCase(static_cast<int>(state.range(0)));
    const auto mover = static_cast<Mover>(state.range(1));
    test::TestWorld world(c.picture, 5);
    Game& game = world.game;
    LabelMapRegions(game);
    const bool sea = c.type == test::kDestroyer;
    const auto cellFits = [&](int16_t x, int16_t y) {
        return (game.Map.At(x, y).Land != 0) != sea;
    };
    std::mt19937 rng(42);
    const auto randomCell = [&](int16_t xFrom, int16_t xTo) {
        for (;;) {
            const auto x = static_cast<int16_t>(xFrom + rng() % (xTo - xFrom + 1));
            const auto y = static_cast<int16_t>(1 + rng() % kSide);
            if (cellFits(x, y)) return CellCoord{x, y};
        }
    };
    const int16_t owner = mover == Mover::ComputerRespectsThem ? 2 : 1;
    const int16_t unit =
        world.AddUnit(c.type, owner, randomCell(1, c.otherSide ? kSide / 2 : kSide).x, 1);
    // Enemy units on about one cell in twenty, and a threat on another one in twenty.
    if (mover == Mover::ComputerRespectsThem) {
        game.Players[owner].IsComputer = -1;
        RecreateThreatMap(game);
        for (int k = 0; k < kSide * kSide / 20; ++k) {
            const CellCoord at = randomCell(1, kSide);
            world.AddUnit(sea ? test::kDestroyer : test::kInfantry, 3, at.x, at.y);
            const CellCoord threatened = randomCell(1, kSide);
            game.MapRules.Threats.Mask(owner, threatened.x, threatened.y) |= 1u << (c.type - 1);
        }
    }
    std::vector<std::pair<CellCoord, CellCoord>> pairs;
    for (int k = 0; k < 40; ++k) {
        const CellCoord from = randomCell(1, c.otherSide ? kSide / 2 : kSide);
        const CellCoord to = randomCell(c.otherSide ? kSide / 2 + 2 : 1, kSide);
        pairs.emplace_back(from, to);
    }
    const CellGrid<int16_t>& regions =
        sea ? game.MapRules.WaterRegionGrid : game.MapRules.LandRegionGrid;
    const bool respects = mover == Mover::ComputerRespectsThem;
    const int16_t ignore = respects ? 0 : -1;
    PlainBfs bfs;
    // Thread CPU time: the machine may be busy with other work.
    const auto cpuMicroseconds = [] {
        timespec now{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
    };
    double searchTime = 0, bfsTime = 0;
    size_t found = 0, bfsFound = 0;
    for (auto _ : state) {
        const double t0 = cpuMicroseconds();
        for (const auto& [from, to] : pairs) {
            game.Units.SetPosition(unit, from);
            if (FindPath(game, unit, ignore, PackCell(from), PackCell(to), kPathSearchLimit,
                         kPathNeighbours)) {
                TracePath(game, PackCell(to));
                found += game.MapRules.PathResult.Cells.size();
            }
        }
        const double t1 = cpuMicroseconds();
        for (const auto& [from, to] : pairs) {
            const int16_t region = regions.At(from.x, from.y);
            const auto open = [&](int x, int y) {
                if (regions.At(x, y) != region) return false;
                if (!respects) return true;
                if (IsCellThreatened(game, owner, c.type, static_cast<int16_t>(x),
                                     static_cast<int16_t>(y)))
                    return false;
                const int16_t top = game.Map.At(x, y).TopUnit;
                return top == 0 || (game.TypeOf(top).CityType != 0);
            };
            bfsFound += bfs.Find(game, from, to, open).size();
        }
        const double t2 = cpuMicroseconds();
        searchTime += t1 - t0;
        bfsTime += t2 - t1;
    }
    const auto perPass = [&](double d) { return d / static_cast<double>(state.iterations()); };
    state.counters["search_us"] = perPass(searchTime);
    state.counters["bfs_us"] = perPass(bfsTime);
    state.counters["ratio"] = perPass(searchTime) / perPass(bfsTime);
    state.counters["path_cells"] =
        static_cast<double>(found) / static_cast<double>(state.iterations());
    state.counters["bfs_cells"] =
        static_cast<double>(bfsFound) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FindPathAgainstPlainBfs)
    ->ArgNames({"map", "computer"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

} // namespace path_vs_bfs

} // namespace
} // namespace vellumar
