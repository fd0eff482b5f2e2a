// What the speech object needs of a speech engine: the screen reader's speech server and the
// voice are both reached through these small interfaces, so the speech logic never depends
// on a speech library and tests can stand in for either engine.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace vellumar {

// Speaks texts one after another. Texts arrive as UTF-8.
class SpeechEngine {
  public:
    virtual ~SpeechEngine() = default;

    // Queues the text behind whatever is still being said and returns at once. False when
    // the engine could not take it (the text is then lost; nothing else changes).
    virtual bool Speak(std::string_view utf8Text) = 0;
    // Stops the text being said and discards everything queued.
    virtual void Stop() = 0;
    // False once the engine has lost what it speaks through (a speech server gone away).
    virtual bool IsAvailable() const = 0;
};

// A synthesized voice: an engine whose voice, rate, volume and priority can be chosen.
// Each setter returns false, changing nothing, when the voice refuses the value.
class VoiceEngine : public SpeechEngine {
  public:
    static constexpr int16_t kMinRate = -10;
    static constexpr int16_t kMaxRate = 21;
    static constexpr int16_t kMaxVolume = 100;

    // The installed voices, numbered from 0.
    virtual int VoiceCount() const = 0;
    virtual bool SetVoice(int index) = 0;
    // -10 (slowest) to 21 (fastest); 0 is the normal rate.
    virtual bool SetRate(int rate) = 0;
    virtual int Rate() const = 0;
    // 0 (silent) to 100 (full).
    virtual bool SetVolume(int volume) = 0;
    // 0 normal; the only value the game passes.
    virtual bool SetPriority(int priority) = 0;
};

// Starts the engines. Each returns nullptr when its engine cannot start (no speech server
// to connect to, no voice data); it never throws and never ends the program.
class SpeechEngineFactory {
  public:
    virtual ~SpeechEngineFactory() = default;
    virtual std::unique_ptr<SpeechEngine> CreateScreenReader() = 0;
    virtual std::unique_ptr<VoiceEngine> CreateVoice() = 0;
};

} // namespace vellumar
