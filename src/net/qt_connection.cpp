/*
 * Moves the game client's bytes through a TLS socket by way of Qt signals. Open builds a new
 * socket and starts connecting; the end of the handshake, arriving data and a close by the peer
 * then come back as signals that are passed on to the attached client. The flag encrypted_ ties
 * these handlers together: it is set by the handshake, taken back by the close and cleared for
 * each new socket. NetworkConnection builds the link before the client that refers to it, and
 * attaches the client before its timer starts.
 */
#include "net/qt_connection.h"

#include <utility>

#include <QSslConfiguration>

namespace vellumar {

namespace {
constexpr int kReadTimerMs = 50;
// The most handed to the client in one piece: 300000 waiting bytes arrive as 131072, 131072 and
// 37856.
constexpr qint64 kMostRead = 131072;
} // namespace

QtServerLink::QtServerLink(QString trustedCertificateFile, QObject* parent) : QObject(parent) {
    if (!trustedCertificateFile.isEmpty()) {
        // A file that yields no certificate leaves the list empty, which then acts as if no file
        // had been named.
        trusted_ = QSslCertificate::fromPath(trustedCertificateFile, QSsl::Pem);
    }
}

QtServerLink::~QtServerLink() {
    // The socket is a member and is destroyed only after this body, so the signals of its closing
    // must be cut off here.
    if (socket_) socket_->disconnect(this);
}

void QtServerLink::MakeSocket() {
    // The socket replaced is closed by us: its close is no news of the server.
    encrypted_ = false;
    if (socket_) socket_->disconnect(this);
    socket_ = std::make_unique<QSslSocket>();
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    // Added to the default authorities, not put in their place.
    if (!trusted_.isEmpty()) config.addCaCertificates(trusted_);
    socket_->setSslConfiguration(config);
    QSslSocket* socket = socket_.get();
    connect(socket, &QSslSocket::encrypted, this, [this] {
        encrypted_ = true;
        if (client_) client_->SocketConnected();
    });
    connect(socket, &QSslSocket::disconnected, this, [this, socket] {
        // A signal from a socket that has since been replaced or released is not about the current
        // connection.
        if (socket != socket_.get()) return;
        // Only a connection that was up is closed by the peer. The socket has forgotten its
        // encryption by the time it tells of the close, so the link remembers it.
        const bool wasUp = std::exchange(encrypted_, false);
        // A failed handshake also ends in this signal, but encrypted_ was never set then, so
        // SocketClosed is not called.
        if (client_ && wasUp && client_->session.Online) client_->SocketClosed();
    });
    connect(socket, &QSslSocket::readyRead, this, [this] { ReadAvailable(); });
    connect(socket, &QSslSocket::sslErrors, this, [this, socket](const QList<QSslError>& errors) {
        // The trusted certificate itself is accepted under any name; nothing else is.
        if (!trusted_.isEmpty() && trusted_.contains(socket->peerCertificate())) {
            socket->ignoreSslErrors(errors);
        }
    });
}

void QtServerLink::ReadAvailable() {
    if (!socket_ || !client_) return;
    while (socket_->bytesAvailable() > 0) {
        // What stays behind is taken up at the next readyRead, as the loop goes by all bytes
        // available and not just the new ones.
        if (!client_->ReadyToRead()) return; // the data stays with the socket
        const QByteArray bytes = socket_->read(kMostRead);
        if (bytes.isEmpty()) return;
        client_->SocketDataArrived(std::string_view(bytes.constData(), bytes.size()));
        // The client may call Close while it handles the data, which leaves socket_ null before
        // the loop tests it again.
        if (!socket_) return;
    }
}

int QtServerLink::Open(const std::string& host, uint16_t port) {
    MakeSocket();
    // Returns before the connection stands, so the 0 below means only that the attempt has begun.
    socket_->connectToHostEncrypted(QString::fromStdString(host), port);
    return 0;
}

bool QtServerLink::Connected() const {
    // The socket is in ConnectedState as soon as TCP is up; without the second test, a link still
    // in its handshake would count as connected.
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState && socket_->isEncrypted();
}

int QtServerLink::Write(std::string_view bytes, int& error, std::string& errorText) {
    if (!socket_) {
        error = -1;
        errorText = "no socket";
        return -1;
    }
    // The bytes go into Qt's buffer and are sent by the event loop: a full count does not mean
    // that the server has them.
    const qint64 written = socket_->write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (written != static_cast<qint64>(bytes.size())) {
        error = static_cast<int>(socket_->error());
        errorText = socket_->errorString().toStdString();
        return -1;
    }
    return static_cast<int>(written);
}

int QtServerLink::Disconnect() {
    // Sends what is still buffered before closing, and the handlers stay connected, unlike in
    // Close.
    if (socket_) socket_->disconnectFromHost();
    return 0;
}

void QtServerLink::Cancel() {
    if (socket_) socket_->abort();
}

void QtServerLink::Close() {
    if (!socket_) return;
    // Handlers go first, so that the abort stays silent. The socket is deleted later because Close
    // can be reached from one of its own signals, through ReadAvailable and the client.
    socket_->disconnect(this);
    socket_->abort();
    socket_.release()->deleteLater();
}

NetworkConnection::NetworkConnection(Services& services, NetworkSettings settings,
                                     QString trustedCertificateFile)
    : link_(std::move(trustedCertificateFile)), client_(services, link_, std::move(settings)) {
    link_.Attach(&client_);
    readTimer_.setInterval(kReadTimerMs);
    QObject::connect(&readTimer_, &QTimer::timeout, [this] { client_.ProcessIncomingData(1); });
    readTimer_.start();
}

} // namespace vellumar
