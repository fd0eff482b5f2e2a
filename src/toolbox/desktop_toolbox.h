// The toolbox on the desktop: the spoken file chooser in a dialog window, the system
// clipboard, the program's folders and the sound engine's sound-pack creator.
#pragma once

#include <string_view>

#include "dialogs/dialog_hooks.h"
#include "toolbox/toolbox.h"

class QWidget;

namespace vellumar {
class Services;
struct AppFolders;
namespace menus {
class MenuSystem;
}
} // namespace vellumar

namespace vellumar::toolbox {

// Puts a text on the system clipboard, replacing what was there.
void SetSystemClipboardText(std::string_view text);

// The toolbox's host for the desktop program. `folders` is read at each use, so it may be
// settled after this call; it, `services` and `dialogHooks` (the program's own, which the
// file chooser speaks and asks through) must outlive the host.
ToolboxHost DesktopToolboxHost(Services& services, const AppFolders& folders, QWidget* parent,
                               const dialogs::DialogHooks& dialogHooks);

// Gives the menus the builder's menu and the toolbox menu, working through `host`.
void WireToolbox(menus::MenuSystem& menus, ToolboxHost host);

} // namespace vellumar::toolbox
