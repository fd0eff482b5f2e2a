// A network game on one program over a fake socket: who may send what, the whole game as a
// joiner gets it, the host's answer to a join request, the pending join on the monotonic
// clock, the game menu's items and host list, and a joiner leaving and coming back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "../menus/fake_menu_view.h"
#include "app/quit.h"
#include "capturing_link.h"
#include "gamestate/game_files.h"
#include "gamestate/map_sections.h"
#include "gamestate/unit_section.h"
#include "movement/status_flags.h"
#include "net/frame.h"
#include "net/game_items.h"
#include "net/game_menu.h"
#include "net/local_copy.h"
#include "net/network_game.h"
#include "net/payloads.h"
#include "net/server_operations.h"
#include "support/ascii_map.h"
#include "support/temp_folder.h"
#include "world/unit_creation.h"

namespace vellumar {
namespace {

using test::CapturingLink;
using test::TestWorld;

IncomingGameMessage Message(std::string sender, uint8_t gameOp, int16_t number,
                            std::string data = {}) {
    IncomingGameMessage message;
    message.Operation = kOpSendToGame;
    message.Sender = std::move(sender);
    message.GameOperation = gameOp;
    message.GameNumber = number;
    message.Data = std::move(data);
    return message;
}

// A host's game: player 1 hosts as "hostacct", player 2 is a free human side.
class NetworkGameTest : public ::testing::Test {
  protected:
    NetworkGameTest() {
        game.PlayerCount = 2;
        game.GameWide.MaxPlayers = 2;
        client.session.Online = true;
        client.session.AccountName = "hostacct";
        client.session.OwnHandle = "Hanna";
        game.Combat.NetworkGameNumber = 77;
        network.BeginHosting("a test", kGameWaitingForPlayers);
        network.SetRemote(true, true);
        game.Movement.MoveLock = -1;
        link.payloads.clear();
    }
    // This program plays side 2 of the host's game as "joiner"; its local copy of the game
    // `gameName` goes to a fresh folder, returned.
    std::filesystem::path PlayAsTheJoiner(const std::string& gameName) {
        const std::filesystem::path folder = test::TestTempFolder("vellumar-" + gameName);
        std::filesystem::create_directories(folder);
        network.Hooks().MultiPlayerFolder = folder;
        game.GameWide.GameName = gameName;
        game.LocalPlayer = 2;
        game.Players[1].GamerHandle = "hostacct";
        game.Players[2].GamerHandle = "joiner";
        client.session.AccountName = "joiner";
        return folder;
    }

