/*
 * Builds a dialog at run time from calls that each add one control, then turns Qt's signals and
 * events into the kind, index and event numbers that HandleDialogEvent works on. Form_Init comes
 * first, then the Make calls, then ShowForm, which sizes the window and runs it; until then no
 * control event is passed on. Make keeps an array per kind of control, and a control is addressed
 * by its kind and its index there. The answer gathers in the shared GenDialogState, which outlives
 * the window, and Close ends the dialog once.
 */
#include "dialogs/gen_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>
#include <bit>

#include "dialogs/dialog_modality.h"
#include "dialogs/dialog_text.h"
#include "input/qt_keys.h"

namespace vellumar::dialogs {
namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int16_t kKeyF4 = 115;
constexpr int16_t kAltShift = 4;
constexpr int kAllText = 32000;

// Whole pixels only, the remainder dropped: 5500 twips become 366 pixels.
int ToPixels(int twips) {
    return twips / kTwipsPerPixel;
}

QRect PixelRect(const TwipRect& r) {
    return {ToPixels(r.left), ToPixels(r.top), ToPixels(r.width), ToPixels(r.height)};
}

// Keys that move a multi-line box's caret by lines or to an edge (with Shift, selecting).
bool MovesByLineOrEdge(const QKeyEvent& key) {
    switch (key.key()) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

// What a multi-line box says once such a key has acted: what is selected, else the line
// the caret stands on.
QString TextAtCaret(const QPlainTextEdit& box) {
    const QTextCursor cursor = box.textCursor();
    if (cursor.hasSelection())
        return cursor.selectedText().replace(QChar::ParagraphSeparator, QChar('\n'));
    // A block is a whole paragraph, so a long line that wraps is said in full.
    return cursor.block().text();
}

// The game's key code of a key pressed in the form: a key that types a character takes the
// code the game's key table gives it ("." 190, "," 188), so the box's echo can name it; the
// dialogs' own codes cover only the keys that move, confirm or cancel.
int16_t FormKeyCode(const QKeyEvent& key) {
    const int code = GameKeyCode(key);
    const QString text = key.text();
    // A code from the dialogs' own table wins. A key with neither such a code nor a printable
    // character stays at 0.
    if (code != 0 || text.isEmpty() || !text[0].isPrint()) return static_cast<int16_t>(code);
    return GameKeyCodeOf(key.key(), key.modifiers().testFlag(Qt::KeypadModifier));
}

} // namespace

GenDialog::GenDialog(GenDialogState& state, GenDialogLayout& layout, const DialogHooks& hooks,
                     QWidget* parent)
    : QDialog(parent), state_(state), layout_(layout), hooks_(hooks) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The form watches itself as well, so its own keys go through the same eventFilter as those of
    // its controls.
    installEventFilter(this);
}

GenDialog::~GenDialog() {
    // Covers a dialog destroyed without Close: the shared state would otherwise report an open
    // dialog for good and the list sound would go on. After Close there is nothing left to undo.
    if (!unloaded_ && state_.GenDialogOpen != 0) {
        state_.GenDialogOpen = 0;
        if (hooks_.stopListSound) hooks_.stopListSound();
    }
}

// Clears what the previous dialog left in the shared state and layout, so it has to run before the
// first control is made.
void GenDialog::Form_Init(std::string_view formCode, std::string_view formTitle) {
    state_.GenDialogOpen = 0;
    state_.GenDialogCode = std::string(formCode);
    state_.Result = GenDialogResult{};
    state_.GenDialogSkipNextEvent = 0;
    setWindowTitle(ToWidgetText(formTitle));
    ResetLayout(layout_);
    // Forward drops events while this is set, so filling the controls does not look like the
    // player's doing.
    building_ = true;
    if (hooks_.startListSound) hooks_.startListSound();
    // The title is spoken here only when the program voices its own controls.
    if (hooks_.speaksOwnControls && hooks_.speaksOwnControls() && hooks_.say && !formTitle.empty())
        hooks_.say(formTitle, 0);
}

