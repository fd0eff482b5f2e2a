#include "app/main_window.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include "app/program.h"
#include "input/key_map.h"
#include "input/key_names.h"
#include "input/map_text.h"
#include "input/visual_map.h"
#include "support/ascii_map.h"
#include "support/qt_app.h"
#include "world/unit_naming.h"

namespace vellumar {
namespace {

using test::TestWorld;

// The real main window over a game from a picture, the shipped key map, the map shown:
// keys go in as QTest key presses, speech lands in the recorder.
class MainWindowTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::TestApplication();
    }
    MainWindowTest() {
        Game& game = world.game;
        game.Options.DisplayMode = 1;
        game.Options.NumericOptions[10] = kNamingGeneric; // no area-name questions
        game.Combat.GameInProgress = -1;
        game.Combat.GameKeysActive = -1;
        game.MapCursor = {2, 2};
        for (int type = 1; type <= test::kTestTypeCount; ++type) {
            game.Rules.UnitTypes[type].FriendlySymbol = "o";
            game.Rules.UnitTypes[type].EnemySymbol = "X";
        }
        EXPECT_TRUE(LoadStandardKeys(program.Keys, VELLUMAR_DATA_DIR, world.services));
        program.Keyboard.Hooks.StopSpeech = [this] { ++speechStops; };
        window.SetGame(&game);
        window.show();
        window.ShowMap();
    }
    QWidget* MapBox() { return &window.Map(); }
    // The texts spoken since the last call.
    std::vector<std::string> NewlySpoken() {
        const auto all = world.services.SpokenTexts();
        std::vector<std::string> fresh(all.begin() + static_cast<long>(heard_), all.end());
        heard_ = all.size();
        return fresh;
    }
    int CaretPosition() { return window.Map().textCursor().position(); }

    TestWorld world{{
        "#####",
        "#i###",
        "##a#.",
        "####.",
    }};
    Program program;
    MainWindow window{program};
    int speechStops = 0;

  private:
    size_t heard_ = 0;
};

TEST_F(MainWindowTest, ShowsAReadOnlyMessageBoxAndMapThatScreenReadersCanName) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vellumar"));
    EXPECT_EQ(window.MessageBox().accessibleName(), QStringLiteral("Messages"));
    EXPECT_TRUE(window.MessageBox().isReadOnly());
    EXPECT_FALSE(window.MessageBox().isEnabled()); // takes no focus until asked
    EXPECT_EQ(window.Map().accessibleName(), QStringLiteral("Map"));
    EXPECT_TRUE(window.Map().isReadOnly());
    std::string expected = MapText(world.game);
    std::erase(expected, '\r');
    EXPECT_EQ(window.Map().toPlainText().toStdString(), expected);
}

TEST_F(MainWindowTest, MapCharactersAreColouredByWhatTheyShow) {
    const auto colourAt = [&](int16_t x, int16_t y) {
        QTextCursor cursor(window.Map().document());
        cursor.setPosition(window.Map().BoxPosition(x, y) + 1); // the format left of here
        return cursor.charFormat().foreground().color();
    };
    EXPECT_EQ(colourAt(2, 3), QColor(255, 255, 255)); // own infantry
    EXPECT_EQ(colourAt(1, 1), QColor(0, 255, 0));     // land
    EXPECT_EQ(colourAt(5, 1), QColor(0, 0, 255));     // water
}

TEST_F(MainWindowTest, ArrowKeysMoveTheCursorAndEveryCellIsSpoken) {
    const struct {
        Qt::Key key;
        CellCoord cell;
    } steps[] = {{Qt::Key_Up, {2, 3}},   {Qt::Key_Right, {3, 3}}, {Qt::Key_Down, {3, 2}},
                 {Qt::Key_Left, {2, 2}}, {Qt::Key_Down, {2, 1}},  {Qt::Key_Down, {2, 1}}};
    NewlySpoken();
    for (const auto& step : steps) {
        QTest::keyClick(MapBox(), step.key);
        EXPECT_EQ(world.game.MapCursor, step.cell);
        const auto spoken = NewlySpoken();
        ASSERT_FALSE(spoken.empty()) << step.cell.x << ", " << step.cell.y;
        const std::string at = std::to_string(step.cell.x) + ", " + std::to_string(step.cell.y);
        EXPECT_NE(spoken.back().find(at), std::string::npos) << spoken.back();
        EXPECT_EQ(CaretPosition(), window.Map().BoxPosition(step.cell.x, step.cell.y));
    }
    EXPECT_EQ(window.Map().toPlainText().count(QChar('o')), 2); // nothing typed into the map
}

