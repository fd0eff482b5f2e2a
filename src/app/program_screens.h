// The program's own screens on the select list, wired into the menus: the options screen
// (the main and controls menus' "Options") and the sound review (the help menu's "Sound
// Reference"); and whether a modal dialog holds the screen, which the turn clock reads to
// hold its countdown and its time-out.
#pragma once

namespace vellumar {

class DesktopProgram;
class MainWindow;
struct Game;
struct StartupHost;
struct OptionsListHost;

// The options screen's host: the menu list, the speech settings and the visual map.
OptionsListHost ProgramOptionsHost(DesktopProgram& desktop, MainWindow& window, Game& game,
                                   const StartupHost& host);

// Sets the menus' loadOptions and soundReview hooks. The database and the folders are read
// when a screen opens, so this may run before start-up has filled them.
void WireProgramScreens(DesktopProgram& desktop, MainWindow& window, Game& game,
                        const StartupHost& host);

// Closes the options screen: reads it back, applies and saves. The select list's Enter and
// Escape on the options call it.
void CloseProgramOptions(DesktopProgram& desktop, MainWindow& window, Game& game,
                         const StartupHost& host);

// A modal dialog is up (a spoken question, the dialog built at run time, the file chooser)
// or the host says one holds the dialog window.
bool ProgramDialogOpen(const StartupHost& host);

} // namespace vellumar
