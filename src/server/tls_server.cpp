#include "server/tls_server.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <iostream>

#include <openssl/ssl.h>

#include "net/frame.h"
#include "server/certificate.h"

namespace vellumar::server {

namespace {

// One TLS record at most: a read never takes more than the stream has decrypted.
constexpr std::size_t kReadChunk = 16 * 1024;
// An unfinished frame up to this size is a connection's own; above it, it draws on the
// server's receive budget.
constexpr std::size_t kSmallFrame = 64 * 1024;
constexpr double kSweepSeconds = 0.5;
constexpr double kFirstAcceptBackoff = 0.05;
constexpr double kMaxAcceptBackoff = 1.0;

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::chrono::steady_clock::duration Seconds(double seconds) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds));
}

void Log(ClientId client, std::string_view what) {
    std::cerr << "vellumar-server: connection " << client << ": " << what << std::endl;
}

} // namespace

class Connection : public std::enable_shared_from_this<Connection> {
  public:
    Connection(TlsServer& server, ClientId id, std::string address, asio::ip::tcp::socket socket)
        : server_(server), id_(id), address_(std::move(address)),
          stream_(std::move(socket), server.tls_),
          frames_(static_cast<uint32_t>(server.limits_.PayloadBeforeLogin)),
          opened_(SteadySeconds()), lastHeard_(opened_) {}

    const std::string& Address() const { return address_; }

    void Start() {
        auto self = shared_from_this();
        stream_.async_handshake(asio::ssl::stream_base::server,
                                [self](const std::error_code& error) {
                                    if (error || self->closed_) return self->Close();
                                    self->ready_ = true;
                                    self->server_.game_.Connected(self->id_, self->address_);
                                    self->Read();
                                });
    }

    // A frame to write; the same frame may go to many connections at once. A client that
    // lets more than the send queue's bound wait is too slow to keep (one frame longer
    // than the bound still goes to a client that has nothing waiting).
    void Send(SharedFrame frame) {
        if (closed_) return;
        if (queued_ > 0 && queued_ + frame->size() > server_.limits_.SendQueue) {
            Log(id_, "too slow a reader, closed");
            return Close();
        }
        queued_ += frame->size();
        out_.push_back(std::move(frame));
        if (out_.size() == 1) Write();
    }

    // The password check that held this connection's payloads is done.
    void Resume() {
        if (closed_ || !held_) return;
        held_ = false;
        // The time held was the server's, not the client's.
        lastHeard_ = frameBegun_ = SteadySeconds();
        Drain();
    }

    // Takes nothing more and closes once what waits to be sent has gone.
    void CloseWhenSent() {
        if (closed_ || ending_) return;
        ending_ = true;
        endingSince_ = SteadySeconds();
        if (out_.empty()) Close();
    }

    // Closes the connection when one of its deadlines has passed.
    void Check(double now) {
        if (closed_ || held_) return;
        const ServerLimits& limits = server_.limits_;
        const char* why = nullptr;
        if (ending_ && now - endingSince_ > limits.FrameTime) {
            why = "its last words not taken in time";
        } else if (!ready_ && now - opened_ > limits.HandshakeTime) {
            why = "no TLS handshake in time";
        } else if (ready_ && now - opened_ > limits.LoginTime && !server_.game_.LoggedIn(id_)) {
            why = "no login in time";
        } else if (frames_.Pending() > 0 && now - frameBegun_ > limits.FrameTime) {
            why = "a frame not finished in time";
        } else if (now - lastHeard_ > limits.IdleTime) {
            why = "silent too long";
        }
        if (why == nullptr) return;
        Log(id_, std::string(why) + ", closed");
        Close();
    }

    void Close() {
        if (closed_) return;
        closed_ = true;
        std::error_code ignored;
        stream_.lowest_layer().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        stream_.lowest_layer().close(ignored);
        Budget(0);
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
        const double now = SteadySeconds();
        lastHeard_ = now;
        if (frames_.Pending() == 0) frameBegun_ = now;
        frames_.Feed(std::string_view(buffer_.data(), count));
        Drain();
    }

