// Programs playing together through the real vellumar-server on 127.0.0.1: the host offers
// its game with a computer player, the second player asks to join, gets the whole game and
// his side, the game begins, and both play periods in each turn mode, hearing each other's
// moves and combats, while the host's computer player moves. After every period the two
// unit tables and maps agree, and the host's turn file holds the game as the period closed.
// A host that leaves hands the game over, and a dropped player comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/quit.h"
#include "combat/end_of_period.h"
#include "combat/game_result.h"
#include "combat/move_or_attack.h"
#include "gamestate/game_files.h"
#include "gamestate/map_sections.h"
#include "gamestate/unit_section.h"
#include "movement/movement_tick.h"
#include "movement/status_flags.h"
#include "net/account_file.h"
#include "net/awaited_players.h"
#include "net/cell_locks.h"
#include "net/game_items.h"
#include "net/local_copy.h"
#include "net/network_game.h"
#include "net/qt_connection.h"
#include "net/server_operations.h"
#include "pumping_services.h"
#include "server_process.h"
#include "support/ascii_map.h"
#include "world/regions.h"
#include "world/unit_naming.h"

namespace vellumar::test {
namespace {

namespace fs = std::filesystem;

constexpr int16_t kComputerSide = 3;
constexpr int16_t kAttackClose = 0x1 | 0x100;
constexpr uint8_t kPlayerQuitItem = 22;
constexpr WaitLimit kPeriodWait{60000};

// A game's packed unit table and map, as a turn file and a whole-game message carry them.
struct Tables {
    PackedString Units;
    PackedString Map;
    bool operator==(const Tables&) const = default;
};

Tables TablesOf(const Game& game) {
    return {PackMoveString(game), PackMapString(game)};
}

// The units whose records differ between two programs, for a failure message.
std::string UnitsThatDiffer(const Game& a, const Game& b) {
    std::string units;
    const int16_t last = std::max(a.Units.UnitCount, b.Units.UnitCount);
    for (int16_t u = 1; u <= last; ++u) {
        const bool inA = u <= a.Units.UnitCount, inB = u <= b.Units.UnitCount;
        if (inA != inB || PackUnitRecord(a, u) != PackUnitRecord(b, u))
            units += " " + std::to_string(u);
    }
    return units.empty() ? " none" : units;
}

// The game a turn file holds, read back into a game of its own.
Tables TurnFileTables(const fs::path& path) {
    RecordingServices services;
    services.cancelUnscripted = true;
    Game read{services};
    std::string file = path.string();
    read.Announcements.RemoteGame = -1; // as the host's reload of a turn file reads it
    EXPECT_EQ(LoadTurnFile(read, file), 0) << path;
    return TablesOf(read);
}

// One program: its connection with services that pump events, and a game whose questions
// come from a script. Its timers are played by Tick: the game's server messages go out
// through the connection, and a period's end that a message asked for is run.
struct Program {
    Program(const ServerProcess& server, const fs::path& folder,
            const std::vector<std::string>& picture, const std::map<char, LegendEntry>& legend)
        : folder(folder), world(picture, legend) {
        fs::create_directories(folder);
        NetworkSettings settings;
        settings.GameServerAddress = "127.0.0.1";
        settings.GameServerPort = std::to_string(server.Port());
        settings.AccountFilePath = folder / kAccountFileName;
        connection = std::make_unique<NetworkConnection>(
            services, settings, QString::fromStdString(server.Certificate().string()));
        NetworkGameHooks hooks;
        hooks.RequestEndTurn = [this] { endTurnRequested = true; };
        hooks.MultiPlayerFolder = folder;
        network = std::make_unique<NetworkGame>(Client(), world.game, hooks);
        Client().OnGameOperation = [this](const IncomingGameMessage& message) {
            network->OnGameOperation(message);
        };
        Game& g = game();
        world.services.cancelUnscripted = true; // production and naming questions
        g.Options.NumericOptions[9] = kNamingNumbered;
        g.Options.NumericOptions[10] = kNamingGeneric;
        g.Period.Folders.Files.DataFolder = folder;
        g.Period.Folders.Files.MultiPlayerFolder = folder;
        g.Period.Folders.SinglePlayerFolder = folder;
        g.Period.HandOvers.SendEndOfTurn = [this](Game&) { network->SendEndOfTurn(); };
        g.Period.HandOvers.RefreshConnectionMarks = [this](Game&) {
            network->RefreshConnectionMarks();
        };
        g.Period.HandOvers.SaveLocalNetworkGame = [this](Game& game) {
            SaveLocalNetworkGame(game, LocalCopyPath(this->folder, game.GameWide.GameName));
        };
        // What the host had when its period closed: the end of a period saves right after.
        g.Period.HandOvers.ResetKeyboardState = [this](Game& game) { closed = TablesOf(game); };
        InstallNetworkCellLocks(g, Client(), services, {}, [this] { return network->IsHost(); });
    }
    NetworkClient& Client() { return connection->Client(); }
    Game& game() { return world.game; }
    ::testing::AssertionResult LogIn(const std::string& handle) {
        services.AnswerInputBox(handle, "What would you like to call yourself:");
        return LogInWithTheAccountFile();
    }
    // A login as the multi-player menu makes it: with the account file, when there is one.
    ::testing::AssertionResult LogInWithTheAccountFile() {
        Client().ReceivedOperationFlags[kOpLogin] = false;
        if (Client().MakeConnection(true) != -1)
            return ::testing::AssertionFailure() << "no connection to the server";
        return PumpUntil([&] { return Client().ReceivedOperationFlags[kOpLogin]; },
                         "the log-in reply");
    }
    // How many of the texts spoken on this program hold `text`.
    int HeardCount(const std::string& text) const {
        int count = 0;
        for (const RecordingServices* spoken :
             {static_cast<const RecordingServices*>(&services), &world.services})
            for (const std::string& said : spoken->SpokenTexts())
                count += said.find(text) != std::string::npos;
        return count;
    }
    bool Heard(const std::string& text) const { return HeardCount(text) > 0; }
    // The program's services hand the game's server messages to the connection.
    void Forward() {
        std::vector<ServerMessage> out;
        out.swap(world.services.server);
        for (const ServerMessage& m : out) {
            if (m.gameOperation < 0) {
                Client().QueueServerMessage(static_cast<uint8_t>(m.operation), m.data, m.flush);
            } else {
                Client().SendGameMessage(static_cast<uint8_t>(m.operation),
                                         static_cast<uint8_t>(m.gameOperation), m.target, "",
                                         m.data);
            }
        }
    }
    void Tick() {
        Forward();
        if (endTurnRequested && game().Period.EndTurnRunning == 0) {
            endTurnRequested = false;
            EndTurn(game());
            ++periodsEnded;
            Forward();
        }
    }
    std::string Account() { return Client().session.AccountName; }

