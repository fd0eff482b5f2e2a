// The HTTP download against a small web server on 127.0.0.1 that this test runs: files and
// pages, the percentage spoken, redirections as far as they are followed, and failures.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "net/http_download.h"
#include "net/qt_http_transport.h"
#include "support/recording_services.h"

namespace vellumar::test {
namespace {

namespace fs = std::filesystem;

// Answers each connection with what `respond` makes of the request's path; stops itself
// after the test or after a bounded number of connections.
class LocalWebServer {
  public:
    explicit LocalWebServer(std::function<std::string(const std::string& path)> respond)
        : respond_(std::move(respond)) {
        // The port is left at 0, so the system picks a free one and getsockname reads it back for
        // Address. Listening starts before the thread does, so a client can connect as soon as the
        // constructor returns.
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        listen(listener_, 8);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LocalWebServer() {
        // The flag is set first so that Serve takes no further connection. Shutting the listener
        // down wakes an accept that is waiting, which then fails and ends the loop. The thread
        // must be joined before its member is destroyed, or the program would be terminated.
        stop_ = true;
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        thread_.join();
    }
    std::string Address(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Atomic because the server's thread counts while the test reads.
    std::atomic<int> requests{0};

  private:
    void Serve() {
        for (int served = 0; served < 50 && !stop_; ++served) {
            const int client = accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            std::string request;
            char buffer[1024];
            // A request may arrive in several pieces; the blank line ends its headers. A closed or
            // failed connection ends the loop too.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t count = read(client, buffer, sizeof buffer);
                if (count <= 0) break;
                request.append(buffer, static_cast<std::size_t>(count));
            }
            // Counted before the answer is sent, so the number is up to date once the client has
            // its response.
            ++requests;
            // The path lies between the first two spaces: in "GET /old HTTP/1.0" start is 4 and
            // the next space is at 8, which gives the 4 characters "/old".
            const auto start = request.find(' ') + 1;
            const std::string response =
                respond_(request.substr(start, request.find(' ', start) - start));
            // Sent in small pieces, so the header block arrives over several reads.
            for (std::size_t at = 0; at < response.size(); at += 700) {
                (void)!send(client, response.data() + at,
                            std::min<std::size_t>(700, response.size() - at), MSG_NOSIGNAL);
            }
            // Closing also marks the end of a body that was sent without a length.
            close(client);
        }
    }

    std::function<std::string(const std::string&)> respond_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Without the length header the client has no announced size to compare the received body with,
// which the failure test uses.
std::string Ok(const std::string& body, bool withLength = true) {
    std::string head = "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n";
    if (withLength) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return head + "\r\n" + body;
}

class HttpDownload : public ::testing::Test {
  protected:
    fs::path Output() {
        // The process number keeps test programs running at the same time from sharing a file.
        return fs::temp_directory_path() / ("vellumar-download-" + std::to_string(getpid()));
    }
    // Removing a file that was never written is no error, so the page tests need no special case.
    void TearDown() override { fs::remove(Output()); }
    RecordingServices services;
    QtHttpTransport transport;
    UrlMemory memory;
};

TEST_F(HttpDownload, AFileArrivesWholeWithItsPercentagesSpoken) {
    const std::string body(20000, 'x');
    // A piece of 700 bytes is 3.5% of the body, so a single piece need not be enough for a new
    // percentage.
    LocalWebServer web([&](const std::string&) { return Ok(body); });
    EXPECT_EQ(GetWebInfo(services, transport, web.Address("/vlrinstall.exe"), Output(), memory),
              "OK");
    std::ifstream in(Output(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), body);
    // How many percentages are spoken depends on how the loopback splits the body; one is
    // spoken only when it grew by more than 4, so the last lies between 96% and 100%.
    const auto spoken = services.SpokenTexts();
    // Has to stop the test here: with fewer than two texts the index size() - 2 below would be out
    // of range.
    ASSERT_GE(spoken.size(), 2u);
    EXPECT_EQ(spoken.back(), "Done.");
    // The text before "Done." is the last percentage; atoi reads its digits and stops at the '%'.
    EXPECT_GE(std::atoi(spoken[spoken.size() - 2].c_str()), 96);
    for (std::size_t i = 0; i + 1 < spoken.size(); ++i)
        EXPECT_EQ(spoken[i].back(), '%');
}

TEST_F(HttpDownload, APageComesBackAsText) {
    LocalWebServer web([](const std::string& path) { return Ok("page at " + path); });
    // An empty output path asks for the body as the return value instead of a file.
    EXPECT_EQ(GetWebInfo(services, transport, web.Address("/GameServer.ip"), {}, memory),
              "page at /GameServer.ip");
}

TEST_F(HttpDownload, FiveRedirectionsAreFollowedAndNoMore) {
    // The answer needs the server's own port, which is known only once the server exists. The
    // pointer is therefore set after construction and before the first request.
    LocalWebServer* self = nullptr;
    LocalWebServer web([&](const std::string& path) {
        return "HTTP/1.0 302 Found\r\nLocation: " + self->Address(path + "x") + "\r\n\r\n";
    });
    self = &web;
    // The expected box and its answer are set up before the call that shows it.
    services.AnswerMsgBox(kAnswerOk, "Result code 302 was returned by the server");
    EXPECT_EQ(GetWebInfo(services, transport, web.Address("/a"), {}, memory), "");
    // The first request and five followed redirections make 6, from "/a" to "/axxxxx". The sixth
    // 302 is reported as a failure.
    EXPECT_EQ(web.requests, 6);
}

TEST_F(HttpDownload, ARedirectionIsFollowedToThePage) {
    LocalWebServer* self = nullptr;
    LocalWebServer web([&](const std::string& path) -> std::string {
        // The header name is in small letters on purpose of the check: HTTP header names do not
        // depend on case, and the client must find it either way.
        if (path == "/old")
            return "HTTP/1.0 301 Moved\r\nlocation: " + self->Address("/new") + "\r\n\r\n";
        return Ok("new page");
    });
    self = &web;
    EXPECT_EQ(GetWebInfo(services, transport, web.Address("/old"), {}, memory), "new page");
}

TEST_F(HttpDownload, FailuresAreReportedAndGiveNothing) {
    LocalWebServer web([](const std::string& path) -> std::string {
        if (path == "/missing") return "HTTP/1.0 404 Not Found\r\n\r\n";
        // The body comes whole but with no Content-Length, and a download to a file must treat
        // that as lost data.
        return Ok("partial body", false);
    });
    services.AnswerMsgBox(kAnswerOk, "Result code 404 was returned by the server");
    EXPECT_EQ(GetWebInfo(services, transport, web.Address("/missing"), {}, memory), "");

    services.AnswerMsgBox(kAnswerOk, "Data loss during transfer. Aborting.");
    EXPECT_EQ(GetWebInfo(services, transport, web.Address("/file"), Output(), memory),
              "Data Transfer Error");
    // The file must not stay behind after the error, or a partial download could be taken for a
    // finished one.
    EXPECT_FALSE(fs::exists(Output()));

    services.AnswerMsgBox(kAnswerOk, "The specified address is invalid");
    // Only the scheme is at fault here, and the address is refused with a message of its own.
    EXPECT_EQ(GetWebInfo(services, transport, "ftp://example.org/x", {}, memory), "");
    // Shows that all three boxes really appeared; an empty result alone would not prove that the
    // failure was reported.
    EXPECT_TRUE(services.AllAnswersUsed());
}

} // namespace
} // namespace vellumar::test
