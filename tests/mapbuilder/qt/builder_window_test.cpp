// The map builder through the real main window offscreen: Qt key presses reach the game's
// key dispatcher, which hands them to the builder; speech and questions go to the recorder.
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/program.h"
#include "input/key_map.h"
#include "input/visual_map.h"
#include "mapbuilder/builder_keys.h"
#include "support/ascii_map.h"
#include "support/qt_app.h"

namespace vellumar::mapbuilder {
namespace {

using vellumar::test::TestWorld;

// Joins a real Program and MainWindow to a test world 20 cells wide and 15 high, all water. Keys
// go in through the map widget and the results are read from the world's recorder, so a test
// covers the whole path from the Qt event to the builder.
class BuilderWindowTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Qt picks its platform plugin when the application object is built, so the variable has
        // to be set before that.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::TestApplication();
    }
    BuilderWindowTest() {
        Game& game = world.game;
        game.Options.DisplayMode = 1;
        game.Rules.UnitTypes[vellumar::test::kCity].ByLand = -1;
        // The list has two entries for a count of 1: the city type sits at index 1, and index 0 is
        // not counted.
        game.RuleIndex.CityTypeList = {0, vellumar::test::kCity};
        game.RuleIndex.CityTypeCount = 1;
        // Flags in the game state are -1 for on and 0 for off. They are set before the window gets
        // the game, so the first key already finds the builder active.
        game.Combat.GameInProgress = -1;
        game.Combat.GameKeysActive = -1;
        game.MapBuilderActive = -1;
        game.MapBuilderMode = -1;
        EXPECT_TRUE(LoadStandardKeys(program.Keys, VELLUMAR_DATA_DIR, world.services));
        // This hook is the link from the keyboard dispatcher to the builder; the builder tests in
        // this class depend on it.
        program.Keyboard.Hooks.MapBuilderKeydown = [this](int16_t keyCode, int16_t shift) {
            MapBuilderKeydown(program, world.game, keyCode, shift);
        };
        program.Builder.Hooks.RedisplayScreen = [this] { window.Map().RedisplayScreen(); };
        window.SetGame(&game);
        window.show();
        window.ShowMap();
    }
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The event is delivered before keyClick returns, so a test can read the recorder straight
        // after the press without waiting.
        QTest::keyClick(&window.Map(), key, modifiers);
    }
    // What the player heard and was asked since the last call, in order.
    std::vector<std::string> Heard() {
        // Spoken texts are collected first and questions after them, so the list does not show how
        // the two were interleaved.
        std::vector<std::string> heard;
        for (const auto& text : world.services.SpokenTexts())
            heard.push_back(text);
        for (const auto& question : world.services.asked)
            heard.push_back(question.text);
        // Emptied so that the next call reports only what later keys cause. The sounds go too
        // although they are not returned, so a caller interested in them must look before calling.
        world.services.spoken.clear();
        world.services.asked.clear();
        world.services.sounds.clear();
        return heard;
    }
    // Matches a fragment, so a test can name just the telling part of a longer text, such as " 1,
    // 1" for a cell announcement.
    bool HeardPart(const std::vector<std::string>& heard, const std::string& part) {
        for (const auto& text : heard)
            if (text.find(part) != std::string::npos) return true;
        return false;
    }

    // The order of these members matters: the window is built from program and so comes after it,
    // and it is destroyed first, while program and world still exist.
    TestWorld world{std::vector<std::string>(15, std::string(20, '.'))};
    Program program;
    MainWindow window{program};
};

// A builder key, pressed in the window, and what the player hears or is asked first.
struct SpokenKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* heard;
};

TEST_F(BuilderWindowTest, EveryBuilderKeySpeaksOrAsks) {
    auto& services = world.services;
    // The answers are queued in the order in which the keys below ask for them. Ctrl+P asks for
    // both players' names, so it needs two.
    services.AnswerInputBox("", "Width of box:");
    services.AnswerInputBox("", "Radius of circle:");
    services.AnswerInputBox("", "Max width of Fractile:");
    services.AnswerMsgBox(kAnswerNo, "Would you like to mirror the map.");
    services.AnswerMsgBox(kAnswerNo, "clear the entire map?");
    services.AnswerMsgBox(kAnswerNo, "clear all Land Mass and Water Body names");
    services.AnswerPickList("", "maximum number of computer and human players");
    services.AnswerInputBox("", "Enter name for Player 1:");
    services.AnswerInputBox("", "Enter name for Player 2:");
    // The order of the rows matters. Space turns the land made by K back into water, so Y is
    // refused; Shift+G comes before F5, while no player is set; the semicolon comes last because
    // it changes what happens to the key after it.
    const SpokenKey keys[] = {
        {Qt::Key_K, Qt::NoModifier, " 1, 1"}, // the new land cell announced
        {Qt::Key_Space, Qt::NoModifier, " 1, 1"},
        {Qt::Key_S, Qt::NoModifier, "Width of box:"},
        {Qt::Key_R, Qt::ShiftModifier, "Radius of circle:"},
        {Qt::Key_F, Qt::NoModifier, "Max width of Fractile:"},
        {Qt::Key_Y, Qt::NoModifier, "Wrong land/sea placement"}, // Y on water
        {Qt::Key_G, Qt::ShiftModifier, "Player is not set"},
        {Qt::Key_F5, Qt::NoModifier, "Player 1"},
        {Qt::Key_F8, Qt::ControlModifier, "Would you like to mirror the map."},
        {Qt::Key_F12, Qt::ControlModifier, "Are you sure you would like to clear the entire map?"},
        {Qt::Key_F11, Qt::ControlModifier, "Land Mass and Water Body names"},
        {Qt::Key_P, Qt::NoModifier, "maximum number of computer and human players"},
        {Qt::Key_P, Qt::ControlModifier, "Enter name for Player 1:"},
        {Qt::Key_Semicolon, Qt::NoModifier, "pass through next"},
    };
    Press(Qt::Key_Escape); // the first key sets the builder up
    // Drops whatever the set-up said, so that the first row is judged on K alone.
    Heard();
    for (const SpokenKey& k : keys) {
        // Space is expected to announce cell 1, 1, so the cursor is put there whatever K did with
        // it.
        if (k.key == Qt::Key_Space) world.game.MapCursor = {1, 1};
        Press(k.key, k.modifiers);
        const auto heard = Heard();
        EXPECT_TRUE(HeardPart(heard, k.heard)) << k.heard;
    }
    // An answer left over means that some key never asked its question.
    EXPECT_TRUE(services.AllAnswersUsed());
}

