// The OGG playback library: the calls the sound engine makes to play, pause, stop, position
// and decode OGG Vorbis files, as our own small layer over libsndfile (decoding) and the
// engine's stream player (OpenAL buffer queues). Handles are above 0; 0 means none.
#pragma once

#include <cstdint>
#include <string>

#include "audio/stream_player.h"

namespace vellumar::audio {

class OggLibrary {
  public:
    explicit OggLibrary(StreamPlayer& streams) : streams_(streams) {}

    // Starts the library: non-zero when libsndfile decodes OGG Vorbis and a sound device is
    // open. The arguments (a mode and a window) are accepted and not used.
    int32_t InitOgg(int32_t mode, const void* window);
    // The number of buffers each stream keeps queued.
    void SetOggBufferSize(int32_t size);
    void ShutdownOgg();

    int32_t PlayOggFromDisc(const std::string& path, int32_t loop);
    void StopOgg(int32_t handle);
    // Pauses a playing stream and resumes a paused one.
    void PauseOgg(int32_t handle);
    int32_t OggIsPlaying(int32_t handle);
    // Position in sample frames from the start of the file.
    void OggSetPosition(int32_t handle, int32_t position);
    void SetVolumeOfOgg(int32_t volume, int32_t handle);       // 0..100
    void SetPanOfOgg(int32_t pan, int32_t handle);             // -50..50
    void SetFrequencyOfOgg(int32_t frequency, int32_t handle); // samples a second; <= 0: own

    // Decodes a whole file into 16-bit PCM. When `length` (bytes) is too small for the
    // result, only the needed length, channels and rate are given back. Non-zero on success.
    int32_t DecodeOggFileToBuffer(const std::string& path, uint8_t* buffer, int32_t& length,
                                  int32_t& channels, int32_t& samplesPerSecond);

    bool Started() const { return started_; }

  private:
    StreamPlayer& streams_;
    bool started_ = false;
};

// Whether the installed libsndfile reads a major format (SF_FORMAT_OGG, SF_FORMAT_MPEG).
bool DecoderAvailable(int majorFormat);

} // namespace vellumar::audio
