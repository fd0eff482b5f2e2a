// A network game's largest messages: the whole game a joining player gets in one message
// (a 99 x 99 map and 9,000 units), built and read, and the host's batch that closes a
// period of 2,000 units, built and applied.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "net/game_items.h"
#include "net/network_game.h"
#include "support/ascii_map.h"
#include "world/game.h"

namespace vellumar {
namespace {

// Times the packing and reading of a network game's state without a network. Picture draws the map
// and Fill adds cities and units to it by fixed arithmetic, so two worlds filled to the same count
// hold the same units. The encode and build benchmarks time the packing; the decode and apply
// benchmarks pack once before their loops and time only the reading. NoLink fills the place of the
// server connection that NetworkClient takes.
constexpr int kSide = 99;

// Reports no connection, yet accepts each write in full by returning its byte count, so a caller
// never sees a short write.
struct NoLink : ServerLink {
    int Open(const std::string&, uint16_t) override { return 0; }
    bool Connected() const override { return false; }
    int Write(std::string_view bytes, int&, std::string&) override {
        return static_cast<int>(bytes.size());
    }
    int Disconnect() override { return 0; }
    void Cancel() override {}
    void Close() override {}
};

// Land with single water cells where row and column both leave 5 when divided by 11: 5, 16 and so
// on to 93, which makes 9 x 9 = 81 cells.
std::vector<std::string> Picture() {
    std::vector<std::string> picture(kSide, std::string(kSide, '#'));
    for (int row = 0; row < kSide; ++row)
        for (int col = 0; col < kSide; ++col)
            if (row % 11 == 5 && col % 11 == 5) picture[row][col] = '.';
    return picture;
}

// Cities on a grid, then named units with orders spread over the land, owned in turn by
// players 1 and 2.
void Fill(test::TestWorld& world, int totalUnits) {
    Game& game = world.game;
    game.PlayerCount = 2;
    game.GameWide.MaxPlayers = 2;
    game.TurnNumber = 40;
    int cities = 0;
    // Columns and rows 3, 9 and so on to 99 give 17 x 17 = 289 cities, so the grid ends before the
    // limit of 300 does.
    for (int16_t x = 3; x <= kSide && cities < 300; x += 6)
        for (int16_t y = 3; y <= kSide && cities < 300; y += 6, ++cities)
            world.AddUnit(test::kCity, static_cast<int16_t>(cities % 3), x, y);
    // Has to come before the next loop: the table holds only cities here, so its unit count is the
    // city count.
    game.Units.CityCount = game.Units.UnitCount;
    // Ends on the table's count and not on i, so a skipped water cell costs a step, not a unit.
    // The total includes the cities: 9,000 leaves 8,711 infantry.
    for (int i = 0; game.Units.UnitCount < totalUnits; ++i) {
        const auto x = static_cast<int16_t>(1 + (i * 7) % kSide);
        // Integer division moves y on by 4 or 5 rows while x moves by 7 columns, both wrapping at
        // 99: i = 1 gives (8, 5), i = 2 gives (15, 9).
        const auto y = static_cast<int16_t>(1 + (i * 13 / 3) % kSide);
        if (!game.Map.OnMap(x, y) || game.Map.At(x, y).Land == 0) continue;
        const int16_t unit = world.AddUnit(test::kInfantry, static_cast<int16_t>(1 + i % 2), x, y);
        game.Units.UnitName[unit] = "Unit " + std::to_string(unit);
        game.Units.Destination[unit] = {static_cast<int16_t>(1 + i % kSide), 5};
    }
}

void BM_WholeGameEncode(benchmark::State& state) {
    test::TestWorld world(Picture());
    Fill(world, 9000);
    NoLink link;
    NetworkClient client(world.services, link, {});
    NetworkGame network(client, world.game);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const PackedString data = network.EncodeGameFormat();
        bytes = data.size();
        benchmark::DoNotOptimize(data.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WholeGameEncode)->Unit(benchmark::kMillisecond);

void BM_WholeGameDecode(benchmark::State& state) {
    test::TestWorld host(Picture());
    Fill(host, 9000);
    NoLink link;
    NetworkClient hostClient(host.services, link, {});
    const PackedString data = NetworkGame(hostClient, host.game).EncodeGameFormat();
    // Starts on a map of three cells, so the full map and its units have to come from the message.
    // Later iterations read over the game the first one loaded.
    test::TestWorld joiner({"..."});
    NetworkClient client(joiner.services, link, {});
    NetworkGame network(client, joiner.game);
    for (auto _ : state) {
        if (network.ReadGameFormat(data) != 0) state.SkipWithError("not read");
    }
    state.counters["units"] = joiner.game.Units.UnitCount;
}
BENCHMARK(BM_WholeGameDecode)->Unit(benchmark::kMillisecond);

void BM_PeriodBatchBuild(benchmark::State& state) {
    test::TestWorld world(Picture());
    Fill(world, 2000);
    BatchState batch;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const PackedString data = BuildEndOfTurnBatch(world.game, batch);
        bytes = data.size();
        benchmark::DoNotOptimize(data.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PeriodBatchBuild)->Unit(benchmark::kMillisecond);

void BM_PeriodBatchApply(benchmark::State& state) {
    test::TestWorld host(Picture());
    Fill(host, 2000);
    BatchState hostBatch;
    const PackedString data = BuildEndOfTurnBatch(host.game, hostBatch);
    test::TestWorld player(Picture());
    // Must match the host's picture and count, so that a unit number in the batch means the same
    // unit in both games.
    Fill(player, 2000);
    player.game.LocalPlayer = 2;
    player.game.Announcements.QuietFlag = -1;
    BatchState batch;
    for (auto _ : state) {
        if (ApplyGameItems(player.game, batch, data, 1, {1, true}) != 0)
            state.SkipWithError("items refused");
    }
}
BENCHMARK(BM_PeriodBatchApply)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vellumar
