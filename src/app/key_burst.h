// A burst of keys: key presses and desktop closes that follow one another closer than a
// moment apart, as a player's quick fingers (or a key held down) send them. The burst a
// quitting question was left in asks no second question: the keys pressed behind its
// Escape (or behind the close that left it) were pressed before the player heard it go.
#pragma once

#include <QObject>
#include <QTimer>

namespace vellumar {

class KeyBurst : public QObject {
  public:
    // Watches the application's keys and closes from construction.
    KeyBurst();
    ~KeyBurst() override;

    // A burst is under way from now, and lasts while keys come closer than a moment apart.
    void Begin();
    // True while the burst begun last goes on.
    bool Running() const { return quiet_.isActive(); }
    // True when the window system's latest key or close was a close (the desktop's Alt+F4).
    bool LatestWasClose() const { return latestWasClose_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QTimer quiet_; // runs out once no key or close has come for a moment
    bool latestWasClose_ = false;
};

} // namespace vellumar
