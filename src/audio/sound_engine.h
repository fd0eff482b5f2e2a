// The sound engine: the one object all sound output of the program goes through. Three
// pools of playing sounds, told apart by their SoundId: sample slots 1..100 (WAV files and
// OGG files decoded whole, in OpenAL sources and buffers, optionally positioned in 3D), OGG
// streams 101..200 and MP3 streams 201..300 (decoded piece by piece into buffer queues);
// 301 and up are PCM voices (synthesized speech). The application owns one engine.
//
// The engine never raises errors to its callers: a failing step is skipped and a failed
// request yields 0. Without a sound device or a decoder it stays quiet, says so once, and
// every query answers "not playing".
#pragma once

#include <AL/alc.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "audio/ogg_library.h"
#include "audio/sound_files.h"
#include "audio/sound_name.h"
#include "audio/sound_pack.h"
#include "audio/sound_settings.h"
#include "audio/sound_slots.h"
#include "audio/stream_player.h"
#include "world/hook_list.h"

namespace vellumar::audio {

using SoundId = int32_t;

constexpr SoundId kFirstOggId = 101;
constexpr SoundId kFirstMp3Id = 201;
constexpr SoundId kFirstPcmId = 301; // the voice: synthesized speech

// What the engine asks of the program around it. Every member may be left empty.
struct SoundHost {
    // A spoken message box; the answer is ignored by the engine.
    std::function<int16_t(std::string_view text, int16_t type, std::string_view heading)> MsgBox2;
    std::function<std::string(std::string_view prompt, std::string_view heading,
                              std::string_view defaultValue)>
        InputBox2;
    std::function<void(std::string_view text)> Speak;
    std::function<void()> StopSpeakingAll;
    // True while QuietFlag is set or the sound option is off: PlaySound plays nothing.
    std::function<bool()> Silenced;
    // Uniform in [0, 1); the engine's own generator when empty.
    std::function<float()> Random;
};

inline HookList ListHooks(const SoundHost& host) {
    const auto& [MsgBox2, InputBox2, Speak, StopSpeakingAll, Silenced, Random] = host;
    return HookList("SoundHost")
        .Required("MsgBox2", MsgBox2)
        .Required("InputBox2", InputBox2)
        .Required("Speak", Speak)
        .Required("StopSpeakingAll", StopSpeakingAll)
        .Required("Silenced", Silenced)
        .Optional("Random", Random, "the engine's own generator serves the program");
}

class SoundEngine {
  public:
    // `deviceName`: the OpenAL device to open; empty for the default device.
    explicit SoundEngine(SoundHost host = {}, std::string deviceName = {});
    const SoundHost& Host() const { return host_; }
    ~SoundEngine();
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    // Set-up: reads sounds.ini (copied from the program folder when the data folder has
    // none), opens the device, starts the OGG library. May be run again.
    void DSInit();
    // Stops and deletes every sound, releases the device and the library, then DSInit.
    void ResetSounds();
    void KillAllSounds();
    void ShutdownForm1();

    // Plays the sound a sound name names (see sound_name.h) and returns its SoundId, 0 when
    // nothing plays. `played`, when given, receives the volume and start position as used:
    // scaled (and clamped for sample slots), rounded down to a multiple of 4.
    struct PlayedValues {
        int32_t volume = 0;
        int32_t startPosition = 0;
    };
    SoundId PlaySound(std::string_view soundName, int32_t volume = 0, int32_t frequency = -1,
                      int32_t pan = 0, int32_t startPosition = 0, int32_t flags = 0,
                      PlayedValues* played = nullptr);

    bool IsPlaying(SoundId id);
    void StopPlay(SoundId id);
    void DeleteSound(SoundId& id);
    void SetVolume(SoundId id, int32_t volume);
    void SetPan(SoundId id, int32_t pan);
    void SetFrequency(SoundId id, int32_t frequency);
    int32_t GetFrequency(SoundId id);
    void SetStartPosition(SoundId id);
    void PlayOpenedSound(SoundId id, int32_t& startPosition, int32_t flags);

    // 3D positions (the game sets none): a slot's 3D sound and the listener, in metres x 100.
    void SetPosition(int32_t slot, float x, float z, float y, int32_t deferred);
    void ListenerPosition(float x, float z, float y);
    void SetPlayersOrientation();

