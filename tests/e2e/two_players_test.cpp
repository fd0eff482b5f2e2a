// Two players on a local vellumar-server, heard. The host is the real program driven by
// keys: main menu, multi-player menu and log-in, game menu, the new-game wizard; the second
// player is a client driven by its functions. The second player joins, the two chat (the
// chat cue really plays) and one period goes by.
#include <QSettings>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <memory>

#include "../net/local_server_link.h"
#include "../net/pumping_services.h"
#include "../net/server_process.h"
#include "app/app_folders.h"
#include "app/turn_clock.h"
#include "net/account_file.h"
#include "net/network_game.h"
#include "net/payloads.h"
#include "net/qt_connection.h"
#include "net/server_operations.h"
#include "program_run.h"
#include "support/ascii_map.h"
#include "support/wait_until.h"

namespace vellumar::test {
namespace {

namespace fs = std::filesystem;

constexpr uint8_t kAllGames = 3; // the scope of the games list: every game on the server
// The longest wait for the list of games: the tests' wait limit, which only a server that
// never answers reaches.
constexpr double kListSeconds = std::chrono::duration<double>(kWaitLimit).count();
// The program's settings in a folder of the test: the game server it connects to and the
// certificate it trusts there.
struct ServerSettings {
    explicit ServerSettings(const ServerProcess& server) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString((server.Folder() / "settings").string()));
        StoreServerSettings(server);
    }
};

// The second player's program: the connection with services that wait for real and play
// sounds, and the game. At the end of a period it has no moves left: it says so as its
// movement tick would.
struct NetPlayer {
    NetPlayer(SoundStage& stage, const ServerProcess& server, const fs::path& folder)
        : services(stage), world({"..."}) {
        connection = ConnectionToServer(services, server, folder);
        NetworkGameHooks hooks;
        hooks.RequestEndTurn = [this] { ++endTurnRequests; };
        hooks.MultiPlayerFolder = folder;
        network = std::make_unique<NetworkGame>(Client(), world.game, hooks);
        Client().OnGameOperation = [this](const IncomingGameMessage& message) {
            network->OnGameOperation(message);
            // The seconds left that the host's message gave, as the turn clock takes them.
            if (const auto left = std::exchange(network->Batch.TurnSecondsLeft, std::nullopt))
                hostSecondsLeft.push_back({endTurnRequests, *left});
            if (message.GameOperation == kSSTimeIsUp)
                Client().SendGameMessage(kOpSendToGame, kSSFinishedTurn,
                                         game().UnitsOnMap.NetworkGameName, "", "");
        };
    }
    NetworkClient& Client() { return connection->Client(); }
    Game& game() { return world.game; }
    ::testing::AssertionResult LogIn(const std::string& handle) {
        services.AnswerInputBox(handle, "What would you like to call yourself:");
        Client().ReceivedOperationFlags[kOpLogin] = false;
        if (Client().MakeConnection(true) != -1)
            return ::testing::AssertionFailure() << "no connection to the server";
        return PumpUntil([&] { return Client().ReceivedOperationFlags[kOpLogin]; },
                         "the log-in reply");
    }
    // The games waiting for players, as the server lists them.
    std::vector<GameRecord> OpenGames() {
        Client().QueueServerMessage(kOpAskGames, PackUnsigned(kAllGames, 1), true);
        if (!Client().WaitForServerReply(kListSeconds, kOpAskGames)) return {};
        std::vector<GameRecord> open;
        std::copy_if(Client().lists.Games.begin(), Client().lists.Games.end(),
                     std::back_inserter(open),
                     [](const GameRecord& g) { return g.Status == kGameWaitingForPlayers; });
        return open;
    }
    // What the game sent to the server goes out on the connection, as the program's own
    // services send it.
    void SendWhatTheGameSent() {
        for (const ServerMessage& sent : world.services.server)
            if (sent.gameOperation >= 0)
                Client().SendGameMessage(static_cast<uint8_t>(sent.operation),
                                         static_cast<uint8_t>(sent.gameOperation), sent.target, "",
                                         sent.data);
        world.services.server.clear();
    }
    // Said to the player, by the connection or by the game.
    bool Heard(const std::string& text) const {
        for (const RecordingServices* s : {static_cast<const RecordingServices*>(&services),
                                           static_cast<const RecordingServices*>(&world.services)})
            for (const std::string& said : s->SpokenTexts())
                if (said.find(text) != std::string::npos) return true;
        return false;
    }

