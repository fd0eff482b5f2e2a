// The listening socket and the TLS connections of vellumar-server, all on one asio event
// loop. Bytes become payloads through the shared frame reader. What a connection may cost
// is bounded (server_limits.h): a connection that breaks the framing, lets too much wait
// unsent, stays silent or half-way through a frame too long, or never logs in, is closed
// without disturbing the others; so is one whose handler fails.
#pragma once

#include <asio.hpp>
#include <asio/ssl.hpp>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "server/game_server.h"

namespace vellumar::server {

class Connection;

// The server's TLS settings (TLS 1.2 and later) with the certificate and key of the data
// folder `data` (certificate.h).
asio::ssl::context ServerTlsContext(const std::filesystem::path& data);

class TlsServer {
  public:
    // `clock` times the game server's limits on attempts and locks (the steady clock when
    // empty); connections keep their own time limits on the steady clock.
    TlsServer(asio::io_context& io, asio::ssl::context& tls, const asio::ip::tcp::endpoint& at,
              Store& store, ServerOptions options, GameServer::Clock clock = {});
    uint16_t Port() const { return acceptor_.local_endpoint().port(); }
    std::size_t Connections() const { return connections_.size(); }
    const GameServer& Game() const { return game_; }
    void Stop();

  private:
    friend class Connection;

    // The server's TLS settings (TLS 1.2 and later) with the certificate and key of the data
    // folder `data` (certificate.h).
    asio::ssl::context ServerTlsContext(const std::filesystem::path& data);
    void Accept();
    void AcceptLater();
    void Admit(asio::ip::tcp::socket socket);
    void Sweep();
    void Send(ClientId client, SharedFrame frame);
    void Resume(ClientId client, bool keep);
    void End(ClientId client);
    void Closed(ClientId client);

    asio::io_context& io_;
    asio::ssl::context& tls_;
    ServerLimits limits_;
    asio::ip::tcp::acceptor acceptor_;
    asio::steady_timer acceptPause_;
    asio::steady_timer sweep_;
    double acceptBackoff_ = 0; // seconds; grows while accepting fails
    GameServer game_;
    std::unordered_map<ClientId, std::shared_ptr<Connection>> connections_;
    std::unordered_map<std::string, std::size_t> perAddress_;
    std::size_t receiving_ = 0; // bytes of large unfinished frames, all connections
    ClientId nextId_ = 1;
};

} // namespace vellumar::server
