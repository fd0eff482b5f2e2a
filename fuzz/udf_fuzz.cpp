// The rule-set reader over any bytes: no crash, no hang, no read outside the buffer; and a
// section it accepts packs, reads and packs again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gamestate/rule_set_section.h"
#include "world/game.h"

namespace {

// Answers every question at once and plays nothing.
class QuietServices : public vellumar::Services {
  public:
    void Say(std::string_view, int16_t) override {}
    vellumar::SoundId PlaySound(std::string_view, int, int, int, int, int) override { return 1; }
    bool IsPlaying(vellumar::SoundId) override { return false; }
    void StopPlay(vellumar::SoundId) override {}
    int16_t MsgBox2(std::string_view, int16_t, std::string_view, int16_t) override { return 1; }
    std::string InputBox2(std::string_view, std::string_view, std::string_view,
                          std::string_view) override {
        return {};
    }
    std::string picklist(std::string_view, int16_t, std::string_view) override { return {}; }
    int16_t PauseWithInterrupt(double, bool, bool, bool) override { return -1; }
    double MonotonicSeconds() override { return 0; }
    double SecondsSinceMidnight() override { return 0; }
    int16_t ValidSoundFile(std::string_view, int16_t) override { return 0; }
    void LoadSoundIndex(std::string_view) override {}
    void CloseSoundpack() override {}
    void SilenceThemeMusic() override {}
    void SwitchThemeMusic(std::string_view) override {}
    void UpdateScreenCell(int16_t, int16_t, int16_t) override {}
    void SetCursor(int16_t, int16_t) override {}
    void OpenInEditor(std::string_view) override {}
    void QueueServerMessage(int16_t, std::string_view, bool) override {}
    void SendGameMessage(int16_t, int16_t, std::string_view, std::string_view,
                         std::string_view) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuietServices services;
    vellumar::Game game(services);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    int32_t position = 1;
    if (vellumar::ReadRuleSetSection(game, bytes, position) != 0) return 0;
    if (position < 1 || static_cast<size_t>(position) > size + 1) std::abort();

    const std::string packed = vellumar::PackUnitTypeTable(game.Rules);
    vellumar::Game again(services);
    int32_t second = 1;
    if (vellumar::ReadRuleSetSection(again, packed, second) != 0) std::abort();
    if (vellumar::PackUnitTypeTable(again.Rules) != packed) std::abort();
    return 0;
}
