// The rule-set reader over any bytes: no crash, no hang, no read outside the buffer; and a
// section it accepts packs, reads and packs again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gamestate/rule_set_section.h"
#include "world/game.h"
#include "world/quiet_services.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vellumar::QuietServices services;
    vellumar::Game game(services);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    int32_t position = 1;
    if (vellumar::ReadRuleSetSection(game, bytes, position) != 0) return 0;
    if (position < 1 || static_cast<size_t>(position) > size + 1) std::abort();

    const std::string packed = vellumar::PackUnitTypeTable(game.Rules);
    vellumar::Game again(services);
    int32_t second = 1;
    if (vellumar::ReadRuleSetSection(again, packed, second) != 0) std::abort();
    if (vellumar::PackUnitTypeTable(again.Rules) != packed) std::abort();
    return 0;
}