TEST_F(MainWindowTest, BackspaceReturnsToTheLastPlace) {
    const int16_t infantry = world.UnitAt(2, 3);
    world.game.MapCursor = {2, 3};
    world.game.SelectedUnit = infantry;
    QTest::keyClick(MapBox(), Qt::Key_Right); // the place is recorded before the step
    QTest::keyClick(MapBox(), Qt::Key_Right);
    EXPECT_EQ(world.game.MapCursor, (CellCoord{4, 3}));
    NewlySpoken();
    QTest::keyClick(MapBox(), Qt::Key_Backspace);
    EXPECT_EQ(world.game.MapCursor, (CellCoord{2, 3}));
    EXPECT_EQ(world.game.SelectedUnit, infantry);
    const auto spoken = NewlySpoken();
    ASSERT_FALSE(spoken.empty());
    EXPECT_NE(spoken.front().find(" at 2, 3"), std::string::npos) << spoken.front();
    EXPECT_EQ(CaretPosition(), window.Map().BoxPosition(2, 3));
}

TEST_F(MainWindowTest, AOneCellChangeRedrawsOneCharacter) {
    struct Change {
        int position, removed, added;
    };
    std::vector<Change> changes;
    QObject::connect(window.Map().document(), &QTextDocument::contentsChange,
                     [&](int position, int removed, int added) {
                         changes.push_back({position, removed, added});
                     });
    const int16_t armour = world.UnitAt(3, 2);
    world.game.Units.SetPosition(armour, {4, 2});
    world.game.Map.At(3, 2).TopUnit = 0;
    world.game.Map.At(4, 2).TopUnit = armour;
    window.Map().UpdateScreenCell(3, 2, 0);
    window.Map().UpdateScreenCell(4, 2, 0);
    ASSERT_EQ(changes.size(), 2u);
    for (const Change& c : changes) {
        EXPECT_EQ(c.removed, 1);
        EXPECT_EQ(c.added, 1);
    }
    EXPECT_EQ(changes[0].position, window.Map().BoxPosition(3, 2));
    EXPECT_EQ(window.Map().document()->characterAt(window.Map().BoxPosition(3, 2)),
              QChar(CellGlyph(world.game, 3, 2).symbol));
    EXPECT_EQ(window.Map().document()->characterAt(window.Map().BoxPosition(4, 2)), QChar('o'));
}

TEST_F(MainWindowTest, WithNoDisplayModeTheMapIsNeverTouched) {
    world.game.Options.DisplayMode = 0;
    const QString before = window.Map().toPlainText();
    world.game.Map.At(1, 1).Land = 0;
    window.Map().UpdateScreenCell(1, 1, 0);
    window.Map().RedisplayScreen();
    EXPECT_EQ(window.Map().toPlainText(), before);
}

TEST_F(MainWindowTest, LoneAltLatchesTheVlrKeyWhenAltIsTheVlrKey) {
    program.Keys.VlrKeyCode = 18;
    QTest::keyPress(MapBox(), Qt::Key_Alt);
    QTest::keyRelease(MapBox(), Qt::Key_Alt);
    EXPECT_EQ(program.Keyboard.VlrKeyLatch, -1);
    QTest::keyPress(MapBox(), Qt::Key_Alt);
    QTest::keyRelease(MapBox(), Qt::Key_Alt);
    EXPECT_EQ(program.Keyboard.VlrKeyLatch, 0);
    EXPECT_EQ(NewlySpoken().back(), "Vlr Key off");
    // Alt with another key latches nothing.
    QTest::keyClick(MapBox(), Qt::Key_V, Qt::AltModifier); // Alt down, V, Alt up
    EXPECT_EQ(program.Keyboard.VlrKeyLatch, 0);
}