    Ears<PumpingServices> services;
    TestWorld world;
    std::unique_ptr<NetworkConnection> connection;
    std::unique_ptr<NetworkGame> network;
    int endTurnRequests = 0;
    // Each figure of the host's seconds left, with the number of period ends before it.
    std::vector<std::pair<int, int16_t>> hostSecondsLeft;
};

class TwoPlayers : public EndToEnd {
  protected:
    ServerProcess server;
    ServerSettings settings{server};
    ProgramRun<PumpingServices> host{stage, "vellumar-e2e-host", kServerAddress};
    NetPlayer joiner{stage, server, server.Folder() / "joiner"};
};

// From the main menu to a network game offered on the server, by keys.
void HostANewGame(ProgramRun<PumpingServices>& run) {
    RecordingServices& s = run.services;
    run.QuietNaming();
    s.AnswerInputBox("Hanna", "What would you like to call yourself:");
    ASSERT_TRUE(run.Choose("Multi-Player Game"));
    ASSERT_TRUE(run.Choose("Game..."));
    s.AnswerMsgBox(kAnswerOk, "create your game from the menus");
    ASSERT_TRUE(run.Choose("Start a new game"));
    ASSERT_TRUE(run.Choose("Practise Map 24 by 24"));
    ASSERT_TRUE(run.Choose("Average speed game"));
    s.AnswerMsgBox(kAnswerNo, "retalliation time");
    s.AnswerPickList("Standard", "Select the Unit Definition File");
    s.AnswerPickList("2", "maximum number of players");
    s.AnswerMsgBox(kAnswerNo, "mirror the enemy's side");
    s.AnswerPickList("forest", "What would you like to produce");
    ASSERT_TRUE(run.Choose("Land Battle"));
    ASSERT_TRUE(s.AllAnswersUsed());
    ASSERT_NE(run.game.Combat.GameInProgress, 0);
}

