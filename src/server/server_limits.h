// How much one connection, one address and the whole server may take: connections, time,
// memory and password attempts. The defaults are for a public server; each of the values
// a test or an operator may want to change has a command-line option (main.cpp).
#pragma once

#include <cstddef>

#include "gamestate/compiled_rule_set.h"
#include "gamestate/packed_string.h"

namespace vellumar::server {

// Bytes: the longest payload taken once logged in. The longest any game sends is the whole
// game a joining player gets: its rule set (the game loads none over 4 MiB), its general
// data (25 names and texts of at most 32 KiB each: under 0.8 MiB) and a 99 x 99 map with
// its 10,000 unit slots (land 1.6 KB, units 80 KB, mine fields and terrain 60 KB); a
// period's batch of every unit is smaller still. One MiB above the rule set holds it.
constexpr std::size_t kMaxPayloadAfterLogin = kMaxRuleSetFileBytes + 1024 * 1024;

// Characters: the longest texts the server keeps for a user or a game, so that a list of
// users or games stays bounded. Account names (the game makes them 16 long), handles,
// product tags and game names are names; a user's description is a line; a game's
// description may be as long as any text the payloads carry. A chat, a message or a join
// request, which anyone may send anyone, is no longer than the 32760 bytes every receiver
// handles.
constexpr std::size_t kMaxNameLength = 64;
constexpr std::size_t kMaxUserDescriptionLength = 256;
constexpr std::size_t kMaxGameDescriptionLength = kMaxPackedField16;
constexpr std::size_t kMaxTalkLength = 32760;

// Bytes: the longest record of a game in the list of games (three names, its status, its
// description and an empty text, each text with its length).
constexpr std::size_t kMaxGameRecordBytes =
    3 * (1 + kMaxNameLength) + 1 + (5 + kMaxGameDescriptionLength) + 1;

struct ServerLimits {
    // Connections in all and from one address; beyond them a new connection is closed at once.
    std::size_t Connections = 1000;
    std::size_t ConnectionsPerAddress = 16;
    // Seconds: to finish the TLS handshake, to log in, to complete a frame once its first
    // byte came, and of silence (the client writes a keep-alive after 60 s without a write).
    double HandshakeTime = 10;
    double LoginTime = 60;
    double FrameTime = 30;
    double IdleTime = 120;
    // Bytes: the longest payload taken before a login (a login or an account request needs
    // a few hundred), and what may wait unsent to one client before it counts as too slow.
    std::size_t PayloadBeforeLogin = 4096;
    std::size_t SendQueue = 1024 * 1024;
    // Bytes of unfinished frames longer than 64 KiB held for all connections together.
    std::size_t ReceiveBudget = 64 * 1024 * 1024;
    // Threads that hash and check passwords, each using the hash's 64 MiB while it works.
    unsigned HashThreads = 2;
    // Failed password attempts an account or an address makes before each further attempt
    // waits, twice as long as the one before.
    int FreeFailedAttempts = 5;
    // New accounts one address makes before each further one waits (hours, then longer).
    int FreeNewAccounts = 5;
    // Games the server holds at once (an account hosts one, under its name), so that the
    // list of games every player asks for is never longer than a whole game's frame.
    std::size_t Games = 128;
};

static_assert(ServerLimits{}.Games * kMaxGameRecordBytes < kMaxPayloadAfterLogin,
              "a full list of the longest games is no longer than a whole game");

} // namespace vellumar::server
