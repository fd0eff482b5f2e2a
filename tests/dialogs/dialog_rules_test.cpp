// The rules of the spoken dialogs that need no window: priority, the message box's
// buttons and answers, the buttons' accelerator and the text box's typing echo.
#include <gtest/gtest.h>

#include "dialogs/control_keys.h"
#include "dialogs/dialog_arbitration.h"
#include "dialogs/message_box_rules.h"
#include "input/key_names.h"

namespace vellumar::dialogs {
namespace {

TEST(DialogPriority, LowOnlyWithACallersDefaultInANetworkGame) {
    EXPECT_EQ(PriorityOf(true, true), DialogPriority::Low);
    EXPECT_EQ(PriorityOf(true, false), DialogPriority::High);
    EXPECT_EQ(PriorityOf(false, true), DialogPriority::High);
    EXPECT_FALSE(HasLowPriorityDefault(std::string_view("null")));
    EXPECT_TRUE(HasLowPriorityDefault(std::string_view("NULL"))); // only the exact text
    EXPECT_TRUE(HasLowPriorityDefault(std::string_view("")));
    EXPECT_FALSE(HasLowPriorityDefault(int16_t{-1}));
    EXPECT_TRUE(HasLowPriorityDefault(int16_t{7}));
}

TEST(DialogPriority, ArrivalRules) {
    struct Case {
        int16_t upState;
        DialogPriority priority;
        ArrivalStep step;
    } cases[] = {
        {0, DialogPriority::High, ArrivalStep::TakeWindow},
        {0, DialogPriority::Low, ArrivalStep::TakeWindow},
        {1, DialogPriority::Low, ArrivalStep::AnswerDefault},
        {2, DialogPriority::Low, ArrivalStep::AnswerDefault}, // never pre-empts
        {2, DialogPriority::High, ArrivalStep::PushAwayAndWait},
        {1, DialogPriority::High, ArrivalStep::WaitForWindow},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OnArrival(ModalDialogState{c.upState}, c.priority), c.step)
            << "up state " << c.upState << " priority " << static_cast<int>(c.priority);
    }
    ModalDialogState state;
    TakeWindow(state, DialogPriority::Low);
    EXPECT_EQ(state.DialogUpState, 2);
    TakeWindow(state, DialogPriority::High);
    EXPECT_EQ(state.DialogUpState, 1);
}

TEST(MessageBoxRules, ButtonSetsByTheLowFourBits) {
    struct Case {
        int16_t type;
        std::array<std::string_view, 3> captions;
        int cancel;
    } cases[] = {
        {0, {"Ok", "", ""}, 1},
        {1, {"Ok", "Cancel", ""}, 2},
        {3, {"Yes", "no", "Cancel"}, 3},
        {4, {"yes", "No", ""}, 0},
        {259, {"Yes", "no", "Cancel"}, 3},
        {16, {"Ok", "", ""}, 1},
        {48, {"Ok", "", ""}, 1},
        {64, {"Ok", "", ""}, 1},
        {2, {"Ok", "", ""}, 1}, // no caller uses it: still closable
    };
    for (const Case& c : cases) {
        const MessageBoxButtons& buttons = ButtonsOfType(c.type);
        EXPECT_EQ(buttons.captions, c.captions) << "type " << c.type;
        EXPECT_EQ(buttons.cancelButton, c.cancel) << "type " << c.type;
    }
}

TEST(MessageBoxRules, AnswerFromTheClosingCaption) {
    EXPECT_EQ(AnswerFromCaption("yes"), 6);
    EXPECT_EQ(AnswerFromCaption("Yes"), 6);
    EXPECT_EQ(AnswerFromCaption("no"), 7);
    EXPECT_EQ(AnswerFromCaption("Cancel"), 2);
    EXPECT_EQ(AnswerFromCaption("Ok"), 1);
    EXPECT_EQ(AnswerFromCaption("Repeat Message"), 0);
    EXPECT_EQ(AnswerFromCaption(""), 0);
}

TEST(MessageBoxRules, ShowsTwelveHundredCharactersWithoutCuttingOne) {
    EXPECT_EQ(ShownMessageText(std::string(1500, 'a')).size(), 1200u);
    EXPECT_EQ(ShownMessageText("short"), "short");
    // A two-byte character across the cut is left out whole.
    const std::string text = std::string(1199, 'a') + "\xC3\xA9" + "tail";
    EXPECT_EQ(ShownMessageText(text), std::string(1199, 'a'));
}

TEST(ButtonAccelerator, FirstVisibleButtonWhoseCaptionBeginsWithTheLetterTyped) {
    const std::array<std::string_view, 4> yesNoCancel = {"Yes", "no", "Cancel", "Repeat Message"};
    EXPECT_EQ(AcceleratorButton('Y', 0, yesNoCancel), 1);
    EXPECT_EQ(AcceleratorButton('N', 0, yesNoCancel), 2); // "no" upper-cased
    EXPECT_EQ(AcceleratorButton('C', kShiftBit, yesNoCancel), 3);
    EXPECT_EQ(AcceleratorButton('R', 0, yesNoCancel), 4);
    EXPECT_EQ(AcceleratorButton('Z', 0, yesNoCancel), 0);
    // Keys that type no letter press nothing: Tab, Enter, Escape, and F1 (112) and the
    // keypad's 3 (99), whose codes are those of "p" and "c"; nor a letter with Ctrl or Alt.
    const std::array<std::string_view, 4> prompt = {"Ok", "Cancel", "", "Play"};
    for (const int key : {9, 13, 27, 112, 99})
        EXPECT_EQ(AcceleratorButton(key, 0, prompt), 0) << "key " << key;
    EXPECT_EQ(AcceleratorButton('C', kControlBit, prompt), 0);
    EXPECT_EQ(AcceleratorButton('P', kAltBit, prompt), 0);
    // Hidden buttons (empty) are skipped; the first match in the order 1 to 4 wins.
    EXPECT_EQ(AcceleratorButton('C', 0, {"", "Cancel", "Close", ""}), 2);
}

TEST(TypingEcho, WhatEachKeySpeaks) {
    struct Case {
        int key;
        int caret;
        int length;
        EchoAction action;
        int index;
    } cases[] = {
        {kKeyRight, 0, 3, EchoAction::SpellCharacter, 1},
        {kKeyRight, 1, 3, EchoAction::SpellCharacter, 2},
        {kKeyRight, 2, 3, EchoAction::Nothing, 0}, // before the last: nothing right of it
        {kKeyRight, 3, 3, EchoAction::Nothing, 0},
        {kKeyDelete, 0, 3, EchoAction::SpellCharacter, 1},
        {kKeyRight, 0, 0, EchoAction::Nothing, 0},
        {kKeyLeft, 2, 3, EchoAction::SpellCharacter, 1},
        {kKeyBackspace, 1, 3, EchoAction::SpellCharacter, 0},
        {kKeyBackspace, 0, 3, EchoAction::Nothing, 0},
        {kKeyHome, 2, 3, EchoAction::SayText, 0},
        {kKeyUp, 2, 3, EchoAction::SayText, 0},
        {'A', 0, 0, EchoAction::SayKey, 0},
    };
    for (const Case& c : cases) {
        const TypingEcho echo = EchoForKey(c.key, c.caret, c.length);
        EXPECT_EQ(echo.action, c.action) << "key " << c.key << " caret " << c.caret;
        EXPECT_EQ(echo.index, c.index) << "key " << c.key << " caret " << c.caret;
    }
}

} // namespace
} // namespace vellumar::dialogs
