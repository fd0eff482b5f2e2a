// The WAV parser over any bytes: no crash, no read outside the buffer; a file it accepts has
// a format the engine can play and samples in whole frames.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "audio/sound_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> file(data, data + size);
    vellumar::audio::WaveData wave;
    if (!vellumar::audio::ParseWaveFile(file, wave)) return 0;
    const bool playable = (wave.channels == 1 || wave.channels == 2) &&
                          (wave.bitsPerSample == 8 || wave.bitsPerSample == 16) &&
                          wave.samplesPerSecond > 0;
    const size_t frame = static_cast<size_t>(wave.channels) * (wave.bitsPerSample / 8);
    if (!playable || wave.samples.size() % frame != 0 || wave.samples.size() > size) std::abort();
    return 0;
}
