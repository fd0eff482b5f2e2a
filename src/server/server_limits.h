// How much one connection, one address and the whole server may take: connections, time,
// memory and password attempts. The defaults are for a public server; each of the values
// a test or an operator may want to change has a command-line option (main.cpp).
#pragma once

#include <cstddef>

namespace vellumar::server {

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
};

} // namespace vellumar::server
