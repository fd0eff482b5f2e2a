#include "app/quit.h"

#include <cctype>
#include <string>

#include "audio/cues.h"
#include "combat/game_result.h"
#include "gamestate/game_files.h"
#include "world/game.h"

namespace vellumar {
namespace {

constexpr std::string_view kHandOverChoice = "|Let the computer take over my game";
constexpr std::string_view kAbandonChoice = "|Abandon this not yet started game";
constexpr std::string_view kUseMultiPlayerMenus =
    "Use the MultiPlayer menus to end this game. Select 'Abandon this game' selection";
constexpr std::string_view kSurrenderHeading = "Surrender";
constexpr std::string_view kSurrenderLocal =
    "Are you sure you would like to surrender and have the game deleted?";
constexpr std::string_view kSurrenderNetwork =
    "Are you sure you would like to surrender? You will not be able to continue this game at a "
    "later time.";

bool NetworkGame(const Game& game) {
    return game.Announcements.RemoteGame != 0;
}
bool NotStarted(const Game& game) {
    return NetworkGame(game) && game.Movement.MoveLock != 0;
}

// Refuses the leaving answers while a network game has not started.
bool RefusedBeforeStart(Game& game) {
    if (!NotStarted(game)) return false;
    game.services.Say(kUseMultiPlayerMenus, 0);
    return true;
}

// A surrendered network game's file goes, but only the turn file of this very game.
void DeleteTurnFile(Game& game, const std::filesystem::path& currentFile) {
    if (currentFile.empty()) return;
    const std::filesystem::path turnFile = TurnFilePath(game, game.Period.Folders.Files);
    if (currentFile.lexically_normal() != turnFile.lexically_normal()) return;
    std::error_code ignored;
    std::filesystem::remove(currentFile, ignored);
}

void Surrender(Game& game, const std::filesystem::path& currentFile) {
    if (RefusedBeforeStart(game)) return;
    const std::string_view question = NetworkGame(game) ? kSurrenderNetwork : kSurrenderLocal;
    if (game.services.MsgBox2(question, kMsgBoxYesNo, kSurrenderHeading, -1) != kAnswerYes) return;
    PlayLostGameSound(game);
    if (NetworkGame(game)) DeleteTurnFile(game, currentFile);
    EndGameToMenu(game);
}

} // namespace

std::string QuitQuestion(const Game& game) {
    std::string spec(kQuitQuestion);
    if (NetworkGame(game) && game.LocalPlayer != 1) spec += kHandOverChoice;
    if (NotStarted(game)) spec += kAbandonChoice;
    return spec + std::string(kQuitChoices);
}

void quit(Game& game, const std::filesystem::path& currentFile) {
    const std::string answer = game.services.picklist(QuitQuestion(game), 0, "null");
    std::string pair = answer.substr(0, 2);
    for (char& c : pair)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (pair == "AB") return EndGameToMenu(game);
    if (pair == "NO") {
        if (RefusedBeforeStart(game)) return;
        game.Combat.QuitAtPeriodEnd = -1;
        game.services.Say(kQuitScheduledText, 0);
        return;
    }
    if (pair == "EM") {
        if (RefusedBeforeStart(game)) return;
        game.Combat.QuitAtPeriodEnd = -1;
        game.Period.TurnSecondsElapsed = kForcedTimeOutSeconds;
        if (NetworkGame(game)) EndGameToMenu(game);
        return;
    }
    if (pair == "SU") Surrender(game, currentFile);
}

} // namespace vellumar
