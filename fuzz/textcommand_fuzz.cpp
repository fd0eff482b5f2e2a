// The typed command language over any line: every line gets a spoken refusal or a result,
// never a crash, a hang or a read outside a table; the list request is always put back and
// the cursor never leaves the map. Each input line is typed in turn; a line starting with
// a digit is instead a key press (its number the command value) that runs the bindings.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "reports/text_commands.h"
#include "world/game.h"
#include "world/quiet_services.h"
#include "world/unit_rules.h"

namespace {

using namespace vellumar;

void AddType(RuleSet& rules, int16_t type, const char* name, const char* shortName) {
    UnitTypeDefinition& def = rules.UnitTypes[type];
    def.ValidUnit = -1;
    def.Name = name;
    def.ShortName = shortName;
    def.NamePlural = std::string(name) + "s";
    def.Moves = 2;
    def.Hits = 10;
}

void AddUnit(Game& game, int16_t type, int16_t owner, int16_t x, int16_t y, const char* name) {
    UnitTable& units = game.Units;
    const auto unit = static_cast<int16_t>(units.UnitCount + 1);
    if (!units.ResizeUnitArraysPreserve(unit)) std::abort();
    units.ClearUnitSlot(unit);
    units.UnitType[unit] = type;
    units.Owner[unit] = owner;
    units.UnitName[unit] = name;
    units.SetPosition(unit, {x, y});
    game.Map.At(x, y).TopUnit = unit;
}

void SetUpGame(Game& game) {
    RuleSet& rules = game.Rules;
    rules.UnitTypeCount = 4;
    rules.UnitTypes.resize(5);
    AddType(rules, 1, "Tank", "Tnk");
    AddType(rules, 2, "Tank Destroyer", "TD");
    AddType(rules, 3, "Fighter", "Ftr");
    AddType(rules, 4, "City", "City");
    rules.UnitTypes[3].UsesFuel = -1;
    rules.UnitTypes[3].MaxFuel = 20;
    rules.UnitTypes[3].RadarRange = 4;
    rules.UnitTypes[2].MaxRange = 3;
    rules.UnitTypes[4].CityType = 1;
    SetActionsPerTurn(game);
    game.Map.Recreate(20, 20);
    game.PlayerCount = 2;
    AddUnit(game, 4, 1, 3, 3, "Lyon");
    game.Units.CityCount = 1;
    AddUnit(game, 1, 1, 4, 4, "Rex");
    AddUnit(game, 2, 2, 10, 12, "Rebel");
    AddUnit(game, 3, 1, 20, 20, "Hawk");
    game.Places.SavedPlaces[2] = {"", 5, 6};
    game.Places.SavedPlaces[3] = {"", -2, 0};
    game.Places.SavedPlaces[4] = {"", 300, 7};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuietServices services;
    Game game(services);
    SetUpGame(game);
    TextCommandState state;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    int lines = 0;
    while (start <= input.size() && lines++ < 64) {
        size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        const std::string_view line = input.substr(start, end - start);
        if (!line.empty() && line[0] >= '0' && line[0] <= '9') {
            RunBoundCommands(
                game, state,
                static_cast<int32_t>(std::strtol(std::string(line).c_str(), nullptr, 10)));
        } else {
            TextCommands(game, state, line);
            state.LastTextCommand = std::string(line);
        }
        const UnitListCriteria& list = game.Reports.List;
        if (list.ListScope != 1 || list.ListSide != 4 || list.ListUnitType != 100) std::abort();
        if (!game.Map.OnMap(game.MapCursor.x, game.MapCursor.y)) std::abort();
        if (state.TextCommandAliases.size() > 100000) std::abort();
        start = end + 1;
    }
    return 0;
}
