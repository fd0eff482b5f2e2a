/*
 * Gives the download code a blocking socket on top of Qt's asynchronous one. Connect makes a new
 * socket and keeps the timeout that later reads and writes wait with, so it must come before
 * either of them; LastError and Close also work without a socket.
 */
#include "net/qt_http_transport.h"

#include <QCoreApplication>

namespace vellumar {

bool QtHttpTransport::Connect(const std::string& host, uint16_t port, bool secure, int timeoutMs) {
    socket_ = std::make_unique<QSslSocket>();
    timeoutMs_ = timeoutMs;
    const QString name = QString::fromStdString(host);
    if (secure) {
        socket_->connectToHostEncrypted(name, port);
        return socket_->waitForEncrypted(timeoutMs);
    }
    socket_->connectToHost(name, port);
    return socket_->waitForConnected(timeoutMs);
}

int64_t QtHttpTransport::Write(std::string_view bytes) {
    const qint64 written = socket_->write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (written < 0) return -1;
    // The timeout counts for each wait, not for the whole text, so a long write may take longer in
    // all.
    while (socket_->bytesToWrite() > 0) {
        if (!socket_->waitForBytesWritten(timeoutMs_)) return -1;
    }
    return written;
}

int64_t QtHttpTransport::Read(std::string& buffer, std::size_t most) {
    QCoreApplication::processEvents();
    if (socket_->bytesAvailable() == 0 && !socket_->waitForReadyRead(timeoutMs_)) {
        if (socket_->error() == QAbstractSocket::RemoteHostClosedError ||
            socket_->state() == QAbstractSocket::UnconnectedState) {
            // The peer may close with its last bytes still buffered: these are handed out first,
            // and 0 reports the end only when none are left. A mere timeout gives -1.
            return socket_->bytesAvailable() > 0 ? Read(buffer, most) : 0;
        }
        return -1;
    }
    const QByteArray bytes = socket_->read(static_cast<qint64>(most));
    buffer.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return bytes.size();
}

int QtHttpTransport::LastError() {
    return socket_ ? static_cast<int>(socket_->error()) : -1;
}

void QtHttpTransport::Close() {
    if (socket_) socket_->abort();
}

} // namespace vellumar
