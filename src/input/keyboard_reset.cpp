/*
 * Puts keyboard-related state held in Program and Game back to zero or empty; repeating either
 * call changes nothing more.
 */
#include "input/keyboard_reset.h"

#include "app/program.h"
#include "world/game.h"

namespace vellumar {

// Leaves HeldKeys alone, because keys pressed while the period was ending run once the next one
// has opened.
void ResetKeyboardState(Program& program, Game& game) {
    OrderKeyState& orders = game.OrderKeys;
    orders.PathSettingMode = 0;
    orders.PathSettingUnit = 0;
    program.Keyboard.LastSelectedUnit = 0;
    game.Combat.BombardingUnit = 0;
    game.Combat.DelayedUnit = 0;
    game.Movement.DelaySecondsLeft = 0;
    game.Reports.Condition.AwaitingConditionCell = 0;
    program.Locations.Clear();
}

void ForgetEndedGameKeys(Program& program) {
    program.Keyboard.GamePaused = 0;
    program.KeyCommands.PausedBy.clear();
    program.Keyboard.HeldKeys.clear();
}

} // namespace vellumar
