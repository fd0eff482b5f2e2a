/*
 * Plays sounds by name over OpenAL and tells them apart by ranges of ids: sample slots hold loaded
 * buffers, OGG and MP3 slots hold stream handles, and one voice queues PCM blocks. PlaySound
 * parses the name, picks a slot, fills it if needed and starts it; later calls such as StopPlay or
 * SetVolume work out the kind of sound from its id. DSInit has to run before sounds can play,
 * since it loads the settings, sizes the stream slots and opens the device. CloseDevice releases
 * slots, streams and the voice before the context they belong to.
 */
#include "audio/sound_engine.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "audio/audio_units.h"

namespace vellumar::audio {
namespace {

inline constexpr std::string_view kNoDeviceText =
    "Unable to initialize OpenAL - sound card may not be present";
inline constexpr std::string_view kNoOggText = "OGG decoder is missing.";
inline constexpr std::string_view kNoMp3Text = "MP3 decoder is missing.";

// An OpenAL buffer, shared by a slot and the duplicates made from it.
struct AlBuffer {
    ALuint id = 0;
    int channels = 1;
    // Runs when the last slot sharing the buffer lets go of it. OpenAL refuses to delete a buffer
    // that is still attached to a source, so DeleteSlot detaches it first.
    ~AlBuffer() {
        if (id) alDeleteBuffers(1, &id);
    }
};

// A channel count other than 2 is taken as mono and a width other than 8 as 16 bits, so other
// layouts have to be ruled out earlier.
ALenum AlFormat(int channels, int bits) {
    if (channels == 2) return bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
    return bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
}

std::shared_ptr<AlBuffer> MakeBuffer(const void* data, size_t bytes, int channels, int bits,
                                     int rate) {
    // The upper bound is the largest size that the signed 32-bit ALsizei can hold.
    if (bytes == 0 || bytes > 0x7fffffff || rate <= 0) return nullptr;
    auto buffer = std::make_shared<AlBuffer>();
    // Reading the error also clears it, so an error left by earlier calls is dropped here and the
    // checks below see only their own.
    alGetError();
    alGenBuffers(1, &buffer->id);
    // The id goes back to 0 so that the destructor does not delete a buffer that was never
    // generated.
    if (alGetError() != AL_NO_ERROR) return buffer->id = 0, nullptr;
    alBufferData(buffer->id, AlFormat(channels, bits), data, ALsizei(bytes), rate);
    // The shared pointer goes out of scope here and its destructor deletes the generated buffer.
    if (alGetError() != AL_NO_ERROR) return nullptr;
    buffer->channels = channels;
    return buffer;
}

// Decodes a sound file on disk to 16-bit PCM.
bool DecodeFile(const std::string& path, std::vector<int16_t>& samples, int& channels, int& rate) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return false;
    // Files with floating-point samples hold values around -1 to 1; scaling spreads them over the
    // 16-bit range when they are read as integers.
    sf_command(file, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
    // The frame limit also bounds the size: 2^28 stereo frames of 16 bits would be 2^30 bytes,
    // which MakeBuffer still accepts.
    const bool fits = info.channels >= 1 && info.channels <= 2 && info.samplerate > 0 &&
                      info.frames > 0 && info.frames < (int64_t(1) << 28);
    if (fits) {
        samples.resize(static_cast<size_t>(info.frames) * info.channels);
        const sf_count_t got = sf_readf_short(file, samples.data(), info.frames);
        // Trims the vector to the frames really read; a failed read leaves it empty, and the
        // function then returns false.
        samples.resize(static_cast<size_t>(std::max<sf_count_t>(got, 0)) * info.channels);
        channels = info.channels;
        rate = info.samplerate;
    }
    sf_close(file);
    return fits && !samples.empty();
}

} // namespace

// One loaded sample: a source of its own and a buffer that other slots may share. After loading,
// source and buffer are either both set or both empty. A slot can carry a file name with neither,
// when the file was found but could not be decoded.
struct SoundEngine::SampleSlot {
    ALuint source = 0;
    std::shared_ptr<AlBuffer> buffer;
    bool has3D = false;
    std::string fileName;
    int16_t priorityClass = 0;
};

SoundEngine::SoundEngine(SoundHost host, std::string deviceName)
    : host_(std::move(host)), deviceName_(std::move(deviceName)) {
    // Makes one slot more than kMaxSampleSlots: sample ids start at 1 and are used as the index
    // directly, so slot 0 stays empty.
    for (int i = 0; i <= kMaxSampleSlots; ++i)
        slots_.push_back(std::make_unique<SampleSlot>());
    streams_ = std::make_unique<StreamPlayer>();
    // OggLibrary keeps a reference to the stream player, so the player has to exist first and must
    // outlive it.
    ogg_ = std::make_unique<OggLibrary>(*streams_);
}

SoundEngine::~SoundEngine() {
    CloseDevice();
}

void SoundEngine::Message(std::string_view text, int16_t type, std::string_view heading) {
    if (host_.MsgBox2) host_.MsgBox2(text, type, heading);
}

void SoundEngine::MessageOnce(bool& shown, std::string_view text, int16_t type,
                              std::string_view heading) {
    if (shown) return;
    // Set before the message is shown, so a call that comes in while it is up does not repeat it.
    shown = true;
    Message(text, type, heading);
}

float SoundEngine::Random() {
    if (host_.Random) return host_.Random();
    const float value = std::uniform_real_distribution<float>(0.0f, 1.0f)(random_);
    // Rounding can make the float distribution return exactly 1.0; the cap keeps this result below
    // 1. A value from the host's own Random is passed on as it is.
    return std::min(value, std::nextafter(1.0f, 0.0f));
}

// ---- set-up -------------------------------------------------------------------------

bool SoundEngine::OpenDevice() {
    if (context_) return true;
    device_ = alcOpenDevice(deviceName_.empty() ? nullptr : deviceName_.c_str());
    if (!device_) return false;
    context_ = alcCreateContext(device_, nullptr);
    // Covers two failures: no context at all, or one that could not be made current and must be
    // destroyed before the device is closed. Both pointers end up null, so a later call can try
    // again.
    if (!context_ || !alcMakeContextCurrent(context_)) {
        if (context_) alcDestroyContext(context_);
        alcCloseDevice(device_);
        context_ = nullptr, device_ = nullptr;
        return false;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return true;
}

void SoundEngine::CloseDevice() {
    if (!context_) return;
    // Goes through the whole range up to kMaxSampleSlots, not just the configured count, so a slot
    // outside the current settings is released too. This and the steps after it need the context,
    // which is why it is destroyed last.
    for (int16_t slot = 1; slot <= kMaxSampleSlots; ++slot)
        DeleteSlot(slot);
    streams_->CloseAll();
    for (auto& slot : oggSlots_)
        slot = {};
    for (auto& slot : mp3Slots_)
        slot = {};
    // Needs context_ and the source still in place: it takes the queued buffers back and deletes
    // them before the source itself goes.
    StopPcm(kFirstPcmId);
    if (voice_.source) alDeleteSources(1, &voice_.source);
    voice_ = {};
    // A context must not be current when it is destroyed.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
    context_ = nullptr, device_ = nullptr;
    oggReady_ = false;
}

void SoundEngine::DSInit() {
    pack_.path.clear(); // no pack open until it is opened anew
    std::vector<std::string> unrecognised;
    settings_ = LoadSoundSettings(Folders.DataFolder, Folders.ProgramFolder, unrecognised);
    for (const std::string& message : UnrecognisedSoundsIniMessages(unrecognised))
        Message(message, 1, "Error");

    // The old streams are closed through their ids before the vectors are replaced below;
    // assigning first would lose the handles while the streams stayed open.
    for (size_t n = 0; n < oggSlots_.size(); ++n) {
        SoundId id = kFirstOggId + SoundId(n);
        DeleteSound(id);
    }
    for (size_t n = 0; n < mp3Slots_.size(); ++n) {
        SoundId id = kFirstMp3Id + SoundId(n);
        DeleteSound(id);
    }
    oggSlots_.assign(static_cast<size_t>(settings_.OggSlotCount), {});
    mp3Slots_.assign(static_cast<size_t>(settings_.Mp3SlotCount), {});

    if (!OpenDevice()) MessageOnce(deviceMessageShown_, kNoDeviceText, 0, "Error");
    // Must follow OpenDevice, because InitOgg reports failure while no context is current. Without
    // a device oggReady_ is therefore false.
    oggReady_ = ogg_->InitOgg(0, this) != 0;
    if (oggReady_) ogg_->SetOggBufferSize(5);
}

// Empties the configured sample slots and both kinds of stream slots; the PCM voice keeps playing.
void SoundEngine::KillAllSounds() {
    for (SoundId id = 1; id <= settings_.SampleSlotCount; ++id) {
        // DeleteSound sets its argument to 0. Given the loop variable itself, the loop would start
        // over at 1 each time and not end.
        SoundId copy = id;
        DeleteSound(copy);
    }
    for (size_t n = 0; n < oggSlots_.size(); ++n) {
        SoundId id = kFirstOggId + SoundId(n);
        DeleteSound(id);
    }
    for (size_t n = 0; n < mp3Slots_.size(); ++n) {
        SoundId id = kFirstMp3Id + SoundId(n);
        DeleteSound(id);
    }
}

// Tears everything down and starts again with freshly loaded settings. DSInit clears the path of
// the open pack but SoundPack keeps its name, so LoadSoundIndex without an argument can open the
// same pack again.
void SoundEngine::ResetSounds() {
    KillAllSounds();
    if (oggReady_) ogg_->ShutdownOgg();
    CloseDevice();
    DSInit();
}

// Frees the samples and refuses new OGG sounds, but leaves the device and streams already open as
// they are; CloseDevice deals with those.
void SoundEngine::ShutdownForm1() {
    ogg_->ShutdownOgg();
    oggReady_ = false;
    for (int16_t slot = 1; slot <= settings_.SampleSlotCount; ++slot)
        DeleteSlot(slot);
}

// ---- PlaySound ----------------------------------------------------------------------

SoundId SoundEngine::PlaySound(std::string_view soundName, int32_t volume, int32_t frequency,
                               int32_t pan, int32_t startPosition, int32_t flags,
                               PlayedValues* played) {
    // The caller's numbers are copied so that the playing code can adjust them. The volume comes
    // back as the name's markers, the master volume and, for a sample, the clamping left it; a
    // sample started at 7 reports 4.
    PlayedValues local{volume, startPosition};
    const SoundId id =
        PlaySoundInOut(soundName, local.volume, frequency, pan, local.startPosition, flags);
    if (played) *played = local;
    return id;
}

SoundId SoundEngine::PlaySoundInOut(std::string_view soundName, int32_t& volume, int32_t frequency,
                                    int32_t pan, int32_t& startPosition, int32_t flags) {
    if (host_.Silenced && host_.Silenced()) return 0;
    const ParsedSoundName parsed =
        ParseSoundName(soundName, volume, MasterSoundVolume, [this] { return Random(); });
    // Speech comes before the outcome is tested, so a name that yields no playable sound can still
    // speak, and the result is then 0.
    if (parsed.speak) {
        if (parsed.stopAllSpeech && host_.StopSpeakingAll) host_.StopSpeakingAll();
        if (host_.Speak) host_.Speak(parsed.spoken);
    }
    volume = parsed.volume;
    if (parsed.outcome == SoundNameOutcome::BadWildcard) {
        Message(BadWildcardMessage(soundName), 0, kBadWildcardHeading);
        return 0;
    }
    if (parsed.outcome != SoundNameOutcome::Play) return 0;
    switch (parsed.kind) {
    case SoundKind::Mp3Stream:
        return PlayMP3Sound(parsed.name, volume, frequency, pan, flags);
    case SoundKind::OggStream:
        return PlayOGGSound(parsed.name, volume, frequency, pan, flags);
    default:
        return PlaySample(parsed, volume, frequency, pan, startPosition, flags);
    }
}

// Only a source in the playing state counts: a paused, prepared or finished one gives false, as
// does an OpenAL error.
bool SoundEngine::SlotPlaying(int16_t slot) {
    const SampleSlot& s = *slots_[slot];
    if (!context_ || !s.buffer || !s.source) return false;
    ALint state = 0;
    alGetError();
    alGetSourcei(s.source, AL_SOURCE_STATE, &state);
    return alGetError() == AL_NO_ERROR && state == AL_PLAYING;
}

// Hands ChooseSampleSlot a plain snapshot of the slots and callbacks for what it has to ask live.
// The answer is to give up, to fill a slot with the sound, or to use the chosen slot as it stands.
// The unnamed parameter is the frequency, which samples do not use.
SoundId SoundEngine::PlaySample(const ParsedSoundName& parsed, int32_t& volume, int32_t,
                                int32_t pan, int32_t& startPosition, int32_t flags) {
    if (!context_) return 0;
    const int16_t count = settings_.SampleSlotCount;
    // Has one extra entry so that the index equals the slot number; entry 0 is left in its default
    // state.
    std::vector<SampleSlotState> states(static_cast<size_t>(count) + 1);
    for (int16_t i = 1; i <= count; ++i) {
        const SampleSlot& s = *slots_[i];
        states[i] = {s.buffer != nullptr, s.has3D, s.fileName, s.priorityClass};
    }
    const SampleSlotChoice choice = ChooseSampleSlot(
        states, count, parsed.name, flags, [this](int16_t s) { return SlotPlaying(s); },
        [this] { return Random(); }, CurrentSampleSlot);
    if (choice.action == SampleSlotChoice::Action::None) return 0;
    if (choice.action == SampleSlotChoice::Action::Fill) {
        DeleteSlot(choice.slot);
        if (!FillSlot(choice.slot, choice.loadedCopy, parsed.name, flags)) return 0;
    }
    return StartSlot(choice.slot, volume, pan, startPosition, flags);
}

// Shares the buffer of a slot that already holds this sound if there is one, which saves decoding
// it again, and otherwise loads the file through OpenSound. True does not promise a sound: the
// slot may have no buffer, which StartSlot checks.
bool SoundEngine::FillSlot(int16_t slot, int16_t loadedCopy, const std::string& name,
                           int32_t flags) {
    SampleSlot& s = *slots_[slot];
    s.priorityClass = 0;
    // When the copy is the slot itself, PlaySample has just emptied it, so there is nothing to
    // share and the file is opened again.
    const SampleSlot* copy =
        loadedCopy != 0 && loadedCopy != slot ? slots_[loadedCopy].get() : nullptr;
    bool duplicated = false;
    if (copy && copy->buffer) {
        alGetError();
        alGenSources(1, &s.source);
        alSourcei(s.source, AL_BUFFER, ALint(copy->buffer->id));
        duplicated = alGetError() == AL_NO_ERROR;
        // When OpenAL refuses the shared buffer, DeleteSlot removes the source made for it, and
        // OpenSound below starts from an empty slot.
        if (duplicated)
            s.buffer = copy->buffer;
        else
            DeleteSlot(slot);
    }
    if (!duplicated && OpenSound(slot, name, flags) == 0) return false;
    if (s.source) {
        const bool is3D = (flags & kFlag3D) != 0;
        // A flat sound is placed relative to the listener with no rolloff, so only its direction
        // counts. A 3D sound has its reference distance at 100, which is 1 in the units of
        // SetPosition: at a distance of 2 its gain is 100 / 200 = 0.5.
        alSourcei(s.source, AL_SOURCE_RELATIVE, is3D ? AL_FALSE : AL_TRUE);
        alSourcef(s.source, AL_ROLLOFF_FACTOR, is3D ? 1.0f : 0.0f);
        alSourcef(s.source, AL_REFERENCE_DISTANCE, is3D ? 100.0f : 1.0f);
        if (is3D && (flags & kFlagWideCone)) {
            alSourcef(s.source, AL_CONE_INNER_ANGLE, 0.0f);
            alSourcef(s.source, AL_CONE_OUTER_ANGLE, 360.0f);
        }
        alGetError();
    }
    // These fields are filled in last because DeleteSlot, which OpenSound calls, clears them.
    s.has3D = (flags & kFlag3D) != 0;
    s.fileName = name;
    s.priorityClass = SlotPriorityClassFromFlags(flags);
    return true;
}

// Returns 0 when the name is not found or certain reads fail, and 1 otherwise, even if no buffer
// came out of it. Callers therefore have to look at the slot's buffer and source, not just at the
// result.
int32_t SoundEngine::OpenSound(int16_t slot, std::string_view waveFile, int32_t flags) {
    SampleSlot& s = *slots_[slot];
    const bool isOgg = UpperCase(waveFile).find(".OGG") != std::string::npos;
    // Markers from the first slash on are cut off before the search: "boom.wav /P50" becomes
    // "BOOM.WAV".
    const std::string name = UpperCase(TrimBlanks(waveFile.substr(0, waveFile.find('/'))));
    const std::string& sounds =
        Folders.SoundsFolder.empty() ? Folders.ProgramFolder : Folders.SoundsFolder;
    std::string path = FindFileNoCase(sounds, name);
    const SoundPackEntry* entry = nullptr;
    // A file in the sounds folder wins over the open pack, and the pack wins over the program
    // folder. With no pack open, a miss in the sounds folder ends the search.
    if (path.empty()) {
        if (pack_.path.empty()) return 0;
        entry = pack_.Find(name);
        if (!entry) path = FindFileNoCase(Folders.ProgramFolder, name);
        if (!entry && path.empty()) return 0;
    }
    // The slot is emptied only after the name has been found, so an unknown name leaves its
    // content alone.
    DeleteSlot(slot);

    std::shared_ptr<AlBuffer> buffer;
    if (isOgg) {
        // One byte is too little for any 16-bit frame, so the first call only reports the length,
        // channels and rate. The second call decodes into a vector of that length, whose extra
        // byte keeps its pointer from being null when the file has no frames.
        int32_t length = 1, channels = 0, rate = 0;
        uint8_t probe = 0;
        if (!path.empty() && ogg_->DecodeOggFileToBuffer(path, &probe, length, channels, rate)) {
            std::vector<uint8_t> data(static_cast<size_t>(length) + 1);
            if (ogg_->DecodeOggFileToBuffer(path, data.data(), length, channels, rate) == 0)
                return 0;
            buffer = MakeBuffer(data.data(), static_cast<size_t>(length), channels, 16, rate);
        }
    } else if (entry) {
        std::vector<uint8_t> file;
        WaveData wave;
        // A pack entry is parsed as a wave file and keeps its own sample width, whereas a file
        // from disk is converted to 16 bits.
        if (!ReadPackEntryFile(pack_, *entry, file) || !ParseWaveFile(file, wave)) return 0;
        buffer = MakeBuffer(wave.samples.data(), wave.samples.size(), wave.channels,
                            wave.bitsPerSample, wave.samplesPerSecond);
    } else {
        std::vector<int16_t> samples;
        int channels = 0, rate = 0;
        if (DecodeFile(path, samples, channels, rate))
            buffer = MakeBuffer(samples.data(), samples.size() * 2, channels, 16, rate);
    }
    // A 3D sound needs one channel: a stereo sound gets no buffer, as a device refuses it.
    if (buffer && (flags & kFlag3D) && buffer->channels != 1) buffer.reset();
    if (buffer) {
        alGetError();
        alGenSources(1, &s.source);
        alSourcei(s.source, AL_BUFFER, ALint(buffer->id));
        // The slot gets the buffer only if the source accepted it. Otherwise the source is deleted
        // again and the buffer is freed at the end of the function, so neither is left half set.
        if (alGetError() == AL_NO_ERROR) {
            s.buffer = std::move(buffer);
        } else if (s.source) {
            alDeleteSources(1, &s.source);
            s.source = 0;
        }
    }
    return 1;
}

// Puts the source on a circle of radius 1 round the listener: pan 0 gives (0, 0, -1), straight
// ahead, and pan 10000 gives (1, 0, 0), hard right. This relies on the source being relative to
// the listener, as FillSlot sets it for flat sounds.
void SoundEngine::ApplyPan(unsigned int source, int32_t pan) {
    const float angle = PanAngle(pan);
    alSource3f(source, AL_POSITION, std::sin(angle), 0.0f, -std::cos(angle));
}

SoundId SoundEngine::StartSlot(int16_t slot, int32_t& volume, int32_t pan, int32_t& startPosition,
                               int32_t flags) {
    SampleSlot& s = *slots_[slot];
    if (!s.buffer || !s.source) return 0;
    volume = ClampVolume(volume);
    // Stopping first means that a slot which is still playing starts over instead of running on.
    alSourceStop(s.source);
    alSourcef(s.source, AL_GAIN, GainFromVolume(volume));
    if (!(flags & kFlag3D)) ApplyPan(s.source, pan);
    // Rounds down to a multiple of 4 bytes, the size of a 16-bit stereo frame, so the offset does
    // not split one: 10 becomes 8. A negative position has no positive remainder and is not
    // applied at all.
    if (startPosition % 4 > 0) startPosition -= startPosition % 4;
    if (startPosition >= 0) alSourcei(s.source, AL_BYTE_OFFSET, startPosition);
    alSourcei(s.source, AL_LOOPING, (flags & kFlagLoop) ? AL_TRUE : AL_FALSE);
    alGetError(); // a refused position is ignored
    // The slot is returned loaded and set up but silent; PlayOpenedSound can start it later.
    if (flags & kFlagPrepareOnly) return slot;
    alSourcePlay(s.source);
    alGetError();
    return slot;
}

// Returns the slot to its empty state. A slot without source or buffer passes through as well, so
// callers need not check first.
void SoundEngine::DeleteSlot(int16_t slot) {
    SampleSlot& s = *slots_[slot];
    s.fileName.clear();
    s.priorityClass = 0;
    s.has3D = false;
    if (s.source) {
        alSourceStop(s.source);
        // Detaches the buffer before it is released below, as OpenAL keeps a buffer that is still
        // in use by a source.
        alSourcei(s.source, AL_BUFFER, 0);
        alDeleteSources(1, &s.source);
        s.source = 0;
    }
    s.buffer.reset();
    alGetError();
}

// ---- streams ------------------------------------------------------------------------

SoundEngine::StreamSlot* SoundEngine::OggSlot(SoundId id) {
    // An id is the first id of its kind plus the index. Ids outside the range give null, which
    // lets the operations below try one kind after the other.
    const SoundId n = id - kFirstOggId;
    return n >= 0 && n < SoundId(oggSlots_.size()) ? &oggSlots_[size_t(n)] : nullptr;
}

SoundEngine::StreamSlot* SoundEngine::Mp3Slot(SoundId id) {
    const SoundId n = id - kFirstMp3Id;
    return n >= 0 && n < SoundId(mp3Slots_.size()) ? &mp3Slots_[size_t(n)] : nullptr;
}

// Finds a stream slot and returns its id, or 0 when none may be used. ChooseStreamSlot counts from
// 1 and answers 0 for none, hence the shifts: its slot 3 is slots[2] and has the id firstId + 2.
SoundId SoundEngine::TakeStreamSlot(std::vector<StreamSlot>& slots, SoundId firstId) {
    const int16_t n = ChooseStreamSlot(
        int16_t(slots.size()), [&slots](int16_t i) { return slots[i - 1].handle == 0; },
        [&slots](int16_t i) { return slots[i - 1].priorityClass; },
        [this, firstId](int16_t i) { return IsPlaying(firstId - 1 + i); });
    if (n == 0) return 0;
    const SoundId id = firstId - 1 + n;
    // A chosen slot that still holds a stream is closed first, or its handle would be overwritten
    // and the stream left open.
    if (slots[size_t(n - 1)].handle != 0) {
        SoundId copy = id;
        DeleteSound(copy);
    }
    return id;
}

SoundId SoundEngine::PlayOGGSound(const std::string& name, int32_t volume, int32_t frequency,
                                  int32_t pan, int32_t flags) {
    if (!context_) return 0; // no device: said once already
    if (!oggReady_) {
        MessageOnce(oggMessageShown_, kNoOggText, 16, "Error");
        return 0;
    }
    const std::string path = SoundFile(name);
    if (path.empty()) return 0;
    const SoundId id = TakeStreamSlot(oggSlots_, kFirstOggId);
    if (id == 0) {
        Message("insufficient OGG Handles available.", 16, "Error!");
        return 0;
    }
    StreamSlot& slot = oggSlots_[size_t(id - kFirstOggId)];
    // The flag only brings up the message; the file is still played as an ordinary flat stream.
    if (flags & kFlag3D) Message("Standard OGG Files can not be 3d. File: " + path, 16, "Error.");
    slot.handle = ogg_->PlayOggFromDisc(path, (flags & kFlagLoop) ? 1 : 0);
    slot.paused = false;
    if (slot.handle == 0) return 0;
    // These setters find the stream through the handle in the slot, so they can only follow once
    // it is stored.
    if (volume < 0) SetVolume(id, volume);
    if (pan != 0) SetPan(id, pan);
    if (frequency >= 0) SetFrequency(id, frequency);
    if (flags & kFlagPrepareOnly) {
        // PlayOggFromDisc has no way to open a stream paused, so it is paused right after its
        // settings are made. The paused mark must be set with it, because PauseOgg is a toggle.
        ogg_->PauseOgg(slot.handle);
        slot.paused = true;
    }
    slot.priorityClass = SlotPriorityClassFromFlags(flags);
    return id;
}

// Runs like PlayOGGSound but talks to the stream player directly, which can open a stream already
// paused. When no slot is available it returns 0 without a message.
SoundId SoundEngine::PlayMP3Sound(const std::string& name, int32_t volume, int32_t frequency,
                                  int32_t pan, int32_t flags) {
    if (!context_) return 0;
    if (!DecoderAvailable(SF_FORMAT_MPEG)) {
        MessageOnce(mp3MessageShown_, kNoMp3Text, 16, "Error");
        return 0;
    }
    // Only a plain name, looked up in the sound folders: a name never carries a path.
    const std::string path = SoundFile(name);
    if (path.empty()) return 0;
    const SoundId id = TakeStreamSlot(mp3Slots_, kFirstMp3Id);
    if (id == 0) return 0;
    StreamSlot& slot = mp3Slots_[size_t(id - kFirstMp3Id)];
    if (flags & kFlag3D) Message("Standard MP3 Files can not be 3d. File: " + path, 16, "Error.");
    slot.handle = streams_->Open(path, (flags & kFlagLoop) != 0, (flags & kFlagPrepareOnly) != 0);
    // The mark also needs a handle, so a file that failed to open does not leave an empty slot
    // looking paused.
    slot.paused = (flags & kFlagPrepareOnly) != 0 && slot.handle != 0;
    if (slot.handle == 0) return 0;
    if (volume < 0) SetVolume(id, volume);
    if (pan != 0) SetPan(id, pan);
    if (frequency >= 0) SetFrequency(id, frequency);
    slot.priorityClass = SlotPriorityClassFromFlags(flags);
    return id;
}

// StopPlay pauses a stream in its place and marks its slot, and the mark is what
// UnPauseAllOGGSounds looks for.
void SoundEngine::PauseAllOGGSounds() {
    for (size_t n = 0; n < oggSlots_.size(); ++n)
        if (IsPlaying(kFirstOggId + SoundId(n))) StopPlay(kFirstOggId + SoundId(n));
}

// Resumes whatever is marked as paused, including streams that were prepared only or stopped one
// by one, not just those PauseAllOGGSounds caught.
void SoundEngine::UnPauseAllOGGSounds() {
    for (size_t n = 0; n < oggSlots_.size(); ++n) {
        StreamSlot& slot = oggSlots_[n];
        // The test for playing guards the toggle: PauseOgg on a running stream would pause it.
        if (slot.paused && !IsPlaying(kFirstOggId + SoundId(n))) ogg_->PauseOgg(slot.handle);
        slot.paused = false;
    }
}

void SoundEngine::PauseAllMP3Sounds() {
    for (size_t n = 0; n < mp3Slots_.size(); ++n)
        if (IsPlaying(kFirstMp3Id + SoundId(n))) StopPlay(kFirstMp3Id + SoundId(n));
}

void SoundEngine::UnPauseAllMP3Sounds() {
    for (size_t n = 0; n < mp3Slots_.size(); ++n) {
        StreamSlot& slot = mp3Slots_[n];
        // Resume is not a toggle, so unlike the OGG case no test for a running stream comes first.
        if (slot.paused && slot.handle != 0) streams_->Resume(slot.handle);
        slot.paused = false;
    }
}

void SoundEngine::UnpauseOneOGG(SoundId id) {
    StreamSlot* slot = OggSlot(id);
    if (!slot || !slot->paused) return;
    ogg_->PauseOgg(slot->handle);
    slot->paused = false;
}

void SoundEngine::UnpauseOneMP3(SoundId id) {
    StreamSlot* slot = Mp3Slot(id);
    if (!slot || !slot->paused || slot->handle == 0) return;
    streams_->Resume(slot->handle);
    slot->paused = false;
}

// ---- operations on any sound ------------------------------------------------------

bool SoundEngine::IsPlaying(SoundId id) {
    if (!context_ || id <= 0) return false;
    if (id <= kMaxSampleSlots) return SlotPlaying(static_cast<int16_t>(id));
    if (StreamSlot* slot = OggSlot(id))
        return slot->handle != 0 && ogg_->OggIsPlaying(slot->handle);
    if (StreamSlot* slot = Mp3Slot(id))
        return slot->handle != 0 && streams_->IsPlaying(slot->handle);
    if (PcmVoice* voice = Voice(id)) {
        if (!voice->source) return false;
        ALint state = 0;
        alGetError();
        alGetSourcei(voice->source, AL_SOURCE_STATE, &state);
        return alGetError() == AL_NO_ERROR && state == AL_PLAYING;
    }
    return false;
}

// Samples and streams are only paused and keep their place, while the PCM voice is really stopped
// and its queue dropped.
void SoundEngine::StopPlay(SoundId id) {
    if (id <= 0) return;
    if (id <= kMaxSampleSlots) {
        const SampleSlot& s = *slots_[size_t(id)];
        if (s.source) alSourcePause(s.source);
        alGetError();
    } else if (StreamSlot* slot = OggSlot(id)) {
        // A stream already marked as paused is left alone, since a second toggle would set it
        // going again.
        if (slot->handle != 0 && !slot->paused) ogg_->PauseOgg(slot->handle);
        if (slot->handle != 0) slot->paused = true;
    } else if (StreamSlot* slot = Mp3Slot(id)) {
        if (slot->handle != 0) streams_->Pause(slot->handle), slot->paused = true;
    } else if (Voice(id)) {
        StopPcm(id);
    }
}

void SoundEngine::DeleteSound(SoundId& id) {
    // The ids 0 and 999 pass through untouched, so the caller's variable keeps its value.
    if (id == 0 || id == 999) return;
    if (id > 0 && id <= kMaxSampleSlots) {
        DeleteSlot(static_cast<int16_t>(id));
    } else if (StreamSlot* slot = OggSlot(id)) {
        if (slot->handle != 0) ogg_->StopOgg(slot->handle);
        slot->paused = false;
        slot->handle = 0;
    } else if (StreamSlot* slot = Mp3Slot(id)) {
        if (slot->handle != 0) streams_->Close(slot->handle);
        slot->paused = false;
        slot->handle = 0;
    } else if (Voice(id)) {
        StopPcm(id);
    }
    // Clears the caller's variable, for unknown ids too, so that it cannot later reach a different
    // sound that has been given the same slot.
    id = 0;
}

void SoundEngine::SetVolume(SoundId id, int32_t volume) {
    if (id <= 0) return;
    if (id <= kMaxSampleSlots) {
        const SampleSlot& s = *slots_[size_t(id)];
        if (s.source) alSourcef(s.source, AL_GAIN, GainFromVolume(ClampVolume(volume)));
        alGetError();
    } else if (StreamSlot* slot = OggSlot(id)) {
        // OGG volumes go through the 0..100 scale: -1000 becomes 80, and -5000 or less becomes 0,
        // which is silent. The MP3 branch takes the gain directly, so -6000 there is still a gain
        // of 0.001.
        if (slot->handle != 0) ogg_->SetVolumeOfOgg(StreamVolumeFromVolume(volume), slot->handle);
    } else if (StreamSlot* slot = Mp3Slot(id)) {
        if (slot->handle != 0) streams_->SetGain(slot->handle, GainFromVolume(volume));
    } else if (PcmVoice* voice = Voice(id)) {
        if (voice->source) alSourcef(voice->source, AL_GAIN, GainFromVolume(volume));
    }
}

void SoundEngine::SetPan(SoundId id, int32_t pan) {
    if (id <= 0) return;
    if (id <= kMaxSampleSlots) {
        const SampleSlot& s = *slots_[size_t(id)];
        // A 3D sound keeps the place SetPosition gave it; panning would overwrite that position.
        if (s.source && !s.has3D) ApplyPan(s.source, pan);
        alGetError();
        return;
    }
    // Streams stop at half the range of samples, so 8000 acts as 5000. OGG also rounds to
    // hundreds: 1250 is 12.5, which becomes 12 and so 1200, while an MP3 gets 1250.
    pan = std::clamp(pan, -5000, 5000);
    if (StreamSlot* slot = OggSlot(id)) {
        if (slot->handle != 0) ogg_->SetPanOfOgg(StreamPanFromPan(pan), slot->handle);
    } else if (StreamSlot* slot = Mp3Slot(id)) {
        if (slot->handle != 0) streams_->SetPan(slot->handle, pan);
    }
}

void SoundEngine::SetFrequency(SoundId id, int32_t frequency) {
    // Sample slots have no frequency control: the request is refused, as the device would.
    if (StreamSlot* slot = OggSlot(id)) {
        if (slot->handle != 0) ogg_->SetFrequencyOfOgg(frequency, slot->handle);
    } else if (StreamSlot* slot = Mp3Slot(id)) {
        // Here 22050 stands for normal speed whatever the file's own rate, so 44100 gives 2.0; the
        // OGG branch measures against the rate of the file.
        if (slot->handle != 0 && frequency > 0)
            streams_->SetRate(slot->handle, frequency / 22050.0);
    }
}

// Reads the rate stored with the sample's buffer, so the sound need not be playing. Streams, the
// voice and empty slots give 0.
int32_t SoundEngine::GetFrequency(SoundId id) {
    if (id <= 0 || id > kMaxSampleSlots || !slots_[size_t(id)]->buffer) return 0;
    ALint rate = 0;
    alGetBufferi(slots_[size_t(id)]->buffer->id, AL_FREQUENCY, &rate);
    return alGetError() == AL_NO_ERROR ? rate : 0;
}

void SoundEngine::SetStartPosition(SoundId id) {
    if (id <= 0 || id > kMaxSampleSlots || !slots_[size_t(id)]->source) return;
    alSourcei(slots_[size_t(id)]->source, AL_BYTE_OFFSET, 0);
    alGetError();
}

void SoundEngine::PlayOpenedSound(SoundId id, int32_t& startPosition, int32_t flags) {
    if (IsPlaying(id)) StopPlay(id);
    // Rounded down as in StartSlot, and the caller sees the rounded value because the position is
    // a reference.
    if (startPosition % 4 > 0) startPosition -= startPosition % 4;
    if (id > 0 && id <= kMaxSampleSlots) {
        const SampleSlot& s = *slots_[size_t(id)];
        if (!s.source) return;
        // alSourcePlay on a paused source would go on from where it was. Stopping rewinds it, so
        // with a negative position the sound starts at the beginning.
        alSourceStop(s.source);
        if (startPosition >= 0) alSourcei(s.source, AL_BYTE_OFFSET, startPosition);
        alSourcei(s.source, AL_LOOPING, (flags & kFlagLoop) ? AL_TRUE : AL_FALSE);
        alSourcePlay(s.source);
        alGetError();
    } else if (StreamSlot* slot = OggSlot(id)) {
        if (slot->handle != 0) ogg_->OggSetPosition(slot->handle, startPosition);
    } else if (StreamSlot* slot = Mp3Slot(id)) {
        // The position of an MP3 stream is in seconds.
        if (slot->handle != 0)
            streams_->SetPosition(slot->handle,
                                  int64_t(startPosition) * streams_->FileRate(slot->handle));
    }
}

// DirectSound's axes are left-handed (z ahead), OpenAL's right-handed (-z ahead).
void SoundEngine::SetPosition(int32_t slot, float x, float z, float y, int32_t) {
    if (slot <= 0 || slot > kMaxSampleSlots) return;
    const SampleSlot& s = *slots_[size_t(slot)];
    if (!s.source || !s.has3D) return;
    alSourcef(s.source, AL_REFERENCE_DISTANCE, 100.0f);
    // The parameters arrive in the order x, z, y. For x = 1, z = 2 and y = 0 the source is placed
    // at (100, 0, -200).
    alSource3f(s.source, AL_POSITION, x * 100, y * 100, -(z * 100));
    alGetError();
}

void SoundEngine::ListenerPosition(float x, float z, float y) {
    if (!context_) return;
    // Uses the same factor of 100 and the same turned z as SetPosition; the two must change
    // together or distances between listener and sounds go wrong.
    alListener3f(AL_POSITION, x * 100, y * 100, -(z * 100));
}

void SoundEngine::SetPlayersOrientation() {
    if (!context_) return;
    // The first three numbers are the direction the listener faces, along -x, and the last three
    // point up, along +y. OpenAL's -z is then to the listener's right.
    const ALfloat orientation[6] = {-1, 0, 0, 0, 1, 0};
    alListenerfv(AL_ORIENTATION, orientation);
}

// ---- sound packs --------------------------------------------------------------------

void SoundEngine::LoadSoundIndex(std::string_view soundPack) {
    SoundPack = std::string(soundPack);
    LoadSoundIndex();
}

void SoundEngine::LoadSoundIndex() {
    if (SoundPack.empty()) return;
    // The old index is dropped before the search, so a pack that is not found leaves none open. An
    // empty SoundPack returns earlier and keeps the index as it is.
    pack_ = {};
    const std::string& sounds =
        Folders.SoundsFolder.empty() ? Folders.ProgramFolder : Folders.SoundsFolder;
    std::string path = FindFileNoCase(sounds, SoundPack);
    if (path.empty()) path = FindFileNoCase(Folders.ProgramFolder, SoundPack);
    if (path.empty()) {
        Message("Sound pack File " + SoundPack + " not found", 0, "Warning");
        return;
    }
    if (const PackIndexResult read = ReadSoundPackIndex(path, pack_); read != PackIndexResult::Ok)
        Message(PackIndexMessage(read, SoundPack), 0, "Missing Soundpack ");
}

void SoundEngine::CloseSoundpack() {
    if (pack_.path.empty()) return;
    // An empty path is what marks the pack as closed, both here and in OpenSound.
    pack_.path.clear();
    SoundPack.clear();
}

int16_t SoundEngine::ValidSoundFile(std::string_view name, int16_t) {
    // The namespace is written out because the member function hides the free function of the same
    // name.
    return audio::ValidSoundFile(name, SoundPack, pack_, Folders);
}

// Asks for a name and a source folder, then builds the pack in the sounds folder. An empty answer
// to either question ends it without a message.
void SoundEngine::CreateWaveLibrary() {
    if (!host_.InputBox2) return;
    std::string name = host_.InputBox2("Sound Pack Filename:", "Filename", "");
    if (name.empty()) return;
    // The ending is added only if ".SP" appears nowhere in the name in any case: "battle" becomes
    // "battle.sp" and "Battle.Sp" stays.
    if (UpperCase(name).find(".SP") == std::string::npos) name += ".sp";
    const std::string& sounds =
        Folders.SoundsFolder.empty() ? Folders.ProgramFolder : Folders.SoundsFolder;
    std::string folder =
        host_.InputBox2("Folder where wave files are currently: ", "Source Folder", sounds);
    if (folder.empty()) return;
    // The name is joined to the sounds folder below; holding it to a plain file name keeps the
    // pack inside that folder.
    if (!IsPlainFileName(name)) {
        Message("A sound pack name must not hold a folder. File: " + name, 0, "Error!");
        return;
    }
    std::error_code error;
    // With the error_code form a failure does not throw, and the work goes on to CreateSoundPack.
    std::filesystem::create_directories(sounds, error);
    const std::string packPath = (std::filesystem::path(sounds) / name).string();
    const CreatePackResult result = CreateSoundPack(folder, packPath);
    // Warnings are shown whether or not the pack was made, before the result itself.
    for (const std::string& warning : result.warnings)
        Message(warning, 0, "Error!");
    if (!result.created) {
        Message(result.error, 0, "Error!");
        return;
    }
    Message(PackCreatedMessage(packPath, result.count), 0, "Creation Successful");
}

// ---- PCM voices ---------------------------------------------------------------------

void SoundEngine::ReleasePlayedPcm() {
    ALint processed = 0;
    alGetSourcei(voice_.source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(voice_.source, 1, &buffer);
        if (buffer) alDeleteBuffers(1, &buffer);
    }
    alGetError();
}

// Adds a block of 16-bit mono samples to the voice's queue, so blocks sent in a row play one after
// another under the same id. alBufferData copies the samples, and the caller may release them once
// this returns.
SoundId SoundEngine::PlayPcm(const int16_t* samples, size_t count, int sampleRate, int32_t volume) {
    // The limit on the count keeps count * 2 within ALsizei: 0x3fffffff samples are 0x7ffffffe
    // bytes.
    if (!context_ || samples == nullptr || count == 0 || count > 0x3fffffff || sampleRate <= 0)
        return 0;
    alGetError();
    if (!voice_.source) {
        alGenSources(1, &voice_.source);
        if (alGetError() != AL_NO_ERROR) return voice_.source = 0, 0;
        // Fixed one unit ahead of the listener with no rolloff, so moving the listener does not
        // change the voice.
        alSourcei(voice_.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(voice_.source, AL_ROLLOFF_FACTOR, 0.0f);
        alSource3f(voice_.source, AL_POSITION, 0, 0, -1);
    }
    if (sampleRate != voice_.sampleRate) StopPcm(kFirstPcmId); // one rate per queue
    ReleasePlayedPcm();
    voice_.sampleRate = sampleRate;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, samples, ALsizei(count * 2), sampleRate);
    alSourceQueueBuffers(voice_.source, 1, &buffer);
    // OpenAL holds on to the first error until it is read, so this single test covers the three
    // calls above. The new buffer is deleted on failure, as no queue owns it.
    if (alGetError() != AL_NO_ERROR) {
        if (buffer) alDeleteBuffers(1, &buffer);
        alGetError();
        return 0;
    }
    // The gain belongs to the source, not to the block, so it also changes blocks that are still
    // waiting in the queue.
    alSourcef(voice_.source, AL_GAIN, GainFromVolume(ClampVolume(volume)));
    ALint state = 0;
    alGetSourcei(voice_.source, AL_SOURCE_STATE, &state);
    // A source that ran out of blocks has stopped and must be started again. Played blocks were
    // taken off beforehand because a restart begins at the front of the queue.
    if (state != AL_PLAYING) alSourcePlay(voice_.source);
    alGetError();
    return kFirstPcmId;
}

void SoundEngine::StopPcm(SoundId id) {
    // An id that is not a PCM voice is ignored, as is a voice without a source, so this can be
    // called when nothing has been played.
    if (!Voice(id) || !context_ || !voice_.source) return;
    alSourceStop(voice_.source); // every queued buffer counts as played now
    ReleasePlayedPcm();
    alSourcei(voice_.source, AL_BUFFER, 0);
    // No valid rate is 0, so the next PlayPcm cannot mistake the emptied queue for one that
    // already has its rate.
    voice_.sampleRate = 0;
    alGetError();
}

} // namespace vellumar::audio