    TestWorld world{{"1#i#...", "...#2I."}};
    Game& game = world.game;
    CapturingLink link;
    NetworkClient client{world.services, link, NetworkSettings{}};
    NetworkGame network{client, game};
};

TEST_F(NetworkGameTest, HostOnlyOperationsComeOnlyFromTheHost) {
    NetworkGame joined(client, game);
    game.LocalPlayer = 2;
    game.Players[2].GamerHandle = "joiner";
    game.Players[1].GamerHandle = "hostacct";
    // A player of the game who is not its host cannot end it, nor end the period.
    joined.OnGameOperation(Message("joiner", kSSGameOver, 77));
    joined.OnGameOperation(Message("joiner", kSSTimeIsUp, 77));
    EXPECT_NE(game.Combat.GameInProgress, 0);
    EXPECT_EQ(game.Movement.ForcedPeriodEnd, 0);
    joined.OnGameOperation(Message("hostacct", kSSTimeIsUp, 77));
    EXPECT_EQ(game.Movement.ForcedPeriodEnd, -1);
    EXPECT_EQ(game.Movement.MoveLock, 0);
}

TEST_F(NetworkGameTest, AnotherGamesNumberFreesTheSendersSideOnTheHost) {
    game.Players[2].GamerHandle = "joiner";
    network.SetPlayerStatus(2, 1);
    network.OnGameOperation(Message("joiner", kSSPause, 0, std::string(1, '\1')));
    EXPECT_EQ(game.Players[2].GamerHandle, "joiner"); // number 0: ignored in silence
    network.OnGameOperation(Message("joiner", kSSPause, 12, std::string(1, '\1')));
    EXPECT_TRUE(game.Players[2].GamerHandle.empty());
    EXPECT_EQ(network.Batch.PlayerStatus[2], 0);
    EXPECT_FALSE(network.GamePaused);
}

TEST_F(NetworkGameTest, TheWholeGameReadsBackAsItWasSent) {
    const PackedString sent = network.EncodeGameFormat();
    TestWorld other{{"...."}};
    NetworkClient otherClient{other.services, link, NetworkSettings{}};
    NetworkGame joiner(otherClient, other.game);
    ASSERT_EQ(joiner.ReadGameFormat(sent), 0);
    EXPECT_EQ(PackMoveString(other.game), PackMoveString(game));
    EXPECT_EQ(PackMapString(other.game), PackMapString(game));
    EXPECT_EQ(joiner.EncodeGameFormat(), sent);
}

TEST_F(NetworkGameTest, ANewerOrDamagedGameChangesNothing) {
    TestWorld other{{"#i."}};
    NetworkClient otherClient{other.services, link, NetworkSettings{}};
    NetworkGame joiner(otherClient, other.game);
    const PackedString before = PackMoveString(other.game);
    PackedString newer = network.EncodeGameFormat();
    newer[0] = static_cast<char>(kGameFormatVersion + 1);
    other.services.AnswerMsgBox(kAnswerOk, "Please install a newer version of this game.");
    EXPECT_EQ(joiner.ReadGameFormat(newer), 2);
    const PackedString whole = network.EncodeGameFormat();
    EXPECT_EQ(joiner.ReadGameFormat(whole.substr(0, whole.size() / 2)), 1);
    EXPECT_EQ(PackMoveString(other.game), before);
}

TEST_F(NetworkGameTest, TheWholeGameIsTakenOnlyFromTheGameAskedToJoin) {
    TestWorld other{{"#i."}};
    NetworkClient otherClient{other.services, link, NetworkSettings{}};
    NetworkGame joiner(otherClient, other.game);
    const PackedString before = PackMoveString(other.game);
    const PackedString whole = network.EncodeGameFormat();
    joiner.OnGameOperation(Message("hostacct", kSSFormat1, 77, whole)); // nothing asked
    EXPECT_EQ(PackMoveString(other.game), before);
    joiner.SendJoinRequest("hostacct", "Hanna");
    joiner.OnGameOperation(Message("intruder", kSSFormat1, 77, whole));
    EXPECT_EQ(PackMoveString(other.game), before);
    joiner.OnGameOperation(Message("hostacct", kSSFormat1, 77, whole));
    EXPECT_EQ(PackMoveString(other.game), PackMoveString(game));
    EXPECT_EQ(other.game.UnitsOnMap.NetworkGameName, "hostacct");
    EXPECT_EQ(other.game.Combat.NetworkGameNumber, 77);
}

TEST_F(NetworkGameTest, GameDataFromOutsideTheGameChangesNothing) {
    NetworkGame joined(client, game);
    game.LocalPlayer = 2;
    game.Players[2].GamerHandle = "joiner";
    TestWorld other{{"#i."}};
    NetworkClient otherClient{other.services, link, NetworkSettings{}};
    const PackedString otherGame = NetworkGame(otherClient, other.game).EncodeGameFormat();
    const PackedString newSide =
        PackInteger(0, 2) + PackInteger(0, 1) + Masked("NEW") + PackInteger(1, 1);
    const int16_t owner = game.Units.Owner[1];
    const PackedString takeUnit =
        PackInteger(kUnitOwnerItem, 1) + PackInteger(owner == 1 ? 2 : 1, 1) + PackInteger(1, 2);
    const PackedString map = PackMoveString(game);
    for (const auto& [gameOp, data] : {std::pair{kSSFormat1, otherGame},
                                       {kSSFormat2, newSide},
                                       {kSSTransferControl, PackedString{}},
                                       {kSSGameMessaging, takeUnit}}) {
        joined.OnGameOperation(Message("stranger", gameOp, 77, data));
        EXPECT_EQ(PackMoveString(game), map) << int(gameOp);
        EXPECT_EQ(game.Units.Owner[1], owner) << int(gameOp);
        EXPECT_EQ(game.LocalPlayer, 2) << int(gameOp);
        EXPECT_EQ(game.UnitsOnMap.NetworkGameName, "hostacct") << int(gameOp);
    }
}

TEST_F(NetworkGameTest, AJoinRequestIsPendingForThirtySecondsPastMidnight) {
    world.services.midnightOffset = 86400 - 10; // ten seconds before midnight
    network.SendJoinRequest("otherhost", "Hanna");
    EXPECT_TRUE(network.JoinPending());
    world.services.clock += 29;
    EXPECT_TRUE(network.JoinPending());
    world.services.clock += 2;
    EXPECT_FALSE(network.JoinPending());
}

TEST_F(NetworkGameTest, AKnownAccountIsReadmittedWithoutAskingAndTheGameStarts) {
    game.Players[2].GamerHandle = "joiner";
    network.HandleJoinRequest("joiner", "Jon"); // no question scripted: none may be asked
    EXPECT_EQ(game.Players[2].DisplayName, "Jon");
    EXPECT_EQ(network.Batch.PlayerStatus[2], 1);
    std::vector<uint8_t> ops;
    for (const auto& message : link.GameMessages())
        ops.push_back(message.GameOperation);
    EXPECT_EQ(ops, (std::vector<uint8_t>{kSSGameMessaging, kSSFormat1, kSSGameMessaging, kSSFormat2,
                                         kSSChat, kSSBegin}));
    EXPECT_EQ(game.Movement.MoveLock, 0);
    EXPECT_TRUE(world.services.WasSaid("***The game has begun."));
}

// The joiner takes up his home city on his own machine once he has the game: he names it,
// chooses its first build and names its land, and the choice goes to the game. A city the
// host's set-up handed his side, still building nothing, waits for him like a city of no
// one's; a city already building (a player let in again) is left as it is, and so is a home
// city another player took: a player let in again is never started anew on it.
struct JoinerCityCase {
    const char* name;
    int16_t ownerOnTheHost;
    int16_t buildOnTheHost;
    bool asked;
};
void PrintTo(const JoinerCityCase& c, std::ostream* out) {
    *out << c.name;
}

class JoinerCityTest : public NetworkGameTest,
                       public ::testing::WithParamInterface<JoinerCityCase> {};

TEST_P(JoinerCityTest, TheJoinerIsAskedHisHomeCitysNameAndFirstBuildOnce) {
    const JoinerCityCase& c = GetParam();
    int16_t city = 1;
    while (game.Units.Owner[city] != 2)
        ++city;
    game.Players[2].StartingCity = city;
    game.Players[2].GamerHandle = "joiner"; // let in without a question
    if (c.ownerOnTheHost == 2) SetUnitOwner(game, 2, city);
    game.Units.Owner[city] = c.ownerOnTheHost;
    game.Units.Production[city] = c.buildOnTheHost;
    const int16_t whole = game.TypeOf(city).Hits;
    game.Units.Hits[city] = whole; // as the set-up leaves the cities a game begins with
    const bool pendingBefore = HasStatus(game.Units.Status[city], FirstBuildPending);
    network.HandleJoinRequest("joiner", "Jon");
    EXPECT_EQ(HasStatus(game.Units.Status[city], FirstBuildPending), c.asked || pendingBefore)
        << "the host waits for a first build only where the joiner starts one";

    TestWorld joinerWorld{{"...."}};
    CapturingLink joinerLink;
    NetworkClient joinerClient{joinerWorld.services, joinerLink, NetworkSettings{}};
    NetworkGame joiner{joinerClient, joinerWorld.game};
    if (c.asked) {
        joinerWorld.services.AnswerInputBox("Harbour", "Name of city");
        joinerWorld.services.AnswerPickList("Infantry", "What would you like to produce");
        joinerWorld.services.AnswerInputBox("Jonland", "Please enter a name for the land");
    }
    joiner.SendJoinRequest("hostacct", "Jon");
    for (IncomingGameMessage message : link.GameMessages()) {
        message.Sender = "hostacct";
        joiner.OnGameOperation(message);
    }
    const UnitTable& units = joinerWorld.game.Units;
    EXPECT_EQ(joinerWorld.game.LocalPlayer, 2);
    EXPECT_EQ(units.Owner[city], c.asked ? 2 : c.ownerOnTheHost);
    EXPECT_TRUE(joinerWorld.services.AllAnswersUsed());
    if (!c.asked) {
        EXPECT_EQ(units.Production[city], c.buildOnTheHost);
        EXPECT_TRUE(joinerWorld.services.asked.empty());
        return;
    }
    EXPECT_EQ(units.UnitName[city], "Harbour");
    EXPECT_EQ(units.Production[city], test::kInfantry);
    EXPECT_EQ(units.Hits[city], whole) << "a home city taken up is no capture";
    // His land is named with his city, so that neither a report nor his coming back asks
    // for it later. The game's start uncharts the map until his units see it again: the
    // name is looked up where it is kept, anchored in his city's land.
    const Game& joining = joinerWorld.game;
    const AreaNameTable& areas = joining.UnitsOnMap.Areas;
    const auto named = std::find(areas.AreaNames.begin(), areas.AreaNames.end(), "Jonland");
    ASSERT_NE(named, areas.AreaNames.end()) << "his land has no name";
    const CellCoord anchor = areas.AreaNameAnchor[named - areas.AreaNames.begin()];
    EXPECT_EQ(joining.Map.At(anchor.x, anchor.y).AreaNumber[2],
              joining.Map.At(units.Position[city]).AreaNumber[2]);
    ASSERT_FALSE(joinerWorld.services.server.empty());
    const test::ServerMessage& sent = joinerWorld.services.server.back();
    EXPECT_EQ(sent.gameOperation, kSSGameMessaging);
    EXPECT_EQ(sent.target, "hostacct");
    const std::string wholeState =
        PackInteger(kUnitStateItem, 1) + PackUnitRecord(joinerWorld.game, city);
    const auto toGame = joinerLink.GameMessages();
    EXPECT_TRUE(std::any_of(toGame.begin(), toGame.end(), [&](const IncomingGameMessage& m) {
        return m.GameOperation == kSSGameMessaging && m.Data == wholeState;
    })) << "the others hear the city whole";
}

INSTANTIATE_TEST_SUITE_P(
    HomeCities, JoinerCityTest,
    ::testing::Values(JoinerCityCase{"handedOverAtTheSetUp", 2, 0, true},
                      JoinerCityCase{"ofNoOnes", 0, 0, true},
                      JoinerCityCase{"alreadyBuilding", 2, test::kArmour, false},
                      JoinerCityCase{"takenByTheHost", 1, test::kArmour, false}),
    [](const ::testing::TestParamInfo<JoinerCityCase>& info) { return info.param.name; });

// A game loaded to be hosted again has only its host in it: the states kept from the game
// played before would let the first player back restart it without the others.
TEST_F(NetworkGameTest, AReloadedGameRestartsOnlyOnceEveryPlayerIsBack) {
    game.PlayerCount = 3;
    game.GameWide.MaxPlayers = 3;
    game.TurnNumber = 28;
    game.Players[2].GamerHandle = "jonacct";
    game.Players[3].GamerHandle = "piaacct";
    network.SetPlayerStatus(2, 1);
    network.SetPlayerStatus(3, 1);
    game.Combat.TurnFinishedFlags[3] = -1;
    network.BeginHosting("a test", kGameWaitingForPlayer);
    EXPECT_EQ(game.Combat.PlayerConnectionState[3], 0);
    EXPECT_EQ(game.Combat.TurnFinishedFlags[3], 0);
    auto begun = [&] {
        const auto sent = link.GameMessages();
        return std::count_if(sent.begin(), sent.end(), [](const IncomingGameMessage& m) {
            return m.GameOperation == kSSBegin;
        });
    };
    network.HandleJoinRequest("jonacct", "Jon");
    EXPECT_EQ(begun(), 0) << "Pia is not back yet";
    network.HandleJoinRequest("piaacct", "Pia");
    EXPECT_EQ(begun(), 1);
    EXPECT_TRUE(world.services.WasSaid("***The game is restarting."));
}

// The asker waits half a minute for the host's answer. An answer given later would start the
// game without him: the host hears that the request lapsed and sends nothing, and the asker
// hears it too when his wait is over.
TEST_F(NetworkGameTest, AJoinAnsweredAfterTheAskerStoppedWaitingLetsNobodyIn) {
    game.Players[2].GamerHandle = "someone";
    game.Players[2].IsComputer = -1;
    game.GameWide.HasComputerPlayers = -1;
    world.services.interrupt = [&] { world.services.clock += 52; };
    world.services.AnswerMsgBox(kAnswerYes, "Pia would like to join your game. Is this okay?");
    network.HandleJoinRequest("piaacct", "Pia");
    EXPECT_TRUE(link.GameMessages().empty());
    EXPECT_EQ(game.Players[2].IsComputer, -1);
    EXPECT_TRUE(world.services.WasSaid("***Pia's request to join has lapsed."));
    EXPECT_TRUE(world.services.AllAnswersUsed());

    TestWorld askerWorld{{"...."}};
    CapturingLink askerLink;
    NetworkClient askerClient{askerWorld.services, askerLink, NetworkSettings{}};
    NetworkGame asker{askerClient, askerWorld.game};
    asker.SendJoinRequest("hostacct", "Hanna");
    askerWorld.services.clock += 29;
    asker.TakeDeferredJoin();
    EXPECT_FALSE(askerWorld.services.WasSaid("***" + std::string(kJoinLapsedText)));
    askerWorld.services.clock += 2;
    asker.TakeDeferredJoin();
    asker.TakeDeferredJoin();
    const auto& spoken = askerWorld.services.spoken;
    EXPECT_EQ(std::count_if(
                  spoken.begin(), spoken.end(),
                  [](const auto& s) { return s.text.find(kJoinLapsedText) != std::string::npos; }),
              1);
}

TEST_F(NetworkGameTest, AFullGameWithoutComputersSaysSo) {
    game.Players[2].GamerHandle = "someone";
    network.SetPlayerStatus(2, 1);
    network.HandleJoinRequest("late", "Lou");
    const auto sent = link.GameMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Data, "This game is full");
    EXPECT_EQ(game.Players[2].GamerHandle, "someone");
}

TEST_F(NetworkGameTest, ARefusedJoinSendsTheReason) {
    game.Players[2].GamerHandle = "someone";
    game.Players[2].IsComputer = -1;
    game.GameWide.HasComputerPlayers = -1;
    // Asked with the joiner's handle alone: his account name is the program's own.
    world.services.AnswerMsgBox(kAnswerNo, "Lou would like to join your game. Is this okay?");
    world.services.AnswerInputBox("Not now", "Reason: ");
    network.HandleJoinRequest("late", "Lou");
    const auto sent = link.GameMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].FromName, "Hanna");
    EXPECT_EQ(sent[0].Data, "Not now");
    EXPECT_TRUE(world.services.AllAnswersUsed());
}

