// The program's state of the game-server connection and of the network game, and the
// received payloads waiting to be handed on.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "net/payloads.h"

namespace vellumar {

struct NetworkSession {
    bool Online = false;
    bool RemoteGame = false;
    bool GameInProgress = false;
    int16_t GameNumber = 0;
    std::string NetworkGameName; // the host's account name: the address of the game
    std::string GameDescription;
    std::string HostHandle;
    std::string AccountName;
    std::string OwnHandle;
    std::string AccountPassword;
    std::string LoggedInEmail; // empty: not logged in to the account service
    // The server closed this connection for a newer login of the account: no reconnect
    // on the program's own, or the two would throw each other out in turn.
    bool LoggedInElsewhere = false;
    int16_t LocalPlayer = 1;
    int LastChatScope = 0;
    std::string LastChatSender;
    std::string ReplyLabel;
    double ConnectTime = 0;   // monotonic seconds
    double LastWriteTime = 0; // monotonic seconds
    // A join request kept for the main window's fast timer: the sender and the handle.
    std::string DeferredJoinSender;
    std::string DeferredJoinHandle;
};

// 500 slots numbered 1 to 500; empty when both indexes are equal, so at most 499 wait.
class IncomingMessageRing {
  public:
    static constexpr int kSlots = 500;
    void Clear();
    int Count() const;
    bool Full() const { return Next(write_) == read_; }
    bool Empty() const { return read_ == write_; }
    // False (and nothing stored) when the ring is full.
    bool Push(std::string payload);
    // Advances the read index first, then takes the slot's payload out.
    std::string Pop();

  private:
    static int Next(int index) { return index >= kSlots ? 1 : index + 1; }
    std::array<std::string, kSlots + 1> slots_{};
    int write_ = kSlots;
    int read_ = kSlots;
};

// The last lists the server sent.
struct ServerLists {
    std::vector<UserRecord> Users;
    std::vector<GameRecord> Games;
};

// 1 to 100 by request id: 0 free, 100 waiting, 1 granted, -1 refused.
struct CellLockState {
    std::array<int16_t, 101> Table{};
    int16_t LockRequestId = 0;
    int16_t LastRepliedId = 0;
};

} // namespace vellumar
