// A private speech-dispatcher for a test: Debian's daemon with its dummy output module and a
// null audio driver, on a socket in a temporary folder, with its own home and runtime
// folders. SPEECHD_ADDRESS points the program's client at it while it runs.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace vellumar::test {

class SpeechServer {
  public:
    SpeechServer();
    ~SpeechServer();
    SpeechServer(const SpeechServer&) = delete;
    SpeechServer& operator=(const SpeechServer&) = delete;

    // Starts the daemon and waits until its socket accepts; false (with the reason in
    // `error`) when it does not come up within ten seconds.
    bool Start(std::string& error);
    // Ends the daemon and waits for it.
    void Stop();
    bool Running() const { return pid_ > 0; }
    std::string Address() const { return "unix_socket:" + socket_.string(); }

  private:
    std::filesystem::path root_;
    std::filesystem::path socket_;
    pid_t pid_ = -1;
};

// Points SPEECHD_ADDRESS at a socket nobody listens on, for as long as it lives.
class NoSpeechServer {
  public:
    NoSpeechServer();
    ~NoSpeechServer();

  private:
    std::filesystem::path root_;
};

} // namespace vellumar::test
