// The run-time dialog's layout arithmetic and its one event handler, on stand-in controls.
#include <gtest/gtest.h>

#include <map>

#include "dialogs/dialog_events.h"
#include "dialogs/gen_dialog_state.h"

namespace vellumar::dialogs {
namespace {

TEST(RunTimeDialogLayout, ControlsPlaceRelativeToThePreviousOne) {
    GenDialogLayout layout;
    // Forgets the control just placed, so the next one counts as the first and has no neighbour to
    // measure from.
    ResetLayout(layout);
    EXPECT_EQ(PlaceControl(layout, 0, 0, 0, 0), (TwipRect{0, 0, 0, 0})) << "the first control";
    ResetLayout(layout);
    // The chooser with its file-name box: list, label, box and three buttons.
    EXPECT_EQ(PlaceControl(layout, 500, 500, 3500, 5500), (TwipRect{500, 500, 3500, 5500}));
    // The arguments run top, left, height, width. A negative top is a gap below the previous
    // control: 500 + 3500 + 400 = 4400. A zero takes the previous control's value, here left 500
    // and width 5500.
    EXPECT_EQ(PlaceControl(layout, -400, 0, 295, 0), (TwipRect{4400, 500, 295, 5500}));
    // The smallest gap, 1, since 0 would copy the top: 4400 + 295 + 1 = 4696.
    EXPECT_EQ(PlaceControl(layout, -1, 0, 0, 0), (TwipRect{4696, 500, 295, 5500}));
    // A negative left is a gap to the right of the previous control: 500 + 5500 + 400 = 6400.
    EXPECT_EQ(PlaceControl(layout, 500, -400, 400, 1000), (TwipRect{500, 6400, 400, 1000}));
    // Only the top is given, so the buttons stack in one column: 500 + 400 + 100 = 1000, then
    // 1500.
    EXPECT_EQ(PlaceControl(layout, -100, 0, 0, 0), (TwipRect{1000, 6400, 400, 1000}));
    EXPECT_EQ(PlaceControl(layout, -100, 0, 0, 0), (TwipRect{1500, 6400, 400, 1000}));
    // The window reaches the furthest right and bottom edges of all controls plus the margins:
    // 6400 + 1000 + 500 = 7900 wide and 4696 + 295 + 500 = 5491 high. The bottom comes from the
    // text box, not from the button placed last.
    const TwipRect window = FormRect(layout, 500, 500, 19200, 14400);
    EXPECT_EQ(window.width, 7900);
    EXPECT_EQ(window.height, 5491);
    EXPECT_EQ(window.left, 5650);
    EXPECT_EQ(window.top, 4454); // (14400 - 5491) / 2 = 4454.5, halves to even
    // Centring would give (6000 - 7900) / 2 = -950, which is raised to 0.
    EXPECT_EQ(FormRect(layout, 500, 500, 6000, 3000).left, 0) << "never a negative edge";
}

// Stand-in controls: a list box 0 with item data, text box 0, and buttons.
class FakeControls : public GenDialogControls {
  public:
    bool Exists(int16_t kind, int16_t index) const override {
        if (kind == kTextBoxControl) return hasTextBox && index == 0;
        if (kind == kCommandControl) return index < static_cast<int16_t>(buttons.size());
        return true;
    }
    std::string WindowCaption() const override { return "Load Game"; }
    std::string Caption(int16_t kind, int16_t index) const override {
        if (kind == kCommandControl) return buttons.at(static_cast<size_t>(index));
        if (kind == kLabelControl) return "The message";
        return "Extra cities";
    }
    std::string Tag(int16_t kind, int16_t) const override {
        return kind == kListControl ? "Folder" : "Speed";
    }
    std::string Text(int16_t kind, int16_t) const override {
        // Any control but the existing text box reads back the template text; the focus test
        // expects that text not to be spoken for the box control.
        return kind == kTextBoxControl && hasTextBox ? text : std::string(kTemplateText);
    }
    void SetText(int16_t, int16_t, const std::string& t) override { text = t; }
    int Caret(int16_t, int16_t) const override { return 0; }
    int Value(int16_t, int16_t) const override { return value; }
    int ScrollMinimum(int16_t) const override { return 0; }
    // With a range of 0 to 200, a value of 50 is announced as 25, its percentage.
    int ScrollMaximum(int16_t) const override { return 200; }
    int ListIndex(int16_t) const override { return listIndex; }
    int ListCount(int16_t) const override { return static_cast<int>(lines.size()); }
    std::string ListLine(int16_t, int line) const override {
        // at() throws on a line outside the list, so a wrong index fails the test instead of
        // reading stray memory.
        return lines.at(static_cast<size_t>(line)).first;
    }
    int32_t ListItemData(int16_t, int line) const override {
        return lines.at(static_cast<size_t>(line)).second;
    }
    // Only records the request. No focus events follow, so a test must send the lost and got focus
    // events itself.
    void SetFocus(int16_t kind, int16_t index) override { focused = {kind, index}; }
    // Records the press without a click event; what a click does is tested by sending one.
    void PressButton(int16_t index) override { pressed.push_back(index); }
    void Close() override { ++closed; }
    void Beep() override { ++beeps; }