TEST_F(NetworkGameTest, GameMenuItemsFollowTheHostsState) {
    EXPECT_EQ(GameMenuItems(network),
              (std::vector<std::string>{
                  "Begin the game", "Change the Status Description of the Game",
                  "Abandon this recently loaded game ", "Make a single player copy of this game"}));
    game.Movement.MoveLock = 0;
    EXPECT_EQ(GameMenuItems(network),
              (std::vector<std::string>{"Change the Status Description of the Game",
                                        "Make a single player copy of this game"}));
    game.LocalPlayer = 2;
    EXPECT_EQ(GameMenuItems(network).front(), "Start a new game");
    EXPECT_EQ(GameMenuItems(network).back(), "Make a single player copy of this game");
    network.SetRemote(false, false);
    EXPECT_EQ(GameMenuItems(network),
              (std::vector<std::string>{"Start a new game", "Load a previous game",
                                        "Request to join or rejoin a game"}));
}

// The copy is asked for in the game menu and made when the game ends.
TEST_F(NetworkGameTest, TheSinglePlayerCopyItemLeavesTheCopyToTheGamesEnd) {
    MenuState state;
    KeyMapTable keys;
    menus::FakeMenuView view;
    menus::MenuSystem menus(state, game, keys, view, {});
    view.engine = &menus;
    menus.AddRoutes(GameMenuRoutes(network, {}));
    menus.MenuRoutine("GAME//MA", 0);
    EXPECT_NE(game.Combat.SinglePlayerCopyPending, 0);
    EXPECT_TRUE(world.services.WasSaid(kSinglePlayerCopyPendingText));
    EXPECT_TRUE(link.payloads.empty()) << "nothing goes to the server";
}

