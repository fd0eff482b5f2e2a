// The listening socket and the TLS connections of vellumar-server, all on one asio event
// loop. Bytes become payloads through the shared frame reader; a connection that breaks
// the framing, or lets too much wait unsent, is closed without disturbing the others.
#pragma once

#include <asio.hpp>
#include <asio/ssl.hpp>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "server/game_server.h"

namespace vellumar::server {

class Connection;

class TlsServer {
  public:
    TlsServer(asio::io_context& io, asio::ssl::context& tls, const asio::ip::tcp::endpoint& at,
              Store& store, ServerOptions options);
    uint16_t Port() const { return acceptor_.local_endpoint().port(); }
    std::size_t Connections() const { return connections_.size(); }
    void Stop();

  private:
    friend class Connection;
    void Accept();
    void Send(ClientId client, std::string payload);
    void Closed(ClientId client);

    asio::io_context& io_;
    asio::ssl::context& tls_;
    asio::ip::tcp::acceptor acceptor_;
    GameServer game_;
    std::unordered_map<ClientId, std::shared_ptr<Connection>> connections_;
    ClientId nextId_ = 1;
};

} // namespace vellumar::server
