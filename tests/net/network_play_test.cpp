// Two programs playing together through the real vellumar-server on 127.0.0.1: the host
// offers its game, the second player asks to join, gets the whole game and his side, the
// game begins, the two chat, and one period closes with both unit tables alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "gamestate/map_sections.h"
#include "gamestate/unit_section.h"
#include "net/account_file.h"
#include "net/network_game.h"
#include "net/qt_connection.h"
#include "net/server_operations.h"
#include "pumping_services.h"
#include "server_process.h"
#include "support/ascii_map.h"

namespace vellumar::test {
namespace {

namespace fs = std::filesystem;

constexpr int16_t kMovedBit = 0x02; // SyncPending: the unit's state is to be sent

// One program: its connection with services that pump events, and a game whose questions
// come from a script.
struct Program {
    Program(const ServerProcess& server, const fs::path& folder,
            const std::vector<std::string>& picture)
        : world(picture) {
        fs::create_directories(folder);
        NetworkSettings settings;
        settings.GameServerAddress = "127.0.0.1";
        settings.GameServerPort = std::to_string(server.Port());
        settings.AccountFilePath = folder / kAccountFileName;
        connection = std::make_unique<NetworkConnection>(
            services, settings, QString::fromStdString(server.Certificate().string()));
        NetworkGameHooks hooks;
        hooks.RequestEndTurn = [this] { ++endTurnRequests; };
        hooks.MultiPlayerFolder = folder;
        network = std::make_unique<NetworkGame>(Client(), world.game, hooks);
        Client().OnGameOperation = [this](const IncomingGameMessage& message) {
            network->OnGameOperation(message);
        };
    }
    NetworkClient& Client() { return connection->Client(); }
    Game& game() { return world.game; }
    bool LogIn(const std::string& handle) {
        services.AnswerInputBox(handle, "What would you like to call yourself:");
        Client().ReceivedOperationFlags[kOpLogin] = false;
        if (Client().MakeConnection(true) != -1) return false;
        return PumpUntil([&] { return Client().ReceivedOperationFlags[kOpLogin]; });
    }
    bool Heard(const std::string& text) const {
        for (const std::string& said : services.SpokenTexts())
            if (said.find(text) != std::string::npos) return true;
        for (const std::string& said : world.services.SpokenTexts())
            if (said.find(text) != std::string::npos) return true;
        return false;
    }

    PumpingServices services;
    TestWorld world;
    std::unique_ptr<NetworkConnection> connection;
    std::unique_ptr<NetworkGame> network;
    int endTurnRequests = 0;
};

class NetworkPlay : public ::testing::Test {
  protected:
    NetworkPlay() {
        Game& game = host.game();
        game.PlayerCount = 2;
        game.GameWide.MaxPlayers = 2;
        game.Players[2].IsComputer = 0;
        game.Players[2].DisplayName.clear();
        game.Players[2].GamerHandle.clear();
    }
    // The host offers its game; the joiner asks for it and is given side 2.
    void Join() {
        ASSERT_TRUE(host.LogIn("Hanna"));
        ASSERT_TRUE(joiner.LogIn("Jon"));
        host.game().Combat.NetworkGameNumber = 4242;
        host.network->BeginHosting("A duel", kGameWaitingForPlayers);
        host.network->SetRemote(true, true);
        host.game().Movement.MoveLock = -1;
        joiner.network->SendJoinRequest(host.Client().session.AccountName, "Hanna");
        ASSERT_TRUE(PumpUntil([&] { return !host.Client().session.DeferredJoinSender.empty(); }));
        host.world.services.AnswerMsgBox(kAnswerYes, "Jon(");
        host.network->TakeDeferredJoin();
        ASSERT_TRUE(PumpUntil([&] {
            return joiner.game().LocalPlayer == 2 && joiner.game().Movement.MoveLock == 0 &&
                   joiner.Heard("The game has begun.");
        }));
    }

