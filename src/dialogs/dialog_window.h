// The window of the spoken dialogs: a prompt or message label, a list, a one-line text box
// with its rule, four buttons and an error line, placed in twips by the layout cursor.
// Each question gets a window of its own, so that its answer stays its own: what a control
// stores lives in this object, and a window closed by other means answers as Cancel does (a
// yes/no question, which has no Cancel, stays up).
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <string>

#include "dialogs/dialog_arbitration.h"
#include "dialogs/dialog_hooks.h"
#include "dialogs/dialog_layout.h"

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vellumar::dialogs {

// Speaks through the speech entry point; a blank text is not spoken.
void SpeakText(const DialogHooks& hooks, std::string_view text, int16_t flags);

enum class DialogKind : int16_t { PickList = 10, MessageBox = 11, InputBox = 12 };

// The height a button keeps when a layout does not set it.
inline constexpr int16_t kButtonHeight = 400;

class DialogWindow : public QDialog {
    Q_OBJECT
  public:
    // release is called once, when a control closes the window (the window is free again).
    DialogWindow(DialogKind kind, DialogPriority priority, const DialogHooks& hooks,
                 std::function<void()> release, QWidget* parent = nullptr);

    DialogKind Kind() const { return kind_; }
    DialogPriority Priority() const { return priority_; }
    // A control closed the window: it is going, though it may still exist a moment.
    bool Closed() const { return closed_; }

    // What the closing control stored: the chosen line's number (pick list) or the text
    // (input box); empty after Cancel. ClickedCaption is the last of buttons 1-3 clicked.
    std::string DialogResult;
    std::string ClickedCaption;
    std::array<bool, 4> ButtonClosesDialog{};
    // Set when a higher-priority question (or Ctrl+Tab) pushed this one away.
    bool Preempted = false;
    LayoutCursor Cursor;

    QLabel* lblgeneric = nullptr;
    QListWidget* LSTGeneric = nullptr;
    QLineEdit* TXTGeneric = nullptr;
    QFrame* line1 = nullptr;
    std::array<QPushButton*, 4> CMDButton{};
    QLabel* lblerror = nullptr;

    // The layout helpers.
    void MakeInvisible();
    void SetControl(QWidget* c, int16_t iTop, int16_t iLeft, int16_t iHeight, int16_t iWidth,
                    std::string_view cap, int status);
    void Setform(std::string_view cap, int16_t iTop, int16_t iLeft, int16_t iHeight,
                 int16_t iWidth);
    void SetupDescription(std::string_view txt, int16_t maxWidth);
    void SetupButtons(const std::array<std::string_view, 4>& captions,
                      const std::array<int16_t, 4>& closes, int cancelButton);
    void DisplayError(std::string_view t);

    // Puts a control (shown) or the window at a rect in twips, and tracks a control.
    void Place(QWidget* c, const TwipRect& rect);
    void PlaceTracked(QWidget* c, const TwipRect& rect);
    void PlaceWindow(const TwipRect& rect);
    // Escape clicks this button (1 to 4, 0 none); Enter in the text box clicks the default.
    void SetCancelButton(int button) { cancelButton_ = button; }
    void SetDefaultButton(int button) { defaultButton_ = button; }
    void SetFocusTarget(QWidget* target) { focusTarget_ = target; }

    // Shows the window modally until a control, a push or a close ends it.
    void ShowModal();
    // Closes the window of a lower-priority question that a new one pushes away.
    void PushAway();

    // Speaks through the speech entry point (never a blank text).
    void Speak(std::string_view text, int16_t flags = 0) const;
    // Speaks only while the window voices its own controls.
    void XSpeak(std::string_view text) const;

  protected:
    // Echoes a key typed into `box` while the window voices its own controls.
    void EchoTyping(QKeyEvent& key, const QLineEdit& box);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

  private:
    void CloseWindow();
    void ButtonClicked(int button);
    void ChooseSelectedLine();
    bool ButtonKey(int button, QKeyEvent& key);
    bool ListKey(QKeyEvent& key);
    bool TextBoxKey(QKeyEvent& key);
    bool WindowKey(QKeyEvent& key);
    void SpeakFocus(QObject* watched);
    void SelectionChanged(int row);

    DialogKind kind_;
    DialogPriority priority_;
    const DialogHooks& hooks_;
    std::function<void()> release_;
    bool closed_ = false;
    int cancelButton_ = 0;
    int defaultButton_ = 0;
    QWidget* focusTarget_ = nullptr;
    // The control whose focus was spoken last; the window getting active again does not
    // speak it again.
    QObject* focusSpoken_ = nullptr;
    // The first control to take the focus does so right after the question said its prompt.
    bool firstFocus_ = true;
};

} // namespace vellumar::dialogs
