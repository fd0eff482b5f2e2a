#include "world/regions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "world/terrain_rules.h"

namespace vellumar {

namespace {

// Which kinds of unit may cross a cell: none (closed), ships, land units or both.
constexpr uint8_t kClosed = 0;
constexpr uint8_t kShips = 1;
constexpr uint8_t kLandUnits = 2;
constexpr uint8_t kBoth = kShips | kLandUnits;

// Steps 2 to 4 of the labelling, per cell in row order: which kinds of unit may cross it, and
// whether it is land (the kind of region it starts). Cities count as both; a stationary
// installation that carries land units across water (or ships across land) adds the other
// kind to its cell.
struct Passability {
    explicit Passability(const Game& game);

    // Whether some cell is open to the other kind alone: a closed cell with an installation.
    // Only the step-by-step fill numbers the regions of such a map.
    bool openToOtherKindOnly = false;
    int width;
    int height;
    std::vector<uint8_t> pass;
    std::vector<uint8_t> land;

  private:
    void MarkTerrain(const Game& game);
    void MarkInstallations(const Game& game, int16_t firstUnit);
};

Passability::Passability(const Game& game)
    : width(game.Map.Width()), height(game.Map.Height()),
      pass(static_cast<size_t>(width) * height, kClosed), land(pass.size(), 0) {
    MarkTerrain(game);
    const UnitTable& units = game.Units;
    const int16_t lastCity = std::min(units.CityCount, units.UnitCount);
    for (int16_t city = 1; city <= lastCity; ++city) {
        const CellCoord at = units.Position[city];
        if (game.Map.OnMap(at.x, at.y))
            pass[static_cast<size_t>(at.y - 1) * width + at.x - 1] = kBoth;
    }
    MarkInstallations(game, static_cast<int16_t>(lastCity + 1));
}

void Passability::MarkTerrain(const Game& game) {
    // Through plain pointers: a byte written through a member would make the compiler read
    // every member again.
    uint8_t* toLand = land.data();
    uint8_t* toPass = pass.data();
    for (int16_t y = 1; y <= height; ++y) {
        const MapCell* row = &game.Map.At(1, y);
        for (int16_t x = 1; x <= width; ++x) {
            const MapCell& cell = row[x - 1];
            *toLand++ = cell.Land != 0;
            uint8_t& cellPass = *toPass++;
            // Plain land and water (no terrain) block nothing: asked only of the others.
            const bool terrain = cell.Terrain >= 1;
            if (terrain && TerrainImpassable(game, x, y)) continue;
            if (cell.Land == 0)
                cellPass = kShips;
            else if (!terrain || !TerrainBlocksLandUnit(game, 0, x, y))
                cellPass = kLandUnits;
        }
    }
}

void Passability::MarkInstallations(const Game& game, int16_t firstUnit) {
    // Per unit type: what it adds to a land cell and to a water cell (0 unless a stationary
    // installation that carries).
    const RuleSet& rules = game.Rules;
    const auto adds = [&](int type) {
        const UnitTypeDefinition& def = rules.Type(type);
        std::array<uint8_t, 2> onWaterOnLand{};
        if (!def.NoAllegiance || def.Moves != 0) return onWaterOnLand;
        for (const int16_t contained : def.ContainList) {
            const UnitTypeDefinition& carried = rules.Type(contained);
            if (carried.ByAir) continue;
            if (carried.ByLand) onWaterOnLand[0] |= kLandUnits;
            if (carried.BySea) onWaterOnLand[1] |= kShips;
        }
        return onWaterOnLand;
    };
    std::vector<std::array<uint8_t, 2>> byType(rules.UnitTypes.size());
    for (size_t type = 0; type < byType.size(); ++type)
        byType[type] = adds(static_cast<int>(type));
    const UnitTable& units = game.Units;
    for (int16_t unit = firstUnit; unit <= units.UnitCount; ++unit) {
        const int16_t type = units.UnitType[unit];
        const auto known = static_cast<size_t>(type);
        const auto added = type >= 0 && known < byType.size() ? byType[known] : adds(type);
        const CellCoord at = units.Position[unit];
        if ((added[0] | added[1]) == 0 || !game.Map.OnMap(at.x, at.y)) continue;
        const size_t i = static_cast<size_t>(at.y - 1) * width + at.x - 1;
        pass[i] |= added[land[i]];
        if (pass[i] == (land[i] ? kShips : kLandUnits)) openToOtherKindOnly = true;
    }
}

// Cells of equal class joined into groups of cells that touch, corners too, in one scan of
// the map in row order (the order the cells lie in): runs of cells of one class along each
// row, joined to the runs of the row before that touch them and are of their class. Each run
// has a label; joined labels form a tree whose root, the smallest, names the group, and a
// group has the cells of its runs and the smallest of their keys.
class RunGroups {
  public:
    static constexpr int kNone = 0;                                  // a cell in no group
    static constexpr int kNoClass = std::numeric_limits<int>::min(); // its class
    static constexpr int kNoKey = std::numeric_limits<int>::max();

