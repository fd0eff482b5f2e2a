// A burst of keys: key presses and desktop closes that follow one another closer than a
// moment apart, as a player's quick fingers (or a key held down) send them. The burst a
// quitting question was left in asks no second question: the keys pressed behind its
// Escape (or behind the close that left it) were pressed before the player heard it go.
// The gaps are measured by the times the window system stamped on the keys and closes, not
// by when the program got round to them: a busy program reads keys pressed seconds apart
// one right after the other.
#pragma once

#include <QObject>
#include <optional>

class QEvent;

namespace vellumar {

class KeyBurst : public QObject {
  public:
    // Keys of one burst come closer than this; a player who heard the answer to one key
    // presses the next later.
    static constexpr unsigned long kBurstGapMs = 500;

    // Watches the application's keys and closes from construction.
    KeyBurst();
    ~KeyBurst() override;

    // A burst is under way from the latest key or close, and lasts while keys and closes
    // come closer than a moment apart.
    void Begin();
    // True while the burst begun last goes on.
    bool Running() const { return running_; }
    // True when the window system's latest key or close was a close (the desktop's Alt+F4).
    bool LatestWasClose() const { return latestWasClose_; }

    // A key or close the window system stamped at `stamp` (milliseconds; nullopt when it
    // stamped none, which is taken as in the burst of the one before).
    void Note(std::optional<unsigned long> stamp, bool close);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool running_ = false;
    bool latestWasClose_ = false;
    std::optional<unsigned long> latest_; // the stamp of the latest key or close
};

} // namespace vellumar
