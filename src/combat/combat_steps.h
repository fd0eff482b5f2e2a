// The steps the melee, the bombardment and move-or-attack share: marking the units an
// action changed, handing the turn over in turns by unit move, the sound that closes a
// fight, and the cargo a damaged carrier can no longer hold.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// In a network game, notes that the running action changed the unit (sent at its end).
void MarkChangedUnit(Game& game, int16_t unit);
// Empties the marks: a new action begins.
void ClearChangedUnitMarks(Game& game);

// Turns by unit move: a waiting computer may move next, or the human's move is awaited.
void TurnAlternationStep(Game& game);

// The attack sound of a finished fight (option CombatSounds), the side with more hits left
// named first as the actor.
void AttackSoundStep(Game& game, int16_t attacker, int16_t attackerHits, int16_t target,
                     int16_t targetHits);

// A carrier whose room shrank with its hits (ContainerHit 4) loses cargo, in unit order and
// by its ContainList's order, until what is left fits.
void CargoShedding(Game& game, int16_t actingPlayer, int16_t carrier);

} // namespace vellumar