    // classAt(cell): the class of a cell in row order; keyOfRun(first, last, y): a run's key.
    template <typename ClassAt, typename KeyOfRun>
    RunGroups(int width, int height, ClassAt classAt, KeyOfRun keyOfRun) {
        // Room for a few runs a row; more come as they are met.
        labels_.reserve(static_cast<size_t>(height) * 8);
        runs_.reserve(labels_.capacity());
        labels_.push_back({kNone, kNoClass, kNoKey, 0});
        runs_.push_back({0, -1, kNone});
        rowStart_.reserve(static_cast<size_t>(height) + 1);
        for (int y = 0; y < height; ++y) {
            rowStart_.push_back(runs_.size());
            const size_t start = static_cast<size_t>(y) * width;
            for (int x = 0; x < width;) {
                const int cls = classAt(start + x);
                if (cls == kNoClass) {
                    ++x;
                    continue;
                }
                const int first = x;
                while (++x < width && classAt(start + x) == cls) {}
                const auto label = static_cast<int>(labels_.size());
                labels_.push_back({label, cls, keyOfRun(first, x - 1, y), x - first});
                runs_.push_back({first, x - 1, label});
            }
            if (y > 0) JoinToRowBefore(y);
        }
        rowStart_.push_back(runs_.size());
        Flatten();
    }

    int LabelCount() const { return static_cast<int>(labels_.size()); }
    bool IsGroup(int label) const { return label != kNone && labels_[label].parent == label; }
    int ClassOf(int group) const { return labels_[group].cls; }
    int KeyOf(int group) const { return labels_[group].key; }
    int SizeOf(int group) const { return labels_[group].size; }

    // Calls f(first, last, group) for the runs of row y (from 0), west to east.
    template <typename F> void ForEachRun(int y, F f) const {
        for (size_t r = rowStart_[y]; r < rowStart_[y + 1]; ++r)
            f(runs_[r].first, runs_[r].last, labels_[runs_[r].label].parent);
    }

    // The group of cell (x, y) (from 0), kNone when it is in no run.
    int GroupAt(int x, int y) const {
        const auto begin = runs_.begin() + static_cast<std::ptrdiff_t>(rowStart_[y]);
        const auto end = runs_.begin() + static_cast<std::ptrdiff_t>(rowStart_[y + 1]);
        const auto after =
            std::upper_bound(begin, end, x, [](int at, const Run& run) { return at < run.first; });
        if (after == begin || std::prev(after)->last < x) return kNone;
        return labels_[std::prev(after)->label].parent;
    }

  private:
    struct Run {
        int first;
        int last;
        int label;
    };
    struct Label {
        int parent;
        int cls;
        int key;  // then, for a group, its smallest
        int size; // then, for a group, its cells
    };

