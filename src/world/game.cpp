/*
 * Measures the distance between two units and derives the actions per turn of unit types from the
 * rule set.
 */
#include "world/game.h"

#include <algorithm>

namespace vellumar {

int16_t UnitDistance(const Game& game, int16_t a, int16_t b) {
    if (!game.Units.IsValidSlot(a) || !game.Units.IsValidSlot(b)) return 0;
    return CellDistance(game.Units.Position[a], game.Units.Position[b]);
}

void SetActionsPerTurn(Game& game) {
    // Clears the whole table first, so types past the current rule set's count keep no old value.
    for (auto& counter : game.TypeCounters)
        counter.ActionsPerTurn = 0;
    const int last = std::min<int>(game.Rules.UnitTypeCount, kMaxUnitTypes);
    for (int type = 1; type <= last; ++type) {
        const auto& def = game.Rules.UnitTypes[type];
        game.TypeCounters[type].ActionsPerTurn = std::max(def.Moves, def.MaxBombards);
    }
}

} // namespace vellumar
