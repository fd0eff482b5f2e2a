/*
 * Empties both production tables of every player, then walks the cities once and adds each owned
 * one to its owner's tables.
 */
#include "ai/city_production_counts.h"

namespace vellumar {

void CountCityProduction(Game& game) {
    const int16_t T = game.Rules.UnitTypeCount;
    for (int16_t p = 1; p <= kMaxPlayers; ++p) {
        ComputerAreaTable& t = game.Computer.Areas[p];
        // Two extra slots in each dimension leave room for index 0 and for one past the last
        // number; in the type dimension that last slot, T + 1, holds the area's total over its
        // cities.
        t.ProducingByTypeArea.Recreate(game.PlayerAreas[p].AreaCount + 2, 1, T + 2);
        t.ProducingByType.assign(T + 2, 0);
    }
    const UnitTable& units = game.Units;
    for (int16_t c = 1; c <= units.CityCount && c <= units.UnitCount; ++c) {
        const int16_t o = units.Owner[c];
        if (o < 1 || o > kMaxPlayers) continue;
        ComputerAreaTable& t = game.Computer.Areas[o];
        const CellCoord pos = units.Position[c];
        const MapCell* cell = game.Map.Find(pos.x, pos.y);
        const int16_t a = cell ? cell->AreaNumber[o] : -1;
        const int32_t k = units.Production[c];
        if (k >= 1 && k <= T) t.ProducingByTypeArea.Add(a, 0, k);
        t.ProducingByTypeArea.Add(a, 0, T + 1);
        if (k >= 0 && k <= T + 1) CountUp(t.ProducingByType[k]);
    }
}

} // namespace vellumar
