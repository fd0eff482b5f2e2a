// Random and mutated unit-definition texts through the whole compile: no crash, no hang,
// no read outside a table, whatever the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "unitdefs/unit_definitions.h"
#include "world/game.h"
#include "world/quiet_services.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vellumar::QuietServices services;
    vellumar::Game game(services);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string output = "fuzz.udf";
    const auto writer = [](const std::filesystem::path&, const vellumar::RuleSet& rules,
                           std::string&) {
        // Touch what a writer reads, so that a table left inconsistent shows up here.
        size_t sum = rules.Builds.Values().size() + rules.Attacks.Values().size();
        for (const auto& type : rules.UnitTypes)
            sum += type.Name.size();
        return sum != static_cast<size_t>(-1);
    };
    vellumar::CompileUnitDefinitionText(game, text, "fuzz.txt", output, 5, writer);
    return 0;
}
