// The screen reader's speech server: speech-dispatcher, which Linux screen readers speak
// through. Texts are queued as messages of this program; a stop cancels them all.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "audio/speech_engine.h"

namespace vellumar {

class SpeechDispatcherEngine : public SpeechEngine {
  public:
    enum class Event { Begin, End, Cancel };
    // Told when a message of this program starts, ends or is cancelled, on the speech
    // library's own thread.
    using EventListener = std::function<void(Event event, size_t messageId)>;

    // Connects to the speech server at SPEECHD_ADDRESS, or the user's default one, which
    // `startServer` starts on demand as screen readers do. nullptr when no server can be
    // reached.
    static std::unique_ptr<SpeechDispatcherEngine> Create(EventListener listener = {},
                                                          bool startServer = true);
    ~SpeechDispatcherEngine() override;
    SpeechDispatcherEngine(const SpeechDispatcherEngine&) = delete;
    SpeechDispatcherEngine& operator=(const SpeechDispatcherEngine&) = delete;

    // Queues the text behind what is being said, each of its lines as a message of its own. A
    // server that went away is reconnected once; false when that fails too.
    bool Speak(std::string_view utf8Text) override;
    // Stops the message being said and cancels everything queued.
    void Stop() override;
    bool IsAvailable() const override { return connection_ != nullptr; }

    // The server's number of the last message queued, 0 before the first.
    size_t LastMessageId() const { return lastMessageId_; }

  private:
    SpeechDispatcherEngine(EventListener listener, bool startServer)
        : listener_(std::move(listener)), startServer_(startServer) {}
    bool Connect();
    void Disconnect();
    bool SpeakLine(const std::string& text);
    static void OnEvent(size_t messageId, size_t clientId, int type);

    void* connection_ = nullptr; // the speech library's SPDConnection
    size_t clientId_ = 0;
    size_t lastMessageId_ = 0;
    EventListener listener_;
    bool startServer_;
};

} // namespace vellumar
