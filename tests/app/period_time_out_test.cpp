// A network period whose time runs out, on a joiner: the host's "time is up" and his call
// to finish reach a player whose unit waits for orders; the player's moves of the period
// are forced to their end and reported to the host, and the next period is heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../net/capturing_link.h"
#include "app/fast_tick.h"
#include "app/program.h"
#include "app/quit.h"
#include "app/turn_clock.h"
#include "combat/end_of_period.h"
#include "input/key_dispatcher.h"
#include "movement/movement_tick.h"
#include "net/frame.h"
#include "net/game_items.h"
#include "net/network_game.h"
#include "net/payloads.h"
#include "net/server_operations.h"
#include "reports/game_summary.h"
#include "support/ascii_map.h"

namespace vellumar {
namespace {

constexpr int16_t kGameNumber = 77;

IncomingGameMessage FromHost(uint8_t gameOp, std::string data = {}) {
    IncomingGameMessage message;
    message.Operation = kOpSendToGame;
    message.Sender = "hostacct";
    message.GameOperation = gameOp;
    message.GameNumber = kGameNumber;
    message.Data = std::move(data);
    return message;
}

constexpr int16_t kKeyF = 70; // F: a path for the unit in focus

// The host's game message as the connection receives it, framed.
std::string FrameFromHost(uint8_t gameOp, std::string_view fromName, std::string_view data) {
    const auto sent = DecodeOutgoingGameMessage(
        BuildGameMessage(kOpSendToGame, gameOp, "hostacct", fromName, kGameNumber, data));
    return BuildServerFrame(ForwardedGameMessage(kOpSendToGame, "hostacct", sent->Body));
}

// Player 2 of the host's game, with an Infantry that waits for his orders.
class JoinerTimeOutTest : public ::testing::Test {
  protected:
    JoinerTimeOutTest() {
        game.PlayerCount = 2;
        game.LocalPlayer = 2;
        game.TurnNumber = 5;
        game.Players[1].GamerHandle = "hostacct";
        game.Players[2].GamerHandle = "joiner";
        game.Players[2].PlayerName = "Jon";
        game.Players[2].DisplayName = "Jon";
        client.session.Online = true;
        client.session.AccountName = "joiner";
        game.Combat.NetworkGameNumber = kGameNumber;
        game.Combat.GameInProgress = -1;
        game.Announcements.RemoteGame = -1;
        game.UnitsOnMap.NetworkGameName = "hostacct";
        network.SetPlayerStatus(1, 1);
        network.SetPlayerStatus(2, 1);
        fast.MovementTick = [this] { MovementTick(game); };
        fast.EndTurn = [this] { EndTurn(game); };
        network.Hooks().RequestEndTurn = [this] { state.EndTurnRequested = -1; };
    }
    void FastTicks(int times) {
        for (int k = 0; k < times; ++k)
            FastTick(game, state, fast);
    }
    bool FinishedTurnSent() const {
        return std::any_of(
            services.server.begin(), services.server.end(),
            [](const test::ServerMessage& m) { return m.gameOperation == kSSFinishedTurn; });
    }

