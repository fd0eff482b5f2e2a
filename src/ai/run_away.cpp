/*
 * Sends a threatened unit toward a nearby cell that is neither threatened nor out of its reach.
 * Threat is judged for the unit's owner and type, first on its own cell and then on the cells
 * around it in widening rings. Only mission and destination are set; the unit is not moved here.
 */
#include "ai/run_away.h"

#include "ai/missions.h"
#include "ai/threat_map.h"
#include "world/cell_occupants.h"
#include "world/path_search.h"

namespace vellumar {
namespace {

constexpr int kRefugeRings = 6;
constexpr int16_t kTransportLike = 6;

bool Sheltered(const Game& game, int16_t unit) {
    if (!IsUnitCarried(game, unit, 0)) return false;
    const CellCoord at = game.Units.Position[unit];
    const MapCell* cell = game.Map.Find(at.x, at.y);
    if (!cell || !game.Units.IsUnit(cell->TopUnit)) return false;
    const UnitTypeDefinition& holder = game.TypeOf(cell->TopUnit);
    // Being carried is not enough: the top unit on the cell must be a city or of the transport
    // class, so a unit aboard another kind of carrier still flees.
    return holder.ComputerAI == kTransportLike || holder.CityType != 0;
}

} // namespace

int16_t ComputerRunAway(Game& game, int16_t unit) {
    UnitTable& units = game.Units;
    if (!units.IsUnit(unit)) return 0;
    const int16_t player = units.Owner[unit], type = units.UnitType[unit];
    const CellCoord at = units.Position[unit];
    if (!IsCellThreatened(game, player, type, at.x, at.y)) return 0;
    if (Sheltered(game, unit)) return 0;
    for (int r = 1; r <= kRefugeRings; ++r)
        for (int x = at.x - r; x <= at.x + r; ++x)
            for (int y = at.y - r; y <= at.y + r; ++y) {
                // The loops run over the whole block, 5 by 5 cells at r = 2, and the distance test
                // drops those belonging to other rings.
                if (IsOffMap(game, x, y) || CellDistance(at.x, at.y, x, y) != r) continue;
                const auto cx = static_cast<int16_t>(x), cy = static_cast<int16_t>(y);
                if (IsCellThreatened(game, player, type, cx, cy)) continue;
                // An unreachable cell does not end the search; the next cell is tried.
                if (!CanReachCell(game, type, at.x, at.y, cx, cy)) continue;
                SetUnitMission(game, unit, kMissionRunningAway, "");
                units.Destination[unit] = CellCoord{cx, cy};
                return -1;
            }
    return 0;
}

} // namespace vellumar
