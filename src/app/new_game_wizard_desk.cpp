/*
 * Builds the desktop's NewGameHost and hands it to the menus. DesktopNewGameHost comes first; its
 * callbacks refer to the caller's own objects and copy none of them. WireNewGameMenus then gives
 * the host to the single-player menus and its folders to the debug menus.
 */
#include "app/new_game_wizard_desk.h"

#include <memory>

#include "dialogs/file_chooser_desk.h"
#include "menus/debug_menus.h"
#include "menus/single_player_menus.h"

namespace vellumar {
namespace {

// What the chooser's dialogs keep between showings.
struct ChooserParts {
    dialogs::GenDialogState state;
    dialogs::GenDialogLayout layout;
};

} // namespace

NewGameHost DesktopNewGameHost(Services& services, const AppFolders& folders,
                               FastTickState& fastTick, QWidget* parent,
                               const dialogs::DialogHooks& dialogHooks) {
    // Held by shared pointer because the lambda below may be copied with the host: the copies
    // share one dialog state, which lives as long as the last of them.
    auto parts = std::make_shared<ChooserParts>();
    NewGameHost host;
    host.Folders = &folders;
    host.ChooseFile = [parts, &services, &dialogHooks,
                       parent](const dialogs::ChooseFileRequest& request, std::string& message) {
        dialogs::GenDialogChooserDesk desk(
            parts->state, parts->layout, dialogHooks, [] { return false; },
            [&services](std::string_view text, int16_t type, std::string_view heading) {
                return services.MsgBox2(text, type, heading, -1);
            },
            parent);
        return dialogs::ChooseFile(desk, request, message);
    };
    // Only sets the flag and returns, so no period ends inside the menu's own call.
    host.RequestEndTurn = [&fastTick] { fastTick.EndTurnRequested = -1; };
    return host;
}

void WireNewGameMenus(menus::MenuSystem& menus, NewGameHost host) {
    // Taken before the host is moved from in the next call.
    const AppFolders* folders = host.Folders;
    menus::AddSinglePlayerMenus(menus, std::move(host));
    menus::AddDebugMenus(menus, folders, std::make_shared<menus::DebugMenuState>());
}

} // namespace vellumar
