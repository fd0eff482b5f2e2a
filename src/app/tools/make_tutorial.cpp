// Build tool: makes the program folder's "tutorial.sf", the small game a new player is
// offered first, with the game's own set-up and saving code, so the file always matches
// the saved-game layout and the rule set it is built with.
//   vellumar-make-tutorial RULE-SET OUTPUT
// builds a 20 by 20 random map from a fixed seed with two sides, the player and one
// computer side at the easiest level, each with its starting city, and saves it as OUTPUT
// ready for its first period. Anything that goes wrong is printed and fails the build.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/new_game.h"
#include "app/new_game_numbers.h"
#include "app/new_game_setup.h"
#include "gamestate/compiled_rule_set.h"
#include "gamestate/game_files.h"
#include "world/game.h"
#include "world/quiet_services.h"

namespace fs = std::filesystem;
using namespace vellumar;

namespace {

constexpr uint32_t kTutorialSeed = 20251214;
constexpr int16_t kTutorialSide = 20;
constexpr int16_t kTutorialLandShare = 50;
constexpr int16_t kTutorialPlayers = 2;
constexpr int16_t kEasiest = 0;

// Services with nobody at the keyboard: every message is printed, so that a build that
// would have shown the player one fails instead of making a game he would not expect.
class BuildServices final : public QuietServices {
  public:
    int messages = 0;
    void Say(std::string_view text, int16_t) override { Print("said", text); }
    int16_t MsgBox2(std::string_view text, int16_t, std::string_view, int16_t) override {
        ++messages;
        Print("message", text);
        return kAnswerOk;
    }

    // A fixed time of saving, so that every build makes the same bytes.
    std::string SaveTimeText() override { return "Sunday, December 14, 2025 at 12:00PM"; }

  private:
    static void Print(std::string_view kind, std::string_view text) {
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(kind.size()), kind.data(),
                     static_cast<int>(text.size()), text.data());
    }
};

int Fail(const std::string& why) {
    std::fprintf(stderr, "vellumar-make-tutorial: %s\n", why.c_str());
    return 1;
}

// The sides: the player's own and the computer's, named as the new-game wizard names them.
void SetUpSides(Game& game) {
    game.Players[1].PlayerName = game.Players[1].DisplayName = "Player 1";
    game.Players[2].PlayerName = game.Players[2].DisplayName = "Enemy";
    game.Players[2].IsComputer = -1;
    game.GameWide.HasComputerPlayers = -1;
    game.GameWide.AiDifficultyLevel = kEasiest;
    game.GameWide.TurnBonusSeconds = TurnBonusSecondsFor(kEasiest);
    game.TurnNumber = 0;
    game.GameWide.GameName = "tutorial"; // the player's copy keeps his progress
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return Fail("usage: vellumar-make-tutorial RULE-SET OUTPUT");
    const fs::path ruleSet = argv[1];
    const fs::path output = argv[2];
    BuildServices services;
    GameOptions options;
    Game game(services, options, kTutorialSeed);
    if (LoadUnitDefinitionString(game, ruleSet) != 0)
        return Fail("cannot load the rule set " + ruleSet.string());

    NewGameSetup setup;
    setup.Folders.DataFolder = output.parent_path();
    setup.Folders.UnitDefinitionsFolder = ruleSet.parent_path();
    InitializeBeginningOfGame(game, setup);
    game.GameWide.LandPercent = kTutorialLandShare;
    game.GameWide.MaxPlayers = kTutorialPlayers;
    game.PlayerCount = kTutorialPlayers;
    game.LocalPlayer = 0; // no questions about the player's own city while building
    if (StartNewGame(game, setup, kTutorialSide, kTutorialSide) != 0)
        return Fail("the map could not be set up");
    HandOverStartingCities(game, setup, false);
    // Made with nobody at the keyboard: a home city that would have asked its player what to
    // build starts with the rule set's default production instead.
    for (int16_t p = 1; p <= kTutorialPlayers; ++p) {
        const int16_t city = game.Players[p].StartingCity;
        if (city > 0 && game.Units.Production[city] == 0)
            game.Units.Production[city] = game.Rules.General.DefaultBuild;
    }
    game.LocalPlayer = 1;
    SetUpSides(game);
    for (int16_t p = 1; p <= kTutorialPlayers; ++p)
        if (game.Players[p].StartingCity == 0)
            return Fail("player " + std::to_string(p) + " has no starting city");

    std::string path = output.string();
    if (SaveGameFile(game, setup.Folders, path) != 0 || services.messages != 0)
        return Fail("cannot write " + output.string());
    return 0;
}
