// A bare TLS client of vellumar-server for tests and benchmarks: it writes frames (or any
// bytes at all) and reads payloads, with a time-out on every read.
#pragma once

#include <sys/socket.h>
#include <sys/time.h>

#include <asio.hpp>
#include <asio/ssl.hpp>
#include <optional>
#include <string>

#include "net/frame.h"
#include "net/payloads.h"
#include "net/server_operations.h"

namespace vellumar::test {

class RawClient {
  public:
    RawClient(asio::io_context& io, asio::ssl::context& tls) : stream_(io, tls) {}

    bool Connect(uint16_t port, int timeoutMs = 5000) {
        std::error_code error;
        stream_.lowest_layer().connect({asio::ip::make_address("127.0.0.1"), port}, error);
        if (error) return false;
        timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
        setsockopt(stream_.lowest_layer().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &timeout,
                   sizeof timeout);
        stream_.set_verify_mode(asio::ssl::verify_peer);
        stream_.handshake(asio::ssl::stream_base::client, error);
        return !error;
    }
    bool SendBytes(std::string_view bytes) {
        std::error_code error;
        asio::write(stream_, asio::buffer(bytes.data(), bytes.size()), error);
        return !error;
    }
    bool Send(std::string_view payload) { return SendBytes(BuildServerFrame(payload)); }
    // The next payload, or nullopt after the time-out or when the server closed.
    std::optional<std::string> Receive() {
        for (;;) {
            if (auto payload = frames_.Next()) return payload;
            char buffer[16384];
            std::error_code error;
            const std::size_t count = stream_.read_some(asio::buffer(buffer), error);
            if (error) return std::nullopt;
            frames_.Feed(std::string_view(buffer, count));
        }
    }
    // The next payload of the operation, skipping others.
    std::optional<std::string> ReceiveOp(uint8_t op) {
        while (auto payload = Receive()) {
            if (!payload->empty() && static_cast<uint8_t>((*payload)[0]) == op) return payload;
        }
        return std::nullopt;
    }
    // Logs in with a new account; true when accepted.
    bool LogIn(const std::string& account, const std::string& handle) {
        LoginMessage login{account, handle, "secret-" + account, "VLR", false, 0, 0, 0};
        if (!Send(std::string(1, static_cast<char>(kOpLogin)) + EncodeLogin(login))) return false;
        const auto reply = ReceiveOp(kOpLogin);
        return reply && *reply == std::string(1, static_cast<char>(kOpLogin)) + Masked("");
    }
    void Drop() {
        std::error_code ignored;
        stream_.lowest_layer().close(ignored);
    }

  private:
    asio::ssl::stream<asio::ip::tcp::socket> stream_;
    FrameReader frames_;
};

// A TLS context that trusts the server's own certificate file.
inline asio::ssl::context TrustingContext(const std::string& certificateFile) {
    asio::ssl::context tls(asio::ssl::context::tls_client);
    tls.load_verify_file(certificateFile);
    return tls;
}

} // namespace vellumar::test