TEST_F(TwoPlayers, HostByKeysJoinChatAndPlayAPeriodOnALocalServer) {
    ASSERT_TRUE(host.Start());
    Game& hosts = host.game;

    // The host logs in from the multi-player menu and makes a game with the wizard.
    const Step hosting = host.Mark();
    ASSERT_NO_FATAL_FAILURE(HostANewGame(host));
    EXPECT_TRUE(hosting.Said("Connected"));
    EXPECT_TRUE(hosting.Said("Game Menu"));
    EXPECT_TRUE(hosting.Said("Map Type or Size"));
    EXPECT_TRUE(hosting.SaidPart("you can go to the MultiPlayer Game menu and begin the game"));
    EXPECT_TRUE(hosting.Sounded());
    EXPECT_EQ(hosts.Movement.MoveLock, -1) << "the game waits for its players";

    // The second player finds the game on the server and asks to join; the host lets him
    // in, and the game, full now, begins on both sides: the second player names his city,
    // gives it its first build and names its land on his own machine, and the host learns
    // what it builds.
    ASSERT_TRUE(joiner.LogIn("Jon"));
    std::vector<GameRecord> open;
    ASSERT_TRUE(PumpUntil(
        [&] {
            open = joiner.OpenGames();
            return open.size() == 1;
        },
        "the host's game on the server's list"));
    EXPECT_EQ(open[0].HostHandle, "Hanna");
    const Step begin = host.Mark();
    host.services.AnswerMsgBox(kAnswerYes, "Jon would like to join your game");
    joiner.world.services.AnswerInputBox("Harbour", "Name of city");
    joiner.world.services.AnswerPickList("forest", "What would you like to produce");
    joiner.world.services.AnswerInputBox("", "Please enter a name for the land");
    joiner.network->SendJoinRequest(open[0].Name, open[0].HostHandle);
    ASSERT_TRUE(PumpUntil(
        [&] {
            return joiner.game().LocalPlayer == 2 && joiner.game().Movement.MoveLock == 0 &&
                   joiner.Heard("The game has begun.") && host.services.AllAnswersUsed() &&
                   joiner.world.services.AllAnswersUsed();
        },
        "the game to begin on both sides"));
    EXPECT_TRUE(begin.SaidPart("The game has begun."));
    EXPECT_TRUE(begin.Audible());
    EXPECT_EQ(hosts.Movement.MoveLock, 0);
    EXPECT_EQ(hosts.Players[2].DisplayName, "Jon");
    const int16_t city = joiner.game().Players[2].StartingCity;
    ASSERT_TRUE(joiner.game().Units.IsUnit(city));
    EXPECT_EQ(joiner.game().Units.Owner[city], 2);
    EXPECT_EQ(joiner.game().Units.UnitName[city], "Harbour");
    const int32_t build = joiner.game().Units.Production[city];
    EXPECT_NE(build, 0);
    joiner.SendWhatTheGameSent();
    ASSERT_TRUE(PumpUntil([&] { return hosts.Units.Production[city] == build; },
                          "the second player's first build to reach the host"));
    EXPECT_EQ(hosts.Units.Owner[city], 2);

    // A chat each way: the host's by keys from the chat menu; each heard with the chat cue.
    const std::string& gameName = joiner.game().UnitsOnMap.NetworkGameName;
    const Step hostHears = host.Mark();
    joiner.Client().SendGameMessage(kOpSendToGame, kSSChat, gameName, "Jon", "good luck");
    ASSERT_TRUE(PumpUntil([&] { return static_cast<bool>(hostHears.SaidPart("Chat from Jon")); },
                          "the host to hear the chat"));
    EXPECT_TRUE(hostHears.Said("***Chat from Jon to Game good luck"));
    EXPECT_TRUE(hostHears.Sounded("Chat.wav"));

    const Step hostChats = host.Mark();
    const Step joinerHears(joiner.services, stage);
    host.services.AnswerInputBox("and to you", "Enter Chat:");
    host.MapKey(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(hostChats.Said("Chat to\""));
    ASSERT_TRUE(host.Choose("Fellow Game Players"));
    EXPECT_TRUE(hostChats.Said("Sent"));
    ASSERT_TRUE(PumpUntil([&] { return joiner.Heard("Chat from Hanna to Game and to you"); },
                          "the second player to hear the chat"));
    EXPECT_TRUE(joinerHears.Said("***Chat from Hanna to Game and to you"));
    EXPECT_TRUE(joinerHears.Sounded("Chat.wav"));

    // One period: the host's clock runs out, the second player, told the time is up, has
    // finished; the host opens the next period, the second player's changes reach him and
    // his end of the period reaches the second player.
    joiner.endTurnRequests = 0;
    const Step period = host.Mark();
    ASSERT_TRUE(host.EndPeriod());
    host.desktop.TurnTimer().setInterval(1000); // the new period's clock at its own pace
    EXPECT_EQ(hosts.TurnNumber, 1);
    ASSERT_TRUE(PumpUntil([&] { return joiner.endTurnRequests > 0; },
                          "the period's end to reach the second player"));
    EXPECT_EQ(joiner.game().TurnNumber, 1);
    EXPECT_TRUE(period.SaidPart("***Time ")) << "the period is counted aloud";
    EXPECT_TRUE(period.Audible());

    // One period, one clock: on the first second of the new period the second player's
    // clock takes the host's figure, the whole budget less that second.
    const std::pair<int, int16_t> firstSecond{joiner.endTurnRequests,
                                              static_cast<int16_t>(TurnBudget(hosts) - 1)};
    EXPECT_TRUE(PumpUntil(
        [&] {
            return std::find(joiner.hostSecondsLeft.begin(), joiner.hostSecondsLeft.end(),
                             firstSecond) != joiner.hostSecondsLeft.end();
        },
        "the host's seconds left of the new period"));

    // The host quits at once: the second player is told why his game closes, and keeps his
    // copy of it.
    joiner.world.services.AnswerMsgBox(kAnswerOk, "no longer playing");
    host.services.AnswerPickList("Emergency Quit", "Quitting?");
    host.MapKey(Qt::Key_Q);
    ASSERT_TRUE(PumpUntil([&] { return joiner.game().Combat.GameInProgress == 0; },
                          "the second player's game to close"));
    EXPECT_TRUE(joiner.world.services.AllAnswersUsed());
    EXPECT_EQ(joiner.world.services.asked.back().text,
              "Your host player is no longer playing this game. Shutting down.");
}

} // namespace
} // namespace vellumar::test
