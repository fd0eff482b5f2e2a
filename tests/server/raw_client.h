// A bare TLS client of vellumar-server for tests and benchmarks: it writes frames (or any
// bytes at all) and reads payloads, with a time-out on every read.
#pragma once

#include <poll.h>

#include <asio.hpp>
#include <asio/ssl.hpp>
#include <chrono>
#include <optional>
#include <string>

#include "net/frame.h"
#include "net/payloads.h"
#include "net/server_operations.h"

namespace vellumar::test {

class RawClient {
  public:
    RawClient(asio::io_context& io, asio::ssl::context& tls) : stream_(io, tls) {}

    // Connects from 127.0.0.1, or from another loopback address (each one a separate
    // address to the server); a small receive buffer makes a client that never reads fill
    // up soon.
    bool Connect(uint16_t port, int timeoutMs = 5000, const char* from = nullptr,
                 int receiveBuffer = 0) {
        std::error_code error;
        auto& socket = stream_.lowest_layer();
        socket.open(asio::ip::tcp::v4(), error);
        if (from != nullptr) socket.bind({asio::ip::make_address(from), 0}, error);
        if (receiveBuffer > 0)
            socket.set_option(asio::socket_base::receive_buffer_size(receiveBuffer));
        if (error) return false;
        socket.connect({asio::ip::make_address("127.0.0.1"), port}, error);
        if (error) return false;
        SetTimeout(timeoutMs);
        stream_.set_verify_mode(asio::ssl::verify_peer);
        stream_.handshake(asio::ssl::stream_base::client, error);
        return !error;
    }
    void SetTimeout(int timeoutMs) { timeoutMs_ = timeoutMs; }
    // Reads and drops whatever comes until the server closes the connection (true) or
    // nothing has come for `quietMs` (false).
    bool WaitClosed(int quietMs) {
        char buffer[65536];
        for (;;) {
            std::error_code error;
            ReadSome(buffer, sizeof buffer, quietMs, error);
            if (error) return error != asio::error::timed_out;
        }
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
            const std::size_t count = ReadSome(buffer, sizeof buffer, timeoutMs_, error);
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
    // Sends a login (one that makes the account when it is new).
    bool SendLogin(const std::string& account, const std::string& handle,
                   const std::string& password) {
        LoginMessage login{account, handle, password, "VLR", false, 0, 0, 0};
        return Send(std::string(1, static_cast<char>(kOpLogin)) + EncodeLogin(login));
    }
    // Logs in, making the account when it is new; true when accepted.
    bool LogIn(const std::string& account, const std::string& handle) {
        if (!SendLogin(account, handle, "secret-" + account)) return false;
        const auto reply = ReceiveOp(kOpLogin);
        return reply && *reply == std::string(1, static_cast<char>(kOpLogin)) + Masked("");
    }
    void Drop() {
        std::error_code ignored;
        stream_.lowest_layer().close(ignored);
    }

  private:
    // Reads what has come, waiting at most `timeoutMs` for it (then the error is timed_out).
    // The socket is non-blocking only for the read, so that the wait can end; a blocking
    // read would wait for ever.
    std::size_t ReadSome(char* buffer, std::size_t size, int timeoutMs, std::error_code& error) {
        auto& socket = stream_.lowest_layer();
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        socket.non_blocking(true, error);
        std::size_t count = 0;
        for (;;) {
            count = stream_.read_some(asio::buffer(buffer, size), error);
            if (error != asio::error::would_block && error != asio::error::try_again) break;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                error = asio::error::timed_out;
                break;
            }
            pollfd ready{socket.native_handle(), POLLIN, 0};
            poll(&ready, 1, static_cast<int>(left.count()));
        }
        std::error_code ignored;
        socket.non_blocking(false, ignored);
        return count;
    }

    asio::ssl::stream<asio::ip::tcp::socket> stream_;
    FrameReader frames_;
    int timeoutMs_ = 5000;
};

// A TLS context that trusts the server's own certificate file.
// A payload that begins with its operation code.
inline std::string OpByte(uint8_t op) {
    return std::string(1, static_cast<char>(op));
}

inline asio::ssl::context TrustingContext(const std::string& certificateFile) {
    asio::ssl::context tls(asio::ssl::context::tls_client);
    tls.load_verify_file(certificateFile);
    return tls;
}

} // namespace vellumar::test