    void JoinToRowBefore(int y) {
        size_t j = rowStart_[y - 1];
        const size_t beforeEnd = rowStart_[y];
        for (size_t r = rowStart_[y]; r < runs_.size(); ++r) {
            const Run& run = runs_[r];
            while (j < beforeEnd && runs_[j].last < run.first - 1)
                ++j;
            const int cls = labels_[run.label].cls;
            int root = run.label; // a new label is its own root, and the largest
            for (size_t k = j; k < beforeEnd && runs_[k].first <= run.last + 1; ++k) {
                if (labels_[runs_[k].label].cls != cls) continue;
                const int other = Root(runs_[k].label);
                if (other == root) continue;
                labels_[std::max(root, other)].parent = std::min(root, other);
                root = std::min(root, other);
            }
            labels_[run.label].parent = root;
        }
    }

    int Root(int label) {
        while (labels_[label].parent != label) {
            labels_[label].parent = labels_[labels_[label].parent].parent;
            label = labels_[label].parent;
        }
        return label;
    }

    // Every label points at its root (a parent is always smaller than its child, so one pass
    // upwards does it), and each root carries its group's cells and smallest key.
    void Flatten() {
        for (size_t label = 1; label < labels_.size(); ++label) {
            Label& l = labels_[label];
            l.parent = labels_[l.parent].parent;
            if (l.parent == static_cast<int>(label)) continue;
            Label& root = labels_[l.parent];
            root.key = std::min(root.key, l.key);
            root.size += l.size;
        }
    }

    std::vector<Run> runs_;        // row by row; run 0 stands for none
    std::vector<size_t> rowStart_; // per row: its first run; then the end
    std::vector<Label> labels_;    // label 0: none
};

// The cells one kind of unit may cross (those counting as both included) in their groups. A
// group's key is the column-order place of its first cell that is not shared, the cell where
// a column-order scan starts its region.
RunGroups KindGroups(const Passability& p, uint8_t kind) {
    const auto crossable = [&](size_t cell) {
        return (p.pass[cell] & kind) != 0 ? 1 : RunGroups::kNoClass;
    };
    const auto firstUnshared = [&](int first, int last, int y) {
        const uint8_t* row = p.pass.data() + static_cast<size_t>(y) * p.width;
        for (int x = first; x <= last; ++x)
            if (row[x] != kBoth) return x * p.height + y;
        return RunGroups::kNoKey;
    };
    return RunGroups(p.width, p.height, crossable, firstUnshared);
}

// The regions of a map whose every cell open to one kind only is of that kind, worked out
// from the groups of cells of each kind. A column-order scan starts a region at the first
// unshared cell of each group that no region took before, and at each closed cell: this one
// takes in every group of its own kind next to it that is still free, and, since shared cells
// are released before each region, also the shared cells next to it, with the shared cells
// joined to those, taking them from the region that had them.
class RegionNumbers {
  public:
    explicit RegionNumbers(const Passability& p)
        : p_(p), groups_{KindGroups(p, kShips), KindGroups(p, kLandUnits)} {
        for (int kind = 0; kind < 2; ++kind)
            regionOf_[kind].assign(groups_[kind].LabelCount(), 0);
        for (const Start& start : StartsInColumnOrder())
            StartRegion(start);
    }

    // Writes the regions into the two grids.
    void Store(CellGrid<int16_t>& landGrid, CellGrid<int16_t>& waterGrid) const {
        std::array<CellGrid<int16_t>*, 2> grids{&waterGrid, &landGrid};
        for (int kind = 0; kind < 2; ++kind) {
            const std::vector<int16_t>& regionOf = regionOf_[kind];
            for (int y = 0; y < p_.height; ++y) {
                int16_t* row = &grids[kind]->At(1, y + 1);
                groups_[kind].ForEachRun(y, [&](int first, int last, int group) {
                    std::fill(row + first, row + last + 1, regionOf[group]);
                });
            }
        }
        for (int kind = 0; kind < 2; ++kind)
            for (size_t piece = 0; piece < pieces_.size(); ++piece)
                if (const int16_t region = pieceRegion_[kind][piece]; region != 0)
                    for (const size_t cell : pieces_[piece])
                        grids[kind]->At(XOf(cell), YOf(cell)) = region;
        for (const Closed& c : closed_)
            grids[c.kind]->At(XOf(c.cell), YOf(c.cell)) = c.region;
    }

