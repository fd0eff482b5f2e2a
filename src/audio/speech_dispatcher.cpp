#include "audio/speech_dispatcher.h"

#include <libspeechd.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "audio/speech_text.h"

namespace vellumar {

namespace {

constexpr const char* kClientName = "vellumar";
constexpr const char* kConnectionName = "main";

// The speech library calls back with the client's number only, no context of ours: the
// engines that listen for events are found here by that number.
struct ListenerRegistry {
    std::mutex mutex;
    std::map<size_t, SpeechDispatcherEngine::EventListener*> listeners;
};

ListenerRegistry& Registry() {
    static ListenerRegistry registry;
    return registry;
}

// Writing to a server that has gone away raises SIGPIPE, which would end the program: while
// this lives, the calling thread holds the signal back and drops one that arrives.
class SigpipeGuard {
  public:
    SigpipeGuard() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        pendingBefore_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~SigpipeGuard() {
        sigset_t pending;
        sigpending(&pending);
        if (!pendingBefore_ && sigismember(&pending, SIGPIPE) == 1) {
            const timespec noWait{};
            sigtimedwait(&pipe_, nullptr, &noWait);
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    SigpipeGuard(const SigpipeGuard&) = delete;
    SigpipeGuard& operator=(const SigpipeGuard&) = delete;

  private:
    sigset_t pipe_;
    sigset_t old_;
    bool pendingBefore_ = false;
};

SPDConnection* Connection(void* connection) {
    return static_cast<SPDConnection*>(connection);
}

} // namespace

std::unique_ptr<SpeechDispatcherEngine> SpeechDispatcherEngine::Create(EventListener listener,
                                                                       bool startServer) {
    std::unique_ptr<SpeechDispatcherEngine> engine(
        new SpeechDispatcherEngine(std::move(listener), startServer));
    if (!engine->Connect()) return nullptr;
    return engine;
}

SpeechDispatcherEngine::~SpeechDispatcherEngine() {
    Disconnect();
}

bool SpeechDispatcherEngine::Connect() {
    SigpipeGuard guard;
    // The address is looked up here rather than by spd_open2, which leaks its own copy when
    // the server cannot be reached.
    char* error = nullptr;
    SPDConnectionAddress* address = spd_get_default_address(&error);
    free(error);
    error = nullptr;
    if (address == nullptr) return false;
    const bool listening = static_cast<bool>(listener_);
    SPDConnection* connection =
        spd_open2(kClientName, kConnectionName, nullptr,
                  listening ? SPD_MODE_THREADED : SPD_MODE_SINGLE, address, startServer_, &error);
    free(error);
    SPDConnectionAddress__free(address);
    if (connection == nullptr) return false;
    connection_ = connection;
    if (!listening) return true;

    const int clientId = spd_get_client_id(connection);
    if (clientId < 0) {
        Disconnect();
        return false;
    }
    clientId_ = static_cast<size_t>(clientId);
    {
        std::lock_guard lock(Registry().mutex);
        Registry().listeners[clientId_] = &listener_;
    }
    const auto callback = [](size_t messageId, size_t client, SPDNotificationType type) {
        OnEvent(messageId, client, static_cast<int>(type));
    };
    connection->callback_begin = callback;
    connection->callback_end = callback;
    connection->callback_cancel = callback;
    spd_set_notification_on(connection, SPD_BEGIN);
    spd_set_notification_on(connection, SPD_END);
    spd_set_notification_on(connection, SPD_CANCEL);
    return true;
}

void SpeechDispatcherEngine::Disconnect() {
    if (connection_ == nullptr) return;
    SigpipeGuard guard;
    {
        std::lock_guard lock(Registry().mutex);
        Registry().listeners.erase(clientId_);
    }
    spd_close(Connection(connection_));
    connection_ = nullptr;
}

void SpeechDispatcherEngine::OnEvent(size_t messageId, size_t clientId, int type) {
    Event event;
    switch (type) {
    case SPD_EVENT_BEGIN:
        event = Event::Begin;
        break;
    case SPD_EVENT_END:
        event = Event::End;
        break;
    case SPD_EVENT_CANCEL:
        event = Event::Cancel;
        break;
    default:
        return;
    }
    std::lock_guard lock(Registry().mutex);
    const auto found = Registry().listeners.find(clientId);
    if (found != Registry().listeners.end()) (*found->second)(event, messageId);
}

// Each line goes as a message of its own (SpokenLines): the server says them in order, and a
// stop cancels those still queued with the one it stops.
bool SpeechDispatcherEngine::Speak(std::string_view utf8Text) {
    bool spoken = true;
    for (const std::string& line : SpokenLines(utf8Text))
        spoken = SpeakLine(line) && spoken;
    return spoken;
}

bool SpeechDispatcherEngine::SpeakLine(const std::string& text) {
    SigpipeGuard guard;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (connection_ == nullptr && !Connect()) return false;
        const int id = spd_say(Connection(connection_), SPD_MESSAGE, text.c_str());
        if (id > 0) {
            lastMessageId_ = static_cast<size_t>(id);
            return true;
        }
        Disconnect(); // the server went away: try a new connection once
    }
    return false;
}

void SpeechDispatcherEngine::Stop() {
    if (connection_ == nullptr) return;
    SigpipeGuard guard;
    spd_stop(Connection(connection_));
    spd_cancel(Connection(connection_));
}

} // namespace vellumar
