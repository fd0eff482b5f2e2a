/*
 * Fetches a web address over HTTP/1.0, either into a file or as text. GetWebInfo parses the
 * address with ParseUrl, makes one Download for the attempt and repeats this with the new address
 * when the server redirects. Within an attempt, Run connects, sends the request and collects bytes
 * until TakeHeader finds the whole header, then hands the rest to Body and ends with Finish. An
 * empty result means failure or an empty text; for a file the result is kDownloadOk or
 * kDownloadLengthError. UrlMemory carries the last host from one address to the next.
 */
#include "net/http_download.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <system_error>
#include <vector>

#include "net/net_text.h"
#include "world/services.h"

namespace vellumar {

namespace fs = std::filesystem;

namespace {

// The whole number at the start of the text, blanks skipped first; 0 when none.
int64_t LeadingNumber(std::string_view text) {
    // A sign is not a digit, so "-5" gives 0, while " 42abc" gives 42.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // Capping at each digit keeps the next multiplication far inside int64_t, however long the
        // number is, and lets callers narrow the result to int32_t.
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), INT32_MAX);
    }
    return value;
}

void ShowSocketError(Services& services, const std::string& text) {
    services.MsgBox2(text, 48, "SocketWrench", -1);
}

// One attempt's outcome: a result, or the address to go to next.
struct Attempt {
    // Stays empty when the attempt failed. It counts only if Redirect is not set.
    std::string Result;
    std::optional<std::string> Redirect;
};

// Serves a single attempt: the header lines, counters and text are not reset by Run, so a redirect
// needs a new object.
class Download {
  public:
    Download(Services& services, HttpTransport& transport, const fs::path& outputFile)
        : services_(services), transport_(transport), outputFile_(outputFile) {}

    Attempt Run(const ParsedUrl& url, bool mayRedirect);

  private:
    bool SendRequest(const ParsedUrl& url);
    // Parses the header block once it is whole; false while it is not.
    bool TakeHeader();
    bool Body(std::string_view piece);
    std::string Finish();
    bool WithFile() const { return !outputFile_.empty(); }

    Services& services_;
    HttpTransport& transport_;
    // A reference, so the caller's path must outlive the download. An empty path selects text
    // mode.
    const fs::path& outputFile_;
    std::ofstream file_;
    // Bytes that arrived before the header was whole; once it is, the start of the body that came
    // with it.
    std::string received_;
    std::vector<std::string> lines_;
    bool headerDone_ = false;
    // Stays 0 until a header line gives a length, and then no progress is spoken.
    int32_t contentLength_ = 0;
    int64_t written_ = 0;
    int lastPercent_ = 0;
    std::string text_;
};

bool Download::SendRequest(const ParsedUrl& url) {
    const std::string requestLines[] = {"GET " + url.Path + " HTTP/1.0\r\n",
                                        "Host: " + url.Host + "\r\n", "Accept: binary/*\r\n",
                                        "\r\n"};
    for (const std::string& line : requestLines) {
        // A short write counts as failure, since the server would wait for the rest of the
        // request.
        if (transport_.Write(line) < static_cast<int64_t>(line.size())) return false;
    }
    return true;
}

// Cuts at the first blank line and puts what follows back into received_. If the header gives a
// length of 5 and "hel" came in the same piece, contentLength_ becomes 5 and received_ holds "hel"
// for the body.
bool Download::TakeHeader() {
    const auto end = received_.find("\r\n\r\n");
    if (end == std::string::npos) return false;
    const std::string block = received_.substr(0, end);
    std::string rest = received_.substr(end + 4);
    received_.clear();
    std::size_t start = 0;
    // With <= the loop runs at least once even for an empty block, so lines_ has a first line for
    // Run to read.
    while (start <= block.size()) {
        const auto newline = block.find('\n', start);
        const std::string line = TrimSpace(block.substr(
            start, newline == std::string::npos ? std::string::npos : newline - start));
        lines_.push_back(line);
        if (UpperCase(line).find("LENGTH") != std::string::npos) {
            contentLength_ = HeaderContentLength(line);
        }
        if (newline == std::string::npos) break;
        start = newline + 1;
    }
    headerDone_ = true;
    received_ = std::move(rest);
    return true;
}

