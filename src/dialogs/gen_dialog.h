// The run-time dialog's window: controls made one by one at run time, each placed in twips
// relative to the one made before it, and every event of every control handed to the one
// dialog event handler. One window per dialog, so nothing of an earlier dialog reaches a
// later one.
#pragma once

#include <QDialog>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/dialog_events.h"
#include "dialogs/dialog_hooks.h"
#include "dialogs/gen_dialog_state.h"

class QListWidget;

class QPlainTextEdit;

namespace vellumar::dialogs {

class GenDialog : public QDialog, public GenDialogControls {
    Q_OBJECT
  public:
    GenDialog(GenDialogState& state, GenDialogLayout& layout, const DialogHooks& hooks,
              QWidget* parent = nullptr);
    ~GenDialog() override;

    // Starts the dialog: its code and title, an empty layout, the list sound, and (with
    // the program's own voice) the title spoken. The result slots are cleared here, so no
    // answer of an earlier dialog is read as this one's.
    void Form_Init(std::string_view formCode, std::string_view formTitle);

    int16_t MakeLabel(int16_t top, int16_t left, int16_t height, int16_t width,
                      std::string_view caption);
    int16_t MakeTextBox(int16_t top, int16_t left, int16_t height, int16_t width,
                        std::string_view initialValue);
    int16_t MakeBox(int16_t top, int16_t left, int16_t height, int16_t width,
                    std::string_view initialValue);
    int16_t MakeList(int16_t top, int16_t left, int16_t height, int16_t width,
                     std::string_view caption);
    int16_t MakeCommand(int16_t top, int16_t left, int16_t height, int16_t width,
                        std::string_view caption, int16_t gdOption);
    int16_t MakeCheck(int16_t top, int16_t left, int16_t height, int16_t width,
                      int16_t initialValue, std::string_view caption);
    int16_t MakeOption(int16_t top, int16_t left, int16_t height, int16_t width,
                       int16_t initialValue, std::string_view caption);
    int16_t MakeHScroll(int16_t top, int16_t left, int16_t height, int16_t width,
                        std::string_view initialValue, int32_t minVal, int32_t maxVal,
                        int32_t smallIncrement, int32_t largeIncrement);
    // Adds a line with its item data to a list box; selects a line of it.
    void AddListLine(int16_t list, std::string_view text, int32_t itemData);
    void SelectListLine(int16_t list, int line);
    void SetCommandButtons(int16_t defaultButton, int16_t cancelButton);
    // Sizes, centres and shows the dialog modally; returns once it has been unloaded.
    void ShowForm(int16_t rightMargin, int16_t bottomMargin);

    // Where a control and the window were put, in twips.
    TwipRect ControlRect(int16_t kind, int16_t index) const;
    TwipRect WindowRect() const { return windowRect_; }
    QWidget* Control(int16_t kind, int16_t index) const;

    // GenDialogControls.
    bool Exists(int16_t kind, int16_t index) const override;
    std::string WindowCaption() const override;
    std::string Caption(int16_t kind, int16_t index) const override;
    std::string Tag(int16_t kind, int16_t index) const override;
    std::string Text(int16_t kind, int16_t index) const override;
    void SetText(int16_t kind, int16_t index, const std::string& text) override;
    int Caret(int16_t kind, int16_t index) const override;
    int Value(int16_t kind, int16_t index) const override;
    int ScrollMinimum(int16_t index) const override;
    int ScrollMaximum(int16_t index) const override;
    int ListIndex(int16_t index) const override;
    int ListCount(int16_t index) const override;
    std::string ListLine(int16_t index, int line) const override;
    int32_t ListItemData(int16_t index, int line) const override;
    void SetFocus(int16_t kind, int16_t index) override;
    void TypeInto(int16_t kind, int16_t index, const std::string& text) override;
    void PressButton(int16_t index) override;
    void Close() override;
    void Beep() override;

    // Closed by the window system or Escape: answers as the Cancel button does.
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Made {
        QWidget* widget = nullptr;
        TwipRect rect;
        std::string tag;
    };
    int16_t Make(int16_t kind, QWidget* widget, int16_t top, int16_t left, int16_t height,
                 int16_t width, std::string tag);
    const Made* Find(int16_t kind, int16_t index) const;
    bool Locate(QObject* watched, int16_t& kind, int16_t& index) const;
    void Forward(int16_t kind, int16_t index, int16_t event, int16_t code = 0, int16_t shift = 0);
    void SpeakAfterCaretMove(QPlainTextEdit* box);
    void FocusFirstControl();

    GenDialogState& state_;
    GenDialogLayout& layout_;
    const DialogHooks& hooks_;
    std::vector<std::pair<int16_t, std::vector<Made>>> arrays_;
    int16_t cancelButton_ = -1;
    TwipRect windowRect_;
    bool unloaded_ = false;
    bool building_ = false;
};

} // namespace vellumar::dialogs
