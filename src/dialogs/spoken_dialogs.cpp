/*
 * Asks the player one question at a time and blocks the caller until it is answered. Each question
 * works out its priority and calls Arrive, which either claims the single window or sends the
 * caller back with its default. The question then builds a DialogWindow on its own stack, lays it
 * out from a running cursor and waits in Show. The shared state_ and holder_ say who has the
 * window; Release clears both and wakes the questions that wait. Nested event loops keep timers
 * and other questions running meanwhile, so the state can change across any wait.
 */
#include "dialogs/spoken_dialogs.h"

#include "audio/speech.h"
#include "audio/speech_text.h"

#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "dialogs/dialog_layout.h"
#include "dialogs/dialog_modality.h"
#include "dialogs/dialog_text.h"
#include "dialogs/dialog_window.h"
#include "dialogs/message_box_rules.h"
#include "dialogs/pick_list_spec.h"
#include "dialogs/text_box_accessible.h"
#include "world/services.h"

namespace vellumar::dialogs {
namespace {

// The position in the array is the button's slot, and the empty third entry keeps Repeat Prompt in
// the fourth. InputBox2 also compares the clicked caption with the first entry to recognise Ok.
constexpr std::string_view kInputBoxCaptions[4] = {"Ok", "Cancel", "", "Repeat Prompt"};
constexpr std::string_view kPickListCaption = "Select";
constexpr std::string_view kPickListButtons[3] = {"Ok", "Cancel", "Repeat Prompt"};
constexpr int kPushAwayPauseMs = 100;
// A question waiting for the window sleeps in steps this long, woken at once when the
// window is released.
constexpr int kWaitStepMs = 50;

// Layout sums are made in wider integers and limited here, so 33000 becomes 32767 instead of
// wrapping to a negative coordinate.
int16_t Twips(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, -32768, 32767));
}

// Hooks are optional, and calling an empty std::function would throw.
void Call(const std::function<void()>& hook) {
    if (hook) hook();
}

} // namespace

SpokenDialogs::SpokenDialogs(DialogHooks hooks, QWidget* parent)
    : hooks_(std::move(hooks)), parent_(parent) {
    // A screen reader reads a name box's whole text as it takes the focus.
    InstallTextBoxAccessibility();
}

// The rules are asked again after every wait, because another question may have taken the window
// while events ran. No event loop runs between the TakeWindow answer and the claim, so nobody can
// slip in between. Each break leaves only the switch and starts the next round.
bool SpokenDialogs::Arrive(DialogPriority priority) {
    for (;;) {
        switch (OnArrival(state_, priority)) {
        case ArrivalStep::TakeWindow:
            TakeWindow(state_, priority);
            return true;
        case ArrivalStep::AnswerDefault:
            return false;
        case ArrivalStep::PushAwayAndWait:
            // Acts on our own low-priority window, never on whatever window is active.
            if (holder_ == nullptr) {
                // The state is claimed before the question has built its window, so it can be
                // taken while there is nothing to push away yet.
                WaitForFreeWindow();
                break;
            }
            holder_->PushAway();
            Pause(kPushAwayPauseMs);
            break;
        case ArrivalStep::WaitForWindow:
            WaitForFreeWindow();
            break;
        }
    }
}

// Registers a local loop so that Release can end the wait early; the timer ends it anyway, so the
// caller looks at the state again at least that often. The pointer must leave the list before the
// loop goes out of scope.
void SpokenDialogs::WaitForFreeWindow() {
    QEventLoop loop;
    waiting_.push_back(&loop);
    QTimer::singleShot(kWaitStepMs, &loop, &QEventLoop::quit);
    loop.exec();
    waiting_.erase(std::find(waiting_.begin(), waiting_.end(), &loop));
}

