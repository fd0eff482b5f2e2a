#include "app/program_screens.h"

#include "app/desktop_program.h"
#include "app/main_window.h"
#include "app/options_list.h"
#include "app/sound_review.h"
#include "dialogs/dialog_modality.h"
#include "input/visual_map.h"
#include "menus/menu_engine.h"
#include "world/game.h"

namespace vellumar {

OptionsListHost ProgramOptionsHost(DesktopProgram& desktop, MainWindow& window, Game& game,
                                   const StartupHost& host) {
    OptionsListHost options;
    options.DataFolder = desktop.Folders().DataFolder;
    options.HideMenuList = [&desktop] { desktop.Menus().HideListBox(); };
    options.ShowMenuList = [&desktop] { desktop.Menus().ReturnToListBox(); };
    options.TTSSetup = host.SetupSpeech;
    options.SetSapiValues = host.SetSapiValues;
    // A display mode draws the map of the game in progress; before a game there is none.
    options.ApplyDisplayMode = [&window, &game](int16_t displayMode) {
        VisualMap& map = window.Map();
        if (displayMode != 0) {
            if (game.Combat.GameInProgress == 0) return;
            map.setEnabled(true);
            map.RedisplayScreen();
            return;
        }
        map.setEnabled(false);
        map.hide();
    };
    // The keys go back to the map, or to the window when no map is shown; a menu the
    // screen was opened over takes them after this.
    options.ShowVisualMap = [&window] {
        QWidget& keys = window.Map().isEnabled() ? static_cast<QWidget&>(window.Map()) : window;
        keys.show();
        keys.setFocus();
    };
    return options;
}

void WireProgramScreens(DesktopProgram& desktop, MainWindow& window, Game& game,
                        const StartupHost& host) {
    menus::MenuHooks& hooks = desktop.Menus().Hooks();
    hooks.loadOptions = [&desktop, &window, &game, &host] {
        ShowOptionsList(game, desktop.Database().OptionLines,
                        ProgramOptionsHost(desktop, window, game, host));
    };
    hooks.soundReview = [&game] { SoundReview(game); };
}

void CloseProgramOptions(DesktopProgram& desktop, MainWindow& window, Game& game,
                         const StartupHost& host) {
    CloseOptionsList(game, desktop.Database().OptionLines,
                     ProgramOptionsHost(desktop, window, game, host));
}

bool ProgramDialogOpen(const StartupHost& host) {
    return dialogs::OpenDialog() != nullptr || (host.DialogOpen && host.DialogOpen());
}

} // namespace vellumar
