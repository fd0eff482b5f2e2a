/*
 * Carries out the chooser's requests with Qt and the run-time dialogs. Each showing builds a fresh
 * GenDialog, runs it and returns the result its events left in the shared GenDialogState, so just
 * one such dialog may use that state at a time.
 */
#include "dialogs/file_chooser_desk.h"

#include <QApplication>
#include <QEventLoop>

#include "dialogs/dialog_events.h"
#include "dialogs/dialog_modality.h"
#include "dialogs/gen_dialog.h"

namespace vellumar::dialogs {

GenDialogChooserDesk::GenDialogChooserDesk(
    GenDialogState& state, GenDialogLayout& layout, const DialogHooks& hooks,
    std::function<bool()> spokenDialogUp,
    std::function<int16_t(std::string_view, int16_t, std::string_view)> msgBox, QWidget* parent)
    : state_(state), layout_(layout), hooks_(hooks), spokenDialogUp_(std::move(spokenDialogUp)),
      msgBox_(std::move(msgBox)), parent_(parent) {}

bool GenDialogChooserDesk::AnotherDialogUp() {
    // GenDialogOpen is -1 while a dialog runs, so the test is for nonzero. An unset callback
    // counts as no spoken dialog.
    return state_.GenDialogOpen != 0 || (spokenDialogUp_ && spokenDialogUp_());
}

void BuildFolderDialog(GenDialog& dialog, const FolderDialogSpec& spec) {
    dialog.Form_Init("FOLDER", spec.title);
    const int16_t list = dialog.MakeList(500, 500, 3500, 5500, "Folder");
    for (const ChooserEntry& entry : spec.entries)
        dialog.AddListLine(list, entry.Shown(), entry.folder ? kFolderLineData : 0);
    if (spec.nameBox) {
        dialog.MakeLabel(-400, 0, 295, 0, "filename");
        dialog.MakeTextBox(-1, 0, 0, 0, spec.fileName);
    }
    // The dialog is still being built, so this selection raises no event.
    if (!spec.entries.empty()) dialog.SelectListLine(list, spec.selected);
    dialog.MakeCommand(500, -400, 400, 1000, "OK", 0);
    dialog.MakeCommand(-100, 0, 0, 0, "Cancel", 0);
    dialog.MakeCommand(-100, 0, 0, 0, "Delete Del", 0);
    // Indexes count from 0 here: -1 sets no default button, and 1 is Cancel, which Escape then
    // presses.
    dialog.SetCommandButtons(-1, 1);
}

GenDialogResult GenDialogChooserDesk::ShowFolderDialog(const FolderDialogSpec& spec) {
    // As the program ends no dialog shows: none is built, so none says its title.
    if (ProgramEnding()) return {};
    GenDialog dialog(state_, layout_, hooks_, parent_);
    BuildFolderDialog(dialog, spec);
    // Form_Init replaces the whole result during the build, so a name stored earlier would be
    // lost.
    state_.Result.ResultSlots[4] = spec.fileName;
    if (onShown) onShown(dialog);
    dialog.ShowForm(500, 500);
    return state_.Result;
}

int16_t GenDialogChooserDesk::MsgBox2(std::string_view text, int16_t type,
                                      std::string_view heading) {
    // Without a message box the answer is 1, which the chooser does not take as Yes, so no file is
    // deleted unasked.
    return msgBox_ ? msgBox_(text, type, heading) : int16_t{1};
}

void GenDialogChooserDesk::Say(std::string_view text) {
    if (hooks_.say) hooks_.say(text, 0);
}

void GenDialogChooserDesk::Beep() {
    QApplication::beep();
}

// Keys the player pressed behind the one that opens the chooser wait for the chooser: run
// here, they would reach the window under it before the chooser shows.
void GenDialogChooserDesk::Pause() {
    // Runs waiting events for at most 100 milliseconds.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 100);
}

bool GenDialogChooserDesk::Ending() {
    return ProgramEnding();
}

} // namespace vellumar::dialogs