bool Download::Body(std::string_view piece) {
    if (!WithFile()) {
        // Tested before appending, so the text never grows past the limit; going over it fails the
        // whole download.
        if (text_.size() + piece.size() > kMaxTextDownload) return false;
        text_ += piece;
        return true;
    }
    file_.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    if (!file_) return false;
    written_ += static_cast<int64_t>(piece.size());
    if (contentLength_ > 0) {
        const int percent = static_cast<int>(
            std::nearbyint(static_cast<double>(written_) * 100.0 / contentLength_));
        // Speaks only after a gain of at least 5 points. With 1000 bytes expected, 40 written (4%)
        // stays silent and 50 (5%) is spoken; the next comes at 10% or later.
        if (percent > lastPercent_ + 4) {
            services_.Say(std::to_string(percent) + "%", 0);
            lastPercent_ = percent;
        }
    }
    return true;
}

// Makes one attempt. After a successful connect, the ways out close the transport, because the
// next attempt uses the same one.
Attempt Download::Run(const ParsedUrl& url, bool mayRedirect) {
    if (WithFile()) {
        std::error_code ignored;
        // An old file goes first, so that nothing of it can pass for the new download.
        fs::remove(outputFile_, ignored);
        file_.open(outputFile_, std::ios::binary | std::ios::trunc);
        if (!file_) {
            services_.MsgBox2("Error opening output file " + outputFile_.string() + ".", 0, "Error",
                              -1);
            return {};
        }
    }
    if (!transport_.Connect(url.Host, url.Port, url.Secure, kDownloadTimeoutMs)) return {};
    if (!SendRequest(url)) {
        ShowSocketError(services_, "Unable to send request to " + url.Host);
        transport_.Close();
        return {};
    }
    for (;;) {
        std::string piece;
        const int64_t count = transport_.Read(piece, kDownloadPiece);
        if (count < 0) {
            ShowSocketError(services_, "Unable to receive data from server (error " +
                                           std::to_string(transport_.LastError()) + ")");
            transport_.Close();
            return {};
        }
        // Zero bytes mean the server has closed the connection, which under HTTP/1.0 marks the end
        // of the body.
        if (count == 0) break;
        if (!headerDone_) {
            received_ += piece;
            // Bounds the memory used by a server that never ends its header.
            if (received_.size() > kMaxTextDownload) {
                transport_.Close();
                return {};
            }
            if (!TakeHeader()) continue;
            const std::string& first = lines_.front();
            const auto blank = first.find(' ');
            // The status follows the first blank: "HTTP/1.0 200 OK" gives 200. A line without a
            // blank gives 0, which is refused below.
            const int16_t status =
                blank == std::string::npos ? 0 : ResponseStatus(first.substr(blank + 1));
            // When no more redirections are allowed, or no Location line is found, the code falls
            // through and is reported as an error.
            if (status >= 300 && status <= 303 && mayRedirect) {
                for (const std::string& line : lines_) {
                    const auto colon = line.find(':');
                    if (colon != std::string::npos &&
                        UpperCase(TrimSpace(line.substr(0, colon))) == "LOCATION") {
                        transport_.Close();
                        return {{}, TrimSpace(line.substr(colon + 1))};
                    }
                }
            }
            if (status < 200 || status > 299) {
                transport_.Close();
                ShowSocketError(services_, "Result code " + std::to_string(status) +
                                               " was returned by the server");
                return {};
            }
            // The body bytes that came with the header become the first piece, which may be empty.
            piece = std::move(received_);
            received_.clear();
        }
        if (!Body(piece)) {
            transport_.Close();
            if (WithFile()) {
                services_.MsgBox2("Error opening output file " + outputFile_.string() + ".", 0,
                                  "Error", -1);
            }
            return {};
        }
    }
    transport_.Close();
    return {Finish(), std::nullopt};
}

