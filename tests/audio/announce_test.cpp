/*
 * Checks where announcement texts end up: spoken on this machine, packed into a remote player's
 * pending queue, handed to a trace callback, or dropped. The fixture builds the game state, and
 * its callbacks and the recording services collect what the audio code produces. A test sets the
 * queue mode, the quiet flag or the players, calls AnnounceMessage or SendPlayerMessage, then
 * compares the outlets, including ones that must stay empty. On/off flags here are integers, -1
 * for on and 0 for off.
 */
#include "audio/announce.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/ascii_map.h"

namespace vellumar::test {
namespace {

using Texts = std::vector<std::string>;

// A network game of three players: 1 here, 2 a remote human with a handle, 3 a computer.
struct AnnounceFixture : ::testing::Test {
    // Declared first, because members initialize in declaration order and the two references below
    // bind into this object.
    TestWorld world{{"#1#", "###"}};
    Game& game = world.game;
    AnnouncementState& state = game.Announcements;
    Texts debugLines;
    std::vector<std::pair<int16_t, std::string>> traces;

    AnnounceFixture() {
        game.PlayerCount = 3;
        game.LocalPlayer = 1;
        game.Players[1].GamerHandle = "here";
        game.Players[2].GamerHandle = "faraway";
        game.Players[3].IsComputer = -1;
        state.RemoteGame = -1;
        // The text arrives as a view that owns nothing, so it is copied into a string to outlast
        // the call.
        state.WriteDebugLog = [this](std::string_view text) { debugLines.emplace_back(text); };
        state.TraceUnitMove = [this](int16_t unit, std::string_view text) {
            traces.emplace_back(unit, std::string(text));
        };
    }
    const std::vector<SpokenText>& Spoken() const { return world.services.spoken; }
};

TEST_F(AnnounceFixture, AnnounceMessageSpeaksAsAnAnnouncementAndLogsThePlayer) {
    AnnounceMessage(game, "Tank 4 out of fuel", 3); // the player does not choose the ear

    ASSERT_EQ(Spoken().size(), 1u);
    EXPECT_EQ(Spoken()[0].text, "***Tank 4 out of fuel");
    EXPECT_EQ(Spoken()[0].flags, 0);
    EXPECT_EQ(debugLines, Texts{"player 3Tank 4 out of fuel"});

    AnnounceMessage(game, "City built", -1); // -1: the local player
    EXPECT_EQ(debugLines.back(), "player 1City built");
}

TEST_F(AnnounceFixture, QuietFlagSilencesTheLocalPlayerButStillQueuesForRemoteOnes) {
    state.QuietFlag = -1;
    state.NoticeQueueMode = 2;

    AnnounceMessage(game, "Nothing heard", 1);
    SendPlayerMessage(game, "Nothing heard either", 1, -1);
    // Player 2 has a handle and the queue mode is 2, so this text is queued although the quiet
    // flag is on.
    SendPlayerMessage(game, "Your destroyer takes a hit", 2, -1);

    EXPECT_TRUE(Spoken().empty());
    EXPECT_TRUE(debugLines.empty());
    EXPECT_EQ(state.PendingNotifications[2], AnnounceItem("Your destroyer takes a hit"));
}

TEST_F(AnnounceFixture, SendPlayerMessageRoutesByPlayer) {
    struct Case {
        const char* what;
        int16_t player;
        int16_t noticeQueueMode;
        int16_t remoteGame;
        const char* handle; // of player 2
        bool spoken;
        bool queued;
        bool traced;
    };
    // The second row is the one that queues: network game, handle present, mode 2. The next four
    // rows each change one of these and the text goes nowhere. Computer players and player 0 are
    // traced instead.
    const Case cases[] = {
        {"local player in a network game", 1, 2, -1, "faraway", true, false, false},
        {"remote player while resolving", 2, 2, -1, "faraway", false, true, false},
        {"remote player while idle", 2, 0, -1, "faraway", false, false, false},
        {"remote player while a batch is applied", 2, 1, -1, "faraway", false, false, false},
        {"remote player without a handle", 2, 2, -1, "", false, false, false},
        {"not a network game", 2, 2, 0, "faraway", false, false, false},
        {"computer player", 3, 2, -1, "faraway", false, false, true},
        {"nobody", 0, 2, -1, "faraway", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one fixture, so leftovers must go first; otherwise the text spoken in row
        // one would fail row two.
        world.services.Clear();
        traces.clear();
        state.PendingNotifications = {};
        state.NoticeQueueMode = c.noticeQueueMode;
        state.RemoteGame = c.remoteGame;
        game.Players[2].GamerHandle = c.handle;

        SendPlayerMessage(game, "Fighter 2 takes a hit from Battleship 1", c.player, -1);

        EXPECT_EQ(!Spoken().empty(), c.spoken);
        EXPECT_EQ(!state.PendingNotifications[c.player].empty(), c.queued);
        EXPECT_EQ(!traces.empty(), c.traced);
        if (c.traced) {
            EXPECT_EQ(traces[0].first, c.player);
        }
        EXPECT_TRUE(world.services.server.empty()); // queued, not sent
    }
}

TEST_F(AnnounceFixture, QueuedTextsKeepTheirOrderAsItemsOfKindOne) {
    state.NoticeQueueMode = 2;
    SendPlayerMessage(game, "abc", 2, -1);
    SendPlayerMessage(game, "Your city is under attack", 2, -1);

    const PackedString& queue = state.PendingNotifications[2];
    // Kind 1 in one byte, the length in one byte, the text masked.
    const std::string first = {'\x01', '\x03', static_cast<char>('a' ^ kPackedCharMask),
                               static_cast<char>('b' ^ kPackedCharMask),
                               static_cast<char>('c' ^ kPackedCharMask)};
    EXPECT_EQ(queue.substr(0, first.size()), first);

    // Positions count from 1, and both unpack calls move position forward. The item for abc takes
    // five bytes, so the second item is read from position 6.
    int32_t position = 1;
    Texts read;
    while (position <= static_cast<int32_t>(queue.size())) {
        EXPECT_EQ(UnpackUnsigned(queue, position, 1), kAnnounceItemKind);
        // A failed unpack yields a question mark, so it shows as a mismatch in the final
        // comparison.
        read.push_back(UnpackString(queue, position, false, false).value_or("?"));
    }
    EXPECT_EQ(read, (Texts{"abc", "Your city is under attack"}));
}

TEST_F(AnnounceFixture, PlayerNumbersOutsideTheTableAreDropped) {
    state.NoticeQueueMode = 2;
    SendPlayerMessage(game, "lost", 6, -1);
    SendPlayerMessage(game, "lost", -2, -1);
    EXPECT_TRUE(Spoken().empty());
    // Player 0 is traced, so an empty trace list shows that 6 and -2 are not treated like it.
    EXPECT_TRUE(traces.empty());
}

} // namespace
} // namespace vellumar::test