    void PauseAllOGGSounds();
    void UnPauseAllOGGSounds();
    void PauseAllMP3Sounds();
    void UnPauseAllMP3Sounds();
    void UnpauseOneOGG(SoundId id);
    void UnpauseOneMP3(SoundId id);

    // Sound packs: opens the pack `SoundPack` names; the creator asks for a name and a
    // folder; the name test of the unit-definition compiler.
    void LoadSoundIndex();
    void LoadSoundIndex(std::string_view soundPack);
    void CreateWaveLibrary();
    int16_t ValidSoundFile(std::string_view name, int16_t soundPackType = 0);
    void CloseSoundpack();

    // The voice: queues 16-bit mono PCM (synthesized speech) behind what it still plays and
    // returns its id (kFirstPcmId), 0 when it cannot play. StopPcm stops it and discards
    // what is queued.
    SoundId PlayPcm(const int16_t* samples, size_t count, int sampleRate, int32_t volume);
    void StopPcm(SoundId id = kFirstPcmId);

    std::string SoundFile(std::string_view name) const { return audio::SoundFile(Folders, name); }

    SoundFolders Folders;
    std::string SoundPack;          // the pack to open: "default.sp" from start-up
    int32_t MasterSoundVolume = 50; // 0..100: 50 leaves volumes as they are

    const SoundSettings& Settings() const { return settings_; }
    bool DeviceReady() const { return context_ != nullptr; }
    bool OggLibraryReady() const { return oggReady_; }
    const SoundPackIndex& PackIndex() const { return pack_; }

  private:
    struct SampleSlot;
    struct StreamSlot {
        int32_t handle = 0;
        int16_t priorityClass = 0;
        bool paused = false;
    };
    struct PcmVoice {
        unsigned int source = 0;
        int sampleRate = 0;
    };

    void Message(std::string_view text, int16_t type, std::string_view heading);
    void MessageOnce(bool& shown, std::string_view text, int16_t type, std::string_view heading);
    float Random();
    bool OpenDevice();
    void CloseDevice();

    SoundId PlaySoundInOut(std::string_view soundName, int32_t& volume, int32_t frequency,
                           int32_t pan, int32_t& startPosition, int32_t flags);
    SoundId PlaySample(const ParsedSoundName& parsed, int32_t& volume, int32_t frequency,
                       int32_t pan, int32_t& startPosition, int32_t flags);
    SoundId StartSlot(int16_t slot, int32_t& volume, int32_t pan, int32_t& startPosition,
                      int32_t flags);
    bool FillSlot(int16_t slot, int16_t loadedCopy, const std::string& name, int32_t flags);
    int32_t OpenSound(int16_t slot, std::string_view waveFile, int32_t flags);
    void DeleteSlot(int16_t slot);
    bool SlotPlaying(int16_t slot);
    SoundId PlayOGGSound(const std::string& name, int32_t volume, int32_t frequency, int32_t pan,
                         int32_t flags);
    SoundId PlayMP3Sound(const std::string& name, int32_t volume, int32_t frequency, int32_t pan,
                         int32_t flags);
    // Chooses a stream slot of the pool whose ids start at `firstId`, freeing what it held;
    // its id, 0 when none can be had.
    SoundId TakeStreamSlot(std::vector<StreamSlot>& slots, SoundId firstId);
    StreamSlot* OggSlot(SoundId id);
    StreamSlot* Mp3Slot(SoundId id);
    PcmVoice* Voice(SoundId id) { return id == kFirstPcmId ? &voice_ : nullptr; }
    void ReleasePlayedPcm();
    void ApplyPan(unsigned int source, int32_t pan);

    SoundHost host_;
    std::string deviceName_;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    SoundSettings settings_;
    std::vector<std::unique_ptr<SampleSlot>> slots_; // 0..100
    int16_t CurrentSampleSlot = 0;
    std::unique_ptr<StreamPlayer> streams_;
    std::unique_ptr<OggLibrary> ogg_;
    bool oggReady_ = false;
    std::vector<StreamSlot> oggSlots_; // 1..OggSlotCount at [0..]
    std::vector<StreamSlot> mp3Slots_;
    PcmVoice voice_;
    SoundPackIndex pack_;
    std::mt19937 random_{0x5eed};
    bool deviceMessageShown_ = false;
    bool oggMessageShown_ = false;
    bool mp3MessageShown_ = false;
};

} // namespace vellumar::audio
