// The spoken dialogs with real widgets, driven by key events: what each answers, what each
// speaks, and how questions share the one dialog window.
#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dialogs/dialog_modality.h"
#include "dialogs/dialog_window.h"
#include "dialogs/spoken_dialogs.h"
#include "support/qt_wait.h"
#include "world/services.h"

namespace vellumar::dialogs {
namespace {

struct Spoken {
    std::string text;
    int16_t flags;
    bool operator==(const Spoken&) const = default;
};

struct KeyPress {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

class SpokenDialogsTest : public ::testing::Test {
  protected:
    SpokenDialogsTest() : dialogs(MakeHooks()) {
        QObject::connect(&dialogs, &SpokenDialogs::windowShown, [this](DialogWindow* window) {
            ++windowsShown;
            // Every window is watched: one no action closes fails the test once the wait
            // limit has passed, rather than holding it.
            const auto found = actions.find(windowsShown);
            const auto action = found != actions.end() ? found->second : [](DialogWindow&) {};
            test::WhenHoldsFocus(
                *window, [action](QWidget& shown) { action(static_cast<DialogWindow&>(shown)); },
                "window " + std::to_string(windowsShown));
        });
    }

    DialogHooks MakeHooks() {
        DialogHooks hooks;
        hooks.say = [this](std::string_view text, int16_t flags) {
            spoken.push_back({std::string(text), flags});
        };
        hooks.speaksOwnControls = [this] { return ownVoice; };
        hooks.isNetworkGame = [this] { return networkGame; };
        hooks.startListSound = [this] { soundLog.push_back("start"); };
        hooks.stopListSound = [this] { soundLog.push_back("stop"); };
        // As the program's table: a name for a key alone or with Shift, none with Ctrl or Alt.
        hooks.sayCharacter = [](int keyCode, int shift) {
            return shift > 1 ? std::string() : "key " + std::to_string(keyCode);
        };
        hooks.spellWord = [this](std::string_view text) {
            spoken.push_back({"spell " + std::string(text), 0});
        };
        hooks.quit = [this] { ++quitAsked; };
        hooks.playEdgeCue = [this] { ++edgeCues; };
        return hooks;
    }

    // Runs the action on the n-th window shown, once it is up and has its focus.
    void OnWindow(int n, std::function<void(DialogWindow&)> action) {
        actions[n] = std::move(action);
    }
    void OnWindow(int n, std::vector<KeyPress> keys) {
        OnWindow(n, [keys](DialogWindow& window) { Press(window, keys); });
    }

    static void Press(DialogWindow& window, const std::vector<KeyPress>& keys) {
        for (const KeyPress& key : keys) {
            if (!window.isVisible()) return;
            test::KeyToFocus(window, key.key, key.modifiers);
        }
    }

    std::vector<std::string> SpokenTexts() const {
        std::vector<std::string> texts;
        for (const Spoken& s : spoken)
            texts.push_back(s.text);
        return texts;
    }