    // Hands on the whole payloads that have come, until a password check holds them.
    void Drain() {
        GameServer& game = server_.game_;
        while (!closed_ && !ending_) {
            WidenAfterLogin();
            std::optional<std::string> payload = frames_.Next();
            if (!payload) break;
            frameBegun_ = lastHeard_; // the next frame's bytes, if any, came with the last read
            try {
                game.Payload(id_, *payload);
            } catch (const std::exception& error) {
                Log(id_, std::string("failed: ") + error.what() + ", closed");
                return Close();
            }
            if (game.Waiting(id_)) {
                held_ = true;
                return;
            }
        }
        if (closed_ || ending_) return;
        if (frames_.Error() != FrameError::None) {
            Log(id_, FrameFault());
            return Close();
        }
        if (!Budget(frames_.Pending())) {
            Log(id_, "the receive budget is spent, closed");
            return Close();
        }
        Read();
    }

    // Before a login only short frames are taken; once logged in, with no frame begun,
    // the connection takes frames as long as a game needs.
    void WidenAfterLogin() {
        if (wide_ || frames_.Pending() > 0 || !server_.game_.LoggedIn(id_)) return;
        frames_ = FrameReader(static_cast<uint32_t>(kMaxPayloadAfterLogin));
        wide_ = true;
    }

    // Why the frame reader gave up, for the log.
    std::string FrameFault() const {
        if (frames_.Error() == FrameError::NoMarker) return "a frame without its marker, closed";
        const std::size_t longest =
            wide_ ? kMaxPayloadAfterLogin : server_.limits_.PayloadBeforeLogin;
        return "a frame longer than " + std::to_string(longest) + " bytes" +
               (wide_ ? "" : " before the login") + ", closed";
    }

    // Accounts this connection's unfinished frame in the server's receive budget; false
    // when a large one would overdraw it.
    bool Budget(std::size_t pending) {
        const std::size_t wanted = pending > kSmallFrame ? pending : 0;
        std::size_t& total = server_.receiving_;
        total -= charged_;
        charged_ = 0;
        if (wanted > 0 && total + wanted > server_.limits_.ReceiveBudget) return false;
        total += wanted;
        charged_ = wanted;
        return true;
    }

    void Write() {
        auto self = shared_from_this();
        asio::async_write(stream_, asio::buffer(*out_.front()),
                          [self](const std::error_code& error, std::size_t) {
                              if (error || self->closed_) return self->Close();
                              self->queued_ -= self->out_.front()->size();
                              self->out_.pop_front();
                              if (!self->out_.empty()) return self->Write();
                              if (self->ending_) self->Close();
                          });
    }

    TlsServer& server_;
    ClientId id_;
    std::string address_;
    asio::ssl::stream<asio::ip::tcp::socket> stream_;
    std::array<char, kReadChunk> buffer_{};
    FrameReader frames_;
    std::deque<SharedFrame> out_;
    std::size_t queued_ = 0;
    std::size_t charged_ = 0; // this connection's part of the receive budget
    double opened_;
    double lastHeard_;
    double frameBegun_ = 0;
    bool ready_ = false;
    bool wide_ = false; // logged in: frames of any allowed size
    bool held_ = false;
    bool ending_ = false; // closes once its queue is sent
    double endingSince_ = 0;
    bool closed_ = false;
};

asio::ssl::context ServerTlsContext(const std::filesystem::path& data) {
    asio::ssl::context tls(asio::ssl::context::tls_server);
    tls.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                    asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                    asio::ssl::context::no_tlsv1_1);
    tls.use_certificate_chain_file((data / kCertificateFile).string());
    tls.use_private_key_file((data / kKeyFile).string(), asio::ssl::context::pem);
    // An idle connection gives its TLS buffers back: most connections are idle.
    SSL_CTX_set_mode(tls.native_handle(), SSL_MODE_RELEASE_BUFFERS);
    return tls;
}

