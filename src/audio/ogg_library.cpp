/*
 * Offers OGG playback as thin calls onto a shared StreamPlayer and decodes whole files with
 * libsndfile. InitOgg must have succeeded before PlayOggFromDisc opens anything, while the calls
 * that take a handle do not look at that state. Volume, pan and frequency are converted to the
 * player's own units on the way.
 */
#include "audio/ogg_library.h"

#include <AL/alc.h>
#include <sndfile.h>

#include <cstring>
#include <limits>
#include <vector>

#include "audio/audio_units.h"

namespace vellumar::audio {

// With a null file sf_command asks the library itself: first for the number of major formats, then
// for each one by index. The index goes in through info.format and is overwritten with the format
// code.
bool DecoderAvailable(int majorFormat) {
    int count = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof(count));
    for (int i = 0; i < count; ++i) {
        SF_FORMAT_INFO info{};
        info.format = i;
        sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof(info));
        if ((info.format & SF_FORMAT_TYPEMASK) == majorFormat) return true;
    }
    return false;
}

int32_t OggLibrary::InitOgg(int32_t, const void*) {
    // Needs a current OpenAL context, so the device must be opened before this call.
    started_ = DecoderAvailable(SF_FORMAT_OGG) && alcGetCurrentContext() != nullptr;
    return started_ ? 1 : 0;
}

void OggLibrary::SetOggBufferSize(int32_t size) {
    streams_.SetBufferCount(size);
}

void OggLibrary::ShutdownOgg() {
    // Only new streams are refused from here on; those already open go on until they are closed.
    started_ = false;
}

int32_t OggLibrary::PlayOggFromDisc(const std::string& path, int32_t loop) {
    if (!started_) return 0;
    return streams_.Open(path, loop != 0, false);
}

void OggLibrary::StopOgg(int32_t handle) {
    streams_.Close(handle);
}

void OggLibrary::PauseOgg(int32_t handle) {
    // Works as a toggle, so a second call undoes the first and callers must know which state the
    // stream is in.
    if (streams_.IsPaused(handle))
        streams_.Resume(handle);
    else
        streams_.Pause(handle);
}

int32_t OggLibrary::OggIsPlaying(int32_t handle) {
    return streams_.IsPlaying(handle) ? 1 : 0;
}

void OggLibrary::OggSetPosition(int32_t handle, int32_t position) {
    streams_.SetPosition(handle, position);
}

void OggLibrary::SetVolumeOfOgg(int32_t volume, int32_t handle) {
    streams_.SetGain(handle, GainFromStreamVolume(volume));
}

void OggLibrary::SetPanOfOgg(int32_t pan, int32_t handle) {
    // The player's pan is a hundred times finer: 30 becomes 3000.
    streams_.SetPan(handle, pan * 100);
}

void OggLibrary::SetFrequencyOfOgg(int32_t frequency, int32_t handle) {
    const int32_t own = streams_.FileRate(handle);
    // The player takes a factor of the file's own rate: 44100 asked of a 22050 file gives 2.0. An
    // unknown rate or a frequency of 0 or less gives 1.0.
    streams_.SetRate(handle, frequency > 0 && own > 0 ? double(frequency) / own : 1.0);
}

int32_t OggLibrary::DecodeOggFileToBuffer(const std::string& path, uint8_t* buffer, int32_t& length,
                                          int32_t& channels, int32_t& samplesPerSecond) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return 0;
    sf_command(file, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
    const int64_t needed = int64_t(info.frames) * info.channels * 2;
    // The size goes back through an int32_t, so a file whose 16-bit samples would not fit is
    // refused.
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0 || needed < 0 ||
        needed > std::numeric_limits<int32_t>::max() - 1) {
        sf_close(file);
        return 0;
    }
    channels = info.channels;
    samplesPerSecond = info.samplerate;
    if (buffer == nullptr || length < needed) {
        length = static_cast<int32_t>(needed);
        sf_close(file);
        return 1;
    }
    std::vector<int16_t> samples(static_cast<size_t>(info.frames) * info.channels);
    const sf_count_t got = sf_readf_short(file, samples.data(), info.frames);
    sf_close(file);
    if (got < 0) return 0;
    // A read can give fewer frames than the file's header promises, so the length is taken from
    // what was read.
    length = static_cast<int32_t>(got * info.channels * 2);
    std::memcpy(buffer, samples.data(), static_cast<size_t>(length));
    return 1;
}

} // namespace vellumar::audio
