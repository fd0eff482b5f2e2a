// The bombard key B: on an own unit it chooses the shooter, on another player's unit it
// fires the chosen shooter after the range, line-of-fire and target checks, on an empty
// cell it fires a probing shot or says why not; with a two-step order pending it marks the
// order's target for bombardment and completes the order at the cursor.
#include "app/program.h"
#include "audio/cues.h"
#include "combat/move_or_attack.h"
#include "dialogs/select_list.h"
#include "input/key_commands.h"
#include "input/order_key_common.h"
#include "movement/status_flags.h"
#include "world/attack_flags.h"
#include "world/cell_occupants.h"
#include "world/sightings.h"
#include "world/terrain_rules.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

// The shooter chosen, or 0 when it is gone or no longer the player's.
int16_t& Shooter(Game& game) {
    int16_t& shooter = game.Combat.BombardingUnit;
    if (shooter != 0 && !IsOwnUnit(game, shooter)) shooter = 0;
    return shooter;
}

// The shot handed to combat; a request it leaves waits for the fast timer.
void Fire(Game& game, int16_t shooter) {
    const CellCoord cursor = game.MapCursor;
    game.Movement.PendingMove.Unit = shooter;
    game.Movement.PendingMove.Target = cursor;
    MoveOrAttack(game, game.LocalPlayer, shooter, cursor.x, cursor.y, -1);
}

// The shooter has run out: it is dropped and the select list closed.
void DropShooter(Game& game) {
    CloseSelectBox(game);
    game.Combat.BombardingUnit = 0;
}

void MarkPendingTarget(Program& program, Game& game, int16_t target) {
    OrderKeyState& orders = game.OrderKeys;
    if (orders.PathSettingUnit == 0) orders.PathSettingUnit = Shooter(game);
    if (target == 0 || orders.PathSettingUnit == 0)
        return SayText(game, "From mode set, but no bombard target at cursor");
    if (!IsOwnUnit(game, orders.PathSettingUnit)) {
        orders.PathSettingMode = 0;
        return SayText(game, kStaleUnitText);
    }
    game.Units.Status[orders.PathSettingUnit] |= BombardSelected;
    FeedConfirmKey(program, game);
}

void FireAtEmptyCell(Game& game) {
    const int16_t shooter = Shooter(game);
    const CellCoord cursor = game.MapCursor;
    if (shooter == 0) return SayText(game, "Bombarding unit not set.");
    if (CellInOwnRadarCover(game, cursor.x, cursor.y) != 0) {
        if (CellHasLastSeenEnemy(game, cursor.x, cursor.y) == 0)
            return SayText(game, "Nothing to fire on.");
        SayText(game, "You are firing at a historical sighting. .");
        return RefreshCellOccupant(game, cursor.x, cursor.y, -1);
    }
    SayText(game, "Probing shot.");
    Fire(game, shooter);
}

// B on an own unit: it becomes the shooter, or the focused unit within it does.
void ChooseShooter(Game& game, int16_t shown) {
    int16_t shooter = shown;
    const int16_t selected = game.SelectedUnit;
    if (selected > 0 && UnitsShareCell(game, selected, shown) != 0) shooter = selected;
    game.Combat.BombardingUnit = shooter;
    if (UnitBombardsLeft(game, shooter) > 0) return SayText(game, "selected.");
    PlayErrorBoop(game);
    SayText(game, "Nothing left");
    DropShooter(game);
}

void FireAtUnit(Program& program, Game& game, int16_t target) {
    int16_t& shooter = Shooter(game);
    if (shooter == 0) {
        const int16_t last = program.Keyboard.LastSelectedUnit;
        shooter = game.SelectedUnit != 0 ? game.SelectedUnit : (IsOwnUnit(game, last) ? last : 0);
    }
    if (game.TypeOf(shooter).MaxBombards == 0) shooter = 0;
    if (shooter == 0) return SayText(game, "No Bombarding Unit selected.");
    game.MapRules.BombardRefusal.clear();
    if (UnitBombardsLeft(game, shooter) == 0) {
        SayText(game, "nothing left");
        return DropShooter(game);
    }
    const CellCoord cursor = game.MapCursor;
    const bool inRange = BombardInRange(game, shooter, cursor.x, cursor.y) != 0;
    const bool clear = BombardLineOfFire(game, shooter, cursor.x, cursor.y) != 0;
    if (!inRange || !clear) return SayText(game, game.MapRules.BombardRefusal);
    const int16_t flags =
        game.Rules.Attacks.At(game.Units.UnitType[shooter], game.Units.UnitType[target]);
    if ((flags & kNoBombard) != 0) return SayText(game, "Not a valid unit");
    const int16_t delayed = game.Combat.DelayedUnit;
    if (game.Units.IsUnit(delayed) && game.Movement.DelaySecondsLeft > 0)
        return SayText(game, "waiting.");
    const int16_t firing = shooter;
    Fire(game, firing);
    if (UnitBombardsLeft(game, firing) > 0) return;
    if (UnitMovesLeft(game, firing) > 0) game.SelectedUnit = firing;
    DropShooter(game);
}

} // namespace

void RunBombardKey(Program& program, Game& game, int16_t) {
    if (game.GameWide.PlacementPhase != 0) return;
    if (RefuseStaleSelection(game) || OrderKeysBusy(game)) return;
    OrderKeyGuard guard(game);
    const int16_t shown = UnitShownAtCursor(game);
    const int16_t target = game.Units.IsUnit(shown) ? shown : 0;
    if (game.OrderKeys.PathSettingMode != 0) return MarkPendingTarget(program, game, target);
    if (target == 0) return FireAtEmptyCell(game);
    if (game.Units.Owner[target] == game.LocalPlayer) return ChooseShooter(game, target);
    FireAtUnit(program, game, target);
}

} // namespace vellumar
