/*
 * Turns each event of the shared dialog form into speech, changes to its controls and stored
 * answers. HandleDialogEvent wraps the event in a Handler, whose Run first deals with speech and
 * focus, then calls the block that belongs to GenDialogCode. A block that returns true has
 * finished the event; otherwise the general announcements and the typing echo follow. Answers go
 * into state.Result before the form is closed. GenDialogStarted and GenDialogSkipNextEvent carry
 * the opening steps from one event to the next.
 */
#include "dialogs/dialog_events.h"

#include <cctype>
#include <cmath>
#include <optional>

#include "dialogs/control_keys.h"
#include "input/key_names.h"

namespace vellumar::dialogs {
namespace {

constexpr int16_t kKeySpace = 32;
constexpr int16_t kKeyF4 = 115;
constexpr int16_t kAltShift = 4;
constexpr size_t kLongestClosingCaption = 10; // a longer MSGBOX caption repeats the message
constexpr std::string_view kEmptyListText = "The list is empty";

// A printable character other than the blank, which presses a focused button.
bool IsNameCharacter(int16_t code) {
    return code > 32 && code < 127;
}

// The hot letter of a key event: a key down carries the key's code, a key press the
// character typed.
char EventHotLetter(const DialogEventArgs& args) {
    if (args.event == kEventKeyDown) return HotLetterOfKey(args.code, args.shift);
    // The range is tested first because std::isalnum is undefined for negative codes other than
    // EOF.
    const bool letterOrDigit = args.code > 0 && args.code < 128 && std::isalnum(args.code);
    return letterOrDigit ? static_cast<char>(std::toupper(args.code)) : '\0';
}

// Lives for one event and holds only references, so whatever must outlast the event has to go into
// state. The block methods return true when the event needs no further handling.
struct Handler {
    GenDialogState& state;
    GenDialogControls& controls;
    const DialogHooks& hooks;
    const DialogEventArgs& args;

    // A missing hook counts as no voice of its own, which silences Announce but not SayText.
    bool OwnVoice() const { return hooks.speaksOwnControls && hooks.speaksOwnControls(); }
    // Spoken only with the program's own voice, never copied to the message box.
    void Announce(const std::string& text) const {
        if (OwnVoice() && hooks.say && !text.empty()) hooks.say(text, -1);
    }
    void SayText(const std::string& text) const {
        if (hooks.say && !text.empty()) hooks.say(text, 0);
    }
    bool Is(int16_t kind, int16_t event) const { return args.kind == kind && args.event == event; }
    // Without a name box this gives the template text, the same value that FolderBlock treats as
    // no name offered.
    std::string NameText() const {
        return controls.Exists(kTextBoxControl, 0) ? controls.Text(kTextBoxControl, 0)
                                                   : std::string(kTemplateText);
    }
    int ListIndex() const { return controls.ListIndex(0); }
    // The index is checked against the line count, so no selection (-1) gives an empty string.
    std::string SelectedLine() const {
        const int i = ListIndex();
        return i >= 0 && i < controls.ListCount(0) ? controls.ListLine(0, i) : std::string();
    }
    bool SelectedIsFolder() const {
        const int i = ListIndex();
        return i >= 0 && i < controls.ListCount(0) &&
               controls.ListItemData(0, i) == kFolderLineData;
    }
    void Store(int slot, ResultValue value) const {
        state.Result.ResultSlots[static_cast<size_t>(slot)] = std::move(value);
    }