// After a hand-over the heir hears the whole game from the old host first: he keeps
// listening to the old host until its transfer of control makes him the host.
TEST_F(NetworkGameTest, TheHeirTakesTheTransferOfControlAfterTheWholeGame) {
    NetworkClient heirClient{world.services, link, NetworkSettings{}};
    heirClient.session.AccountName = "heiracct";
    heirClient.session.OwnHandle = "Jon";
    NetworkGame heir(heirClient, game);
    game.LocalPlayer = 2;
    game.Players[2].GamerHandle = "heiracct";
    heir.SetRemote(true, true);
    // The whole game as the old host sends it after the exchange of places.
    game.Players[1].GamerHandle = "heiracct";
    game.Players[2].GamerHandle = "hostacct";
    const std::string whole = heir.EncodeGameFormat();
    heir.OnGameOperation(Message("hostacct", kSSFormat1, 77, whole));
    EXPECT_EQ(game.UnitsOnMap.NetworkGameName, "hostacct");
    world.services.AnswerMsgBox(kAnswerOk, "You have been made the new host");
    heir.OnGameOperation(Message("hostacct", kSSTransferControl, 77));
    EXPECT_EQ(game.LocalPlayer, 1);
    EXPECT_EQ(game.UnitsOnMap.NetworkGameName, "heiracct");
    EXPECT_TRUE(heir.IsHost());
    EXPECT_TRUE(world.services.AllAnswersUsed());
}

// Hosting a reloaded game passes the session's own description back in: the server is
// told that text, whole, and the session keeps it (under the sanitizer a view of the text
// replaced would read freed memory).
TEST_F(NetworkGameTest, HostingAgainKeepsTheSessionsOwnDescription) {
    const std::string description = "A long description that no small string holds";
    client.session.GameDescription = description;
    network.BeginHosting(client.session.GameDescription, kGameWaitingForPlayer);
    ASSERT_FALSE(link.payloads.empty());
    const std::string& sent = link.payloads.front();
    ASSERT_EQ(static_cast<uint8_t>(sent[0]), kOpCreateGame);
    const auto created = DecodeCreateGame(sent.substr(1));
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ(created->Description, description);
    EXPECT_EQ(client.session.GameDescription, description);
}

// "Load a previous game" from the game menu, as the player chooses it once his last game
// has ended; the chooser's titles are kept, and it picks the folder's first file.
class ReloadTest : public ::testing::Test {
  protected:
    ReloadTest() {
        std::filesystem::create_directories(folder);
        client.session.Online = true;
        client.session.AccountName = "hostacct";
        client.session.OwnHandle = "Hanna";
        view.engine = &menus;
        GameMenuHooks hooks;
        hooks.MultiPlayerFolder = [this] { return folder; };
        hooks.ChooseFile = [this](const std::filesystem::path& in, const std::string&,
                                  const std::string& title) {
            chooserTitles.push_back(title);
            const std::vector<std::string> names = TurnFileNames(in);
            return names.empty() ? std::string() : (in / names.front()).string();
        };
        menus.AddRoutes(GameMenuRoutes(network, hooks));
    }
    ~ReloadTest() override { std::filesystem::remove_all(folder); }
    void ChooseLoad() {
        state.MenuDepth = 2;
        menus.MenuRoutine("GAME//LO", 0);
    }

