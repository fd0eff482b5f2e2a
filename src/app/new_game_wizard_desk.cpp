#include "app/new_game_wizard_desk.h"

#include <memory>

#include "dialogs/file_chooser_desk.h"
#include "menus/debug_menus.h"
#include "menus/single_player_menus.h"

namespace vellumar {
namespace {

// What the chooser's dialogs keep between showings.
struct ChooserParts {
    dialogs::DialogHooks hooks;
    dialogs::GenDialogState state;
    dialogs::GenDialogLayout layout;
};

} // namespace

void WireNewGameMenus(menus::MenuSystem& menus, Services& services, const AppFolders& folders,
                      FastTickState& fastTick, QWidget* parent,
                      std::function<bool()> speaksOwnControls) {
    auto parts = std::make_shared<ChooserParts>();
    parts->hooks.say = [&services](std::string_view text, int16_t flags) {
        services.Say(text, flags);
    };
    parts->hooks.speaksOwnControls = std::move(speaksOwnControls);
    NewGameHost host;
    host.Folders = &folders;
    host.ChooseFile = [parts, &services, parent](const dialogs::ChooseFileRequest& request,
                                                 std::string& message) {
        dialogs::GenDialogChooserDesk desk(
            parts->state, parts->layout, parts->hooks, [] { return false; },
            [&services](std::string_view text, int16_t type, std::string_view heading) {
                return services.MsgBox2(text, type, heading, -1);
            },
            parent);
        return dialogs::ChooseFile(desk, request, message);
    };
    host.RequestEndTurn = [&fastTick] { fastTick.EndTurnRequested = -1; };
    menus::AddSinglePlayerMenus(menus, host);
    menus::AddDebugMenus(menus, &folders, std::make_shared<menus::DebugMenuState>());
}

} // namespace vellumar
