// The desktop program as `main` builds it: the program's state, the main window, the
// services that speak, play and ask through the desktop, the game, and the start-up that
// joins them. The seams of the desktop's services are wired here, in desktop_app.cpp; those
// of the menus, timers, dialogs, connection and game hand-overs by DesktopProgram, which the
// tests' own programs share. The seam check builds this as `main` does and then asks every
// hook table for its empty hooks.
#pragma once

#include <filesystem>
#include <memory>

#include "app/app_folders.h"
#include "app/desktop_program.h"
#include "app/desktop_services.h"
#include "app/main_window.h"
#include "app/program.h"
#include "world/game.h"
#include "world/hook_list.h"

namespace vellumar {

// Where the program finds its own files and proposes the player's, and where it keeps the
// data folder's path between runs.
struct DesktopPlaces {
    std::filesystem::path ProgramFolder;
    std::filesystem::path DocumentsFolder;
    std::filesystem::path TempFolder;
    DataFolderStore Store;
};

class DesktopApp {
  public:
    explicit DesktopApp(DesktopPlaces places);
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    Program& ProgramState() { return program_; }
    MainWindow& Window() { return window_; }
    DesktopServices& Services() { return services_; }
    Game& GameState() { return game_; }
    DesktopProgram& Desktop() { return *desktop_; }

    // Every hook table of the program; `Empty()` names the required hooks left empty.
    HookList ListHooks();

  private:
    void WireServices();
    StartupHost MakeStartupHost(DesktopPlaces places);

    Program program_;
    MainWindow window_;
    DesktopServices services_;
    Game game_;
    std::unique_ptr<DesktopProgram> desktop_;
};

} // namespace vellumar
