/*
 * Builds the default hand-over table by pointing its only hook at the ai module's
 * ChooseCityProduction.
 */
#include "combat/production_state.h"

#include "ai/production_choice.h"
#include "world/game.h"

namespace vellumar {

ProductionHandOvers DefaultProductionHandOvers() {
    ProductionHandOvers h;
    h.ChooseCityProduction = ChooseCityProduction;
    return h;
}

} // namespace vellumar
