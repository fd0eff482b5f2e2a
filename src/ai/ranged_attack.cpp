#include "ai/ranged_attack.h"

#include "ai/attack_flags.h"
#include "ai/threat_map.h"
#include "combat/move_or_attack.h"
#include "combat/target_choice.h"
#include "world/path_search.h"
#include "world/terrain_rules.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

constexpr int16_t kNoPriority = 5;

void BuildTargetFlags(Game& game, int16_t unit) {
    const UnitTable& units = game.Units;
    const int16_t player = units.Owner[unit], type = units.UnitType[unit];
    auto& flags = game.Computer.Work.BombardTargetFlags;
    flags.assign(units.UnitCount + 1, 0);
    for (int16_t i = 1; i <= units.UnitCount; ++i) {
        if (units.UnitType[i] <= 0 || units.Owner[i] <= 0) continue;
        if (!PlayersAreEnemies(game, player, units.Owner[i])) continue;
        const CellCoord at = units.Position[i];
        const MapCell* cell = game.Map.Find(at.x, at.y);
        int16_t head = cell && units.IsUnit(cell->TopUnit) ? cell->TopUnit : i;
        if (units.LastSeenAt[head][player].x == 0) head = i;
        if (units.LastSeenAt[head][player].x <= 0) continue;
        if (game.TypeOf(head).ContainerHit == 1 || head == i)
            flags[head] =
                static_cast<int16_t>(flags[head] | game.Rules.Attacks.At(type, units.UnitType[i]));
    }
}

bool RecentlySuppressedCity(const Game& game, int16_t unit) {
    const int16_t last = game.Units.LastAttackTime[unit];
    return game.TypeOf(unit).CityType != 0 && last != 0 && last > game.TurnNumber - 10;
}

} // namespace

int16_t ComputerBombardInRange(Game& game, int16_t unit, int16_t& target, int16_t& report) {
    target = 0;
    AiWorkArrays& work = game.Computer.Work;
    UnitTable& units = game.Units;
    if (!units.IsUnit(unit)) return 0;
    const int16_t player = units.Owner[unit], type = units.UnitType[unit];
    const UnitTypeDefinition& def = game.TypeOf(unit);
    ++work.BombardScanIndex;
    if (work.BombardScanIndex == 1) BuildTargetFlags(game, unit);
    const int16_t last = static_cast<int16_t>(work.BombardTargetFlags.size()) - 1;
    for (int16_t i = work.BombardScanIndex; i <= units.UnitCount && i <= last; ++i) {
        const int16_t F = work.BombardTargetFlags[i];
        if (F == 0 || units.UnitType[i] == 0 || !PlayersAreEnemies(game, player, units.Owner[i]))
            continue;
        int16_t move = kNoPriority, bombard = kNoPriority;
        const CellCoord here = units.Position[unit], there = units.Position[i];
        if (CanReachCell(game, type, here.x, here.y, there.x, there.y) || def.ByAir != 0) {
            const bool heldBack = def.MaxBombards != 0 && RecentlySuppressedCity(game, i);
            if ((F & kAiMoveToAttack) && !heldBack)
                move = PriorityOf(F, kAttackPriority1, kAttackPriority2, kAttackPriority3);
        }
        if (units.LastSeenTime[i][player] == game.TurnNumber && !RecentlySuppressedCity(game, i))
            bombard = PriorityOf(F, kBombardPriority1, kBombardPriority2, kBombardPriority3);
        if (UnitBombardsLeft(game, unit) > 0 && !(F & kNoBombard) && bombard <= move &&
            bombard < kNoPriority && BombardInRange(game, unit, there.x, there.y) &&
            UnitDistance(game, unit, i) >= 2) {
            MoveOrAttack(game, player, unit, there.x, there.y, -1);
            target = i;
            report = static_cast<int16_t>(-bombard);
            work.BombardScanIndex = 0;
            return -1;
        }
        const CellCoord seen = units.LastSeenAt[i][player];
        if (move < kNoPriority && (F & kAiMoveToAttack) &&
            !IsCellThreatened(game, player, type, seen.x, seen.y) &&
            !(F & (kAiEvadeClose | kAiEvadeFar))) {
            target = i;
            work.BombardScanIndex = i;
            report = move;
            return -1;
        }
    }
    work.BombardScanIndex = 0;
    return 0;
}

} // namespace vellumar
