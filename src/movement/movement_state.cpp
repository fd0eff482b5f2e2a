/*
 * Fills the table of calls through which movement code reaches combat, network, report and order
 * routines. Each MovementState starts with its own table, so replacing an entry in one game leaves
 * other games alone.
 */
#include "movement/movement_state.h"

#include "combat/game_result.h"
#include "combat/mine_field_trigger.h"
#include "combat/move_or_attack.h"
#include "movement/path_orders.h"
#include "net/unit_state_messages.h"
#include "reports/surroundings.h"
#include "world/game.h"

namespace vellumar {

// Every member gets a target, since calling an empty std::function throws; a hand-over added to
// the struct needs one here too.
MovementHandOvers DefaultMovementHandOvers() {
    MovementHandOvers h;
    // Like the others it captures nothing: the game arrives with each call, so copies of the table
    // stay valid.
    h.MoveOrAttack = [](Game& game, int16_t player, int16_t unit, int16_t x, int16_t y,
                        int16_t attackOnly) {
        return MoveOrAttack(game, player, unit, x, y, attackOnly);
    };
    h.ShowGameResult = [](Game& game, int16_t player, std::string_view winnerText,
                          std::string_view loserText) {
        ShowGameResult(game, player, winnerText, loserText);
    };
    h.TriggerMineField = [](Game& game, int16_t unit) { TriggerMineField(game, unit); };
    // Answers 0 for any step without locking, so this default never causes a step to be undone.
    h.LockMoveCells = [](Game&, int16_t, CellCoord, int32_t) -> int16_t { return 0; };
    h.SendUnitState = [](Game& game, int16_t unit) { SendUnitState(game, unit); };
    h.SpeakSurroundings = [](Game& game, int16_t unit, int16_t mode) {
        SpeakSurroundings(game, unit, mode);
    };
    h.AcquireFlightPathOnArrival = [](Game& game, int16_t unit) {
        AcquireFlightPathOnArrival(game, unit);
    };
    // Ignores the cell; the empty body just keeps the call valid.
    h.AnchorUnitList = [](Game&, CellCoord) {};
    return h;
}

} // namespace vellumar
