// The select list put into the program: the list widget on the main window, its keys bound
// to the program's key dispatcher, key map and keyboard latch, the list loop of the
// program's sound, the menus' commands routed to it while it is open, and the hand-overs
// of the reports, the movement tick and the history key.
#pragma once

#include <QObject>
#include <functional>

#include "dialogs/select_list_keys.h"

namespace vellumar {

struct Program;
struct StartupHost;
class DesktopProgram;
class MainWindow;
class Services;
class SelectListWidget;

// Owns the list's host for the life of the main window (a child object of it).
class SelectListDesk : public QObject {
    Q_OBJECT
  public:
    SelectListDesk(QObject* parent, Game& game);

    SelectListHost& Host() { return host_; }
    SelectListWidget& Widget() { return *widget_; }
    // Runs a key as the list's own key event would (a menu's command value, shift 0).
    void KeyDown(int16_t keyCode, int16_t shift);

  private:
    friend SelectListDesk& WireSelectList(DesktopProgram&, Program&, MainWindow&, Game&, Services&,
                                          const StartupHost&);
    Game& game_;
    SelectListHost host_;
    SelectListWidget* widget_ = nullptr;
};

// Puts the select list on the window and wires it to the program, its menus and its
// options and sound-review screens.
SelectListDesk& WireSelectList(DesktopProgram& desktop, Program& program, MainWindow& window,
                               Game& game, Services& services, const StartupHost& startup);

// The select list of a main window; nullptr before it is wired.
SelectListDesk* FindSelectList(QObject& window);

} // namespace vellumar
