// The game-server connection on the game's event loop: a TLS socket (QSslSocket) under the
// NetworkClient, and its 50 ms read timer. The server's certificate is checked; for a
// private server a certificate file can be trusted, and that certificate is then accepted
// under any host name.
#pragma once

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslSocket>
#include <QTimer>
#include <memory>

#include "net/network_client.h"

namespace vellumar {

class QtServerLink : public QObject, public ServerLink {
  public:
    // `trustedCertificateFile`: a PEM file whose certificates are trusted; empty for the
    // system's authorities only.
    explicit QtServerLink(QString trustedCertificateFile = {}, QObject* parent = nullptr);
    // The socket's last close, as the link goes, is no news of the server.
    ~QtServerLink() override;
    void Attach(NetworkClient* client) { client_ = client; }

    int Open(const std::string& host, uint16_t port) override;
    bool Connected() const override;
    int Write(std::string_view bytes, int& error, std::string& errorText) override;
    int Disconnect() override;
    void Cancel() override;
    void Close() override;

  private:
    void ReadAvailable();
    void MakeSocket();

    NetworkClient* client_ = nullptr;
    QList<QSslCertificate> trusted_;
    std::unique_ptr<QSslSocket> socket_;
    bool encrypted_ = false; // the handshake of the current socket has finished
};

// The connection window: the link, the client and the read timer together.
class NetworkConnection {
  public:
    NetworkConnection(Services& services, NetworkSettings settings,
                      QString trustedCertificateFile = {});
    NetworkClient& Client() { return client_; }

  private:
    QtServerLink link_;
    NetworkClient client_;
    QTimer readTimer_;
};

} // namespace vellumar
