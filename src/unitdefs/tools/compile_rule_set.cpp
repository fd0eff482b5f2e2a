// Build tool: compiles a shipped unit-definition text into the program folder, as the game
// would, and puts the text beside it.
//   vellumar-compile-rule-set TEXT PROGRAM-FOLDER
// writes PROGRAM-FOLDER/Unit Definitions/<the compiled name> and a copy of TEXT. Every
// sound the rule set names is checked against the program folder's default sound pack and
// files; any message the compiler would show the player (an error, a warning, the list of
// missing sounds) is printed and fails the build, and then nothing is written.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "audio/sound_files.h"
#include "audio/sound_pack.h"
#include "gamestate/compiled_rule_set.h"
#include "unitdefs/unit_definitions.h"
#include "world/game.h"
#include "world/quiet_services.h"

namespace fs = std::filesystem;
using namespace vellumar;

namespace {

constexpr std::string_view kRuleSetFolder = "Unit Definitions";
constexpr int16_t kAllChecks = 2; // the unit checks as well as the compile

// Services with nobody at the keyboard: sound files are looked up in the program folder
// and its sound pack as the game looks them up; every question is printed and counted and
// answered "no" (so the editor is never opened).
class HeadlessServices final : public QuietServices {
  public:
    explicit HeadlessServices(const std::string& programFolder) {
        folders_.ProgramFolder = programFolder;
        LoadSoundIndex("default.sp");
    }

    int messages = 0; // questions and message boxes shown

    void Say(std::string_view text, int16_t) override { Print("said", text); }
    int16_t MsgBox2(std::string_view text, int16_t type, std::string_view heading,
                    int16_t) override {
        ++messages;
        Print(heading.empty() ? "message" : heading, text);
        return type == kMsgBoxYesNo ? kAnswerNo : kAnswerOk;
    }
    std::string InputBox2(std::string_view prompt, std::string_view, std::string_view,
                          std::string_view) override {
        ++messages;
        Print("question", prompt);
        return {};
    }
    std::string picklist(std::string_view spec, int16_t, std::string_view) override {
        ++messages;
        Print("pick list", spec);
        return {};
    }
    int16_t ValidSoundFile(std::string_view name, int16_t) override {
        return audio::ValidSoundFile(name, soundPack_, index_, folders_);
    }
    // Opens the pack from the program folder; a pack that cannot be read holds nothing.
    void LoadSoundIndex(std::string_view soundPack) override {
        CloseSoundpack();
        const std::string path = audio::SoundFile(folders_, soundPack);
        if (path.empty() || audio::ReadSoundPackIndex(path, index_) != audio::PackIndexResult::Ok)
            return;
        soundPack_ = std::string(soundPack);
    }
    void CloseSoundpack() override {
        soundPack_.clear();
        index_ = {};
    }

  private:
    audio::SoundFolders folders_;
    std::string soundPack_;
    audio::SoundPackIndex index_;

    static void Print(std::string_view what, std::string_view text) {
        std::fprintf(stderr, "vellumar-compile-rule-set: %.*s: %.*s\n", int(what.size()),
                     what.data(), int(text.size()), text.data());
    }
};

std::optional<std::string> ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return text;
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "vellumar-compile-rule-set: %s\n", why.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGXFSZ, SIG_IGN); // a write past a file-size limit fails and is reported
    if (argc != 3) {
        std::fprintf(stderr, "usage: vellumar-compile-rule-set TEXT PROGRAM-FOLDER\n");
        return 2;
    }
    const fs::path textPath = argv[1];
    const fs::path folder = fs::path(argv[2]) / kRuleSetFolder;
    const std::optional<std::string> text = ReadWholeFile(textPath);
    if (!text) return Fail("cannot read " + textPath.string());
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return Fail("cannot create " + folder.string() + ": " + error.message());

    HeadlessServices services(argv[2]);
    Game game(services);
    const fs::path shippedText = folder / textPath.filename();
    std::string output = CompiledRuleSetPath(shippedText.string());
    // The compiled rules are kept until the compile has shown nothing, then written.
    std::optional<RuleSet> compiled;
    const RuleSetWriter keep = [&compiled](const fs::path&, const RuleSet& rules, std::string&) {
        compiled = rules;
        return true;
    };
    const int16_t result =
        CompileUnitDefinitionText(game, *text, textPath.string(), output, kAllChecks, keep);
    if (result != 0 || services.messages != 0 || !compiled)
        return Fail(textPath.string() + " did not compile cleanly");

    std::string writeError;
    if (!SaveCompiledRuleSet(output, *compiled, writeError) ||
        !WriteFileAtomically(shippedText, *text, writeError))
        return Fail(writeError);
    std::printf("vellumar-compile-rule-set: %s\n", output.c_str());
    return 0;
}