// Events keep running during the pause, unlike in a plain sleep, so a window that was pushed away
// can finish closing. The loop is not registered, so Release does not shorten it.
void SpokenDialogs::Pause(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// quit only tells a loop to return; each waiter removes itself later, once its exec ends, so the
// list does not change during this walk.
void SpokenDialogs::Release() {
    state_.DialogUpState = 0;
    holder_ = nullptr;
    for (QEventLoop* loop : waiting_)
        loop->quit();
}

// A question that was pushed away must return without this call: the state may by then belong to
// the question that displaced it, and clearing it would free a window in use.
void SpokenDialogs::Finish() {
    state_.DialogUpState = 0;
    Call(hooks_.stopListSound);
}

// Listeners hear the signal before the modal wait begins. The window lives on the asking method's
// stack, so they must not keep the pointer after the question ends.
void SpokenDialogs::Show(DialogWindow& window) {
    emit windowShown(&window);
    window.ShowModal();
}

int16_t SpokenDialogs::MsgBox2(std::string_view textstring, int16_t dType2,
                               std::string_view heading, int16_t defaultLowPriorityReturn) {
    if (ProgramEnding()) return kAnswerCancel;
    const bool network = hooks_.isNetworkGame && hooks_.isNetworkGame();
    const DialogPriority priority =
        PriorityOf(HasLowPriorityDefault(defaultLowPriorityReturn), network);
    // Without a window the text is still spoken, so the player hears what was answered for him.
    // The other two questions return their default silently.
    if (!Arrive(priority)) {
        SpeakText(hooks_, textstring, 0);
        return defaultLowPriorityReturn;
    }
    DialogWindow window(
        DialogKind::MessageBox, priority, hooks_, [this] { Release(); }, parent_);
    // From here a later question can find this window and push it away.
    holder_ = &window;
    Call(hooks_.startListSound);
    window.ButtonClosesDialog = {true, true, true, false};
    window.MakeInvisible();

    // A screen reader reads the window's title and text when the window takes the focus.
    const std::string shown = ShownMessageText(JoinSpokenWords(textstring));
    window.Speak(heading, kSpeechReaderReads);
    window.Speak(textstring, kSpeechReaderReads);

    LayoutCursor& cursor = window.Cursor;
    const QString shownText = ToWidgetText(shown);
    window.lblgeneric->setText(shownText);
    // The height follows the length of the converted text, not its UTF-8 byte count.
    window.PlaceTracked(window.lblgeneric,
                        {Twips(cursor.LastBottom + 400), cursor.LeftMargin,
                         NarrowLabelHeight(static_cast<size_t>(shownText.size())), 5000});

    // The answer buttons stand in a column under the text, the repeat button right of the
    // last of them.
    const MessageBoxButtons& buttons = ButtonsOfType(dType2);
    int16_t lastButtonTop = cursor.LastBottom;
    for (size_t k = 0; k < buttons.captions.size(); ++k) {
        const std::string_view caption = buttons.captions[k];
        if (caption.empty()) continue;
        // Resetting the right edge puts each answer button at 600, which makes a column instead of
        // a row. The width is 125 per character but at least 800: "Yes" gives 375 and gets 800, a
        // ten-letter caption gets 1250. Empty captions are skipped without shifting the later
        // slots.
        cursor.LastRight = 300;
        lastButtonTop = Twips(cursor.LastBottom + 400);
        window.CMDButton[k]->setText(ToWidgetText(caption));
        const auto width = static_cast<int16_t>(std::max<size_t>(800, 125 * caption.size()));
        window.PlaceTracked(window.CMDButton[k],
                            {lastButtonTop, Twips(cursor.LastRight + 300), 400, width});
    }
    window.SetCancelButton(buttons.cancelButton);
    window.CMDButton[3]->setText(ToWidgetText(kRepeatMessageCaption));
    window.PlaceTracked(window.CMDButton[3],
                        {lastButtonTop, Twips(cursor.LastRight + 300), 400, 1750});

    window.setWindowTitle(ToWidgetText(heading));
    window.PlaceWindow(
        {500, 500, Twips(cursor.LastBottom + 1200), Twips(cursor.ExtentRight + 300)});
    // The button the question offers: the first unless the type names the second.
    window.SetFocusTarget(window.CMDButton[(dType2 & kMsgBoxSecondOffered) != 0 ? 1 : 0]);
    Show(window);

    // Returns before Finish and before the clicked caption is read, since the player did not
    // answer.
    if (priority == DialogPriority::Low && window.Preempted) return defaultLowPriorityReturn;
    window.Speak(window.ClickedCaption, 0);
    // The answer comes from the caption's text, not from the slot, so a changed caption must still
    // be known to AnswerFromCaption.
    const int16_t answer = AnswerFromCaption(window.ClickedCaption);
    Finish();
    return answer;
}

std::string SpokenDialogs::InputBox2(std::string_view textstring, std::string_view heading,
                                     std::string_view defVal,
                                     std::string_view defaultLowPriorityString) {
    // Set before any early return: an ending program counts as cancelled, while a default answer
    // given for the player does not.
    inputBoxCancelled_ = ProgramEnding();
    if (inputBoxCancelled_) return {};
    const bool network = hooks_.isNetworkGame && hooks_.isNetworkGame();
    const DialogPriority priority =
        PriorityOf(HasLowPriorityDefault(defaultLowPriorityString), network);
    if (!Arrive(priority)) return std::string(defaultLowPriorityString);
    DialogWindow window(
        DialogKind::InputBox, priority, hooks_, [this] { Release(); }, parent_);
    holder_ = &window;
    Call(hooks_.startListSound);
    window.MakeInvisible();

    // The prompt names the text box, and a screen reader reads it with the box.
    window.Speak(heading, -1);
    window.Speak(textstring, kSpeechReaderReads);

    LayoutCursor& cursor = window.Cursor;
    const QString prompt = ToWidgetText(JoinSpokenWords(textstring));
    window.lblgeneric->setText(prompt);
    const TwipRect label{Twips(cursor.LastBottom + 400), cursor.LeftMargin,
                         NarrowLabelHeight(static_cast<size_t>(prompt.size())), 5000};
    // The rectangle is kept because the rule is placed 100 below its bottom edge.
    window.PlaceTracked(window.lblgeneric, label);
    window.lblgeneric->setBuddy(window.TXTGeneric);
    window.Place(window.line1, {Twips(label.Bottom() + 100), 0, 50, 6000});
    window.TXTGeneric->setText(ToWidgetText(defVal));
    window.TXTGeneric->selectAll(); // typing replaces the proposed text
    window.PlaceTracked(window.TXTGeneric,
                        {Twips(cursor.LastBottom + 600), cursor.LeftMargin, 480, 5000});
    window.SetupButtons(
        {kInputBoxCaptions[0], kInputBoxCaptions[1], kInputBoxCaptions[2], kInputBoxCaptions[3]},
        {0, -1, 0, 0}, 2);
    window.SetDefaultButton(1);

    // Wide enough to show the text box and its rule whole.
    window.setWindowTitle(ToWidgetText(heading));
    // The rule ends at 6000, so a content edge of 5300 still gives a width of 6400, and an edge of
    // 6200 gives 6600.
    window.PlaceWindow({500, 500, Twips(cursor.LastBottom + 500),
                        Twips(std::max<int32_t>(cursor.ExtentRight, 6000) + 400)});
    window.SetFocusTarget(window.TXTGeneric);
    Show(window);

    if (priority == DialogPriority::Low && window.Preempted)
        return std::string(defaultLowPriorityString);
    // Only Ok (Enter) confirms; Escape, Cancel and the window's close leave the box.
    inputBoxCancelled_ = window.ClickedCaption != kInputBoxCaptions[0];
    std::string answer = window.DialogResult;
    Finish();
    return answer;
}

std::string SpokenDialogs::picklist(std::string_view list, int16_t returnValueAsPosition,
                                    std::string_view defaultLowPriorityString) {
    if (ProgramEnding()) return {};
    const bool network = hooks_.isNetworkGame && hooks_.isNetworkGame();
    const DialogPriority priority =
        PriorityOf(HasLowPriorityDefault(defaultLowPriorityString), network);
    if (!Arrive(priority)) return std::string(defaultLowPriorityString);
    DialogWindow window(
        DialogKind::PickList, priority, hooks_, [this] { Release(); }, parent_);
    holder_ = &window;
    // Only the first two slots close the window; Repeat Prompt in the fourth leaves the list open.
    window.ButtonClosesDialog = {true, true, false, false};
    Call(hooks_.startListSound);
    window.MakeInvisible();

    const PickListSpec spec = ParsePickListSpec(list);
    for (const std::string& prompt : spec.promptsRead)
        window.XSpeak(prompt);
    const int16_t listWidth = PickListWidth(spec.longestShown);

    LayoutCursor& cursor = window.Cursor;
    const QString prompt = ToWidgetText(JoinSpokenWords(spec.Prompt()));
    window.lblgeneric->setText(prompt);
    window.PlaceTracked(window.lblgeneric,
                        {Twips(cursor.LastBottom + 400), cursor.LeftMargin,
                         PickListPromptHeight(static_cast<size_t>(prompt.size()), listWidth),
                         listWidth});

    QListWidget& lines = *window.LSTGeneric;
    window.lblgeneric->setBuddy(&lines);
    lines.setAccessibleName(prompt);
    // Signals stay off while the lines are added, so row changes during filling reach no handler.
    // With no row current afterwards, choosing the start line below is a real change that is
    // signalled, even for the first row.
    lines.blockSignals(true);
    for (size_t k = 0; k < spec.lines.size(); ++k) {
        auto* item = new QListWidgetItem(ToWidgetText(spec.lines[k].shown), &lines);
        // Lines are numbered from 1 here, while Qt counts rows from 0.
        item->setData(Qt::UserRole, static_cast<int>(k) + 1);
    }
    lines.setCurrentRow(-1);
    lines.blockSignals(false);
    // The window was claimed and the list sound started before the lines were known, so both are
    // undone here by hand; the dialog is not shown.
    if (spec.lines.empty()) {
        Call(hooks_.stopListSound);
        Release();
        return {};
    }
    window.PlaceTracked(&lines, {Twips(cursor.LastBottom + 600), cursor.LeftMargin,
                                 PickListHeight(spec.lines.size()), listWidth});
    // A start line of 3 becomes row 2.
    lines.setCurrentRow(PickListStartLine(spec, returnValueAsPosition) - 1);

    // The buttons stand right of the wider of the prompt and the list.
    const int16_t buttonsLeft = Twips(cursor.ExtentRight + 800);
    // Going down the column, the buttons span 500 to 900, 1000 to 1400 and 1500 to 1900.
    const TwipRect ok{500, buttonsLeft, 400, 800};
    const TwipRect cancel{Twips(ok.Bottom() + 100), buttonsLeft, 400, 800};
    const TwipRect repeat{Twips(cancel.Bottom() + 100), buttonsLeft, 400, 1600};
    const TwipRect rects[3] = {ok, cancel, repeat};
    // Three captions go to slots 0, 1 and 3; slot 2 is left out, so Repeat Prompt has the same
    // slot as in the other dialogs.
    const size_t buttonSlot[3] = {0, 1, 3};
    for (size_t k = 0; k < 3; ++k) {
        window.CMDButton[buttonSlot[k]]->setText(ToWidgetText(kPickListButtons[k]));
        window.PlaceTracked(window.CMDButton[buttonSlot[k]], rects[k]);
    }
    window.SetCancelButton(2);

    window.setWindowTitle(ToWidgetText(kPickListCaption));
    // The height uses the lowest edge of everything placed, because the list can reach further
    // down than the last button.
    window.PlaceWindow(
        {500, 500, Twips(cursor.ExtentBottom + 800), Twips(cursor.ExtentRight + 400)});
    window.SetFocusTarget(&lines);
    Show(window);

    if (priority == DialogPriority::Low && window.Preempted)
        return std::string(defaultLowPriorityString);
    // Turns the window's result into the line's value or its number, as the caller asked.
    std::string answer = PickListAnswer(spec, window.DialogResult, returnValueAsPosition);
    Finish();
    return answer;
}

} // namespace vellumar::dialogs