int16_t GenDialog::Make(int16_t kind, QWidget* widget, int16_t top, int16_t left, int16_t height,
                        int16_t width, std::string tag) {
    // The layout carries over from one control to the next, so the order of the Make calls affects
    // where controls land.
    const TwipRect rect = PlaceControl(layout_, top, left, height, width);
    ++layout_.TabCounter;
    // The array of a kind is created with its first control.
    auto it = std::find_if(arrays_.begin(), arrays_.end(),
                           [kind](const auto& a) { return a.first == kind; });
    if (it == arrays_.end()) it = arrays_.insert(arrays_.end(), {kind, {}});
    it->second.push_back({widget, rect, std::move(tag)});
    // The counter's place is the number of the kind's lowest set bit: a kind of 8 uses counter 3.
    // The counter holds the last index, not the count, so it is 2 after the third control.
    const int counter = std::countr_zero(static_cast<unsigned>(kind));
    if (counter < kControlArrays)
        layout_.ControlCounters[static_cast<size_t>(counter)] =
            static_cast<int16_t>(it->second.size() - 1);
    widget->setGeometry(PixelRect(rect));
    widget->setEnabled(true);
    widget->show();
    // The filter sees the control's keys and focus changes before the control itself does.
    widget->installEventFilter(this);
    return static_cast<int16_t>(it->second.size() - 1);
}

int16_t GenDialog::MakeLabel(int16_t top, int16_t left, int16_t height, int16_t width,
                             std::string_view caption) {
    // The dialog is the Qt parent of each control and deletes it; the arrays only hold plain
    // pointers.
    auto* label = new QLabel(ToWidgetText(caption), this);
    label->setWordWrap(true);
    // Kept for the controls that follow, which take it as accessible name or tag. A label must
    // therefore be made before the control it describes.
    layout_.LastLabelCaption = std::string(caption);
    return Make(kLabelControl, label, top, left, height, width, {});
}

int16_t GenDialog::MakeTextBox(int16_t top, int16_t left, int16_t height, int16_t width,
                               std::string_view initialValue) {
    auto* edit = new QLineEdit(ToWidgetText(initialValue), this);
    edit->setAccessibleName(ToWidgetText(layout_.LastLabelCaption));
    const int16_t index =
        Make(kTextBoxControl, edit, top, left, height, width, layout_.LastLabelCaption);
    // Connected after Make, because the handler needs the index that Make returns.
    connect(edit, &QLineEdit::textChanged, this,
            [this, index] { Forward(kTextBoxControl, index, kEventChange); });
    return index;
}

int16_t GenDialog::MakeBox(int16_t top, int16_t left, int16_t height, int16_t width,
                           std::string_view initialValue) {
    auto* box = new QPlainTextEdit(ToWidgetText(initialValue), this);
    box->setAccessibleName(ToWidgetText(layout_.LastLabelCaption));
    // Tab leaves the box instead of typing a tab, so the keyboard can reach the other controls.
    box->setTabChangesFocus(true);
    // Only the first box can be edited. The question has to come before Make, after which box 0
    // exists in any case.
    const bool first = Find(kBoxControl, 0) == nullptr;
    box->setReadOnly(!first);
    const int16_t index =
        Make(kBoxControl, box, top, left, height, width, layout_.LastLabelCaption);
    connect(box, &QPlainTextEdit::textChanged, this,
            [this, index] { Forward(kBoxControl, index, kEventChange); });
    return index;
}

int16_t GenDialog::MakeList(int16_t top, int16_t left, int16_t height, int16_t width,
                            std::string_view caption) {
    auto* list = new QListWidget(this);
    list->setAccessibleName(ToWidgetText(caption));
    const int16_t index = Make(kListControl, list, top, left, height, width, std::string(caption));
    // The row changes by arrow key as well as by mouse, so a Click event here means that the
    // selection moved.
    connect(list, &QListWidget::currentRowChanged, this,
            [this, index] { Forward(kListControl, index, kEventClick); });
    connect(list, &QListWidget::itemDoubleClicked, this,
            [this, index] { Forward(kListControl, index, kEventDblClick); });
    return index;
}

int16_t GenDialog::MakeCommand(int16_t top, int16_t left, int16_t height, int16_t width,
                               std::string_view caption, int16_t gdOption) {
    auto* button = new QPushButton(ToWidgetText(caption), this);
    // Qt would otherwise let a focused button in a dialog become the default by itself; here only
    // the default option or SetCommandButtons chooses it.
    button->setAutoDefault(false);
    const int16_t index = Make(kCommandControl, button, top, left, height, width, {});
    connect(button, &QPushButton::clicked, this, [this, index] {
        // Speech stops before the event is handled, so that words the handler says are not cut
        // off.
        if (hooks_.stopSpeech) hooks_.stopSpeech();
        Forward(kCommandControl, index, kEventClick);
    });
    // The option is a pair of bits: 1 makes the button the default, 2 the one that Escape presses,
    // and 3 both.
    if (gdOption & 1) button->setDefault(true);
    if (gdOption & 2) cancelButton_ = index;
    return index;
}

