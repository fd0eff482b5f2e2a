// The voice's samples played through the sound engine: the speech side's PCM output.
#pragma once

#include "audio/sound_engine.h"
#include "audio/speech_pcm_output.h"

namespace vellumar::audio {

class EnginePcmOutput : public PcmOutput {
  public:
    explicit EnginePcmOutput(SoundEngine& engine) : engine_(engine) {}
    void PlayPcm(const int16_t* samples, size_t count, int sampleRate) override {
        engine_.PlayPcm(samples, count, sampleRate, Volume);
    }
    void StopPcm() override { engine_.StopPcm(); }

    int32_t Volume = 0; // hundredths of a decibel

  private:
    SoundEngine& engine_;
};

} // namespace vellumar::audio
