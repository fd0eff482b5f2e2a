#include "dialogs/dialog_window.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <optional>
#include <utility>

#include "audio/speech.h"
#include "dialogs/control_keys.h"
#include "dialogs/dialog_modality.h"
#include "dialogs/dialog_text.h"
#include "dialogs/message_box_rules.h"
#include "input/key_names.h"

namespace vellumar::dialogs {
namespace {

// Twips are 1/1440 inch; a logical pixel is 1/96 inch.
constexpr int kTwipsPerPixel = 15;

int ToPixels(int twips) {
    return twips / kTwipsPerPixel;
}

// The bits of SetControl's status argument.
enum ControlStatus : int {
    kStatusCancel = 1,
    kStatusDefault = 2,
    kStatusLocked = 4,
    kStatusTabIndex = 8,
    kStatusPassword = 16,
    kStatusDisabled = 32,
    kStatusText = 64,
};

bool HasNoModifiers(const QKeyEvent& key) {
    return (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool IsCtrlTab(const QKeyEvent& key) {
    return (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) &&
           key.modifiers().testFlag(Qt::ControlModifier);
}

// Up at the first line or Down at the last: the list stays where it is.
bool StaysOnLine(const QListWidget& list, const QKeyEvent& key) {
    const int row = list.currentRow();
    if (row < 0 || !HasNoModifiers(key)) return false;
    return (key.key() == Qt::Key_Up && row == 0) ||
           (key.key() == Qt::Key_Down && row == list.count() - 1);
}

std::string ControlCaption(const QWidget* c) {
    if (const auto* label = qobject_cast<const QLabel*>(c)) return FromWidgetText(label->text());
    if (const auto* button = qobject_cast<const QPushButton*>(c))
        return FromWidgetText(button->text());
    return {};
}

} // namespace

DialogWindow::DialogWindow(DialogKind kind, DialogPriority priority, const DialogHooks& hooks,
                           std::function<void()> release, QWidget* parent)
    : QDialog(parent), kind_(kind), priority_(priority), hooks_(hooks),
      release_(std::move(release)) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // Created in tab order: list or text box first, then buttons 1 to 4.
    lblgeneric = new QLabel(this);
    lblgeneric->setWordWrap(true);
    lblgeneric->setObjectName(QStringLiteral("lblgeneric"));
    LSTGeneric = new QListWidget(this);
    LSTGeneric->setObjectName(QStringLiteral("LSTGeneric"));
    TXTGeneric = new QLineEdit(this);
    TXTGeneric->setObjectName(QStringLiteral("txtgeneric"));
    line1 = new QFrame(this);
    line1->setFrameShape(QFrame::HLine);
    line1->setObjectName(QStringLiteral("line1"));
    for (int k = 0; k < 4; ++k) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("button%1").arg(k + 1));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, k] { ButtonClicked(k + 1); });
        button->installEventFilter(this);
        CMDButton[static_cast<size_t>(k)] = button;
    }
    lblerror = new QLabel(this);
    lblerror->setWordWrap(true);
    lblerror->setObjectName(QStringLiteral("lblerror"));
    LSTGeneric->installEventFilter(this);
    TXTGeneric->installEventFilter(this);
    installEventFilter(this);
    connect(LSTGeneric, &QListWidget::currentRowChanged, this,
            [this](int row) { SelectionChanged(row); });
    MakeInvisible();
}

void SpeakText(const DialogHooks& hooks, std::string_view text, int16_t flags) {
    if (text.find_first_not_of(" \t") == std::string_view::npos || !hooks.say) return;
    hooks.say(text, flags);
}

void DialogWindow::Speak(std::string_view text, int16_t flags) const {
    SpeakText(hooks_, text, flags);
}

void DialogWindow::XSpeak(std::string_view text) const {
    if (hooks_.speaksOwnControls && hooks_.speaksOwnControls()) Speak(text, 0);
}

// ---- layout helpers --------------------------------------------------------------------

void DialogWindow::MakeInvisible() {
    dialogs::MakeInvisible(Cursor);
    for (QWidget* c : {static_cast<QWidget*>(lblgeneric), static_cast<QWidget*>(LSTGeneric),
                       static_cast<QWidget*>(TXTGeneric), static_cast<QWidget*>(line1),
                       static_cast<QWidget*>(lblerror)}) {
        c->hide();
    }
    for (QPushButton* button : CMDButton)
        button->hide();
}

void DialogWindow::Place(QWidget* c, const TwipRect& rect) {
    c->setGeometry(ToPixels(rect.left), ToPixels(rect.top), ToPixels(rect.width),
                   ToPixels(rect.height));
    c->show();
}

void DialogWindow::PlaceTracked(QWidget* c, const TwipRect& rect) {
    Place(c, rect);
    TrackControl(Cursor, rect);
}

