// GetWebInfo: one file or page over HTTP/1.0 GET, into a file or as text, following at
// most five redirections and speaking the percentage of a file as it grows. The socket is a
// transport the front end gives (TLS where the address says "https").
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vellumar {

class Services;

struct ParsedUrl {
    std::string Host;
    uint16_t Port = 80;
    std::string Path = "/";
    std::string FileName = "/";
    bool Secure = false;
};

// The host of the last successful parse, used by an address without a host.
struct UrlMemory {
    std::string LastHost;
};

std::optional<ParsedUrl> ParseUrl(std::string_view address, UrlMemory& memory);

class HttpTransport {
  public:
    virtual ~HttpTransport() = default;
    virtual bool Connect(const std::string& host, uint16_t port, bool secure, int timeoutMs) = 0;
    // The number of bytes written.
    virtual int64_t Write(std::string_view bytes) = 0;
    // Appends at most `most` bytes: their number, 0 when the peer closed, -1 on an error.
    virtual int64_t Read(std::string& buffer, std::size_t most) = 0;
    virtual int LastError() = 0;
    virtual void Close() = 0;
};

inline constexpr char kDownloadOk[] = "OK";
inline constexpr char kDownloadLengthError[] = "Data Transfer Error";
constexpr int kMaxRedirections = 5;
constexpr std::size_t kDownloadPiece = 2048;
constexpr int kDownloadTimeoutMs = 60000;
// A page read as text is small (a version file, an address); more is refused.
constexpr std::size_t kMaxTextDownload = 1024 * 1024;

// With a file: "OK", "Data Transfer Error" or empty; without: the body, or empty.
std::string GetWebInfo(Services& services, HttpTransport& transport, std::string_view address,
                       const std::filesystem::path& outputFile, UrlMemory& memory);

// The status number of a response's first line, and the content length its header lines
// give (0 when none does).
int16_t ResponseStatus(std::string_view statusLine);
int32_t HeaderContentLength(std::string_view line);

} // namespace vellumar