    fs::path folder;
    PumpingServices services;
    TestWorld world;
    std::unique_ptr<NetworkConnection> connection;
    std::unique_ptr<NetworkGame> network;
    bool endTurnRequested = false;
    int periodsEnded = 0;
    Tables closed;
};

std::map<char, LegendEntry> ThreeSides() {
    auto legend = DefaultLegend();
    legend['c'] = {kInfantry, kComputerSide};
    return legend;
}

// Every land unit may attack every other and the cities at close quarters.
void CloseCombatRules(Game& game) {
    for (int16_t a : {kInfantry, kArmour})
        for (int16_t d : {kInfantry, kArmour, kCity})
            game.Rules.Attacks.Set(a, d, kAttackClose);
}

// Whether the newest combat note of a program names the unit.
bool InHistory(const Game& game, int16_t unit) {
    const CombatEvent& newest = game.Combat.History.Events[0];
    return newest.OwnUnit == unit || newest.OtherUnit == unit;
}

int16_t FirstUnit(const Game& game, int16_t type, int16_t owner) {
    for (int16_t u = game.Units.CityCount + 1; u <= game.Units.UnitCount; ++u)
        if (game.Units.UnitType[u] == type && game.Units.Owner[u] == owner) return u;
    return 0;
}

CellCoord Shifted(CellCoord at, int dx) {
    return {static_cast<int16_t>(at.x + dx), at.y};
}

class Session : public ::testing::Test {
  protected:
    // Runs the programs' timers while waiting for the condition; a loaded machine may take
    // long over a period, and the wait ends as soon as the condition holds.
    ::testing::AssertionResult Play(const std::function<bool()>& condition, std::string_view what) {
        return PumpUntil(
            [&] {
                for (Program* p : programs)
                    p->Tick();
                return condition();
            },
            what, kPeriodWait);
    }
    // The host offers its game; `joiner` asks for it and is let in.
    void Join(Program& host, Program& joiner) {
        joiner.network->SendJoinRequest(host.Account(), "Hanna");
        ASSERT_TRUE(PumpUntil([&] { return !host.Client().session.DeferredJoinSender.empty(); },
                              "the join request to reach the host"));
        host.world.services.AnswerMsgBox(kAnswerYes, "would like to join your game");
        host.network->TakeDeferredJoin();
        ASSERT_TRUE(
            Play([&] { return joiner.network->InNetworkGame(); }, "the joiner to be let in"));
    }
    void Host(Program& host, int16_t gameNumber) {
        host.game().Combat.NetworkGameNumber = gameNumber;
        host.game().GameWide.GameName = "duel";
        host.network->BeginHosting("A duel", kGameWaitingForPlayers);
        host.network->SetRemote(true, true);
        host.game().Movement.MoveLock = -1;
    }
    // The host's clock opens the next period; the players' changes come back, the host ends
    // the period and its batch ends it on every other program.
    void PlayPeriod(Program& host, const std::vector<Program*>& others) {
        Game& hosts = host.game();
        const int hostEnded = host.periodsEnded;
        std::vector<int> ended;
        for (Program* p : others)
            ended.push_back(p->periodsEnded);
        ++hosts.TurnNumber;
        hosts.Period.ChangesCalledFor = -1; // as the host's turn clock calls for the changes
        host.Client().SendGameMessage(kOpSendToGame, kSSMove, hosts.UnitsOnMap.NetworkGameName, "",
                                      PackInteger(hosts.TurnNumber, 2));
        ASSERT_TRUE(Play(
            [&] {
                if (host.periodsEnded == hostEnded) return false;
                for (std::size_t i = 0; i < others.size(); ++i)
                    if (others[i]->periodsEnded == ended[i]) return false;
                return true;
            },
            "period " + std::to_string(hosts.TurnNumber) + " to end everywhere"));
    }

