/*
 * Puts the select list on the main window and connects it to the rest of the program.
 * WireSelectList fills the host's bindings, installs the report hand-overs, builds the widget and
 * then points the menus, the movement tick and the history key at the list. Keys from a menu come
 * in through SelectListDesk::KeyDown and take the list's own key path. The callbacks hold
 * references and bare pointers, so the program, game, desktop, window, services and startup host
 * must outlive their use.
 */
#include "dialogs/select_list_desk.h"

#include "app/desktop_program.h"
#include "app/desktop_services.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/program_screens.h"
#include "app/sound_review.h"
#include "dialogs/select_list.h"
#include "dialogs/select_list_widget.h"
#include "input/key_dispatcher.h"
#include "input/location_history.h"
#include "input/visual_map.h"
#include "menus/menu_engine.h"

namespace vellumar {
namespace {

// Where the list stands on the main window, in pixels (5400, 550 by 9000, 2760 twips).
constexpr int kLeft = 360, kTop = 37, kWidth = 600, kHeight = 184;

void BindKeys(SelectListHost& host, Program& program, Game& game) {
    host.FormKeyDown = [&program, &game](int16_t keyCode, int16_t shift) {
        DispatchKey(program, game, keyCode, shift);
    };
    host.LookupKeyValue = [&program, &game](int16_t keyCode, int16_t shift, int16_t& single,
                                            int16_t& multi) {
        return LookupKeyValue(program.Keys, game.Rules, keyCode, shift, single, multi);
    };
    host.KeyMap = &program.Keys;
    host.Keyboard = &program.Keyboard;
}

void BindViews(SelectListViewHooks& views, DesktopProgram& desktop, MainWindow& window, Game& game,
               const StartupHost& host) {
    menus::MenuSystem& menus = desktop.Menus();
    views.OptionLines = &desktop.Database().OptionLines;
    views.CloseOptions = [&desktop, &window, &game, &host] {
        CloseProgramOptions(desktop, window, game, host);
    };
    views.PlaySoundReviewItem = [&game] { PlaySoundReviewItem(game); };
    // These callbacks are copied as they stand now, so they have to be set in the startup host
    // before the list is wired.
    views.TTSSetup = host.SetupSpeech;
    views.SetSapiValues = host.SetSapiValues;
    views.ForgetDataFolder = host.Store.Forget;
    views.SetVolume = host.SetVolume;
    views.AdoptTheme = host.ThemeStarted;
    views.MenuListEnabled = [&menus] { return menus.IsOpen(); };
    views.ShowMenuList = [&menus] { menus.ReturnToListBox(); };
    views.VisualMapEnabled = [&window] { return window.Map().isEnabled(); };
    views.ShowVisualMap = [&window](bool shown) { window.Map().setVisible(shown); };
}

void BindListSound(SelectListModel& model, Services& services) {
    auto* desk = dynamic_cast<DesktopServices*>(&services);
    // With other services the model keeps the sound callbacks it had.
    if (desk == nullptr) return;
    model.StartListSound = [desk] { desk->StartListLoop(); };
    model.StopListSound = [desk] { desk->StopListLoop(); };
}

} // namespace

SelectListDesk::SelectListDesk(QObject* parent, Game& game) : QObject(parent), game_(game) {
    setObjectName(QStringLiteral("SelectListDesk"));
}

void SelectListDesk::KeyDown(int16_t keyCode, int16_t shift) {
    SelectList_KeyDown(game_, host_, keyCode, shift);
    // Syncing here lets the widget follow what the key changed. widget_ is null until
    // WireSelectList sets it, so no key may be sent earlier.
    widget_->Sync();
}

SelectListDesk& WireSelectList(DesktopProgram& desktop, Program& program, MainWindow& window,
                               Game& game, Services& services, const StartupHost& startup) {
    // The window is the Qt parent and deletes the desk, so callers must not delete it.
    auto* desk = new SelectListDesk(&window, game);
    SelectListHost& host = desk->host_;
    BindKeys(host, program, game);
    BindViews(host.Views, desktop, window, game, startup);
    BindListSound(SelectListOf(game), services);
    InstallSelectList(game);

    desk->widget_ = new SelectListWidget(game, host, &window);
    desk->widget_->setObjectName(QStringLiteral("SelectList"));
    desk->widget_->setGeometry(kLeft, kTop, kWidth, kHeight);
    desk->widget_->Sync();

    menus::MenuSystem& menus = desktop.Menus();
    menus.Hooks().selectListEnabled = [&game] { return SelectListOf(game).Enabled; };
    menus.Hooks().selectListKeyDown = [desk](int16_t keyCode, int16_t shift) {
        desk->KeyDown(keyCode, shift);
    };
    game.Tick.HandOvers.RememberLocation = [&program](Game& g) {
        RememberLocation(g, program.Locations);
    };
    auto& history = program.KeyCommands.Doors.DisplayHistory;
    // A history door already set is kept. history is a reference, so the assignment lands in the
    // program's Doors.
    if (!history) {
        // speech is null for other services, and the history key then does nothing.
        auto* speech = dynamic_cast<DesktopServices*>(&services);
        history = [&game, speech](int16_t historyType) {
            if (speech != nullptr) DisplayHistory(game, historyType, speech->Speech().History);
        };
    }
    return *desk;
}

SelectListDesk* FindSelectList(QObject& window) {
    // Matches the object name set in the constructor; change both together.
    return window.findChild<SelectListDesk*>(QStringLiteral("SelectListDesk"));
}

} // namespace vellumar