int16_t GenDialog::MakeCheck(int16_t top, int16_t left, int16_t height, int16_t width,
                             int16_t initialValue, std::string_view caption) {
    auto* check = new QCheckBox(ToWidgetText(caption), this);
    check->setChecked(initialValue != 0);
    const int16_t index = Make(kCheckControl, check, top, left, height, width, {});
    // The clicked signal, unlike toggled, stays quiet when code sets the state, so only a press
    // raises the event.
    connect(check, &QCheckBox::clicked, this,
            [this, index] { Forward(kCheckControl, index, kEventClick); });
    return index;
}

int16_t GenDialog::MakeOption(int16_t top, int16_t left, int16_t height, int16_t width,
                              int16_t initialValue, std::string_view caption) {
    auto* option = new QRadioButton(ToWidgetText(caption), this);
    option->setChecked(initialValue != 0);
    option->setFocusPolicy(Qt::StrongFocus);
    const int16_t index =
        Make(kOptionControl, option, top, left, height, width, layout_.LastLabelCaption);
    connect(option, &QRadioButton::clicked, this,
            [this, index] { Forward(kOptionControl, index, kEventClick); });
    return index;
}

int16_t GenDialog::MakeHScroll(int16_t top, int16_t left, int16_t height, int16_t width,
                               std::string_view initialValue, int32_t minVal, int32_t maxVal,
                               int32_t smallIncrement, int32_t largeIncrement) {
    auto* scroll = new QScrollBar(Qt::Horizontal, this);
    // The range goes in before the value, because setValue clamps to it: under Qt's initial range
    // of 0 to 99, a start of 150 would become 99.
    scroll->setRange(static_cast<int16_t>(minVal), static_cast<int16_t>(maxVal));
    // A text that does not begin with a number counts as 0.
    scroll->setValue(static_cast<int16_t>(std::atoi(std::string(initialValue).c_str())));
    scroll->setSingleStep(static_cast<int16_t>(smallIncrement));
    scroll->setPageStep(static_cast<int16_t>(largeIncrement));
    // A scroll bar takes no focus by default; without this neither Tab nor the arrow keys would
    // reach it.
    scroll->setFocusPolicy(Qt::StrongFocus);
    const int16_t index =
        Make(kScrollControl, scroll, top, left, height, width, layout_.LastLabelCaption);
    connect(scroll, &QScrollBar::valueChanged, this,
            [this, index] { Forward(kScrollControl, index, kEventChange); });
    return index;
}

void GenDialog::AddListLine(int16_t list, std::string_view text, int32_t itemData) {
    if (const Made* made = Find(kListControl, list)) {
        auto* item = new QListWidgetItem(ToWidgetText(text));
        // The number travels with the line and is read back by ListItemData. The list owns the
        // item once it is added.
        item->setData(Qt::UserRole, itemData);
        static_cast<QListWidget*>(made->widget)->addItem(item);
    }
}

void GenDialog::SelectListLine(int16_t list, int line) {
    if (const Made* made = Find(kListControl, list))
        static_cast<QListWidget*>(made->widget)->setCurrentRow(line);
}

void GenDialog::SetCommandButtons(int16_t defaultButton, int16_t cancelButton) {
    // An index without a button, such as -1, leaves the default as it was.
    if (const Made* made = Find(kCommandControl, defaultButton))
        static_cast<QPushButton*>(made->widget)->setDefault(true);
    // A negative value keeps the Cancel button that MakeCommand may have set.
    if (cancelButton >= 0) cancelButton_ = cancelButton;
}