std::string Download::Finish() {
    if (!WithFile()) return text_;
    file_.close();
    // The file is kept only if exactly the announced number of bytes was written: 900 of 1000 ends
    // in the message, the removal and the error result.
    if (written_ == contentLength_) {
        services_.Say("Done.", 0);
        return kDownloadOk;
    }
    services_.MsgBox2("Data loss during transfer. Aborting.", 0, "Error", -1);
    std::error_code ignored;
    fs::remove(outputFile_, ignored);
    return kDownloadLengthError;
}

} // namespace

// Splits an address into its parts, or gives nullopt if it cannot be used. Without a scheme it is
// taken as plain HTTP.
std::optional<ParsedUrl> ParseUrl(std::string_view address, UrlMemory& memory) {
    std::string rest = TrimSpace(address);
    ParsedUrl url;
    if (const auto scheme = rest.find("://"); scheme != std::string::npos) {
        const std::string name = UpperCase(rest.substr(0, scheme));
        if (name == "HTTPS") {
            url.Port = 443;
            url.Secure = true;
        } else if (name != "HTTP") {
            return std::nullopt;
        }
        rest = rest.substr(scheme + 3);
    }
    std::string hostPart = rest;
    if (const auto slash = rest.find('/'); slash != std::string::npos) {
        hostPart = rest.substr(0, slash);
        url.Path = rest.substr(slash);
    }
    if (const auto colon = hostPart.find(':'); colon != std::string::npos) {
        const int64_t port = LeadingNumber(hostPart.substr(colon + 1));
        // A colon without a number reads as port 0 and is refused here as well.
        if (port <= 0 || port > 65535) return std::nullopt;
        url.Port = static_cast<uint16_t>(port);
        hostPart = hostPart.substr(0, colon);
    }
    // The name is what follows the last slash, without the query: "/maps/a.zip?v=2" gives "a.zip".
    // A path that ends in a slash gives "/".
    std::string file = url.Path.substr(url.Path.rfind('/') + 1);
    file = file.substr(0, file.find('?'));
    url.FileName = file.empty() ? "/" : file;
    // A host goes into the request line as it is: no blanks or control characters.
    for (unsigned char c : hostPart) {
        if (c <= ' ' || c == 0x7F) return std::nullopt;
    }
    // The path stands in the GET line, where a blank or line break would end it early.
    for (unsigned char c : url.Path) {
        if (c <= ' ' || c == 0x7F) return std::nullopt;
    }
    // An address that is only a path, as a redirect may give, goes to the host used last. With no
    // such host it is refused.
    if (hostPart.empty()) {
        if (memory.LastHost.empty()) return std::nullopt;
        hostPart = memory.LastHost;
    }
    // Stored after all the checks, so a refused address leaves the remembered host alone.
    memory.LastHost = hostPart;
    url.Host = hostPart;
    return url;
}

int16_t ResponseStatus(std::string_view text) {
    // Capped so that a long run of digits cannot wrap round in int16_t to a number that looks like
    // success.
    return static_cast<int16_t>(std::min<int64_t>(LeadingNumber(text), 32767));
}

int32_t HeaderContentLength(std::string_view line) {
    const auto at = UpperCase(line).find("LENGTH");
    if (at == std::string::npos) return 0;
    // Skips the six letters and the colon. In "Content-Length: 512" the word is at 8, so reading
    // starts at 15 and gives 512.
    const std::size_t from = at + 7;
    return from < line.size() ? static_cast<int32_t>(LeadingNumber(line.substr(from))) : 0;
}

std::string GetWebInfo(Services& services, HttpTransport& transport, std::string_view address,
                       const fs::path& outputFile, UrlMemory& memory) {
    std::string next(address);
    for (int redirections = 0;; ++redirections) {
        const std::optional<ParsedUrl> url = ParseUrl(next, memory);
        if (!url) {
            ShowSocketError(services, "The specified address is invalid");
            return {};
        }
        Download download(services, transport, outputFile);
        // Once the limit is reached, Run may not return a redirect, so the loop is sure to end.
        Attempt attempt = download.Run(*url, redirections < kMaxRedirections);
        if (!attempt.Redirect) return attempt.Result;
        next = *attempt.Redirect;
    }
}

} // namespace vellumar