    TestWorld world{{"1#i"}};
    Game& game = world.game;
    CapturingLink link;
    NetworkClient client{world.services, link, NetworkSettings{}};
    NetworkGame network{client, game};
    const std::filesystem::path folder = test::TestTempFolder("vellumar-reload");
    std::vector<std::string> chooserTitles;
    MenuState state;
    KeyMapTable keys;
    menus::FakeMenuView view;
    menus::MenuSystem menus{state, game, keys, view, {}};
};

// A player who never hosted has only his local copies (and their backups): he hears that
// nothing can be loaded, instead of a chooser that names its title and then is silent.
TEST_F(ReloadTest, APlayerWithoutTurnFilesHearsThatThereIsNothingToLoad) {
    for (const char* name : {"orphaned.sfu", "orphaned.sfu backup", "orphaned.sfm backup"})
        std::ofstream(folder / name) << "x";
    ChooseLoad();
    EXPECT_TRUE(world.services.WasSaid(kNoTurnFilesText));
    EXPECT_TRUE(chooserTitles.empty());
    EXPECT_TRUE(link.payloads.empty()) << "nothing goes to the server";
}

// The reloaded game is offered with the description saved in it, whatever this program
// hosted before (here nothing: a program started afresh), every time it is loaded.
TEST_F(ReloadTest, AReloadedGameIsOfferedWithItsOwnDescriptionEveryTime) {
    // The host's turn file of that game, as a period's end on a program before wrote it.
    TestWorld saved({"1#i#...", "...#2I."});
    saved.game.GameWide.GameName = "saved";
    saved.game.GameWide.GameTitle = "land Practise Skill 5";
    saved.game.PlayerCount = 2;
    saved.game.Announcements.RemoteGame = -1;
    ASSERT_EQ(SaveTurnFile(saved.game, {folder, folder, {}}), 0);
    client.session.GameDescription.clear();
    for (int load = 1; load <= 2; ++load) {
        network.SetRemote(false, false);
        link.payloads.clear();
        world.services.AnswerMsgBox(kAnswerNo, "retalliation time");
        ChooseLoad();
        ASSERT_EQ(chooserTitles.size(), static_cast<size_t>(load));
        std::optional<CreateGameMessage> created;
        for (const std::string& sent : link.payloads)
            if (!sent.empty() && static_cast<uint8_t>(sent[0]) == kOpCreateGame)
                created = DecodeCreateGame(sent.substr(1));
        ASSERT_TRUE(created.has_value()) << "load " << load;
        EXPECT_EQ(created->Description, "land Practise Skill 5") << "load " << load;
        EXPECT_EQ(created->Status, kGameWaitingForPlayer);
    }
}

// The game summary names every side by its player's handle, the host's as the joiners'.
TEST_F(NetworkGameTest, TheHostsSideTakesHisHandleAsAJoinersDoes) {
    client.session.OwnHandle = "Hanna";
    network.BeginHosting("land", kGameWaitingForPlayers);
    EXPECT_EQ(game.Players[1].PlayerName, "Hanna");
    EXPECT_EQ(game.Players[1].DisplayName, "Hanna");
}

// The host's half-minute message makes a joiner save his copy, but writes nothing to the
// server: the keep-alive still goes out a minute after his last real write, or the server
// would close him as silent.
TEST_F(NetworkGameTest, TheHostsHalfMinuteSavesLeaveTheKeepAliveToRealWrites) {
    const std::filesystem::path folder = PlayAsTheJoiner("quiet");
    const std::string keepAlive(1, static_cast<char>(kOpKeepAlive));
    std::vector<int> keepAliveSeconds;
    for (int second = 1; second <= 150; ++second) {
        world.services.clock = second;
        if (second % 30 == 0)
            network.OnGameOperation(
                Message("hostacct", kSSGameMessaging, 77,
                        EncodePlainItem({kSaveLocalCopyItem, {150 - second, second}, {}})));
        link.payloads.clear();
        client.ProcessIncomingData(2);
        if (std::count(link.payloads.begin(), link.payloads.end(), keepAlive) > 0)
            keepAliveSeconds.push_back(second);
    }
    EXPECT_EQ(keepAliveSeconds, (std::vector<int>{61, 122}));
    EXPECT_TRUE(std::filesystem::exists(LocalCopyPath(folder, "quiet")));
    std::filesystem::remove_all(folder);
}

// The host leaves: his end of the game for everyone, or a message from his next game. A
// player still in the game hears why it closes and keeps his local copy.
TEST_F(NetworkGameTest, APlayerHearsThatTheHostLeftAndKeepsHisCopy) {
    const std::filesystem::path folder = PlayAsTheJoiner("orphaned");
    for (const IncomingGameMessage& leaving :
         {Message("hostacct", kSSGameOver, 77), Message("hostacct", kSSPause, 12, "\1")}) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        world.services.asked.clear();
        world.services.AnswerMsgBox(kAnswerOk, "no longer playing");
        game.LocalPlayer = 2;
        game.Combat.NetworkGameNumber = 77;
        network.SetRemote(true, true);
        network.OnGameOperation(leaving);
        ASSERT_FALSE(world.services.asked.empty()) << int(leaving.GameOperation);
        EXPECT_EQ(world.services.asked.back().text,
                  "Your host player is no longer playing this game. Shutting down.");
        EXPECT_TRUE(std::filesystem::exists(LocalCopyPath(folder, "orphaned")));
        EXPECT_EQ(game.Combat.GameInProgress, 0);
    }
    std::filesystem::remove_all(folder);
}

