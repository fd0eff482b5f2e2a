// The game messaging items over any bytes: every plain item read, written and read again, and whole
// payloads applied to a small game by any sender (host or peer, any player) as batches are. No
// crash, no hang, no read outside the buffer, and the game left in a state that can still be sent.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/game_items.h"
#include "world/game.h"
#include "world/quiet_services.h"
#include "world/unit_creation.h"

namespace {

using namespace vellumar;

RuleSet SmallRuleSet() {
    RuleSet rules;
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
    }
    rules.UnitTypes[1].ByLand = -1;
    rules.UnitTypes[2].BySea = -1;
    rules.UnitTypes[2].ContainList = {1};
    rules.UnitTypes[3].CityType = -1;
    rules.UnitTypes[3].BuildList = {1, 2};
    rules.Attacks = AttackTable(rules.UnitTypeCount);
    rules.Builds = BuildTable(0, rules.UnitTypeCount);
    return rules;
}

void DecodeEveryPlainItem(std::string_view bytes) {
    int32_t position = 1;
    while (position <= static_cast<int32_t>(bytes.size())) {
        const int32_t start = position;
        const auto item = DecodePlainItem(bytes, position);
        if (!item) break; // an item that cannot be read ends the run
        if (position <= start) std::abort();
        // What was read can be written and read again.
        int32_t back = 1;
        const auto again = DecodePlainItem(EncodePlainItem(*item), back);
        if (!again || again->Code != item->Code) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    DecodeEveryPlainItem(bytes);

    QuietServices services;
    Game game(services);
    game.Rules = SmallRuleSet();
    game.Map.Recreate(15, 15);
    for (int y = 1; y <= 15; ++y)
        for (int x = 1; x <= 8; ++x)
            game.Map.At(x, y).Land = -1;
    game.PlayerCount = 3;
    game.LocalPlayer = static_cast<int16_t>(1 + (data[0] >> 4) % 3);
    CreateUnit(game, 3, 1, 2, 2, -1, 0);
    CreateUnit(game, 1, 2, 3, 3, -1, 0);
    CreateUnit(game, 2, 3, 12, 12, -1, 0);
    BatchState state;
    const ItemSender sender{static_cast<int16_t>(data[0] & 7), (data[0] & 8) != 0};
    ApplyGameItems(game, state, bytes, 1, sender);
    if (state.RemoteBatchState != 0 || !game.Units.CellIndexConsistent()) std::abort();
    BuildEndOfTurnBatch(game, state);
    BuildTurnChangesBatch(game, state);
    return 0;
}