void DialogWindow::PlaceWindow(const TwipRect& rect) {
    setGeometry(ToPixels(rect.left), ToPixels(rect.top), ToPixels(rect.width),
                ToPixels(rect.height));
}

void DialogWindow::SetControl(QWidget* c, int16_t iTop, int16_t iLeft, int16_t iHeight,
                              int16_t iWidth, std::string_view cap, int status) {
    const TwipRect rect = SetControlRect(Cursor, iTop, iLeft, iHeight, iWidth);
    Place(c, rect);
    auto* edit = qobject_cast<QLineEdit*>(c);
    if ((status & kStatusPassword) && edit) edit->setEchoMode(QLineEdit::Password);
    if (status & kStatusTabIndex) ++Cursor.TabCounter;
    if (!cap.empty()) {
        if (auto* label = qobject_cast<QLabel*>(c))
            label->setText(ToWidgetText(cap));
        else if (auto* button = qobject_cast<QPushButton*>(c))
            button->setText(ToWidgetText(cap));
        else if (edit && (status & kStatusText))
            edit->setText(ToWidgetText(cap));
    }
    for (int k = 0; k < 4; ++k) {
        if (c != CMDButton[static_cast<size_t>(k)]) continue;
        if (status & kStatusCancel) cancelButton_ = k + 1;
        if (status & kStatusDefault) defaultButton_ = k + 1;
    }
    if ((status & kStatusLocked) && edit) edit->setReadOnly(true);
    if (status & kStatusDisabled) c->setEnabled(false);
}

void DialogWindow::Setform(std::string_view cap, int16_t iTop, int16_t iLeft, int16_t iHeight,
                           int16_t iWidth) {
    const QScreen* screen = QApplication::primaryScreen();
    const QSize size = screen ? screen->geometry().size() : QSize(1024, 768);
    setWindowTitle(ToWidgetText(cap));
    PlaceWindow(SetformRect(Cursor, iTop, iLeft, iHeight, iWidth, size.height() * kTwipsPerPixel,
                            size.width() * kTwipsPerPixel));
}

void DialogWindow::SetupDescription(std::string_view txt, int16_t maxWidth) {
    const TwipRect rect = SetupDescriptionRect(Cursor, ToWidgetText(txt).size(), maxWidth);
    lblgeneric->setText(ToWidgetText(txt));
    Place(lblgeneric, rect);
    Speak(txt, 0);
}

void DialogWindow::SetupButtons(const std::array<std::string_view, 4>& captions,
                                const std::array<int16_t, 4>& closes, int cancelButton) {
    for (QPushButton* button : CMDButton)
        button->hide();
    for (size_t k = 0; k < 4; ++k)
        ButtonClosesDialog[k] = closes[k] != 0;
    const std::array<TwipRect, 4> rects = SetupButtonsRects(Cursor, captions, kButtonHeight);
    for (size_t k = 0; k < 4; ++k) {
        if (captions[k].empty()) continue;
        CMDButton[k]->setText(ToWidgetText(captions[k]));
        Place(CMDButton[k], rects[k]);
    }
    cancelButton_ = cancelButton >= 1 && cancelButton <= 4 ? cancelButton : 0;
}

void DialogWindow::DisplayError(std::string_view t) {
    const int16_t width = static_cast<int16_t>(std::min(32767, this->width() * kTwipsPerPixel));
    const int16_t height = static_cast<int16_t>(std::min(32767, this->height() * kTwipsPerPixel));
    const TwipRect rect = DisplayErrorRect(Cursor, ToWidgetText(t).size(), width, height);
    Place(lblerror, rect);
    lblerror->setText(ToWidgetText(t));
    resize(this->width(), ToPixels(Cursor.ExtentBottom + 200));
    Speak(t, 0);
    QApplication::beep();
}

// ---- showing and closing -------------------------------------------------------------

void DialogWindow::ShowModal() {
    if (focusTarget_) focusTarget_->setFocus(Qt::OtherFocusReason);
    RunDialog(*this);
}

void DialogWindow::CloseWindow() {
    if (closed_) return;
    closed_ = true;
    if (release_) release_();
    QDialog::done(QDialog::Accepted);
}

void DialogWindow::PushAway() {
    Preempted = true;
    CloseWindow();
}

// A window closed by the window system (not by one of its controls) answers as its
// Cancel action does: the Cancel button's caption, or the empty text. A yes/no question has
// no Cancel: it is left only by its answer, so such a close leaves it up and says so, as
// Escape does (the close stays refused, the window shown).
void DialogWindow::reject() {
    if (closed_) return;
    if (kind_ == DialogKind::MessageBox && cancelButton_ == 0) return Speak(kAnswerYesOrNo, 0);
    if (kind_ == DialogKind::InputBox) {
        TXTGeneric->clear();
        DialogResult.clear();
    }
    if (kind_ == DialogKind::MessageBox) {
        ClickedCaption = cancelButton_ > 0 && cancelButton_ < 4
                             ? ControlCaption(CMDButton[static_cast<size_t>(cancelButton_ - 1)])
                             : std::string("Cancel");
    }
    CloseWindow();
}