// Operation 20 names a user who left the game: his side is gone (status 4). A sub-code
// other than 1, or a name no player has, changes nothing.
TEST_F(NetworkGameTest, TheServerSaysWhoLeftAndThatPlayerIsGone) {
    game.Players[2].GamerHandle = "joiner";
    game.Combat.PlayerConnectionState[2] = 1;
    const std::string op(1, static_cast<char>(kOpServerMessage));
    client.ParseInString(op + '\x02' + Masked("joiner"));
    client.ParseInString(op + '\x01' + Masked("stranger"));
    EXPECT_EQ(game.Combat.PlayerConnectionState[2], 1);
    client.ParseInString(op + '\x01' + Masked("joiner"));
    EXPECT_EQ(game.Combat.PlayerConnectionState[2], 4);
    EXPECT_EQ(game.Combat.PlayerConnectionState[1], 1);
}

// The server closes the connection of a player in a running network game: he leaves the
// game (gone, status 4) and keeps his local copy to rejoin with.
TEST_F(NetworkGameTest, AClosedConnectionLeavesTheGameAndKeepsTheLocalCopy) {
    const std::filesystem::path folder = PlayAsTheJoiner("leaving");
    game.Combat.PlayerConnectionState[2] = 1;
    client.SocketClosed();
    EXPECT_EQ(game.Combat.PlayerConnectionState[2], 4);
    EXPECT_TRUE(world.services.WasSaid("The remote server has closed the connection"));
    EXPECT_TRUE(std::filesystem::exists(LocalCopyPath(folder, "leaving")));
    std::filesystem::remove_all(folder);
}

// Back on the server, a joiner whose moves are done says so again, as the host may wait for
// it; while what came before the connection fell is still unread, only once it is read: it
// may begin a new period, and the host would take him as done with a period he has not
// played.
TEST_F(NetworkGameTest, BackOnTheServerAJoinerSaysHeIsDoneOnceNothingIsUnread) {
    const std::filesystem::path folder = PlayAsTheJoiner("back");
    game.UnitsOnMap.NetworkGameName = "hostacct";
    game.Combat.TurnFinishedFlags[2] = -1;
    const auto finishedSaid = [this] {
        const auto messages = link.GameMessages();
        return std::count_if(messages.begin(), messages.end(), [](const IncomingGameMessage& m) {
            return m.GameOperation == kSSFinishedTurn;
        });
    };
    const auto fromHost = [this](uint8_t gameOp, const std::string& data) {
        client.SocketDataArrived(BuildServerFrame(ForwardedGameMessage(
            kOpSendToGame, "hostacct", std::string(1, char(gameOp)) + PackUnsigned(77, 2) + data)));
    };
    client.SocketDataArrived(BuildServerFrame(ForwardedGameMessage(
        kOpSendToGame, "hostacct", std::string(1, char(kSSChat)) + Masked("Hanna") + "hi")));
    ASSERT_FALSE(client.Ring().Empty());
    client.OnLoggedIn("");
    EXPECT_EQ(finishedSaid(), 0) << "said while the host's messages were unread";
    client.ProcessIncomingData(1);
    ASSERT_TRUE(client.Ring().Empty());
    EXPECT_EQ(finishedSaid(), 1) << "said once they were read, a chat that began no period";
    client.ProcessIncomingData(1);
    client.OnLoggedIn("");
    EXPECT_EQ(finishedSaid(), 2) << "owed once, and said again at the next login";
    // The unread data is the host's opening of the next period: its moves are not done.
    fromHost(kSSMove, PackInteger(5, 2));
    fromHost(kSSGameMessaging, EncodePlainItem({kTurnCompleteItem, {}, {}}));
    client.OnLoggedIn("");
    client.ProcessIncomingData(2); // a key: the chat's line is no longer read
    client.ProcessIncomingData(1);
    ASSERT_TRUE(client.Ring().Empty());
    EXPECT_EQ(game.TurnNumber, 5);
    EXPECT_EQ(finishedSaid(), 2) << "done with a period he has not played";
    std::filesystem::remove_all(folder);
}

// A new period asks the server who of the game is there: a player it lists is connected,
// one marked connected whom it does not list is not; a player gone stays gone. No answer
// in time changes nothing and says so. Off line nothing is asked and nothing said.
TEST_F(NetworkGameTest, ANewPeriodMarksWhoTheServerListsAsConnected) {
    game.PlayerCount = 4;
    const char* accounts[] = {"", "hostacct", "quiet", "back", "gone"};
    const int16_t before[] = {0, 1, 1, 0, 4};
    for (int16_t p = 1; p <= 4; ++p) {
        game.Players[p].GamerHandle = accounts[p];
        network.SetPlayerStatus(p, before[p]);
    }
    client.session.Online = false;
    network.RefreshConnectionMarks();
    EXPECT_TRUE(link.payloads.empty());
    EXPECT_TRUE(world.services.SpokenTexts().empty());
    EXPECT_TRUE(world.services.pauses.empty()) << "waited for an answer off line";
    client.session.Online = true;
    network.RefreshConnectionMarks();
    EXPECT_TRUE(world.services.WasSaid(
        "***A previous operation has timed out.  You may want to try again."));
    EXPECT_EQ(game.Combat.PlayerConnectionState[2], 1) << "no answer: nothing changes";

    world.services.interrupt = [this] {
        client.SocketDataArrived(
            BuildServerFrame(std::string(1, char(kOpAskUserRecords)) +
                             EncodeUserRecordList({{"hostacct", "Hanna", "", 0, "hostacct", 0, ""},
                                                   {"back", "Bo", "", 0, "hostacct", 0, ""}})));
    };
    network.RefreshConnectionMarks();
    const auto request = DecodeUserListRequest(link.payloads.back().substr(1));
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->Scope, kUsersOfGame);
    EXPECT_EQ(request->Filter, "hostacct");
    const std::vector<int16_t> after(game.Combat.PlayerConnectionState.begin() + 1,
                                     game.Combat.PlayerConnectionState.begin() + 5);
    EXPECT_EQ(after, (std::vector<int16_t>{1, 0, 1, 4}));
    EXPECT_EQ(network.Batch.PlayerStatus[2], 0) << "the batches carry the new marks";
}

