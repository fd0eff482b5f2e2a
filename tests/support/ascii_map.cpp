/*
 * Turns a map drawn as text into a small game world with fixed rules, so that a test can show its
 * starting position as a picture. The constructors seed the random generator and hand the picture
 * to Load, which installs the rules, sizes the map to the picture and reads it character by
 * character. Load gathers cities and other units in two lists and then adds them through AddUnit,
 * cities first. Tests can look a unit up again by its cell with UnitAt. Cells and unit slots both
 * count from 1, and slot 0 means no unit.
 */
#include "support/ascii_map.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "world/unit_rules.h"

namespace vellumar::test {

namespace {

// Gives the values shared by the test types; TestRuleSet then sets only what differs. Yes/no
// fields hold -1 for yes, and code here tests them for non-zero.
UnitTypeDefinition BaseType(const char* name, const char* shortName, int16_t hits, int16_t moves) {
    UnitTypeDefinition def;
    def.ValidUnit = -1;
    def.Name = name;
    def.ShortName = shortName;
    def.NamePlural = std::string(name) + "s";
    def.Hits = hits;
    def.Moves = moves;
    def.AttackBonus = 50;
    def.DefenseBonus = 50;
    def.CoordinatedAttackCost = 20;
    def.PercentChanceOfMove = 100;
    def.DistanceProbabilityNear = 50;
    def.DistanceProbabilityFar = 50;
    def.Size = 1;
    def.BuildTime = 5;
    def.FirstBuild = 6;
    def.CanSkipMove = def.CanPatrol = def.CanFollow = def.CanSetPath = -1;
    def.CanSetDirection = def.CanMoveRandomly = def.CanRoam = -1;
    return def;
}

} // namespace

RuleSet TestRuleSet() {
    RuleSet rules;
    rules.UnitTypeCount = kTestTypeCount;
    // One element more than the count, so that type numbers index the list directly. The list must
    // have its full size before the references below are taken, since growing it could leave them
    // dangling.
    rules.UnitTypes.resize(kTestTypeCount + 1);

    auto& infantry = rules.UnitTypes[kInfantry] = BaseType("Infantry", "Inf", 10, 1);
    infantry.ByLand = infantry.CanTakeCity = infantry.CanDefendCity = -1;
    infantry.ComputerAI = 1;
    infantry.Order = 5;

    auto& armour = rules.UnitTypes[kArmour] = BaseType("Armour", "Arm", 20, 2);
    armour.ByLand = armour.CanDefendCity = -1;
    armour.Size = 2;
    armour.Order = 4;

    auto& fighter = rules.UnitTypes[kFighter] = BaseType("Fighter", "Ftr", 10, 8);
    fighter.ByAir = fighter.UsesFuel = -1;
    fighter.MaxFuel = 20;
    fighter.ReturnOnFuel = 10;
    fighter.Order = 3;

    auto& transport = rules.UnitTypes[kTransport] = BaseType("Transport", "Trn", 15, 3);
    transport.BySea = -1;
    transport.MaxContents = 6;
    transport.ContainList = {kInfantry, kArmour};
    transport.Order = 6;

    auto& destroyer = rules.UnitTypes[kDestroyer] = BaseType("Destroyer", "Dst", 10, 4);
    destroyer.BySea = -1;
    destroyer.Order = 2;

    auto& battleship = rules.UnitTypes[kBattleship] = BaseType("Battleship", "Bat", 40, 2);
    battleship.BySea = -1;
    battleship.MaxBombards = 2;
    battleship.MaxRange = 3;
    battleship.DamageMin = 2;
    battleship.DamageMax = 6;
    battleship.Order = 1;

    auto& city = rules.UnitTypes[kCity] = BaseType("City", "City", 10, 0);
    city.CityType = -1;
    city.Size = 0;
    city.BuildList = {kInfantry, kArmour, kFighter, kTransport, kDestroyer, kBattleship};
    city.ContainList = {kInfantry, kArmour, kFighter, kTransport, kDestroyer, kBattleship};
    city.MaxContents = 100;
    city.FuelList = {kFighter};
    // Copies the build list as it is now, so BuildList has to be filled first.
    city.RepairList = city.BuildList;
    city.Order = 10;

    rules.Attacks = AttackTable(kTestTypeCount);
    return rules;
}

// A small letter belongs to player 1 and its capital to player 2: 'a' is player 1's armour, 'A'
// player 2's.
std::map<char, LegendEntry> DefaultLegend() {
    const std::pair<char, int16_t> letters[] = {{'i', kInfantry},  {'a', kArmour},
                                                {'f', kFighter},   {'t', kTransport},
                                                {'d', kDestroyer}, {'b', kBattleship}};
    std::map<char, LegendEntry> legend;
    for (const auto& [letter, type] : letters) {
        legend[letter] = {type, 1};
        legend[static_cast<char>(std::toupper(letter))] = {type, 2};
    }
    return legend;
}

TestWorld::TestWorld(const std::vector<std::string>& picture, uint32_t seed)
    : TestWorld(picture, DefaultLegend(), seed) {}

TestWorld::TestWorld(const std::vector<std::string>& picture,
                     const std::map<char, LegendEntry>& legend, uint32_t seed) {
    game.random.Seed(seed);
    Load(picture, legend);
}

void TestWorld::Load(const std::vector<std::string>& picture,
                     const std::map<char, LegendEntry>& legend) {
    game.Rules = TestRuleSet();
    SetActionsPerTurn(game);

    const auto height = static_cast<int16_t>(picture.size());
    int16_t width = 0;
    // Rows may differ in length; the longest sets the width, and cells beyond a shorter row stay
    // as Recreate left them.
    for (const auto& line : picture)
        width = std::max<int16_t>(width, line.size());
    game.Map.Recreate(width, height);
    // Two players is the minimum; a higher owner found in the picture raises it below, so a '4'
    // makes it 4.
    game.PlayerCount = 2;
    for (int p = 1; p <= kMaxPlayers; ++p)
        game.Players[p].PlayerName = "Player " + std::to_string(p);

    // Cities first: they keep the low slots.
    struct Placement {
        int16_t type, owner, x, y;
    };
    std::vector<Placement> cities, units;
    for (int16_t row = 0; row < height; ++row) {
        // The top row has the highest y: in a picture of 3 rows, row 0 is y 3 and row 2 is y 1.
        const auto y = static_cast<int16_t>(height - row);
        const std::string& line = picture[row];
        for (int16_t col = 0; col < static_cast<int16_t>(line.size()); ++col) {
            const auto x = static_cast<int16_t>(col + 1);
            const char c = line[col];
            MapCell& cell = game.Map.At(x, y);
            if (c == '.') continue;
            // Everything but '.' starts as land, including the ground under a city.
            cell.Land = -1;
            if (c == '#') continue;
            // The digit is the city's owner. Digits, '.' and '#' are handled before the legend, so
            // legend entries for '0' to '5' or those two signs have no effect.
            if (c >= '0' && c <= '5') {
                cities.push_back({kCity, static_cast<int16_t>(c - '0'), x, y});
                continue;
            }
            const auto entry = legend.find(c);
            // Thrown during the scan, before any unit has been added.
            if (entry == legend.end())
                throw std::invalid_argument(std::string("no legend entry for '") + c + "'");
            const auto& def = game.Rules.Type(entry->second.type);
            // A type that moves only by sea gets water under it, so 't' undoes the land set above,
            // while 'f' stays over land.
            if (def.BySea && !def.ByLand && !def.ByAir) cell.Land = 0;
            units.push_back({entry->second.type, entry->second.owner, x, y});
        }
    }
    for (const auto& placement : cities) {
        game.PlayerCount = std::max(game.PlayerCount, placement.owner);
        AddUnit(placement.type, placement.owner, placement.x, placement.y);
    }
    // Must stand between the two loops, while only cities have been added: with 2 cities and 3
    // other units it gives 2, and the others take slots 3 to 5.
    game.Units.CityCount = game.Units.UnitCount;
    for (const auto& placement : units) {
        game.PlayerCount = std::max(game.PlayerCount, placement.owner);
        AddUnit(placement.type, placement.owner, placement.x, placement.y);
    }
}

int16_t TestWorld::AddUnit(int16_t type, int16_t owner, int16_t x, int16_t y) {
    auto& units = game.Units;
    const auto unit = static_cast<int16_t>(units.UnitCount + 1);
    if (!units.ResizeUnitArraysPreserve(unit)) throw std::bad_alloc();
    units.ClearUnitSlot(unit);
    units.UnitType[unit] = type;
    units.Owner[unit] = owner;
    units.SetPosition(unit, {x, y});
    units.Hits[unit] = game.Rules.Type(type).Hits;
    // The first unit on a cell becomes its top unit and later ones leave it so. A position for
    // which Find gives no cell still yields a unit, but no cell refers to it.
    if (MapCell* cell = game.Map.Find(x, y); cell && cell->TopUnit == 0) cell->TopUnit = unit;
    return unit;
}

// Searches from slot 1 up and skips slots of type 0, so where several units share a cell the
// lowest slot wins, such as a city before a unit standing in it. Returns 0 when there is none.
int16_t TestWorld::UnitAt(int16_t x, int16_t y) const {
    for (int16_t unit = 1; unit <= game.Units.UnitCount; ++unit)
        if (game.Units.UnitType[unit] != 0 && game.Units.Position[unit] == CellCoord{x, y})
            return unit;
    return 0;
}

} // namespace vellumar::test
