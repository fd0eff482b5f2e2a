#include "movement/one_cell_move.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "audio/announce.h"
#include "audio/cues.h"
#include "movement/cell_entry.h"
#include "movement/complete_move.h"
#include "movement/path_pool.h"
#include "movement/status_flags.h"
#include "reports/unit_names.h"
#include "world/attack_flags.h"
#include "world/cell_occupants.h"
#include "world/path_search.h"
#include "world/terrain_rules.h"
#include "world/unit_naming.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

// Attack table flags a key move reads.
constexpr int16_t kNoFueller = 127; // nearest-fueller distance when none is found

constexpr std::string_view kCancelProduction =
    "You must cancel production before you can move this unit.";
constexpr std::string_view kCannotBeMoved = "This unit can not be moved";
constexpr std::string_view kNoMovesLeft = "This unit has had all of its moves for the current time";
constexpr std::string_view kWaiting = "waiting.";
constexpr std::string_view kSkipped = "Skipped";
constexpr std::string_view kPastEndOfMap = "Trying to move past end of map.";
constexpr std::string_view kFuelQuestion =
    "This move will place your unit where it will not have enough fuel to return.  Do it "
    "anyway?";
constexpr std::string_view kFuelHeading = "Will Run Out of Fuel";
constexpr std::string_view kWrongDirection = "You can not move in that direction ";
constexpr std::string_view kMovingSlowly = "Moving slowly here, didn't make next cell yet";

struct KeyStep {
    int16_t key, dx, dy;
};
constexpr KeyStep kKeySteps[] = {
    {kKeyNorthWest, -1, 1}, {kKeyNorth, 0, 1},       {kKeyNorthEast, 1, 1}, {kKeyWest, -1, 0},
    {kKeyEast, 1, 0},       {kKeySouthWest, -1, -1}, {kKeySouth, 0, -1},    {kKeySouthEast, 1, -1},
};

// The step of a key; no step for any other key.
KeyStep StepOfKey(int16_t key) {
    for (const KeyStep& step : kKeySteps)
        if (step.key == key) return step;
    return {key, 0, 0};
}

void Say(Game& game, std::string_view text) {
    game.services.Say(text, 0);
}
void Announce(Game& game, const std::string& text) {
    AnnounceMessage(game, text, -1);
}
std::string Name(const Game& game, int16_t unit) {
    return UnitNameForPlayer(game, unit);
}

// "Illegal move, " with the reason, then the bump cue.
void Refuse(Game& game, std::string_view reason) {
    Say(game, "Illegal move, " + std::string(reason));
    PlayErrorBoop(game);
}

void GiveTurnBackToComputer(Game& game) {
    if (game.Movement.ComputerPassDone == 0) game.Movement.ComputerWaitsForHuman = 0;
}

// Clears the flag when the key move ends, however it ends.
class KeyMoveGuard {
  public:
    explicit KeyMoveGuard(int16_t& flag) : flag_(flag) { flag_ = -1; }
    ~KeyMoveGuard() { flag_ = 0; }
    KeyMoveGuard(const KeyMoveGuard&) = delete;
    KeyMoveGuard& operator=(const KeyMoveGuard&) = delete;

  private:
    int16_t& flag_;
};

// The checks before any step: fuel, production, owner, moves left, a network delay.
// False when the key move stops here.
bool MayMoveAtAll(Game& game, int16_t unit, int16_t key) {
    auto& units = game.Units;
    const UnitTypeDefinition& type = game.TypeOf(unit);
    if (type.UsesFuel != 0 && UnitFuelLeft(game, unit) < 1) {
        Announce(game, Name(game, unit) + " is Out of fuel" +
                           FormatAtCoordinates(units.Position[unit], -1, -1));
        return false;
    }
    if (units.Production[unit] != 0 && type.CityType == 0) {
        UseUpUnitActions(game, unit);
        Announce(game, std::string(kCancelProduction));
        return false;
    }
    if (units.Production[unit] > 0) {
        Announce(game, std::string(kCancelProduction));
        return false;
    }
    if (units.Owner[unit] != game.LocalPlayer) return false;
    if (UnitMovesLeft(game, unit) == 0 && key != kKeySpace) {
        Say(game, type.Moves == 0 ? kCannotBeMoved : kNoMovesLeft);
        game.Movement.PendingMove.Key = 0;
        return false;
    }
    game.UnitsOnMap.Alerts.SurroundingsSpoken = 0;
    if (game.Movement.DelaySecondsLeft > 0) {
        Say(game, kWaiting);
        return false;
    }
    return true;
}