  private:
    static uint8_t KindBit(int kind) { return kind == 0 ? kShips : kLandUnits; }

    struct Start {
        int key;
        int kind;
        int group; // RunGroups::kNone for a closed cell
        size_t cell;
    };
    struct Closed {
        size_t cell;
        int kind;
        int16_t region;
    };
    static constexpr int kNoPiece = -1;

    int16_t XOf(size_t cell) const { return static_cast<int16_t>(cell % p_.width + 1); }
    int16_t YOf(size_t cell) const { return static_cast<int16_t>(cell / p_.width + 1); }

    std::vector<Start> StartsInColumnOrder() const {
        std::vector<Start> starts;
        for (int kind = 0; kind < 2; ++kind)
            for (int g = 1; g < groups_[kind].LabelCount(); ++g)
                if (groups_[kind].IsGroup(g) && groups_[kind].KeyOf(g) != RunGroups::kNoKey)
                    starts.push_back({groups_[kind].KeyOf(g), kind, g, 0});
        for (size_t i = 0; i < p_.pass.size(); ++i) {
            if (p_.pass[i] != kClosed) continue;
            const int x = static_cast<int>(i % p_.width), y = static_cast<int>(i / p_.width);
            starts.push_back({x * p_.height + y, p_.land[i], RunGroups::kNone, i});
        }
        std::sort(starts.begin(), starts.end(),
                  [](const Start& a, const Start& b) { return a.key < b.key; });
        return starts;
    }

    void StartRegion(const Start& start) {
        if (start.group != RunGroups::kNone) {
            int16_t& region = regionOf_[start.kind][start.group];
            if (region == 0) region = ++count_;
            return;
        }
        const auto region = ++count_;
        closed_.push_back({start.cell, start.kind, region});
        const int x = static_cast<int>(start.cell % p_.width);
        const int y = static_cast<int>(start.cell / p_.width);
        for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, p_.height - 1); ++ny) {
            for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, p_.width - 1); ++nx) {
                const size_t n = static_cast<size_t>(ny) * p_.width + nx;
                if ((p_.pass[n] & KindBit(start.kind)) == 0) continue;
                int16_t& taken = regionOf_[start.kind][groups_[start.kind].GroupAt(nx, ny)];
                if (taken == 0) taken = region;
                if (p_.pass[n] == kBoth) pieceRegion_[start.kind][PieceOf(n)] = region;
            }
        }
    }

    // The piece of a shared cell: the shared cells joined to it through shared cells, found
    // when first asked for.
    int PieceOf(size_t cell) {
        if (pieceOf_.empty()) pieceOf_.assign(p_.pass.size(), kNoPiece);
        if (pieceOf_[cell] != kNoPiece) return pieceOf_[cell];
        const auto piece = static_cast<int>(pieces_.size());
        for (auto& regions : pieceRegion_)
            regions.push_back(0);
        std::vector<size_t> found{cell};
        pieceOf_[cell] = piece;
        for (size_t k = 0; k < found.size(); ++k) {
            const int x = static_cast<int>(found[k] % p_.width);
            const int y = static_cast<int>(found[k] / p_.width);
            for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, p_.height - 1); ++ny) {
                for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, p_.width - 1); ++nx) {
                    const size_t n = static_cast<size_t>(ny) * p_.width + nx;
                    if (p_.pass[n] != kBoth || pieceOf_[n] != kNoPiece) continue;
                    pieceOf_[n] = piece;
                    found.push_back(n);
                }
            }
        }
        pieces_.push_back(std::move(found));
        return piece;
    }

    const Passability& p_;
    std::array<RunGroups, 2> groups_;              // ships, land units
    std::array<std::vector<int16_t>, 2> regionOf_; // per kind and group; 0: taken by none
    int16_t count_ = 0;
    std::vector<Closed> closed_;
    std::vector<int> pieceOf_; // per cell once a piece is asked for: its piece, if found yet
    std::vector<std::vector<size_t>> pieces_;         // the cells of each piece
    std::array<std::vector<int16_t>, 2> pieceRegion_; // per kind and piece: the last region
                                                      // that took it from a closed cell
};

