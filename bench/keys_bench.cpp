// The keyboard on the largest map: an arrow key from the key press to the first spoken
// word of the cell report, on 99 x 99 cells with 2,000 units; and the visual map's text
// (every cell's character and colour) that a full redraw draws.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/program.h"
#include "input/key_dispatcher.h"
#include "input/map_text.h"
#include "support/ascii_map.h"
#include "world/unit_naming.h"

namespace vellumar {
namespace {

constexpr int kSide = 99;
constexpr int kUnits = 2000;
constexpr int16_t kUpKey = 38, kDownKey = 40;

using Clock = std::chrono::steady_clock;

// Notes when the first text of a key press is spoken.
class FirstWordServices : public test::RecordingServices {
  public:
    void Say(std::string_view text, int16_t flags) override {
        if (!heard) firstWord = Clock::now();
        heard = true;
        if (spoken.size() > 64) spoken.clear(); // keep the recorder small over many runs
        RecordingServices::Say(text, flags);
    }
    bool heard = false;
    Clock::time_point firstWord;
};

// Land with a coast, 2,000 units of two players spread over it, every enemy seen.
struct FullMap {
    FullMap() {
        game.Rules = test::TestRuleSet();
        SetActionsPerTurn(game);
        game.Options.NumericOptions[10] = kNamingGeneric;
        game.Combat.GameInProgress = -1;
        game.Combat.GameKeysActive = -1;
        game.PlayerCount = 2;
        for (int type = 1; type <= test::kTestTypeCount; ++type) {
            game.Rules.UnitTypes[type].FriendlySymbol = "o";
            game.Rules.UnitTypes[type].EnemySymbol = "X";
        }
        game.Map.Recreate(kSide, kSide);
        for (int y = 1; y <= kSide; ++y)
            for (int x = 1; x <= kSide - 8; ++x)
                game.Map.At(x, y).Land = -1;
        UnitTable& units = game.Units;
        units.ResizeUnitArraysPreserve(kUnits);
        for (int16_t unit = 1; unit <= kUnits; ++unit) {
            const CellCoord cell{static_cast<int16_t>(1 + (unit * 7) % (kSide - 10)),
                                 static_cast<int16_t>(1 + (unit * 13) % kSide)};
            units.ClearUnitSlot(unit);
            units.UnitType[unit] = test::kInfantry;
            units.Owner[unit] = static_cast<int16_t>(1 + unit % 2);
            units.Hits[unit] = game.Rules.Type(test::kInfantry).Hits;
            units.SetPosition(unit, cell);
            if (units.Owner[unit] != 1) units.SetLastSeen(unit, 1, cell);
            if (game.Map.At(cell).TopUnit == 0) game.Map.At(cell).TopUnit = unit;
        }
        ReadStandardKeys(program.Keys, "[UP] [I] North [73-0-73]\n[DOWN] [,] South [188-0-188]\n");
        game.MapCursor = {50, 50};
    }
    FirstWordServices services;
    Game game{services};
    Program program;
};

void BM_ArrowKeyToFirstWord(benchmark::State& state) {
    FullMap map;
    bool up = true;
    for (auto _ : state) {
        map.services.heard = false;
        const auto start = Clock::now();
        DispatchKey(map.program, map.game, up ? kUpKey : kDownKey, 0);
        up = !up;
        if (!map.services.heard) state.SkipWithError("nothing was spoken");
        state.SetIterationTime(
            std::chrono::duration<double>(map.services.firstWord - start).count());
    }
}
BENCHMARK(BM_ArrowKeyToFirstWord)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FullMapText(benchmark::State& state) {
    FullMap map;
    for (auto _ : state)
        benchmark::DoNotOptimize(FullMapGlyphs(map.game));
}
BENCHMARK(BM_FullMapText)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vellumar