// The host's call for a period's changes that comes again (the first answer was lost with
// the connection) gets the same answer: the unit changes it held are not lost. A call for
// the next period gets a new one.
TEST_F(NetworkGameTest, ARepeatedCallForThePeriodsChangesGetsTheSameAnswer) {
    const std::filesystem::path folder = PlayAsTheJoiner("answering");
    int16_t unit = 0;
    for (int16_t u = game.Units.CityCount + 1; u <= game.Units.UnitCount && unit == 0; ++u)
        if (game.Units.Owner[u] == 2) unit = u;
    ASSERT_NE(unit, 0);
    game.Units.SyncPending[unit] |= 0x02; // moved: the host's copy is out of date
    const PackedString state = PackInteger(kUnitStateItem, 1) + PackUnitRecord(game, unit);
    for (const int16_t period : {5, 5, 6})
        network.OnGameOperation(Message("hostacct", kSSMove, 77, PackInteger(period, 2)));
    const std::vector<IncomingGameMessage> sent = link.GameMessages();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_NE(sent[0].Data.find(state), std::string::npos);
    EXPECT_EQ(sent[1].Data, sent[0].Data);
    EXPECT_EQ(sent[2].Data.find(state), std::string::npos);
    // A game begun again (another game, or a rejoin) answers a call for a period of the
    // same number afresh.
    game.TurnNumber = 5; // begun again at the period before
    network.AnnounceGameStart();
    game.Units.SyncPending[unit] |= 0x02;
    network.OnGameOperation(Message("hostacct", kSSMove, 77, PackInteger(6, 2)));
    EXPECT_NE(link.GameMessages().back().Data.find(state), std::string::npos);
    std::filesystem::remove_all(folder);
}

// On the host a player's changes end the period only as the answer to his call for them:
// changes that come again after the period ended count for no period.
TEST_F(NetworkGameTest, OnlyChangesThatAnswerTheHostsCallEndThePeriod) {
    int endRequests = 0;
    network.Hooks().RequestEndTurn = [&endRequests] { ++endRequests; };
    game.Players[2].GamerHandle = "joiner";
    network.SetPlayerStatus(2, 1);
    const IncomingGameMessage changes =
        Message("joiner", kSSGameMessaging, 77, EncodePlainItem({kPlayerFinishedItem, {2}, {}}));
    network.OnGameOperation(changes);
    EXPECT_EQ(endRequests, 0) << "no call made";
    EXPECT_EQ(game.Period.PlayerFinishedMarks[2], 0);
    game.Period.ChangesCalledFor = -1;
    network.OnGameOperation(changes);
    EXPECT_EQ(endRequests, 1);
    EXPECT_NE(game.Period.PlayerFinishedMarks[2], 0);
    network.OnGameOperation(changes); // the same answer again, before the period has ended
    EXPECT_EQ(endRequests, 1);
}

// The host's opening of a period (his call, then his batch) sent again after the server's
// restart: a player who answered the call but never saw the period open, and who said so by
// answering again once back on the server, opens it; one who has opened it takes neither
// the call nor the batch, says again that his moves are done once they are (not while the
// opening waits to be opened), and answers the next call as ever.
TEST_F(NetworkGameTest, AnOpeningSentAgainOpensThePeriodOnlyWhereItHasNotOpened) {
    const std::filesystem::path folder = PlayAsTheJoiner("reopened");
    game.UnitsOnMap.NetworkGameName = "hostacct";
    game.Combat.TurnFinishedFlags[2] = -1; // his moves of the period before are done
    int opened = 0;
    network.Hooks().RequestEndTurn = [&opened] { ++opened; };
    const auto sent = [this](uint8_t gameOp) {
        const auto messages = link.GameMessages();
        return std::count_if(
            messages.begin(), messages.end(),
            [gameOp](const IncomingGameMessage& m) { return m.GameOperation == gameOp; });
    };
    const IncomingGameMessage call = Message("hostacct", kSSMove, 77, PackInteger(5, 2));
    const IncomingGameMessage opening =
        Message("hostacct", kSSGameMessaging, 77, EncodePlainItem({kTurnCompleteItem, {}, {}}));
    network.OnGameOperation(call);
    client.OnLoggedIn("");
    EXPECT_EQ(sent(kSSGameMessaging), 2) << "the answer, and the same again once back";
    EXPECT_EQ(sent(kSSFinishedTurn), 0) << "done with a period he has not seen open";
    for (int time = 0; time < 2; ++time) {
        network.OnGameOperation(call);
        network.OnGameOperation(opening);
    }
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(game.TurnNumber, 5);
    EXPECT_EQ(sent(kSSGameMessaging), 3) << "the call already opened is not answered";
    EXPECT_EQ(sent(kSSFinishedTurn), 0) << "the moves done are the period before's";
    // The period opens here, and his moves of it are done: the host's opening sent again
    // (he is back on the server) hears that they are.
    network.RefreshConnectionMarks();
    game.Combat.TurnFinishedFlags[2] = -1;
    network.OnGameOperation(call);
    EXPECT_EQ(sent(kSSFinishedTurn), 1);
    network.OnGameOperation(opening);
    EXPECT_EQ(opened, 1);
    network.OnGameOperation(Message("hostacct", kSSMove, 77, PackInteger(6, 2)));
    EXPECT_EQ(sent(kSSGameMessaging), 4);
    std::filesystem::remove_all(folder);
}