    bool ownVoice = false;
    bool networkGame = false;
    int quitAsked = 0;
    int edgeCues = 0;
    int windowsShown = 0;
    std::vector<Spoken> spoken;
    std::vector<std::string> soundLog;
    std::map<int, std::function<void(DialogWindow&)>> actions;
    SpokenDialogs dialogs;
};

// ---- message box -------------------------------------------------------------------------

TEST_F(SpokenDialogsTest, MessageBoxAnswersEveryTypeByKey) {
    struct Case {
        int16_t type;
        std::vector<KeyPress> keys;
        int16_t answer;
        const char* closing;
    } cases[] = {
        {0, {{Qt::Key_Return}}, 1, "Ok"},
        {0, {{Qt::Key_Escape}}, 1, "Ok"},
        {1, {{Qt::Key_Escape}}, 2, "Cancel"},
        {1, {{Qt::Key_C}}, 2, "Cancel"},
        {1, {{Qt::Key_O}}, 1, "Ok"},
        {1, {{Qt::Key_Tab}, {Qt::Key_Return}}, 2, "Cancel"}, // Enter presses the focused one
        {3, {{Qt::Key_Y}}, 6, "Yes"},
        {3, {{Qt::Key_N}}, 7, "no"},
        {3, {{Qt::Key_C}}, 2, "Cancel"},
        {3, {{Qt::Key_Escape}}, 2, "Cancel"},
        {4, {{Qt::Key_Escape}, {Qt::Key_N}}, 7, "No"}, // Escape does nothing here
        // Only a letter typed presses a button: F10's code is that of "y".
        {4, {{Qt::Key_F10}, {Qt::Key_Y, Qt::ControlModifier}, {Qt::Key_N}}, 7, "No"},
        {1, {{Qt::Key_3, Qt::KeypadModifier}, {Qt::Key_O}}, 1, "Ok"}, // keypad 3: "c"
        {4, {{Qt::Key_Return}}, 6, "yes"},
        {259, {{Qt::Key_N}}, 7, "no"},
        {48, {{Qt::Key_Return}}, 1, "Ok"},
    };
    for (const Case& c : cases) {
        actions.clear();
        windowsShown = 0;
        spoken.clear();
        OnWindow(1, c.keys);
        EXPECT_EQ(dialogs.MsgBox2("Attack the city?", c.type, "Question", -1), c.answer)
            << "type " << c.type;
        ASSERT_FALSE(spoken.empty());
        EXPECT_EQ(spoken.back(), (Spoken{c.closing, 0})) << "type " << c.type;
        EXPECT_EQ(dialogs.State().DialogUpState, 0);
    }
}

TEST_F(SpokenDialogsTest, MessageBoxSpeaksHeadingTextAndTheAnswer) {
    OnWindow(1, {{Qt::Key_Return}});
    EXPECT_EQ(dialogs.MsgBox2("Your tank is lost.", 0, "News", -1), 1);
    // Heading and text are what a screen reader reads from the window (flag 2); the answer is
    // the program's own.
    EXPECT_EQ(spoken, (std::vector<Spoken>{{"News", 2}, {"Your tank is lost.", 2}, {"Ok", 0}}));
    EXPECT_EQ(soundLog, (std::vector<std::string>{"start", "stop"}));

    // With its own voice the window also speaks the focused button; no heading, no word.
    spoken.clear();
    ownVoice = true;
    OnWindow(2, {{Qt::Key_Tab}, {Qt::Key_Y}});
    EXPECT_EQ(dialogs.MsgBox2("Again?", 4, "", -1), 6);
    EXPECT_EQ(SpokenTexts(), (std::vector<std::string>{"Again?", "yes", "No", "yes"}));
}

// A yes/no question has no Cancel: Escape leaves it up and says how it is answered.
TEST_F(SpokenDialogsTest, EscapeOnAYesNoQuestionSaysHowToAnswerIt) {
    OnWindow(1, {{Qt::Key_Escape}, {Qt::Key_Y}});
    EXPECT_EQ(dialogs.MsgBox2("Mirror the map?", 4, "Question", -1), 6);
    EXPECT_EQ(SpokenTexts(),
              (std::vector<std::string>{"Question", "Mirror the map?", "Answer yes or no", "yes"}));
}

TEST_F(SpokenDialogsTest, MessageBoxShowsTwelveHundredCharactersAndSpeaksTheWhole) {
    const std::string text(1500, 'x');
    OnWindow(1, [this, &text](DialogWindow& window) {
        EXPECT_EQ(SpokenTexts(), (std::vector<std::string>{"Long", text})); // the whole text
        EXPECT_EQ(window.lblgeneric->text().size(), 1200);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Long"));
        EXPECT_EQ(window.CMDButton[3]->text(), QStringLiteral("Repeat Message"));
        spoken.clear();
        Press(window, {{Qt::Key_R}});
        EXPECT_TRUE(window.isVisible()); // repeating does not close
        EXPECT_EQ(SpokenTexts(), std::vector<std::string>{std::string(1200, 'x')});
        EXPECT_EQ(QApplication::focusWidget(), window.CMDButton[0]);
        Press(window, {{Qt::Key_Return}});
    });
    EXPECT_EQ(dialogs.MsgBox2(text, 0, "Long", -1), 1);
}

TEST_F(SpokenDialogsTest, MessageBoxSizesItsWindowFromTheLayout) {
    OnWindow(1, [](DialogWindow& window) {
        // Label 400 from the top, 5000 wide; three answer buttons in a column at left 600.
        EXPECT_EQ(window.lblgeneric->geometry(), QRect(400 / 15, 400 / 15, 5000 / 15, 0));
        EXPECT_EQ(window.CMDButton[0]->geometry().left(), 600 / 15);
        EXPECT_EQ(window.CMDButton[2]->geometry().top(), (400 + 400 + 400 + 400 + 400 + 400) / 15);
        EXPECT_EQ(window.CMDButton[3]->geometry(),
                  QRect(1700 / 15, 2400 / 15, 1750 / 15, 400 / 15));
        Press(window, {{Qt::Key_Y}});
    });
    EXPECT_EQ(dialogs.MsgBox2("", 3, "Sizes", -1), 6);
}

// ---- input box ----------------------------------------------------------------------------

TEST_F(SpokenDialogsTest, InputBoxAnswers) {
    struct Case {
        std::vector<KeyPress> keys;
        const char* answer;
    } cases[] = {
        {{{Qt::Key_Return}}, "Dragon"},                                     // the default
        {{{Qt::Key_T}, {Qt::Key_O}, {Qt::Key_M}, {Qt::Key_Return}}, "tom"}, // typing replaces it
        {{{Qt::Key_Escape}}, ""},
        {{{Qt::Key_Backspace}, {Qt::Key_Return}}, ""},          // Ok on an empty box
        {{{Qt::Key_Tab}, {Qt::Key_Tab}, {Qt::Key_Return}}, ""}, // the Cancel button
        {{{Qt::Key_Space}, {Qt::Key_A}, {Qt::Key_Space}, {Qt::Key_Return}}, " a "}, // not trimmed
    };
    for (const Case& c : cases) {
        actions.clear();
        windowsShown = 0;
        OnWindow(1, c.keys);
        EXPECT_EQ(dialogs.InputBox2("Name of the unit:", "Name", "Dragon", "null"), c.answer);
        EXPECT_EQ(dialogs.State().DialogUpState, 0);
    }
}

TEST_F(SpokenDialogsTest, InputBoxSpeaksPromptRepeatsAndEchoesTyping) {
    ownVoice = true;
    OnWindow(1, [this](DialogWindow& window) {
        EXPECT_EQ(window.TXTGeneric->selectedText(), QStringLiteral("ab"));
        // The prompt once, as the box opens; its first focus says only the text.
        EXPECT_EQ(SpokenTexts(), (std::vector<std::string>{"Name", "Say it:", "ab"}));
        EXPECT_EQ(spoken[0].flags, -1); // the heading only for the program's own voice
        spoken.clear();
        // Control with a letter types nothing, and no control character is said.
        Press(window, {{Qt::Key_End},
                       {Qt::Key_Left},
                       {Qt::Key_Backspace},
                       {Qt::Key_Backspace},
                       {Qt::Key_B, Qt::ControlModifier},
                       {Qt::Key_W, Qt::ControlModifier},
                       {Qt::Key_X}});
        EXPECT_EQ(SpokenTexts(), (std::vector<std::string>{"ab", "spell b", "spell a", "key 88"}));
        spoken.clear();
        window.CMDButton[3]->click(); // Repeat Prompt
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), window.TXTGeneric);
        EXPECT_EQ(SpokenTexts().front(), "Say it:");
        Press(window, {{Qt::Key_End}, {Qt::Key_Return}});
    });
    EXPECT_EQ(dialogs.InputBox2("Say it:", "Name", "ab", "null"), "xb");
}

TEST_F(SpokenDialogsTest, InputBoxWithAScreenReaderSpeaksOnlyThePrompt) {
    OnWindow(1, {{Qt::Key_A}, {Qt::Key_Return}});
    EXPECT_EQ(dialogs.InputBox2("Say it:", "Name", "", "null"), "a");
    // The heading goes to Say with every flag (the speech entry point speaks it only with
    // its own voice); the window speaks nothing of its own.
    EXPECT_EQ(spoken, (std::vector<Spoken>{{"Name", -1}, {"Say it:", 2}}));
}

// A screen reader reads the box as it takes the focus from its accessible text: the name as
// its label, the selection, and the text split into attribute runs, each read from where the
// last ended (Orca joins them to split a line by language: runs that end early had it say
// "Amberwood lan selected").
TEST_F(SpokenDialogsTest, InputBoxGivesAScreenReaderTheWholeProposedNameSelected) {
    const std::string prompt = "Please enter a name for the land :";
    const std::string proposed = "Amberwood land";
    OnWindow(1, [&](DialogWindow& window) {
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(window.TXTGeneric);
        ASSERT_NE(box, nullptr);
        QAccessibleTextInterface* text = box->textInterface();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(box->text(QAccessible::Name).toStdString(), prompt);
        int start = -1;
        int end = -1;
        text->selection(0, &start, &end);
        EXPECT_EQ(text->text(start, end).toStdString(), proposed);
        int runsEnd = 0;
        for (int offset = 0; offset < text->characterCount(); offset = std::max(end, offset + 1)) {
            text->attributes(offset, &start, &end);
            runsEnd = end;
        }
        EXPECT_EQ(text->text(0, runsEnd).toStdString(), proposed);
        Press(window, {{Qt::Key_Return}});
    });
    EXPECT_EQ(dialogs.InputBox2(prompt, "Enter Name", proposed, "null"), proposed);
}

// ---- pick list ----------------------------------------------------------------------------

TEST_F(SpokenDialogsTest, PickListAnswersByValueAndByPosition) {
    const char* players = "p:What is the maximum number of computer and human players?|2|3|4|5";
    struct Case {
        const char* spec;
        int16_t asPosition;
        std::vector<KeyPress> keys;
        const char* answer;
    } cases[] = {
        {players, 0, {{Qt::Key_Return}}, "2"},
        {players, -1, {{Qt::Key_Return}}, "1"},
        {players, 0, {{Qt::Key_Escape}}, ""},
        {players, -1, {{Qt::Key_Escape}}, ""},
        {players, 0, {{Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Space}}, "4"},
        {players, 3, {{Qt::Key_Return}}, "3"}, // a positive position names the start line
        {"p:Q|True|*False", 0, {{Qt::Key_Return}}, "False"},
        {"p:Q|*True|False", -1, {{Qt::Key_Down}, {Qt::Key_Return}}, "2"},
        {"Tank:7|Jeep:3", 0, {{Qt::Key_Down}, {Qt::Key_Return}}, "3"},
        {"Nothing:|x", 0, {{Qt::Key_Return}}, ""},
        {"a|b|", 0, {{Qt::Key_End}, {Qt::Key_Return}}, ""},
        {"a|b", 0, {{Qt::Key_Tab, Qt::ControlModifier}}, ""},               // Ctrl+Tab: no choice
        {"a|b", 0, {{Qt::Key_Down}, {Qt::Key_Tab}, {Qt::Key_Return}}, "b"}, // the Ok button
        {"a|b", 0, {{Qt::Key_Tab}, {Qt::Key_C}}, ""},                       // C on a button
    };
    for (const Case& c : cases) {
        actions.clear();
        windowsShown = 0;
        OnWindow(1, c.keys);
        EXPECT_EQ(dialogs.picklist(c.spec, c.asPosition, "null"), c.answer)
            << c.spec << " as position " << c.asPosition;
        EXPECT_EQ(dialogs.State().DialogUpState, 0);
    }
}

TEST_F(SpokenDialogsTest, PickListShowsNinetyNineLinesSizedByTheLayout) {
    std::string spec = "p:Pick";
    for (int k = 1; k <= 120; ++k)
        spec += "|line" + std::to_string(k);
    OnWindow(1, [](DialogWindow& window) {
        EXPECT_EQ(window.LSTGeneric->count(), 99);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Select"));
        // 1600 wide (short lines), 3500 high, 600 under the one-line prompt.
        EXPECT_EQ(window.LSTGeneric->geometry(),
                  QRect(400 / 15, (400 + 295 + 600) / 15, 1600 / 15, 3500 / 15));
        EXPECT_EQ(window.CMDButton[0]->geometry().left(), (2000 + 800) / 15);
        EXPECT_FALSE(window.CMDButton[2]->isVisible());
        Press(window, {{Qt::Key_End}, {Qt::Key_Return}});
    });
    EXPECT_EQ(dialogs.picklist(spec, 0, "null"), "line99");
}

TEST_F(SpokenDialogsTest, PickListSpeaksPromptAndLines) {
    ownVoice = true;
    OnWindow(1, [this](DialogWindow& window) {
        // Read once: the prompt and the start line; the list's focus does not repeat them.
        EXPECT_EQ(SpokenTexts(), (std::vector<std::string>{"Which side?", "Blue"}));
        spoken.clear();
        Press(window, {{Qt::Key_Up}});
        EXPECT_EQ(SpokenTexts(), std::vector<std::string>{"Red"});
        spoken.clear();
        window.CMDButton[3]->click(); // Repeat Prompt, back to the list
        EXPECT_EQ(SpokenTexts().front(), "Which side?");
        Press(window, {{Qt::Key_Return}});
    });
    EXPECT_EQ(dialogs.picklist("p:Which side?|Red|*Blue", 0, "null"), "Red");

    // With a screen reader the prompt and the line the list opens on are spoken (the reader
    // announces only the list's size there); the moves after it are left to the reader.
    ownVoice = false;
    spoken.clear();
    OnWindow(2, {{Qt::Key_Down}, {Qt::Key_Return}});
    EXPECT_EQ(dialogs.picklist("p:Which side?|Red|Blue", 0, "null"), "Blue");
    EXPECT_EQ(SpokenTexts(), (std::vector<std::string>{"Which side?", "Red"}));
}

// At either end the list keeps its line and plays the edge cue, as the menus do; the line
// is not said again, with the window's own voice or with a screen reader.
TEST_F(SpokenDialogsTest, PickListKeepsItsLineAtItsEdgesWithTheEdgeCue) {
    for (const bool voice : {true, false}) {
        ownVoice = voice;
        actions.clear();
        windowsShown = 0;
        edgeCues = 0;
        OnWindow(1, [this](DialogWindow& window) {
            spoken.clear();
            Press(window, {{Qt::Key_Up}});
            EXPECT_EQ(edgeCues, 1);
            EXPECT_EQ(window.LSTGeneric->currentRow(), 0);
            Press(window, {{Qt::Key_Down}, {Qt::Key_Down}});
            EXPECT_EQ(edgeCues, 2);
            EXPECT_EQ(window.LSTGeneric->currentRow(), 1);
            const std::vector<std::string> moved =
                ownVoice ? std::vector<std::string>{"Blue"} : std::vector<std::string>{};
            EXPECT_EQ(SpokenTexts(), moved) << "the line at the edge is not said again";
            Press(window, {{Qt::Key_Return}});
        });
        EXPECT_EQ(dialogs.picklist("p:Which side?|Red|Blue", 0, "null"), "Blue");
        EXPECT_EQ(edgeCues, 2);
    }
}

// Home and End go to the first and the last line and say it, also where the list already
// stands (the window's own voice; a screen reader reads the lines itself).
TEST_F(SpokenDialogsTest, PickListHomeAndEndSayTheLineAtTheEnd) {
    ownVoice = true;
    OnWindow(1, [this](DialogWindow& window) {
        spoken.clear();
        Press(window, {{Qt::Key_End}, {Qt::Key_Home}, {Qt::Key_Home}, {Qt::Key_End}});
        EXPECT_EQ(SpokenTexts(), (std::vector<std::string>{"Blue", "Red", "Red", "Blue"}));
        EXPECT_EQ(window.LSTGeneric->currentRow(), 1);
        Press(window, {{Qt::Key_Return}});
    });
    EXPECT_EQ(dialogs.picklist("p:Which side?|Red|*Blue", 0, "null"), "Blue");
}

TEST_F(SpokenDialogsTest, PickListWithoutLinesAnswersEmptyWithoutAWindow) {
    ownVoice = true;
    EXPECT_EQ(dialogs.picklist("p:Nothing to choose", 0, "null"), "");
    EXPECT_EQ(dialogs.picklist("", -1, "null"), "");
    EXPECT_EQ(windowsShown, 0);
    EXPECT_EQ(SpokenTexts(), std::vector<std::string>{"Nothing to choose"});
    EXPECT_EQ(soundLog, (std::vector<std::string>{"start", "stop", "start", "stop"}));
    EXPECT_EQ(dialogs.State().DialogUpState, 0);
}

// Once the main window has closed for good, every question is left at once as its Cancel
// leaves it, unheard and with no window, so that a loop asking until it has an answer ends.
TEST_F(SpokenDialogsTest, AsTheProgramEndsEveryQuestionIsCancelledWithoutAWindow) {
    EndWithMainWindow();
    EXPECT_EQ(dialogs.MsgBox2("Save the map?", kMsgBoxYesNo, "Save", -1), kAnswerCancel);
    EXPECT_EQ(dialogs.InputBox2("Enter the number of columns", "X Size", "10", "null"), "");
    EXPECT_TRUE(dialogs.InputBoxCancelled());
    EXPECT_EQ(dialogs.picklist("p:How many players?|2|3", 0, "null"), "");
    StartWithMainWindow();
    EXPECT_EQ(windowsShown, 0);
    EXPECT_TRUE(spoken.empty());
    EXPECT_TRUE(soundLog.empty());
    EXPECT_EQ(dialogs.State().DialogUpState, 0);
}

// ---- priority -----------------------------------------------------------------------------

TEST_F(SpokenDialogsTest, LowPriorityQuestionsAnswerTheirDefaultWhileTheWindowIsBusy) {
    networkGame = true;
    OnWindow(1, [this](DialogWindow& window) {
        spoken.clear();
        EXPECT_EQ(dialogs.picklist("a|b", 0, ""), "");
        EXPECT_EQ(dialogs.InputBox2("Name?", "H", "x", "NULL"), "NULL");
        EXPECT_EQ(dialogs.MsgBox2("Busy text", 4, "H", 7), 7);
        EXPECT_EQ(spoken, (std::vector<Spoken>{{"Busy text", 0}})); // only the message box
        EXPECT_EQ(windowsShown, 1);
        EXPECT_EQ(dialogs.OpenWindow(), &window);
        Press(window, {{Qt::Key_N}});
    });
    // The holder is itself low-priority: a low question never pre-empts another either.
    EXPECT_EQ(dialogs.MsgBox2("First", 4, "H", 6), 7);
}

TEST_F(SpokenDialogsTest, LowPriorityNeverPreemptsAHighOne) {
    networkGame = true;
    OnWindow(1, [this](DialogWindow& window) {
        EXPECT_EQ(dialogs.InputBox2("Chat?", "Chat", "", "later"), "later");
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(dialogs.State().DialogUpState, 1);
        Press(window, {{Qt::Key_Y}});
    });
    EXPECT_EQ(dialogs.MsgBox2("Surrender?", 4, "Q", -1), 6);
}

TEST_F(SpokenDialogsTest, HighPriorityPushesALowOneAwayWhichThenAnswersItsDefault) {
    networkGame = true;
    int16_t high = 0;
    OnWindow(1, [&](DialogWindow&) {
        // A server message arrives while the low-priority list is up.
        high = dialogs.MsgBox2("Player 2 has joined. Begin?", 4, "Join", -1);
    });
    OnWindow(2, [this](DialogWindow& window) {
        EXPECT_EQ(dialogs.State().DialogUpState, 1);
        Press(window, {{Qt::Key_Y}});
    });
    // Enter would have chosen "first"; the pushed list answers its default instead.
    EXPECT_EQ(dialogs.picklist("p:Chat with|first|second", 0, "nobody"), "nobody");
    EXPECT_EQ(high, 6);
    EXPECT_EQ(dialogs.State().DialogUpState, 0);
    EXPECT_EQ(soundLog, (std::vector<std::string>{"start", "start", "stop"}));

    // The next low-priority question that the player answers gives the player's answer.
    OnWindow(3, {{Qt::Key_Down}, {Qt::Key_Return}});
    EXPECT_EQ(dialogs.picklist("p:Chat with|first|second", 0, "nobody"), "second");
}

TEST_F(SpokenDialogsTest, CtrlTabLetsOnlyALowPriorityBoxAnswerItsDefault) {
    networkGame = true;
    OnWindow(1, {{Qt::Key_Tab, Qt::ControlModifier}});
    EXPECT_EQ(dialogs.MsgBox2("Low", 1, "H", 7), 7);
    EXPECT_EQ(dialogs.State().DialogUpState, 0);
    OnWindow(2, [](DialogWindow& window) {
        Press(window, {{Qt::Key_Tab, Qt::ControlModifier}});
        EXPECT_TRUE(window.isVisible());
        Press(window, {{Qt::Key_O}});
    });
    EXPECT_EQ(dialogs.MsgBox2("High", 1, "H", -1), 1);
    // In a pick list's list Ctrl+Tab is no choice, even at low priority.
    OnWindow(3, {{Qt::Key_Tab, Qt::ControlModifier}});
    EXPECT_EQ(dialogs.picklist("a|b", 0, "dflt"), "");
}

TEST_F(SpokenDialogsTest, NestedQuestionsKeepTheirOwnAnswers) {
    // Single player: every question is high-priority, whatever default its caller gives.
    std::string inner = "unset";
    OnWindow(1, [&](DialogWindow& window) {
        QTimer::singleShot(0, &window, [&window, &inner, this] {
            // Runs from within the second question's call: it waits for the window.
            QTimer::singleShot(0, &window, [&window, &inner, this] {
                EXPECT_EQ(windowsShown, 1);
                EXPECT_EQ(inner, "unset");
                Press(window, {{Qt::Key_Down}, {Qt::Key_Return}});
            });
            inner = dialogs.InputBox2("Name?", "N", "", "dflt");
        });
    });
    OnWindow(2, {{Qt::Key_Z}, {Qt::Key_Return}});
    EXPECT_EQ(dialogs.picklist("a|b", 0, "dflt"), "b");
    EXPECT_EQ(inner, "z");
    EXPECT_EQ(dialogs.State().DialogUpState, 0);
}

// ---- keys pressed as a window opens ------------------------------------------------------

// The window system gives a new window the keyboard focus a moment after it shows, and keys
// pressed in that moment still go to the window under it (the main window, or the question
// a new one opened over): the newest question answers each of them.
TEST_F(SpokenDialogsTest, KeysSentToTheWindowBelowAsAQuestionOpensAreAnswered) {
    test::KeyCountingWindow main;
    ASSERT_TRUE(main.ShowActive());
    const auto pressOnMain = [&main](std::vector<KeyPress> keys) {
        return [&main, keys](DialogWindow&) {
            for (const KeyPress& key : keys)
                QTest::keyClick(main.windowHandle(), key.key, key.modifiers);
        };
    };
    OnWindow(1, pressOnMain({{Qt::Key_N}}));
    EXPECT_EQ(dialogs.MsgBox2("Attack the city?", 3, "Question", -1), 7);
    OnWindow(2, pressOnMain({{Qt::Key_A}, {Qt::Key_B}, {Qt::Key_Return}}));
    EXPECT_EQ(dialogs.InputBox2("Name?", "N", "Dragon", "null"), "ab");

    // The desktop's Alt+F4 closes the window holding the focus: the question, as Cancel.
    OnWindow(3, [&main](DialogWindow&) {
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        QApplication::instance()->notify(main.windowHandle(), &close);
    });
    EXPECT_EQ(dialogs.MsgBox2("Sure?", 3, "Q", -1), 2);
    EXPECT_TRUE(main.isVisible());

    // A question over another dialog: keys sent to that dialog's window answer the question,
    // and the dialog has the keys again once the question has closed.
    QDialog form(&main);
    int16_t inner = 0;
    test::WhenReady(
        form, [&inner] { return inner != 0; }, [](QWidget&) {}, "the dialog");
    QTimer::singleShot(0, &form, [&] {
        inner = dialogs.MsgBox2("Sure?", 3, "Q", -1);
        QTest::keyClick(main.windowHandle(), Qt::Key_Escape);
    });
    OnWindow(4, [&form](DialogWindow&) { QTest::keyClick(form.windowHandle(), Qt::Key_Y); });
    RunDialog(form);
    EXPECT_EQ(inner, 6);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(main.keys, 0);
}

// ---- closing the window by other means ----------------------------------------------------

TEST_F(SpokenDialogsTest, ClosingTheWindowAnswersCancelNeverAnEarlierAnswer) {
    OnWindow(1, {{Qt::Key_O}, {Qt::Key_L}, {Qt::Key_D}, {Qt::Key_Return}});
    ASSERT_EQ(dialogs.InputBox2("Name?", "N", "", "null"), "old");
    const auto closeIt = [](DialogWindow& window) { window.close(); };
    OnWindow(2, closeIt);
    EXPECT_EQ(dialogs.InputBox2("Name?", "N", "typed", "null"), "");
    OnWindow(3, closeIt);
    EXPECT_EQ(dialogs.MsgBox2("Sure?", 3, "Q", -1), 2);
    OnWindow(4, closeIt);
    EXPECT_EQ(dialogs.picklist("a|b", -1, "null"), "");
    EXPECT_EQ(dialogs.State().DialogUpState, 0);
}

// A yes/no question has no Cancel: the close of its window (twice, as a quick double Alt+F4
// does) or of the window under it leaves it up, says how it is answered, and its answer
// is the player's.
TEST_F(SpokenDialogsTest, ClosingAYesNoQuestionLeavesItUpForItsAnswer) {
    test::KeyCountingWindow main;
    ASSERT_TRUE(main.ShowActive());
    OnWindow(1, [&main](DialogWindow& window) {
        window.close();
        window.close();
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        QApplication::instance()->notify(main.windowHandle(), &close);
        EXPECT_TRUE(window.isVisible());
        test::KeyToFocus(window, Qt::Key_N);
    });
    EXPECT_EQ(dialogs.MsgBox2("Save changes?", 4, "Confirm", -1), 7);
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(SpokenTexts(),
              (std::vector<std::string>{"Confirm", "Save changes?", "Answer yes or no",
                                        "Answer yes or no", "Answer yes or no", "No"}));
}

// Counts the activations of the window it watches.
struct ActivationCounter : QObject {
    int activations = 0;
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate) ++activations;
        return false;
    }
};

