/*
 * Fights an attacker against one target to the end and settles what follows. FightMelee counts
 * hits in local variables, stores the survivor's, sends the damage notices and leaves the loser to
 * ResolveAttackOutcome. A surviving attacker then either asks its caller for another fight in the
 * same cell or is moved in by MoveVictorIn. The helpers share a Fight record, which holds both
 * owners as they were before the fight, since the outcome can remove a unit or change its owner.
 */
#include "combat/melee.h"

#include <cmath>
#include <limits>
#include <string>

#include "audio/announce.h"
#include "combat/attack_outcome.h"
#include "combat/combat_events.h"
#include "combat/combat_sounds.h"
#include "combat/combat_steps.h"
#include "combat/mine_field_trigger.h"
#include "movement/cell_entry.h"
#include "movement/load_carriers.h"
#include "movement/path_pool.h"
#include "movement/status_flags.h"
#include "reports/unit_names.h"
#include "world/alerts.h"
#include "world/cell_occupants.h"
#include "world/sightings.h"
#include "world/unit_naming.h"

namespace vellumar {
namespace {

// The acting player, the attacker a and target t, the cell attacked, the owners oa and ot, and the
// place text for notices. FightMelee fills it by position, so the order of the fields matters.
struct Fight {
    int16_t player, a, t, x, y;
    int16_t oa, ot;
    std::string place;
};

// The name depends on who reads it, so notices are built anew for each recipient instead of being
// shared.
std::string Name(const Game& game, int16_t unit, int16_t player) {
    return UnitNameForPlayer(game, unit, player, 0);
}

// Caps at 32767, so a counter raised by one at the top stays there instead of wrapping to a
// negative number.
int16_t Clamp16(int value) {
    if (value > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
    return static_cast<int16_t>(value);
}

// " takes a hit from ", told to the target's owner first; then the hit's sound.
void TellHit(Game& game, const Fight& f, int16_t hit, int16_t by) {
    if (game.Options.CombatBlowByBlow != 0)
        for (const int16_t p : {f.ot, f.oa})
            SendPlayerMessage(game, Name(game, hit, p) + " takes a hit from " + Name(game, by, p),
                              p);
    // The option silences only the text; the sound is requested for each hit told here.
    const UnitTable& units = game.Units;
    PlayCombatSound(game, kSoundMeleeHit, units.Owner[by], units.UnitType[by], units.Owner[hit],
                    units.UnitType[hit]);
}

// The survivor's " damaged by " notice (its owner first), filed in the local player's
// history from his own unit's side.
void TellDamage(Game& game, const Fight& f, int16_t damaged, int16_t by) {
    const UnitTable& units = game.Units;
    const int16_t own = units.Owner[damaged];
    const int16_t other = own == f.oa ? f.ot : f.oa;
    for (const int16_t p : {own, other})
        SendPlayerMessage(game,
                          Name(game, damaged, p) + " damaged by " + Name(game, by, p) + f.place, p);
    const auto text = [&](int16_t p) {
        return Name(game, damaged, p) + " damaged by " + Name(game, by, p) + f.place;
    };
    // The local player's own unit comes first in the record, with the opposing unit's position.
    // When he owns neither unit, nothing is recorded.
    if (own == game.LocalPlayer)
        RecordCombatEvent(game, damaged, by, units.Position[by], text(own), -1, f.x, f.y);
    else if (other == game.LocalPlayer)
        RecordCombatEvent(game, by, damaged, units.Position[damaged], text(other), -1, f.x, f.y);
}

void WriteAttackLog(Game& game, const Fight& f) {
    if (!game.Announcements.WriteDebugLog) return;
    const CellCoord from = game.Units.Position[f.a];
    game.Announcements.WriteDebugLog(
        "***" + std::to_string(f.a) + " Player " + std::to_string(game.Units.Owner[f.a]) +
        " attack move from " + std::to_string(from.x) + ", " + std::to_string(from.y) + " to " +
        std::to_string(f.x) + ", " + std::to_string(f.y) + ".");
}

// The victor steps into the emptied cell, with everything a completed step brings.
void MoveVictorIn(Game& game, const Fight& f) {
    UnitTable& units = game.Units;
    // The cell being left is needed after the position changes, both to refresh its occupant and
    // to load cargo from it.
    const CellCoord from = game.Movement.MoveOrigin;
    units.SetPosition(f.a, {f.x, f.y});
    MarkChangedUnit(game, f.a);
    RefreshCellOccupant(game, f.x, f.y, -1);
    RefreshCellOccupant(game, from.x, from.y, -1);
    if (game.TypeOf(f.a).UsesFuel != 0) units.FuelUsed[f.a] = Clamp16(units.FuelUsed[f.a] + 1);
    LoadCarrierFromCell(game, f.a, from.x, from.y);
    FreeUnitPath(game, f.a);
    AlertNearbySentries(game, f.a);
    if (HasStatus(units.Status[f.a], RadarFitted)) UpdateSightings(game, f.a, f.player);
    ForgetUnitSightings(game, f.a);
    // This comes last because the mine field may destroy the unit, and the steps above still work
    // on it.
    TriggerMineField(game, f.a);
}

} // namespace

int16_t MeleeDefence(const Game& game, int16_t target, int16_t attackNumber) {
    const UnitTypeDefinition& type = game.TypeOf(target);
    const double factor = (100.0 - type.CoordinatedAttackCost) / 100.0;
    // With a DefenseBonus of 10 and a cost of 25 the factor is 0.75: the first attack meets 10,
    // the second 7.5, rounded to 8, and the third 5.625, rounded to 6. A cost of 100 still leaves
    // the first attack the full defence, since pow(0, 0) is 1.
    const double defence = type.DefenseBonus * std::pow(factor, attackNumber - 1);
    return Clamp16(static_cast<int>(std::nearbyint(defence)));
}

ActionStep FightMelee(Game& game, int16_t actingPlayer, int16_t a, int16_t t, int16_t x,
                      int16_t y) {
    UnitTable& units = game.Units;
    Fight f{actingPlayer,
            a,
            t,
            x,
            y,
            units.Owner[a],
            units.Owner[t],
            FormatAtCoordinates({x, y}, -1, -1)};
    int16_t ha = units.Hits[a];
    int16_t ht = units.Hits[t];
    const int16_t ha0 = ha;
    const int16_t ht0 = ht;

    // A city skips the exchanges, so the attacker's hits stay whole and the code goes on to the
    // victory part below.
    if (game.TypeOf(t).CityType == 0) {
        // Raised before the defence is worked out, so the first attack of the period counts as
        // number 1.
        units.CoordinatedAttackCount[t] = Clamp16(units.CoordinatedAttackCount[t] + 1);
        game.Computer.AttackedComputerUnit = t;
        const float defence = MeleeDefence(game, t, units.CoordinatedAttackCount[t]);
        const float attack = game.TypeOf(a).AttackBonus;
        while (ha > 0 && ht > 0) {
            const float d = game.Rnd() * defence;
            const float e = game.Rnd() * attack;
            // Each exchange costs exactly one side one hit, and equal rolls cost the target. With
            // 3 hits against 2 the fight ends after at most 4 exchanges. A side's last hit is not
            // told as a hit, because its loss is settled below.
            if (d > e) {
                if (--ha > 0) TellHit(game, f, a, t);
            } else if (--ht > 0) {
                TellHit(game, f, t, a);
            }
        }
        AttackSoundStep(game, a, ha, t, ht);
    }

    std::string text;
    if (ha <= 0) {
        // The survivor's new hits are stored before the notices, the cargo shedding and the
        // outcome run.
        units.Hits[t] = ht;
        MarkChangedUnit(game, t);
        if (ht < ht0) TellDamage(game, f, t, a);
        CargoShedding(game, actingPlayer, t);
        ResolveAttackOutcome(game, actingPlayer, a, t, text, kSoundUnitDestroyed);
        return {};
    }

    units.Hits[a] = ha;
    MarkChangedUnit(game, a);
    if (ha < ha0) TellDamage(game, f, a, t);
    // Logged before the outcome is resolved, while the attacker still stands in the cell it
    // attacked from.
    WriteAttackLog(game, f);
    CargoShedding(game, actingPlayer, a);
    ResolveAttackOutcome(game, actingPlayer, t, a, text, kSoundUnitDestroyed);
    // Resolving the outcome may already have removed the attacker or placed it in the cell; in
    // either case no step is left to make.
    if (!units.IsUnit(a) || units.Position[a] == CellCoord{x, y}) return {};
    if (CheckCellEntry(game, a, x, y) == 0 || !units.IsUnit(a)) return {};
    // Entry is checked first, so an attacker that may not enter the cell stops after this one
    // victory instead of fighting the next unit there.
    if (game.Map.At(x, y).TopUnit != 0) return {ActionEnd::NextInCell};
    MoveVictorIn(game, f);
    return {};
}

} // namespace vellumar
