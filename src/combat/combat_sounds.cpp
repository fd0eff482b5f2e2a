/*
 * Turns a combat event into sounds for the local player and a queued item for remote owners. One
 * table row per event gives a chain of candidate files from the two unit types, a volume change
 * for each side and, for some events, a general role sound to follow. PlayCombatSound queues the
 * event first, then filters it for the local player, plays the first usable file of the chain and
 * last the role sound.
 */
#include "combat/combat_sounds.h"

#include <array>
#include <string>

#include "audio/cues.h"
#include "gamestate/packed_string.h"

namespace vellumar {
namespace {

constexpr int kOtherSide = -1200; // the side the sound does not concern hears it 12 dB down

using SoundField = std::string UnitTypeDefinition::*;

// One link of a sound chain: the first non-blank file of the chain is played.
struct SoundLink {
    bool victimSide;
    SoundField field;
    int baseVolume;
};

enum class RoleKind { None, Damage, Death };

struct EventSounds {
    std::array<SoundLink, 3> chain;
    // Entries of the chain in use. The rest hold null member pointers, so the loop in
    // PlayCombatSound must not run past this count.
    int links;
    int localVictimVolume; // added to the link's base volume
    // Used only when the local player does not own the victim; if he owns both sides,
    // localVictimVolume applies.
    int localActorVolume;
    bool waitFirst;
    RoleKind role;
    bool waitRole;
};

using T = UnitTypeDefinition;
// Indexed by event 1..7 (entry 0 unused).
const std::array<EventSounds, 8> kEventSounds = {{
    {{}, 0, 0, 0, false, RoleKind::None, false},
    {{{{true, &T::DamageSound, 0},
       {true, &T::DeathSoundOverride, kOtherSide},
       {false, &T::BombardDeathSound, kOtherSide}}},
     3,
     0,
     kOtherSide,
     false,
     RoleKind::Damage,
     true},
    {{{{true, &T::DeathSoundOverride, 0}, {false, &T::DeathSound, 0}}},
     2,
     0,
     kOtherSide,
     false,
     RoleKind::Death,
     false},
    {{{{false, &T::BombardSound, 0}}}, 1, kOtherSide, 0, true, RoleKind::None, false},
    {{{{false, &T::AttackSound, 0}}}, 1, kOtherSide, 0, true, RoleKind::None, false},
    {{{{true, &T::DamageSound, 0},
       {true, &T::DeathSoundOverride, kOtherSide},
       {false, &T::DeathSound, kOtherSide}}},
     3,
     0,
     kOtherSide,
     true,
     RoleKind::Damage,
     true},
    {{{{true, &T::DeathSoundOverride, 0}, {false, &T::BombardDeathSound, 0}}},
     2,
     0,
     kOtherSide,
     false,
     RoleKind::Death,
     false},
    {{{{false, &T::BombardMissSound, 0}}}, 1, 0, kOtherSide, false, RoleKind::None, false},
}};

bool IsBlank(const std::string& name) {
    return name.find_first_not_of(' ') == std::string::npos;
}

// Tells only Damage from the other kinds, so the caller must return on None first, or None would
// yield a death sound.
SoundRole RoleFor(RoleKind kind, bool localVictim) {
    if (kind == RoleKind::Damage)
        return localVictim ? SoundRole::FriendlyDamageSound : SoundRole::EnemyDamageSound;
    return localVictim ? SoundRole::FriendlyDeathSound : SoundRole::EnemyDeathSound;
}

void QueueForRemoteOwners(Game& game, int16_t event, int16_t actorOwner, int16_t actorType,
                          int16_t victimOwner, int16_t victimType) {
    AnnouncementState& notices = game.Announcements;
    if (notices.RemoteGame == 0 || notices.NoticeQueueMode != 2) return;
    const PackedString item = PackInteger(kCombatSoundItemKind, 1) + PackInteger(event, 1) +
                              PackInteger(actorOwner, 1) + PackInteger(actorType, 1) +
                              PackInteger(victimOwner, 1) + PackInteger(victimType, 1);
    // IsPlayerIndex keeps an owner outside the player table from indexing PendingNotifications.
    for (const int16_t owner : {actorOwner, victimOwner})
        if (owner != game.LocalPlayer && IsPlayerIndex(owner))
            notices.PendingNotifications[owner] += item;
}

} // namespace

void PlayCombatSound(Game& game, int16_t event, int16_t actorOwner, int16_t actorType,
                     int16_t victimOwner, int16_t victimType) {
    QueueForRemoteOwners(game, event, actorOwner, actorType, victimOwner, victimType);
    const bool localVictim = victimOwner == game.LocalPlayer;
    const bool localActor = actorOwner == game.LocalPlayer;
    if (!localVictim && !localActor) return;
    // Tested after the queueing, so a quiet local program still passes the event on to remote
    // owners.
    if (game.Announcements.QuietFlag != 0) return;
    // Keeps the index into kEventSounds within 1..7.
    if (event < kSoundBombardHit || event > kSoundBombardMissed) return;
    if (event == kSoundMeleeHit && game.Options.CombatBlowByBlow == 0) return;

    // Rule-set type entry 0 (all blank) stands in for a type the rule set lacks.
    const UnitTypeDefinition& actor = game.Rules.Type(actorType);
    const UnitTypeDefinition& victim = game.Rules.Type(victimType);
    const EventSounds& sounds = kEventSounds[event];
    // Added to the link's own volume. For event 1 with only DeathSoundOverride filled in, the
    // victim's owner hears it at -1200 + 0 = -1200, the actor's owner at -1200 - 1200 = -2400.
    const int sideVolume = localVictim ? sounds.localVictimVolume : sounds.localActorVolume;
    // For this event a blank DeathSound of the victim skips the whole chain, although no link
    // reads that field; the role sound below still plays.
    const bool firstAllowed = event != kSoundBombardDestroyed || !IsBlank(victim.DeathSound);
    for (int i = 0; firstAllowed && i < sounds.links; ++i) {
        const SoundLink& link = sounds.chain[i];
        const std::string& file = (link.victimSide ? victim : actor).*link.field;
        if (IsBlank(file)) continue;
        PlaySoundFileAndWait(game, file, link.baseVolume + sideVolume, -1, 0, sounds.waitFirst);
        break;
    }
    if (sounds.role == RoleKind::None) return;
    PlaySoundFileAndWait(game, game.Rules.General.Sound(RoleFor(sounds.role, localVictim)), 0, -1,
                         0, sounds.waitRole);
}

} // namespace vellumar