    // After a period: both programs hold the same units and map, and the host's turn file
    // holds them as they were when the period closed.
    static void ExpectAgreement(Program& host, Program& other) {
        EXPECT_EQ(TablesOf(host.game()).Units, TablesOf(other.game()).Units)
            << "units that differ:" << UnitsThatDiffer(host.game(), other.game());
        EXPECT_EQ(TablesOf(host.game()).Map, TablesOf(other.game()).Map);
        const Tables saved =
            TurnFileTables(TurnFilePath(host.game(), host.game().Period.Folders.Files));
        EXPECT_EQ(saved.Units, host.closed.Units);
        EXPECT_EQ(saved.Map, host.closed.Map);
    }
    // An attack as the attack key makes it; a failed move roll is tried again.
    static void Attack(Program& program, int16_t unit, CellCoord target) {
        Game& game = program.game();
        int16_t result = kMoveOrAttackRefused;
        for (int tries = 0; tries < 10 && result == kMoveOrAttackRefused; ++tries)
            result = MoveOrAttack(game, game.LocalPlayer, unit, target.x, target.y, 0);
        EXPECT_EQ(result, kMoveOrAttackCompleteIt);
        program.Forward();
    }
    // A move as the movement code ends it: the unit's new cell goes to the game at once.
    static void Step(Program& program, int16_t unit, CellCoord to) {
        Game& game = program.game();
        game.Units.SetPosition(unit, to);
        game.Movement.HandOvers.SendUnitState(game, unit);
        program.Forward();
    }

    ServerProcess server;
    std::vector<Program*> programs;
};

// The turn modes: by time period and by unit move.
class NetworkPlay : public Session, public ::testing::WithParamInterface<int16_t> {
  protected:
    NetworkPlay() {
        programs = {&host, &joiner};
        Game& game = host.game();
        game.PlayerCount = 3;
        game.GameWide.MaxPlayers = 3;
        for (int16_t p : {2, 3}) {
            game.Players[p].DisplayName.clear();
            game.Players[p].GamerHandle.clear();
        }
        game.Players[kComputerSide].IsComputer = -1;
        game.Players[kComputerSide].PlayerName = game.Players[kComputerSide].DisplayName =
            "Computer";
        game.GameWide.HasComputerPlayers = -1;
        CloseCombatRules(game);
        // The computer has seen the free city it will march on.
        const int16_t freeCity = FreeCity(game);
        game.Units.SetLastSeen(freeCity, kComputerSide, game.Units.Position[freeCity]);
        for (int16_t p = 0; p <= game.PlayerCount; ++p)
            NumberMapAreas(game, p);
        for (Program* p : programs)
            p->game().Options.TurnMode = GetParam();
    }
    static int16_t FreeCity(const Game& game) {
        for (int16_t c = 1; c <= game.Units.CityCount; ++c)
            if (game.Units.Owner[c] == 0) return c;
        return 0;
    }
    void Start() {
        ASSERT_TRUE(host.LogIn("Hanna"));
        ASSERT_TRUE(joiner.LogIn("Jon"));
        Host(host, 4242);
        Join(host, joiner);
        ASSERT_TRUE(Play(
            [&] {
                return joiner.Heard("The game has begun.") && host.periodsEnded > 0 &&
                       joiner.periodsEnded > 0;
            },
            "the game to begin"));
        ASSERT_EQ(joiner.game().LocalPlayer, 2);
        ASSERT_EQ(joiner.game().Movement.MoveLock, 0);
    }
    void ExpectAgreement() { Session::ExpectAgreement(host, joiner); }