// Bits of the step-by-step fill's passability.
constexpr int16_t kWaterBit = 1024;
constexpr int16_t kLandBit = 2048;
constexpr int16_t kBothBits = kWaterBit | kLandBit;
constexpr int16_t kVisitedBit = 4096;

// The map in column order (index x * stride + y) with a border of one cell on every side,
// so that the fills need no bounds checks and a scan in index order meets the cells in
// column order.
struct PaddedLayout {
    explicit PaddedLayout(const MapGrid& map)
        : stride(map.Height() + 2), cells(static_cast<size_t>(map.Width() + 2) * stride),
          neighbours{-stride - 1, -stride, -stride + 1, -1, 1, stride - 1, stride, stride + 1} {}
    int IndexOf(int x, int y) const { return x * stride + y; }

    int stride;
    size_t cells;
    std::array<int, 8> neighbours;
};

// The step-by-step fill's working state: which kinds of unit may cross each cell (the border
// is visited and crossable by neither, so no fill enters it), the region of each cell of
// either kind, and the cells counting as both that fills took since the last release.
struct RegionScratch {
    RegionScratch(const MapGrid& map, const Passability& p)
        : layout(map), pass(layout.cells, kVisitedBit), land(layout.cells, 0),
          water(layout.cells, 0) {
        static constexpr std::array<int16_t, 4> kBits{0, kWaterBit, kLandBit, kBothBits};
        size_t i = 0;
        for (int y = 1; y <= p.height; ++y)
            for (int x = 1; x <= p.width; ++x, ++i)
                pass[layout.IndexOf(x, y)] = kBits[p.pass[i]];
    }

    PaddedLayout layout;
    std::vector<int16_t> pass;
    std::vector<int16_t> land;
    std::vector<int16_t> water;
    std::vector<int> takenShared;
    std::vector<int> stack;
};

// The cells counting as both land and water that earlier fills took are open again, so
// that a later fill of the other kind (or of another region of the same kind) can take
// them in too.
void ReleaseSharedCells(RegionScratch& s) {
    for (const int cell : s.takenShared)
        s.pass[cell] = kBothBits;
    s.takenShared.clear();
}

// One region: a fill from the start over the cells that its kind may cross and that no
// fill has visited since the shared cells were last released. The start itself is taken
// whatever it allows, so a cell closed to both kinds gets a region of its own.
void FillRegion(RegionScratch& s, int start, bool land, int16_t region) {
    auto& grid = land ? s.land : s.water;
    const int16_t kindBit = land ? kLandBit : kWaterBit;
    const auto visit = [&](int cell) {
        if (s.pass[cell] == kBothBits) s.takenShared.push_back(cell);
        s.pass[cell] |= kVisitedBit;
        grid[cell] = region;
        s.stack.push_back(cell);
    };
    s.stack.clear();
    visit(start);
    while (!s.stack.empty()) {
        const int c = s.stack.back();
        s.stack.pop_back();
        for (const int step : s.layout.neighbours) {
            const int16_t value = s.pass[c + step];
            if ((value & kVisitedBit) || !(value & kindBit)) continue;
            visit(c + step);
        }
    }
}

// The regions by a fill from each cell a column-order scan meets that no fill took (and that
// does not count as both), into the map's region grids.
void FillRegionsStepByStep(Game& game, const Passability& p) {
    const MapGrid& map = game.Map;
    RegionScratch s(map, p);
    int16_t region = 0;
    for (int x = 1; x <= map.Width(); ++x) {
        for (int y = 1; y <= map.Height(); ++y) {
            const int cell = s.layout.IndexOf(x, y);
            // A cell that counts as both never starts a region.
            if ((s.pass[cell] & kVisitedBit) || s.pass[cell] == kBothBits) continue;
            ReleaseSharedCells(s);
            FillRegion(s, cell, map.At(x, y).Land != 0, ++region);
        }
    }
    auto& state = game.MapRules;
    for (int y = 1; y <= map.Height(); ++y) {
        for (int x = 1; x <= map.Width(); ++x) {
            const int cell = s.layout.IndexOf(x, y);
            state.LandRegionGrid.At(x, y) = s.land[cell];
            state.WaterRegionGrid.At(x, y) = s.water[cell];
        }
    }
}

