// Services that hear as a player does: what is said and asked goes to a recorder, and every
// sound also goes to one real sound engine on OpenAL Soft's file-writing backend, so a test
// can tell both what the player was told and that a sound really reached the speakers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/sound_engine.h"
#include "net/server_message_route.h"
#include "support/recording_services.h"

namespace vellumar::test {

// The one sound device of a test process: the engine, the sounds it was asked for, and the
// file the device writes what it mixes into.
class SoundStage {
  public:
    SoundStage(); // points OpenAL at the wave file first; the device opens in Open
    ~SoundStage();
    SoundStage(const SoundStage&) = delete;
    SoundStage& operator=(const SoundStage&) = delete;

    // Opens the device and reads the sound settings of these folders.
    void Open(const audio::SoundFolders& folders);
    audio::SoundEngine& Engine() { return *engine_; }

    // A point in the test: the sounds asked for and the bytes the device wrote so far.
    struct Mark {
        size_t sounds = 0;
        uintmax_t bytes = 0;
    };
    Mark Now() const;
    void Note(std::string_view name, SoundId id);
    // Whether a sound (of this name, when given) started playing in the engine since the mark.
    bool StartedSince(const Mark& mark, std::string_view name = {}) const;
    // Whether the device wrote audible samples since the mark; waits for the mixer, up to
    // the tests' wait limit of real time.
    bool AudibleSince(const Mark& mark) const;
    // The names of the sounds asked for since the mark, with " (silent)" after those the
    // engine did not start: for the messages of failed checks.
    std::string SoundsSince(const Mark& mark) const;
    // What the engine told the player about itself (no device, no decoder).
    const std::vector<std::string>& EngineMessages() const { return engineMessages_; }

  private:
    struct Heard {
        std::string name;
        SoundId id = 0;
        bool playing = false;
    };
    std::string folder_; // the device's configuration and output file
    std::vector<std::string> engineMessages_;
    std::vector<Heard> heard_;
    std::unique_ptr<audio::SoundEngine> engine_;
};

// A recorder (RecordingServices or one made from it) whose sounds are also played for real.
// Questions, speech, waits and the clock stay the recorder's; the game's server messages
// also go to the program's connection, as the desktop services send them.
template <class Recorder> class Ears : public Recorder, public ServerMessageRoute {
  public:
    template <class... Args>
    explicit Ears(SoundStage& stage, Args&&... args)
        : Recorder(std::forward<Args>(args)...), stage_(stage) {}

    // The end of a game: the program's menu opened again (the desktop services do this).
    std::function<void(std::string_view menuId)> onReturnToMenu;
    int themeVolume = 0; // the level the theme music is restored to

    SoundId PlaySound(std::string_view name, int volume, int frequency, int pan, int start,
                      int flags) override {
        Recorder::PlaySound(name, volume, frequency, pan, start, flags);
        const SoundId id = stage_.Engine().PlaySound(name, volume, frequency, pan, start, flags);
        stage_.Note(name, id);
        return id;
    }
    bool IsPlaying(SoundId id) override { return stage_.Engine().IsPlaying(id); }
    void StopPlay(SoundId id) override {
        Recorder::StopPlay(id);
        stage_.Engine().StopPlay(id);
    }
    int16_t ValidSoundFile(std::string_view name, int16_t flag) override {
        return stage_.Engine().ValidSoundFile(name, flag);
    }
    void LoadSoundIndex(std::string_view soundPack) override {
        Recorder::LoadSoundIndex(soundPack);
        stage_.Engine().LoadSoundIndex(soundPack);
    }
    void CloseSoundpack() override {
        Recorder::CloseSoundpack();
        stage_.Engine().CloseSoundpack();
    }
    void SilenceThemeMusic() override {
        Recorder::SilenceThemeMusic();
        if (theme_ != 0) stage_.Engine().SetVolume(theme_, kSilent);
    }
    void RestoreThemeMusic() override {
        Recorder::RestoreThemeMusic();
        if (theme_ != 0) stage_.Engine().SetVolume(theme_, themeVolume);
    }
    void SwitchThemeMusic(std::string_view song) override {
        Recorder::SwitchThemeMusic(song);
        if (theme_ != 0) stage_.Engine().StopPlay(theme_);
        theme_ = song.empty() ? 0 : PlaySound(song, themeVolume, -1, 0, 0, 0);
    }
    SoundId ThemeSoundId() override { return theme_; }
    void AdoptTheme(SoundId id) { theme_ = id; }
    void QueueServerMessage(int16_t operation, std::string_view data, bool flush) override {
        Recorder::QueueServerMessage(operation, data, flush);
        if (OnQueueServerMessage) OnQueueServerMessage(operation, data, flush);
    }
    void SendGameMessage(int16_t operation, int16_t gameOperation, std::string_view target,
                         std::string_view senderName, std::string_view data) override {
        Recorder::SendGameMessage(operation, gameOperation, target, senderName, data);
        if (OnSendGameMessage)
            OnSendGameMessage(operation, gameOperation, target, senderName, data);
    }
    void ReturnToMenu(std::string_view menuId) override {
        Recorder::ReturnToMenu(menuId);
        if (onReturnToMenu) onReturnToMenu(menuId);
    }

  private:
    static constexpr int kSilent = -10000;
    SoundStage& stage_;
    SoundId theme_ = 0;
};

} // namespace vellumar::test
