#include "movement/tick_state.h"

#include <string>

#include "reports/unit_names.h"
#include "world/cell_occupants.h"
#include "world/game.h"
#include "world/unit_naming.h"
#include "world/unit_rules.h"

namespace vellumar {

TickHandOvers DefaultTickHandOvers() {
    TickHandOvers h;
    // Until the unit report is built: the unit's name, place, moves and fuel.
    h.SpeakCurrentUnit = [](Game& game, int16_t) {
        const int16_t unit = game.SelectedUnit;
        if (!game.Units.IsUnit(unit)) return;
        std::string text = UnitNameForPlayer(game, unit, -1, 0) +
                           FormatAtCoordinates(game.Units.Position[unit], -1, -1) + ", " +
                           std::to_string(UnitMovesLeft(game, unit)) + " moves left";
        if (game.TypeOf(unit).UsesFuel != 0)
            text += " Fuel " + std::to_string(UnitFuelLeft(game, unit)) + ".";
        game.services.Say(text, 0);
    };
    h.RememberLocation = [](Game&) {};
    h.CloseSelectBox = [](Game&) {};
    h.CloseListBox = [](Game&) {};
    // Until the cell reports are built: the unit the cell shows, else the ground's word.
    h.VisibleThingAtText = [](Game& game, int16_t player, int16_t x, int16_t y) -> std::string {
        const int16_t top = CellOccupant(game, x, y);
        if (game.Units.IsUnit(top)) return UnitDisplayName(game, top, 0, 1, player, 0);
        const MapCell* cell = game.Map.Find(x, y);
        if (cell == nullptr) return {};
        return cell->Land != 0 ? game.Rules.General.LandName : game.Rules.General.WaterName;
    };
    return h;
}

} // namespace vellumar
