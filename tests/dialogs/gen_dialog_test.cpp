// The run-time dialog and the file chooser in real widgets, driven by key presses.
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "audio/speech_keys.h"
#include "dialogs/dialog_modality.h"
#include "dialogs/file_chooser_desk.h"
#include "dialogs/gen_dialog.h"
#include "support/qt_wait.h"

namespace vellumar::dialogs {
namespace {

namespace fs = std::filesystem;

class GenDialogTest : public ::testing::Test {
  protected:
    GenDialogTest() {
        hooks.say = [this](std::string_view text, int16_t flags) {
            said.push_back(std::string(text) + (flags == -1 ? " (own voice)" : ""));
        };
        hooks.speaksOwnControls = [] { return true; };
        hooks.startListSound = [this] { ++listSounds; };
        hooks.stopListSound = [this] { --listSounds; };
        hooks.quit = [this] { ++quitAsked; };
        root = fs::temp_directory_path() / ("gen-dialog-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Maps");
        std::ofstream(root / "game.sf") << "x";
    }
    ~GenDialogTest() override { fs::remove_all(root); }

    // Runs the actions, one per showing, once each dialog is up and holds the focus: on a
    // loaded machine a window is activated some time after it shows, and keys sent before
    // then go nowhere. A dialog that no action closes fails the test rather than waiting
    // for keys that never come.
    void OnShowings(std::vector<std::function<void(GenDialog&)>> actions) {
        showings = std::move(actions);
        desk.onShown = [this](GenDialog& dialog) {
            const size_t n = shown++;
            const auto action = n < showings.size() ? showings[n] : [](GenDialog&) {};
            test::WhenHoldsFocus(
                dialog, [action](QWidget& window) { action(static_cast<GenDialog&>(window)); },
                "showing " + std::to_string(n + 1));
        };
    }
    static void Key(GenDialog& dialog, Qt::Key key,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        test::KeyToFocus(dialog, key, modifiers);
    }
    // The configuration form's introduction box holding the text: once the form holds the
    // focus, the action runs in the box, then OK closes the form.
    void InIntroductionBox(const std::string& text, const std::function<void(GenDialog&)>& action) {
        GenDialog dialog(state, layout, hooks);
        dialog.Form_Init("MAPBUILD", "Map Building Configuration");
        dialog.MakeBox(100, 400, 900, 5000, text);
        dialog.MakeCommand(-100, 400, 400, 1000, "OK", 0);
        dialog.SetCommandButtons(-1, 1);
        test::WhenHoldsFocus(
            dialog,
            [&](QWidget& window) {
                auto& form = static_cast<GenDialog&>(window);
                form.Control(kBoxControl, 0)->setFocus(Qt::TabFocusReason);
                action(form);
                form.Control(kCommandControl, 0)->setFocus(Qt::TabFocusReason);
                Key(form, Qt::Key_Return);
            },
            "the form");
        dialog.ShowForm(500, 500);
    }
    std::string Choose(int16_t flags) {
        ChooseFileRequest request{root.string(), "*.sf", flags, "Load Game", "", ""};
        return ChooseFile(desk, request, message);
    }