    ServerProcess server;
    Program host{server, server.Folder() / "host", {"1#i#....", "....#2I."}};
    Program joiner{server, server.Folder() / "joiner", {"..."}};
};

TEST_F(NetworkPlay, TheJoinerGetsTheWholeGameAndItsSideAndBothChat) {
    Join();
    Game& mine = joiner.game();
    EXPECT_EQ(mine.UnitsOnMap.NetworkGameName, host.Client().session.AccountName);
    EXPECT_EQ(mine.Combat.NetworkGameNumber, 4242);
    EXPECT_NE(mine.Combat.GameInProgress, 0);
    EXPECT_EQ(PackMoveString(mine), PackMoveString(host.game()));
    EXPECT_EQ(PackMapString(mine), PackMapString(host.game()));
    EXPECT_EQ(host.game().Players[2].GamerHandle, joiner.Client().session.AccountName);
    EXPECT_EQ(host.game().Players[2].DisplayName, "Jon");
    EXPECT_TRUE(host.world.services.AllAnswersUsed());

    // The server now counts the joiner in the host's game: a chat to the game reaches it.
    joiner.Client().SendGameMessage(kOpSendToGame, kSSChat, mine.UnitsOnMap.NetworkGameName, "Jon",
                                    "good luck");
    EXPECT_TRUE(PumpUntil([&] { return host.Heard("Chat from Jon to Game good luck"); }));
    host.Client().SendGameMessage(kOpSendToGame, kSSChat, mine.UnitsOnMap.NetworkGameName, "Hanna",
                                  "and to you");
    EXPECT_TRUE(PumpUntil([&] { return joiner.Heard("Chat from Hanna to Game and to you"); }));
}

TEST_F(NetworkPlay, OnePeriodLeavesBothUnitTablesAlike) {
    Join();
    host.endTurnRequests = joiner.endTurnRequests = 0; // the start asked for one each
    Game& hosts = host.game();
    Game& mine = joiner.game();
    // Each side moves one of its own units during the period.
    const int16_t hostUnit = host.world.UnitAt(3, 2);
    const int16_t joinerUnit = host.world.UnitAt(7, 1);
    ASSERT_EQ(hosts.Units.Owner[hostUnit], 1);
    ASSERT_EQ(mine.Units.Owner[joinerUnit], 2);
    const CellCoord hostTo{static_cast<int16_t>(hosts.Units.Position[hostUnit].x + 1),
                           hosts.Units.Position[hostUnit].y};
    const CellCoord joinerTo{static_cast<int16_t>(mine.Units.Position[joinerUnit].x - 1),
                             mine.Units.Position[joinerUnit].y};
    hosts.Units.SetPosition(hostUnit, hostTo);
    mine.Units.SetPosition(joinerUnit, joinerTo);
    mine.Units.Hits[joinerUnit] = 1;
    mine.Units.SyncPending[joinerUnit] |= kMovedBit;
    // The host's clock opens period 1 and asks for the period's changes; the joiner's
    // batch finishes the period.
    hosts.TurnNumber = 1;
    host.Client().SendGameMessage(kOpSendToGame, kSSMove, hosts.UnitsOnMap.NetworkGameName, "",
                                  PackInteger(1, 2));
    ASSERT_TRUE(PumpUntil([&] { return host.endTurnRequests > 0; }));
    EXPECT_EQ(mine.TurnNumber, 1);
    EXPECT_EQ(hosts.Units.Position[joinerUnit], joinerTo);
    host.network->SendEndOfTurn();
    ASSERT_TRUE(PumpUntil([&] { return joiner.endTurnRequests > 0; }));
    EXPECT_EQ(mine.Units.Position[hostUnit], hostTo);
    EXPECT_EQ(PackMoveString(mine), PackMoveString(hosts));
}

TEST_F(NetworkPlay, ADroppedPlayerComesBackIntoTheGame) {
    Join();
    joiner.Client().CancelConnection(); // the line drops
    ASSERT_TRUE(PumpUntil([&] { return !joiner.Client().Connected(); }));
    joiner.network->ReconnectToGame();
    ASSERT_TRUE(joiner.Client().Connected());
    EXPECT_EQ(joiner.network->Batch.PlayerStatus[2], 1);
    // Back in the game on the server: the host's chat to the game reaches the player again.
    const std::string& game = joiner.game().UnitsOnMap.NetworkGameName;
    PumpFor(1); // the player's return reaches the server before the chat does
    host.Client().SendGameMessage(kOpSendToGame, kSSChat, game, "Hanna", "welcome back");
    EXPECT_TRUE(PumpUntil([&] { return joiner.Heard("welcome back"); }));
}

} // namespace
} // namespace vellumar::test