// ---- controls ------------------------------------------------------------------------

void DialogWindow::ButtonClicked(int button) {
    QPushButton* pressed = CMDButton[static_cast<size_t>(button - 1)];
    if (button <= 3) ClickedCaption = ControlCaption(pressed);
    const bool closes = ButtonClosesDialog[static_cast<size_t>(button - 1)];
    switch (button) {
    case 1:
        if (kind_ == DialogKind::PickList) return ChooseSelectedLine();
        if (kind_ == DialogKind::InputBox) {
            DialogResult = FromWidgetText(TXTGeneric->text());
            return CloseWindow();
        }
        if (closes) CloseWindow();
        return;
    case 2:
        if (!closes) return;
        if (kind_ == DialogKind::InputBox) {
            TXTGeneric->clear();
            DialogResult.clear();
        }
        return CloseWindow();
    case 3:
        if (closes) CloseWindow();
        return;
    default:
        if (pressed->text().left(6).toUpper() == QStringLiteral("REPEAT")) {
            // A list or text box named by the prompt is read with it when it takes the
            // focus back; a message box's button is not.
            Speak(ControlCaption(lblgeneric),
                  kind_ == DialogKind::MessageBox ? int16_t{0} : int16_t{kSpeechReaderReads});
            QWidget* back = kind_ == DialogKind::PickList   ? static_cast<QWidget*>(LSTGeneric)
                            : kind_ == DialogKind::InputBox ? static_cast<QWidget*>(TXTGeneric)
                                                            : CMDButton[0];
            back->setFocus(Qt::OtherFocusReason);
        }
        if (closes) CloseWindow();
        return;
    }
}

