// The HTTP download's socket: plain TCP, or TLS for "https" addresses, read and written
// with waits while the event pump keeps running between pieces.
#pragma once

#include <QSslSocket>
#include <memory>

#include "net/http_download.h"

namespace vellumar {

class QtHttpTransport : public HttpTransport {
  public:
    bool Connect(const std::string& host, uint16_t port, bool secure, int timeoutMs) override;
    int64_t Write(std::string_view bytes) override;
    int64_t Read(std::string& buffer, std::size_t most) override;
    int LastError() override;
    void Close() override;

  private:
    std::unique_ptr<QSslSocket> socket_;
    int timeoutMs_ = kDownloadTimeoutMs;
};

} // namespace vellumar
