/*
 * Rates land regions for a computer player and picks the landing cell for a transport. The rating
 * reads only the area tables kept per player, so these must be built before any call here. The
 * landing search sweeps the map, keeps coastal cells of regions rated 1, and then measures real
 * paths to the water beside them. Areas are in the player's own numbering throughout, both in the
 * tables and on the map cells.
 */
#include "ai/region_judgement.h"

#include <vector>

#include "ai/missions.h"
#include "ai/tactic_common.h"
#include "world/cell.h"
#include "world/path_search.h"

namespace vellumar {

namespace {

// Both the answer for no target and the starting bound of the search, so a landing 200 or more
// away, in distance or in path length, is not taken.
constexpr int16_t kNoTarget = 200;
constexpr int16_t kInfantryType = 1;
constexpr int16_t kTransportClass = 6;

// The path is measured to the water cell, while the caller receives the land cell.
struct LandingCandidate {
    CellCoord land;
    CellCoord water;
};

// The first water cell of the 3 x 3 block around the land cell, column then row.
bool FirstWaterAround(const Game& game, CellCoord land, CellCoord& water) {
    for (int16_t x = land.x - 1; x <= land.x + 1; ++x)
        for (int16_t y = land.y - 1; y <= land.y + 1; ++y)
            if (!IsOffMap(game, x, y) && game.Map.At(x, y).Land == 0) {
                water = CellCoord{x, y};
                return true;
            }
    return false;
}

// Whether another of the player's transports already has a drop-off destination in the area. A
// destination with x at 0 or below counts as none and is skipped before its area is looked up.
bool OtherTransportHeadsFor(const Game& game, int16_t unit, int16_t player, int16_t area) {
    const UnitTable& units = game.Units;
    for (int16_t v = units.CityCount + 1; v <= units.UnitCount; ++v) {
        if (v == unit || units.Owner[v] != player || units.Mission[v] != kMissionHeadingForDropOff)
            continue;
        if (game.TypeOf(v).ComputerAI != kTransportClass || units.Destination[v].x <= 0) continue;
        const CellCoord d = units.Destination[v];
        if (AreaOfCell(game, player, d.x, d.y) == area) return true;
    }
    return false;
}

} // namespace

// Foreign units settle the answer at once. Otherwise signs of wanting and of holding are collected
// separately and weighed at the end.
int16_t AiClassifyRegion(const Game& game, int16_t player, int16_t area) {
    if (!IsPlayerIndex(player) || area < 0) return 0;
    const ComputerAreaTable& t = game.Computer.Areas[player];
    if (area >= static_cast<int>(t.AreaTrueSize.size())) return 0;
    if (Entry(t.AreaIsLand, area) == 0) return 0;
    // The type index one past the last real type holds the sum over all types.
    const int all = game.Rules.UnitTypeCount + 1;
    if (t.UnitsByTypeArea.At(area, 0, all) > 0) return 1;
    bool wants = false, holds = false;
    const int16_t ownInfantry = t.UnitsByTypeOwnerArea.At(area, player, kInfantryType);
    if (t.UnitsByTypeOwnerArea.At(area, player, all) < 3) wants = true;
    if (ownInfantry > 3) holds = true;
    if (Entry(t.AreaFreeCities, area) > 0) wants = true;
    int cities = 0;
    for (int16_t type = 1; type <= game.Rules.UnitTypeCount; ++type)
        if (game.Rules.Type(type).CityType != 0)
            cities += t.UnitsByTypeOwnerArea.At(area, player, type);
    if (cities > 0) holds = true;
    const int16_t size = OwnAreaSize(game, player, area), trueSize = Entry(t.AreaTrueSize, area);
    // With a true size of 400, 200 known cells (0.5) ask for more units and 300 (0.75) do not.
    // With 2000, 700 known cells are enough despite the ratio of 0.35. A true size of 0 is tested
    // first, which keeps it out of the division.
    if (trueSize == 0 || (static_cast<double>(size) / trueSize < 0.6 && size < 600)) wants = true;
    if (t.ProducingByTypeArea.At(area, 0, kInfantryType) > 0 && ownInfantry > 1 && !wants)
        return -1;
    // Catches regions that show neither sign: two infantry and one other unit on a fully charted
    // region without cities would otherwise end as 0, because holding takes more than three
    // infantry or a city.
    if (ownInfantry > 1 && size == trueSize && cities == 0 && !wants) return -1;
    // Both signs or neither cancel out to 0.
    if (holds == wants) return 0;
    return holds ? -1 : 1;
}

int16_t AiFindMarkedCellNear(const Game& game, int16_t unit, int16_t& x, int16_t& y) {
    if (unit <= 0 || unit > game.Units.UnitCount) return 0;
    const CellCoord at = game.Units.Position[unit];
    // The block includes the unit's own cell, so a unit standing on land may get that cell or an
    // earlier neighbour.
    for (int16_t cx = at.x - 1; cx <= at.x + 1; ++cx)
        for (int16_t cy = at.y - 1; cy <= at.y + 1; ++cy) {
            if (IsOffMap(game, cx, cy) || game.Map.At(cx, cy).Land == 0) continue;
            x = cx, y = cy;
            return AreaOfCell(game, game.Units.Owner[unit], cx, cy);
        }
    return 0;
}

// Works in two passes: the sweep gathers ever nearer cells by plain distance, then path lengths
// decide among them, as the nearest cell need not have the shortest route.
int16_t AiFindTargetCell(Game& game, int16_t unit, int32_t& cell) {
    if (unit <= 0 || unit > game.Units.UnitCount) return kNoTarget;
    const UnitTable& units = game.Units;
    const int16_t player = units.Owner[unit];
    const CellCoord from = units.Position[unit];
    std::vector<LandingCandidate> candidates;
    int16_t best = kNoTarget;
    for (int16_t x = 1; x <= game.Map.Width(); ++x)
        for (int16_t y = 1; y <= game.Map.Height(); ++y) {
            const int16_t area = game.Map.At(x, y).AreaNumber[player];
            if (area < 1 || game.Map.At(x, y).Land == 0) continue;
            const int16_t d = CellDistance(from, CellCoord{x, y});
            // The distance test comes first, so the rating and the reachability check run only for
            // cells that would improve on the best so far.
            if (d >= best || AiClassifyRegion(game, player, area) != 1) continue;
            CellCoord water;
            if (!FirstWaterAround(game, CellCoord{x, y}, water)) continue;
            if (CanReachCell(game, units.UnitType[unit], from.x, from.y, water.x, water.y) == 0)
                continue;
            // Each entry is strictly nearer than the one before, so the list ends with the nearest
            // cell.
            candidates.push_back({CellCoord{x, y}, water});
            best = d;
        }

    const int all = game.Rules.UnitTypeCount + 1;
    int16_t bestPath = kNoTarget;
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        const int16_t area = AreaOfCell(game, player, it->land.x, it->land.y);
        const bool hostile = game.Computer.Areas[player].UnitsByTypeArea.At(area, 0, all) > 0;
        // A region with no foreign units gets one transport at a time; one with foreign units may
        // draw several.
        if (!hostile && OtherTransportHeadsFor(game, unit, player, area)) continue;
        // Stops the path searches once a candidate can hardly win: with a best path of 12, a water
        // cell at distance 7 ends the search, while one at 6 is still measured.
        if (CellDistance(from, it->water) + 5 >= bestPath) {
            if (hostile) game.Computer.TransportGoalHostile = -1;
            return bestPath;
        }
        const int16_t n = PathLength(game, unit, from.x, from.y, it->water.x, it->water.y);
        // The strict comparison keeps the earlier, nearer candidate on a tie, and the cell is
        // written only on an improvement.
        if (n < bestPath) {
            cell = PackCell(it->land);
            bestPath = n;
        }
    }
    return bestPath;
}

} // namespace vellumar
