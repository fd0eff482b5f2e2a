#include "ai/ranged_attack.h"

#include <algorithm>
#include <array>
#include <vector>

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

// Whether each owner 0..kPlayerSlots - 1 is an enemy of the player, asked once a scan.
class EnemyTable {
  public:
    EnemyTable(const Game& game, int16_t player) : game_(game), player_(player) {
        for (int16_t owner = 0; owner < kPlayerSlots; ++owner)
            enemy_[owner] = PlayersAreEnemies(game, player, owner) != 0;
    }
    bool operator()(int16_t owner) const {
        if (owner >= 0 && owner < kPlayerSlots) return enemy_[owner];
        return PlayersAreEnemies(game_, player_, owner) != 0;
    }

  private:
    const Game& game_;
    int16_t player_;
    std::array<bool, kPlayerSlots> enemy_{};
};

// Whether a target whose flags are `flags` can make the scanning unit act: move to attack
// it, or shoot at it while the unit has bombards left.
bool CanActOn(int16_t flags, bool canShoot) {
    return (flags & kAiMoveToAttack) != 0 || (canShoot && (flags & kNoBombard) == 0);
}

// What the scanning type may do against each target type (its AttackTable row); empty
// when no flag of it could make the unit act (none at all, or none that moves it to attack
// while it has no bombards left), so that no unit is looked at.
void AttackRow(const Game& game, int16_t type, bool canShoot, std::vector<int16_t>& row) {
    const AttackTable& attacks = game.Rules.Attacks;
    row.assign(static_cast<size_t>(attacks.HighestType()) + 1, 0);
    bool any = false, acts = false;
    for (int16_t target = 1; target <= attacks.HighestType(); ++target) {
        row[target] = attacks.At(type, target);
        any = any || row[target] != 0;
        acts = acts || (row[target] & kAiMoveToAttack) != 0;
    }
    if (!any || (!acts && !canShoot)) row.clear();
}

// The flags of the last scan are 0 again, sized for the table: only the heads that
// got flags (the targets) are cleared, not the whole table.
void ClearTargetFlags(AiWorkArrays& work, int16_t unitCount) {
    auto& flags = work.BombardTargetFlags;
    const size_t size = static_cast<size_t>(unitCount) + 1;
    if (flags.size() != size) {
        flags.assign(size, 0);
    } else {
        for (const int16_t head : work.BombardTargets)
            flags[head] = 0;
    }
    work.BombardTargets.clear();
}

// Every slot whose type and owner can put flags on a head the player has seen: the slots he
// has seen, and the slots on the cell of a seen unit that the cell shows, whose flags go to
// that unit. A slot met twice adds the same flags again, which changes nothing; so the scan
// costs what the player has seen, not the whole table.
template <typename F> void ForEachPossibleTarget(const Game& game, int16_t player, F&& visit) {
    const UnitTable& units = game.Units;
    units.ForEachSeenBy(player, [&](int16_t seen) {
        visit(seen);
        const CellCoord at = units.Position[seen];
        const MapCell* cell = game.Map.Find(at.x, at.y);
        if (cell == nullptr || cell->TopUnit != seen) return;
        for (const int16_t other : units.SlotsAt(at))
            if (other != seen) visit(other);
    });
}

// Step 2 of the scan: the flags of every enemy head the player has seen, and the list of
// the heads whose flags are not 0 in unit order, so that the scan visits only those. A unit
// of a type the scanning type has no flag against adds nothing to any head, so the pass
// looks no further at it.
void BuildTargetFlags(Game& game, int16_t unit, bool canShoot) {
    const UnitTable& units = game.Units;
    const int16_t player = units.Owner[unit], type = units.UnitType[unit];
    AiWorkArrays& work = game.Computer.Work;
    ClearTargetFlags(work, units.UnitCount);
    std::vector<int16_t>& row = work.BombardAttackRow;
    AttackRow(game, type, canShoot, row);
    if (row.empty()) return;
    auto& flags = work.BombardTargetFlags;
    auto& targets = work.BombardTargets;
    const EnemyTable enemy(game, player);
    const auto seenX = [&](int16_t u) { return units.LastSeenAt[u][player].x; };
    const auto rowSize = static_cast<int16_t>(row.size());
    ForEachPossibleTarget(game, player, [&](int16_t i) {
        const int16_t targetType = units.UnitType[i];
        if (targetType <= 0 || targetType >= rowSize || row[targetType] == 0) return;
        const int16_t owner = units.Owner[i];
        if (owner <= 0 || !enemy(owner)) return;
        const CellCoord at = units.Position[i];
        const MapCell* cell = game.Map.Find(at.x, at.y);
        int16_t head = cell && units.IsUnit(cell->TopUnit) ? cell->TopUnit : i;
        if (seenX(head) == 0) head = i;
        if (seenX(head) <= 0) return;
        if (head != i && game.TypeOf(head).ContainerHit != 1) return;
        const int16_t before = flags[head];
        flags[head] = static_cast<int16_t>(before | row[targetType]);
        if (before == 0) targets.push_back(head);
    });
    std::sort(targets.begin(), targets.end());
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
    // Nothing below changes the unit before the scan returns.
    const bool canShoot = UnitBombardsLeft(game, unit) > 0;
    ++work.BombardScanIndex;
    if (work.BombardScanIndex == 1) BuildTargetFlags(game, unit, canShoot);
    const int16_t last = static_cast<int16_t>(work.BombardTargetFlags.size()) - 1;
    const auto& targets = work.BombardTargets;
    for (auto next = std::lower_bound(targets.begin(), targets.end(), work.BombardScanIndex);
         next != targets.end(); ++next) {
        const int16_t i = *next;
        if (i > units.UnitCount || i > last) break;
        const int16_t F = work.BombardTargetFlags[i];
        if (F == 0 || !CanActOn(F, canShoot) || units.UnitType[i] == 0 ||
            !PlayersAreEnemies(game, player, units.Owner[i]))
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
        if (canShoot && !(F & kNoBombard) && bombard <= move && bombard < kNoPriority &&
            BombardInRange(game, unit, there.x, there.y) && UnitDistance(game, unit, i) >= 2) {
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
