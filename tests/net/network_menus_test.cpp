// The items of the multi-player, people-list and chat menus as the session stands.
#include <gtest/gtest.h>

#include "net/network_menus.h"
#include "support/recording_services.h"

namespace vellumar {
namespace {

struct NoLink : ServerLink {
    int Open(const std::string&, uint16_t) override { return 0; }
    bool Connected() const override { return false; }
    int Write(std::string_view, int&, std::string&) override { return -1; }
    int Disconnect() override { return 0; }
    void Cancel() override {}
    void Close() override {}
};

class NetworkMenus : public ::testing::Test {
  protected:
    test::RecordingServices services;
    NoLink link;
    NetworkClient client{services, link, NetworkSettings{}};
};

TEST_F(NetworkMenus, RemoteMenuGainsTheReplyItemAfterAChat) {
    EXPECT_EQ(RemoteMenuItems(client).size(), 7u);
    client.session.ReplyLabel = "X";
    const auto items = RemoteMenuItems(client);
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[1], "Reply to X by Chat Control-Shift-R");
    client.session.GameInProgress = true; // a local game: no "Game..."
    EXPECT_EQ(RemoteMenuItems(client).front(), "Reply to X by Chat Control-Shift-R");
}

TEST_F(NetworkMenus, GameItemsOnlyInANetworkGame) {
    EXPECT_EQ(PeopleListItems(client),
              (std::vector<std::string>{"Lobby Lerkers", "Everyone on Game server"}));
    EXPECT_EQ(ChatMenuItems(client),
              (std::vector<std::string>{"One person", "Lobby Lerkers", "Everyone on Game server",
                                        "History", "Turn general chatting off"}));
    client.session.RemoteGame = client.session.GameInProgress = true;
    client.ChatOff = true;
    const auto chat = ChatMenuItems(client);
    ASSERT_EQ(chat.size(), 7u);
    EXPECT_EQ(chat.front(), "Fellow Game Players");
    EXPECT_EQ(chat.back(), "Turn chatting Completely on");
    EXPECT_EQ(PeopleListItems(client).size(), 4u);
}

TEST_F(NetworkMenus, PeopleListLines) {
    EXPECT_EQ(PeopleListLine({"a", "Ann", "here", 0, "", 0, ""}, 3), "3 Ann here In Lobby");
    EXPECT_EQ(PeopleListLine({"a", "Ann", "", 0, "", 0, "host"}, 1), "1 Ann  Playing host");
    EXPECT_EQ(PeopleListLine({"", "Ghost", "", 0, "", 0, ""}, 2), "");
}

} // namespace
} // namespace vellumar