// The desktop activates the window under a question (its taskbar does): the question takes
// the activation back, so the keyboard focus is where its keys go.
TEST_F(SpokenDialogsTest, AWindowActivatedUnderAQuestionGivesItBackTheFocus) {
    test::KeyCountingWindow main;
    ASSERT_TRUE(main.ShowActive());
    ActivationCounter counter;
    main.installEventFilter(&counter);
    OnWindow(1, [&main, &counter](DialogWindow& window) {
        main.activateWindow();
        EXPECT_TRUE(
            test::QtWaitUntil([&] { return counter.activations > 0 && test::HoldsFocus(window); },
                              test::kWaitLimit, "the question active again"));
        test::KeyToFocus(window, Qt::Key_Y);
    });
    EXPECT_EQ(dialogs.MsgBox2("Save changes?", 4, "Confirm", -1), 6);
}

// The desktop's close sent to a box that a key has just closed (the window manager had not
// yet learned of it) is not lost: as the keys behind it, it goes to the box that comes up
// next, as its Cancel, or else to the window under the boxes.
TEST_F(SpokenDialogsTest, TheDesktopsCloseOfABoxJustClosedGoesToTheNextBoxOrTheWindowUnder) {
    test::KeyCountingWindow main;
    ASSERT_TRUE(main.ShowActive());
    const auto escapeThenClose = [](DialogWindow& box) {
        QWindow* closing = box.windowHandle();
        QTest::keyClick(closing, Qt::Key_Escape);
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        QApplication::instance()->notify(closing, &close);
    };
    OnWindow(1, escapeThenClose);
    EXPECT_EQ(dialogs.MsgBox2("Value must be numeric", 0, "Error", -1), 1);
    EXPECT_EQ(dialogs.InputBox2("Columns?", "X Size", "7", "null"), "");
    EXPECT_TRUE(dialogs.InputBoxCancelled());
    EXPECT_TRUE(main.isVisible());

    OnWindow(3, escapeThenClose);
    EXPECT_EQ(dialogs.MsgBox2("Value must be numeric", 0, "Error", -1), 1);
    EXPECT_TRUE(test::QtWaitUntil([&main] { return !main.isVisible(); }, test::kWaitLimit,
                                  "the main window closed"));
}

