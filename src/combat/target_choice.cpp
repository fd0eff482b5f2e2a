/*
 * Picks the unit that an attack on a cell hits. ChooseAttackTarget looks at the type of the cell's
 * top unit: a type that shields what is inside is hit itself, a type with a contain list goes to
 * ContainerScan, and the rest go to SharedCellScan. ContainerScan rates the other units through
 * Choice, where a lower number is better, while SharedCellScan takes the last unit the attack
 * table allows. Units are read, not changed, but shots from range use up random numbers.
 */
#include "combat/target_choice.h"

#include <cmath>
#include <vector>

#include "world/cell_occupants.h"

namespace vellumar {
namespace {

// Worse than every priority handed out here (1 to 4, or a draw), so the first candidate is always
// taken.
constexpr int16_t kNoPriority = 1000;

struct Choice {
    int16_t priority = kNoPriority;
    int16_t target = 0;
    // Takes the unit at the priority when the best so far is worse (or without the test).
    void Take(int16_t unit, int16_t p, bool compare = true) {
        // On a tie the earlier unit stays; without the test a later unit replaces it even at an
        // equal priority.
        if (compare && priority <= p) return;
        priority = p;
        target = unit;
    }
};

bool Has(int16_t flags, int16_t flag) {
    return (flags & flag) != 0;
}

// The flags are tested from 3 down to 1, so a unit with several gets the worst of them. Priority 1
// skips the comparison: of two such units, the later one is hit.
void BombardChain(Choice& c, int16_t unit, int16_t f) {
    if (Has(f, kBombardPriority3)) return c.Take(unit, 3);
    if (Has(f, kBombardPriority2)) return c.Take(unit, 2);
    if (Has(f, kBombardPriority1)) return c.Take(unit, 1, false);
    if (!Has(f, kNoBombard)) c.Take(unit, 4);
}

// City defenders and units outside the attacker's faction are candidates at priority 4
// whatever the table says, with the same comparison as every other entry, so that a better
// candidate found earlier is kept.
void MeleeChain(Choice& c, int16_t unit, int16_t f, bool forcedCandidate) {
    if (forcedCandidate) c.Take(unit, 4);
    if (Has(f, kAttackPriority3)) return c.Take(unit, 3);
    if (Has(f, kAttackPriority2)) return c.Take(unit, 2);
    if (Has(f, kAttackPriority1)) return c.Take(unit, 1, false);
    if (!Has(f, kAttackImpossible) && !Has(f, kAttackDestroyed)) c.Take(unit, 4);
}

std::vector<int16_t> OthersOnCell(const Game& game, int16_t top) {
    const auto slots = game.Units.SlotsAt(game.Units.Position[top]);
    std::vector<int16_t> found;
    // Slots up to CityCount are left out, as are the top unit and slots with no unit type.
    for (const int16_t unit : slots)
        if (unit > game.Units.CityCount && unit != top && game.Units.UnitType[unit] > 0)
            found.push_back(unit);
    return found;
}

int16_t ContainerScan(Game& game, int16_t actingPlayer, int16_t attacker, int16_t top,
                      int16_t bombardFlag) {
    const UnitTable& units = game.Units;
    const UnitTypeDefinition& topType = game.TypeOf(top);
    const UnitTypeDefinition& attackerType = game.TypeOf(attacker);
    const bool adjacent = UnitDistance(game, attacker, top) == 1;
    // The top unit is the starting target, so it is hit when no unit inside qualifies.
    Choice c{kNoPriority, top};
    for (const int16_t unit : OthersOnCell(game, top)) {
        const int16_t type = units.UnitType[unit];
        const bool ownFaction = TypeAllowedForFaction(game, actingPlayer, type) != 0;
        const bool defender = game.Rules.Type(type).CanDefendCity != 0;
        // With ContainerHit 1, units of a type the acting player's faction may use are passed over
        // unless they can defend a city.
        if (ownFaction && topType.ContainerHit == 1 && !defender) continue;
        if (!adjacent) {
            // With Rnd from 0 up to but not including 1, the draw is 1 to 10: 0.37 gives
            // floor(4.7) = 4. The lowest draw wins, and the first of equals.
            const auto draw = static_cast<int16_t>(std::floor(10.0f * game.Rnd() + 1.0f));
            c.Take(unit, draw);
            continue;
        }
        const int16_t f = game.Rules.Attacks.At(units.UnitType[attacker], type);
        if (bombardFlag != 0 && attackerType.MaxBombards != 0)
            BombardChain(c, unit, f);
        else
            MeleeChain(c, unit, f, !ownFaction || (topType.CityType != 0 && defender));
    }
    return c.target;
}

// Every unit of another owner on the cell, the top unit included: the last one the attack
// table lets the attacker hit, or 0.
int16_t SharedCellScan(const Game& game, int16_t attacker, int16_t top, int16_t bombardFlag) {
    const UnitTable& units = game.Units;
    int16_t target = 0;
    for (const int16_t unit : units.SlotsAt(units.Position[top])) {
        if (unit <= units.CityCount || units.UnitType[unit] <= 0) continue;
        if (units.Owner[unit] == units.Owner[attacker]) continue;
        const int16_t f = game.Rules.Attacks.At(units.UnitType[attacker], units.UnitType[unit]);
        if (bombardFlag != 0 ? !Has(f, kNoBombard) : !Has(f, kAttackImpossible)) target = unit;
    }
    return target;
}

} // namespace

int16_t ChooseAttackTarget(Game& game, int16_t actingPlayer, int16_t attacker, int16_t top,
                           int16_t bombardFlag) {
    const UnitTable& units = game.Units;
    if (!units.IsUnit(attacker) || !units.IsUnit(top)) return 0;
    const UnitTypeDefinition& topType = game.TypeOf(top);
    const bool reachesInside = topType.ContainerHit == 1 || topType.ContainerHit == 2;
    if (!reachesInside) return top;
    if (!topType.ContainList.empty())
        return ContainerScan(game, actingPlayer, attacker, top, bombardFlag);
    return SharedCellScan(game, attacker, top, bombardFlag);
}

} // namespace vellumar
