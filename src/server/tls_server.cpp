#include "server/tls_server.h"

#include <chrono>
#include <deque>

#include "net/frame.h"

namespace vellumar::server {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
// Beyond this much unsent to one client, it is too slow to keep.
constexpr std::size_t kMaxQueuedBytes = 64u * 1024u * 1024u;
constexpr auto kHandshakeTime = std::chrono::seconds(10);

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

class Connection : public std::enable_shared_from_this<Connection> {
  public:
    Connection(TlsServer& server, ClientId id, asio::ip::tcp::socket socket)
        : server_(server), id_(id), stream_(std::move(socket), server.tls_), timer_(server.io_) {}

    void Start() {
        auto self = shared_from_this();
        timer_.expires_after(kHandshakeTime);
        timer_.async_wait([self](const std::error_code& error) {
            if (!error && !self->ready_) self->Close();
        });
        stream_.async_handshake(asio::ssl::stream_base::server,
                                [self](const std::error_code& error) {
                                    self->timer_.cancel();
                                    if (error) return self->Close();
                                    self->ready_ = true;
                                    self->server_.game_.Connected(self->id_);
                                    self->Read();
                                });
    }

    void Send(std::string payload) {
        if (closed_) return;
        std::string frame = BuildServerFrame(payload);
        queued_ += frame.size();
        if (queued_ > kMaxQueuedBytes) return Close();
        out_.push_back(std::move(frame));
        if (out_.size() == 1) Write();
    }

    void Close() {
        if (closed_) return;
        closed_ = true;
        std::error_code ignored;
        stream_.lowest_layer().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        stream_.lowest_layer().close(ignored);
        timer_.cancel();
        // Posted, so that no handler of this connection runs after it is forgotten.
        asio::post(server_.io_, [self = shared_from_this()] { self->server_.Closed(self->id_); });
    }

  private:
    void Read() {
        auto self = shared_from_this();
        stream_.async_read_some(asio::buffer(buffer_),
                                [self](const std::error_code& error, std::size_t count) {
                                    if (error || self->closed_) return self->Close();
                                    self->Received(count);
                                });
    }

    void Received(std::size_t count) {
        frames_.Feed(std::string_view(buffer_.data(), count));
        while (!closed_) {
            std::optional<std::string> payload = frames_.Next();
            if (!payload) break;
            server_.game_.Payload(id_, *payload);
        }
        if (frames_.Error() != FrameError::None) return Close();
        if (!closed_) Read();
    }

    void Write() {
        auto self = shared_from_this();
        asio::async_write(stream_, asio::buffer(out_.front()),
                          [self](const std::error_code& error, std::size_t) {
                              if (error || self->closed_) return self->Close();
                              self->queued_ -= self->out_.front().size();
                              self->out_.pop_front();
                              if (!self->out_.empty()) self->Write();
                          });
    }

    TlsServer& server_;
    ClientId id_;
    asio::ssl::stream<asio::ip::tcp::socket> stream_;
    asio::steady_timer timer_;
    std::array<char, kReadChunk> buffer_{};
    FrameReader frames_;
    std::deque<std::string> out_;
    std::size_t queued_ = 0;
    bool ready_ = false;
    bool closed_ = false;
};

TlsServer::TlsServer(asio::io_context& io, asio::ssl::context& tls,
                     const asio::ip::tcp::endpoint& at, Store& store, ServerOptions options)
    : io_(io), tls_(tls), acceptor_(io, at),
      game_(
          store, std::move(options),
          [this](ClientId client, std::string payload) { Send(client, std::move(payload)); },
          SteadySeconds) {
    Accept();
}

void TlsServer::Accept() {
    acceptor_.async_accept([this](const std::error_code& error, asio::ip::tcp::socket socket) {
        if (error == asio::error::operation_aborted) return;
        if (!error) {
            const ClientId id = nextId_++;
            auto connection = std::make_shared<Connection>(*this, id, std::move(socket));
            connections_[id] = connection;
            connection->Start();
        }
        Accept();
    });
}

void TlsServer::Send(ClientId client, std::string payload) {
    const auto found = connections_.find(client);
    if (found != connections_.end()) found->second->Send(std::move(payload));
}

void TlsServer::Closed(ClientId client) {
    game_.Disconnected(client);
    connections_.erase(client);
}

void TlsServer::Stop() {
    std::error_code ignored;
    acceptor_.close(ignored);
    for (auto& [id, connection] : connections_)
        connection->Close();
}

} // namespace vellumar::server
