/*
 * Connects the toolbox to the desktop by filling a ToolboxHost with callbacks for the file
 * chooser, the clipboard, the folders and, where available, the sound engine and input-box state.
 * The callbacks keep the chooser's parts alive themselves but only refer to the services and
 * folders passed in. WireToolbox then hands a finished host on to the menus.
 */
#include "toolbox/desktop_toolbox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <memory>

#include "app/app_folders.h"
#include "app/desktop_services.h"
#include "audio/sound_engine.h"
#include "dialogs/file_chooser.h"
#include "dialogs/file_chooser_desk.h"
#include "menus/toolbox_menus.h"

namespace vellumar::toolbox {

namespace {

std::string FolderText(const std::filesystem::path& folder) {
    std::string text = folder.string();
    // Callers can append a file name directly; an empty folder stays empty rather than turning
    // into the root.
    if (!text.empty() && text.back() != '/') text += '/';
    return text;
}

// The chooser's dialog state, kept as long as the host.
struct ChooserParts {
    // The desk is built on the state and layout, so it is declared last and destroyed first.
    dialogs::GenDialogState state;
    dialogs::GenDialogLayout layout;
    std::unique_ptr<dialogs::GenDialogChooserDesk> desk;
};

} // namespace

void SetSystemClipboardText(std::string_view text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

ToolboxHost DesktopToolboxHost(Services& services, const AppFolders& folders, QWidget* parent,
                               const dialogs::DialogHooks& dialogHooks) {
    // Shared ownership lets copies of the callback use one chooser, and the heap keeps the
    // addresses given to the desk valid after this function returns.
    auto parts = std::make_shared<ChooserParts>();
    parts->desk = std::make_unique<dialogs::GenDialogChooserDesk>(
        parts->state, parts->layout, dialogHooks, [] { return false; },
        [&services](std::string_view text, int16_t type, std::string_view heading) {
            return services.MsgBox2(text, type, heading, kHighPriority);
        },
        parent);

    ToolboxHost host;
    host.ChooseFile = [parts](const FileChoice& choice) {
        std::string message;
        return dialogs::ChooseFile(
            *parts->desk, {choice.StartFolder, choice.Pattern, choice.Flags, choice.Title, "", ""},
            message);
    };
    host.SetClipboardText = SetSystemClipboardText;
    host.ProgramFolder = [&folders] { return FolderText(folders.ProgramFolder); };
    host.UnitDefinitionsFolder = [&folders] {
        return FolderText(folders.UserUnitDefinitionsFolder);
    };
    // With any other kind of services these two callbacks stay unset.
    if (auto* desktop = dynamic_cast<DesktopServices*>(&services)) {
        host.CreateSoundPack = [desktop] { desktop->Sound().CreateWaveLibrary(); };
        host.InputBoxCancelled = [desktop] { return desktop->Dialogs().InputBoxCancelled(); };
    }
    return host;
}

void WireToolbox(menus::MenuSystem& menus, ToolboxHost host) {
    menus::AddToolboxMenus(menus, std::move(host));
}

} // namespace vellumar::toolbox
