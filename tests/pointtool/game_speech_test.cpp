// The point tool speaks through the game's speech settings: the kind, voice, rate and
// volume of the game's settings file reach the engine the tool starts.
#include "pointtool/game_speech.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../audio/speech_fakes.h"
#include "app/options_file.h"
#include "audio/speech.h"
#include "gamestate/atomic_file.h"
#include "support/recording_services.h"
#include "support/temp_folder.h"

namespace vellumar::pointtool {
namespace {

namespace fs = std::filesystem;

class GameSpeech : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The game's settings file, as the game writes it.
    void WriteGameSettings(const GameOptions& game) { ASSERT_TRUE(SaveOptionsFile(game, folder)); }

    // The tool's start-up: its own settings start from the defaults.
    void StartTool(const fs::path& gameDataFolder) {
        StartGameSpeech(speech, toolOptions, gameDataFolder);
    }

    const fs::path folder = vellumar::test::TestTempFolder("vellumar-points-speech");
    vellumar::test::RecordingServices services;
    vellumar::test::FakeEngines engines;
    GameOptions toolOptions;
    SpeechOutput speech{services, engines, toolOptions};
};

TEST_F(GameSpeech, TheGamesVoiceWithItsRateAndVolumeSpeaksTheTool) {
    GameOptions game;
    game.SpeechSystem = kVoiceSpeech;
    game.SapiVoice = 1;
    game.SapiRate = 7;
    game.SapiVolume = 60;
    WriteGameSettings(game);
    StartTool(folder);

    EXPECT_EQ(speech.ActiveSpeechEngine, kVoiceSpeech);
    EXPECT_EQ(engines.voice.voice, 1);
    EXPECT_EQ(engines.voice.rate, 7);
    EXPECT_EQ(engines.voice.volume, 60);
    speech.Say("Total written 3", 0);
    EXPECT_EQ(engines.voice.spoken, std::vector<std::string>{"Total written 3"});
    EXPECT_EQ(engines.screenReadersCreated, 0);
}

// The screen reader, or silence: the engine the game's setting names is the tool's.
TEST_F(GameSpeech, TheGamesSpeechKindIsTheTools) {
    const std::vector<std::string> heard{"loaded."};
    for (const auto& [kind, screenReaderHears] :
         {std::pair{kScreenReaderSpeech, heard},
          std::pair{kNoSpeech, std::vector<std::string>{}}}) {
        SCOPED_TRACE(kind);
        GameOptions game;
        game.SpeechSystem = kind;
        WriteGameSettings(game);
        engines.screenReader.spoken.clear();
        toolOptions = GameOptions{};
        StartTool(folder);

        speech.Say("loaded.", 0);
        EXPECT_EQ(speech.ActiveSpeechEngine, kind);
        EXPECT_EQ(engines.screenReader.spoken, screenReaderHears);
        EXPECT_TRUE(engines.voice.spoken.empty());
    }
}

// Before the game's first run there are no settings: the tool still speaks, through the
// screen reader the settings name by default; so it does with a damaged file.
TEST_F(GameSpeech, WithoutTheGamesSettingsTheScreenReaderSpeaks) {
    for (const fs::path& gameDataFolder : {fs::path(), folder / "missing", folder}) {
        SCOPED_TRACE(gameDataFolder.string());
        engines.screenReader.spoken.clear();
        toolOptions = GameOptions{};
        StartTool(gameDataFolder);
        speech.Say("loaded.", 0);
        EXPECT_EQ(engines.screenReader.spoken, std::vector<std::string>{"loaded."});
    }
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(folder / kOptionsFileName, "\x62", error));
    toolOptions = GameOptions{};
    engines.screenReader.spoken.clear();
    StartTool(folder);
    speech.Say("loaded.", 0);
    EXPECT_EQ(engines.screenReader.spoken, std::vector<std::string>{"loaded."});
}

} // namespace
} // namespace vellumar::pointtool
