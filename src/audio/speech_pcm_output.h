// Where the voice's synthesized samples go: the program's own audio output. The sound engine
// implements it; the voice never opens an audio device itself.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vellumar {

class PcmOutput {
  public:
    virtual ~PcmOutput() = default;
    // Queues mono 16-bit samples behind what is still playing; returns at once.
    virtual void PlayPcm(const int16_t* samples, size_t count, int sampleRate) = 0;
    // Stops what plays and discards what is queued.
    virtual void StopPcm() = 0;
};

} // namespace vellumar
