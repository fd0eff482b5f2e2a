#include "movement/move_queue.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

#include "movement/status_flags.h"
#include "world/attack_flags.h"
#include "world/game.h"
#include "world/unit_rules.h"

namespace vellumar {

namespace {

// The entry holding the unit, 1..count; 0 when the queue is not built or lacks it.
int FindEntry(const MoveQueueState& queue, int16_t unit) {
    const int count =
        std::min<int>(queue.MoveQueueCount, static_cast<int>(queue.MoveQueue.size()) - 1);
    for (int i = 1; i <= count; ++i)
        if (queue.MoveQueue[i] == unit) return i;
    return 0;
}

// Attack table flags the queue reads.

// Queue categories, most urgent first.
enum QueueCategory : int16_t {
    kNextToOther = 1, // also every unit under a standing order with no such neighbour
    kCanBombard = 2,
    kCanBeBombarded = 3,
    kWithinReach = 4,
    kAircraft = 5,
    kIdle = 6,
};

// What the build needs of a unit of another player, gathered once per build.
struct OtherUnit {
    int16_t type;
    CellCoord position; // the true cell
    CellCoord seenAt;   // where the local player last saw it, whatever that holds
    int16_t maxRange;
    int16_t bombardsLeft;
    int16_t movesLeft;
};

std::vector<OtherUnit> GatherOtherUnits(const Game& game) {
    std::vector<OtherUnit> others;
    const auto& units = game.Units;
    const int viewer = IsPlayerIndex(game.LocalPlayer) ? game.LocalPlayer : 0;
    for (int16_t j = 1; j <= units.UnitCount; ++j) {
        if (units.UnitType[j] <= 0 || units.Owner[j] == game.LocalPlayer) continue;
        others.push_back({units.UnitType[j], units.Position[j], units.LastSeenAt[j][viewer],
                          game.TypeOf(j).MaxRange, UnitBombardsLeft(game, j),
                          UnitMovesLeft(game, j)});
    }
    return others;
}

// How a queued unit's type and another type may fight, indexed by the other type.
struct PairFlags {
    bool noMelee = false;        // either side's attack is impossible
    bool weMayBombard = false;   // our attack table entry lacks NOBOMBARD
    bool theyMayBombard = false; // theirs lacks it
};
using PairTable = std::vector<PairFlags>;

PairTable MakePairTable(const Game& game, int16_t type) {
    const AttackTable& attacks = game.Rules.Attacks;
    PairTable table(static_cast<size_t>(std::max<int16_t>(game.Rules.UnitTypeCount, 0)) + 1);
    for (size_t other = 0; other < table.size(); ++other) {
        const int16_t ours = attacks.At(type, static_cast<int>(other));
        const int16_t theirs = attacks.At(static_cast<int>(other), type);
        table[other] = {((ours | theirs) & kAttackImpossible) != 0, !(ours & kNoBombard),
                        !(theirs & kNoBombard)};
    }
    return table;
}

int Distance(CellCoord a, CellCoord b) {
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

// What the tests read of the queued unit.
struct Candidate {
    CellCoord cell;
    int range;
    bool hasBombards;
    int moves;
};

// The category the other unit gives the candidate, 0 when it gives none. The tests run in
// the queue's order: beside it, it can bombard, it can be bombarded, within a period's moves.
int16_t CategoryFrom(const OtherUnit& j, const Candidate& c, const PairTable& pairs) {
    static const PairFlags kNone{};
    const PairFlags& pair = j.type >= 0 && static_cast<size_t>(j.type) < pairs.size()
                                ? pairs[static_cast<size_t>(j.type)]
                                : kNone;
    if (!pair.noMelee && Distance(c.cell, j.position) <= 1) return kNextToOther;
    const int d = Distance(j.seenAt, c.cell);
    if (pair.weMayBombard && d <= c.range && c.hasBombards) return kCanBombard;
    if (pair.theyMayBombard && d <= j.maxRange && j.bombardsLeft != 0) return kCanBeBombarded;
    if (d <= j.movesLeft || d <= c.moves) return kWithinReach;
    return 0;
}

// The other units filed by where they stand and by where the local player saw them, so that
// a candidate meets only those that can give it a category: one standing beside it, or one
// seen within the larger of the candidate's reach and its own. Whatever lies outside the
// grid is always met.
class OtherUnitIndex {
  public:
    OtherUnitIndex(const Game& game, const std::vector<OtherUnit>& others)
        : others_(others), width_(game.Map.Width()), height_(game.Map.Height()) {
        columns_ = width_ / kBlock + 1;
        rows_ = height_ / kBlock + 1;
        blocks_.resize(static_cast<size_t>(columns_) * rows_);
        standing_.resize(static_cast<size_t>(width_ + 1) * (height_ + 1));
        for (int k = 0; k < static_cast<int>(others.size()); ++k) {
            const OtherUnit& j = others[k];
            if (InGrid(j.position))
                standing_[CellIndex(j.position)].push_back(k);
            else
                outside_.push_back(k);
            if (!InGrid(j.seenAt)) {
                outside_.push_back(k);
                continue;
            }
            Block& block = blocks_[BlockIndex(j.seenAt)];
            block.members.push_back(k);
            block.reach = std::max(block.reach, Reach(j));
        }
        std::sort(outside_.begin(), outside_.end());
        outside_.erase(std::unique(outside_.begin(), outside_.end()), outside_.end());
    }

    // The category of the first other unit (in unit order) that gives one, 0 when none does.
    int16_t Category(const Candidate& c, const PairTable& pairs) const {
        int best = static_cast<int>(others_.size());
        const auto firstIn = [&](const std::vector<int>& members) {
            for (const int k : members) {
                if (k >= best) return;
                if (CategoryFrom(others_[k], c, pairs) != 0) {
                    best = k;
                    return;
                }
            }
        };
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const CellCoord at{static_cast<int16_t>(c.cell.x + dx),
                                   static_cast<int16_t>(c.cell.y + dy)};
                if (InGrid(at)) firstIn(standing_[CellIndex(at)]);
            }
        const int own = std::max(c.moves, c.hasBombards ? c.range : c.moves);
        for (int bx = 0; bx < columns_; ++bx)
            for (int by = 0; by < rows_; ++by) {
                const Block& block = blocks_[static_cast<size_t>(by) * columns_ + bx];
                if (block.members.empty()) continue;
                const int gapX = Gap(c.cell.x, bx * kBlock, bx * kBlock + kBlock - 1);
                const int gapY = Gap(c.cell.y, by * kBlock, by * kBlock + kBlock - 1);
                if (std::max(gapX, gapY) <= std::max(own, block.reach)) firstIn(block.members);
            }
        firstIn(outside_);
        if (best == static_cast<int>(others_.size())) return 0;
        return CategoryFrom(others_[best], c, pairs);
    }

  private:
    static constexpr int kBlock = 8;
    struct Block {
        std::vector<int> members; // ascending
        int reach = std::numeric_limits<int>::min();
    };

    // The farthest the other unit can give a category from where it was seen.
    static int Reach(const OtherUnit& j) {
        return std::max<int>(j.movesLeft, j.bombardsLeft != 0 ? j.maxRange : j.movesLeft);
    }
    static int Gap(int value, int low, int high) {
        return value < low ? low - value : value > high ? value - high : 0;
    }
    bool InGrid(CellCoord c) const {
        return c.x >= 0 && c.y >= 0 && c.x <= width_ && c.y <= height_;
    }
    size_t CellIndex(CellCoord c) const { return static_cast<size_t>(c.y) * (width_ + 1) + c.x; }
    size_t BlockIndex(CellCoord c) const {
        return static_cast<size_t>(c.y / kBlock) * columns_ + c.x / kBlock;
    }

    const std::vector<OtherUnit>& others_;
    int width_;
    int height_;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<Block> blocks_;
    std::vector<std::vector<int>> standing_;
    std::vector<int> outside_; // ascending
};

int16_t QueueCategory(const Game& game, int16_t unit, const OtherUnitIndex& others,
                      const PairTable& pairs) {
    const Candidate candidate{game.Units.Position[unit], game.TypeOf(unit).MaxRange,
                              UnitBombardsLeft(game, unit) > 0, UnitMovesLeft(game, unit)};
    if (const int16_t category = others.Category(candidate, pairs)) return category;
    if (game.TypeOf(unit).ByAir) return kAircraft;
    if (HasStatus(game.Units.Status[unit], kQueueOrderMask)) return kNextToOther;
    return kIdle;
}

} // namespace

int32_t MoveQueueKey(int16_t category, int16_t buildTime, int16_t sectorCode) {
    const std::string text = std::to_string(category) + std::to_string(99 - buildTime) +
                             std::to_string(sectorCode + 100);
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

void BuildMoveQueue(Game& game) {
    MoveQueueState& queue = game.Queue;
    queue.MoveQueueCount = 0;
    const auto& units = game.Units;
    const std::vector<OtherUnit> gathered = GatherOtherUnits(game);
    const OtherUnitIndex others(game, gathered);

    std::vector<PairTable> pairsByType(static_cast<size_t>(kMaxUnitTypes) + 1);
    std::vector<std::pair<int32_t, int16_t>> keyed; // key, unit; in ascending unit order
    for (int16_t i = std::max<int16_t>(units.CityCount, 0) + 1; i <= units.UnitCount; ++i) {
        if (units.UnitType[i] <= 0 || units.Owner[i] != game.LocalPlayer) continue;
        if (UnitMovesLeft(game, i) <= 0 && UnitBombardsLeft(game, i) <= 0) continue;
        const int16_t type = units.UnitType[i];
        PairTable none;
        PairTable& pairs = type <= kMaxUnitTypes ? pairsByType[type] : none;
        if (pairs.empty()) pairs = MakePairTable(game, type);
        keyed.emplace_back(MoveQueueKey(QueueCategory(game, i, others, pairs),
                                        game.TypeOf(i).BuildTime, units.SectorCode[i]),
                           i);
    }
    if (keyed.empty()) return;

    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    queue.MoveQueue.assign(keyed.size() + 1, 0);
    for (size_t k = 0; k < keyed.size(); ++k)
        queue.MoveQueue[k + 1] = keyed[k].second;
    queue.MoveQueueCount = static_cast<int16_t>(keyed.size());
}

int16_t QueueUnitFirst(Game& game, int16_t unit) {
    if (UnitBombardsLeft(game, unit) <= 0 && UnitMovesLeft(game, unit) <= 0) return 0;
    MoveQueueState& queue = game.Queue;
    if (queue.MoveQueueCount < 1) return -1;
    const int entry = FindEntry(queue, unit);
    if (entry == 0) return -1;
    std::rotate(queue.MoveQueue.begin() + 1, queue.MoveQueue.begin() + entry,
                queue.MoveQueue.begin() + entry + 1);
    return unit;
}

int16_t QueueUnitLast(Game& game, int16_t unit) {
    MoveQueueState& queue = game.Queue;
    if (unit <= 0) {
        queue.DeferCount = 0;
        return 0;
    }
    if (queue.MoveQueueCount < 1) return -1;
    const int entry = FindEntry(queue, unit);
    if (entry == 0) return -1;
    ++queue.DeferCount;
    if (queue.DeferCount > 10 * static_cast<int32_t>(queue.MoveQueueCount)) return -2;
    const int last =
        std::min<int>(queue.MoveQueueCount, static_cast<int>(queue.MoveQueue.size()) - 1);
    if (entry == last) return 0;
    std::rotate(queue.MoveQueue.begin() + entry, queue.MoveQueue.begin() + entry + 1,
                queue.MoveQueue.begin() + last + 1);
    return unit;
}

} // namespace vellumar