// The rest of the builder's keys, each on a map with land, a city and a unit under the
// cursor and every question cancelled: each speaks, asks or sounds.
TEST_F(BuilderWindowTest, EveryOtherBuilderKeyIsHeard) {
    auto& services = world.services;
    // Questions without a scripted answer are cancelled, so the keys below need no scripts and
    // each command ends at its prompt.
    services.cancelUnscripted = true;
    Press(Qt::Key_Escape);
    world.game.MapCursor = {4, 4};
    Press(Qt::Key_K);
    Press(Qt::Key_Y); // a city on the new land
    Heard();
    // clang-format off
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_F5, Qt::NoModifier},      // a builder player for
        {Qt::Key_F5, Qt::ControlModifier}, // the city
        {Qt::Key_F4, Qt::NoModifier},
        {Qt::Key_Z, Qt::ControlModifier},
        {Qt::Key_F9, Qt::NoModifier},
        {Qt::Key_S, Qt::ShiftModifier},
        {Qt::Key_F, Qt::ShiftModifier},
        {Qt::Key_F6, Qt::NoModifier},
        {Qt::Key_F6, Qt::ShiftModifier},
        {Qt::Key_F6, Qt::ControlModifier},
        {Qt::Key_F8, Qt::NoModifier},
        {Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_Delete, Qt::NoModifier},
        {Qt::Key_Return, Qt::NoModifier},
        {Qt::Key_C, Qt::ControlModifier},
        {Qt::Key_X, Qt::ControlModifier},
        {Qt::Key_V, Qt::ControlModifier},
        {Qt::Key_F9, Qt::ControlModifier},
        {Qt::Key_F10, Qt::ControlModifier},
        {Qt::Key_T, Qt::NoModifier},
        {Qt::Key_Escape, Qt::NoModifier},
        {Qt::Key_F4, Qt::ControlModifier},
        {Qt::Key_Y, Qt::ShiftModifier},
        {Qt::Key_Y, Qt::ControlModifier},
        {Qt::Key_N, Qt::ControlModifier},
        {Qt::Key_F7, Qt::NoModifier},
        {Qt::Key_T, Qt::ControlModifier},
        {Qt::Key_B, Qt::NoModifier},
        {Qt::Key_Q, Qt::NoModifier}, // leaves the builder: last
    };
    // clang-format on
    for (const auto& [key, modifiers] : keys) {
        // Earlier keys may have moved the cursor, so each key starts from the same cell.
        world.game.MapCursor = {4, 4};
        Press(key, modifiers);
        // Read before Heard(), which empties the sounds as well.
        const bool sounded = !services.sounds.empty();
        // Heard() stands first in the condition so that it runs for every key; behind a true
        // sounded it would be skipped, and its leftovers would count for the next key.
        EXPECT_TRUE(!Heard().empty() || sounded)
            << "silent: " << QTest::toString(QKeySequence(key | modifiers));
    }
}

TEST_F(BuilderWindowTest, SwallowedKeysDoNothingAndPassedKeysReachTheGame) {
    Press(Qt::Key_Escape);
    Heard();
    Press(Qt::Key_F7, Qt::ShiftModifier);
    Press(Qt::Key_F6, Qt::AltModifier);
    EXPECT_TRUE(Heard().empty());
    Press(Qt::Key_R, Qt::ControlModifier); // the game's key, not a circle
    EXPECT_FALSE(HeardPart(Heard(), "Radius of circle:"));
    // The semicolon lets exactly one key through: the first K leaves cell 3, 3 as water, and the
    // second K makes it land.
    Press(Qt::Key_Semicolon);
    world.game.MapCursor = {3, 3};
    Press(Qt::Key_K); // handed to the game: no land
    EXPECT_EQ(world.game.Map.At(3, 3).Land, 0);
    // Passing a key to the game does not leave the builder.
    EXPECT_EQ(world.game.MapBuilderActive, -1);
    // Set again because the K that went to the game may have moved the cursor.
    world.game.MapCursor = {3, 3};
    Press(Qt::Key_K);
    EXPECT_EQ(world.game.Map.At(3, 3).Land, -1);
    const auto& redrawn = world.services.redrawn;
    EXPECT_NE(std::find(redrawn.begin(), redrawn.end(), CellCoord{3, 3}), redrawn.end())
        << "the visual map redraws the new land";
}

} // namespace
} // namespace vellumar::mapbuilder
