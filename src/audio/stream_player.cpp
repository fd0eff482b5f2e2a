/*
 * Streams sound files by decoding them with libsndfile into short buffers queued on one OpenAL
 * source per stream. Open fills the first buffers and starts a single background thread, which
 * then calls Service on each stream about every 20 ms to refill what has been played. Callers hold
 * integer handles, and an unknown handle is ignored or answered with false or 0. The mutex guards
 * the stream map and the streams in it, so Service and FillAndQueue expect it to be held already.
 */
#include "audio/stream_player.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "audio/audio_units.h"

namespace vellumar::audio {

namespace {
// At 44100 Hz one buffer lasts about 93 ms, several passes of the refill loop at normal speed.
constexpr sf_count_t kFramesPerBuffer = 4096;
constexpr int kMaxBuffers = 8;
} // namespace

// Owns the decoder, the source and the buffers of one stream; erasing it from the map releases
// them all.
struct StreamPlayer::Stream {
    SNDFILE* file = nullptr;
    SF_INFO info{};
    ALuint source = 0;
    std::vector<ALuint> buffers;
    bool loop = false;
    bool paused = false;
    bool atEnd = false;    // the decoder has given everything (no loop)
    bool finished = false; // and the source has played it all
    std::vector<int16_t> scratch;

    ~Stream() {
        if (source) {
            // The source is stopped and its queue detached first, since OpenAL refuses to delete
            // buffers that a source still uses.
            alSourceStop(source);
            alSourcei(source, AL_BUFFER, 0);
            alDeleteSources(1, &source);
        }
        if (!buffers.empty()) alDeleteBuffers(ALsizei(buffers.size()), buffers.data());
        if (file) sf_close(file);
    }
};

StreamPlayer::StreamPlayer() = default;

StreamPlayer::~StreamPlayer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Joined without the lock, which the loop must take again to leave its wait. Only then can the
    // streams go, as the thread no longer touches them.
    if (thread_.joinable()) thread_.join();
    streams_.clear();
}

void StreamPlayer::StartThread() {
    if (!thread_.joinable()) thread_ = std::thread([this] { RefillLoop(); });
}

// Decodes up to one buffer of frames and queues it; a shorter last piece is queued too. False when
// there was nothing left to queue or OpenAL reported an error. A looping file of 1000 frames is
// read four times over plus 96 frames, and the next buffer goes on from frame 96.
bool StreamPlayer::FillAndQueue(Stream& stream, ALuint buffer) {
    const int channels = stream.info.channels;
    stream.scratch.resize(static_cast<size_t>(kFramesPerBuffer * channels));
    sf_count_t got = 0;
    // Starts true so that a loop may rewind at once when the previous buffer ended exactly at the
    // file's end.
    bool readSinceRewind = true;
    while (got < kFramesPerBuffer) {
        const sf_count_t n = sf_readf_short(stream.file, stream.scratch.data() + got * channels,
                                            kFramesPerBuffer - got);
        if (n > 0) {
            got += n;
            readSinceRewind = true;
            continue;
        }
        // A file that gives nothing even from its start cannot loop.
        if (!stream.loop || !readSinceRewind || sf_seek(stream.file, 0, SEEK_SET) < 0) {
            stream.atEnd = true;
            break;
        }
        readSinceRewind = false;
    }
    if (got == 0) return false;
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                 stream.scratch.data(), ALsizei(got * channels * 2), stream.info.samplerate);
    alSourceQueueBuffers(stream.source, 1, &buffer);
    return alGetError() == AL_NO_ERROR;
}

// Refills the buffers the source has played, restarts a starved source and marks the end.
void StreamPlayer::Service(Stream& stream) {
    if (stream.finished) return;
    ALint processed = 0;
    alGetSourcei(stream.source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(stream.source, 1, &buffer);
        // After the end, played buffers stay off the queue, so its count falls to 0 and the stream
        // can be marked finished below.
        if (!stream.atEnd) FillAndQueue(stream, buffer);
    }
    ALint state = 0, queued = 0;
    alGetSourcei(stream.source, AL_SOURCE_STATE, &state);
    alGetSourcei(stream.source, AL_BUFFERS_QUEUED, &queued);
    if (alGetError() != AL_NO_ERROR) {
        stream.finished = true; // a device error: the stream counts as ended
        return;
    }
    if (state == AL_PLAYING || stream.paused) return;
    if (queued == 0 && stream.atEnd)
        stream.finished = true;
    else if (queued > 0)
        alSourcePlay(stream.source);
}

void StreamPlayer::RefillLoop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        for (auto& [handle, stream] : streams_)
            Service(*stream);
        // The wait releases the mutex, which lets callers in between passes; the destructor's
        // notify cuts it short.
        wake_.wait_for(lock, std::chrono::milliseconds(20));
    }
}

