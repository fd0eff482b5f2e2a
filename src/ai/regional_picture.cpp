#include "ai/regional_picture.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "world/regions.h"

namespace vellumar {
namespace {

int16_t AreaOf(const Game& game, CellCoord cell, int16_t player) {
    const MapCell* c = game.Map.Find(cell.x, cell.y);
    return c ? c->AreaNumber[player] : 0;
}

int16_t TrueAreaSize(const Game& game, int16_t trueArea) {
    const auto& sizes = game.PlayerAreas[0].AreaSize; // element a - 1 is area a
    return Entry(sizes, trueArea - 1);
}

void MarkCitiesOnSeveralMasses(Game& game) {
    game.Computer.CitiesOnSeveralMasses = 0;
    int16_t remembered = 0;
    for (int16_t c = 1; c <= game.Units.CityCount && c <= game.Units.UnitCount; ++c) {
        const int16_t area = AreaOf(game, game.Units.Position[c], 0);
        if (remembered == 0) {
            remembered = area;
        } else if (area != remembered) {
            game.Computer.CitiesOnSeveralMasses = -1;
            return;
        }
    }
}

// Per land mass (the true map's areas, never negative), whether a free city stands on it and
// whether another player's city does: found once for all the player's cities.
class CitiesOnMasses {
  public:
    CitiesOnMasses(const Game& game, int16_t player) {
        const UnitTable& u = game.Units;
        for (int16_t i = 1; i <= u.CityCount; ++i) {
            const int16_t area = AreaOf(game, u.Position[i], 0);
            if (u.Owner[i] == player || area < 0) continue;
            const auto mass = static_cast<size_t>(area);
            if (mass >= free_.size()) {
                free_.resize(mass + 1, false);
                other_.resize(mass + 1, false);
            }
            (u.Owner[i] == 0 ? free_ : other_)[mass] = true;
        }
    }
    bool FreeOnly(int16_t mass) const {
        const auto at = static_cast<size_t>(mass);
        return mass >= 0 && at < free_.size() && free_[at] && !other_[at];
    }

  private:
    std::vector<bool> free_;
    std::vector<bool> other_;
};

// The player's units by behaviour class (lists 1..10), gathered in plain vectors and handed
// to the lists once, each class read once per type rather than once per unit.
class ClassMembers {
  public:
    explicit ClassMembers(const Game& game) : classOf_(game.Rules.UnitTypeCount + 1) {
        for (size_t type = 0; type < classOf_.size(); ++type)
            classOf_[type] = game.Rules.Type(static_cast<int>(type)).ComputerAI;
        for (auto& units : members_)
            units.assign(1, 0); // entry 0 of a list is unused
    }
    int16_t ClassOf(const Game& game, int16_t type) const {
        const auto at = static_cast<size_t>(type);
        return type >= 0 && at < classOf_.size() ? classOf_[at] : game.Rules.Type(type).ComputerAI;
    }
    void Add(int16_t cls, int16_t unit) {
        if (cls >= 1 && cls < kClassListCount) members_[cls].push_back(unit);
    }
    void StoreInto(std::array<UnitClassList, kClassListCount>& lists) {
        for (size_t cls = 0; cls < lists.size(); ++cls) {
            lists[cls].Count = static_cast<int16_t>(members_[cls].size() - 1);
            lists[cls].Units = std::move(members_[cls]);
        }
    }

  private:
    std::vector<int16_t> classOf_; // per type 0..UnitTypeCount
    std::array<std::vector<int16_t>, kClassListCount> members_;
};

// The player's own units by type and by area and type (the last type: all), counted in plain
// integers and stored once, as counting up one at a time to 32767 would leave them.
class OwnUnitCounts {
  public:
    OwnUnitCounts(int areas, int types)
        : areas_(areas), types_(types), byType_(types, 0), byAreaType_(areas * types, 0) {}

    void Add(int16_t area, int16_t type) {
        const bool known = type >= 0 && type < types_;
        if (known) ++byType_[type];
        ++byType_[types_ - 1];
        if (area < 0 || area >= areas_) return;
        if (known) ++byAreaType_[area * types_ + type];
        ++byAreaType_[area * types_ + types_ - 1];
    }

    // Into tables whose entries for the player's own units are all 0.
    void StoreInto(ComputerAreaTable& t, int16_t player) const {
        for (int type = 0; type < types_; ++type)
            t.UnitsByType[type] = Clamped(byType_[type]);
        for (int area = 0; area < areas_; ++area)
            for (int type = 0; type < types_; ++type)
                if (const int count = byAreaType_[area * types_ + type]; count != 0)
                    t.UnitsByTypeOwnerArea.Add(area, player, type, Clamped(count));
    }

  private:
    static int16_t Clamped(int count) { return static_cast<int16_t>(std::min(count, 32767)); }

