// The game's own side of a test's local game server: the settings that point the program at
// it and trust its certificate, and a connection of the game's own to it.
#pragma once

#include <QSettings>
#include <QString>
#include <filesystem>
#include <memory>
#include <string>

#include "app/app_folders.h"
#include "net/account_file.h"
#include "net/qt_connection.h"
#include "server_process.h"

namespace vellumar::test {

inline constexpr char kServerAddress[] = "127.0.0.1";

// Writes the server's address, port and certificate where the program reads its settings.
inline void StoreServerSettings(const ServerProcess& server) {
    QSettings store(QString::fromUtf8(kStoreApplication.data(), kStoreApplication.size()),
                    QStringLiteral("Vellumar"));
    store.setValue("Network/GameServerAddress", kServerAddress);
    store.setValue("Network/GameServerPort", server.Port());
    store.setValue("Network/TrustedCertificate",
                   QString::fromStdString(server.Certificate().string()));
    store.sync();
}

// A connection to the server with its account file in `folder`.
inline std::unique_ptr<NetworkConnection> ConnectionToServer(Services& services,
                                                             const ServerProcess& server,
                                                             const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    NetworkSettings settings;
    settings.GameServerAddress = kServerAddress;
    settings.GameServerPort = std::to_string(server.Port());
    settings.AccountFilePath = folder / kAccountFileName;
    return std::make_unique<NetworkConnection>(
        services, settings, QString::fromStdString(server.Certificate().string()));
}

} // namespace vellumar::test
