// The sounds of a fight: each stage of a melee or a bombardment has its sound, picked from
// the unit types of the two sides, heard at full volume by the side it concerns and 12 dB
// down by the other, and queued for the remote players involved in a network game.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

enum CombatSoundEvent : int16_t {
    kSoundBombardHit = 1,    // a bombard hit the target survives
    kSoundUnitDestroyed = 2, // melee loser, lost cargo, fuel crash, mine field
    kSoundBombardFired = 3,
    kSoundMeleeOver = 4, // the attack sound
    kSoundMeleeHit = 5,  // a hit in an exchange that does not end the fight
    kSoundBombardDestroyed = 6,
    kSoundBombardMissed = 7,
};

constexpr int16_t kCombatSoundItemKind = 4;

// Plays the event for the local player when he owns the actor's or the victim's side (not
// while QuietFlag is set), and in a network game while NoticeQueueMode is 2 first queues
// the event for the remote owners of either side. Owners and types that are not players
// or types of the rule set (as a received item may carry) play nothing from their side.
void PlayCombatSound(Game& game, int16_t event, int16_t actorOwner, int16_t actorType,
                     int16_t victimOwner, int16_t victimType);

} // namespace vellumar
