// The toolbox runs of the toolbox menu: each chooses (or creates) a unit-definition text
// file, compiles it in check mode until it is clean, backs it up, runs one section editor
// and compiles it again. Also the menu's compile and open-in-editor items.
#pragma once

#include <cstdint>
#include <string_view>

#include "toolbox/toolbox.h"

namespace vellumar::toolbox {

// How a run ends: with no menu open, or back in the main menu.
enum class RunEnd { NoMenu, MainMenu };

inline constexpr std::string_view kBackupSuffix = "_Backup";
inline constexpr std::string_view kLoadTitle = "Select XML text File to Load";
inline constexpr std::string_view kEditTitle = "Select XML text File to edit in your text editor";

RunEnd GeneralSectionRun(Toolbox& toolbox); // "TOOLBOX//GE"
RunEnd UnitBlockRun(Toolbox& toolbox);      // "TOOLBOX//UN"
RunEnd AttackTableRun(Toolbox& toolbox);    // "TOOLBOX//AT"
RunEnd BuildTableRun(Toolbox& toolbox);     // "TOOLBOX//BU"
RunEnd CompileRun(Toolbox& toolbox);        // "TOOLBOX//CR"
RunEnd EditRun(Toolbox& toolbox);           // "TOOLBOX//ED"

} // namespace vellumar::toolbox
