/*
 * Decides at start-up whether the program may run and which game server it offers. The settings
 * supply the web host and the player's own server address; the web host's answer fills in when the
 * player has none.
 */
#include "net/release_check_desk.h"

#include <QSettings>

#include "app/app_folders.h"
#include "net/http_download.h"
#include "net/net_text.h"
#include "net/qt_http_transport.h"
#include "net/version_check.h"
#include "world/services.h"

namespace vellumar {

namespace {

std::string NetworkSetting(const char* key) {
    const QSettings store(QString::fromUtf8(kStoreApplication.data(), kStoreApplication.size()),
                          QStringLiteral("Vellumar"));
    return TrimSpace(
        store.value(QStringLiteral("Network/") + QString::fromUtf8(key)).toString().toStdString());
}

} // namespace

bool RunReleaseCheck(Services& services, std::string& serverAddress) {
    ReleaseCheckResult result;
    // Without a web host the result keeps its defaults: not outdated, and no address.
    if (const std::string webHost = NetworkSetting("WebHost"); !webHost.empty()) {
        QtHttpTransport transport;
        UrlMemory memory;
        const FetchText fetch = [&](const std::string& address) {
            return GetWebInfo(services, transport, address, {}, memory);
        };
        result = ReleaseCheck(services, fetch, webHost);
        // Leaves serverAddress as the caller had it.
        if (result.Outdated) return false;
    }
    // The player's entry passes the same check as the fetched one; an entry that fails it counts
    // as not set.
    const std::string chosen = ValidServerAddress(NetworkSetting("GameServerAddress"));
    serverAddress = chosen.empty() ? result.GameServerAddress : chosen;
    return true;
}

} // namespace vellumar
