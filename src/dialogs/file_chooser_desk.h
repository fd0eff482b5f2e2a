// The file chooser in the desktop program: each showing is a "FOLDER" run-time dialog.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "dialogs/dialog_hooks.h"
#include "dialogs/file_chooser.h"
#include "dialogs/gen_dialog_state.h"

class QWidget;

namespace vellumar::dialogs {

class GenDialog;

class GenDialogChooserDesk : public ChooserDesk {
  public:
    // spokenDialogUp: whether a spoken dialog holds the screen; msgBox: a high-priority
    // message box.
    GenDialogChooserDesk(GenDialogState& state, GenDialogLayout& layout, const DialogHooks& hooks,
                         std::function<bool()> spokenDialogUp,
                         std::function<int16_t(std::string_view, int16_t, std::string_view)> msgBox,
                         QWidget* parent = nullptr);

    bool AnotherDialogUp() override;
    GenDialogResult ShowFolderDialog(const FolderDialogSpec& spec) override;
    int16_t MsgBox2(std::string_view text, int16_t type, std::string_view heading) override;
    void Say(std::string_view text) override;
    void Beep() override;
    void Pause() override;
    bool Ending() override;

    // Called with each dialog once it is built, before it is shown (tests drive it).
    std::function<void(GenDialog&)> onShown;

  private:
    GenDialogState& state_;
    GenDialogLayout& layout_;
    const DialogHooks& hooks_;
    std::function<bool()> spokenDialogUp_;
    std::function<int16_t(std::string_view, int16_t, std::string_view)> msgBox_;
    QWidget* parent_;
};

// Builds the chooser's dialog on a window: the list, the file-name box when asked for, and
// the OK, Cancel and "Delete Del" buttons, placed as the chooser's layout says.
void BuildFolderDialog(GenDialog& dialog, const FolderDialogSpec& spec);

} // namespace vellumar::dialogs
