// A map open in the builder over a game from a picture: keys go to the builder's key handler
// as the main window would hand them over, speech and questions go through the recorder.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "app/program.h"
#include "input/key_names.h"
#include "mapbuilder/builder_keys.h"
#include "support/ascii_map.h"

namespace vellumar::mapbuilder::test {

using vellumar::test::TestWorld;

class BuilderFixture {
  public:
    explicit BuilderFixture(const std::vector<std::string>& picture, uint32_t seed = 1)
        : world(picture, seed) {
        // The test rule set's city stands on land; the rule-set index lists it.
        game.Rules.UnitTypes[vellumar::test::kCity].ByLand = -1;
        game.RuleIndex.CityTypeList = {0, vellumar::test::kCity};
        game.RuleIndex.CityTypeCount = 1;
        game.MapBuilderActive = -1;
        game.MapBuilderMode = -1;
        game.Combat.GameInProgress = -1;
        game.Combat.GameKeysActive = -1;
        program.Keyboard.Hooks.MenuRoutine = [this](std::string_view id, int16_t) {
            menusOpened.emplace_back(id);
        };
    }

    // One key press; the first one runs the builder's set-up.
    void Press(int16_t keyCode, int16_t shift = 0) {
        MapBuilderKeydown(program, game, keyCode, shift);
    }
    // The set-up alone, with a key the builder hands on and the game ignores.
    void Start() {
        if (program.Builder.BuilderStarted != 0) return;
        BuilderRun run{program, game, program.Builder, 0, 0};
        FirstKeySetup(run);
        services.Clear();
    }
    BuilderRun Run(int16_t value = 0, int16_t shift = 0) {
        return {program, game, program.Builder, value, shift};
    }
    int LandCells() const {
        int land = 0;
        for (int16_t y = 1; y <= game.Map.Height(); ++y)
            for (int16_t x = 1; x <= game.Map.Width(); ++x)
                land += game.Map.At(x, y).Land != 0;
        return land;
    }
    int Cues() const {
        return static_cast<int>(std::count_if(services.sounds.begin(), services.sounds.end(),
                                              [](const auto& s) { return s.volume == -800; }));
    }
    bool ErrorSounded() const { return services.SoundPlayed("error.wav"); }
    // The desktop's close while the n-th question from now is up: that one still takes
    // its scripted answer (give it Cancel's), every later one is answered as the program
    // ends it.
    void CloseOnQuestion(int n) {
        services.interrupt = [this, n] {
            if (n <= 1)
                services.ending = true;
            else
                CloseOnQuestion(n - 1);
        };
    }
    // The key code the game's dispatcher saw last (0: none since the last Forget).
    int16_t LastHandedOn() const { return program.Keyboard.LastKeyCode; }
    void ForgetHandedOn() { program.Keyboard.LastKeyCode = 0; }

    TestWorld world;
    Game& game = world.game;
    vellumar::test::RecordingServices& services = world.services;
    Program program;
    std::vector<std::string> menusOpened;
};

// A water map of the given size.
inline std::vector<std::string> WaterPicture(int width, int height) {
    return std::vector<std::string>(static_cast<size_t>(height), std::string(width, '.'));
}

} // namespace vellumar::mapbuilder::test
