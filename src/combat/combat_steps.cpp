/*
 * Small steps that fights and moves run on the shared game state: change marks indexed by unit
 * number, the flag that alternates computer and human moves, the closing sound, and the removal of
 * cargo from an overloaded carrier. The marks are to be cleared before an action and set while it
 * runs.
 */
#include "combat/combat_steps.h"

#include <string>
#include <vector>

#include "combat/attack_outcome.h"
#include "combat/combat_sounds.h"
#include "world/cell_occupants.h"

namespace vellumar {

void MarkChangedUnit(Game& game, int16_t unit) {
    // Unit 0 means no unit, so it is refused even if the table counts it as a slot.
    if (game.Announcements.RemoteGame == 0 || !game.Units.IsValidSlot(unit) || unit < 1) return;
    auto& marks = game.Combat.ChangedUnitMarks;
    // Grows the marks on demand, for a unit numbered beyond the size set by the last clearing.
    if (marks.size() <= static_cast<size_t>(unit)) marks.resize(unit + 1, 0);
    marks[unit] = 1;
}

void ClearChangedUnitMarks(Game& game) {
    game.Combat.ChangedUnitMarks.assign(game.Units.UnitCount + 1, 0);
}

void TurnAlternationStep(Game& game) {
    MovementState& m = game.Movement;
    // The return matters: falling through would set the flag straight back to 1.
    if (m.ComputerWaitsForHuman == 1 && m.ComputerPassDone == 0) {
        m.ComputerWaitsForHuman = 0;
        return;
    }
    const int16_t local = game.LocalPlayer;
    const bool finished = IsPlayerIndex(local) && game.Combat.TurnFinishedFlags[local] != 0;
    if (!finished && m.ComputerWaitsForHuman == 0) m.ComputerWaitsForHuman = 1;
}

void AttackSoundStep(Game& game, int16_t attacker, int16_t attackerHits, int16_t target,
                     int16_t targetHits) {
    if (game.Options.CombatSounds == 0) return;
    const UnitTable& units = game.Units;
    const auto owner = [&](int16_t u) {
        return units.IsValidSlot(u) ? units.Owner[u] : int16_t{0};
    };
    const auto type = [&](int16_t u) {
        return units.IsValidSlot(u) ? units.UnitType[u] : int16_t{0};
    };
    // On equal hits, say 3 and 3, the target is named as the actor.
    if (attackerHits > targetHits)
        PlayCombatSound(game, kSoundMeleeOver, owner(attacker), type(attacker), owner(target),
                        type(target));
    else
        PlayCombatSound(game, kSoundMeleeOver, owner(target), type(target), owner(attacker),
                        type(attacker));
}

void CargoShedding(Game& game, int16_t actingPlayer, int16_t carrier) {
    UnitTable& units = game.Units;
    if (!units.IsUnit(carrier)) return;
    const UnitTypeDefinition& type = game.TypeOf(carrier);
    if (type.ContainList.empty() || type.ContainerHit != 4) return;
    const std::vector<int16_t> contains = type.ContainList; // the carrier may be removed below
    const std::string lostText = "lost in damaged " + type.Name;
    int32_t room = ComputeCarrierLoad(game, carrier, 0).CarrierRoomLeft;
    const auto slots = units.SlotsAt(units.Position[carrier]);
    // A copy, because ResolveAttackOutcome may remove units from the cell while the loop runs.
    const std::vector<int16_t> onCell(slots.begin(), slots.end());
    for (const int16_t unit : onCell) {
        if (room >= 0) return;
        if (unit <= units.CityCount || unit == carrier || units.UnitType[unit] == 0) continue;
        for (const int16_t listed : contains) {
            // Tested again for each listed type, since the unit may already be gone and a type
            // listed twice must not remove it twice.
            if (room >= 0 || !units.IsUnit(unit) || listed != units.UnitType[unit]) continue;
            // Counted before the unit is resolved, while its type can still be read. With room -3
            // and cargo of size 2 each, room goes to -1, then 1, and the third unit stays.
            room += game.TypeOf(unit).Size;
            std::string text = lostText;
            ResolveAttackOutcome(game, actingPlayer, unit, carrier, text, kSoundUnitDestroyed);
        }
    }
}

} // namespace vellumar
