// The map builder in the desktop program: its keys and menus wired, the file chooser and the
// configuration form as run-time dialogs on the main window, the visual map.
#pragma once

#include <optional>

#include "dialogs/dialog_hooks.h"
#include "dialogs/gen_dialog_state.h"
#include "mapbuilder/builder_state.h"

class QWidget;

namespace vellumar {

struct Game;
struct Program;
class MainWindow;
class Services;
namespace menus {
class MenuSystem;
}

namespace mapbuilder {

// Shows the configuration form as a "MAPBUILD" run-time dialog and waits for it; nullopt,
// after a beep, when another dialog holds the screen. The password box is masked: its text
// is neither shown nor spoken (its length is).
std::optional<dialogs::GenDialogResult> ShowMapConfigDialog(const MapConfigForm& form,
                                                            dialogs::GenDialogState& state,
                                                            dialogs::GenDialogLayout& layout,
                                                            const dialogs::DialogHooks& hooks,
                                                            QWidget* parent);

// The builder's keys, menus and desktop doors; its file chooser and form speak and ask
// through the program's dialog hooks. Everything passed must outlive the menus.
void WireMapBuilderDesk(Program& program, Game& game, menus::MenuSystem& menus, Services& services,
                        MainWindow& window, const dialogs::DialogHooks& dialogHooks);

} // namespace mapbuilder
} // namespace vellumar
