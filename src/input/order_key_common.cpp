/*
 * Gives key commands common tests of the unit and the moment, together with the sounds and words
 * of a refusal, and short forms of calls they repeat. OrderKeyRunning links two of the functions:
 * OrderKeysBusy refuses a key while it is set, and FeedConfirmKey lifts it for one nested key.
 */
#include "input/order_key_common.h"

#include "audio/cues.h"
#include "input/key_dispatcher.h"
#include "movement/order_commands.h"
#include "world/cell_occupants.h"
#include "world/unit_naming.h"

namespace vellumar {

void SayText(Game& game, std::string_view text) {
    game.services.Say(text, 0);
}

bool OrderKeysBusy(Game& game) {
    const bool busy = game.Movement.KeyMoveActive != 0 || game.Tick.PeriodEnding != 0 ||
                      game.OrderKeys.OrderKeyRunning != 0;
    if (busy) PlayErrorBoop(game);
    return busy;
}

bool RefuseStaleSelection(Game& game) {
    const int16_t unit = game.SelectedUnit;
    if (unit == 0 || IsOwnUnit(game, unit)) return false;
    game.SelectedUnit = 0;
    SayText(game, kStaleUnitText);
    PlayErrorSound(game);
    return true;
}

int16_t UnitShownAtCursor(const Game& game) {
    const CellCoord at = game.MapCursor;
    // CellOccupant is asked only about cells on the map.
    if (!game.Map.OnMap(at.x, at.y)) return 0;
    return CellOccupant(game, at.x, at.y);
}

int16_t SelectedOrShownUnit(const Game& game) {
    return UnitAtHand(game);
}

bool IsOwnUnit(const Game& game, int16_t unit) {
    return game.Units.IsUnit(unit) && game.Units.Owner[unit] == game.LocalPlayer;
}

std::string UnitName(const Game& game, int16_t unit) {
    return UnitNameForPlayer(game, unit, -1, 0);
}

void RequestTickUnderAutoMove(Game& game) {
    if (game.Movement.AutoMove != 0) game.Movement.MovementTickRequested = -1;
}

void FeedConfirmKey(Program& program, Game& game) {
    int16_t& running = game.OrderKeys.OrderKeyRunning;
    const int16_t before = running;
    // Left set, the flag would make OrderKeysBusy report busy to the nested key. The old value
    // comes back afterwards for the outer command.
    running = 0;
    DispatchKey(program, game, kConfirmKeyCode, 0);
    running = before;
}

} // namespace vellumar