// The kinds and charts of the map's cells, read in one sweep for any number of area
// numberings: per cell in row order its Land and which players may number it (bit p set
// when player p has charted it; bit 0, the true map, always).
struct ChartedCells {
    explicit ChartedCells(const MapGrid& map)
        : width(map.Width()), height(map.Height()), land(static_cast<size_t>(width) * height),
          charts(land.size()) {
        // Through plain pointers and a local set of patterns: a byte written through a
        // member would make the compiler read every member again.
        int16_t* toLand = land.data();
        uint8_t* toCharts = charts.data();
        uint64_t met = 0;
        for (int16_t y = 1; y <= height; ++y) {
            const MapCell* row = &map.At(1, y);
            for (int x = 0; x < width; ++x) {
                const MapCell& cell = row[x];
                unsigned bits = 1;
                for (int p = 1; p < kPlayerSlots; ++p)
                    bits |= static_cast<unsigned>(cell.Charted[p] == -1) << p;
                *toLand++ = cell.Land;
                *toCharts++ = static_cast<uint8_t>(bits);
                met |= uint64_t{1} << bits;
            }
        }
        for (unsigned bits = 0; bits < patterns.size(); ++bits)
            patterns[bits] = ((met >> bits) & 1U) != 0;
    }

    // Players p and q number the same areas when every cell charted by one is charted by
    // the other.
    bool SameCharts(int p, int q) const {
        for (unsigned bits = 0; bits < patterns.size(); ++bits)
            if (patterns[bits] && ((bits >> p) & 1U) != ((bits >> q) & 1U)) return false;
        return true;
    }

    int width;
    int height;
    std::vector<int16_t> land;
    std::vector<uint8_t> charts;
    std::array<bool, 1U << kPlayerSlots> patterns{}; // the charts' bits met on some cell
};

// The class of a cell for the player's areas: its Land if he has charted it.
auto ChartedLand(const ChartedCells& cells, int player) {
    const auto bit = static_cast<uint8_t>(1U << player);
    return [&cells, bit](size_t i) {
        return (cells.charts[i] & bit) != 0 ? cells.land[i] : RunGroups::kNoClass;
    };
}

// One player's areas: the groups of cells he has charted that are of one Land. Areas are
// numbered in column order of their first cell, the order in which a fill started by a
// column-order scan meets them.
class AreaLabels {
  public:
    AreaLabels(const ChartedCells& cells, int player)
        : groups_(cells.width, cells.height, ChartedLand(cells, player),
                  [&](int first, int, int y) {
                      return first * cells.height + y; // the run's first cell in column order
                  }) {
        for (int label = 1; label < groups_.LabelCount(); ++label)
            if (groups_.IsGroup(label)) roots_.push_back(label);
        std::sort(roots_.begin(), roots_.end(),
                  [&](int a, int b) { return groups_.KeyOf(a) < groups_.KeyOf(b); });
        areaOf_.assign(groups_.LabelCount(), 0);
        for (size_t a = 0; a < roots_.size(); ++a)
            areaOf_[roots_[a]] = static_cast<int16_t>(a + 1);
    }

    int AreaCount() const { return static_cast<int>(roots_.size()); }
    // Area a (1 .. AreaCount) in column order: its cells and its kind.
    int SizeOf(int area) const { return groups_.SizeOf(roots_[area - 1]); }
    int16_t KindOf(int area) const {
        return static_cast<int16_t>(groups_.ClassOf(roots_[area - 1]));
    }
    // Writes the areas of row y (from 0) into the player's AreaNumber of its cells; 0 where
    // he has not charted.
    void WriteRow(int y, MapCell* row, int width, int16_t player) const {
        int next = 0; // the first cell not yet written
        groups_.ForEachRun(y, [&](int first, int last, int group) {
            for (; next < first; ++next)
                row[next].AreaNumber[player] = 0;
            const int16_t area = areaOf_[group];
            for (; next <= last; ++next)
                row[next].AreaNumber[player] = area;
        });
        for (; next < width; ++next)
            row[next].AreaNumber[player] = 0;
    }

