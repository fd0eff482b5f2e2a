// Whether a screen reader runs: AT-SPI's own flag for it, the ScreenReaderEnabled property
// of org.a11y.Status on the session bus's org.a11y.Bus, which the desktop sets when it starts
// the reader and clears when it stops it. The accessibility bus merely being on (many
// desktops switch it on for other tools) says nothing about a reader. Read once when made,
// then kept up to date from the bus's change signal.
#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace vellumar {

// Before anything asks for the session bus (Qt's accessibility bridge, its platform theme,
// the screen-reader status): with no bus named and none at the user's runtime folder, D-Bus
// would autolaunch a bus daemon that outlives the program. The bus is then named as one that
// cannot be reached, so nothing starts one; a bus that exists is used as before.
void AvoidSessionBusAutolaunch();

class ScreenReaderStatus : public QObject {
    Q_OBJECT
  public:
    explicit ScreenReaderStatus(QObject* parent = nullptr);

    bool Running() const { return running_; }
    // Told whenever the flag changes.
    std::function<void(bool running)> OnChange;

  private slots:
    void PropertiesChanged(const QString& interfaceName, const QVariantMap& changed,
                           const QStringList& invalidated);

  private:
    void Set(bool running);
    void ReadFlag();

    bool running_ = false;
};

} // namespace vellumar
