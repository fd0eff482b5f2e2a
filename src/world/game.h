// One game: every table and single value of the game state. Two games can live side by
// side; nothing of a game lives outside this object.
#pragma once

#include <cstdint>

#include "world/cell.h"
#include "world/map.h"
#include "world/players.h"
#include "world/random.h"
#include "world/rule_set.h"
#include "world/services.h"
#include "world/unit_table.h"
#include "world/unit_type.h"

namespace vellumar {

struct Game {
    explicit Game(Services& services, uint32_t seed = 1) : services(services), random(seed) {}

    Services& services;
    Random random;

    RuleSet Rules;
    UnitTypeCounters TypeCounters{};
    UnitTable Units;
    MapGrid Map;
    PlayerTable Players{};
    PlayerAreaTable PlayerAreas{};
    int16_t PlayerCount = 0;

    // State of the other subsystems: one member each, declared in the subsystem's own
    // header (add a line here and its include above; keep the rest of the state there).

    int16_t TurnNumber = 0;
    int16_t LocalPlayer = 1;
    int16_t SelectedUnit = 0;
    CellCoord MapCursor{1, 1};

    // The type definition of a unit; entry 0 (an undefined type) for a free or bad slot.
    const UnitTypeDefinition& TypeOf(int unit) const {
        return Rules.Type(Units.IsValidSlot(unit) ? Units.UnitType[unit] : 0);
    }
    float Rnd() { return random.Rnd(); }
};

// The same distance between the cells of two units; 0 when either is not a slot.
int16_t UnitDistance(const Game& game, int16_t a, int16_t b);

// Sets ActionsPerTurn of every type to the larger of its Moves and MaxBombards; called
// whenever unit types are loaded or compiled.
void SetActionsPerTurn(Game& game);

} // namespace vellumar
