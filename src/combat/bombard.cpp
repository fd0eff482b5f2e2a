/*
 * Carries one bombardment from the refusal checks to its effect on a unit or a city. FireBombard
 * first turns down shots at an unowned city, out of range or without a line of fire, and only then
 * counts the shot and draws the hit. A hit on a unit draws damage and either destroys it through
 * ResolveAttackOutcome or reports it as damaged. The city on the cell is suppressed when it was
 * the target itself or when no defender is left in it. The helpers share a Shot, which keeps the
 * owners as they were when the shot was fired.
 */
#include "combat/bombard.h"

#include <cmath>
#include <string>

#include "audio/announce.h"
#include "combat/attack_outcome.h"
#include "combat/combat_events.h"
#include "combat/combat_sounds.h"
#include "combat/combat_steps.h"
#include "gamestate/packed_string.h"
#include "reports/unit_names.h"
#include "world/cell_occupants.h"
#include "world/terrain_rules.h"
#include "world/unit_naming.h"

namespace vellumar {
namespace {

constexpr std::string_view kShotBlocked = "Out of range or shot blocked";
constexpr int16_t kUnitSightedItemKind = 27;
constexpr int16_t kShooterHitsAfterKill = 100; // the attack sound names the shooter first

// Filled by position in FireBombard, so the order of the fields must match the initializer there.
// oa and ot are the owners of units a and t, read before the shot, and so still right once t has
// been destroyed.
struct Shot {
    int16_t player, a, t, x, y;
    int16_t oa, ot;
    std::string place;
    std::string weapon; // the shooter type's BombardName
};

std::string Name(const Game& game, int16_t unit, int16_t player) {
    return UnitNameForPlayer(game, unit, player, 0);
}

bool IsComputer(const Game& game, int16_t player) {
    return IsPlayerIndex(player) && player > 0 && game.Players[player].IsComputer != 0;
}

// The target's owner has seen the shooter; a remote program records the same sighting.
void NoteShooterSeen(Game& game, const Shot& s) {
    UnitTable& units = game.Units;
    // The owner is used as an index into the sighting tables, so one that is not a player index is
    // skipped.
    if (IsPlayerIndex(s.ot)) {
        units.SetLastSeen(s.a, s.ot, units.Position[s.a]);
        units.LastSeenTime[s.a][s.ot] = game.TurnNumber;
    }
    if (IsComputer(game, s.ot) && game.LocalPlayer == 1) game.Computer.AttackedComputerUnit = s.t;
    if (game.Announcements.RemoteGame == 0) return;
    // Sightings for a computer player go to player 1's program. If the target belongs to computer
    // player 3, the item is queued for player 1 but still names player 3; when player 1 is the
    // local player, nothing is queued.
    const int16_t receiver = IsComputer(game, s.ot) ? int16_t{1} : s.ot;
    if (receiver != game.LocalPlayer && IsPlayerIndex(receiver))
        game.Announcements.PendingNotifications[receiver] +=
            PackInteger(kUnitSightedItemKind, 1) + PackInteger(s.ot, 1) + PackInteger(s.a, 2);
}

// Files the event in the local player's history from his own unit's side.
void RecordShot(Game& game, const Shot& s, const std::string& forTarget,
                const std::string& forShooter) {
    const UnitTable& units = game.Units;
    // At most one record is made. The local player's unit goes first and the other unit's position
    // is stored with it; a shot between two other players leaves no record.
    if (s.ot == game.LocalPlayer)
        RecordCombatEvent(game, s.t, s.a, units.Position[s.a], forTarget, -1, s.x, s.y);
    else if (s.oa == game.LocalPlayer)
        RecordCombatEvent(game, s.a, s.t, units.Position[s.t], forShooter, -1, s.x, s.y);
}

void Miss(Game& game, const Shot& s) {
    const UnitTable& units = game.Units;
    PlayCombatSound(game, kSoundBombardMissed, s.oa, units.UnitType[s.a], s.ot,
                    units.UnitType[s.t]);
    for (const int16_t p : {s.oa, s.ot})
        SendPlayerMessage(game,
                          Name(game, s.a, p) + " misses with " + s.weapon + " on " +
                              Name(game, s.t, p) + s.place + ".",
                          p);
    const auto text = [&](int16_t p) {
        return Name(game, s.t, p) + " avoids hit by " + Name(game, s.a, p) + s.place;
    };
    RecordShot(game, s, text(s.ot), text(s.oa));
}

void Damaged(Game& game, const Shot& s) {
    const UnitTable& units = game.Units;
    // Only the shooter is marked here; FireBombard has already marked the target when it lowered
    // its hits.
    MarkChangedUnit(game, s.a);
    const auto text = [&](int16_t p, std::string_view from) {
        return Name(game, s.t, p) + " damaged by " + s.weapon + std::string(from) +
               Name(game, s.a, p) + s.place;
    };
    const std::string forTarget = text(s.ot, "      from ");
    const std::string forShooter = text(s.oa, " from ");
    SendPlayerMessage(game, forTarget, s.ot);
    SendPlayerMessage(game, forShooter, s.oa);
    RecordShot(game, s, forTarget, forShooter);
    PlayCombatSound(game, kSoundBombardHit, s.oa, units.UnitType[s.a], s.ot, units.UnitType[s.t]);
    // Reached only by a target that survived. A destroyed one loses its cargo inside
    // ResolveAttackOutcome instead.
    CargoShedding(game, s.player, s.t);
}

// A unit is left on the city's cell that can defend it and is of a type allowed for the
// acting player's faction.
bool CityKeepsDefender(const Game& game, int16_t actingPlayer, int16_t city) {
    const UnitTable& units = game.Units;
    for (const int16_t unit : units.SlotsAt(units.Position[city])) {
        // Passes over the city itself and empty slots. The unit just hit still counts as a
        // defender if it survived.
        if (unit <= units.CityCount || units.UnitType[unit] <= 0) continue;
        if (TypeAllowedForFaction(game, actingPlayer, units.UnitType[unit]) == 0) continue;
        if (game.TypeOf(unit).CanDefendCity != 0) return true;
    }
    return false;
}

void SuppressCity(Game& game, const Shot& s, int16_t shooterHits) {
    UnitTable& units = game.Units;
    // The city is looked up on the map again, since the target may have been a unit standing in
    // it.
    const int16_t city = game.Map.At(s.x, s.y).TopUnit;
    if (!units.IsUnit(city)) return;
    const int16_t oc = units.Owner[city];
    const auto head = [&](int16_t p) {
        return "Defense and production in " + Name(game, city, p) + " has been suppressed by " +
               Name(game, s.a, p) + s.place;
    };
    // Progress above 0 selects the suppression message. Progress is set to 0 below, so a second
    // shot before any new progress gets the "continues to hit" text; the test must therefore come
    // before the reset.
    if (units.ProductionProgress[city] > 0) {
        SendPlayerMessage(game,
                          head(s.oa) + ". Call in your units to take the " +
                              game.Rules.General.CityName + ".",
                          s.oa);
        SendPlayerMessage(game, head(oc) + ".", oc);
    } else {
        for (const int16_t p : {s.oa, oc})
            SendPlayerMessage(game,
                              s.weapon + " continues to hit " + Name(game, city, p) + s.place +
                                  " by " + Name(game, s.a, p),
                              p);
    }
    AttackSoundStep(game, s.a, shooterHits, city, 0);
    units.ProductionProgress[city] = 0;
    MarkChangedUnit(game, city);
    units.LastAttackTime[city] = game.TurnNumber;
}

} // namespace

int16_t BombardHitChance(const Game& game, int16_t shooter, int16_t distance) {
    const UnitTypeDefinition& type = game.TypeOf(shooter);
    // A range of 1 has no slope, and the division below would be by zero.
    if (type.MaxRange == 1) return type.DistanceProbabilityNear;
    const double span = type.DistanceProbabilityNear - type.DistanceProbabilityFar;
    // The loss per cell is rounded to a whole number, by default with halves going to the even
    // one, so the far end can miss the far value slightly. With near 80, far 30 and range 5, 50 /
    // 4 = 12.5 becomes 12, and distance 5 gives 80 - 4 * 12 = 32.
    const auto step = static_cast<int>(std::nearbyint(span / (type.MaxRange - 1)));
    return static_cast<int16_t>(type.DistanceProbabilityNear - (distance - 1) * step);
}

ActionStep FireBombard(Game& game, int16_t actingPlayer, int16_t a, int16_t t, int16_t top,
                       int16_t x, int16_t y) {
    UnitTable& units = game.Units;
    const UnitTypeDefinition& shooterType = game.TypeOf(a);
    Shot s{actingPlayer,
           a,
           t,
           x,
           y,
           units.Owner[a],
           units.Owner[t],
           FormatAtCoordinates({x, y}, -1, -1),
           shooterType.BombardName};
    const bool local = actingPlayer == game.LocalPlayer;

    if (game.TypeOf(t).CityType != 0 && s.ot == 0) return {ActionEnd::Stop, 0, false};
    // Out of range still lets the turn alternation step run, while a blocked line of fire below
    // does not. Both return -1, and only the local player hears why.
    if (BombardInRange(game, a, x, y) == 0) {
        if (local) game.services.Say(game.MapRules.BombardRefusal, 0);
        return {ActionEnd::Stop, -1, true};
    }
    if (BombardLineOfFire(game, a, x, y) == 0) {
        if (local) game.services.Say(kShotBlocked, 0);
        return {ActionEnd::Stop, -1, false};
    }

    NoteShooterSeen(game, s);
    PlayCombatSound(game, kSoundBombardFired, s.oa, units.UnitType[a], s.ot, units.UnitType[t]);
    // Counted before the hit is drawn, so a miss uses up a shot too, while a refused shot costs
    // nothing.
    ++units.BombardsUsed[a];
    const int16_t chance = BombardHitChance(game, a, CellDistance(units.Position[a], {x, y}));
    // With a chance of 32, a draw of 0.31 hits and one of 0.33 misses.
    if (!(game.Rnd() * 100.0f < chance)) {
        Miss(game, s);
        return {};
    }

    int16_t shooterHits = 0;
    if (game.TypeOf(t).CityType == 0) {
        const int span = shooterType.DamageMax - shooterType.DamageMin + 1;
        // Both ends of the range can be drawn: with damage 2 to 5 the span is 4, and a draw of 0.6
        // gives floor(2.4) + 2 = 4.
        const int damage = static_cast<int>(std::floor(game.Rnd() * span)) + shooterType.DamageMin;
        units.Hits[t] = static_cast<int16_t>(units.Hits[t] - damage);
        MarkChangedUnit(game, t);
        if (units.Hits[t] < 1) {
            std::string text = " destroyed by " + s.weapon + " from ";
            ResolveAttackOutcome(game, actingPlayer, t, a, text, kSoundBombardDestroyed);
            shooterHits = kShooterHitsAfterKill;
        } else {
            Damaged(game, s);
        }
        // Ends here unless the unit stood in a city that has now lost its last defender. This has
        // to follow the damage, so that a unit destroyed by this shot is no longer counted.
        if (game.TypeOf(top).CityType == 0 || CityKeepsDefender(game, actingPlayer, top)) return {};
    }
    SuppressCity(game, s, shooterHits);
    return {};
}

} // namespace vellumar