    int areas_;
    int types_;
    std::vector<int> byType_;
    std::vector<int> byAreaType_;
};

// Cities of the player start at 100 when their land mass offers a free city and no other
// player's; defenders, long production, a large sea, crowding and a sparse map adjust it.
int16_t ValueOfCity(const Game& game, const ComputerAreaTable& t, const CitiesOnMasses& masses,
                    int16_t player, int16_t c) {
    const UnitTable& u = game.Units;
    if (u.Owner[c] != player) return 100;
    int value = masses.FreeOnly(AreaOf(game, u.Position[c], 0)) ? 100 : 0;
    // The defenders: the city's own units on its cell, found through the per-cell index.
    for (const int16_t i : u.SlotsAt(u.Position[c])) {
        if (i <= u.CityCount || u.Owner[i] != u.Owner[c]) continue;
        const UnitTypeDefinition& type = game.TypeOf(i);
        if (u.UnitType[i] != 0 && type.CanDefendCity != 0) value += 2 * type.Hits - 1;
    }
    const int32_t k = u.Production[c];
    if ((k > 0 && game.Rules.IsType(k) && game.Rules.Type(k).BuildTime >= 30) || k < 0)
        value += 4 - k;
    const float cells = static_cast<float>(game.Map.Width()) * game.Map.Height();
    if (u.RegionSize[c] > cells / 4.0f) value -= 2;
    const int16_t area = AreaOf(game, u.Position[c], player);
    if (t.UnitsByTypeArea.At(area, 0, game.Rules.UnitTypeCount + 1) >= 6) value -= 2;
    if (cells / 100.0f > u.UnitCount - u.CityCount) value += 3;
    return static_cast<int16_t>(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}

} // namespace

void BuildPlayerAreaTable(Game& game, int16_t player) {
    if (player < 1 || player > kMaxPlayers) return;
    ComputerAreaTable& t = game.Computer.Areas[player];
    auto& lists = game.Computer.ClassLists[player];

    NumberMapAreas(game, player);
    const int16_t n = game.PlayerAreas[player].AreaCount;
    const int16_t T = game.Rules.UnitTypeCount;
    const int16_t P = game.PlayerCount;
    const int16_t W = game.Map.Width(), H = game.Map.Height();
    const UnitTable& units = game.Units;

    t.AreaFreeCities.assign(n + 1, 0);
    t.AreaTrueSize.assign(n + 1, 0);
    t.AreaIsLand.assign(n + 2, 0);
    t.UnitsByTypeOwnerArea.Recreate(n + 1, P + 1, T + 2);
    t.UnitsByTypeArea.Recreate(n + 1, 1, T + 2);
    t.UnitsByType.assign(T + 2, 0);

    MarkCitiesOnSeveralMasses(game);

    // Each area's true size and kind, from its first cell in row order; the sweep ends once
    // every area has a true size, which no later cell can change.
    int16_t sized = 0;
    for (int16_t y = 1; y <= H && sized < n; ++y) {
        for (int16_t x = 1; x <= W; ++x) {
            const MapCell& cell = game.Map.At(x, y);
            const int16_t a = cell.AreaNumber[player];
            if (a < 1 || a > n || t.AreaTrueSize[a] != 0) continue;
            t.AreaTrueSize[a] = TrueAreaSize(game, cell.AreaNumber[0]);
            t.AreaIsLand[a] = cell.Land;
            if (t.AreaTrueSize[a] != 0) ++sized;
        }
    }

    // Foreign sightings: the highest-numbered unit last seen on a cell stands for it (the
    // units the player has seen come in ascending order). The counts are sums, so the cells
    // may be taken in any order.
    std::vector<int16_t> seenUnit((W + 1) * (H + 1), 0);
    std::vector<int> seenCells;
    units.ForEachSeenBy(player, [&](int16_t u) {
        if (units.Owner[u] == player || units.UnitType[u] == 0) return;
        const CellCoord seen = units.LastSeenAt[u][player];
        if (!game.Map.OnMap(seen.x, seen.y)) return;
        const int index = seen.y * (W + 1) + seen.x;
        if (seenUnit[index] == 0) seenCells.push_back(index);
        seenUnit[index] = u;
    });
    for (const int index : seenCells) {
        const int16_t a = game.Map.At(index % (W + 1), index / (W + 1)).AreaNumber[player];
        const int16_t seen = seenUnit[index];
        const int16_t type = units.UnitType[seen];
        if (a < 1 || a > n || type < 1) continue;
        t.UnitsByTypeOwnerArea.Add(a, units.Owner[seen], type);
        t.UnitsByTypeOwnerArea.Add(a, units.Owner[seen], T + 1);
    }

    t.KnownCellTotal = t.KnownLandCells = 0;
    for (int16_t a = 1; a <= n; ++a) {
        const int16_t size = Entry(game.PlayerAreas[player].AreaSize, a - 1);
        t.KnownCellTotal = static_cast<int16_t>(t.KnownCellTotal + size);
        if (t.AreaIsLand[a]) t.KnownLandCells = static_cast<int16_t>(t.KnownLandCells + size);
    }

    const bool human = game.Players[player].IsComputer == 0;
    ClassMembers members(game);
    OwnUnitCounts own(n + 1, T + 2);
    for (int16_t u = 1; u <= units.UnitCount; ++u) {
        const int16_t type = units.UnitType[u];
        const int16_t owner = units.Owner[u];
        // Only the player's own units and the free ones he has seen are counted: the map is
        // read for no other.
        if (type == 0 || (owner != player && owner != 0)) continue;
        const int16_t a = AreaOf(game, units.Position[u], player);
        if (owner == 0) {
            if (units.LastSeenAt[u][player].x > 0 && a >= 0 && a <= n) CountUp(t.AreaFreeCities[a]);
            continue;
        }
        own.Add(a, type);
        if (human) members.Add(10, u);
        members.Add(members.ClassOf(game, type), u);
    }
    own.StoreInto(t, player);
    members.StoreInto(lists);

    for (int16_t a = 1; a <= n; ++a)
        for (int16_t q = 1; q <= P; ++q) {
            if (q == player) continue;
            for (int16_t type = 1; type <= T; ++type) {
                const int16_t count = t.UnitsByTypeOwnerArea.At(a, q, type);
                t.UnitsByTypeArea.Add(a, 0, type, count);
                t.UnitsByTypeArea.Add(a, 0, T + 1, count);
            }
        }

    t.CityValue.assign(units.CityCount + 1, 0);
    const CitiesOnMasses masses(game, player);
    for (int16_t c = 1; c <= units.CityCount && c <= units.UnitCount; ++c)
        t.CityValue[c] = ValueOfCity(game, t, masses, player, c);
}

} // namespace vellumar