void GenDialog::ShowForm(int16_t rightMargin, int16_t bottomMargin) {
    state_.GenDialogStarted = 0;
    const QScreen* screen = QApplication::primaryScreen();
    // Without a screen a size of 1024 by 768 stands in, so FormRect still has bounds: 1024 pixels
    // are 15360 twips.
    const QSize size = screen ? screen->geometry().size() : QSize(1024, 768);
    windowRect_ = FormRect(layout_, rightMargin, bottomMargin, size.width() * kTwipsPerPixel,
                           size.height() * kTwipsPerPixel);
    setGeometry(PixelRect(windowRect_));
    // From here on Forward lets events through, so all controls must be in place by now.
    building_ = false;
    // Nonzero tells the rest of the program that a dialog is up; Close and the destructor set it
    // back to 0.
    state_.GenDialogOpen = -1;
    FocusFirstControl();
    // A dialog that has already been closed is not run.
    if (!unloaded_) RunDialog(*this);
}

// The control that takes the focus when the window is activated takes it now: a key pressed
// as the window shows, before the window manager has activated it, then finds that control
// (a list or a text box) and not the form, which has no use for it.
void GenDialog::FocusFirstControl() {
    // A focus that was set while building stays where it is.
    if (focusWidget() != nullptr) return;
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The window itself is not shown yet, so isVisible would be false for every control;
        // isVisibleTo asks whether the control will show along with the window.
        if ((control->focusPolicy() & Qt::TabFocus) && control->isVisibleTo(this) &&
            control->isEnabled())
            return control->setFocus(Qt::TabFocusReason);
    }
}

// ---- events ----------------------------------------------------------------------------

void GenDialog::Forward(int16_t kind, int16_t index, int16_t event, int16_t code, int16_t shift) {
    // After Close the window may still raise focus events while it hides; these must not alter the
    // finished result.
    if (building_ || unloaded_) return;
    HandleDialogEvent(state_, *this, hooks_, {kind, index, event, code, shift});
}

bool GenDialog::Locate(QObject* watched, int16_t& kind, int16_t& index) const {
    if (watched == this) {
        kind = kFormControl;
        index = 0;
        return true;
    }
    for (const auto& [arrayKind, made] : arrays_) {
        for (size_t i = 0; i < made.size(); ++i) {
            if (made[i].widget != watched) continue;
            kind = arrayKind;
            index = static_cast<int16_t>(i);
            // A label is found but reported as unknown, so its events are left alone.
            return kind != kLabelControl;
        }
    }
    return false;
}

// Returning false lets the control handle the event too; true keeps it from the control. Each
// event is forwarded first, so the handler sees the control as it was before the key acted.
bool GenDialog::eventFilter(QObject* watched, QEvent* event) {
    int16_t kind = 0;
    int16_t index = 0;
    if (!Locate(watched, kind, index)) return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        // The whole text is selected on entry, so the first character typed replaces it.
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) edit->selectAll();
        if (auto* box = qobject_cast<QPlainTextEdit*>(watched)) box->selectAll();
        Forward(kind, index, kEventGotFocus);
        return false;
    case QEvent::FocusOut:
        Forward(kind, index, kEventLostFocus);
        return false;
    case QEvent::KeyPress: {
        // The form hears only the keys no control of it holds. A key that a control passed
        // on (an arrow in an empty list) has had its answer there, and the form's KeyDown
        // would stop the speech that said it.
        if (kind == kFormControl && focusWidget() != nullptr && focusWidget() != this) return false;
        auto& key = static_cast<QKeyEvent&>(*event);
        int16_t code = FormKeyCode(key);
        const auto shift = static_cast<int16_t>(GameShiftBits(key));
        const bool altF4 = key.key() == Qt::Key_F4 && (shift & kAltShift);
        // Alt+F4 gets this code whatever the key table says of it.
        if (altF4) code = kKeyF4;
        if (kind == kFormControl && altF4 && hooks_.quit) {
            // The quitting question; the dialog stays.
            hooks_.quit();
            return true;
        }
        Forward(kind, index, kEventKeyDown, code, shift);
        // The handler may have closed the dialog; the key must then not go on to the control.
        if (unloaded_) return true;
        if (auto* box = qobject_cast<QPlainTextEdit*>(watched); box && MovesByLineOrEdge(key))
            SpeakAfterCaretMove(box);
        // The click raises the button's event, and swallowing the key keeps the default button
        // from answering as well.
        if (kind == kCommandControl && shift == 0 && IsEnterKey(key)) {
            // A focused button answers Enter, as in every dialog, default button or not.
            static_cast<QPushButton*>(watched)->click();
            return true;
        }
        const QString text = key.text();
        // A printable key sends a second event after KeyDown, with the character instead of the
        // key code: "a" gives 97. Arrows and control characters send none.
        if (!text.isEmpty() && text[0].isPrint()) {
            if (kind == kFormControl && hooks_.stopSpeech) hooks_.stopSpeech();
            Forward(kind, index, kEventKeyPress, static_cast<int16_t>(text[0].unicode()), 0);
        }
        // Swallowed on a control too, so that Alt+F4 reaches neither the control nor the window.
        if (altF4) return true;
        // The character's event may have closed the dialog as well.
        return unloaded_;
    }
    case QEvent::KeyRelease: {
        auto& key = static_cast<QKeyEvent&>(*event);
        // The release of a key is reported for controls only, not for the form.
        if (kind != kFormControl)
            Forward(kind, index, kEventKeyUp, FormKeyCode(key),
                    static_cast<int16_t>(GameShiftBits(key)));
        return false;
    }
    default:
        return false;
    }
}