    Program host{server,
                 server.Folder() / "host",
                 {
                     "################",
                     "#1##i#I##2######",
                     "################",
                     "####a###A#######",
                     "################",
                     "#############3c#",
                     "##########0#####",
                     "################",
                 },
                 ThreeSides()};
    Program joiner{server, server.Folder() / "joiner", {"..."}, ThreeSides()};
};

TEST_P(NetworkPlay, TwoPeriodsOfMovesAndCombatsAgreeOnEveryProgram) {
    Start();
    Game& hosts = host.game();
    Game& mine = joiner.game();
    EXPECT_EQ(mine.UnitsOnMap.NetworkGameName, host.Account());
    EXPECT_EQ(mine.Combat.NetworkGameNumber, 4242);
    EXPECT_EQ(hosts.Players[2].GamerHandle, joiner.Account());
    EXPECT_EQ(hosts.Players[2].DisplayName, "Jon");
    EXPECT_NE(mine.Players[kComputerSide].IsComputer, 0);
    const int16_t computerUnit = FirstUnit(hosts, kInfantry, kComputerSide);
    const CellCoord computerStart = hosts.Units.Position[computerUnit];

    // Period 1: each side moves next to the other's units, and each hears it.
    const int16_t hostInfantry = FirstUnit(hosts, kInfantry, 1);
    const int16_t joinerArmour = FirstUnit(mine, kArmour, 2);
    Step(host, hostInfantry, Shifted(hosts.Units.Position[hostInfantry], 1));
    EXPECT_TRUE(
        Play([&] { return joiner.Heard("is adjacent to"); }, "the joiner to hear the move"));
    Step(joiner, joinerArmour, Shifted(mine.Units.Position[joinerArmour], -3));
    EXPECT_TRUE(Play([&] { return host.Heard("is adjacent to"); }, "the host to hear the move"));
    PlayPeriod(host, {&joiner});
    ExpectAgreement();

    // Period 2: each side attacks the other's unit next to it; each hears the combat.
    const int16_t hostArmour = FirstUnit(hosts, kArmour, 1);
    const int heardOnHost = host.HeardCount("Jon's Armour");
    Attack(joiner, joinerArmour, mine.Units.Position[hostArmour]);
    EXPECT_TRUE(Play([&] { return host.HeardCount("Jon's Armour") > heardOnHost; },
                     "the host to hear the combat"));
    EXPECT_TRUE(InHistory(hosts, joinerArmour)) << "the host keeps no note of the combat";

    const int16_t joinerInfantry = FirstUnit(mine, kInfantry, 2);
    const int heardOnJoiner = joiner.HeardCount("Hanna's Infantry");
    Attack(host, hostInfantry, hosts.Units.Position[joinerInfantry]);
    EXPECT_TRUE(Play([&] { return joiner.HeardCount("Hanna's Infantry") > heardOnJoiner; },
                     "the joiner to hear the combat"));
    EXPECT_TRUE(InHistory(mine, hostInfantry)) << "the joiner keeps no note of the combat";
    PlayPeriod(host, {&joiner});
    ExpectAgreement();

    // The host moved its computer player; the joiner sees it where the host has it.
    EXPECT_NE(hosts.Units.Position[computerUnit], computerStart);
    EXPECT_EQ(mine.Units.Position[computerUnit], hosts.Units.Position[computerUnit]);
}

TEST_P(NetworkPlay, ADroppedPlayerComesBackIntoTheGame) {
    Start();
    joiner.Client().CancelConnection(); // the line drops
    ASSERT_TRUE(PumpUntil([&] { return !joiner.Client().Connected(); }, "the line to drop"));
    joiner.network->ReconnectToGame();
    ASSERT_TRUE(joiner.Client().Connected());
    EXPECT_EQ(joiner.network->Batch.PlayerStatus[2], 1);
    // Back in the game on the server: the host's chat to the game reaches the player again.
    // The player's own request answered first shows that its return reached the server.
    ASSERT_TRUE(joiner.Client().RequestUserRecords(joiner.Account()));
    const std::string& game = joiner.game().UnitsOnMap.NetworkGameName;
    host.Client().SendGameMessage(kOpSendToGame, kSSChat, game, "Hanna", "welcome back");
    EXPECT_TRUE(
        PumpUntil([&] { return joiner.Heard("welcome back"); }, "the chat after the return"));
}

// The joiner's account logs in from another program: the joiner hears why his connection
// ended and does not log back in on his own, which would throw the other out in turn.
TEST_P(NetworkPlay, AProgramWhoseAccountLoggedInElsewhereStaysOut) {
    Start();
    joiner.services.AnswerMsgBox(kAnswerOk, "logged in on another connection");
    Program twin{server, joiner.folder, {"..."}, ThreeSides()};
    ASSERT_TRUE(twin.LogIn(""));
    ASSERT_TRUE(PumpUntil([&] { return !joiner.Client().Connected(); }, "the line to end"));
    ASSERT_TRUE(PumpUntil([&] { return joiner.services.AllAnswersUsed(); }, "the notice"));
    joiner.network->ReconnectToGame();
    EXPECT_FALSE(joiner.Client().Connected());
    // The twin is still the one logged in: a chat to the account reaches it.
    host.Client().SendGameMessage(kOpSendToGamer, kSSChat, twin.Account(), "Hanna", "which?");
    EXPECT_TRUE(PumpUntil([&] { return twin.Heard("which?"); }, "the chat to the twin"));
    EXPECT_FALSE(twin.Heard("logged in on another connection"));
}

// His account logged in from another program, the player opens the multi-player menu,
// which logs him in again: he is back in his game as after a server restart. Chats of the
// game reach him, his reach the host, and his place is taken again on both sides.
TEST_P(NetworkPlay, APlayerWhoLogsInAgainAfterALoginElsewhereIsBackInHisGame) {
    Start();
    joiner.services.AnswerMsgBox(kAnswerOk, "logged in on another connection");
    Program twin{server, joiner.folder, {"..."}, ThreeSides()};
    ASSERT_TRUE(twin.LogInWithTheAccountFile());
    ASSERT_TRUE(PumpUntil([&] { return !joiner.Client().Connected(); }, "the line to end"));
    ASSERT_TRUE(PumpUntil([&] { return joiner.services.AllAnswersUsed(); }, "the notice"));
    EXPECT_NE(joiner.network->Batch.PlayerStatus[2], 1);

    twin.services.AnswerMsgBox(kAnswerOk, "logged in on another connection");
    ASSERT_TRUE(joiner.LogInWithTheAccountFile());
    EXPECT_EQ(joiner.network->Batch.PlayerStatus[2], 1);
    const std::string& game = joiner.game().UnitsOnMap.NetworkGameName;
    joiner.Client().SendGameMessage(kOpSendToGame, kSSChat, game, "Jon", "back again");
    EXPECT_TRUE(PumpUntil([&] { return host.Heard("Chat from Jon to Game back again"); },
                          "the joiner's chat"));
    host.Client().SendGameMessage(kOpSendToGame, kSSChat, game, "Hanna", "welcome back");
    EXPECT_TRUE(PumpUntil([&] { return joiner.Heard("welcome back"); }, "the host's chat"));
    EXPECT_TRUE(PumpUntil([&] { return twin.services.AllAnswersUsed(); }, "the twin's notice"));
    PlayPeriod(host, {&joiner});
}

// The server stops while both play and starts again with its data: each side's reconnect
// puts it back into the game, so chats reach the game and the periods go on.
TEST_P(NetworkPlay, BothComeBackIntoTheGameAfterTheServerRestarts) {
    Start();
    server.Restart();
    for (Program* p : programs)
        ASSERT_TRUE(PumpUntil([&] { return !p->Client().Connected(); }, "the line to drop"));
    EXPECT_TRUE(joiner.Heard("The remote server has closed the connection"));
    // The joiner comes back first: the host, not back yet, cannot take him in.
    for (Program* p : {&joiner, &host}) {
        p->network->ReconnectToGame();
        ASSERT_TRUE(p->Client().Connected());
        ASSERT_TRUE(p->Client().RequestUserRecords(p->Account()));
    }
    const std::string& game = joiner.game().UnitsOnMap.NetworkGameName;
    host.Client().SendGameMessage(kOpSendToGame, kSSChat, game, "Hanna", "still there?");
    EXPECT_TRUE(PumpUntil([&] { return joiner.Heard("still there?"); }, "the host's chat"));
    joiner.Client().SendGameMessage(kOpSendToGame, kSSChat, game, "Jon", "yes");
    EXPECT_TRUE(PumpUntil([&] { return host.Heard("Chat from Jon"); }, "the joiner's chat"));
    PlayPeriod(host, {&joiner});
}

// The server goes away just as the host opens a period, before the joiner has the opening:
// it went to a closed connection (the server stopped first), or the server took it in but
// never passed it on (frozen, then killed). Whichever player is back first, once both are
// the joiner has opened the host's period once, with the host's game, and the game goes on.
TEST_P(NetworkPlay, APeriodOpenedAsTheServerGoesAwayReachesTheJoinerOnceBothAreBack) {
    Start();
    PlayPeriod(host, {&joiner});
    struct Case {
        const char* what;
        bool sentBeforeTheStop;
        Program* firstBack;
        Program* secondBack;
    };
    const Case cases[] = {
        {"sent to a closed connection, host back first", false, &host, &joiner},
        {"sent to a server that never passed it on, joiner back first", true, &joiner, &host},
    };
    Game& hosts = host.game();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int joinerEnded = joiner.periodsEnded;
        const int hostEnded = host.periodsEnded;
        // The host calls for the next period's changes; the joiner's answer reaches him.
        ++hosts.TurnNumber;
        hosts.Period.ChangesCalledFor = -1;
        host.Client().SendGameMessage(kOpSendToGame, kSSMove, hosts.UnitsOnMap.NetworkGameName, "",
                                      PackInteger(hosts.TurnNumber, 2));
        ASSERT_TRUE(PumpUntil(
            [&] {
                joiner.Tick();
                return host.endTurnRequested;
            },
            "the joiner's answer to reach the host"));
        if (c.sentBeforeTheStop) {
            server.Freeze();
            host.Tick();
            server.Kill();
        } else {
            server.Stop();
            ASSERT_TRUE(PumpUntil([&] { return !host.Client().Connected(); }, "the host's drop"));
            // The opening and the game's messages of the period's end each find no
            // connection, and each says so.
            for (int box = 0; box < 2; ++box)
                host.services.AnswerMsgBox(kAnswerOk, "There is no connection with the server");
            host.Tick();
            EXPECT_TRUE(host.services.AllAnswersUsed());
        }
        ASSERT_EQ(host.periodsEnded, hostEnded + 1) << "the host opened the period";
        for (Program* p : programs)
            ASSERT_TRUE(PumpUntil([&] { return !p->Client().Connected(); }, "the line to drop"));
        server.StartAgain();
        for (Program* p : {c.firstBack, c.secondBack}) {
            p->network->ReconnectToGame();
            ASSERT_TRUE(p->Client().Connected());
            ASSERT_TRUE(p->Client().RequestUserRecords(p->Account()));
        }
        ASSERT_TRUE(Play([&] { return joiner.periodsEnded > joinerEnded; },
                         "the joiner to open the host's period"));
        EXPECT_EQ(joiner.game().TurnNumber, hosts.TurnNumber);
        EXPECT_EQ(TablesOf(joiner.game()), TablesOf(hosts))
            << "units that differ:" << UnitsThatDiffer(hosts, joiner.game());
        // An opening sent again that he had already opens nothing a second time.
        PlayPeriod(host, {&joiner});
        EXPECT_EQ(joiner.periodsEnded, joinerEnded + 2);
        EXPECT_EQ(joiner.game().TurnNumber, hosts.TurnNumber);
        ExpectAgreement();
    }
}

// The server goes away as the host opens a period that reached the joiner, and comes back.
// The joiner's moves of the period end while he is off line: his word that they are done
// finds no connection, and a box says so. Back on the server before the host, he says it
// again to nobody. Whether he closes the box at once or only once both are back (and his
// "has finished" then reaches the host), the host counts him as done as soon as both are
// back, and hears no other name when he waits: the period can end at once.
TEST_P(NetworkPlay, AFinishSaidWhileTheHostIsAwayCountsOnceBothAreBack) {
    Start();
    Game& hosts = host.game();
    Game& mine = joiner.game();
    // The joiner's units wait on sentry: his moves of a period are done as it opens.
    for (int16_t unit = 1; unit <= mine.Units.UnitCount; ++unit)
        if (mine.Units.UnitType[unit] != 0 && mine.Units.Owner[unit] == 2)
            mine.Units.Status[unit] |= OnSentry;
    struct Case {
        const char* what;
        bool boxClosedLate;
    };
    const Case cases[] = {
        {"server back at once, the box closed at once", false},
        {"server back after a while, the box closed once both are back", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayPeriod(host, {&joiner});
        ASSERT_EQ(mine.TurnNumber, hosts.TurnNumber);
        hosts.Combat.TurnFinishedFlags[1] = -1; // the host is done too
        server.Stop();
        for (Program* p : programs)
            ASSERT_TRUE(PumpUntil([&] { return !p->Client().Connected(); }, "the line to drop"));
        const auto bothBack = [&] {
            server.StartAgain();
            for (Program* p : {&joiner, &host}) {
                p->network->ReconnectToGame();
                ASSERT_TRUE(p->Client().Connected());
                ASSERT_TRUE(p->Client().RequestUserRecords(p->Account()));
            }
        };
        const int announced = host.HeardCount("Jon has finished their turn");
        joiner.services.AnswerMsgBox(kAnswerOk, "There is no connection with the server");
        if (c.boxClosedLate) {
            joiner.services.interrupt = bothBack;
        } else {
            joiner.services.AnswerMsgBox(kAnswerOk, "There is no connection with the server");
        }
        MovementTick(mine);
        ASSERT_NE(mine.Combat.TurnFinishedFlags[2], 0) << "the joiner's moves are done";
        joiner.Forward();
        EXPECT_TRUE(joiner.services.AllAnswersUsed());
        if (!c.boxClosedLate) bothBack();
        EXPECT_TRUE(Play([&] { return hosts.Combat.TurnFinishedFlags[2] != 0; },
                         "the host to count the joiner as done"));
        EXPECT_EQ(AwaitedPlayersNotice(hosts), "");
        if (c.boxClosedLate) {
            EXPECT_TRUE(
                Play([&] { return host.HeardCount("Jon has finished their turn") > announced; },
                     "the host to hear the joiner's finish"));
        }
    }
    PlayPeriod(host, {&joiner});
    ExpectAgreement();
}

INSTANTIATE_TEST_SUITE_P(TurnModes, NetworkPlay, ::testing::Values(int16_t{0}, int16_t{1}),
                         [](const ::testing::TestParamInfo<int16_t>& info) {
                             return info.param == 0 ? std::string("ByPeriod")
                                                    : std::string("ByUnitMove");
                         });

// Two human sides. The second player takes a free city, names it and gives it a build; the
// capture is the host's too, and the next period opens on both programs. He then leaves at
// the period's end: the host hears it and waits no longer for him, the game stays on the
// server's list, and he comes back into it with his city and what only he knew.
class LeavingAndComingBack : public Session {
  protected:
    LeavingAndComingBack() {
        programs = {&host, &joiner};
        Game& game = host.game();
        game.PlayerCount = 2;
        game.GameWide.MaxPlayers = 2;
        game.Players[2].DisplayName.clear();
        game.Players[2].GamerHandle.clear();
        CloseCombatRules(game);
    }
    void Start() {
        ASSERT_TRUE(host.LogIn("Hanna"));
        ASSERT_TRUE(joiner.LogIn("Jon"));
        Host(host, 77);
        Join(host, joiner);
        ASSERT_TRUE(Play([&] { return host.periodsEnded > 0 && joiner.periodsEnded > 0; },
                         "the game to begin"));
    }
    // The games the server lists as taking players.
    std::vector<GameRecord> OpenGames(Program& program) {
        program.Client().QueueServerMessage(kOpAskGames, PackUnsigned(3, 1), true);
        if (!program.Client().WaitForServerReply(5, kOpAskGames)) return {};
        std::vector<GameRecord> open;
        for (const GameRecord& g : program.Client().lists.Games)
            if (g.Status == kGameWaitingForPlayers || g.Status == kGameWaitingForPlayer)
                open.push_back(g);
        return open;
    }

    Program host{server,
                 server.Folder() / "host",
                 {
                     "################",
                     "#1##i#I##2######",
                     "################",
                     "######0#########",
                     "################",
                 },
                 DefaultLegend()};
    Program joiner{server, server.Folder() / "joiner", {"..."}, DefaultLegend()};
};

TEST_F(LeavingAndComingBack, ACapturedCityStaysHisAcrossPeriodsAndARejoin) {
    Start();
    Game& hosts = host.game();
    Game& mine = joiner.game();
    int16_t city = 0;
    for (int16_t c = 1; c <= hosts.Units.CityCount; ++c)
        if (hosts.Units.Owner[c] == 0) city = c;
    ASSERT_NE(city, 0);
    const CellCoord at = hosts.Units.Position[city];

    // The capture, with the new owner's questions answered.
    mine.Options.NumericOptions[9] = kNamingPrompted; // the city's name is asked
    joiner.world.services.cancelUnscripted = false;
    joiner.world.services.AnswerInputBox("Fort Jon", "Name of city");
    joiner.world.services.AnswerPickList("Infantry", "What would you like to produce");
    const int16_t infantry = FirstUnit(mine, kInfantry, 2);
    Step(joiner, infantry, {at.x, static_cast<int16_t>(at.y - 1)});
    Attack(joiner, infantry, at);
    ASSERT_EQ(mine.Units.Owner[city], 2) << "the attack did not take the city";
    EXPECT_TRUE(joiner.world.services.AllAnswersUsed());
    joiner.world.services.cancelUnscripted = true;
    EXPECT_TRUE(
        Play([&] { return hosts.Units.Owner[city] == 2; }, "the capture to reach the host"));

    // Both finish; the next period opens everywhere, heard on both, and both hold the same
    // game.
    PlayPeriod(host, {&joiner});
    const std::string opened = "Time " + std::to_string(hosts.TurnNumber);
    EXPECT_TRUE(host.Heard(opened));
    EXPECT_TRUE(joiner.Heard(opened));
    ExpectAgreement(host, joiner);
    EXPECT_EQ(hosts.Units.UnitName[city], "Fort Jon");

    // He quits at the end of the period.
    mine.PlayTime.PlayerTimePlayed[2] = 1234;
    joiner.world.services.AnswerPickList("Normal Quit", "Quitting?");
    quit(mine);
    EXPECT_TRUE(joiner.Heard("You are scheduled to quit at the end of this time period"));
    PlayPeriod(host, {&joiner});
    EXPECT_EQ(mine.Combat.GameInProgress, 0);
    ASSERT_TRUE(Play([&] { return host.Heard("Jon has left the game."); },
                     "the host to hear that he left"));
    EXPECT_EQ(hosts.Combat.PlayerConnectionState[2], 0) << "the host still waits for him";
    EXPECT_EQ(hosts.Units.Owner[city], 2);

    // The game is still on the server's list, and he asks to come back.
    const std::vector<GameRecord> open = OpenGames(joiner);
    ASSERT_EQ(open.size(), 1u) << "the game he left is not listed";
    EXPECT_EQ(open[0].Name, host.Account());
    joiner.network->SendJoinRequest(open[0].Name, open[0].HostHandle);
    ASSERT_TRUE(PumpUntil([&] { return !host.Client().session.DeferredJoinSender.empty(); },
                          "the request to reach the host"));
    host.network->TakeDeferredJoin();
    ASSERT_TRUE(Play([&] { return joiner.Heard("The game is restarting."); },
                     "the game to restart with him"));
    EXPECT_EQ(mine.LocalPlayer, 2);
    EXPECT_EQ(mine.Units.Owner[city], 2);
    EXPECT_EQ(mine.Units.UnitName[city], "Fort Jon");
    EXPECT_EQ(mine.PlayTime.PlayerTimePlayed[2], 1234) << "his own copy was not taken up";
    EXPECT_EQ(hosts.Combat.PlayerConnectionState[2], 1);

    // The period after his return ends everywhere too.
    ASSERT_TRUE(Play([&] { return joiner.periodsEnded > 0 && host.endTurnRequested == false; },
                     "the restart to settle"));
    PlayPeriod(host, {&joiner});
    ExpectAgreement(host, joiner);
    EXPECT_EQ(hosts.Units.Owner[city], 2);
}

// Three human sides: the host hands the game to the second player and leaves; the third
// follows the new host, and a period ends under him.
class HostHandOver : public Session {
  protected:
    HostHandOver() {
        programs = {&host, &heir, &third};
        Game& game = host.game();
        game.PlayerCount = 3;
        game.GameWide.MaxPlayers = 3;
        for (int16_t p : {2, 3}) {
            game.Players[p].DisplayName.clear();
            game.Players[p].GamerHandle.clear();
            game.Players[p].IsComputer = 0;
        }
        game.GameWide.HasComputerPlayers = 0;
    }

    Program host{server, server.Folder() / "host", {"#1#i#2#I#3#c#"}, ThreeSides()};
    Program heir{server, server.Folder() / "heir", {"..."}, ThreeSides()};
    Program third{server, server.Folder() / "third", {"..."}, ThreeSides()};
};

TEST_F(HostHandOver, TheNewHostCarriesTheGameOnForTheOthers) {
    ASSERT_TRUE(host.LogIn("Hanna"));
    ASSERT_TRUE(heir.LogIn("Jon"));
    ASSERT_TRUE(third.LogIn("Tom"));
    Host(host, 99);
    Join(host, heir);
    Join(host, third);
    ASSERT_TRUE(Play([&] { return third.Heard("The game has begun."); }, "the game to begin"));
    ASSERT_TRUE(Play([&] { return heir.periodsEnded > 0 && third.periodsEnded > 0; },
                     "the first period to end"));

    host.world.services.AnswerPickList("Jon", "take over hosting");
    host.world.services.AnswerMsgBox(kAnswerYes, "transfer hosting to Jon");
    heir.world.services.AnswerMsgBox(kAnswerOk, "You have been made the new host");
    host.network->TransferHosting();
    ASSERT_TRUE(Play([&] { return heir.network->IsHost(); }, "the heir to host"));
    EXPECT_EQ(heir.game().UnitsOnMap.NetworkGameName, heir.Account());
    ASSERT_TRUE(Play([&] { return third.game().UnitsOnMap.NetworkGameName == heir.Account(); },
                     "the third player to follow the new host"));
    // The old host sits at the heir's former place and leaves as any player does.
    EXPECT_EQ(host.game().LocalPlayer, 2);
    host.Client().SendGameMessage(kOpSendToGame, kSSGameMessaging, heir.Account(), "",
                                  PackInteger(kPlayerQuitItem, 1));
    EndGameToMenu(host.game());
    host.Forward();
    ASSERT_TRUE(
        Play([&] { return heir.network->Batch.PlayerStatus[2] == 0; }, "the old host to leave"));
    EXPECT_NE(third.game().Combat.GameInProgress, 0) << "the old host's leaving ended the game";

    programs = {&heir, &third};
    PlayPeriod(heir, {&third});
    EXPECT_EQ(TablesOf(third.game()), TablesOf(heir.game()));
    EXPECT_EQ(third.game().TurnNumber, heir.game().TurnNumber);
    EXPECT_TRUE(heir.world.services.AllAnswersUsed());
}

} // namespace
} // namespace vellumar::test