    DialogHooks hooks;
    GenDialogState state;
    GenDialogLayout layout;
    std::vector<std::string> asked;
    GenDialogChooserDesk desk{state, layout, hooks, [] { return false; },
                              [this](std::string_view text, int16_t, std::string_view) {
                                  asked.emplace_back(text);
                                  return int16_t{7};
                              }};
    std::vector<std::function<void(GenDialog&)>> showings;
    size_t shown = 0;
    std::vector<std::string> said;
    int listSounds = 0;
    int quitAsked = 0;
    fs::path root;
    std::string message;
};

TEST_F(GenDialogTest, TheChooserIsWalkedByKeysAndSpeaksEveryLine) {
    OnShowings({
        [this](GenDialog& d) {
            EXPECT_EQ(d.ControlRect(kListControl, 0), (TwipRect{500, 500, 3500, 5500}));
            EXPECT_EQ(d.ControlRect(kTextBoxControl, 0), (TwipRect{4696, 500, 295, 5500}));
            EXPECT_EQ(d.WindowRect().width, 7900);
            EXPECT_EQ(d.WindowRect().height, 5491);
            Key(d, Qt::Key_Down);
            Key(d, Qt::Key_F4, Qt::AltModifier); // the quitting question; the dialog stays
            Key(d, Qt::Key_Delete);              // asks, and No keeps the file
        },
        [](GenDialog& d) { Key(d, Qt::Key_Return); }, // Enter on Maps: into it
        [](GenDialog& d) { Key(d, Qt::Key_Left); },   // back up, Maps selected
        [](GenDialog& d) {
            Key(d, Qt::Key_Down);
            Key(d, Qt::Key_Return); // choose game.sf
        },
    });
    EXPECT_EQ(Choose(kChooseMustExist | kChooseNameBox), (root / "game.sf").string());
    EXPECT_EQ(shown, 4u);
    EXPECT_EQ(quitAsked, 1);
    EXPECT_EQ(asked, std::vector<std::string>{"Delete " + (root / "game.sf").string() + "?"});
    EXPECT_TRUE(fs::exists(root / "game.sf"));
    EXPECT_NE(std::find(said.begin(), said.end(), "game.sf (own voice)"), said.end())
        << "moving in the list speaks the line";
    EXPECT_EQ(std::count(said.begin(), said.end(), "Load Game"), static_cast<long>(shown))
        << "the title is said once each time the chooser opens";
    EXPECT_EQ(listSounds, 0) << "the list sound stops with every dialog";
    EXPECT_EQ(state.GenDialogOpen, 0);
}

// Arrows pressed the moment the chooser of an empty folder opens, before it has been
// activated: each is answered, and nothing stops the answer afterwards. The list passes an
// arrow it cannot move on to its window, which must not take it as a key of its own (its
// KeyDown stops speech, and the answer was cut before the player heard it).
TEST_F(GenDialogTest, ArrowsPressedAsAnEmptyChooserOpensAreAnsweredAndNotCut) {
    hooks.stopSpeech = [this] { said.emplace_back("(stop)"); };
    fs::create_directories(root / "Empty");
    desk.onShown = [this](GenDialog& dialog) {
        QTimer::singleShot(0, &dialog, [this, &dialog] {
            for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
                said.emplace_back("(key)");
                QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, key);
            }
            test::WhenHoldsFocus(
                dialog,
                [this](QWidget& window) {
                    said.emplace_back("(escape)");
                    test::KeyToFocus(window, Qt::Key_Escape);
                },
                "the chooser");
        });
    };
    ChooseFileRequest request{(root / "Empty").string(), "*.mf", kChooseMustExist,
                              "Select Map File to Load", "",     ""};
    EXPECT_EQ(ChooseFile(desk, request, message), "");
    // From each key on: what it stopped, then its answer, and nothing after it. The list
    // says its name as the window is activated, which may come in between.
    std::vector<std::string> afterKeys(std::find(said.begin(), said.end(), "(key)"),
                                       std::find(said.begin(), said.end(), "(escape)"));
    std::erase(afterKeys, "Folder (own voice)");
    const std::vector<std::string> answered{"(key)", "(stop)", "The list is empty (own voice)"};
    std::vector<std::string> twice = answered;
    twice.insert(twice.end(), answered.begin(), answered.end());
    EXPECT_EQ(afterKeys, twice);
}

// The window system gives a new window the keyboard focus a moment after it shows, and keys
// pressed in that moment still go to the window under it: the chooser answers each of them,
// and the window under it acts on none.
TEST_F(GenDialogTest, KeysSentToTheMainWindowAsTheChooserOpensAreAnswered) {
    test::KeyCountingWindow main;
    ASSERT_TRUE(main.ShowActive());
    GenDialogChooserDesk onMain{state, layout, hooks, [] { return false; }, {}, &main};
    onMain.onShown = [&main](GenDialog& dialog) {
        test::WhenReady(
            dialog, [&dialog] { return dialog.isVisible(); },
            [&main](QWidget&) {
                for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Escape})
                    QTest::keyClick(main.windowHandle(), key);
            },
            "the chooser");
    };
    fs::create_directories(root / "Empty");
    ChooseFileRequest request{(root / "Empty").string(), "*.mf", kChooseMustExist,
                              "Select Map File to Load", "",     ""};
    EXPECT_EQ(ChooseFile(onMain, request, message), "");
    EXPECT_EQ(std::count(said.begin(), said.end(), "The list is empty (own voice)"), 2);
    EXPECT_EQ(state.Result.PressedButton, 2) << "Escape answers Cancel";
    EXPECT_EQ(main.keys, 0);
}

// A name typed while OK holds the focus goes into the name box, letter by letter.
TEST_F(GenDialogTest, ANameTypedOnOkIsTheNameSaved) {
    OnShowings({[](GenDialog& d) {
        d.Control(kCommandControl, 0)->setFocus(Qt::TabFocusReason);
        for (const Qt::Key key : {Qt::Key_I, Qt::Key_S, Qt::Key_L, Qt::Key_E})
            Key(d, key);
        Key(d, Qt::Key_Return);
    }});
    ChooseFileRequest request{root.string(), "*.mf", kChooseNameBox, "Save", "NewMap.mf", ""};
    EXPECT_EQ(ChooseFile(desk, request, message), (root / "isle").string());
    EXPECT_NE(std::find(said.begin(), said.end(), "i (own voice)"), said.end())
        << "the name box says what it holds as it takes the focus";
}