// The box hears the key first; the text is said once the caret has moved. A screen reader
// reads the box by itself.
void GenDialog::SpeakAfterCaretMove(QPlainTextEdit* box) {
    if (!hooks_.say || !hooks_.speaksOwnControls || !hooks_.speaksOwnControls()) return;
    // The box is the timer's context object, so nothing is said if it is deleted before the timer
    // fires.
    QTimer::singleShot(0, box, [this, box] {
        const QString text = TextAtCaret(*box);
        if (!text.isEmpty()) hooks_.say(FromWidgetText(text), 0);
    });
}

// Closed by the window system or Escape: the Cancel button answers, so the caller hears
// Cancel and never a stale answer.
void GenDialog::reject() {
    if (unloaded_) return;
    // The click takes the same path as the player's own press. Without a Cancel button the dialog
    // just closes.
    if (Find(kCommandControl, cancelButton_)) return PressButton(cancelButton_);
    Close();
}

// ---- the controls ---------------------------------------------------------------------

const GenDialog::Made* GenDialog::Find(int16_t kind, int16_t index) const {
    // Gives null for an unknown kind and for an index out of range, -1 included. The pointer holds
    // only until the next control is made, which may move the array.
    for (const auto& [arrayKind, made] : arrays_) {
        if (arrayKind == kind && index >= 0 && index < static_cast<int16_t>(made.size()))
            return &made[static_cast<size_t>(index)];
    }
    return nullptr;
}

QWidget* GenDialog::Control(int16_t kind, int16_t index) const {
    const Made* made = Find(kind, index);
    return made ? made->widget : nullptr;
}

TwipRect GenDialog::ControlRect(int16_t kind, int16_t index) const {
    const Made* made = Find(kind, index);
    return made ? made->rect : TwipRect{};
}

bool GenDialog::Exists(int16_t kind, int16_t index) const {
    return Find(kind, index) != nullptr;
}

std::string GenDialog::WindowCaption() const {
    return FromWidgetText(windowTitle());
}

std::string GenDialog::Caption(int16_t kind, int16_t index) const {
    QWidget* widget = Control(kind, index);
    if (auto* label = qobject_cast<QLabel*>(widget)) return FromWidgetText(label->text());
    // Takes in command buttons, check boxes and option buttons, which all share this base class.
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return FromWidgetText(button->text());
    return {};
}

std::string GenDialog::Tag(int16_t kind, int16_t index) const {
    const Made* made = Find(kind, index);
    return made ? made->tag : std::string();
}

std::string GenDialog::Text(int16_t kind, int16_t index) const {
    QWidget* widget = Control(kind, index);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return FromWidgetText(edit->text());
    if (auto* box = qobject_cast<QPlainTextEdit*>(widget))
        return FromWidgetText(box->toPlainText());
    // Asking for the first text box when it was not made gives the template text; any other
    // control without text gives an empty string.
    return kind == kTextBoxControl && index == 0 ? std::string(kTemplateText) : std::string();
}

void GenDialog::SetText(int16_t kind, int16_t index, const std::string& text) {
    QWidget* widget = Control(kind, index);
    // Setting a different text raises a Change event at once, so a handler that calls this is
    // entered again before it returns.
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->setText(ToWidgetText(text));
    if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) box->setPlainText(ToWidgetText(text));
}

