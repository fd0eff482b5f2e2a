#include "world/path_search.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "ai/threat_map.h"
#include "world/regions.h"

namespace vellumar {

namespace {

struct Step {
    int8_t dx;
    int8_t dy;
};
using NeighbourOrder = std::array<Step, 8>;

// The search's own letters for the eight steps; they do not follow the map's compass.
constexpr Step LetterStep(std::string_view letter) {
    if (letter == "n") return {-1, 0};
    if (letter == "ne") return {-1, 1};
    if (letter == "e") return {0, 1};
    if (letter == "se") return {1, 1};
    if (letter == "s") return {1, 0};
    if (letter == "sw") return {1, -1};
    if (letter == "w") return {0, -1};
    return {-1, -1}; // "nw"
}

constexpr NeighbourOrder ParseOrder(std::string_view text) {
    NeighbourOrder order{};
    for (size_t position = 0; position < order.size(); ++position) {
        const size_t comma = text.find(',');
        order[position] = LetterStep(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    }
    return order;
}

// The twelve orders, chosen by the target's offset (see OrderIndex). Neighbours are pushed
// in list order, so the last letter is tried first.
constexpr std::array<std::string_view, 12> kNeighbourOrderTexts = {
    "se,s,e,sw,ne,w,n,nw", // dx < 0, dy < 0, |dx| > |dy|
    "se,e,s,ne,sw,n,w,nw", // dx < 0, dy < 0, |dx| <= |dy|
    "s,se,sw,e,w,ne,nw,n", // dx < 0, dy = 0
    "sw,s,w,se,nw,e,n,ne", // dx < 0, dy > 0, |dx| > |dy|
    "sw,w,s,nw,se,n,e,ne", // dx < 0, dy > 0, |dx| <= |dy|
    "w,nw,sw,n,s,ne,se,e", // dx = 0, dy > 0
    "e,ne,se,n,s,nw,sw,w", // dx = 0, dy < 0
    "nw,w,n,sw,ne,s,e,se", // dx > 0, dy > 0, |dy| > |dx|
    "nw,n,w,ne,sw,e,s,se", // dx > 0, dy > 0, |dy| <= |dx|
    "n,nw,ne,w,e,sw,se,s", // dx > 0, dy = 0
    "ne,n,e,nw,se,w,s,sw", // dx > 0, dy < 0, |dx| > |dy|
    "ne,e,n,se,nw,s,w,sw", // dx > 0, dy < 0, |dx| <= |dy|
};

constexpr std::array<NeighbourOrder, 12> ParseOrders() {
    std::array<NeighbourOrder, 12> orders{};
    for (size_t i = 0; i < orders.size(); ++i)
        orders[i] = ParseOrder(kNeighbourOrderTexts[i]);
    return orders;
}
constexpr std::array<NeighbourOrder, 12> kNeighbourOrders = ParseOrders();

// Toward (+5, +5) the diagonal comes first, then the straight step along x.
static_assert(kNeighbourOrders[8][7].dx == 1 && kNeighbourOrders[8][7].dy == 1);
static_assert(kNeighbourOrders[8][6].dx == 1 && kNeighbourOrders[8][6].dy == 0);

// The order for the offset (dx, dy) from the cell being expanded to the target. On a
// diagonal the second row of each pair applies.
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

constexpr int32_t kMarkCounterLimit = 50000;

void EnsureRegions(Game& game) {
    if (!RegionGridsCurrent(game)) LabelMapRegions(game);
}

// The type a unit's path is planned for: its own, or for a city the unit type it produces;
// 0 when a city produces no unit type.
int16_t PlanningType(const Game& game, int16_t unit) {
    const int16_t type = game.Units.UnitType[unit];
    if (!game.Rules.Type(type).CityType) return type;
    const int32_t production = game.Units.Production[unit];
    return game.Rules.IsType(production) ? static_cast<int16_t>(production) : 0;
}

// What closes a cell to one search (step 5): another region than the start's, and unless
// occupants are ignored, a threat to a computer player's unit or a unit it may not pass.
// Asked only of the cells the search reaches, once each.
class CellCloser {
  public:
    CellCloser(const Game& game, int16_t unit, int16_t type, bool ignoreOccupants,
               const CellGrid<int16_t>* regionGrid, int16_t region)
        : game_(game), regionGrid_(regionGrid), region_(region), type_(type),
          owner_(game.Units.Owner[unit]), ignoreOccupants_(ignoreOccupants),
          threatsApply_(IsPlayerIndex(owner_) && game.Players[owner_].IsComputer),
          citiesOpen_(game.Units.SleepsThisTurn[unit] == 0),
          byAir_(game.Rules.Type(type).ByAir != 0) {}

    bool Closed(int x, int y, const MapCell& cell) const {
        if (regionGrid_ != nullptr && regionGrid_->At(x, y) != region_) return true;
        if (ignoreOccupants_) return false;
        if (OccupantCloses(cell.TopUnit)) return true;
        return threatsApply_ && IsCellThreatened(game_, owner_, type_, static_cast<int16_t>(x),
                                                 static_cast<int16_t>(y));
    }

  private:
    bool OccupantCloses(int16_t top) const {
        if (top == 0 || !game_.Units.IsValidSlot(top)) return false;
        if (citiesOpen_ && game_.TypeOf(top).CityType) return false;
        return !(game_.Units.Owner[top] == owner_ && byAir_);
    }

    const Game& game_;
    const CellGrid<int16_t>* regionGrid_;
    int16_t region_;
    int16_t type_;
    int16_t owner_;
    bool ignoreOccupants_;
    bool threatsApply_;
    bool citiesOpen_;
    bool byAir_;
};

// A cell's stamp holds the search's generation times four and which of the two floods of
// the search have settled it: the search itself (pushed, or closed for the whole search) and
// the flood from the target (below). A stamp of an earlier generation counts as neither, so
// no search clears the grid.
constexpr uint32_t kSearchSettled = 1;
constexpr uint32_t kTargetSideSettled = 2;
constexpr uint32_t kFloodBits = kSearchSettled | kTargetSideSettled;
constexpr uint32_t kStampsPerGeneration = 4;
constexpr uint32_t kLastGeneration = UINT32_MAX / kStampsPerGeneration;

// The stamps of one generation.
struct Stamps {
    explicit Stamps(uint32_t generation) : base(generation * kStampsPerGeneration) {}

    // Settles the cell for one flood; false when that flood had settled it already.
    bool Settle(uint32_t& stamp, uint32_t flood) const {
        const uint32_t now = (stamp & ~kFloodBits) == base ? stamp : base;
        if ((now & flood) != 0) return false;
        stamp = now | flood;
        return true;
    }

    uint32_t base;
};

// Clears the marks the last search left (only it set any) and starts a new generation of
// the stamp grid, so that no cell of this search counts as settled yet.
Stamps StartSearch(Game& game) {
    MapRulesState& state = game.MapRules;
    for (const CellCoord c : state.MarkedCells)
        if (MapCell* cell = game.Map.Find(c.x, c.y)) cell->PathMark = 0;
    state.MarkedCells.clear();
    auto& stamps = state.SearchStamps;
    const int16_t width = game.Map.Width();
    const int16_t height = game.Map.Height();
    if (stamps.Width() != width || stamps.Height() != height || stamps.Empty() ||
        ++state.SearchGeneration > kLastGeneration) {
        stamps.Reset(width, height, 0);
        state.SearchGeneration = 1;
    }
    return Stamps(state.SearchGeneration);
}

void SetMark(Game& game, CellCoord c, MapCell& cell, int32_t mark) {
    cell.PathMark = mark;
    game.MapRules.MarkedCells.push_back(c);
}

// The cells joined to the target: a flood over the cells open to the search, from the
// target's open neighbours. The search ends well only by taking a neighbour of the target,
// and it takes only open cells joined to the start, so once this flood has run out without
// meeting the start no path exists and the search can stop. The flood starts once the search
// has taken a first batch of cells (a short search never pays for it) and is held to an
// eighth of the search's work: a search that finds nothing then costs about eight times the
// smaller of the start's side and the target's, and one that finds its path an eighth more
// at most.
class TargetSide {
  public:
    enum class Outcome { Unknown, Unreachable, MeetsStart };

    TargetSide(Game& game, const CellCloser& closer, CellCoord start, CellCoord target,
               Stamps stamps)
        : map_(game.Map), closer_(closer), start_(start), target_(target), stamps_(stamps),
          grid_(game.MapRules.SearchStamps) {}

    // Lets the flood catch up with a search that has taken `taken` cells, a batch at a time.
    Outcome CatchUp(int32_t taken) {
        if (taken < nextCatchUp_) return outcome_;
        if (nextCatchUp_ == kCatchUpBatch) Start();
        nextCatchUp_ = taken + kCatchUpBatch;
        const int32_t allowed = taken / kShareOfSearch;
        while (outcome_ == Outcome::Unknown && work_ < allowed && !stack_.empty()) {
            const CellCoord cell = stack_.back();
            stack_.pop_back();
            ++work_;
            Expand(cell);
        }
        if (outcome_ == Outcome::Unknown && stack_.empty()) outcome_ = Outcome::Unreachable;
        return outcome_;
    }

  private:
    static constexpr int32_t kShareOfSearch = 8;
    static constexpr int32_t kCatchUpBatch = 32;

    // The target is never a way through: a search that takes a cell next to it has ended.
    void Start() {
        stamps_.Settle(grid_.At(target_.x, target_.y), kTargetSideSettled);
        Expand(target_);
    }

    void Expand(CellCoord cell) {
        for (int nx = cell.x - 1; nx <= cell.x + 1; ++nx) {
            for (int ny = cell.y - 1; ny <= cell.y + 1; ++ny) {
                if (!map_.OnMap(nx, ny)) continue;
                if (!stamps_.Settle(grid_.At(nx, ny), kTargetSideSettled)) continue;
                if (nx == start_.x && ny == start_.y) {
                    outcome_ = Outcome::MeetsStart;
                    return;
                }
                if (closer_.Closed(nx, ny, map_.At(nx, ny))) continue;
                stack_.push_back({static_cast<int16_t>(nx), static_cast<int16_t>(ny)});
            }
        }
    }

    const MapGrid& map_;
    const CellCloser& closer_;
    CellCoord start_;
    CellCoord target_;
    Stamps stamps_;
    CellGrid<uint32_t>& grid_;
    std::vector<CellCoord> stack_;
    int32_t work_ = 0;
    int32_t nextCatchUp_ = kCatchUpBatch;
    Outcome outcome_ = Outcome::Unknown;
};

} // namespace

bool IsOffMap(const Game& game, int x, int y) {
    return x <= 0 || y <= 0 || x > game.Map.Width() || y > game.Map.Height();
}

int16_t CanReachCell(Game& game, int16_t type, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (IsOffMap(game, x1, y1) || IsOffMap(game, x2, y2)) return 0;
    EnsureRegions(game);
    const UnitTypeDefinition& def = game.Rules.Type(type);
    const auto& land = game.MapRules.LandRegionGrid;
    const auto& water = game.MapRules.WaterRegionGrid;
    if (def.ByLand && land.At(x1, y1) == land.At(x2, y2)) return -1;
    if (def.ByAir) return -1;
    if (def.BySea && water.At(x1, y1) == water.At(x2, y2)) return -1;
    return 0;
}

int16_t FindPath(Game& game, int16_t unit, int16_t ignoreOccupants, int32_t start, int32_t target,
                 int32_t limit, int32_t neighbours) {
    if (unit < 1 || unit > game.Units.UnitCount) return 0;
    const CellCoord from = UnpackCell(start);
    const CellCoord to = UnpackCell(target);
    if (IsOffMap(game, from.x, from.y) || IsOffMap(game, to.x, to.y)) return 0;
    const int16_t type = PlanningType(game, unit);
    if (type == 0) return 0;
    const UnitTypeDefinition& def = game.Rules.Type(type);
    if (def.ByAir) neighbours = 5;
    neighbours = std::clamp<int32_t>(neighbours, 0, 8);

    auto& state = game.MapRules;
    const int16_t width = game.Map.Width();
    const int16_t height = game.Map.Height();
    EnsureRegions(game);

    const CellGrid<int16_t>* regionGrid = nullptr;
    int16_t region = 0;
    if (!def.ByAir) {
        const int16_t land = state.LandRegionGrid.At(from.x, from.y);
        const int16_t water = state.WaterRegionGrid.At(from.x, from.y);
        if (land > 0 && def.ByLand) {
            region = land;
            regionGrid = &state.LandRegionGrid;
        } else if (water > 0 && def.BySea) {
            region = water;
            regionGrid = &state.WaterRegionGrid;
        }
        if (region == 0) return 0;
    }
    const CellCloser closer(game, unit, type, ignoreOccupants != 0, regionGrid, region);
    ++state.PathSearchCount;
    const Stamps generation = StartSearch(game);
    auto& stamps = state.SearchStamps;

    // Every cell is pushed at most once (it is settled as it is pushed), so a stack of the
    // map's size never overflows.
    auto& stack = state.SearchStack;
    stack.reserve(static_cast<size_t>(width + 1) * (height + 1));
    stack.clear();
    stack.push_back(from);
    SetMark(game, from, game.Map.At(from), 1);
    generation.Settle(stamps.At(from.x, from.y), kSearchSettled);
    int32_t counter = 1;
    TargetSide targetSide(game, closer, from, to, generation);

    for (int32_t taken = 0;; ++taken) {
        if (taken > limit || stack.empty()) return 0;
        if (targetSide.CatchUp(taken) == TargetSide::Outcome::Unreachable) return 0;
        const CellCoord cell = stack.back();
        stack.pop_back();
        const int dx = to.x - cell.x;
        const int dy = to.y - cell.y;
        if (std::abs(dx) <= 1 && std::abs(dy) <= 1) return -1;

        if (counter > kMarkCounterLimit) return 0;
        counter += 9;
        const int32_t base = counter;
        const NeighbourOrder& order = kNeighbourOrders[OrderIndex(dx, dy)];
        for (int32_t position = 8 - neighbours; position < 8; ++position) {
            const int nx = cell.x + order[position].dx;
            const int ny = cell.y + order[position].dy;
            if (nx < 1 || ny < 1 || nx > width || ny > height) continue;
            // Settled now: pushed, or closed for this whole search.
            if (!generation.Settle(stamps.At(nx, ny), kSearchSettled)) continue;
            MapCell& next = game.Map.At(nx, ny);
            const bool isTarget = nx == to.x && ny == to.y;
            if (!isTarget && closer.Closed(nx, ny, next)) continue;
            const CellCoord c{static_cast<int16_t>(nx), static_cast<int16_t>(ny)};
            stack.push_back(c);
            SetMark(game, c, next, --counter);
        }
        counter = base;
    }
}

void TracePath(Game& game, int32_t target) {
    auto& path = game.MapRules.PathResult;
    CellCoord current = UnpackCell(target);
    path.Cells.reserve(static_cast<size_t>(game.Map.Width() + 1) * (game.Map.Height() + 1));
    path.Cells.clear();
    path.Cells.push_back(current);
    int32_t bestMark = INT32_MAX;
    for (;;) {
        CellCoord best{};
        bool found = false;
        for (int a = current.x - 1; a <= current.x + 1; ++a) {
            for (int b = current.y - 1; b <= current.y + 1; ++b) {
                if ((a == current.x && b == current.y) || IsOffMap(game, a, b)) continue;
                const int32_t mark = game.Map.At(a, b).PathMark;
                if (mark <= 0 || mark >= bestMark) continue;
                bestMark = mark;
                best = {static_cast<int16_t>(a), static_cast<int16_t>(b)};
                found = true;
            }
        }
        if (!found) break;
        path.Cells.push_back(best);
        current = best;
    }
    path.Count = static_cast<int16_t>(path.Cells.size());
}

int16_t PathLength(Game& game, int16_t unit, int16_t x, int16_t y, int16_t tx, int16_t ty) {
    if (unit < 1 || unit > game.Units.UnitCount) return kNoPathLength;
    const CellCoord source = x == 0 ? game.Units.Position[unit] : CellCoord{x, y};
    if (!CanReachCell(game, game.Units.UnitType[unit], source.x, source.y, tx, ty))
        return kNoPathLength;
    const int32_t target = PackCell(tx, ty);
    if (!FindPath(game, unit, -1, PackCell(source), target, kPathSearchLimit, kPathNeighbours))
        return kNoPathLength;
    TracePath(game, target);
    return game.MapRules.PathResult.Count;
}

} // namespace vellumar
