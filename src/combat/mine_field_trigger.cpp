/*
 * Decides what happens to a unit standing in a cell with another player's mine field, and applies
 * it at once. TriggerMineField first rules out aircraft and cells without such a field, then lets
 * a mine-laying unit only detect it through DetectMineField. For other units one roll decides
 * whether the field goes off and a second sets the damage, after which the unit is either
 * destroyed or reported damaged with PlayMineSound.
 */
#include "combat/mine_field_trigger.h"

#include <string>

#include "audio/announce.h"
#include "audio/cues.h"
#include "combat/attack_outcome.h"
#include "combat/combat_sounds.h"
#include "combat/queued_events.h"
#include "reports/report_text.h"
#include "reports/unit_names.h"
#include "world/cell_occupants.h"
#include "world/mine_fields.h"
#include "world/running_flag.h"
#include "world/unit_creation.h"
#include "world/unit_naming.h"

namespace vellumar {
namespace {

constexpr int32_t kLayMineField = -3; // the production code of laying a mine field
constexpr int kMineSoundVolume = -3000;

// A field the owner already knows is neither marked nor announced again. For a computer player it
// is marked without a notice.
void DetectMineField(Game& game, int16_t owner, CellCoord at) {
    if (MineFieldKnownTo(game, owner, at.x, at.y) != 0) return;
    MarkMineFieldDetected(game, owner, at.x, at.y);
    const bool computer = IsPlayerIndex(owner) && game.Players[owner].IsComputer != 0;
    if (!computer)
        AnnounceMessage(game,
                        "Enemy Mine field detected at " + std::to_string(at.x) + ", " +
                            std::to_string(at.y),
                        -1);
}

} // namespace

int16_t TriggerMineField(Game& game, int16_t unit) {
    UnitTable& units = game.Units;
    // The running mark is tested before this call takes it; the other way round, the call would
    // refuse itself.
    if (!units.IsUnit(unit) || game.Combat.MineFieldRunning != 0) return 0;
    RunningFlag running(game.Combat.MineFieldRunning);
    const UnitTypeDefinition& type = game.TypeOf(unit);
    const CellCoord at = units.Position[unit];
    const int16_t owner = units.Owner[unit];
    if (type.ByAir != 0) return 0;
    if (CellHasOthersMineField(game, owner, at.x, at.y) == 0) return 0;
    // A unit that can lay mines leaves before the rolls, so it takes no damage and the field stays
    // in place.
    if (TypeCanBuild(game, units.UnitType[unit], kLayMineField) != 0) {
        DetectMineField(game, owner, at);
        return 0;
    }

    game.Announcements.NoticeQueueMode = 2;
    const MapCell* cell = game.Map.Find(at.x, at.y);
    // A cell that is not found counts as water.
    const int medium = cell != nullptr && cell->Land != 0 ? kMineLand : kMineWater;
    const GeneralSettings& general = game.Rules.General;
    const float roll = 100.0f * game.Rnd();
    // The probability is a percentage and its limit counts as a hit: at 25, a roll of 25 sets the
    // field off and 25.1 does not. After a miss the field remains for the next unit.
    if (roll <= general.MineDamageHitProbability[medium]) {
        // Truncation after adding 1 makes the least damage 1. With a maximum of 4, a draw of 0.6
        // gives 3.4, so 3 hits; draws below 1 never exceed the maximum.
        const int damage = static_cast<int>(general.MineDamageMaxHits[medium] * game.Rnd() + 1);
        units.Hits[unit] = static_cast<int16_t>(units.Hits[unit] - damage);
        QueueUnitStateUpdate(game, unit, owner, 0);
        // A field that goes off is used up, whether or not the unit survives.
        ClearMineFields(game, at.x, at.y);
        if (units.Hits[unit] <= 0) {
            std::string text = "destroyed by mine";
            // The -1 stands where a melee passes the surviving unit, as no unit dealt this damage.
            ResolveAttackOutcome(game, owner, unit, -1, text, kSoundUnitDestroyed);
        } else {
            PlayMineSound(game, owner);
            // Heard by the local player whoever the owner is: not routed as the other
            // combat notices are, so its pieces are joined here as the router joins them.
            AnnounceMessage(game,
                            SpokenText(UnitNameForPlayer(game, unit, -1, 0) +
                                       " damaged by mine field" + FormatAtCoordinates(at, -1, -1)),
                            -1);
        }
    }
    SendQueuedEvents(game);
    return 0;
}

void PlayMineSound(Game& game, int16_t owner) {
    const SoundRole role = owner == game.LocalPlayer ? SoundRole::FriendlyMineExplosion
                                                     : SoundRole::EnemyMineExplosion;
    PlaySoundFileAndWait(game, game.Rules.General.Sound(role), kMineSoundVolume, -1, 0, true);
}

} // namespace vellumar
