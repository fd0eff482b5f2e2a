/*
 * Places the units of a new game by random trial, in slot order. Each unit draws cells or host
 * units until one passes its rule's tests; when the tries run out, the rule's fallback takes over,
 * down to removal from the game. The area a unit must stay in comes from its starting cell, which
 * is read before it moves. After each unit its old and new cells are refreshed, because the tests
 * for later units read the cells' top units. A last pass brings carried units to where their
 * carriers ended up.
 */
#include "app/placement_rules.h"

#include <cmath>

#include "ai/threat_map.h"
#include "app/placement.h"
#include "movement/cell_entry.h"
#include "world/cell_occupants.h"
#include "world/unit_rules.h"

namespace vellumar {

namespace {

constexpr int16_t kManyTries = 2000;
constexpr int16_t kFewTries = 200;

struct Start {
    CellCoord cell;
    int16_t mass, namedArea;
};

// One rule's number of tries and the rule that follows when all of them fail.
struct RuleRow {
    int16_t tries, fallback; // fallback -1: the unit is removed
};

// Indexed by the rule's number, 0 to 7; kFixedPlace has no row and must be caught before the
// lookup. The fallbacks never form a circle, so each chain ends. Rule 4 tries 200 hosts, then 2000
// cells each in the named area, in the mass and anywhere, and then the unit is removed.
constexpr RuleRow kRules[] = {
    {kManyTries, kRandomInMass},
    {kManyTries, kRandomAnywhere},
    {kManyTries, kRandomInMass},
    {kManyTries, kRandomInMass},
    {kFewTries, kRandomInNamedArea},
    {kFewTries, kRandomInMass},
    {kManyTries, -1},
    {kManyTries, kRandomAnywhere},
};

// Cells count from 1, hence the added 1: a draw of 0.5 on a map 10 wide gives column 6. The column
// is drawn before the row, and swapping them would change the cells a given random sequence
// yields.
CellCoord RandomCell(Game& game) {
    const auto x =
        static_cast<int16_t>(std::floor(game.Rnd() * static_cast<float>(game.Map.Width())) + 1);
    const auto y =
        static_cast<int16_t>(std::floor(game.Rnd() * static_cast<float>(game.Map.Height())) + 1);
    return {x, y};
}

bool IsInstallation(const Game& game, int16_t unit) {
    return game.TypeOf(unit).CityType != 0;
}

bool InstallationFree(const Game& game, CellCoord c) {
    const int16_t top = game.Map.At(c).TopUnit;
    return top == 0 || game.TypeOf(top).CityType == 0;
}

// A unit never starts on a cell shown by an enemy, nor inside an enemy's installation: it
// would stand where it ought to attack. Allies, friends, full carriers and the computer
// player's threatened cells do not keep it out.
bool CanEnter(Game& game, int16_t u, CellCoord c) {
    if (CheckCellEntrySilent(game, u, c.x, c.y) == 0) return false;
    // The answer kCellEnemy is not final: the cell is refused only if the owner of its top unit
    // really is an enemy of this unit's owner.
    if (CheckEnterOccupiedCell(game, u, c.x, c.y) != kCellEnemy) return true;
    const int16_t top = game.Map.At(c).TopUnit;
    return PlayersAreEnemies(game, game.Units.Owner[u], game.Units.Owner[top]) == 0;
}

bool HostTypeFits(const Game& game, int16_t u, int16_t h) {
    // Until the unit is placed, OrderTime holds the wanted host type, and 0 accepts any
    // installation.
    const int16_t wanted = game.Units.OrderTime[u];
    return wanted == 0 ? game.TypeOf(h).CityType != 0 : game.Units.UnitType[h] == wanted;
}

bool RegionTest(const Game& game, int16_t u, int16_t h, bool strict) {
    // An eighth of the map, kept as a double so nothing is rounded away. On an 80 by 40 map the
    // limit is 400, and a region must be larger than that.
    const double bigRegion = static_cast<double>(game.Map.Width()) * game.Map.Height() / 8.0;
    const UnitTypeDefinition& mover = game.TypeOf(u);
    const UnitTypeDefinition& host = game.TypeOf(h);
    // In the strict form a big region counts only for an installation; another host has to pass by
    // its BySea value, unless the mover is ByAir or ByLand.
    const bool big = game.Units.RegionSize[h] > bigRegion && (!strict || host.CityType != 0);
    return big || mover.ByAir != 0 || mover.ByLand != 0 ||
           (strict && host.BySea != 0 && host.CityType == 0);
}

void PutInto(Game& game, int16_t u, int16_t h) {
    game.Units.SetPosition(u, game.Units.Position[h]);
    // Only a host that is not an installation becomes the carrier; in an installation the unit
    // just shares the cell.
    if (game.TypeOf(h).CityType == 0) game.Units.Carrier[u] = h;
}

// One try of a cell rule at cell c; true once the unit stands there.
bool TryCell(Game& game, int16_t u, int16_t rule, const Start& start, CellCoord c) {
    const MapCell& cell = game.Map.At(c);
    switch (rule) {
    case kRandomInMass:
        if (cell.AreaNumber[0] != start.mass) return false;
        break;
    case kRandomInNamedArea:
        if (cell.AreaNameIndex != start.namedArea) return false;
        break;
    case kRandomInZone:
        if (CellInPlacementArea(game, game.Units.Owner[u], c.x, c.y) == 0) return false;
        break;
    default:
        break;
    }
    // Each cell rule ends with these tests; kRandomAnywhere has no others. A cell topped by an
    // installation is refused whoever owns it.
    if (!InstallationFree(game, c) || !CanEnter(game, u, c)) return false;
    game.Units.SetPosition(u, c);
    return true;
}

// One try of a host rule; true once the unit is in the host.
bool TryHost(Game& game, int16_t u, int16_t rule, const Start& start) {
    const auto h =
        static_cast<int16_t>(std::floor(game.Rnd() * static_cast<float>(game.Units.UnitCount)) + 1);
    // A draw of the unit itself, a free slot or a wrong type still uses up one try.
    if (h == u || !game.Units.IsUnit(h) || !HostTypeFits(game, u, h)) return false;
    const CellCoord at = game.Units.Position[h];
    if (!game.Map.OnMap(at.x, at.y)) return false;
    if (rule == kHostInMass && game.Map.At(at).AreaNumber[0] != start.mass) return false;
    if (rule == kHostInNamedArea && game.Map.At(at).AreaNameIndex != start.namedArea) return false;
    if (!CanEnter(game, u, at) || !RegionTest(game, u, h, rule == kHostInNamedArea)) return false;
    PutInto(game, u, h);
    return true;
}

bool TryKeep(Game& game, int16_t u, CellCoord c) {
    if (CheckCellEntrySilent(game, u, c.x, c.y) == 0) return false;
    // The placement zone binds only when InitialPlacement is set, and never binds installations.
    const bool zoneFree = game.GameWide.InitialPlacement == 0 || IsInstallation(game, u);
    if (!zoneFree && CellInPlacementArea(game, game.Units.Owner[u], c.x, c.y) == 0) return false;
    game.Units.SetPosition(u, c);
    return true;
}

// Runs the rule and its fallbacks; the rule that ended the chain (-1: the unit was removed).
int16_t RunRule(Game& game, int16_t u, const Start& start) {
    // A reference, so each fallback also overwrites the unit's Mission. kCreatedMission is turned
    // into kKeepPlace first, since 22 would otherwise leave at the range check below.
    int16_t& rule = game.Units.Mission[u];
    if (rule == kCreatedMission) rule = kKeepPlace;
    for (;;) {
        if (rule == kFixedPlace || rule < 0 || rule > kFixedPlace) return rule;
        bool placed = false;
        const bool host = rule == kHostInMass || rule == kHostInNamedArea || rule == kHostAnywhere;
        for (int16_t t = 0; t < kRules[rule].tries && !placed; ++t) {
            // The first try is the unit's own cell; the remaining 1999 are random ones.
            if (rule == kKeepPlace)
                placed = TryKeep(game, u, t == 0 ? start.cell : RandomCell(game));
            else if (host)
                placed = TryHost(game, u, rule, start);
            else
                placed = TryCell(game, u, rule, start, RandomCell(game));
        }
        if (placed) return rule;
        if (kRules[rule].fallback < 0) {
            // Type 0 frees the slot. UnitCount stays the same, so the other units keep their
            // numbers.
            game.Units.UnitType[u] = 0;
            return -1;
        }
        rule = kRules[rule].fallback;
    }
}

} // namespace

void ApplyUnitPlacementRules(Game& game) {
    BuildThreatMap(game);
    // The computer players have nothing to move until their first period begins.
    game.Movement.ComputerPassDone = -1;
    const int16_t count = game.Units.UnitCount;
    for (int16_t u = 1; u <= count; ++u) {
        if (game.Units.UnitType[u] == 0) continue; // a free slot has nothing to place
        const CellCoord cell = game.Units.Position[u];
        // A unit that is off the map keeps its Mission and OrderTime untouched.
        if (!game.Map.OnMap(cell.x, cell.y)) continue;
        const Start start{cell, game.Map.At(cell).AreaNumber[0], game.Map.At(cell).AreaNameIndex};
        int16_t& mission = game.Units.Mission[u];
        // An installation is not put into a host, so its host rule becomes the cell rule for the
        // same area.
        if (IsInstallation(game, u)) {
            if (mission == kHostInMass)
                mission = kRandomInMass;
            else if (mission == kHostInNamedArea)
                mission = kRandomInNamedArea;
            else if (mission == kHostAnywhere)
                mission = kRandomAnywhere;
        }
        const int16_t last = RunRule(game, u, start);
        if (last == kFixedPlace) {
            mission = kFixedLocationMission;
        } else {
            mission = 0;
            // The host type has served its purpose and must not remain as an order time.
            game.Units.OrderTime[u] = 0;
        }
        const CellCoord now = game.Units.Position[u];
        RefreshCellOccupant(game, now.x, now.y, -1);
        RefreshCellOccupant(game, cell.x, cell.y, -1);
    }
    // A carrier in a later slot may move after its cargo boarded. If unit 3 boards unit 7 and unit
    // 7 is then placed elsewhere, unit 3 is still on the old cell until this pass.
    for (int16_t u = 1; u <= game.Units.UnitCount; ++u) {
        const int16_t carrier = game.Units.Carrier[u];
        if (game.Units.UnitType[u] > 0 && carrier > 0 && carrier <= game.Units.UnitCount &&
            carrier != u)
            game.Units.SetPosition(u, game.Units.Position[carrier]);
    }
}

} // namespace vellumar
