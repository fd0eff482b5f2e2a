#include "app/screen_reader_status.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vellumar {

namespace {

const QString kBusService = QStringLiteral("org.a11y.Bus");
const QString kBusPath = QStringLiteral("/org/a11y/bus");
const QString kStatusInterface = QStringLiteral("org.a11y.Status");
const QString kReaderProperty = QStringLiteral("ScreenReaderEnabled");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// The start-up question is spoken right after this read; a bus that does not answer by then
// counts as no reader, and the change signal still corrects it later.
constexpr int kReadTimeoutMs = 1500;

constexpr const char* kSessionBusVariable = "DBUS_SESSION_BUS_ADDRESS";
// An address of no known transport: D-Bus refuses it at once and autolaunches nothing.
constexpr const char* kNoSessionBus = "disabled:";

} // namespace

void AvoidSessionBusAutolaunch() {
    const char* named = std::getenv(kSessionBusVariable);
    if (named != nullptr && *named != '\0') return;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime != '\0') {
        const std::filesystem::path bus = std::filesystem::path(runtime) / "bus";
        std::error_code error;
        if (std::filesystem::is_socket(bus, error)) {
            setenv(kSessionBusVariable, ("unix:path=" + bus.string()).c_str(), 1);
            return;
        }
    }
    setenv(kSessionBusVariable, kNoSessionBus, 1);
}

ScreenReaderStatus::ScreenReaderStatus(QObject* parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    bus.connect(kBusService, kBusPath, kPropertiesInterface, QStringLiteral("PropertiesChanged"),
                this, SLOT(PropertiesChanged(QString, QVariantMap, QStringList)));
    ReadFlag();
}

void ScreenReaderStatus::ReadFlag() {
    QDBusMessage get = QDBusMessage::createMethodCall(kBusService, kBusPath, kPropertiesInterface,
                                                      QStringLiteral("Get"));
    get << kStatusInterface << kReaderProperty;
    // Asking must not start the accessibility bus where the desktop keeps it off.
    get.setAutoStartService(false);
    const QDBusMessage reply =
        QDBusConnection::sessionBus().call(get, QDBus::Block, kReadTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
    Set(reply.arguments().first().value<QDBusVariant>().variant().toBool());
}

void ScreenReaderStatus::PropertiesChanged(const QString& interfaceName, const QVariantMap& changed,
                                           const QStringList& invalidated) {
    if (interfaceName != kStatusInterface) return;
    if (changed.contains(kReaderProperty))
        Set(changed.value(kReaderProperty).toBool());
    else if (invalidated.contains(kReaderProperty))
        ReadFlag();
}

void ScreenReaderStatus::Set(bool running) {
    if (running == running_) return;
    running_ = running;
    if (OnChange) OnChange(running);
}

} // namespace vellumar
