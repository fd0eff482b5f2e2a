/*
 * Leads the player from the map menu to a running game. The routes at the end tie menu ids to the
 * steps: a map size leads to the skill and then the world kind, while a list of map files goes
 * straight to the last step. The steps keep their answers in the shared NewGameWizard and in the
 * Game, and tell choices apart by the last two characters of the menu id. The last step asks what
 * remains, then builds the map, settles the sides, names the save and starts play; giving up there
 * mostly ends in the main menu.
 */
#include "app/new_game_wizard.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "app/home_cities.h"
#include "app/map_shapes.h"
#include "app/new_game.h"
#include "app/new_game_numbers.h"
#include "app/rule_set_choice.h"
#include "audio/announce.h"
#include "combat/end_of_period.h"
#include "gamestate/game_files.h"
#include "net/payloads.h"
#include "reports/unit_names.h"
#include "world/cell_occupants.h"
#include "world/regions.h"
#include "world/unit_creation.h"
#include "world/unit_rules.h"

namespace vellumar {

namespace {

using menus::MenuCall;
using menus::MenuSystem;

constexpr std::string_view kMainMenu = "MENU//01";
constexpr int16_t kHighPriority = -1; // no low-priority default: the question is always put
constexpr int16_t kYesNoCancel = 3;
constexpr int16_t kErrorBox = 16;
constexpr int16_t kHighestSkill = 4;
constexpr int16_t kMinPlayers = 2;
constexpr int16_t kMostMapFiles = 50;
// Balancing needs more cities than this: a map with five is left alone, one with six is
// considered.
constexpr int16_t kBalanceMinCities = 5;
// Distances are compared strictly with this, so a city exactly 100 away is out of reach.
constexpr int16_t kBalanceReach = 100;
constexpr int32_t kPointsPerCell = 40;
constexpr int32_t kGameNumbers = 32767;
constexpr int32_t kPeriodOverSeconds = 10000;
constexpr size_t kLeastMemorySlots = 11; // entries 0..10
constexpr std::string_view kDebugLogName = "debug.txt";
// The game server's messages: a new game (operation 15, its kind and the game type byte),
// and a game message to the lobby (operation 3, game operation 4).
constexpr int16_t kServerCreateGame = 15;
constexpr std::string_view kServerGameKind = "VLR";
constexpr char kServerGameType = 2;
constexpr int16_t kServerGameMessage = 3;
constexpr int16_t kGameOpLobbyNote = 4;

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// An id shorter than two characters comes back whole, which keeps the subtraction from wrapping
// round.
std::string LastTwo(std::string_view id) {
    return std::string(id.size() >= 2 ? id.substr(id.size() - 2) : id);
}

bool IsRemote(const Game& game) {
    return game.Announcements.RemoteGame != 0;
}

// Every path that gives up: the main menu at the given level.
void ToMainMenu(MenuSystem& menus, int16_t depth) {
    menus.State().MenuDepth = depth;
    menus.State().MenuHistory[1] = std::string(kMainMenu);
    menus.MenuRoutine(kMainMenu, 0);
}

// For a draw from 0 up to but not including 1 the result runs from 1 to 32767, the largest
// int16_t. A draw of 0.5 gives floor(16383.5) + 1 = 16384.
int16_t DrawGameNumber(Game& game) {
    return static_cast<int16_t>(1 + std::floor(kGameNumbers * game.Rnd()));
}

// A clock supplied by the host takes precedence over the system's local time.
std::tm Now(const NewGameHost& host) {
    if (host.Now) return host.Now();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// ---- step 1: the map menu ----------------------------------------------------------

void StartWizard(MenuSystem& menus, NewGameWizard& wizard) {
    Game& game = menus.GameState();
    // This test comes before the first change to the game, so a refused start leaves the running
    // network game's number and state as they were.
    if (IsRemote(game) && game.Combat.GameInProgress != 0) {
        game.services.MsgBox2("There is a remote game in progress or starting.", kMsgBoxOk, "Error",
                              kHighPriority);
        return ToMainMenu(menus, 1);
    }
    game.Combat.NetworkGameNumber = DrawGameNumber(game);
    InitializeBeginningOfGame(game, wizard.Setup);
    menus.Say("Map Type or Size", 1);
    std::vector<std::string> items;
    for (const MapSizeChoice& size : RandomMapSizes())
        items.emplace_back(size.item);
    // ChooseMap recognises these two entries by "CU" and "YO", which match the first letters of
    // their texts, just as the codes in the size table match theirs.
    items.emplace_back("Custom Maps");
    items.emplace_back("Your Own Maps");
    menus.SetupMenu(items, "BATTLETYPE", 0);
    // Both file flags are cleared because an earlier pass through the wizard may have set them,
    // and ChooseWorld would then take a world kind for a map file.
    game.BuiltMapGame = 0;
    menus.State().MapFromFile = 0;
    game.GameWide.AiDifficultyLevel = 0;
}

// ---- step 2: a map size, or a list of map files -------------------------------------

void ShowMapFiles(MenuSystem& menus, NewGameWizard& wizard, const std::filesystem::path& folder) {
    Game& game = menus.GameState();
    // The slash is added here because ChooseWorld joins folder, name and extension as plain text.
    wizard.MapFolder = folder.string() + "/";
    wizard.MapFiles = ListMapFiles(folder);
    if (wizard.MapFiles.empty()) {
        game.services.MsgBox2("No maps found", kMsgBoxOk, "VLR", kHighPriority);
        --menus.State().MenuDepth; // the map menu stays
        return;
    }
    std::vector<menus::MenuItemSpec> items;
    for (size_t k = 0; k < wizard.MapFiles.size(); ++k)
        items.push_back(menus::PlainItem(wizard.MapFiles[k], static_cast<int>(k)));
    // The file list shares its menu name with the world kinds, so both arrive at ChooseWorld.
    // MapFromFile, set below, is what tells them apart. The skill step is skipped on this path.
    menus.SetupMenu(items, "BATTLETYPE3", 0);
    wizard.Setup.CurrentFilePath.clear();
    menus.State().MapFromFile = -1;
    game.BuiltMapGame = -1;
}

void ChooseMap(MenuSystem& menus, NewGameWizard& wizard, MenuCall& call) {
    Game& game = menus.GameState();
    const std::string code = LastTwo(call.id);
    const AppFolders* folders = wizard.Host.Folders;
    if (code == "CU" || code == "YO") {
        // Without the host's folders there is nowhere to look for map files, but the built-in
        // sizes still work.
        if (folders == nullptr) return menus.NotAvailable();
        return ShowMapFiles(menus, wizard,
                            code == "CU" ? folders->ProgramFolder / "custom maps"
                                         : folders->CustomMapsFolder);
    }
    const MapSizeChoice* size = FindMapSize(code);
    // An unknown code changes nothing and leaves the present menu standing.
    if (size == nullptr) return;
    // A path left from an earlier choice of a map file must not reach the build of a random map.
    wizard.Setup.CurrentFilePath.clear();
    game.GameWide.CursorPageStep = size->cursorPageStep;
    // The name is assigned afresh here, which drops whatever an earlier pass had added.
    // SettleRandomWorld later puts the world words before it and the skill after it.
    wizard.BaseName = std::string(size->prefix);
    wizard.MapWidth = size->width;
    wizard.MapHeight = size->height;
    menus.Say("Skill Level", 1);
    const auto skills = SkillLevelItems(IsRemote(game));
    menus.SetupMenu(std::vector<std::string>(skills.begin(), skills.end()), "BATTLETYPE2", 2);
}

// ---- step 3: the skill or speed ------------------------------------------------------

void ChooseSkill(MenuSystem& menus, NewGameWizard&, MenuCall& call) {
    Game& game = menus.GameState();
    // The item's position is the level, counted from 0, and the clamp keeps it within the five
    // entries of the menu: a position of 7 would become 4. The game's name shows the level plus
    // one.
    game.GameWide.AiDifficultyLevel = std::clamp<int16_t>(call.itemSelected, 0, kHighestSkill);
    const GeneralSettings& words = game.Rules.General;
    const std::string land = CapitalizeFirst(words.LandName);
    const std::string water = CapitalizeFirst(words.WaterName);
    menus.Say(land + " Versus " + water + " Battle Types", 1);
    menus.SetupMenu(std::vector<std::string>{"Random Battle Type",
                                             "Combination " + land + " and " + water + " Battle",
                                             water + " Battle", land + " Battle"},
                    "BATTLETYPE3", 0);
}

// ---- step 4: the questions of a random map --------------------------------------------

// The maximum number of players: asked until the answer is one of 2 to 5. False when the
// program is ending, which leaves every question unanswered.
bool AskMaxPlayers(Game& game) {
    for (;;) {
        const std::string answer = game.services.picklist(
            "p:What is the maximum number of players? (this would include any computer "
            "controlled players as well)|2|3|4|5",
            0, "null");
        // This must come before the answer is judged: an ending program leaves the question
        // unanswered, and the loop would otherwise ask for ever.
        if (game.services.Ending()) return false;
        // Just a single character is converted. An answer of "12" or an empty one becomes 0, fails
        // the range test and brings the question back.
        const int players = answer.size() == 1 ? answer[0] - '0' : 0;
        if (players >= kMinPlayers && players <= kMaxPlayers) {
            game.GameWide.MaxPlayers = static_cast<int16_t>(players);
            return true;
        }
    }
}

// Build points for the placement before a two-player network game. False when the program
// is ending.
bool AskPlacementPoints(Game& game, int16_t width, int16_t height) {
    // The mean of the two sides times 40: a 48 by 48 map recommends 1920 points, a 90 by 72 map 81
    // x 40 = 3240.
    const int32_t recommended = Nearest((width + height) / 2.0 * kPointsPerCell);
    for (;;) {
        const std::string answer = game.services.InputBox2(
            "How many unit build points would you and your opponent each like to use during "
            "the initial placement? (Maximum recommended is " +
                std::to_string(recommended) + ")",
            "Max Unit Points", "", "null");
        if (game.services.Ending()) return false;
        char* end = nullptr;
        const double value = std::strtod(answer.c_str(), &end);
        // The whole text has to be a finite number, so "12abc", "inf" and an empty answer are
        // asked again without a message, while "1e3" counts as 1000.
        if (answer.empty() || end == nullptr || *end != '\0' || !std::isfinite(value)) continue;
        // Rounding comes before the limit. On a 48 by 48 map the limit is 3840, so 3839.4 passes
        // as 3839 but 3839.6 becomes 3840 and is refused.
        const double points = std::nearbyint(value);
        // A number beyond 16 bits is too high, whatever the recommendation.
        if (points >= 2.0 * recommended || points > INT16_MAX) {
            game.services.MsgBox2("The placement point value is too high", kMsgBoxOk, "Error",
                                  kHighPriority);
            continue;
        }
        // The flag is only a request at this point. SetNetworkPlacementZones turns it into the
        // placement phase once the map has been built.
        game.GameWide.InitialPlacement = -1;
        game.Players[1].PlacementPoints = static_cast<int32_t>(points);
        game.Players[2].PlacementPoints = static_cast<int32_t>(points);
        return true;
    }
}

// False when the program is ending.
bool AskPlayersAndMirror(Game& game, NewGameWizard& wizard) {
    if (!AskMaxPlayers(game)) return false;
    if (!IsRemote(game)) {
        // In a local game the number asked for is the number playing. Each player from 2 up starts
        // allied with himself alone, one bit per player: player 3 gets 1 << 2 = 4.
        game.PlayerCount = game.GameWide.MaxPlayers;
        for (int16_t p = 2; p <= game.PlayerCount; ++p)
            game.Players[p].AllyMask = static_cast<int16_t>(1 << (p - 1));
    }
    // Cleared before the early returns, so that a mirror chosen in an earlier pass does not carry
    // over to a game where the question is not put.
    wizard.Setup.MirroredMap = 0;
    if (game.GameWide.MaxPlayers != kMinPlayers) return true;
    if (game.services.MsgBox2("To make the initial world map more fair, would you like your "
                              "side of the map to mirror the enemy's side?",
                              kMsgBoxYesNo, "Mirror Map", kHighPriority) != kAnswerYes)
        return true;
    wizard.Setup.MirroredMap = -1;
    // Placing units beforehand is offered only after a Yes to mirroring, in a network game of two.
    if (!IsRemote(game)) return true;
    if (game.services.MsgBox2(
            "Would you like to initially place units on the map before the game begins?",
            kMsgBoxYesNo, "Initial Unit Placement", kHighPriority) == kAnswerYes)
        return AskPlacementPoints(game, wizard.MapWidth, wizard.MapHeight);
    return true;
}

// The rule set, the land share and the game's name of a random map. False when the rule
// set was not chosen or the program is ending (the main menu is then on show).
bool SettleRandomWorld(MenuSystem& menus, NewGameWizard& wizard, std::string_view code) {
    Game& game = menus.GameState();
    RuleSetFolders folders;
    if (wizard.Host.Folders != nullptr)
        folders = {wizard.Host.Folders->SystemUnitDefinitionsFolder,
                   wizard.Host.Folders->UserUnitDefinitionsFolder};
    // The rule set comes first because its words for land and water are used below, both to
    // recognise the code and to build the name. Any result but 0 means none was chosen.
    if (SelectUnitDefinitions(game, folders, false, wizard.RuleSetPath) != 0) {
        ToMainMenu(menus, 0);
        return false;
    }
    const GeneralSettings& words = game.Rules.General;
    // A random number is drawn for the random kind alone, so the other kinds do not advance the
    // game's random sequence.
    const float draw = code == "RA" ? game.Rnd() : 0.0f;
    game.GameWide.LandPercent =
        LandShareForKind(code, words.LandName, words.WaterName, draw, game.GameWide.LandPercent);
    menus.CloseListBox();
    // The name grows at both ends. With the words "Land" and "Sea", a share of 30, the prefix
    // "Battle " and level 2 it ends as "Land and Sea Battle Skill 3".
    wizard.BaseName =
        WorldWords(game.GameWide.LandPercent, words.LandName, words.WaterName) + wizard.BaseName;
    if (!AskPlayersAndMirror(game, wizard)) {
        ToMainMenu(menus, 0);
        return false;
    }
    wizard.BaseName += "Skill " + std::to_string(game.GameWide.AiDifficultyLevel + 1);
    return true;
}

// ---- the build and the sides -----------------------------------------------------------

void EmptyDebugLog(const Game& game, const NewGameWizard& wizard) {
    // Opening with trunc is all the work: the unnamed stream empties or creates the file and
    // closes it at once. This happens only with debugging on and a data folder known.
    if (game.UnitsOnMap.DebugSwitch == 0 || wizard.Host.Folders == nullptr) return;
    std::ofstream(wizard.Host.Folders->DataFolder / kDebugLogName, std::ios::trunc);
}

// Clears names and connections only. AllyMask and PlacementPoints were already filled in by the
// questions before the build, so clearing them here would lose the answers.
void ResetPlayers(Game& game) {
    for (int16_t p = 1; p <= kMaxPlayers; ++p) {
        PlayerRecord& player = game.Players[p];
        player.GamerHandle.clear(), player.PlayerName.clear(), player.DisplayName.clear();
        player.FactionName = "0";
        game.Combat.PlayerConnectionState[p] = 0;
    }
}

// A map file's sides, its placement choice and its land share. False when the player
// cancelled the side choice.
bool SettleMapFileSides(Game& game) {
    // A result of 0 from ChooseSide is the player's cancel, and the caller then returns to the
    // main menu.
    if (ChooseSide(game, 1, IsRemote(game)) == 0) return false;
    if (game.GameWide.InitialPlacement != 0) {
        const bool place = game.services.MsgBox2(
                               "You have the option to use the preset units or to place them "
                               "yourself. Would you like to place your units?",
                               kMsgBoxYesNo, "Initial Unit Placement", kHighPriority) == kAnswerYes;
        if (place) {
            // Cities fill the slots from 1 to CityCount, so the loop starts behind them and
            // removes only other units. Units of computer players stay, since a computer is not
            // asked to place its own. The index test comes first because an owner may not be a
            // player number, and Players must not be read with it.
            for (int16_t u = game.Units.CityCount + 1; u <= game.Units.UnitCount; ++u) {
                const int16_t owner = game.Units.Owner[u];
                if (IsPlayerIndex(owner) && game.Players[owner].IsComputer != 0) continue;
                game.Units.UnitType[u] = 0;
                game.Units.ClearUnitSlot(u);
            }
            game.GameWide.PlacementPhase = -1;
        }
        // The question has now been settled. Left set, the flag would make
        // SetNetworkPlacementZones open a placement phase in a network game even after a No.
        game.GameWide.InitialPlacement = 0;
    }
    // The map file path never passes the skill menu, so a local game is given the middle level
    // here. SetHandicapAndTime turns it into a bonus of 333 seconds.
    if (!IsRemote(game)) game.GameWide.AiDifficultyLevel = 2;
    const int32_t land = SetMapKnown(game);
    NumberMapAreas(game, game.LocalPlayer);
    const int32_t cells = static_cast<int32_t>(game.Map.Width()) * game.Map.Height();
    // The factor 100.0 makes this a floating-point division: 1000 land cells of 2304 give 43.4,
    // stored as 43. A map without cells keeps its former share.
    if (cells > 0) game.GameWide.LandPercent = static_cast<int16_t>(Nearest(land * 100.0 / cells));
    return true;
}

std::string SideName(const Game& game, int16_t p) {
    return game.Players[p].PlayerName +
           (game.Players[p].IsComputer != 0 ? " (computer)" : " (human)");
}

// Names and alliances of a game of more than two players. False on Cancel.
bool SettleComputerPlayers(Game& game, NewGameWizard& wizard, bool mapFromFile) {
    const int16_t count = std::min<int16_t>(game.PlayerCount, kMaxPlayers);
    // In a local game everyone but player 1 is a computer. A network game on a random map asks for
    // the number, and one on a map file keeps the flags it already has.
    if (!IsRemote(game)) {
        for (int16_t p = 2; p <= count; ++p)
            game.Players[p].IsComputer = -1;
    } else if (!mapFromFile) {
        std::string spec = "p:What is the number of players controlled by the computer? ";
        // The list stops at two below the player count, which leaves room for the host and at
        // least one human opponent: five players offer 0 to 3.
        for (int16_t n = 0; n <= count - 2; ++n)
            spec += "|" + std::to_string(n);
        const std::string answer = game.services.picklist(spec, 0, "null");
        // Text that is no number reads as 0, and the clamp holds the rest within the offered
        // range. The computers take the last slots: two of five players are numbers 4 and 5.
        const int n = std::clamp(std::atoi(answer.c_str()), 0, count - 2);
        for (int16_t p = static_cast<int16_t>(count - n + 1); p <= count; ++p)
            game.Players[p].IsComputer = -1;
    }
    for (int16_t p = 1; p <= count; ++p) {
        PlayerRecord& player = game.Players[p];
        // Names that are already there are kept; only the gaps are filled.
        if (!player.PlayerName.empty()) continue;
        if (player.IsComputer != 0)
            player.PlayerName = game.services.InputBox2(
                "Please enter a name for the computer player " + std::to_string(p), "Name",
                "Computer " + std::to_string(p), "null");
        else
            player.PlayerName = "Player 1";
    }
    return AskAlliances(game, wizard.Alliances);
}

// The computer's handicap at the easiest level, and the time of the first period.
void SetHandicapAndTime(MenuSystem& menus, Game& game, bool mapFromFile) {
    int16_t& freeTurns = game.Computer.ComputerFreeTurns;
    // Only the easiest level of a local game overwrites the free turns, through the reference into
    // the game. In every other case the value already there decides the tests below.
    if (!IsRemote(game) && game.GameWide.AiDifficultyLevel == 0)
        freeTurns = EasiestComputerFreeTurns(game.Map.Width(), game.Map.Height());
    // A random map had its list closed in SettleRandomWorld; the list of map files is still to be
    // closed.
    if (mapFromFile) menus.CloseListBox();
    // Negative values and 1 match neither test, so the -10 of an easy 48 by 48 map leaves the
    // elapsed time alone.
    if (freeTurns > 1) game.Period.TurnSecondsElapsed = kPeriodOverSeconds;
    if (freeTurns == 0) game.Period.TurnSecondsElapsed = 1;
    game.GameWide.TurnBonusSeconds = TurnBonusSecondsFor(game.GameWide.AiDifficultyLevel);
}

void NameLocalSides(Game& game) {
    // A local game needs an opponent, so a count of one becomes two. Each side's PlayerName is
    // settled before its DisplayName, because an empty DisplayName copies it.
    if (game.PlayerCount == 1) game.PlayerCount = 2;
    game.TurnNumber = 0;
    PlayerRecord& enemy = game.Players[2];
    if (enemy.PlayerName.empty()) enemy.PlayerName = "Enemy";
    if (enemy.DisplayName.empty()) enemy.DisplayName = enemy.PlayerName;
    PlayerRecord& own = game.Players[1];
    if (own.PlayerName.empty()) own.PlayerName = "Player 1";
    if (own.DisplayName.empty()) own.DisplayName = own.PlayerName;
}

// The network game is made known to the game server.
void CreateServerGame(MenuSystem& menus, Game& game, const NewGameWizard& wizard) {
    for (int16_t p = 1; p <= game.PlayerCount && p <= kMaxPlayers; ++p) {
        PlayerRecord& player = game.Players[p];
        // Only computer players are named here. Any one of them also sets the flag that
        // StartPlaying sets itself for a local game but not for a network game.
        if (player.IsComputer == 0) continue;
        game.GameWide.HasComputerPlayers = -1;
        if (player.PlayerName.empty())
            player.PlayerName = player.DisplayName = "Player " + std::to_string(p);
    }
    game.TurnNumber = 0;
    game.GameWide.GameTitle = wizard.BaseName;
    PlayerRecord& own = game.Players[1];
    if (const auto& beginHosting = menus.Hooks().beginHosting) {
        // The network layer names the game and its host, seats him and tells the server.
        beginHosting(wizard.BaseName, static_cast<uint8_t>(kServerGameType));
    } else {
        // Without a hook the same work is done here. The message is the masked account, game kind
        // and title in that order, followed by the game type as one unmasked byte. The account
        // then serves as the network game's name and as the host's identity in seat 1.
        const std::string account = game.Combat.AccountName;
        std::string data = Masked(account) + Masked(kServerGameKind) + Masked(wizard.BaseName);
        data += kServerGameType;
        game.services.QueueServerMessage(kServerCreateGame, data, true);
        game.UnitsOnMap.NetworkGameName = account;
        own.DisplayName = account;
        own.GamerHandle = account;
        game.LocalPlayer = 1;
    }
    // This has to follow both branches above, since it falls back on the DisplayName that they
    // settle.
    if (Upper(own.PlayerName) == "YOUR" || own.PlayerName.empty()) own.PlayerName = own.DisplayName;
    menus.CloseListBox();
    menus.State().PreGameLock = -1;
    game.Combat.PlayerConnectionState[1] = 1;
}

// ---- the saved game's file --------------------------------------------------------------

std::string StemOf(const std::string& path) {
    // A path without a slash works too: the search yields npos, and adding 1 wraps it to 0. Only
    // the last extension goes, so "saves/a.b.sf" gives "a.b".
    std::string name = path.substr(path.find_last_of('/') + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Whether a saved game can be written at the path, without touching a file that is
// there: a scratch file beside it is made and removed. The reason when not.
std::string TestSaveFile(const std::filesystem::path& path) {
    const std::filesystem::path scratch = path.string() + ".write-test";
    {
        // The inner block closes the scratch file before it is removed. The error number is read
        // directly after the failed opening, before another call can change it.
        std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
        if (!out) return std::error_code(errno, std::generic_category()).message();
    }
    std::error_code error;
    std::filesystem::remove(scratch, error);
    // An empty text means success, the convention that NameSavedGame relies on for its message. A
    // failure to remove the scratch file is not reported.
    return {};
}

// Names the saved game: the generated name, or the player's choice when asked to choose
// or after a refusal. False when the player cancelled.
bool NameSavedGame(MenuSystem& menus, NewGameWizard& wizard) {
    Game& game = menus.GameState();
    std::string message;
    // Every further pass counts as a refusal, because "continue" also runs the loop's last
    // expression. A declined replacement or a failed test therefore brings up the file box even
    // when quick names are switched on.
    for (bool refused = false;; refused = true) {
        // A program that is ending names, writes and starts no game, as a Cancel here.
        if (game.services.Ending()) return false;
        // The time is read again on each pass, so the suggested name is current after a refusal.
        const std::tm now = Now(wizard.Host);
        std::string name = SavedGameNameFor(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday,
                                            wizard.BaseName, now.tm_hour, now.tm_min, now.tm_sec);
        std::string path = (wizard.SaveFolder / (name + wizard.SaveExtension)).string();
        menus.CloseListBox();
        message.clear();
        if (game.Options.QuickSaveNames == 0 || refused) {
            // With no way to choose a file this counts as a cancel; otherwise a refused name would
            // be tried again and again.
            if (!wizard.Host.ChooseFile) return false;
            path = wizard.Host.ChooseFile(
                {wizard.SaveFolder.string() + "/", "*.sf", dialogs::kChooseNameBox,
                 "Enter Filename for Saving Game", name + wizard.SaveExtension, ""},
                message);
            if (path.empty()) return false;
            name = StemOf(path);
        }
        std::error_code error;
        // A message from the file box skips both the replacement question and the write test and
        // goes straight to the error box. An error while looking for the file counts as the file
        // not being there.
        if (message.empty() && std::filesystem::exists(path, error) &&
            game.services.MsgBox2(StemOf(path) + " already exists. Do you want to replace it?",
                                  kMsgBoxYesNo, "Save Game", kHighPriority) != kAnswerYes)
            continue;
        if (message.empty()) message = TestSaveFile(path);
        if (message.empty()) {
            game.GameWide.GameName = name;
            return true;
        }
        game.services.MsgBox2(message, kErrorBox, "Error", kHighPriority);
    }
}

// ---- the start ---------------------------------------------------------------------------

// Handing a city over leaves it with the hits of a captured one, which nothing in the
// standard rules repairs; the cities a new game starts with are whole.
void MakeCitiesWhole(Game& game) {
    // Must run after the last change of city ownership in the set-up, that is after both
    // HandOverStartingCities and BalanceStartingCities. Empty slots are skipped, as they have no
    // type to take the hits from.
    UnitTable& units = game.Units;
    for (int16_t c = 1; c <= units.CityCount && c <= units.UnitCount; ++c)
        if (units.UnitType[c] > 0) units.Hits[c] = game.TypeOf(c).Hits;
}

void StartPlaying(MenuSystem& menus, Game& game) {
    UnitTable& units = game.Units;
    for (int16_t u = 1; u <= units.UnitCount; ++u)
        if (units.UnitType[u] > 0) TopUnitAt(game, units.Position[u].x, units.Position[u].y);
    for (int16_t c = 1; c <= units.CityCount && c <= units.UnitCount; ++c)
        units.LastAttackTime[c] = kNoAttackTime;
    game.Combat.GameInProgress = -1;
    // The list is only ever lengthened here; a longer one keeps its size and its entries.
    if (game.Places.SavedPlaces.size() < kLeastMemorySlots)
        game.Places.SavedPlaces.resize(kLeastMemorySlots);
    for (size_t t = 1; t < game.TypeCounters.size(); ++t)
        game.TypeCounters[t].BuiltCount = 0, game.TypeCounters[t].CarriedCount = 0;
    bool computers = false;
    for (int16_t p = 1; p <= game.PlayerCount && p <= kMaxPlayers; ++p)
        computers = computers || game.Players[p].IsComputer != 0;
    // A network game stays under the move lock after loading. A local game first records whether
    // computers take part and then goes on through EndTurn, so the flag is in place before the
    // first period is worked out.
    if (IsRemote(game)) {
        ReportGameLoaded(game);
        game.Movement.MoveLock = -1;
    } else {
        game.GameWide.HasComputerPlayers = computers ? -1 : 0;
        ReportGameLoaded(game);
        EndTurn(game);
    }
    game.Combat.GameKeysActive = -1;
    // The list may have been closed already by an earlier step, hence the test.
    if (menus.IsOpen()) menus.CloseListBox();
}

// The network game's placement zones: the western and the eastern half.
void SetNetworkPlacementZones(Game& game) {
    // Only the request left by AskPlacementPoints gets past this line. It is used up and replaced
    // by the placement phase.
    if (game.GameWide.InitialPlacement == 0) return;
    game.GameWide.InitialPlacement = 0;
    game.GameWide.PlacementPhase = -1;
    const int16_t w = game.Map.Width(), h = game.Map.Height();
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y)
            game.Map.At(x, y).Charted[1] = game.Map.At(x, y).Charted[2] = -1;
    const auto half = static_cast<int16_t>(Nearest(w / 2.0));
    // The top left corner has the highest y and the bottom right has y = 1, so y grows northwards.
    // On a 48 by 48 map the first zone runs from (1, 48) to (24, 1).
    game.Players[1].PlacementZoneTopLeft = {1, h};
    game.Players[1].PlacementZoneBottomRight = {half, 1};
    game.Players[2].PlacementZoneTopLeft = {half, h};
    game.Players[2].PlacementZoneBottomRight = {w, 1};
}

// Everything after the last question of the map: the build, the sides, the alliances,
// the handicap, the home cities, the saved game's name and the start.
void BuildAndStart(MenuSystem& menus, NewGameWizard& wizard) {
    Game& game = menus.GameState();
    // Both conditions are read once, so the long sequence below keeps to one kind of game whatever
    // the build does to the state.
    const bool mapFromFile = menus.State().MapFromFile != 0;
    const bool remote = IsRemote(game);
    EmptyDebugLog(game, wizard);
    ResetPlayers(game);
    if (wizard.Host.Folders != nullptr) {
        wizard.Setup.Folders.DataFolder = wizard.Host.Folders->DataFolder;
        wizard.Setup.Folders.MultiPlayerFolder = wizard.Host.Folders->MultiPlayerFolder;
        wizard.Setup.Folders.UnitDefinitionsFolder =
            wizard.Host.Folders->SystemUnitDefinitionsFolder;
    }
    wizard.Setup.RemoteGame = remote ? -1 : 0;
    if (!mapFromFile) game.PlayerCount = game.GameWide.MaxPlayers;
    // A width of -1 stands for a map file, whose path is in the set-up; the wizard's own width may
    // be left from an earlier choice of size.
    if (StartNewGame(game, wizard.Setup, mapFromFile ? -1 : wizard.MapWidth, wizard.MapHeight) != 0)
        return ToMainMenu(menus, 1);
    // Set once more so that the number the player answered holds, whatever the build left in the
    // count.
    if (!mapFromFile) game.PlayerCount = game.GameWide.MaxPlayers;
    // The map's own file holds the flag as it was when the map was saved.
    if (mapFromFile) game.BuiltMapGame = -1;
    if (mapFromFile && !SettleMapFileSides(game)) return ToMainMenu(menus, 1);
    // Only games of three or more ask about names and alliances. With two sides a local game
    // simply makes player 2 the computer, and a network game leaves him as he is.
    if (game.PlayerCount > 2) {
        if (!SettleComputerPlayers(game, wizard, mapFromFile)) return ToMainMenu(menus, 1);
    } else if (!remote) {
        game.Players[2].IsComputer = -1;
    }
    SetHandicapAndTime(menus, game, mapFromFile);
    // The sides have their names before the player hears his city's surroundings.
    if (!remote) NameLocalSides(game);
    HandOverStartingCities(game, wizard.Setup, mapFromFile);
    // Only a local game gives the enemy extra cities. This follows the handing over because it
    // counts the cities each side then owns.
    if (!remote) BalanceStartingCities(game);
    MakeCitiesWhole(game);
    if (remote) CreateServerGame(menus, game, wizard);
    if (!NameSavedGame(menus, wizard)) return ToMainMenu(menus, 0);
    if (remote) SetNetworkPlacementZones(game);
    StartPlaying(menus, game);
    if (remote) {
        AnnounceMessage(
            game,
            "At this point you might want to send a message to people in the lobby asking if "
            "anyone is interested in joining your game. Once you get the number of people you "
            "want, you can go to the MultiPlayer Game menu and begin the game.",
            -1);
        game.services.SendGameMessage(kServerGameMessage, kGameOpLobbyNote, "", "Server",
                                      game.Players[1].DisplayName +
                                          " has just started a new game and might be looking "
                                          "for players");
    }
}

// Step 4: the world kind or the map file chosen; every further question, then the build.
void ChooseWorld(MenuSystem& menus, NewGameWizard& wizard, MenuCall& call) {
    Game& game = menus.GameState();
    const bool remote = IsRemote(game);
    if (wizard.Host.Folders != nullptr)
        wizard.SaveFolder = remote ? wizard.Host.Folders->MultiPlayerFolder
                                   : wizard.Host.Folders->SinglePlayerFolder;
    wizard.SaveExtension = remote ? ".sfm" : ".sf";
    if (remote)
        game.Combat.RetaliationDelays =
            game.services.MsgBox2("Would you like 10 to 15 second delays for all players after "
                                  "moves to give the opponent retalliation time?",
                                  kMsgBoxYesNo, "Move Delay", kHighPriority) == kAnswerYes
                ? -1
                : 0;
    if (menus.State().MapFromFile != 0) {
        // Only a name of the listing becomes a path: the chosen line is text.
        const std::string name =
            call.line ? call.line->shown : call.selection.substr(call.selection.rfind('/') + 1);
        if (std::find(wizard.MapFiles.begin(), wizard.MapFiles.end(), name) ==
            wizard.MapFiles.end())
            return;
        wizard.Setup.CurrentFilePath = wizard.MapFolder + name + ".mf";
        // The map's name replaces the base name outright, so a game from a file carries neither
        // world words nor a skill number.
        wizard.BaseName = name;
    } else if (!SettleRandomWorld(menus, wizard, LastTwo(call.id))) {
        return;
    }
    // Its questions left unanswered, a program that is ending draws no map.
    if (game.services.Ending()) return ToMainMenu(menus, 0);
    BuildAndStart(menus, wizard);
}

} // namespace

std::vector<std::string> ListMapFiles(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code passed in, a folder that is missing or cannot be opened gives an empty
    // loop instead of an exception, and the player is told that no maps were found.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // The length test protects the subtraction of 3 below from wrapping round on very short
        // names.
        if (!entry.is_regular_file(error) || name.size() < 3) continue;
        if (Upper(name.substr(name.size() - 3)) == ".MF")
            names.push_back(name.substr(0, name.size() - 3));
    }
    // The directory's order is unspecified, so sorting comes before the cut: the first fifty names
    // in order are kept, not a chance selection.
    std::sort(names.begin(), names.end());
    if (names.size() > static_cast<size_t>(kMostMapFiles)) names.resize(kMostMapFiles);
    return names;
}

// Works on a symmetric table in which 1 is an ally, -1 an enemy and 0 a pair not yet settled, and
// writes the AllyMask of each player from it at the end. Returning false leaves the table half
// filled and the masks holding only each player's own bit, so the caller has to abandon the
// set-up.
bool AskAlliances(Game& game, AllianceTable& alliances) {
    const int16_t n = std::min<int16_t>(game.PlayerCount, kMaxPlayers);
    for (auto& row : alliances)
        row.fill(0);
    for (int16_t p = 1; p <= kMaxPlayers; ++p)
        game.Players[p].AllyMask = 0;
    for (int16_t p = 1; p <= n; ++p) {
        game.Players[p].AllyMask = static_cast<int16_t>(1 << (p - 1));
        alliances[p][p] = 1;
    }
    if (game.services.MsgBox2("Would you like to setup some alliances?", kMsgBoxYesNo, "Alliances",
                              kHighPriority) != kAnswerYes) {
        // The box left unanswered as the program ends is no No: nothing is settled.
        if (game.services.Ending()) return false;
        // A No makes every open pair enemies. The loop below still runs, but finds nothing left to
        // ask and an enemy for everyone.
        for (int16_t i = 1; i <= n; ++i)
            for (int16_t j = 1; j <= n; ++j)
                if (alliances[i][j] == 0) alliances[i][j] = -1;
    }
    for (int16_t i = 1; i <= n; ++i) {
        for (;;) {
            // Starting at 2 loses no pair: those with player 1 are settled in his own turn and
            // mirrored into the other rows.
            for (int16_t j = 2; j <= n; ++j) {
                if (j == i || alliances[i][j] != 0) continue;
                const int16_t answer = game.services.MsgBox2(
                    "Would you like " + SideName(game, i) + " to have an alliance with " +
                        SideName(game, j) + "?",
                    kYesNoCancel, "Select Alliances", kHighPriority);
                if (answer == kAnswerCancel) return false;
                alliances[i][j] = alliances[j][i] = answer == kAnswerYes ? 1 : -1;
            }
            // Allies share their relations.
            for (int16_t k = 1; k <= n; ++k) {
                if (k == i || alliances[i][k] != 1) continue;
                // The ally takes over the whole row, mirrored into the columns. If 1 is allied
                // with 2 and an enemy of 3, then 2 also becomes an enemy of 3, and that pair is
                // never asked about.
                for (int16_t e = 1; e <= n; ++e) {
                    alliances[k][e] = alliances[i][e];
                    alliances[e][k] = alliances[k][e];
                }
            }
            bool hasEnemy = false;
            for (int16_t e = 1; e <= n; ++e)
                hasEnemy = hasEnemy || alliances[i][e] == -1;
            if (hasEnemy) break;
            game.services.MsgBox2(SideName(game, i) + " must have at least one enemy", kMsgBoxOk,
                                  "Warning!", kHighPriority);
            // His answers that can be put again are cleared, so that a question always
            // follows the warning.
            for (int16_t j = 2; j <= n; ++j)
                if (j != i) alliances[i][j] = alliances[j][i] = 0;
        }
    }
    for (int16_t i = 1; i <= kMaxPlayers; ++i) {
        int16_t mask = 0;
        // Each ally adds the bit of his number, the player himself included: 1 allied with 2 gives
        // 1 + 2 = 3 for both. Players beyond the count have empty rows and get 0.
        for (int16_t j = 1; j <= kMaxPlayers; ++j)
            if (alliances[i][j] == 1) mask = static_cast<int16_t>(mask | (1 << (j - 1)));
        game.Players[i].AllyMask = mask;
    }
    return true;
}

// Gives unowned cities to the owner of the first enemy city found, to make up for the local side's
// lead and to reward a higher level. Nothing happens on a map with few cities, with units other
// than cities, or without an enemy city.
void BalanceStartingCities(Game& game) {
    UnitTable& units = game.Units;
    if (units.CityCount <= kBalanceMinCities || units.UnitCount != units.CityCount) return;
    int16_t enemyCity = 0;
    int enemies = 0, friends = 0;
    for (int16_t c = 1; c <= units.CityCount; ++c) {
        const int16_t owner = units.Owner[c];
        if (units.UnitType[c] <= 0 || owner == 0) continue;
        if (PlayersAreEnemies(game, owner, game.LocalPlayer) != 0) {
            ++enemies;
            if (enemyCity == 0) enemyCity = c;
        } else {
            ++friends;
        }
    }
    if (enemyCity == 0) return;
    const int16_t enemy = units.Owner[enemyCity];
    // With four friendly cities, three enemy ones and level 2 the enemy gets 4 - 3 + 2 = 3 more. A
    // negative result means the loop does not run.
    const int gifts = friends - enemies + game.GameWide.AiDifficultyLevel;
    for (int k = 0; k < gifts; ++k) {
        int16_t nearest = 0;
        int16_t best = kBalanceReach;
        for (int16_t c = 1; c <= units.CityCount; ++c) {
            if (units.UnitType[c] <= 0 || units.Owner[c] != 0) continue;
            const int16_t d = UnitDistance(game, c, enemyCity);
            // The strict comparison lets the lower-numbered city win a tie. A city given away has
            // an owner from then on, so the next round passes over it.
            if (d < best) best = d, nearest = c;
        }
        // No unowned city within reach is left, so the remaining gifts lapse.
        if (nearest == 0) return;
        SetUnitOwner(game, enemy, nearest);
    }
}

std::vector<menus::MenuRoute> NewGameWizardRoutes(std::shared_ptr<NewGameWizard> wizard) {
    // Each handler holds its own copy of the shared pointer, so the wizard lives as long as any
    // route does and all steps see the same answers.
    const auto with = [wizard](void (*step)(MenuSystem&, NewGameWizard&, MenuCall&)) {
        return [wizard, step](MenuSystem& menus, MenuCall& call) { step(menus, *wizard, call); };
    };
    return {
        {"SINGLEUSER//NE", "",
         [wizard](MenuSystem& menus, MenuCall&) { StartWizard(menus, *wizard); }},
        {"BATTLETYPE//AA", "BATTLETYPE//ZZ", with(ChooseMap)},
        {"BATTLETYPE2//AA", "BATTLETYPE2//ZZ", with(ChooseSkill)},
        {"BATTLETYPE3//AA", "BATTLETYPE3//ZZ", with(ChooseWorld)},
    };
}

} // namespace vellumar
