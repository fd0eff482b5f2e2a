// Streams: sound files decoded piece by piece (libsndfile) into an OpenAL source's buffer
// queue. One refill thread keeps every stream's queue filled, loops a looping stream at its
// end and marks a finished one, so the streams play on while the user-interface thread
// sleeps or waits in a dialog.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace vellumar::audio {

class StreamPlayer {
  public:
    StreamPlayer();
    ~StreamPlayer();
    StreamPlayer(const StreamPlayer&) = delete;
    StreamPlayer& operator=(const StreamPlayer&) = delete;

    // Opens a file and starts it (or leaves it paused); returns a handle above 0, or 0 when
    // the file cannot be decoded or no OpenAL context is current.
    int32_t Open(const std::string& path, bool loop, bool paused);
    void Close(int32_t handle);
    void CloseAll();

    void Pause(int32_t handle);
    void Resume(int32_t handle);
    // Playing: started, not paused and not yet at its end.
    bool IsPlaying(int32_t handle);
    bool IsPaused(int32_t handle);
    bool Exists(int32_t handle);

    void SetGain(int32_t handle, float gain);
    void SetPan(int32_t handle, int32_t pan); // engine units, -10000..10000
    // Playback rate as a multiple of the file's own; not above 0 keeps the file's rate.
    void SetRate(int32_t handle, double rate);
    int32_t FileRate(int32_t handle);
    // Moves to a frame of the file, keeping the paused state.
    void SetPosition(int32_t handle, int64_t frame);

    // Queued buffers per stream (at least 2).
    void SetBufferCount(int32_t count);

  private:
    struct Stream;
    void RefillLoop();
    bool FillAndQueue(Stream& stream, unsigned int buffer);
    void Service(Stream& stream);
    void StartThread();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<int32_t, std::unique_ptr<Stream>> streams_;
    std::thread thread_;
    bool stopping_ = false;
    int32_t nextHandle_ = 1;
    int32_t bufferCount_ = 4;
};

} // namespace vellumar::audio