// The host sends the opening of his period again, as its call and the game as it stands:
// to the game when he is back on the server, and to a player whose answer comes after the
// period opened, once a period. Not while he calls for the changes of the next period.
TEST_F(NetworkGameTest, TheHostSendsHisPeriodsOpeningAgainOnceBackAndToALatePlayer) {
    game.Players[2].GamerHandle = "joiner";
    network.SetPlayerStatus(2, 1);
    game.TurnNumber = 8;
    network.SendEndOfTurn();
    const auto openings = [this](uint8_t op) {
        const auto messages = link.GameMessages();
        int calls = 0;
        for (std::size_t i = 0; i + 1 < messages.size(); ++i)
            calls += messages[i].Operation == op && messages[i].GameOperation == kSSMove &&
                     messages[i].Data == PackInteger(8, 2) &&
                     messages[i + 1].GameOperation == kSSGameMessaging;
        return calls;
    };
    client.OnLoggedIn("");
    EXPECT_EQ(openings(kOpSendToGame), 1);
    const IncomingGameMessage lateAnswer =
        Message("joiner", kSSGameMessaging, 77, EncodePlainItem({kPlayerFinishedItem, {2}, {}}));
    for (int time = 0; time < 2; ++time)
        network.OnGameOperation(lateAnswer);
    EXPECT_EQ(openings(kOpSendToGamer), 1);
    game.Period.ChangesCalledFor = -1; // the next period's call
    ++game.TurnNumber;
    client.OnLoggedIn("");
    EXPECT_EQ(openings(kOpSendToGame), 1);
}

// A second program playing side 2 of the fixture's host game as "joiner" (Jon): his copies
// go to their own folder, and he leaves by the quitting question.
class RejoinTest : public NetworkGameTest {
  protected:
    RejoinTest() {
        std::filesystem::create_directories(folder);
        joiner.Hooks().MultiPlayerFolder = folder;
        game.GameWide.GameName = "rejoined";
        game.TurnNumber = 21;
        game.Players[2].GamerHandle = "joiner"; // let in without a question
        for (int16_t unit = 1; unit <= game.Units.CityCount; ++unit)
            if (game.Units.Owner[unit] == 2) game.Units.Production[unit] = test::kArmour;
        joining.Period.HandOvers.SaveLocalNetworkGame = [this](Game& g) {
            SaveLocalNetworkGame(g, LocalCopyPath(folder, g.GameWide.GameName));
        };
        quitHost.WaitForServerReply = [](uint8_t) { return true; };
        quitHost.UserRecordCount = [] { return 2; };
        quitHost.OwnHandle = [] { return std::string("Jon"); };
    }
    ~RejoinTest() override { std::filesystem::remove_all(folder); }

    // Jon asks to join, the host lets him in, and he reads what the host sent him.
    void Join() {
        link.payloads.clear();
        joiner.SendJoinRequest("hostacct", "Jon");
        network.HandleJoinRequest("joiner", "Jon");
        for (IncomingGameMessage message : link.GameMessages()) {
            message.Sender = "hostacct";
            joiner.OnGameOperation(message);
        }
    }
    void EmergencyQuit() {
        joinerWorld.services.AnswerPickList("Emergency Quit");
        quit(joining, quitHost);
    }
    // The host's message of a period's first second: the others save their copies.
    void HostAsksForTheCopies() {
        joiner.OnGameOperation(Message("hostacct", kSSGameMessaging, 77,
                                       EncodePlainItem({kSaveLocalCopyItem, {179, 1}, {}})));
    }

    const std::filesystem::path folder = test::TestTempFolder("vellumar-rejoin");
    TestWorld joinerWorld{{"...."}};
    Game& joining = joinerWorld.game;
    CapturingLink joinerLink;
    NetworkClient joinerClient{joinerWorld.services, joinerLink, NetworkSettings{}};
    NetworkGame joiner{joinerClient, joining};
    QuitHost quitHost;
};

// Jon's copy of the game is written by his own program and read back when he comes back:
// what happened on his side before (a map he saved in the map builder) or after he left
// never makes it unreadable. A refusal would be a question no answer was scripted for.
struct RejoinCase {
    const char* name;
    bool mapSavedFirst;       // he saved a map before joining: the map builder's mode stays
    bool requestAfterTheQuit; // the host's first-second request for the copies comes late
};
void PrintTo(const RejoinCase& c, std::ostream* out) {
    *out << c.name;
}

class RejoinCaseTest : public RejoinTest, public ::testing::WithParamInterface<RejoinCase> {};

// Jon quits at once as a period begins on his side and comes back: the name he gave the
// host's infantry is back from his copy.
TEST_P(RejoinCaseTest, TheRejoinReadsTheCopySavedAsHeQuit) {
    const RejoinCase& c = GetParam();
    if (c.mapSavedFirst) joining.GameWide.MapFileMode = -1;
    Join();
    ASSERT_EQ(joining.LocalPlayer, 2);
    const int16_t enemy = world.UnitAt(3, 2); // the host's infantry
    ASSERT_EQ(joining.Units.Owner[enemy], 1);
    joining.Units.UnitName[enemy] = "Red Baron";
    EmergencyQuit();
    ASSERT_EQ(joining.Combat.GameInProgress, 0);
    // The request was sent as the period began, before the server heard that he left.
    if (c.requestAfterTheQuit) HostAsksForTheCopies();
    joining.Units.UnitName[enemy].clear();

    Join();
    EXPECT_EQ(joining.Combat.GameInProgress, -1);
    EXPECT_EQ(joining.Units.UnitName[enemy], "Red Baron");
    EXPECT_TRUE(joinerWorld.services.AllAnswersUsed());
}

INSTANTIATE_TEST_SUITE_P(Rejoins, RejoinCaseTest,
                         ::testing::Values(RejoinCase{"requestForTheCopyAfterTheQuit", false, true},
                                           RejoinCase{"mapSavedBeforeJoining", true, false}),
                         [](const ::testing::TestParamInfo<RejoinCase>& info) {
                             return info.param.name;
                         });

TEST(GameListLine, ServerTextCannotStartAnotherLine) {
    const GameRecord record{"VLR", "host", "Ha|nna", 2, "p:four", "*five"};
    EXPECT_EQ(GameListLine(record, 2), "2 p four Ha nna *five Waiting for Players");
    EXPECT_EQ(GameListLine({"VLR", "h", "H", 9, "", ""}, 1), "1  H  ");
}

} // namespace
} // namespace vellumar
