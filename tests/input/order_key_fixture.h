// A game from a picture with a program around it, so that a test presses keys through the
// real dispatcher (no key file: a keystroke's value is its modifiers x 1000 + key code).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/program.h"
#include "input/key_dispatcher.h"
#include "input/key_names.h"
#include "support/ascii_map.h"
#include "world/unit_naming.h"

namespace vellumar::test {

class OrderKeyTest : public testing::Test {
  protected:
    explicit OrderKeyTest(const std::vector<std::string>& picture) : world(picture) {
        game.Combat.GameInProgress = -1;
        game.Combat.GameKeysActive = -1;
        game.Options.NumericOptions[10] = kNamingGeneric; // no naming questions
        game.Movement.AutoMove = 0;
        game.Options.SoundOn = -1;
        game.Rules.General.Sound(SoundRole::ErrorBoopSound) = "bump.wav";
        game.Rules.General.Sound(SoundRole::SuccessfulOperation) = "success.wav";
    }

    RecordingServices& services() { return world.services; }
    void Press(int16_t keyCode, int16_t shift = 0) { DispatchKey(program, game, keyCode, shift); }
    void Ctrl(int16_t keyCode) { Press(keyCode, kControlBit); }
    void Shift(int16_t keyCode) { Press(keyCode, kShiftBit); }
    // The cursor on (x, y) and the unit there focused (0: nothing focused).
    void Focus(int16_t x, int16_t y, int16_t unit) {
        game.MapCursor = {x, y};
        game.SelectedUnit = unit;
    }
    std::vector<std::string> Spoken() const { return world.services.SpokenTexts(); }
    std::string LastSpoken() const {
        const auto texts = Spoken();
        return texts.empty() ? std::string() : texts.back();
    }
    bool Said(const std::string& text) const { return world.services.WasSaid(text); }
    std::string Name(int16_t unit) const { return UnitNameForPlayer(game, unit, -1, 0); }
    int ErrorSounds() const { return CountSounds("error.wav"); }
    int Bumps() const { return CountSounds("bump.wav"); }
    int SuccessCues() const { return CountSounds("success.wav"); }
    int CountSounds(const std::string& part) const {
        return static_cast<int>(std::count_if(
            world.services.sounds.begin(), world.services.sounds.end(),
            [&](const SoundCall& s) { return s.name.find(part) != std::string::npos; }));
    }
    void ClearRecords() { world.services.Clear(); }

    TestWorld world;
    Game& game = world.game;
    Program program;
};

} // namespace vellumar::test
