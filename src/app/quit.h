// Leaving a running game: the quitting question, asked as a spoken pick list from every key
// handler on Alt+F4. It lets the player stay, hand his side to the computer, abandon a
// network game that has not started, quit at the end of the period, quit at once with a
// forced time-out, or surrender; in a network game the server and the other players are
// told. It never ends the program itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "world/hook_list.h"

namespace vellumar {

struct Game;

inline constexpr std::string_view kQuitQuestion =
    "p:Quitting? Select one of the following...|Sorry, I really do not want to quit right now";
inline constexpr std::string_view kQuitChoices =
    "|Normal Quit - I would like to quit at the end of this time period|Emergency Quit - I "
    "know I may lose some moves|Surrender - My data will be deleted and I will not be able to "
    "return to the game.";
inline constexpr std::string_view kQuitScheduledText =
    "You are scheduled to quit at the end of this time period";
inline constexpr int32_t kForcedTimeOutSeconds = 32000;

// What quitting a network game needs of the game-server connection; each may be empty (a
// program without a connection).
struct QuitHost {
    // Waits for the server's answer to a request of that server operation; true when it came.
    std::function<bool(uint8_t operation)> WaitForServerReply;
    std::function<void()> SayOperationTimedOut;
    // The number of users in the server's last list of the game's users.
    std::function<int()> UserRecordCount;
    // This player's handle on the server.
    std::function<std::string()> OwnHandle;
    // The host hands the game to another player (he chooses whom and confirms).
    std::function<void()> TransferHosting;
};

inline HookList ListHooks(const QuitHost& host) {
    const auto& [WaitForServerReply, SayOperationTimedOut, UserRecordCount, OwnHandle,
                 TransferHosting] = host;
    return HookList("QuitHost")
        .Required("WaitForServerReply", WaitForServerReply)
        .Required("SayOperationTimedOut", SayOperationTimedOut)
        .Required("UserRecordCount", UserRecordCount)
        .Required("OwnHandle", OwnHandle)
        .Required("TransferHosting", TransferHosting);
}

// True while a game is played: not before one, not after it ended, not in the map builder
// (whose map is no game to leave) nor in the tools.
bool PlayingAGame(const Game& game);

// The pick-list text of the quitting question for this game.
std::string QuitQuestion(const Game& game);

// Asks the quitting question and carries out the answer. Staying (the first choice, Cancel,
// or No to a confirmation) changes nothing and keeps a network game and its connection.
// With no game played it asks nothing and changes nothing: a choice made there would wait
// for the next game, and a surrender would delete a saved game the player never left.
void quit(Game& game, const QuitHost& host = {});

// Hands the player's side to the computer: his units lose their orders, he leaves the
// network game, and the game is told his new record.
void TransferPlayerToComputer(Game& game, int16_t player);

} // namespace vellumar