// The window itself holds the focus when no map is shown: Tab must not move it.
TEST_F(MainWindowTest, TabAndShiftTabReachTheGameWhereverTheFocusIs) {
    for (QWidget* target : {static_cast<QWidget*>(&window), MapBox()}) {
        QTest::keyClick(target, Qt::Key_Tab);
        EXPECT_EQ(program.Keyboard.LastKeyPress, (Keystroke{9, 0}));
        QTest::keyClick(target, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(program.Keyboard.LastKeyPress, (Keystroke{9, kShiftBit}));
    }
}

TEST_F(MainWindowTest, TappingShiftSilencesSpeechButHoldingItDoesNot) {
    QTest::keyPress(MapBox(), Qt::Key_Shift);
    QTest::keyRelease(MapBox(), Qt::Key_Shift);
    EXPECT_EQ(speechStops, 1);
    QTest::keyPress(MapBox(), Qt::Key_Shift); // a second tap in a row
    QTest::keyRelease(MapBox(), Qt::Key_Shift);
    EXPECT_EQ(speechStops, 1);
    QTest::keyClick(MapBox(), Qt::Key_Right);
    QTest::keyPress(MapBox(), Qt::Key_Control);
    QTest::keyRelease(MapBox(), Qt::Key_Control);
    EXPECT_EQ(speechStops, 2);
}

TEST_F(MainWindowTest, TheMessageBoxReadsItsLinesAndEscapeLeavesIt) {
    window.Append("First line\r\n");
    window.Append("Second line\r\n");
    EXPECT_FALSE(window.MessageBox().isEnabled());
    EXPECT_TRUE(window.MessageBox().toPlainText().contains(QStringLiteral("Second line")));
    window.FocusMessageBox();
    QTextCursor cursor = window.MessageBox().textCursor();
    cursor.setPosition(window.MessageBox().document()->find(QStringLiteral("First")).position());
    window.MessageBox().setTextCursor(cursor);
    NewlySpoken();
    QTest::keyClick(&window.MessageBox(), Qt::Key_Down);
    EXPECT_EQ(NewlySpoken(), std::vector<std::string>{" First line"}); // after the box's blank
    const CellCoord cursorCell = world.game.MapCursor;
    QTest::keyClick(&window.MessageBox(), Qt::Key_Escape);
    EXPECT_FALSE(window.MessageBox().isEnabled());
    EXPECT_EQ(world.game.MapCursor, cursorCell);
    window.Append("Third line\r\n"); // a later text is still appended
    EXPECT_TRUE(window.MessageBox().toPlainText().contains(QStringLiteral("Third line")));
}

// With the display off nothing is written into the message box: Control-F3 says so and
// where the spoken texts can be heard again, and the keys stay on the map. Letting go of
// Control after it is no lone tap of Control: the answer is not cut.
TEST_F(MainWindowTest, ControlF3WithTheDisplayOffSaysWhereTheMessagesAre) {
    world.game.Options.DisplayMode = 0;
    QTest::keyClick(MapBox(), Qt::Key_F4); // a key without Control before
    NewlySpoken();
    const int stopsBefore = speechStops;
    // Control pressed, F3 pressed and let go, Control let go.
    QTest::keyClick(MapBox(), Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(NewlySpoken(),
              std::vector<std::string>{"The message box is kept only while the "
                                       "display is on. H reads the message history."});
    EXPECT_EQ(speechStops, stopsBefore);
    EXPECT_FALSE(window.MessageBox().isEnabled());
}

// The desktop's close during a game asks the quitting question; once quitting is decided,
// and with no game, the window closes.
TEST_F(MainWindowTest, ADesktopCloseDuringAGameAsksTheQuittingQuestion) {
    int questions = 0;
    program.Keyboard.Hooks.Quit = [&questions] { ++questions; };
    window.close();
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(window.isVisible());
    window.CloseForGood();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(questions, 1);

    window.show();
    world.game.Combat.GameInProgress = 0;
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(questions, 1);
}

// In the map builder Alt+F4 goes to the builder wherever the main window gets it (the
// desktop's close, the map, the message box): the builder leaves with its own question, no
// quitting question.
TEST_F(MainWindowTest, AltF4InTheBuilderGoesToTheBuilder) {
    int questions = 0;
    program.Keyboard.Hooks.Quit = [&questions] { ++questions; };
    std::vector<std::pair<int16_t, int16_t>> builderKeys;
    program.Keyboard.Hooks.MapBuilderKeydown = [&builderKeys](int16_t keyCode, int16_t shift) {
        builderKeys.emplace_back(keyCode, shift);
    };
    world.game.MapBuilderActive = -1;
    window.close();
    QTest::keyClick(MapBox(), Qt::Key_F4, Qt::AltModifier);
    window.FocusMessageBox();
    QTest::keyClick(&window.MessageBox(), Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(questions, 0);
    const std::pair<int16_t, int16_t> altF4{115, kAltBit};
    EXPECT_EQ(builderKeys, (std::vector{altF4, altF4, altF4}));
    EXPECT_TRUE(window.isVisible());

    // Outside the builder the message box's Alt+F4 asks the quitting question once.
    world.game.MapBuilderActive = 0;
    QTest::keyClick(&window.MessageBox(), Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(questions, 1);
}

} // namespace
} // namespace vellumar