    bool hasTextBox = true;
    std::string text;
    int value = 0;
    int listIndex = 0;
    // The second line is a file whose name looks like a folder's; only the item data tells the two
    // apart.
    std::vector<std::pair<std::string, int32_t>> lines = {{"Maps [folder]", kFolderLineData},
                                                          {"x [folder].sf", 0}};
    std::vector<std::string> buttons = {"OK", "Cancel", "Repeat Message"};
    std::pair<int16_t, int16_t> focused{0, 0};
    std::vector<int16_t> pressed;
    int closed = 0;
    int beeps = 0;
};

class DialogEventsTest : public ::testing::Test {
  protected:
    DialogEventsTest() {
        hooks.say = [this](std::string_view text, int16_t flags) {
            said.push_back(std::string(text) + (flags == -1 ? " (own voice)" : ""));
        };
        // Reads the member at each call, so a test can switch the voice off halfway.
        hooks.speaksOwnControls = [this] { return ownVoice; };
        hooks.quit = [this] { ++quitAsked; };
        // The handler ignores events while this is 0, so every test starts with the dialog open.
        state.GenDialogOpen = -1;
        state.GenDialogCode = "FOLDER";
    }
    // The index comes last here but second in the event record; a click on the second button is
    // written 0, 0, 1.
    void Event(int16_t kind, int16_t event, int16_t code = 0, int16_t shift = 0,
               int16_t index = 0) {
        HandleDialogEvent(state, controls, hooks, {kind, index, event, code, shift});
    }