void DialogWindow::ChooseSelectedLine() {
    const QListWidgetItem* item = LSTGeneric->currentItem();
    DialogResult = item ? std::to_string(item->data(Qt::UserRole).toInt()) : std::string();
    CloseWindow();
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
    // A window closed by a key sent as it opened may yet be activated by the window system,
    // which gives its control the focus: it says nothing more.
    if (closed_) return false;
    if (event->type() == QEvent::FocusIn) {
        if (watched != focusSpoken_) SpeakFocus(watched);
        focusSpoken_ = watched;
        return false;
    }
    if (event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
        focusSpoken_ = nullptr;
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto& key = static_cast<QKeyEvent&>(*event);
    if (watched == LSTGeneric) return ListKey(key) || WindowKey(key);
    if (watched == TXTGeneric) return TextBoxKey(key) || WindowKey(key);
    for (int k = 0; k < 4; ++k) {
        if (watched == CMDButton[static_cast<size_t>(k)])
            return ButtonKey(k + 1, key) || WindowKey(key);
    }
    if (watched == this) return WindowKey(key);
    return false;
}

// Keys no control takes: Ctrl+Tab lets a low-priority question answer its default, Alt+F4
// asks the quitting question, Escape clicks the Cancel button.
bool DialogWindow::WindowKey(QKeyEvent& key) {
    if (IsCtrlTab(key)) {
        if (priority_ == DialogPriority::Low) PushAway();
        return true;
    }
    if (IsAltF4(key)) {
        if (hooks_.quit) hooks_.quit();
        return true;
    }
    if (key.key() == Qt::Key_Escape) {
        if (cancelButton_ > 0)
            CMDButton[static_cast<size_t>(cancelButton_ - 1)]->click();
        else if (kind_ == DialogKind::MessageBox)
            Speak(kAnswerYesOrNo, 0); // a yes/no question: nothing to cancel
        return true;
    }
    return false;
}

bool DialogWindow::ButtonKey(int button, QKeyEvent& key) {
    if (IsEnterKey(key)) {
        CMDButton[static_cast<size_t>(button - 1)]->click();
        return true;
    }
    std::array<std::string, 4> captions;
    std::array<std::string_view, 4> visible;
    for (size_t k = 0; k < 4; ++k) {
        if (!CMDButton[k]->isVisible()) continue;
        captions[k] = ControlCaption(CMDButton[k]);
        visible[k] = captions[k];
    }
    const int pressed = AcceleratorButton(GameKeyCode(key), GameShiftBits(key), visible);
    if (pressed == 0) return false;
    CMDButton[static_cast<size_t>(pressed - 1)]->click();
    return true;
}

bool DialogWindow::ListKey(QKeyEvent& key) {
    if (hooks_.stopSpeech && hooks_.speaksOwnControls && hooks_.speaksOwnControls())
        hooks_.stopSpeech();
    if (IsCtrlTab(key)) {
        // Closes without a choice, whatever the question's priority.
        CloseWindow();
        return true;
    }
    if (kind_ == DialogKind::PickList && HasNoModifiers(key) &&
        (IsEnterKey(key) || key.key() == Qt::Key_Space)) {
        ChooseSelectedLine();
        return true;
    }
    if (const std::optional<int> edge =
            EdgeLineOfKey(GameKeyCode(key), GameShiftBits(key), LSTGeneric->count())) {
        // Home and End: the first or the last line, said even when the list stands on it.
        if (*edge == LSTGeneric->currentRow())
            SelectionChanged(*edge);
        else
            LSTGeneric->setCurrentRow(*edge);
        return true;
    }
    if (StaysOnLine(*LSTGeneric, key)) {
        // The line is not said again: the edge cue tells the player he is there.
        if (hooks_.playEdgeCue) hooks_.playEdgeCue();
        return true;
    }
    return false;
}

bool DialogWindow::TextBoxKey(QKeyEvent& key) {
    if (IsEnterKey(key)) {
        if (defaultButton_ > 0) CMDButton[static_cast<size_t>(defaultButton_ - 1)]->click();
        return true;
    }
    if (IsCtrlTab(key) || IsAltF4(key) || key.key() == Qt::Key_Escape) return false;
    EchoTyping(key, *TXTGeneric);
    return false;
}

void DialogWindow::EchoTyping(QKeyEvent& key, const QLineEdit& box) {
    if (!hooks_.speaksOwnControls || !hooks_.speaksOwnControls()) return;
    const QString text = box.text();
    const int caret = box.hasSelectedText() ? box.selectionStart() : box.cursorPosition();
    const int keyCode = GameKeyCode(key);
    const TypingEcho echo = EchoForKey(keyCode, caret, static_cast<int>(text.size()));
    switch (echo.action) {
    case EchoAction::Nothing:
        return;
    case EchoAction::SpellCharacter: {
        const std::string character = FromWidgetText(text.mid(echo.index, 1));
        if (hooks_.spellWord)
            hooks_.spellWord(character);
        else
            Speak(character, 0);
        return;
    }
    case EchoAction::SayText:
        Speak(FromWidgetText(text), 0);
        return;
    case EchoAction::SayKey: {
        std::string name =
            hooks_.sayCharacter ? hooks_.sayCharacter(keyCode, GameShiftBits(key)) : std::string();
        // A key held with Control or Alt types no character (its text is a control code).
        const bool typesText = (GameShiftBits(key) & (kControlBit | kAltBit)) == 0 &&
                               !key.text().isEmpty() && key.text()[0].isPrint();
        if (name.empty() && typesText) name = FromWidgetText(key.text());
        Speak(name, 0);
        return;
    }
    }
}

void DialogWindow::SpeakFocus(QObject* watched) {
    // The prompt is the label of the box or list. When the program voices its own controls
    // it has just said the prompt (and the line the list starts on) as the question opened,
    // so their first focus does not say them again; the focus coming back to them does.
    const bool promptJustSaid =
        std::exchange(firstFocus_, false) && hooks_.speaksOwnControls && hooks_.speaksOwnControls();
    if (watched == TXTGeneric) {
        // Selected whole as the box opens (a screen reader reads "<text> selected" with the
        // focus); selecting it again would tell the reader a new selection, read once more.
        if (TXTGeneric->selectedText() != TXTGeneric->text()) TXTGeneric->selectAll();
        if (!promptJustSaid) XSpeak(ControlCaption(lblgeneric));
        XSpeak(FromWidgetText(TXTGeneric->text()));
        return;
    }
    if (watched == LSTGeneric) {
        // The prompt is the list's name: a screen reader reads it with the list.
        if (kind_ == DialogKind::PickList && !promptJustSaid)
            Speak(ControlCaption(lblgeneric), kSpeechReaderReads);
        // A screen reader reads a line when the list moves to it, not the line a list opens
        // on: the program says that one itself, with or without a reader.
        if (LSTGeneric->currentRow() >= 0) {
            if (!promptJustSaid) Speak(FromWidgetText(LSTGeneric->currentItem()->text()));
        } else if (LSTGeneric->count() > 0)
            LSTGeneric->setCurrentRow(0);
        return;
    }
    for (QPushButton* button : CMDButton) {
        if (watched == button) XSpeak(ControlCaption(button));
    }
}

void DialogWindow::SelectionChanged(int row) {
    if (row < 0) {
        if (LSTGeneric->count() > 0) LSTGeneric->setCurrentRow(0);
        return;
    }
    XSpeak(FromWidgetText(LSTGeneric->item(row)->text()));
}

} // namespace vellumar::dialogs