// Keys sent in a burst to a box that one of them closes (the window system sends them to
// its window until the next box has the focus) go, in order, to the boxes that come up
// after it: none is lost, none answers a box under another.
TEST_F(SpokenDialogsTest, KeysBehindABoxThatClosesGoToTheNextBoxesInOrder) {
    OnWindow(1, [](DialogWindow& error) {
        QWindow* closing = error.windowHandle();
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Escape, Qt::Key_Y})
            QTest::keyClick(closing, key);
    });
    EXPECT_EQ(dialogs.MsgBox2("Value must be numeric", 0, "Error", -1), 1);
    EXPECT_EQ(dialogs.InputBox2("Columns?", "X Size", "7", "null"), "");
    EXPECT_TRUE(dialogs.InputBoxCancelled());
    EXPECT_EQ(dialogs.MsgBox2("Mirror the map?", 4, "Mirror", -1), 6);
}

TEST_F(SpokenDialogsTest, AltF4AsksTheQuittingQuestion) {
    OnWindow(1, {{Qt::Key_F4, Qt::AltModifier}, {Qt::Key_Return}});
    EXPECT_EQ(dialogs.MsgBox2("Hello", 0, "", -1), 1);
    EXPECT_EQ(quitAsked, 1);
}

} // namespace
} // namespace vellumar::dialogs

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