TlsServer::TlsServer(asio::io_context& io, asio::ssl::context& tls,
                     const asio::ip::tcp::endpoint& at, Store& store, ServerOptions options,
                     GameServer::Clock clock)
    : io_(io), tls_(tls), limits_(options.Limits), acceptor_(io, at), acceptPause_(io), sweep_(io),
      game_(
          io, store, std::move(options),
          [this](ClientId client, SharedFrame frame) { Send(client, std::move(frame)); },
          [this](ClientId client, bool keep) { Resume(client, keep); },
          [this](ClientId client) { End(client); },
          clock ? std::move(clock) : GameServer::Clock(SteadySeconds)) {
    Accept();
    Sweep();
}

void TlsServer::Accept() {
    acceptor_.async_accept([this](const std::error_code& error, asio::ip::tcp::socket socket) {
        if (error == asio::error::operation_aborted) return;
        if (error) return AcceptLater();
        acceptBackoff_ = 0;
        Admit(std::move(socket));
        Accept();
    });
}

// Accepting failed, most often for want of descriptors (EMFILE, ENFILE): the waiting
// connections stay in the listen queue, and accepting resumes after a pause that grows
// while the failures go on, instead of failing thousands of times a second.
void TlsServer::AcceptLater() {
    if (acceptBackoff_ == 0) std::cerr << "vellumar-server: cannot accept, pausing" << std::endl;
    acceptBackoff_ = std::clamp(acceptBackoff_ * 2, kFirstAcceptBackoff, kMaxAcceptBackoff);
    acceptPause_.expires_after(Seconds(acceptBackoff_));
    acceptPause_.async_wait([this](const std::error_code& error) {
        if (!error) Accept();
    });
}

void TlsServer::Admit(asio::ip::tcp::socket socket) {
    std::error_code error;
    const asio::ip::tcp::endpoint peer = socket.remote_endpoint(error);
    if (error) return;
    std::string address = peer.address().to_string();
    std::size_t& fromAddress = perAddress_[address];
    if (connections_.size() >= limits_.Connections ||
        fromAddress >= limits_.ConnectionsPerAddress) {
        if (fromAddress == 0) perAddress_.erase(address);
        socket.close(error);
        return;
    }
    ++fromAddress;
    const ClientId id = nextId_++;
    auto connection =
        std::make_shared<Connection>(*this, id, std::move(address), std::move(socket));
    connections_[id] = connection;
    connection->Start();
}

void TlsServer::Sweep() {
    const double now = SteadySeconds();
    for (auto& [id, connection] : connections_)
        connection->Check(now);
    game_.Tick();
    sweep_.expires_after(Seconds(kSweepSeconds));
    sweep_.async_wait([this](const std::error_code& error) {
        if (!error) Sweep();
    });
}

void TlsServer::Send(ClientId client, SharedFrame frame) {
    const auto found = connections_.find(client);
    if (found != connections_.end()) found->second->Send(std::move(frame));
}

void TlsServer::Resume(ClientId client, bool keep) {
    const auto found = connections_.find(client);
    if (found == connections_.end()) return;
    if (keep) {
        found->second->Resume();
    } else {
        found->second->Close();
    }
}

void TlsServer::End(ClientId client) {
    const auto found = connections_.find(client);
    if (found != connections_.end()) found->second->CloseWhenSent();
}

// The connection is forgotten before the game hears of it, so that a failure there (the
// database, say) cannot leave it counted against its address for ever.
void TlsServer::Closed(ClientId client) {
    const auto found = connections_.find(client);
    if (found == connections_.end()) return;
    if (const auto count = perAddress_.find(found->second->Address());
        count != perAddress_.end() && --count->second == 0) {
        perAddress_.erase(count);
    }
    connections_.erase(found);
    game_.Disconnected(client);
}

void TlsServer::Stop() {
    std::error_code ignored;
    acceptor_.close(ignored);
    acceptPause_.cancel();
    sweep_.cancel();
    for (auto& [id, connection] : connections_)
        connection->Close();
}

} // namespace vellumar::server
