// The new-game wizard: the chain of menus and spoken questions from "New Game" to a running
// game. The map menu (a random map of four sizes or a map file), the skill or speed menu,
// the world-kind menu, then in one go the rule set, players, mirror and placement
// questions, the build, the sides, the alliances, the handicap, the home cities, the
// saved-game name and the first period.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_folders.h"
#include "app/new_game_setup.h"
#include "dialogs/file_chooser.h"
#include "menus/menu_engine.h"
#include "world/game.h"
#include "world/hook_list.h"

namespace vellumar {

// What the wizard and the single-player menu need of the program.
struct NewGameHost {
    const AppFolders* Folders = nullptr; // settled by start-up; must outlive the menus
    // The file chooser: the chosen path, "" on Cancel; a refusal in `message`.
    std::function<std::string(const dialogs::ChooseFileRequest& request, std::string& message)>
        ChooseFile;
    // The wall clock as the player reads it (the saved game's name). Unset: the local time.
    std::function<std::tm()> Now;
    // The period ends at the next tick of the fast timer (a loaded game goes on).
    std::function<void()> RequestEndTurn;
};

inline HookList ListHooks(const NewGameHost& host) {
    const auto& [Folders, ChooseFile, Now, RequestEndTurn] = host;
    return HookList("NewGameHost")
        .Required("Folders", Folders)
        .Required("ChooseFile", ChooseFile)
        .Optional("Now", Now, "the saved game is named by the local time, as the player reads it")
        .Required("RequestEndTurn", RequestEndTurn);
}

// By two players 0..5: 1 allied (and a player with himself), -1 at war, 0 not yet decided.
using AllianceTable = std::array<std::array<int16_t, kPlayerSlots>, kPlayerSlots>;

// The wizard's own state between its menus.
struct NewGameWizard {
    NewGameHost Host;
    NewGameSetup Setup;
    std::vector<std::string> MapFiles;   // the list of map files on show, without ".mf"
    std::string MapFolder;               // the folder of that list, ending in "/"
    std::string BaseName;                // the game's name before the date and time
    int16_t MapWidth = 0, MapHeight = 0; // the random map's size
    std::filesystem::path SaveFolder;
    std::string SaveExtension;
    std::string RuleSetPath;
    AllianceTable Alliances{};
};

// The wizard's menu handlers ("SINGLEUSER//NE" and the "BATTLETYPE" menus).
std::vector<menus::MenuRoute> NewGameWizardRoutes(std::shared_ptr<NewGameWizard> wizard);

// Asks which players are allied; on No to the first question everybody is at war. Each
// player keeps at least one enemy: one who allied with everybody is asked again. Ends with
// each player's AllyMask built from the table. False when the player cancelled or the
// program is ending.
bool AskAlliances(Game& game, AllianceTable& alliances);

// Gives free cities near the local player's first enemy city to its owner until the sides
// are even, plus one city per skill level. Only on a map of more than 5 cities and no other
// units.
void BalanceStartingCities(Game& game);

// The names of the map files (".mf" in any case) of a folder, without the extension, in
// name order; at most 50. None for a missing folder.
std::vector<std::string> ListMapFiles(const std::filesystem::path& folder);

} // namespace vellumar
