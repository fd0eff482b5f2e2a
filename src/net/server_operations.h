// The numbers of the game-server protocol: the server operation that opens every payload,
// the game operations inside game messages, and the product tag of this program.
#pragma once

#include <cstdint>

namespace vellumar {

enum ServerOperation : uint8_t {
    kOpSendToGame = 1,
    kOpSendToGamer = 2,
    kOpSendToAll = 3,
    kOpSendToGameType = 4,
    kOpSendToZone = 5,
    kOpLogin = 6,
    kOpUserRecordUpdate = 8,
    kOpPing = 11,
    kOpAskUserRecords = 12,
    kOpSendToLobby = 13,
    kOpCreateGame = 15,
    kOpAskGames = 16,
    kOpGameRecordUpdate = 17,
    kOpGameRecordDelete = 18,
    kOpServerMessage = 20,
    kOpLockKeys = 25,
    kOpUnlockKeys = 26,
    kOpKeepAlive = 27,
    kOpIgnored = 28,
    kOpRecoverPassword = 40,
    kOpAccountSignIn = 41,
    kOpCreateAccount = 44,
    kOpAccountUpdate = 45,
    kOpChangePassword = 46,
    kOpCreateAccountStep2 = 47,
    kOpMessageBoxLow = 51,
    kOpMessageBox = 52,
};

// The operations whose payload is a game message forwarded by the server.
constexpr bool IsGameMessageOperation(int op) {
    return (op >= kOpSendToGame && op <= kOpSendToZone) || op == kOpSendToLobby;
}
// The game messages that carry a target between the two operation bytes.
constexpr bool GameMessageHasTarget(int op) {
    return op == kOpSendToGame || op == kOpSendToGamer || op == kOpSendToGameType;
}

enum GameOperation : uint8_t {
    kSSMessage = 1,
    kSSLock = 2,
    kSSJoinGame = 3,
    kSSChat = 4,
    kSSGameInformation = 5,
    kSSPause = 6,
    kSSGameInfo = 7,
    kSSFormat1 = 8,
    kSSFormat2 = 9,
    kSSFormat3 = 10,
    kSSFinishedTurn = 11,
    kSSBegin = 12,
    kSSGameOver = 13,
    kSSTimeIsUp = 14,
    kSSMove = 15,
    kSSGameMessaging = 16,
    kSSTransferControl = 17,
    kSSGameResult = 18,
};

// Game messages that carry a from-name in place of the game number.
constexpr bool GameOperationHasFromName(int gameOp) {
    return gameOp == kSSMessage || gameOp == kSSChat;
}

// Scopes of "ask for user records".
enum UserListScope : uint8_t {
    kUsersOfGame = 1,
    kUserByAccount = 2,
    kAllUsers = 3,
    kUsersOfProduct = 4,
    kUsersInLobby = 13,
};

// GameStatus values.
enum GameStatus : uint8_t {
    kGameClosed = 0,
    kGameInProgress = 1,
    kGameWaitingForPlayers = 2,
    kGameWaitingForPlayer = 3,
};

inline constexpr char kProductTag[] = "VLR";
// The heading of the message box that ends a connection whose account logged in on
// another one: the program thrown out stays out until its player asks to connect.
inline constexpr char kLoggedInElsewhereTitle[] = "Logged in elsewhere";
inline constexpr uint16_t kDefaultServerPort = 5555;

// The program's version as the login and the version check carry it.
constexpr int kProgramMajor = 2;
constexpr int kProgramMinor = 0;
constexpr int kProgramRevision = 15;

} // namespace vellumar