    GenDialogState state;
    FakeControls controls;
    DialogHooks hooks;
    bool ownVoice = true;
    int quitAsked = 0;
    std::vector<std::string> said;
};

TEST_F(DialogEventsTest, FolderFirstEventGoesToTheNameBoxAndSkipsOneEvent) {
    // The name offered is both in slot 4 and in the box, as when the chooser opens with a
    // suggested file name.
    state.Result.ResultSlots[4] = std::string("save1.sf");
    controls.text = "save1.sf";
    Event(kListControl, kEventGotFocus);
    EXPECT_EQ(controls.focused, (std::pair<int16_t, int16_t>{kTextBoxControl, 0}));
    EXPECT_EQ(said, (std::vector<std::string>{"save1.sf"}))
        << "the list's own focus is not announced before the dialog has started, and the "
           "title was said as the form opened";
    said.clear();
    // Moving the focus to the name box makes the list lose it, and that is the one event
    // swallowed; the next one is handled again.
    Event(kListControl, kEventLostFocus); // skipped
    EXPECT_TRUE(said.empty());
    Event(kTextBoxControl, kEventGotFocus);
    EXPECT_EQ(said, (std::vector<std::string>{"Speed (own voice)", "save1.sf (own voice)"}));
}

TEST_F(DialogEventsTest, FolderListKeysGoByTheLineRecordNotItsText) {
    // Marks the start as done, so the first event is handled as a key and not spent on moving the
    // focus.
    state.GenDialogStarted = -1;
    controls.listIndex = 0;
    Event(kListControl, kEventKeyDown, 46); // Delete on a folder line
    EXPECT_EQ(controls.beeps, 1);
    EXPECT_EQ(controls.closed, 0);
    controls.listIndex = 1; // a file whose name holds "[folder]"
    Event(kListControl, kEventKeyDown, 39);
    EXPECT_EQ(controls.text, "x [folder].sf") << "Right on a file copies its name";
    EXPECT_EQ(controls.closed, 0);
    Event(kListControl, kEventKeyDown, 46);
    EXPECT_EQ(controls.closed, 1);
    // Slot 1 keeps the key that closed the dialog, 46 for Delete, and slot 4 the name it applies
    // to.
    EXPECT_EQ(state.Result.Number(1), 46);
    EXPECT_EQ(state.Result.Number(2), 1);
    EXPECT_EQ(state.Result.Text(4), "x [folder].sf");
}

TEST_F(DialogEventsTest, FolderEnterAndButtons) {
    state.GenDialogStarted = -1;
    controls.text = "";
    Event(kTextBoxControl, kEventKeyDown, 13);
    EXPECT_TRUE(controls.pressed.empty()) << "Enter in an empty name box does nothing";
    controls.text = "mine.sf";
    Event(kTextBoxControl, kEventKeyDown, 13);
    // Enter goes through the first button and does not close the dialog itself.
    EXPECT_EQ(controls.pressed, std::vector<int16_t>{0});
    Event(kCommandControl, kEventClick, 0, 0, 1);
    // PressedButton counts from 1, so index 1 gives 2, and 0 is left to mean that no button was
    // pressed.
    EXPECT_EQ(state.Result.PressedButton, 2);
    EXPECT_EQ(controls.closed, 1);
    state.GenDialogOpen = 0; // unloaded: later events are ignored
    Event(kCommandControl, kEventClick, 0, 0, 0);
    // A click on OK would have stored 1; the 2 shows that the late event changed nothing.
    EXPECT_EQ(state.Result.PressedButton, 2);
}

// Letters typed while a button holds the focus go into the name box, replacing the name
// offered; the blank still presses the button, and a chooser without a name box takes none.
TEST_F(DialogEventsTest, FolderNameTypedOnAButtonGoesIntoTheNameBox) {
    state.GenDialogStarted = -1;
    controls.text = "NewMap.mf";
    Event(kCommandControl, kEventKeyPress, ' ');
    EXPECT_EQ(controls.text, "NewMap.mf");
    Event(kCommandControl, kEventKeyPress, 'i');
    EXPECT_EQ(controls.text, "i");
    EXPECT_EQ(controls.focused, (std::pair<int16_t, int16_t>{kTextBoxControl, 0}));
    EXPECT_EQ(controls.closed, 0);
    controls.hasTextBox = false;
    // The letter before moved the focus to the name box, so it is put back on the button to show
    // that this one leaves it there.
    controls.focused = {kCommandControl, 0};
    Event(kCommandControl, kEventKeyPress, 'j');
    EXPECT_EQ(controls.focused, (std::pair<int16_t, int16_t>{kCommandControl, 0}));
}

TEST_F(DialogEventsTest, AltF4AsksWithoutClosing) {
    state.GenDialogStarted = -1;
    Event(kListControl, kEventKeyDown, 115, 4);
    EXPECT_EQ(quitAsked, 1);
    EXPECT_EQ(controls.closed, 0);
}

TEST_F(DialogEventsTest, FocusAnnouncementsOnEveryControl) {
    // A code without handling of its own here leaves just the announcements common to all dialogs,
    // and they need no started flag.
    state.GenDialogCode = "OTHER";
    struct Case {
        int16_t kind;
        int value;
        std::vector<std::string> announced;
    } cases[] = {
        {kCheckControl, 2, {"Extra cities (own voice)", "greyed (own voice)"}},
        {kScrollControl, 50, {"Speed (own voice)", "25 (own voice)"}},
        {kOptionControl,
         0,
         {"Speed (own voice)", "Extra cities (own voice)", "unselected (own voice)"}},
        {kCommandControl, 0, {"OK (own voice)"}},
        {kListControl, 0, {"Folder (own voice)", "Maps [folder] (own voice)"}},
        {kBoxControl, 0, {"Speed (own voice)"}},
    };
    for (const Case& c : cases) {
        said.clear();
        // Check, scroll and option controls share this one value: 2 is a greyed check box, 0 an
        // unselected option. The other kinds pass 0 because their announcement does not use it.
        controls.value = c.value;
        Event(c.kind, kEventGotFocus);
        EXPECT_EQ(said, c.announced) << "kind " << c.kind;
    }
    ownVoice = false;
    said.clear();
    Event(kCheckControl, kEventGotFocus);
    EXPECT_TRUE(said.empty()) << "a screen reader voices the focus itself";
}

TEST_F(DialogEventsTest, MessageBoxRepeatsOrCloses) {
    state.GenDialogCode = "MSGBOX";
    state.Result.ResultSlots[1] = int32_t{1};
    state.Result.ResultSlots[3] = int32_t{2};
    Event(kCommandControl, kEventClick, 0, 0, 2); // "Repeat Message": 14 characters
    // The repeat is spoken without the own-voice flag, unlike a focus announcement.
    EXPECT_EQ(said, std::vector<std::string>{"The message"});
    EXPECT_EQ(controls.closed, 0);
    // The key arrives at the form, not at a button. Of the three captions only Cancel begins with
    // C, so index 1 is pressed; the box closes only with the click sent next.
    Event(kFormControl, kEventKeyDown, 'C');
    EXPECT_EQ(controls.pressed, std::vector<int16_t>{1}) << "the first letter presses Cancel";
    Event(kCommandControl, kEventClick, 0, 0, 1);
    // Slot 2 takes the caption of the button, not its number.
    EXPECT_EQ(state.Result.Text(2), "Cancel");
    EXPECT_EQ(controls.closed, 1);
}

TEST_F(DialogEventsTest, PickAndInputBoxStoreTheirAnswers) {
    state.GenDialogCode = "PICK";
    controls.listIndex = 1;
    Event(kListControl, kEventKeyDown, 32);
    EXPECT_EQ(state.Result.PressedButton, 1);
    // The answer is the item data of the chosen line, 0, and not its index, 1. A stored 0 must
    // still differ from a slot never filled, hence the next check.
    EXPECT_EQ(state.Result.Number(1), 0);
    EXPECT_FALSE(state.Result.IsEmpty(1));

    // Clears the pick's answers so that none of them can pass for the input box's.
    state.Result = {};
    state.GenDialogCode = "INPUTBOX";
    controls.text = "Alpha";
    Event(kCommandControl, kEventClick, 0, 0, 1);
    // Cancel stores the empty text although the box holds Alpha; Enter in the box then stores what
    // was typed.
    EXPECT_EQ(state.Result.Text(2), "");
    Event(kTextBoxControl, kEventKeyDown, 13);
    EXPECT_EQ(state.Result.Text(2), "Alpha");
}

} // namespace
} // namespace vellumar::dialogs
