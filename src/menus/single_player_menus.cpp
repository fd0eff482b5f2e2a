/*
 * Adds the single-player part of the menus: a menu of two items, the wizard's routes for a new
 * game and the loading of a saved one. One wizard object is shared by its own routes and the load
 * route, which takes the host's folders and callbacks from it. A load that is cancelled, declined
 * or failed leads back to the main menu.
 */
#include "menus/single_player_menus.h"

#include <cmath>
#include <system_error>

#include "gamestate/game_files.h"
#include "world/game.h"

namespace vellumar::menus {
namespace {

constexpr std::string_view kMainMenu = "MENU//01";
constexpr int32_t kGameNumbers = 32767;

void SinglePlayerMenu(MenuSystem& menus) {
    menus.GameState().Announcements.RemoteGame = 0;
    menus.Say("Single-User Menu", 0);
    menus.SetupMenu(std::vector<std::string>{"New Game", "Load a Previously-started Game"},
                    "SINGLEUSER", 0);
}

// Depth and slot 1 are reset first, so the main menu opens as the root however deep the player
// was.
void BackToMainMenu(MenuSystem& menus) {
    menus.State().MenuDepth = 1;
    menus.State().MenuHistory[1] = std::string(kMainMenu);
    menus.MenuRoutine(kMainMenu, 0);
}

// Chooses a saved game in the single-player folder, loads it and lets it go on: the
// first tick of the fast timer ends the period it was saved in.
void LoadSavedGame(MenuSystem& menus, const NewGameHost& host) {
    Game& game = menus.GameState();
    if (host.Folders == nullptr || !host.ChooseFile) return menus.NotAvailable();
    const std::filesystem::path folder = host.Folders->SinglePlayerFolder;
    // With an error code passed in, a folder that cannot be created does not throw.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::string message;
    std::string path = host.ChooseFile({folder.string() + "/", "*.sf", dialogs::kChooseNameBox,
                                        "Select Game File to Load", "", ""},
                                       message);
    // A path ending in a slash is a folder without a file name, so it counts as no choice, like an
    // empty one.
    if (path.empty() || path.back() == '/') return BackToMainMenu(menus);
    if (game.Announcements.RemoteGame != 0 &&
        game.services.MsgBox2("There appears to be  a remote game in progress or just starting. "
                              "Would you like to play this game anyway?",
                              kMsgBoxYesNo, "Game In Progress", -1) != kAnswerYes)
        return BackToMainMenu(menus);
    menus.CloseListBox();
    // Gives 1..32767, the top of int16_t, for a random value from 0 up to but not including 1: 0.5
    // gives 1 + 16383 = 16384.
    game.Combat.NetworkGameNumber = static_cast<int16_t>(1 + std::floor(kGameNumbers * game.Rnd()));
    GameFileFolders folders{host.Folders->DataFolder, host.Folders->MultiPlayerFolder,
                            host.Folders->SystemUnitDefinitionsFolder};
    int16_t flags = 0;
    // Any result but 0 is a failure and leaves before the game is marked as in progress.
    if (LoadGameFile(game, folders, path, flags) != 0) return BackToMainMenu(menus);
    game.Combat.GameInProgress = -1;
    game.Movement.MoveLock = 0;
    game.Queue.MoveQueueCount = -1;
    if (host.RequestEndTurn) host.RequestEndTurn();
}

} // namespace

void AddSinglePlayerMenus(MenuSystem& menus, NewGameHost host) {
    auto wizard = std::make_shared<NewGameWizard>();
    wizard->Host = host;
    menus.Hooks().singlePlayerMenu = [&menus] { SinglePlayerMenu(menus); };
    menus.AddRoutes(NewGameWizardRoutes(wizard));
    menus.AddRoutes({{"SINGLEUSER//LO", "",
                      [wizard](MenuSystem& m, MenuCall&) { LoadSavedGame(m, wizard->Host); }}});
}

} // namespace vellumar::menus