    void Run();
    void AnnounceFocus() const;
    bool FolderBlock();
    bool PickBlock();
    bool MapBuildBlock();
    bool InputBoxBlock();
    bool MsgBoxBlock();
    bool FirstLetterChoice(int16_t lastButton);
    void EchoTyping() const;
};

void Handler::Run() {
    if (state.GenDialogOpen == 0) return;
    // Swallows exactly one event. FolderBlock asks for this after it has moved the focus and
    // spoken the name, which a focus announcement would otherwise say again.
    if (state.GenDialogSkipNextEvent != 0) {
        state.GenDialogSkipNextEvent = 0;
        return;
    }
    // Old speech is cut before anything below speaks, so that the answer to this key is not cut
    // with it.
    if (args.event == kEventKeyDown && args.code != 0 && OwnVoice() && hooks.stopSpeech)
        hooks.stopSpeech();
    // There is no return here: after the quit hook the event still passes through the rest.
    if (args.event == kEventKeyDown && args.code == kKeyF4 && args.shift == kAltShift && hooks.quit)
        hooks.quit();
    if (args.event == kEventGotFocus) AnnounceFocus();
    const std::string& code = state.GenDialogCode;
    // The code picks at most one block, and true skips the announcements below, which would
    // otherwise read controls of a form that may just have closed.
    const bool ended = (code == "FOLDER" && FolderBlock()) || (code == "PICK" && PickBlock()) ||
                       (code == "MAPBUILD" && MapBuildBlock()) ||
                       (code == "INPUTBOX" && InputBoxBlock()) ||
                       (code == "MSGBOX" && MsgBoxBlock());
    if (ended) return;
    if (Is(kCheckControl, kEventClick))
        Announce(controls.Value(kCheckControl, args.index) != 0 ? "Checked" : "Unchecked");
    // The index is checked again because a click may leave no line selected.
    if (Is(kListControl, kEventClick)) {
        const int i = controls.ListIndex(args.index);
        if (i >= 0 && i < controls.ListCount(args.index))
            Announce(controls.ListLine(args.index, i));
    }
    // An arrow in a list with no line (a folder with no file) moves to nothing to be said.
    if (Is(kListControl, kEventKeyDown) && args.shift == 0 &&
        (args.code == kKeyUp || args.code == kKeyDown) && controls.ListCount(args.index) == 0)
        Announce(std::string(kEmptyListText));
    EchoTyping();
}

void Handler::AnnounceFocus() const {
    const int16_t i = args.index;
    switch (args.kind) {
    case kTextBoxControl:
        Announce(controls.Tag(kTextBoxControl, i));
        Announce(controls.Text(kTextBoxControl, i));
        return;
    case kOptionControl:
        Announce(controls.Tag(kOptionControl, i));
        Announce(controls.Caption(kOptionControl, i));
        Announce(controls.Value(kOptionControl, i) == 0 ? "unselected" : "selected");
        return;
    case kListControl: {
        // Before the folder dialog has started, its list stays silent, since FolderBlock may be
        // about to move the focus to the name box.
        if (state.GenDialogCode == "FOLDER" && state.GenDialogStarted == 0) return;
        Announce(controls.Tag(kListControl, i));
        const int line = controls.ListIndex(i);
        if (line >= 0 && line < controls.ListCount(i)) Announce(controls.ListLine(i, line));
        return;
    }
    case kCheckControl: {
        static constexpr const char* kStates[] = {"Unchecked", "checked", "greyed"};
        Announce(controls.Caption(kCheckControl, i));
        const int value = controls.Value(kCheckControl, i);
        // Only 0 to 2 have a word in the table; another value is left unspoken instead of reading
        // past its end.
        if (value >= 0 && value <= 2) Announce(kStates[value]);
        return;
    }
    case kCommandControl:
        Announce(controls.Caption(kCommandControl, i));
        return;
    case kScrollControl: {
        Announce(controls.Tag(kScrollControl, i));
        const int minimum = controls.ScrollMinimum(i);
        const int maximum = controls.ScrollMaximum(i);
        // With equal limits there is no position to tell, so only the tag is spoken.
        if (maximum != minimum)
            Announce(
                std::to_string(ScrollPercent(controls.Value(kScrollControl, i), minimum, maximum)));
        return;
    }
    case kBoxControl:
        Announce(controls.Tag(kBoxControl, i));
        return;
    default:
        return;
    }
}

bool Handler::FolderBlock() {
    if (state.GenDialogStarted == 0) {
        // The window's title was said as the form opened (when the program voices its own
        // controls; a screen reader reads it itself).
        const std::string start = state.Result.Text(4);
        // With a name on offer, the name box gets the focus and is read out, and the event that
        // triggered this goes no further. With none, the same event carries on below as an
        // ordinary one.
        if (!start.empty() && start != kTemplateText) {
            controls.SetFocus(kTextBoxControl, 0);
            SayText(controls.Text(kTextBoxControl, 0));
            state.GenDialogStarted = -1;
            state.GenDialogSkipNextEvent = -1;
            return true;
        }
        state.GenDialogStarted = -1;
    }
    // Enter on a name goes through button 0 instead of closing here. With an empty name the key
    // has no effect in this block.
    if (Is(kTextBoxControl, kEventKeyDown) && args.code == kKeyEnter && !NameText().empty()) {
        controls.PressButton(0);
        return true;
    }
    // Slot 1 gets the key that closed the form and is left alone when a click did, slot 2 the list
    // index and slot 4 the name. All are read before Close, while the controls still hold them.
    auto close = [this](std::optional<int16_t> key, bool emptyName) {
        if (key) Store(1, int32_t{*key});
        Store(2, int32_t{ListIndex()});
        Store(4, emptyName ? std::string() : NameText());
        controls.Close();
        return true;
    };
    if (args.kind == kListControl) {
        const int16_t key = args.code;
        if (args.event == kEventLostFocus) {
            // Leaving the list copies the selected file into the name box; a folder line is not a
            // name and is not copied.
            if (ListIndex() >= 0 && !SelectedIsFolder())
                controls.SetText(kTextBoxControl, 0, SelectedLine());
        } else if (args.event == kEventKeyDown && (key == kKeyLeft || key == kKeyBackspace)) {
            return close(key, false);
        } else if (args.event == kEventKeyDown &&
                   (key == kKeyRight || key == kKeySpace || key == kKeyEnter)) {
            // Right, Space or Enter on a folder closes with an empty name, and so does Enter on a
            // file. Right or Space on a file only copies it to the name box and leaves the form
            // open.
            if (SelectedIsFolder() || key == kKeyEnter) return close(key, true);
            if (ListIndex() >= 0) controls.SetText(kTextBoxControl, 0, SelectedLine());
        } else if (args.event == kEventKeyDown && key == kKeyDelete) {
            // A folder cannot be chosen for Delete: the form beeps and stays open. On other lines
            // the key code goes to slot 1, and the caller acts on it.
            if (SelectedIsFolder()) {
                controls.Beep();
                return false;
            }
            return close(key, false);
        } else if (args.event == kEventDblClick) {
            return close(std::nullopt, false);
        }
    }
    if (Is(kCommandControl, kEventClick)) {
        state.Result.PressedButton = static_cast<int16_t>(args.index + 1);
        return close(std::nullopt, false);
    }
    // This needs the key press, whose code is the typed character; a key down carries a key code
    // instead. The blank is left out because it presses the button.
    if (Is(kCommandControl, kEventKeyPress) && IsNameCharacter(args.code) &&
        controls.Exists(kTextBoxControl, 0)) {
        // A name typed on a button goes into the name box, as if typed there: it replaces
        // the name offered, and the box says what it holds as it takes the focus.
        controls.TypeInto(kTextBoxControl, 0, std::string(1, static_cast<char>(args.code)));
        return true;
    }
    return false;
}

bool Handler::PickBlock() {
    const bool listKey =
        Is(kListControl, kEventKeyDown) && (args.code == kKeyEnter || args.code == kKeySpace);
    if (!Is(kCommandControl, kEventClick) && !listKey) return false;
    // Enter or Space in the list counts as button 1. A click gives its index plus one, so the
    // third button gives 3.
    state.Result.PressedButton = static_cast<int16_t>(listKey ? 1 : args.index + 1);
    const int i = ListIndex();
    // Slot 1 gets the line's item data, not its index. With no line selected it keeps what it held
    // before.
    if (controls.ListCount(0) > 0 && i >= 0) Store(1, controls.ListItemData(0, i));
    controls.Close();
    return true;
}

bool Handler::MapBuildBlock() {
    if (!Is(kCommandControl, kEventClick)) return false;
    state.Result.PressedButton = static_cast<int16_t>(args.index + 1);
    // Only button 0 stores the answers; any other button just closes, leaving PressedButton to
    // tell them apart.
    if (args.index == 0) {
        auto checked = [this](int16_t i) { return controls.Value(kCheckControl, i) != 0 ? 1 : 0; };
        Store(1, controls.Text(kTextBoxControl, 0));
        Store(2, int32_t{checked(0)});
        Store(3, int32_t{checked(1)});
        Store(4, controls.Text(kBoxControl, 0));
        // Player i uses text box i, check box i + 1 (0 and 1 are the general ones), list i - 1 and
        // slot 6 + i. Player 2 thus reads text box 2, check box 3 and list 1 into slot 8, for
        // example "Red|1|North". The second condition keeps the slot inside the result array.
        for (int16_t i = 1; i <= state.PlayerCount && 6 + i < kResultSlots; ++i) {
            std::string answer =
                controls.Text(kTextBoxControl, i) + "|" + std::to_string(checked(i + 1));
            if (state.FactionsExist) {
                const auto list = static_cast<int16_t>(i - 1);
                const int line = controls.ListIndex(list);
                // The separator is written even with no line selected, so the answer keeps three
                // fields whenever factions exist.
                answer += "|" + (line >= 0 ? controls.ListLine(list, line) : std::string());
            }
            Store(6 + i, answer);
        }
    }
    controls.Close();
    return true;
}

bool Handler::FirstLetterChoice(int16_t lastButton) {
    const bool keyEvent = args.event == kEventKeyDown || args.event == kEventKeyPress;
    // Keys from other controls are ignored, so a letter typed into a text box does not press a
    // button.
    const bool source = args.kind == kCommandControl || args.kind == kFormControl;
    if (!keyEvent || !source) return false;
    const char c = EventHotLetter(args);
    if (c == '\0') return false;
    for (int16_t i = 0; i <= lastButton; ++i) {
        // Button numbers may have gaps, and a missing button must not be asked for its caption.
        // The lowest number with a matching first letter wins.
        if (!controls.Exists(kCommandControl, i)) continue;
        const std::string caption = controls.Caption(kCommandControl, i);
        if (caption.empty() || std::toupper(static_cast<unsigned char>(caption[0])) != c) continue;
        controls.SetFocus(kCommandControl, i);
        controls.PressButton(i);
        return true;
    }
    return false;
}

bool Handler::InputBoxBlock() {
    if (Is(kTextBoxControl, kEventKeyDown) && args.code == kKeyEnter) {
        Store(2, controls.Text(kTextBoxControl, args.index));
        controls.Close();
        return true;
    }
    if (Is(kCommandControl, kEventClick)) {
        // Button 0 answers with the text and button 1 with an empty string. Any other button
        // repeats the prompt and the text, puts the focus back in the box and leaves the form
        // open.
        if (args.index == 0 || args.index == 1) {
            Store(2, args.index == 0 ? controls.Text(kTextBoxControl, 0) : std::string());
            controls.Close();
            return true;
        }
        SayText(controls.Caption(kLabelControl, 0));
        controls.SetFocus(kTextBoxControl, 0);
        SayText(controls.Text(kTextBoxControl, 0));
        return true;
    }
    return FirstLetterChoice(2);
}

bool Handler::MsgBoxBlock() {
    // Slot 1 counts buttons from 1, so 1 means button 0, and 0 gives -1, which sets no focus at
    // the start.
    const auto focusButton = static_cast<int16_t>(state.Result.Number(1) - 1);
    if (state.GenDialogStarted == 0) {
        // Marked as started before the focus moves, so an event raised by that move does not set
        // the focus again.
        state.GenDialogStarted = -1;
        if (focusButton >= 0) controls.SetFocus(kCommandControl, focusButton);
    }
    if (Is(kCommandControl, kEventClick)) {
        const std::string caption = controls.Caption(kCommandControl, args.index);
        Store(2, caption);
        // A caption of 10 characters closes the form, while one of 11 reads the message again and
        // returns the focus to the default button. The caption is stored either way, and a later
        // click overwrites it.
        if (caption.size() > kLongestClosingCaption) {
            SayText(controls.Caption(kLabelControl, 0));
            controls.SetFocus(kCommandControl, focusButton);
        } else {
            controls.Close();
        }
        return true;
    }
    // Slot 3 holds the index of the last button whose first letter is tried.
    return FirstLetterChoice(static_cast<int16_t>(state.Result.Number(3)));
}

void Handler::EchoTyping() const {
    if (args.event != kEventKeyDown) return;
    const bool textBox = args.kind == kTextBoxControl;
    // A text box is echoed only with the program's own voice, but the multi-line box is echoed in
    // either case.
    if (!(textBox && OwnVoice()) && args.kind != kBoxControl) return;
    const std::string text = controls.Text(args.kind, args.index);
    const TypingEcho echo =
        EchoForKey(args.code, controls.Caret(args.kind, args.index), static_cast<int>(text.size()));
    EchoAction action = echo.action;
    // A multi-line box says every key but the caret moves by its character name.
    if (!textBox && action == EchoAction::SayText) action = EchoAction::SayKey;
    switch (action) {
    case EchoAction::Nothing:
        return;
    case EchoAction::SpellCharacter: {
        // EchoForKey gives an index inside the text as long as the caret is not past its end, so
        // substr yields one character.
        const std::string character = text.substr(static_cast<size_t>(echo.index), 1);
        if (hooks.spellWord)
            hooks.spellWord(character);
        else
            SayText(character);
        return;
    }
    case EchoAction::SayText:
        return SayText(text);
    case EchoAction::SayKey:
        if (hooks.sayCharacter) SayText(hooks.sayCharacter(args.code, args.shift));
        return;
    }
}

} // namespace

int ScrollPercent(int value, int minimum, int maximum) {
    if (maximum == minimum) return 0;
    // The position within the range is rounded to a whole percent: 15 between 10 and 30 gives 25.
    // In the default rounding mode halves go to the even number, so 1 of 0 to 8 (12.5) gives 12.
    return static_cast<int>(
        std::nearbyint(static_cast<double>(value - minimum) / (maximum - minimum) * 100.0));
}

void HandleDialogEvent(GenDialogState& state, GenDialogControls& controls, const DialogHooks& hooks,
                       const DialogEventArgs& args) {
    Handler{state, controls, hooks, args}.Run();
}

} // namespace vellumar::dialogs