// Space: a unit that may skip is skipped for the period; any other stands still, which
// counts as a move.
void SkipOrStandStill(Game& game, int16_t unit) {
    if (game.TypeOf(unit).CanSkipMove == 0) {
        CompleteUnitMove(game, -1);
        return;
    }
    game.Units.Skipped[unit] = -1;
    Say(game, kSkipped);
    game.SelectedUnit = 0;
    if (game.Movement.AutoMove != 0) game.Movement.MovementTickRequested = -1;
    GiveTurnBackToComputer(game);
}

// A unit about to run short of fuel: nothing when a fueller is within its return range of
// the target; a question when the nearest is one cell further; else a warning. False when
// the player declines.
bool AcceptFuelRisk(Game& game, int16_t unit, CellCoord target) {
    auto& units = game.Units;
    const UnitTypeDefinition& type = game.TypeOf(unit);
    if (type.UsesFuel == 0 || UnitFuelLeft(game, unit) > type.ReturnOnFuel) return true;
    int nearest = kNoFueller;
    for (int16_t other = 1; other <= units.UnitCount; ++other) {
        if (units.UnitType[other] <= 0 || units.Owner[other] != game.LocalPlayer) continue;
        if (TypeCanFuel(game, units.UnitType[other], units.UnitType[unit]) == 0) continue;
        const int d = CellDistance(target, units.Position[other]);
        if (d <= type.ReturnOnFuel) return true;
        nearest = std::min(nearest, d);
    }
    if (nearest == type.ReturnOnFuel + 1) {
        if (game.services.MsgBox2(kFuelQuestion, kMsgBoxYesNo, kFuelHeading, -1) == kAnswerNo) {
            GiveTurnBackToComputer(game);
            return false;
        }
        return true;
    }
    // The warning is a sentence of its own after the name, not glued to it.
    Announce(game, Name(game, unit) + " Will run out of fuel" +
                       FormatAtCoordinates(units.Position[unit], -1, -1));
    return true;
}

// An occupied cell the entry checks did not clear: refusals, or the hand-over to the fight.
void MoveIntoOccupiedCell(Game& game, int16_t unit, int16_t key, CellCoord target, int16_t occupant,
                          int16_t code, int16_t entry) {
    auto& units = game.Units;
    const UnitTypeDefinition& occupantType = game.TypeOf(occupant);
    if (units.Owner[occupant] == units.Owner[unit]) {
        if (code == kCellCarrierFull)
            Refuse(game, "No room left");
        else if (occupantType.CityType != 0)
            Refuse(game, " you do not want to attack your own " + game.Rules.General.CityName);
        else
            Refuse(game, " you do not want to attack your own unit");
        return;
    }
    if (entry != -1) {
        Say(game, "Illegal move for " + Name(game, unit) + ".");
        return;
    }
    if (occupantType.CityType != 0 && game.TypeOf(unit).CanTakeCity == 0) {
        Refuse(game, " You do not want to enter");
        return;
    }
    const int16_t attack = game.Rules.Attacks.At(units.UnitType[unit], units.UnitType[occupant]);
    if (attack & kAttackDestroyed) {
        Refuse(game, "Attack impossible");
        return;
    }
    if (attack & kAttackImpossible) {
        Refuse(game, "This attack is impossible");
        return;
    }
    game.Movement.PendingMove.Key = key;
    game.Movement.PendingMove.Unit = game.SelectedUnit;
    const int16_t result =
        game.Movement.HandOvers.MoveOrAttack(game, game.LocalPlayer, unit, target.x, target.y, 0);
    if (result == 0) CompleteUnitMove(game, -1);
}

// The step itself: a unit stepping into an empty cell from anywhere but a carrier rolls
// for the terrain; on a failed roll it stays where it is.
void StepIntoCell(Game& game, int16_t unit, CellCoord target) {
    const bool rolls = IsUnitCarried(game, unit, 0) == 0 && game.Map.At(target).TopUnit == 0;
    if (rolls && TerrainEntryRoll(game, unit, target.x, target.y) == 0) {
        Say(game, kMovingSlowly);
        return;
    }
    game.Units.SetPosition(unit, target);
    RefreshCellOccupant(game, target.x, target.y, -1);
}

// True when nothing after the step would say where the unit went: it took the unit's last
// move, or took it out of a city (`leftCity`), whose hand-over says only the moves left,
// and no look-around was given for it.
bool LookAroundAfterStep(Game& game, int16_t unit, bool leftCity) {
    const bool lastMove = UnitMovesLeft(game, unit) == 1;
    const bool speak = lastMove ? game.Options.LookAroundOnLastMove != 0
                                : game.Options.AutoLookAround != 0 && game.Movement.AutoMove == 0;
    if (!lastMove && !speak) return leftCity;
    const CellCoord origin = game.Movement.MoveOrigin;
    const CellCoord cell = game.Units.Position[unit];
    RefreshCellOccupant(game, origin.x, origin.y, 0);
    RefreshCellOccupant(game, cell.x, cell.y, 0);
    if (speak) game.Movement.HandOvers.SpeakSurroundings(game, unit, 0);
    return (lastMove || leftCity) && !speak;
}

