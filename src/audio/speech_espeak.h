// The voice: eSpeak NG synthesizes each text into a buffer of samples, which the program's
// own audio output plays. eSpeak NG is one engine per process: create one voice at a time.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/speech_engine.h"
#include "audio/speech_pcm_output.h"

namespace vellumar {

class EspeakVoice : public VoiceEngine {
  public:
    // Starts eSpeak NG with the voice data in `dataPath` (empty: where it is installed);
    // nullptr when it cannot start (no voice data). The library stays loaded for the rest
    // of the run, since it cannot be started twice.
    static std::unique_ptr<EspeakVoice> Create(PcmOutput& output, const std::string& dataPath = {});

    // Synthesizes the whole text at once and hands its samples to the output.
    bool Speak(std::string_view utf8Text) override;
    void Stop() override { output_.StopPcm(); }
    bool IsAvailable() const override { return true; }

    // The installed voices: the default English voice first, then eSpeak NG's list.
    int VoiceCount() const override { return static_cast<int>(voices_.size()); }
    const std::string& VoiceName(int index) const { return voices_[index].name; }
    bool SetVoice(int index) override;
    // Rate -10..21: -10 is eSpeak NG's slowest (80 words a minute), 0 its normal 175, 10
    // its usual fastest 450; above 10 it goes on at the same step (its sped-up range).
    bool SetRate(int rate) override;
    int Rate() const override { return rate_; }
    // Volume 0..100 is eSpeak NG's 0..100 (100 its normal loudness).
    bool SetVolume(int volume) override;
    // Priorities 0..2 are accepted; eSpeak NG has no queue of its own to order.
    bool SetPriority(int priority) override;

    // Synthesizes a text into samples without playing them (what Speak plays).
    std::vector<int16_t> Synthesize(std::string_view utf8Text);
    int SampleRate() const { return sampleRate_; }

    // eSpeak NG's words a minute for a rate of the game's scale.
    static int WordsPerMinute(int rate);

  private:
    struct Voice {
        std::string name;
        std::string identifier;
    };
    EspeakVoice(PcmOutput& output, int sampleRate, std::vector<Voice> voices)
        : output_(output), sampleRate_(sampleRate), voices_(std::move(voices)) {}

    PcmOutput& output_;
    int sampleRate_;
    std::vector<Voice> voices_;
    int rate_ = 0;
};

} // namespace vellumar
