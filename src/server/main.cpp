// vellumar-server --port 5555 --data DIR [--address 0.0.0.0]: the game server. The data
// folder holds the database and the TLS certificate and key, made on the first start.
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

struct Arguments {
    std::string Address = "0.0.0.0";
    int Port = 5555;
    fs::path Data;
    HashCost Cost = HashCost::Interactive;
};

int Usage() {
    std::cerr << "usage: vellumar-server --port PORT --data DIR [--address ADDRESS]\n"
                 "  --port 0 picks a free port; the port is printed on the first line.\n";
    return 2;
}

bool Parse(int argc, char** argv, Arguments& arguments) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--test-hashes") { // quick hashes: for tests and benchmarks only
            arguments.Cost = HashCost::Minimum;
            continue;
        }
        if (i + 1 >= argc) return false;
        const std::string value = argv[++i];
        if (name == "--port") {
            try {
                arguments.Port = std::stoi(value);
            } catch (const std::exception&) {
                return false;
            }
            if (arguments.Port < 0 || arguments.Port > 65535) return false;
        } else if (name == "--data") {
            arguments.Data = value;
        } else if (name == "--address") {
            arguments.Address = value;
        } else {
            return false;
        }
    }
    return !arguments.Data.empty();
}

} // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (!Parse(argc, argv, arguments)) return Usage();
    try {
        if (!InitPasswords()) throw std::runtime_error("libsodium cannot be initialised");
        fs::create_directories(arguments.Data);
        fs::permissions(arguments.Data, fs::perms::owner_all, fs::perm_options::replace);
        EnsureCertificate(arguments.Data);
        Store store(arguments.Data / kDatabaseFile);

        asio::io_context io;
        asio::ssl::context tls(asio::ssl::context::tls_server);
        tls.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                        asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                        asio::ssl::context::no_tlsv1_1);
        tls.use_certificate_chain_file((arguments.Data / kCertificateFile).string());
        tls.use_private_key_file((arguments.Data / kKeyFile).string(), asio::ssl::context::pem);

        const asio::ip::tcp::endpoint at(asio::ip::make_address(arguments.Address),
                                         static_cast<uint16_t>(arguments.Port));
        TlsServer server(io, tls, at, store, {arguments.Cost, arguments.Data / kOutboxFolder});
        asio::signal_set signals(io, SIGINT, SIGTERM);
        signals.async_wait([&](const std::error_code&, int) {
            server.Stop();
            io.stop();
        });
        std::cout << "vellumar-server listening on " << arguments.Address << ":" << server.Port()
                  << std::endl;
        io.run();
    } catch (const std::exception& error) {
        std::cerr << "vellumar-server: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
