// The saved-game loader over any bytes (this layout, maps and the older layout): no crash,
// no hang, no read outside the buffer, and a load that fails leaves the game in force
// exactly as it was.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "gamestate/compiled_rule_set.h"
#include "gamestate/game_files.h"
#include "world/game.h"
#include "world/quiet_services.h"

namespace {

// A fixed save time, so that the bytes of a save depend on the input alone.
class FuzzServices : public vellumar::QuietServices {
  public:
    std::string SaveTimeText() override { return "Monday at 12:00PM"; }
};

// A small rule set: a land unit, a ship that carries it, and a city that builds both.
vellumar::RuleSet SmallRuleSet() {
    vellumar::RuleSet rules;
    rules.UnitTypeCount = 3;
    rules.UnitTypes.resize(4);
    const char* names[] = {"", "Infantry", "Transport", "City"};
    for (int t = 1; t <= 3; ++t) {
        auto& type = rules.UnitTypes[t];
        type.ValidUnit = -1;
        type.Name = names[t];
        type.Hits = 2;
        type.Moves = 3;
        type.BuildTime = 10 * t;
        type.Order = static_cast<int16_t>(10 - t);
    }
    rules.UnitTypes[1].ByLand = -1;
    rules.UnitTypes[2].BySea = -1;
    rules.UnitTypes[2].ContainList = {1};
    rules.UnitTypes[3].CityType = -1;
    rules.UnitTypes[3].BuildList = {1, 2};
    rules.Attacks = vellumar::AttackTable(rules.UnitTypeCount);
    rules.Builds = vellumar::BuildTable(0, rules.UnitTypeCount);
    return rules;
}

// The folders, with the default rule set the older layout loads, made once.
const vellumar::GameFileFolders& Folders() {
    static const vellumar::GameFileFolders folders = [] {
        vellumar::GameFileFolders f;
        const auto root = std::filesystem::temp_directory_path() /
                          ("vellumar_savegame_fuzz_" + std::to_string(::getpid()));
        f.DataFolder = f.MultiPlayerFolder = root;
        f.UnitDefinitionsFolder = root / "Unit Definitions";
        std::filesystem::create_directories(f.UnitDefinitionsFolder);
        std::string error;
        vellumar::SaveCompiledRuleSet(f.UnitDefinitionsFolder / "default.udf", SmallRuleSet(),
                                      error);
        return f;
    }();
    return folders;
}

void LoadOnce(std::string_view bytes, int16_t flags) {
    FuzzServices services;
    vellumar::Game game(services);
    game.Rules = SmallRuleSet();
    game.Map.Recreate(15, 15);
    const std::string before = vellumar::PackGameSections(game, "t", true);
    if (vellumar::LoadGameData(game, Folders(), bytes, flags) != 0) {
        if (vellumar::PackGameSections(game, "t", true) != before) std::abort();
        return;
    }
    // What loaded can be saved again.
    const std::string again = vellumar::PackGameSections(game, "t", true);
    if (again.empty()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    LoadOnce(bytes, 0);
    LoadOnce(bytes, vellumar::kLoadAsMap);
    LoadOnce(bytes, vellumar::kExtractMap);
    return 0;
}