    test::TestWorld world{{"1#i#...", "...##I."}};
    test::RecordingServices& services = world.services;
    Game& game = world.game;
    test::CapturingLink link;
    NetworkClient client{services, link, NetworkSettings{}};
    NetworkGame network{client, game};
    FastTickState state;
    FastTickHost fast;
};

// The unit that waited is left where it stood, the host hears that the player's moves are
// done, and the player hears again: the next period's "Time" and his own keys.
TEST_F(JoinerTimeOutTest, TheTimeOutFinishesTheWaitingUnitsAndThePlayerHearsTheNextPeriod) {
    services.AnswerInputBox("Westland", "Please enter a name for the land :");
    game.Movement.MovementTickRequested = -1;
    FastTicks(1);
    ASSERT_NE(game.SelectedUnit, 0) << "the Infantry waits for its orders";
    ASSERT_FALSE(FinishedTurnSent());

    network.OnGameOperation(FromHost(kSSGameMessaging, EncodePlainItem({kTimeIsUpItem, {}, {}})));
    EXPECT_TRUE(services.WasSaid(
        "***Time is up! Please wait while any of your units with operators finish there moves."));
    network.OnGameOperation(FromHost(kSSTimeIsUp));
    FastTicks(3);
    EXPECT_TRUE(FinishedTurnSent()) << "the host waits for this player's moves";
    EXPECT_NE(game.Combat.TurnFinishedFlags[2], 0);

    // The host's call for the period's changes, then his end of the period.
    network.OnGameOperation(FromHost(kSSMove, PackInteger(6, 2)));
    network.OnGameOperation(
        FromHost(kSSGameMessaging, EncodePlainItem({kTurnCompleteItem, {}, {}})));
    FastTicks(3);
    EXPECT_TRUE(services.WasSaid("***Time 6"));
    EXPECT_EQ(game.Announcements.QuietFlag, 0) << "the player's keys are heard again";
}

// F pressed for the unit in focus just as the host's "time is up" comes answers, though the
// moves that follow it are not spoken: while the moves are locked it says why nothing
// moves; once the host asks for them, it asks for the path's destination. The silence
// goes on after each key.
TEST_F(JoinerTimeOutTest, AKeyPressedWhileTheMovesAreFinishedInSilenceIsAnswered) {
    services.AnswerInputBox("Westland", "Please enter a name for the land :");
    game.Movement.MovementTickRequested = -1;
    FastTicks(1);
    ASSERT_NE(game.SelectedUnit, 0) << "the Infantry waits for its orders";
    services.silencedBy = &game.Announcements.QuietFlag;
    game.Combat.GameKeysActive = -1;
    Program program;

    network.OnGameOperation(FromHost(kSSGameMessaging, EncodePlainItem({kTimeIsUpItem, {}, {}})));
    struct Moment {
        const char* what;
        uint8_t hostSends; // 0: nothing more from the host
        const char* answer;
    };
    for (const Moment& moment : {
             Moment{"moves locked", 0,
                    "Please wait, the game is currently waiting to begin or to be unlocked."},
             Moment{"moves being finished", kSSTimeIsUp,
                    "Move to desired destination and press T."},
         }) {
        SCOPED_TRACE(moment.what);
        if (moment.hostSends != 0) network.OnGameOperation(FromHost(moment.hostSends));
        services.spoken.clear();
        DispatchKey(program, game, kKeyF, 0);
        EXPECT_TRUE(services.WasSaid(moment.answer));
        EXPECT_EQ(game.Announcements.QuietFlag, -1) << "the forced moves stay unspoken";
    }
}

// The game summary asked for while the player's moves are finished in silence is heard:
// the box speaks with the silence lifted, which comes back after it unless the moves were
// done meanwhile.
TEST_F(JoinerTimeOutTest, TheGameSummaryIsHeardWhileTheMovesAreFinishedInSilence) {
    network.OnGameOperation(FromHost(kSSGameMessaging, EncodePlainItem({kTimeIsUpItem, {}, {}})));
    for (const bool doneMeanwhile : {false, true}) {
        SCOPED_TRACE(doneMeanwhile);
        int16_t quietInTheBox = 1;
        services.AnswerMsgBox(kAnswerOk, "You have been playing this game for ");
        services.interrupt = [&] {
            quietInTheBox = game.Announcements.QuietFlag;
            if (doneMeanwhile) game.OrderKeys.PeriodEndQuiet = game.Announcements.QuietFlag = 0;
        };
        SpeakGameSummary(game, {});
        EXPECT_EQ(services.asked.back().heading, "Game Summary");
        EXPECT_EQ(quietInTheBox, 0);
        EXPECT_EQ(game.Announcements.QuietFlag, doneMeanwhile ? 0 : -1);
    }
}

// The host whose unit waits for orders when the time runs out: his own moves are finished
// (the unit left where it stood) before the others are asked to finish theirs.
TEST(HostTimeOut, TheHostsOwnMovesAreFinishedBeforeTheOthersAreAsked) {
    test::TestWorld world{{"1#i#...", "...##I."}};
    Game& game = world.game;
    test::RecordingServices& services = world.services;
    game.PlayerCount = 2;
    game.LocalPlayer = 1;
    game.TurnNumber = 5;
    game.Announcements.RemoteGame = -1;
    game.Combat.GameInProgress = -1;
    game.UnitsOnMap.NetworkGameName = "hostacct";
    for (int16_t p = 1; p <= 2; ++p) {
        game.Players[p].GamerHandle = "acct" + std::to_string(p);
        game.Combat.PlayerConnectionState[p] = 1;
    }
    services.AnswerInputBox("Eastland", "Please enter a name for the land :");
    MovementTick(game);
    ASSERT_NE(game.SelectedUnit, 0) << "the Infantry waits for its orders";

    TurnClockState clock;
    TurnClockHost host;
    host.GameActive = [] { return true; };
    host.MusicPlaying = [] { return true; };
    host.MovementTick = [&game] { MovementTick(game); };
    int16_t hostFinishedWhenAsked = 0;
    services.interrupt = [&] {
        hostFinishedWhenAsked = game.Combat.TurnFinishedFlags[1];
        game.Combat.TurnFinishedFlags[2] = -1;
    };
    game.Period.TurnSecondsElapsed = TurnBudget(game);
    services.clock += 1;
    TurnClockTick(game, clock, host);
    EXPECT_NE(hostFinishedWhenAsked, 0);
    EXPECT_EQ(game.TurnNumber, 6);
}

// Who is still to finish is told by the host alone, who knows it: a joiner who hears that
// another player finished sends no notice (he would name the host, whose finish he never
// hears).
TEST_F(JoinerTimeOutTest, OnlyTheHostSaysWhoIsStillToFinish) {
    game.PlayerCount = 3;
    game.Players[3].GamerHandle = "third";
    network.SetPlayerStatus(3, 1);
    IncomingGameMessage finished = FromHost(kSSFinishedTurn);
    finished.Sender = "third";
    network.OnGameOperation(finished);
    EXPECT_NE(game.Combat.TurnFinishedFlags[3], 0);
    EXPECT_TRUE(link.GameMessages().empty());

    game.LocalPlayer = 1;
    game.Combat.TurnFinishedFlags[1] = -1;
    game.Combat.TurnFinishedFlags[3] = 0;
    services.clock += 100;
    network.OnGameOperation(finished);
    const std::vector<IncomingGameMessage> sent = link.GameMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].Data.find("Waiting for Jon "), std::string::npos) << sent[0].Data;
}

