// Stand-ins for the speech engines: they record what they were asked to say and stop, and
// start or refuse to start as a test tells them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio/speech_engine.h"

namespace vellumar::test {

// What an engine was asked to do, kept outside the engine object. The factory gives engines away
// as unique_ptr, so a test reads this record instead, even after the engine is gone.
struct EngineLog {
    std::vector<std::string> spoken;
    int stops = 0;
};

class FakeScreenReader : public SpeechEngine {
  public:
    explicit FakeScreenReader(EngineLog& log) : log_(log) {}
    bool Speak(std::string_view text) override {
        log_.spoken.emplace_back(text);
        return true;
    }
    void Stop() override { ++log_.stops; }
    bool IsAvailable() const override { return true; }

  private:
    EngineLog& log_;
};

// Adds the voice's settings, starting at the values a test finds when nothing was accepted. A
// refused voice, rate or volume leaves the old value here.
struct VoiceLog : EngineLog {
    int voiceCount = 2;
    int voice = 0;
    int rate = 0;
    int volume = 100;
    int priority = 0;
};

class FakeVoice : public VoiceEngine {
  public:
    explicit FakeVoice(VoiceLog& log) : log_(log) {}
    bool Speak(std::string_view text) override {
        log_.spoken.emplace_back(text);
        return true;
    }
    void Stop() override { ++log_.stops; }
    bool IsAvailable() const override { return true; }
    int VoiceCount() const override { return log_.voiceCount; }
    bool SetVoice(int index) override {
        // Indexes count from 0: with voiceCount 2, 0 and 1 are accepted, 2 and -1 refused. The
        // count is read at the call, so a test can change it midway.
        if (index < 0 || index >= log_.voiceCount) return false;
        log_.voice = index;
        return true;
    }
    bool SetRate(int rate) override {
        if (rate < kMinRate || rate > kMaxRate) return false;
        log_.rate = rate;
        return true;
    }
    int Rate() const override { return log_.rate; }
    bool SetVolume(int volume) override {
        if (volume < 0 || volume > kMaxVolume) return false;
        log_.volume = volume;
        return true;
    }
    bool SetPriority(int priority) override {
        log_.priority = priority;
        return true;
    }

  private:
    VoiceLog& log_;
};

// Hands out engines, or nullptr for one that cannot start, as the two flags say at the time of the
// call. The counters leave out refused creations. Engines of one kind share one log by reference,
// so the factory must outlive them, and a second screen reader adds to the first one's record.
class FakeEngines : public SpeechEngineFactory {
  public:
    bool screenReaderRuns = true;
    bool voiceRuns = true;
    int screenReadersCreated = 0;
    int voicesCreated = 0;
    EngineLog screenReader;
    VoiceLog voice;

    std::unique_ptr<SpeechEngine> CreateScreenReader() override {
        if (!screenReaderRuns) return nullptr;
        ++screenReadersCreated;
        return std::make_unique<FakeScreenReader>(screenReader);
    }
    std::unique_ptr<VoiceEngine> CreateVoice() override {
        if (!voiceRuns) return nullptr;
        ++voicesCreated;
        return std::make_unique<FakeVoice>(voice);
    }
};

} // namespace vellumar::test
