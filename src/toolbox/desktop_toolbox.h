// The toolbox on the desktop: the spoken file chooser in a dialog window, the system
// clipboard, the program's folders and the sound engine's sound-pack creator.
#pragma once

#include <functional>
#include <string_view>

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
// settled after this call; it and `services` must outlive the host. `speaksOwnControls`
// says whether the chooser voices its controls itself (no screen reader reads them).
ToolboxHost DesktopToolboxHost(Services& services, const AppFolders& folders, QWidget* parent,
                               std::function<bool()> speaksOwnControls = {});

// Gives the menus the builder's menu and the toolbox menu, working on the desktop.
void WireToolbox(menus::MenuSystem& menus, Services& services, const AppFolders& folders,
                 QWidget* parent, std::function<bool()> speaksOwnControls);

} // namespace vellumar::toolbox
