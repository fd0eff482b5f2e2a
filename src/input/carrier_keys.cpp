// The carrier key Y: moves a unit that shares its cell into another unit there (a
// transport, a carrier), out of its carrier into the cell's city, or out of its carrier to
// stand free on the cell. Only the unit's Carrier changes: no move is spent.
#include <string>
#include <vector>

#include "app/program.h"
#include "audio/cues.h"
#include "input/key_commands.h"
#include "input/order_key_common.h"
#include "movement/order_commands.h"
#include "world/cell_occupants.h"

namespace vellumar {
namespace {

struct CarrierChoice {
    int16_t value; // the unit to enter; 0 stands free on the cell
    std::string label;
};

// Whether the moving unit may stand free on the cell the holder shows.
bool MayStandFreeBeside(Game& game, int16_t unit, int16_t holder) {
    const auto& units = game.Units;
    const UnitTypeDefinition& type = game.TypeOf(unit);
    const UnitTypeDefinition& holderType = game.TypeOf(holder);
    if (holderType.CityType != 0) return false;
    const bool shares = TypeCanContain(game, units.UnitType[holder], units.UnitType[unit]) != 0 ||
                        type.CanShareCell != 0 || holderType.CanShareCell != 0;
    const int16_t carrier = units.Carrier[unit];
    if (!shares || (carrier != 0 && carrier != holder)) return false;
    const CellCoord at = units.Position[holder];
    const bool land = game.Map.At(at).Land != 0;
    return (type.ByLand != 0 && land) || (type.BySea != 0 && !land);
}

// The places the unit may move to, in unit-number order; each unit gives at most one.
std::vector<CarrierChoice> CollectCarrierChoices(Game& game, int16_t unit, int16_t holder) {
    auto& units = game.Units;
    std::vector<CarrierChoice> choices;
    const int16_t loadedSize = ComputeCarrierLoad(game, unit, 0).CarrierTotalSize;
    for (int16_t i = 1; i <= units.UnitCount; ++i) {
        if (i == unit || !units.IsUnit(i) || UnitsShareCell(game, unit, i) == 0) continue;
        if (i != units.Carrier[unit] && i > units.CityCount &&
            TypeCanContain(game, units.UnitType[i], units.UnitType[unit]) != 0 &&
            ComputeCarrierLoad(game, i, 0).CarrierRoomLeft >= loadedSize) {
            choices.push_back({i, UnitName(game, i)});
            continue;
        }
        if (i != holder) continue;
        if (game.TypeOf(i).CityType != 0 && units.Carrier[unit] > 0 && game.TypeOf(i).Moves == 0) {
            choices.push_back({i, "Exit to " + UnitName(game, i)});
        } else if (MayStandFreeBeside(game, unit, i)) {
            choices.push_back({0, "Exit " + UnitName(game, i)});
        }
    }
    return choices;
}

// The player's pick among several places; nullptr on Cancel or an answer off the list.
const CarrierChoice* AskCarrierChoice(Game& game, int16_t unit,
                                      const std::vector<CarrierChoice>& choices) {
    std::string spec = "P:Select where you wish to move " + UnitName(game, unit);
    for (const CarrierChoice& choice : choices)
        spec += "|" + choice.label;
    const std::string answer = game.services.picklist(spec, -1, "");
    int position = 0;
    for (const char c : answer) {
        if (c < '0' || c > '9' || position > 1000) return nullptr;
        position = position * 10 + (c - '0');
    }
    if (position < 1 || position > static_cast<int>(choices.size())) return nullptr;
    return &choices[position - 1];
}

void CarrierCommand(Game& game) {
    auto& units = game.Units;
    const int16_t unit = UnitAtHand(game);
    if (!units.IsUnit(unit)) return PlayErrorSound(game);
    const int16_t holder = UnitShownAtCursor(game);
    if (holder == unit) return PlayErrorSound(game);
    const std::vector<CarrierChoice> choices = CollectCarrierChoices(game, unit, holder);
    if (choices.empty()) return SayText(game, "No where to move unit");
    const CarrierChoice* chosen =
        choices.size() == 1 ? &choices.front() : AskCarrierChoice(game, unit, choices);
    if (chosen == nullptr) return;
    // The unit may have gone while the question was open.
    if (!units.IsUnit(unit) || (chosen->value != 0 && !units.IsUnit(chosen->value)))
        return SayText(game, kStaleUnitText);
    PlaySuccessCue(game, kOrderKeyCueVolume);
    const int16_t previous = units.Carrier[unit];
    if (previous > 0) SayText(game, UnitName(game, unit) + " exits " + UnitName(game, previous));
    units.Carrier[unit] = chosen->value > units.CityCount ? chosen->value : 0;
    if (chosen->value < 1) return;
    SayText(game, UnitName(game, unit) + " enters " + UnitName(game, chosen->value));
}

} // namespace

void RunCarrierKey(Program&, Game& game, int16_t) {
    if (RefuseStaleSelection(game) || OrderKeysBusy(game)) return;
    OrderKeyGuard guard(game);
    CarrierCommand(game);
}

} // namespace vellumar