  private:
    RunGroups groups_;
    std::vector<int> roots_;      // the areas' groups, area 1 first
    std::vector<int16_t> areaOf_; // per group: its area
};

// The player's area table from the labels: count, sizes and kinds (and for the true map the
// land cells). The kinds of a player who charted nothing stay as they were.
void StoreAreaTable(Game& game, int16_t player, const AreaLabels& labels) {
    PlayerAreas& areas = game.PlayerAreas[player];
    const int count = labels.AreaCount();
    if (player == 0) game.MapRules.LandCellCount = 0;
    areas.AreaCount = static_cast<int16_t>(count);
    areas.AreaSize.resize(count);
    if (count > 0) areas.AreaIsLand.resize(count);
    for (int a = 1; a <= count; ++a) {
        const auto size = static_cast<int16_t>(labels.SizeOf(a));
        areas.AreaSize[a - 1] = size;
        areas.AreaIsLand[a - 1] = labels.KindOf(a);
        if (player == 0 && labels.KindOf(a) != 0) game.MapRules.LandCellCount += size;
    }
}

// The true map's areas and every cell given to every player, while SeeAllTerrain is set.
void GiveTrueAreasToEveryPlayer(Game& game) {
    MapGrid& map = game.Map;
    for (int16_t y = 1; y <= map.Height(); ++y) {
        for (int16_t x = 1; x <= map.Width(); ++x) {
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

// Whether NumberMapAreas would number the player now.
bool NumbersAreasOf(const Game& game, int16_t player) {
    if (!IsPlayerIndex(player)) return false;
    if ((game.MapRules.AreasKeptNumbered >> player) & 1U) return false;
    return player == 0 || game.MapRules.SeeAllTerrain == 0;
}

} // namespace

bool RegionGridsCurrent(const Game& game) {
    const auto& state = game.MapRules;
    const auto matches = [&](const CellGrid<int16_t>& grid) {
        return !grid.Empty() && grid.Width() == game.Map.Width() &&
               grid.Height() == game.Map.Height();
    };
    return state.RegionsLabelled != 0 && matches(state.LandRegionGrid) &&
           matches(state.WaterRegionGrid);
}

void LabelMapRegions(Game& game) {
    auto& state = game.MapRules;
    const MapGrid& map = game.Map;
    state.LandRegionGrid.Reset(map.Width(), map.Height());
    state.WaterRegionGrid.Reset(map.Width(), map.Height());
    const Passability passability(game);
    if (passability.openToOtherKindOnly)
        FillRegionsStepByStep(game, passability);
    else
        RegionNumbers(passability).Store(state.LandRegionGrid, state.WaterRegionGrid);
    state.RegionsLabelled = -1;
    CountRegionSizes(game);
}

namespace {

// Whether a water cell of the region lies next to the cell.
bool TouchesWaterOfRegion(const Game& game, CellCoord at, int16_t region) {
    const auto& water = game.MapRules.WaterRegionGrid;
    for (int y = at.y - 1; y <= at.y + 1; ++y)
        for (int x = at.x - 1; x <= at.x + 1; ++x) {
            if (game.Map.OnMap(x, y) && water.InGrid(x, y) && game.Map.At(x, y).Land == 0 &&
                water.At(x, y) == region)
                return true;
        }
    return false;
}

} // namespace

void CountRegionSizes(Game& game) {
    auto& state = game.MapRules;
    const auto& water = state.WaterRegionGrid;
    auto& counts = state.RegionCellCount;
    counts.clear();
    for (int16_t y = 1; y <= water.Height(); ++y) {
        for (int16_t x = 1; x <= water.Width(); ++x) {
            const int16_t region = water.At(x, y);
            if (region < 1) continue;
            if (static_cast<size_t>(region) >= counts.size()) counts.resize(region + 1, 0);
            ++counts[region];
        }
    }
    UnitTable& units = game.Units;
    const int16_t lastCity = std::min(units.CityCount, units.UnitCount);
    for (int16_t city = 1; city <= lastCity; ++city) {
        const CellCoord at = units.Position[city];
        int16_t region = water.InGrid(at.x, at.y) && !water.Empty() ? water.At(at.x, at.y) : 0;
        const MapCell* cell = game.Map.Find(at.x, at.y);
        if (region >= 1 && cell != nullptr && cell->Land != 0 &&
            !TouchesWaterOfRegion(game, at, region))
            region = 0; // reached through a neighbouring city only
        units.RegionSize[city] =
            region < 1 || static_cast<size_t>(region) >= counts.size() ? 0 : counts[region];
    }
}

void NumberMapAreas(Game& game, int16_t player) {
    NumberMapAreasOfPlayers(game, {player});
}

void NumberMapAreasOfPlayers(Game& game, const std::vector<int16_t>& players) {
    std::vector<int16_t> numbered;
    for (const int16_t p : players)
        if (NumbersAreasOf(game, p) &&
            std::find(numbered.begin(), numbered.end(), p) == numbered.end())
            numbered.push_back(p);
    if (numbered.empty()) return;

    MapGrid& map = game.Map;
    const ChartedCells cells(map);
    // Players who charted the same cells share one labelling.
    struct Shared {
        std::unique_ptr<AreaLabels> labels;
        std::vector<int16_t> players;
    };
    std::vector<Shared> numberings;
    for (const int16_t p : numbered) {
        const auto same = std::find_if(numberings.begin(), numberings.end(), [&](const Shared& n) {
            return cells.SameCharts(n.players.front(), p);
        });
        if (same != numberings.end()) {
            same->players.push_back(p);
            continue;
        }
        numberings.push_back({std::make_unique<AreaLabels>(cells, p), {p}});
    }
    for (const Shared& n : numberings)
        for (const int16_t p : n.players)
            StoreAreaTable(game, p, *n.labels);
    // Row by row, each numbering's players in turn: a row of cells stays in the cache.
    for (int16_t y = 1; y <= map.Height(); ++y) {
        MapCell* row = &map.At(1, y);
        for (const Shared& n : numberings)
            for (const int16_t p : n.players)
                n.labels->WriteRow(y - 1, row, map.Width(), p);
    }
    if (game.MapRules.SeeAllTerrain != 0) GiveTrueAreasToEveryPlayer(game);
}

void BuildMapSectors(Game& game) {
    const int16_t width = game.Map.Width();
    const int16_t height = game.Map.Height();
    // Never exactly half-way for the map sizes the game allows.
    const auto a = static_cast<int16_t>(std::lround(width / 3.0));
    const auto b = static_cast<int16_t>(std::lround(height / 3.0));
    auto& sectors = game.MapRules.MapSectors;
    for (int16_t i = 1; i <= 3; ++i) {
        for (int16_t j = 1; j <= 3; ++j) {
            MapSector& s = sectors[i - 1][j - 1];
            s.x1 = static_cast<int16_t>(a * (i - 1) + 1);
            s.x2 = static_cast<int16_t>(a * i);
            s.y1 = static_cast<int16_t>(b * (j - 1) + 1);
            s.y2 = static_cast<int16_t>(b * j + 1); // one row of overlap with the next
        }
    }
    for (int j = 0; j < 3; ++j)
        sectors[2][j].x2 = width;
    for (int i = 0; i < 3; ++i)
        sectors[i][2].y2 = height;
}

int16_t SectorOfCell(const Game& game, int16_t x, int16_t y) {
    if (game.MapBuilderActive) return 0;
    const auto& sectors = game.MapRules.MapSectors;
    for (int16_t i = 1; i <= 3; ++i) {
        for (int16_t j = 1; j <= 3; ++j) {
            const MapSector& s = sectors[i - 1][j - 1];
            if (s.x1 <= x && x <= s.x2 && s.y1 <= y && y <= s.y2)
                return static_cast<int16_t>(i * 10 + j);
        }
    }
    return 0;
}

} // namespace vellumar