int GenDialog::Caret(int16_t kind, int16_t index) const {
    QWidget* widget = Control(kind, index);
    // With a selection its start counts, not the caret: "hello" selected from the left gives 0,
    // although the caret stands at 5.
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) return box->textCursor().position();
    return 0;
}

int GenDialog::Value(int16_t kind, int16_t index) const {
    QWidget* widget = Control(kind, index);
    // A check box gives 0, 1, or 2 for the in-between state, while a chosen option button gives
    // -1.
    if (auto* check = qobject_cast<QCheckBox*>(widget))
        return check->checkState() == Qt::PartiallyChecked ? 2 : (check->isChecked() ? 1 : 0);
    if (auto* option = qobject_cast<QRadioButton*>(widget)) return option->isChecked() ? -1 : 0;
    if (auto* scroll = qobject_cast<QScrollBar*>(widget)) return scroll->value();
    return 0;
}

int GenDialog::ScrollMinimum(int16_t index) const {
    auto* scroll = qobject_cast<QScrollBar*>(Control(kScrollControl, index));
    return scroll ? scroll->minimum() : 0;
}

int GenDialog::ScrollMaximum(int16_t index) const {
    auto* scroll = qobject_cast<QScrollBar*>(Control(kScrollControl, index));
    return scroll ? scroll->maximum() : 0;
}

int GenDialog::ListIndex(int16_t index) const {
    auto* list = qobject_cast<QListWidget*>(Control(kListControl, index));
    // -1 means that no line is selected or that there is no such list.
    return list ? list->currentRow() : -1;
}

int GenDialog::ListCount(int16_t index) const {
    auto* list = qobject_cast<QListWidget*>(Control(kListControl, index));
    return list ? list->count() : 0;
}

std::string GenDialog::ListLine(int16_t index, int line) const {
    auto* list = qobject_cast<QListWidget*>(Control(kListControl, index));
    // A line out of range has no item and reads as empty.
    const QListWidgetItem* item = list ? list->item(line) : nullptr;
    return item ? FromWidgetText(item->text()) : std::string();
}

int32_t GenDialog::ListItemData(int16_t index, int line) const {
    auto* list = qobject_cast<QListWidget*>(Control(kListControl, index));
    const QListWidgetItem* item = list ? list->item(line) : nullptr;
    // The 0 for a missing line is also what a line added with 0 gives, so it does not prove that
    // the line exists.
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

// The focus moves once the event being handled is over, as the handler expects.
void GenDialog::SetFocus(int16_t kind, int16_t index) {
    QWidget* widget = Control(kind, index);
    if (!widget) return;
    // Tied to the widget, so the delayed call is dropped if the control is deleted first.
    QTimer::singleShot(0, widget, [widget] { widget->setFocus(Qt::OtherFocusReason); });
}

// At once, not once the event is over: the next key, typed right after, must find the box.
void GenDialog::TypeInto(int16_t kind, int16_t index, const std::string& text) {
    auto* edit = qobject_cast<QLineEdit*>(Control(kind, index));
    // Only single-line boxes are handled here; other controls fall back to the base class.
    if (!edit) return GenDialogControls::TypeInto(kind, index, text);
    edit->setText(ToWidgetText(text));
    edit->setFocus(Qt::OtherFocusReason);
    edit->deselect(); // taking the focus selected the text: the next key adds to it
    edit->end(false);
}

void GenDialog::PressButton(int16_t index) {
    // Does nothing for a missing button, and Qt ignores the click on a disabled one.
    if (auto* button = qobject_cast<QPushButton*>(Control(kCommandControl, index))) button->click();
}

void GenDialog::Close() {
    if (unloaded_) return;
    // Sent while the controls can still be read and the dialog still counts as open. It goes
    // straight to the handler, as Forward would drop it during building.
    HandleDialogEvent(state_, *this, hooks_, {kFormControl, 0, kEventUnload, 0, 0});
    // Set before done() hides the window, so that the focus events this causes are not forwarded.
    unloaded_ = true;
    state_.GenDialogOpen = 0;
    if (hooks_.stopListSound) hooks_.stopListSound();
    // The code is the same for every way of closing; the real answer is in state_.Result.
    done(QDialog::Accepted);
}

void GenDialog::Beep() {
    QApplication::beep();
}

} // namespace vellumar::dialogs
