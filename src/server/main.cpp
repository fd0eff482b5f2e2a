// vellumar-server --port 5555 --data DIR [--address 0.0.0.0] [limits]: the game server.
// The data folder holds the database and the TLS certificate and key, made on the first
// start.
#include <asio.hpp>
#include <asio/ssl.hpp>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "server/certificate.h"
#include "server/passwords.h"
#include "server/store.h"
#include "server/tls_server.h"

namespace {

namespace fs = std::filesystem;
using namespace vellumar::server;

constexpr char kDatabaseFile[] = "vellumar.sqlite";
constexpr char kOutboxFolder[] = "outbox";

// These defaults stand for options left out; the data folder has none, so Parse insists on it.
// Port is an int so that a value out of range can still be seen before main narrows it to 16 bits.
struct Arguments {
    std::string Address = "0.0.0.0";
    int Port = 5555;
    fs::path Data;
    HashCost Cost = HashCost::Interactive;
    ServerLimits Limits;
};

// The limits an operator (or a test) may set, each a number.
struct LimitOption {
    const char* Name;
    // Each row of the table sets one of these two member pointers and leaves the other null;
    // ParseLimit writes through the one that is set.
    double ServerLimits::*Seconds;
    std::size_t ServerLimits::*Count;
};
constexpr LimitOption kLimitOptions[] = {
    {"--login-time", &ServerLimits::LoginTime, nullptr},
    {"--frame-time", &ServerLimits::FrameTime, nullptr},
    {"--idle-time", &ServerLimits::IdleTime, nullptr},
    {"--connections", nullptr, &ServerLimits::Connections},
    {"--connections-per-address", nullptr, &ServerLimits::ConnectionsPerAddress},
    {"--send-queue", nullptr, &ServerLimits::SendQueue},
    {"--games", nullptr, &ServerLimits::Games},
};

int Usage() {
    std::cerr << "usage: vellumar-server --port PORT --data DIR [--address ADDRESS]\n"
                 "         [--login-time S] [--frame-time S] [--idle-time S] [--connections N]\n"
                 "         [--connections-per-address N] [--send-queue BYTES] [--hash-threads N]\n"
                 "         [--failed-logins N] [--accounts-per-address N] [--games N]\n"
                 "  --port 0 picks a free port; the port is printed on the first line.\n";
    return 2;
}

// Parse hands over every name it doesn't know itself, so false means either a bad value or an
// unknown option. The limits are left unchanged then.
bool ParseLimit(const std::string& name, const std::string& value, ServerLimits& limits) {
    double number = 0;
    try {
        std::size_t used = 0;
        number = std::stod(value, &used);
        // stod stops at the first character it can't use: "30s" gives used 2 against a size of 3
        // and is refused. Writing !(number > 0) also refuses NaN, and the upper bound keeps the
        // casts to int below in range.
        if (used != value.size() || !(number > 0) || number > 1e9) return false;
    } catch (const std::exception&) {
        return false;
    }
    for (const LimitOption& option : kLimitOptions) {
        if (name != option.Name) continue;
        if (option.Seconds) limits.*option.Seconds = number;
        if (option.Count) limits.*option.Count = static_cast<std::size_t>(number);
        return true;
    }
    if (name == "--hash-threads") {
        // A larger count is lowered rather than refused: 200 becomes 64.
        limits.HashThreads = static_cast<unsigned>(std::min(number, 64.0));
    } else if (name == "--failed-logins") {
        limits.FreeFailedAttempts = static_cast<int>(number);
    } else if (name == "--accounts-per-address") {
        limits.FreeNewAccounts = static_cast<int>(number);
    } else {
        return false;
    }
    return true;
}

bool Parse(int argc, char** argv, Arguments& arguments) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        // This option takes no value, so it must be handled before the check that one follows.
        if (name == "--test-hashes") { // quick hashes: for tests and benchmarks only
            arguments.Cost = HashCost::Minimum;
            continue;
        }
        if (i + 1 >= argc) return false;
        // Stepping i here makes the loop's own ++i land on the next option name. An option given
        // twice keeps its last value.
        const std::string value = argv[++i];
        if (name == "--port") {
            try {
                arguments.Port = std::stoi(value);
            } catch (const std::exception&) {
                return false;
            }
            // Port 0 is let through, to ask for a free port. Without the upper bound, 65536 would
            // turn into 0 in main's cast.
            if (arguments.Port < 0 || arguments.Port > 65535) return false;
        } else if (name == "--data") {
            arguments.Data = value;
        } else if (name == "--address") {
            arguments.Address = value;
        } else if (!ParseLimit(name, value, arguments.Limits)) {
            return false;
        }
    }
    return !arguments.Data.empty();
}

// Runs the event loop to its end. A handler that fails outside any one connection's
// payloads is logged and the loop goes on: one fault does not end every player's game.
void RunLoop(asio::io_context& io) {
    for (;;) {
        try {
            // An exception leaves run() without stopping the context, so it can be called again at
            // once and goes on with the handlers still queued. It returns normally after io.stop()
            // or when no work is left.
            io.run();
            return;
        } catch (const std::exception& error) {
            std::cerr << "vellumar-server: a handler failed: " << error.what() << std::endl;
        }
    }
}

} // namespace

// Exits with 2 for bad arguments, 1 when an exception ends the start or the run, and 0 after a
// normal stop. Locals are destroyed in reverse, so the server goes before the TLS context, loop
// and store it was given.
int main(int argc, char** argv) {
    Arguments arguments;
    if (!Parse(argc, argv, arguments)) return Usage();
    try {
        if (!InitPasswords()) throw std::runtime_error("libsodium cannot be initialised");
        fs::create_directories(arguments.Data);
        // Set again at every start, and before the certificate and database are made inside the
        // folder.
        fs::permissions(arguments.Data, fs::perms::owner_all, fs::perm_options::replace);
        EnsureCertificate(arguments.Data);
        Store store(arguments.Data / kDatabaseFile);

        asio::io_context io;
        asio::ssl::context tls = ServerTlsContext(arguments.Data);

        // make_address takes numeric addresses only; a host name throws and ends in the catch
        // below.
        const asio::ip::tcp::endpoint at(asio::ip::make_address(arguments.Address),
                                         static_cast<uint16_t>(arguments.Port));
        TlsServer server(io, tls, at, store,
                         {arguments.Cost, arguments.Data / kOutboxFolder, arguments.Limits});
        asio::signal_set signals(io, SIGINT, SIGTERM);
        // The handler runs inside RunLoop as ordinary loop code, while the captured locals are
        // still alive.
        signals.async_wait([&](const std::error_code&, int) {
            server.Stop();
            io.stop();
        });
        // server.Port() gives the port really bound, which differs from the argument when that was
        // 0. The flush lets a program reading a pipe see the line before the loop starts.
        std::cout << "vellumar-server listening on " << arguments.Address << ":" << server.Port()
                  << std::endl;
        RunLoop(io);
    } catch (const std::exception& error) {
        std::cerr << "vellumar-server: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