// The player presses Q (the quitting question) while the host's "Waiting for" chat line is
// read, and the next period begins while the question is open: he hears it there, before
// his answer (here Emergency Quit) takes him out of the game. The connection's reading does
// not run inside itself, as the program's read timer does not.
TEST_F(JoinerTimeOutTest, APeriodThatBeginsWhileTheQuittingQuestionIsOpenIsHeard) {
    network.PublishSession();
    bool reading = false;
    const auto readTimer = [&] {
        if (reading) return;
        reading = true;
        client.ProcessIncomingData(1);
        reading = false;
    };
    const auto nextPeriod = [&] {
        client.SocketDataArrived(FrameFromHost(kSSMove, "", PackInteger(6, 2)));
        client.SocketDataArrived(
            FrameFromHost(kSSGameMessaging, "", EncodePlainItem({kTurnCompleteItem, {}, {}})));
        for (int tick = 0; tick < 3; ++tick) {
            readTimer();
            FastTicks(1);
        }
    };
    bool pressed = false;
    const auto pressQ = [&] {
        pressed = true;
        client.ProcessIncomingData(2); // what every key does in a network game
        services.interrupt = nextPeriod;
        quit(game);
    };
    // Inside the question: the new period's unit that waits for orders asks for its land.
    services.AnswerInputBox("Westland", "Please enter a name for the land :");
    services.AnswerPickList("Emergency Quit - I know I may lose some moves", "Quitting?");
    services.interrupt = pressQ; // a key arrives while a wait lets events through
    client.SocketDataArrived(FrameFromHost(kSSChat, "Server", "Waiting for Jon "));
    readTimer();
    ASSERT_TRUE(services.WasSaid("***Chat from Server to Game Waiting for Jon "));
    if (!pressed) pressQ();

    EXPECT_EQ(game.Combat.GameInProgress, 0) << "the player left";
    EXPECT_TRUE(services.WasSaid("***Time 6"));
}

} // namespace
} // namespace vellumar
