// Random and mutated unit-definition texts through the whole compile: no crash, no hang,
// no read outside a table, whatever the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "unitdefs/unit_definitions.h"
#include "world/game.h"

namespace {

// Answers every question with "Ok" and knows no sound file; records nothing.
class QuietServices : public vellumar::Services {
  public:
    void Say(std::string_view, int16_t) override {}
    vellumar::SoundId PlaySound(std::string_view, int, int, int, int, int) override { return 0; }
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
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string output = "fuzz.udf";
    const auto writer = [](const std::filesystem::path&, const vellumar::RuleSet& rules,
                           std::string&) {
        // Touch what a writer reads, so that a table left inconsistent shows up here.
        size_t sum = rules.Builds.Values().size() + rules.Attacks.Values().size();
        for (const auto& type : rules.UnitTypes)
            sum += type.Name.size();
        return sum != static_cast<size_t>(-1);
    };
    vellumar::CompileUnitDefinitionText(game, text, "fuzz.txt", output, 5, writer);
    return 0;
}