TEST_F(GenDialogTest, ClosingTheWindowAnswersCancel) {
    OnShowings({[](GenDialog& d) { d.reject(); }}); // the window's close button
    EXPECT_EQ(Choose(kChooseNameBox), "");
    EXPECT_EQ(state.Result.PressedButton, 2);

    // A later dialog starts from empty slots: the earlier Cancel cannot answer it.
    GenDialog dialog(state, layout, hooks);
    dialog.Form_Init("PICK", "Choose");
    EXPECT_EQ(state.Result.PressedButton, 0);
    EXPECT_TRUE(state.Result.IsEmpty(2));
}

// Once the main window has closed for good the chooser is never shown nor heard, and its
// unshown dialog chooses nothing: not the folder it stood in, where a save would go.
TEST_F(GenDialogTest, AsTheProgramEndsTheChooserAnswersNothingUnshown) {
    desk.onShown = [this](GenDialog&) { ++shown; };
    EndWithMainWindow();
    ChooseFileRequest request{root.string(), "*.mf", kChooseNameBox, "Save", "NewMap.mf", ""};
    const std::string chosen = ChooseFile(desk, request, message);
    const std::string again = Choose(kChooseFolder);
    StartWithMainWindow();
    EXPECT_EQ(chosen, "");
    EXPECT_EQ(again, "");
    EXPECT_EQ(shown, 0u) << "no dialog is built";
    EXPECT_EQ(said, std::vector<std::string>{});
    EXPECT_TRUE(asked.empty());
}

// A focused button answers Enter, also in a form that has no default button.
TEST_F(GenDialogTest, EnterPressesTheFocusedButton) {
    GenDialog dialog(state, layout, hooks);
    dialog.Form_Init("MAPBUILD", "Map Building Configuration");
    dialog.MakeLabel(100, 400, 300, 5000, "Enter an optional password");
    dialog.MakeTextBox(-100, 400, 300, 5000, "");
    dialog.MakeCommand(-100, 400, 400, 1000, "OK", 0);
    dialog.MakeCommand(0, -300, 0, 0, "Cancel", 0);
    dialog.SetCommandButtons(-1, 1);
    test::WhenHoldsFocus(
        dialog,
        [](QWidget& window) {
            auto& form = static_cast<GenDialog&>(window);
            Key(form, Qt::Key_Return); // in the text box: no default button, nothing
            form.Control(kCommandControl, 0)->setFocus(Qt::TabFocusReason);
            Key(form, Qt::Key_Return);
        },
        "the form");
    dialog.ShowForm(500, 500);
    EXPECT_EQ(state.Result.PressedButton, 1) << "OK";
}

// The introduction box says the line the caret reaches, or what a Shift key selected, once
// the key has acted.
TEST_F(GenDialogTest, TheMultiLineBoxSaysWhatTheCaretKeysReach) {
    std::vector<std::string> heard;
    InIntroductionBox("Welcome to Isle\nSecond line", [&](GenDialog& form) {
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            std::string heard;
        } cases[] = {
            {Qt::Key_Home, Qt::ControlModifier, "Welcome to Isle"},
            {Qt::Key_Down, Qt::NoModifier, "Second line"},
            {Qt::Key_Home, Qt::NoModifier, "Second line"},
            {Qt::Key_End, Qt::ShiftModifier, "Second line"},
            {Qt::Key_Home, Qt::ControlModifier, "Welcome to Isle"},
            {Qt::Key_End, Qt::ShiftModifier, "Welcome to Isle"},
            {Qt::Key_Down, Qt::ShiftModifier, "Welcome to Isle\nSecond line"},
        };
        for (const auto& c : cases) {
            said.clear();
            Key(form, c.key, c.modifiers);
            EXPECT_TRUE(test::QtWaitUntil([&] { return !said.empty(); }, test::kWaitLimit,
                                          "what the key reached"));
            heard.push_back(said.empty() ? std::string() : said.back());
            EXPECT_EQ(heard.back(), c.heard) << "key " << c.key;
        }
    });
    EXPECT_EQ(heard.size(), 7u);
}

// Every key typed in the introduction box is echoed by its name, punctuation included.
TEST_F(GenDialogTest, TheMultiLineBoxEchoesEveryCharacterTyped) {
    hooks.sayCharacter = [](int keyCode, int shift) {
        return SayCharacter(static_cast<int16_t>(keyCode), static_cast<int16_t>(shift));
    };
    std::vector<std::string> heard;
    InIntroductionBox("", [&](GenDialog& form) {
        for (const Qt::Key key : {Qt::Key_A, Qt::Key_Period, Qt::Key_Comma}) {
            said.clear();
            Key(form, key);
            heard.push_back(said.empty() ? std::string() : said.back());
        }
    });
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "period", "comma"}));
    EXPECT_EQ(state.Result.Text(4), "a.,");
}

} // namespace
} // namespace vellumar::dialogs
