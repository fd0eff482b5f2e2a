// Plays the whole games of the computer-player tests (the same maps, seeds and shipped rule
// set) and prints, period by period, a hash of the saved game's bytes. Two builds that print
// the same lines play the same moves and save the same bytes: run it before and after a
// change that must not alter the games, and compare the outputs.
//
//   vellumar_game_fingerprint [games] [periods]
//   vellumar_game_fingerprint full [units] [periods] [flags|seek]   (the period benchmark's
//   full map; a fourth argument gives the land units their attack flags, "seek" with moving
//   to attack)
//   vellumar_game_fingerprint crowded [units] [periods]   (the crowded map's game)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "combat/computer_period.h"
#include "combat/end_of_period.h"
#include "gamestate/game_files.h"
#include "gamestate/packed_string.h"
#include "gamestate/rule_set_section.h"
#include "support/ascii_map.h"
#include "support/recording_services.h"
#include "support/two_computer_games.h"
#include "unitdefs/unit_definitions.h"
#include "world/regions.h"

#include "crowded_world.h"
#include "period_world.h"

namespace vellumar {
namespace {

using test::kFirstComputer;
using test::kSecondComputer;

uint64_t Fnv1a(std::string_view bytes) {
    uint64_t hash = 1469598103934665603ULL;
    for (const char c : bytes) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

PackedString StandardRuleSetSection() {
    int16_t result = 0;
    return test::CompiledRuleSetSection(
        std::string(VELLUMAR_DATA_DIR) + "/Unit Definitions/Standard.txt", result);
}

int CountOwned(const Game& game, int16_t player) {
    int count = 0;
    for (int16_t u = 1; u <= game.Units.UnitCount; ++u)
        count += game.Units.UnitType[u] > 0 && game.Units.Owner[u] == player;
    return count;
}

void PlayGame(int index, const PackedString& rules, int maxPeriods) {
    const auto& maps = test::TwoComputerMaps();
    const auto& picture = maps[static_cast<size_t>(index) % maps.size()];
    test::TestWorld world(picture, test::DefaultLegend(), static_cast<uint32_t>(1000 + index));
    Game& game = world.game;
    test::SetUpTwoComputerGame(world, rules);
    game.GameWide.GameName = "fingerprint";
    for (int16_t period = 1; period <= maxPeriods; ++period) {
        game.TurnNumber = period;
        RunComputerTurns(game);
        const PackedString saved = PackGameSections(game, "fingerprint", true);
        std::printf("game %d period %d units %d/%d bytes %zu hash %016llx\n", index, period,
                    CountOwned(game, kFirstComputer), CountOwned(game, kSecondComputer),
                    saved.size(), static_cast<unsigned long long>(Fnv1a(saved)));
        if (CountOwned(game, kFirstComputer) == 0 || CountOwned(game, kSecondComputer) == 0) break;
    }
}

// Whole ends of period (autosave, production, the computer players' period) one after
// another in a full-scale game; `label` starts every line.
void PlayPeriods(Game& game, const char* label, int units, int periods) {
    const auto folder = std::filesystem::temp_directory_path() / "vellumar_fingerprint_full";
    std::filesystem::create_directories(folder);
    AutosaveFolders folders;
    folders.Files.DataFolder = folders.Files.MultiPlayerFolder = folder;
    folders.SinglePlayerFolder = folder;
    for (int period = 1; period <= periods; ++period) {
        EndTurn(game, folders);
        const PackedString saved = PackGameSections(game, "fingerprint", true);
        std::printf("%s %d period %d bytes %zu hash %016llx\n", label, units, period, saved.size(),
                    static_cast<unsigned long long>(Fnv1a(saved)));
    }
    std::filesystem::remove_all(folder);
}

// The period benchmark's game: four computer players with `units` units on 99 x 99.
void PlayFullGame(int units, int periods, bool attackFlags, bool seek) {
    auto world = bench::PeriodWorld(units);
    if (attackFlags) bench::GiveLandAttackFlags(world->game, seek);
    PlayPeriods(world->game, "full", units, periods);
}

// The crowded map's game (bench/crowded_world.h).
void PlayCrowdedGame(int units, int periods) {
    auto world = bench::CrowdedWorld(units);
    PlayPeriods(world->game, "crowded", units, periods);
}

} // namespace
} // namespace vellumar

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "full") {
        const int units = argc > 2 ? std::atoi(argv[2]) : 2000;
        vellumar::PlayFullGame(units, argc > 3 ? std::atoi(argv[3]) : 4, argc > 4,
                               argc > 4 && std::string(argv[4]) == "seek");
        return 0;
    }
    if (argc > 1 && std::string(argv[1]) == "crowded") {
        vellumar::PlayCrowdedGame(argc > 2 ? std::atoi(argv[2]) : 2000,
                                  argc > 3 ? std::atoi(argv[3]) : 4);
        return 0;
    }
    const int games = argc > 1 ? std::atoi(argv[1]) : 20;
    const int periods = argc > 2 ? std::atoi(argv[2]) : 300;
    const vellumar::PackedString rules = vellumar::StandardRuleSetSection();
    for (int game = 0; game < games; ++game)
        vellumar::PlayGame(game, rules, periods);
    return 0;
}
