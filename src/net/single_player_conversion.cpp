/*
 * Rewrites a running network game in memory as a two-sided game against the computer and saves it.
 * The name is checked and the questions are asked before the game is touched, so refusing there
 * changes nothing. The answers then steer one pass over the units, after which the player records
 * and network marks are set to match and the file is written.
 */
#include "net/single_player_conversion.h"

#include <algorithm>
#include <array>
#include <string>

#include "gamestate/game_files.h"
#include "world/game.h"

namespace vellumar {

namespace {

constexpr std::string_view kTransferHeading = "Transfer Units to Computer Control";
constexpr std::string_view kComputerQuestion =
    "Would you like  the computer to continue playing its own units? Otherwise they will be "
    "deleted.";
constexpr std::string_view kNobodyLeft =
    "You need someone to play against.  Would you like to retry answering these questions?";
constexpr std::string_view kEnemyName = "Enemy";
constexpr int16_t kHighPriority = -1;
constexpr int16_t kSinglePlayerSelf = 1;
constexpr int16_t kSinglePlayerEnemy = 2;

enum Answer : int16_t { kRemove = 1, kToComputer = 2 };

// The game's name comes from the host: it must stay a plain file name in the folder.
bool IsPlainFileName(std::string_view name) {
    // Refuses two dots in a row anywhere, so "Round..2" fails while "Round 1.2" passes.
    if (name.empty() || name.find("..") != std::string_view::npos) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // The cast keeps bytes above 0x7F, negative where char is signed, from being taken for
        // control characters.
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
    });
}

bool Asks(Game& game, std::string_view text, std::string_view heading) {
    return game.services.MsgBox2(text, kMsgBoxYesNo, heading, kHighPriority) == kAnswerYes;
}

// The answers for every player but the converting one; the number given to the computer.
int AskPlayers(Game& game, std::array<int16_t, kPlayerSlots>& answers) {
    // Clears the answers of an earlier round when the questions are asked again.
    answers.fill(kRemove);
    const int16_t local = game.LocalPlayer;
    if (game.PlayerCount <= 2) {
        // With two players there is nothing to ask: the opponent goes to the computer, and the 1
        // returned ends the caller's loop at once.
        for (int16_t player = 1; player <= 2; ++player)
            if (player != local) answers[player] = kToComputer;
        return 1;
    }
    int given = 0;
    for (int16_t player = 1; player <= game.PlayerCount; ++player) {
        const PlayerRecord& record = game.Players[player];
        // A slot with neither a handle nor a computer player is empty and gets no question; its
        // answer stays kRemove.
        if (player == local || (record.GamerHandle.empty() && record.IsComputer == 0)) continue;
        const std::string question =
            record.IsComputer != 0
                ? std::string(kComputerQuestion)
                : "Would you like " + record.DisplayName +
                      "'s units given to the computer? Otherwise, they will be deleted.";
        if (Asks(game, question, kTransferHeading)) answers[player] = kToComputer, ++given;
    }
    return given;
}

// Every unit to its new side: the converting player's to player 1, the computer's to
// player 2; the others' cities become free and their other units are removed.
void HandOverUnits(Game& game, const std::array<int16_t, kPlayerSlots>& answers) {
    UnitTable& units = game.Units;
    // Each unit is judged once, by its old owner. With player 3 converting, players 1 and 4 given
    // to the computer and player 2 refused, units of 3 go to 1, those of 1 and 4 go to 2, cities
    // of 2 become free and the rest of 2 is removed.
    for (int16_t unit = 1; unit <= units.UnitCount; ++unit) {
        const int16_t owner = units.Owner[unit];
        if (units.UnitType[unit] == 0 || owner < 1 || !IsPlayerIndex(owner)) continue;
        if (owner == game.LocalPlayer) {
            units.Owner[unit] = kSinglePlayerSelf;
        } else if (answers[owner] == kToComputer) {
            units.Owner[unit] = kSinglePlayerEnemy;
        } else if (game.TypeOf(unit).CityType != 0) {
            units.Owner[unit] = 0;
        } else {
            // Type 0 marks an entry without a unit, the same mark the loop skips above; the other
            // units keep their numbers.
            units.UnitType[unit] = 0;
        }
    }
}

} // namespace

bool ConvertToSinglePlayerGame(Game& game, const std::filesystem::path& singlePlayerFolder,
                               std::string_view gameName, bool& remoteGame, bool& copyPending) {
    if (!IsPlainFileName(gameName)) {
        copyPending = false;
        game.services.Say(kUnusableGameName, 0);
        return false;
    }
    std::array<int16_t, kPlayerSlots> answers{};
    for (;;) {
        copyPending = false;
        if (AskPlayers(game, answers) > 0) break;
        // The last way out that leaves the game as it was, apart from copyPending.
        if (!Asks(game, kNobodyLeft, "Warning")) return false;
    }
    // Must run while LocalPlayer still holds the old number, since that is how the player's own
    // units are found.
    HandOverUnits(game, answers);
    if (game.LocalPlayer != kSinglePlayerSelf && IsPlayerIndex(game.LocalPlayer)) {
        // Copied before slot 2 becomes the enemy: when the converting player is number 2, his
        // record would otherwise be overwritten first.
        game.Players[kSinglePlayerSelf] = game.Players[game.LocalPlayer];
        game.LocalPlayer = kSinglePlayerSelf;
    }
    PlayerRecord& enemy = game.Players[kSinglePlayerEnemy];
    enemy.PlayerName = enemy.DisplayName = std::string(kEnemyName);
    enemy.IsComputer = -1; // a human made the enemy must still move
    game.GameWide.HasComputerPlayers = -1;
    remoteGame = false;
    game.Announcements.RemoteGame = 0;
    game.UnitsOnMap.NetworkGameName.clear();
    GameFileFolders folders;
    folders.DataFolder = singlePlayerFolder;
    // The ending is appended to the name, not set as an extension, so "Round 1.2" becomes "Round
    // 1.2.sf" and keeps its last part.
    std::string path = (singlePlayerFolder / (std::string(gameName) + ".sf")).string();
    // A failed save has spoken its own error: it must not pass for a copy made.
    if (SaveGameFile(game, folders, path) != 0) return false;
    game.services.Say(kSinglePlayerCreated, 0);
    return true;
}

void MakePendingSinglePlayerCopy(Game& game, const std::filesystem::path& singlePlayerFolder) {
    if (game.Combat.SinglePlayerCopyPending == 0) return;
    bool remote = game.Announcements.RemoteGame != 0;
    bool pending = true;
    const std::string name = game.GameWide.GameName;
    ConvertToSinglePlayerGame(game, singlePlayerFolder, name, remote, pending);
    // Cleared whatever the outcome, so a declined or failed copy is not tried again.
    game.Combat.SinglePlayerCopyPending = 0;
}

} // namespace vellumar