// True when the unit stands in a city, which its cell shows.
bool InCity(const Game& game, int16_t unit) {
    const int16_t shown = CellOccupant(game, unit, -1);
    return shown != unit && game.Units.IsUnit(shown) && game.TypeOf(shown).CityType != 0;
}

// What the unit did on entering an occupied cell: landed, docked, entered a city or a
// carrier. False when it did none of these (it joined units that share their cell).
bool AnnounceArrival(Game& game, int16_t unit, int16_t occupant) {
    const UnitTypeDefinition& type = game.TypeOf(unit);
    const bool occupantIsCity = game.TypeOf(occupant).CityType != 0;
    const std::string name = Name(game, unit);
    if (IsUnitCarried(game, unit, -1) != 0 && type.ByAir != 0) {
        Announce(game, name + " landed.");
        UseUpUnitActions(game, unit);
        game.Units.FuelUsed[unit] = 0;
    } else if (occupantIsCity && type.BySea != 0) {
        Announce(game, name + " docked.");
    } else if (occupantIsCity) {
        Announce(game, name + " enters " + game.Rules.General.CityName + ".");
    } else if (IsUnitCarried(game, unit, 0) != 0) {
        Announce(game, name + " enters " + Name(game, occupant) + ".");
    } else {
        return false;
    }
    return true;
}

} // namespace

void MoveUnitOneCell(Game& game, int16_t key) {
    MovementState& m = game.Movement;
    auto& units = game.Units;
    const int16_t unit = game.SelectedUnit;
    if (unit == 0 || game.GameWide.PlacementPhase != 0 || m.ForcedPeriodEnd != 0 || m.MoveLock != 0)
        return;
    if (!units.IsUnit(unit) || m.KeyMoveActive != 0) return;
    KeyMoveGuard guard(m.KeyMoveActive);
    if (!MayMoveAtAll(game, unit, key)) return;

    // A key move wakes the unit and drops its path even when it is refused afterwards.
    m.MoveOrigin = units.Position[unit];
    units.Status[unit] &= ~OnSentry;
    const KeyStep step = StepOfKey(key);
    FreeUnitPath(game, unit);
    if (key == kKeySpace) return SkipOrStandStill(game, unit);

    units.Skipped[unit] = 0;
    const CellCoord origin = units.Position[unit];
    const CellCoord target{static_cast<int16_t>(origin.x + step.dx),
                           static_cast<int16_t>(origin.y + step.dy)};
    if (IsOffMap(game, target.x, target.y)) {
        Say(game, kPastEndOfMap);
        PlayErrorSound(game);
        return;
    }
    units.Status[unit] &= ~AwakeHold;
    const int16_t occupant = game.Map.At(target).TopUnit;
    if (!AcceptFuelRisk(game, unit, target)) return;

    // Both checks, in this order, so the mine-field question comes even before an attack.
    const int16_t code = CheckEnterOccupiedCell(game, unit, target.x, target.y);
    const int16_t entry = CheckCellEntry(game, unit, target.x, target.y);
    if (!units.IsUnit(unit)) return;
    if (code != 0) return MoveIntoOccupiedCell(game, unit, key, target, occupant, code, entry);
    if (entry == 0 || CellDistance(origin, target) != 1) return Refuse(game, kWrongDirection);

    const bool wasInCity = InCity(game, unit);
    StepIntoCell(game, unit, target);
    const int16_t carrier = units.Carrier[unit];
    const bool exits = carrier > 0 && UnitsShareCell(game, unit, carrier) == 0;
    if (exits) Announce(game, Name(game, unit) + " exits " + Name(game, carrier));
    const bool leftCity = wasInCity && units.Position[unit] == target;
    const bool whereUnheard = LookAroundAfterStep(game, unit, leftCity);
    const bool arrivalTold = occupant > 0 && AnnounceArrival(game, unit, occupant);
    CompleteUnitMove(game, -1);
    // The unit's last move hands the focus on, and a unit that leaves a city with moves
    // left hears only those moves from the hand-over, so nothing else would say where it
    // went: its name and its new cell, as the focus names a unit. An arrival names the unit
    // it joined; an exit names only what was left (a city, a transport), not the new cell, and
    // joining own units that share their cell names nothing: the player's last unit would
    // be answered only by the end of his moves ("OK" in a network game). Named here, the
    // unit counts as announced, so the hand-over after it says only the moves left instead
    // of the same line again.
    if (whereUnheard && !arrivalTold && units.IsUnit(unit) && units.Position[unit] == target) {
        Say(game, Name(game, unit) + FormatAtCoordinates(target, -1, -1));
        game.Cues.LastAnnouncedUnit = unit;
    }
}

} // namespace vellumar
