// No speech at all on this machine: no speech server to reach and no voice data. The
// program must go on silently after saying why, and keep the player's setting.
#include <filesystem>

#include <gtest/gtest.h>

#include "audio/speech.h"
#include "audio/speech_engines.h"
#include "speech_server.h"
#include "support/recording_services.h"

namespace vellumar::test {
namespace {

struct NoPcm : PcmOutput {
    int played = 0;
    void PlayPcm(const int16_t*, size_t, int) override { ++played; }
    void StopPcm() override {}
};

// eSpeak NG pointed at an empty data folder finds no voice.
class NoEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vellumar-novoice-").string() + "XXXXXX";
        // mkdtemp writes the real name over the X's in place, so pattern holds the path of the new
        // folder afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        emptyVoiceData = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(emptyVoiceData); }

    // Sets SPEECHD_ADDRESS when the fixture is constructed, before a test body creates an engine,
    // and clears it when the fixture goes.
    NoSpeechServer noServer;
    std::filesystem::path emptyVoiceData;
    RecordingServices services;
    NoPcm pcm;
    GameOptions options;
};

TEST_F(NoEngineTest, TheScreenReaderSettingFallsThroughToSilence) {
    DesktopSpeechEngines engines(pcm, emptyVoiceData.string(), false);
    options.SpeechSystem = 1;
    options.DisplayMode = 1;
    SpeechOutput speech(services, engines, options);
    // Two answers are queued because two engines fail in turn: the screen reader, then the voice
    // it falls back to. They must be in place before StartFromOptions, which asks during the call.
    services.AnswerMsgBox(kAnswerOk, "Error initializing screen reader or eSpeak NG.");
    services.AnswerMsgBox(kAnswerOk, "Error initializing screen reader or eSpeak NG.");

    speech.StartFromOptions();

    EXPECT_TRUE(services.AllAnswersUsed());
    EXPECT_EQ(speech.ActiveSpeechEngine, kNoSpeech);
    EXPECT_EQ(options.SpeechSystem, 1);
    EXPECT_FALSE(speech.HasScreenReader());
    EXPECT_FALSE(speech.HasVoice());

    speech.Say("***Game loaded", 0);
    speech.SpellWord("ok", 0);
    speech.StopSpeech();
    speech.StopSpeakingAll();
    EXPECT_EQ(speech.History.OldestFirst(), std::vector<std::string>{"Game loaded"});
    // With no engine the log still fills: the marker shrinks to one star, and SpellWord adds one
    // line for each letter of "ok".
    EXPECT_EQ(speech.Log.Text(), "*Game loaded\r\no\r\nk\r\n");
    EXPECT_EQ(pcm.played, 0);
}

TEST_F(NoEngineTest, TheVoiceSettingFailsOnceAndKeepsItsValues) {
    DesktopSpeechEngines engines(pcm, emptyVoiceData.string(), false);
    options.SpeechSystem = 3;
    options.SapiVoice = 2;
    options.SapiRate = 7;
    SpeechOutput speech(services, engines, options);
    services.AnswerMsgBox(kAnswerOk, "Error initializing");

    speech.StartFromOptions();
    speech.Say("Anyone there?", 0);

    // One message only: a voice that fails has no further engine to fall back to.
    EXPECT_EQ(services.asked.size(), 1u);
    EXPECT_EQ(speech.ActiveSpeechEngine, kNoSpeech);
    EXPECT_EQ(options.SpeechSystem, 3);
    // The saved voice and rate survive the failure, so a later start can still use them.
    EXPECT_EQ(options.SapiVoice, 2);
    EXPECT_EQ(options.SapiRate, 7);
}

} // namespace
} // namespace vellumar::test