int32_t StreamPlayer::Open(const std::string& path, bool loop, bool paused) {
    if (alcGetCurrentContext() == nullptr) return 0;
    auto stream = std::make_unique<Stream>();
    stream->file = sf_open(path.c_str(), SFM_READ, &stream->info);
    if (!stream->file || stream->info.channels < 1 || stream->info.channels > 2 ||
        stream->info.samplerate <= 0)
        return 0;
    // Decoders of lossy formats scale their float output to the 16-bit range.
    sf_command(stream->file, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
    std::lock_guard lock(mutex_);
    // OpenAL keeps an error until it is read, so an old one is cleared before the check below.
    alGetError();
    alGenSources(1, &stream->source);
    stream->buffers.resize(static_cast<size_t>(bufferCount_));
    alGenBuffers(ALsizei(stream->buffers.size()), stream->buffers.data());
    if (alGetError() != AL_NO_ERROR) {
        stream->source = 0, stream->buffers.clear();
        return 0;
    }
    // Relative to the listener and one unit straight ahead, so the sound stays centred wherever
    // the listener is.
    alSourcei(stream->source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(stream->source, AL_POSITION, 0, 0, -1);
    // Set before the first fill, because FillAndQueue reads the loop flag.
    stream->loop = loop;
    stream->paused = paused;
    for (ALuint buffer : stream->buffers)
        if (stream->atEnd || !FillAndQueue(*stream, buffer)) break;
    if (!paused) alSourcePlay(stream->source);
    if (alGetError() != AL_NO_ERROR) return 0;
    const int32_t handle = nextHandle_++;
    streams_[handle] = std::move(stream);
    StartThread();
    return handle;
}

void StreamPlayer::Close(int32_t handle) {
    std::lock_guard lock(mutex_);
    streams_.erase(handle);
}

void StreamPlayer::CloseAll() {
    std::lock_guard lock(mutex_);
    streams_.clear();
}

void StreamPlayer::Pause(int32_t handle) {
    std::lock_guard lock(mutex_);
    auto it = streams_.find(handle);
    if (it == streams_.end()) return;
    // The flag also keeps Service from starting the source again.
    it->second->paused = true;
    alSourcePause(it->second->source);
}

void StreamPlayer::Resume(int32_t handle) {
    std::lock_guard lock(mutex_);
    auto it = streams_.find(handle);
    if (it == streams_.end() || !it->second->paused) return;
    it->second->paused = false;
    // A finished stream stays silent here; SetPosition is what revives it.
    if (!it->second->finished) alSourcePlay(it->second->source);
}

bool StreamPlayer::IsPlaying(int32_t handle) {
    std::lock_guard lock(mutex_);
    auto it = streams_.find(handle);
    // Goes by the flags, not the source's state, so a stream that briefly ran dry still counts as
    // playing.
    return it != streams_.end() && !it->second->paused && !it->second->finished;
}

bool StreamPlayer::IsPaused(int32_t handle) {
    std::lock_guard lock(mutex_);
    auto it = streams_.find(handle);
    return it != streams_.end() && it->second->paused;
}

bool StreamPlayer::Exists(int32_t handle) {
    std::lock_guard lock(mutex_);
    return streams_.count(handle) > 0;
}

void StreamPlayer::SetGain(int32_t handle, float gain) {
    std::lock_guard lock(mutex_);
    auto it = streams_.find(handle);
    if (it != streams_.end()) alSourcef(it->second->source, AL_GAIN, gain);
}

void StreamPlayer::SetPan(int32_t handle, int32_t pan) {
    std::lock_guard lock(mutex_);
    auto it = streams_.find(handle);
    if (it == streams_.end()) return;
    const float angle = PanAngle(pan);
    // Angle 0 gives (0, 0, -1), straight ahead, and a quarter turn gives (1, 0, 0), fully right;
    // the distance stays 1 throughout.
    alSource3f(it->second->source, AL_POSITION, std::sin(angle), 0, -std::cos(angle));
}

void StreamPlayer::SetRate(int32_t handle, double rate) {
    std::lock_guard lock(mutex_);
    auto it = streams_.find(handle);
    if (it == streams_.end()) return;
    // A rate of 0 or below means normal speed; 50 becomes 10 and 0.001 becomes 0.01.
    const float pitch = rate > 0 ? static_cast<float>(std::clamp(rate, 0.01, 10.0)) : 1.0f;
    alSourcef(it->second->source, AL_PITCH, pitch);
}

int32_t StreamPlayer::FileRate(int32_t handle) {
    std::lock_guard lock(mutex_);
    auto it = streams_.find(handle);
    return it == streams_.end() ? 0 : it->second->info.samplerate;
}

void StreamPlayer::SetPosition(int32_t handle, int64_t frame) {
    std::lock_guard lock(mutex_);
    auto it = streams_.find(handle);
    if (it == streams_.end()) return;
    Stream& stream = *it->second;
    // Stopped first, as OpenAL does not let the queue of a playing source be detached.
    alSourceStop(stream.source);
    alSourcei(stream.source, AL_BUFFER, 0); // unqueues everything
    if (sf_seek(stream.file, std::clamp<int64_t>(frame, 0, stream.info.frames), SEEK_SET) < 0)
        sf_seek(stream.file, 0, SEEK_SET);
    // Cleared before refilling, since the loop below stops at atEnd.
    stream.atEnd = stream.finished = false;
    for (ALuint buffer : stream.buffers)
        if (stream.atEnd || !FillAndQueue(stream, buffer)) break;
    if (!stream.paused) alSourcePlay(stream.source);
    // Drops any leftover error, which Service would otherwise take for a device error and end the
    // stream.
    alGetError();
}

void StreamPlayer::SetBufferCount(int32_t count) {
    std::lock_guard lock(mutex_);
    // Applies to streams opened from now on; 1 becomes 2, so one buffer can play while the other
    // is refilled.
    bufferCount_ = std::clamp(count, 2, kMaxBuffers);
}

} // namespace vellumar::audio
