// Where the game's own server messages go: to the connection, once the program has one.
// The program's services carry a route; the network wiring points it at the connection.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "world/hook_list.h"

namespace vellumar {

struct ServerMessageRoute {
    std::function<void(int16_t operation, std::string_view data, bool flush)> OnQueueServerMessage;
    std::function<void(int16_t operation, int16_t gameOperation, std::string_view target,
                       std::string_view senderName, std::string_view data)>
        OnSendGameMessage;
};

inline HookList ListHooks(const ServerMessageRoute& route) {
    const auto& [OnQueueServerMessage, OnSendGameMessage] = route;
    return HookList("ServerMessageRoute")
        .Required("OnQueueServerMessage", OnQueueServerMessage)
        .Required("OnSendGameMessage", OnSendGameMessage);
}

} // namespace vellumar
