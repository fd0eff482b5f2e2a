// Services for programs with nobody at the keyboard (build tools, fuzzers): nothing is
// spoken or played, every question is answered at once (Ok, or an empty text), waits
// return at once, and nothing is sent. Derive from it to watch or answer what matters.
#pragma once

#include <string>

#include "world/services.h"

namespace vellumar {

class QuietServices : public Services {
  public:
    void Say(std::string_view, int16_t) override {}
    SoundId PlaySound(std::string_view, int, int, int, int, int) override { return 0; }
    bool IsPlaying(SoundId) override { return false; }
    void StopPlay(SoundId) override {}
    int16_t MsgBox2(std::string_view, int16_t, std::string_view, int16_t) override {
        return kAnswerOk;
    }
    std::string InputBox2(std::string_view, std::string_view, std::string_view,
                          std::string_view) override {
        return {};
    }
    std::string picklist(std::string_view, int16_t, std::string_view) override { return {}; }
    int16_t PauseWithInterrupt(double, bool, bool, bool) override { return -1; }
    double MonotonicSeconds() override { return 0.0; }
    double SecondsSinceMidnight() override { return 0.0; }
    int16_t ValidSoundFile(std::string_view, int16_t) override { return 0; }
    void LoadSoundIndex(std::string_view) override {}
    void CloseSoundpack() override {}
    void SilenceThemeMusic() override {}
    void RestoreThemeMusic() override {}
    void SwitchThemeMusic(std::string_view) override {}
    void UpdateScreenCell(int16_t, int16_t, int16_t) override {}
    void SetCursor(int16_t, int16_t) override {}
    void OpenInEditor(std::string_view) override {}
    void QueueServerMessage(int16_t, std::string_view, bool) override {}
    void SendGameMessage(int16_t, int16_t, std::string_view, std::string_view,
                         std::string_view) override {}
};

} // namespace vellumar
