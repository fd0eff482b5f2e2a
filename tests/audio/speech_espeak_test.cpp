// The voice: eSpeak NG synthesizing into our own buffer, no audio device involved.
#include "audio/speech_espeak.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "audio/speech.h"
#include "audio/speech_engines.h"
#include "support/recording_services.h"

namespace vellumar::test {
namespace {

// Keeps what the voice handed to the audio output.
struct PcmRecorder : PcmOutput {
    std::vector<std::vector<int16_t>> played;
    int sampleRate = 0;
    int stops = 0;
    void PlayPcm(const int16_t* samples, size_t count, int rate) override {
        // The samples are copied because the tests read them after the call has returned, when the
        // caller's buffer need no longer exist.
        played.emplace_back(samples, samples + count);
        sampleRate = rate;
    }
    void StopPcm() override { ++stops; }
};

// Root mean square as a measure of loudness. Summing in double keeps the squares from overflowing,
// and an empty buffer gives 0 instead of a division by zero. For {3, -4} the result is sqrt(25 /
// 2), about 3.54.
double Rms(const std::vector<int16_t>& samples) {
    double sum = 0;
    for (const int16_t s : samples)
        sum += double(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / samples.size());
}

class EspeakTest : public ::testing::Test {
  protected:
    void SetUp() override {
        voice = EspeakVoice::Create(pcm);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use voice
        // without a null check of their own.
        ASSERT_NE(voice, nullptr) << "eSpeak NG did not start (is espeak-ng-data installed?)";
    }
    // Declared before voice, so it is destroyed after the voice that plays into it.
    PcmRecorder pcm;
    std::unique_ptr<EspeakVoice> voice;
};

TEST_F(EspeakTest, SpeaksATextAsAudibleSamplesOfPlausibleLength) {
    ASSERT_TRUE(voice->Speak("Enemy battleship sighted near the capital"));

    ASSERT_EQ(pcm.played.size(), 1u);
    const std::vector<int16_t>& samples = pcm.played[0];
    ASSERT_GT(pcm.sampleRate, 8000);
    // Counts one sample per instant, as in mono sound: 44100 samples at 22050 Hz make 2 seconds.
    const double seconds = double(samples.size()) / pcm.sampleRate;
    EXPECT_GT(seconds, 1.0); // six words at a normal rate
    EXPECT_LT(seconds, 6.0);
    EXPECT_GT(Rms(samples), 500.0);

    voice->Stop();
    EXPECT_EQ(pcm.stops, 1);
}

TEST_F(EspeakTest, RateAndVolumeChangeTheSound) {
    const char* text = "Production finished";
    ASSERT_TRUE(voice->SetRate(-10));
    const size_t slow = voice->Synthesize(text).size();
    ASSERT_TRUE(voice->SetRate(21));
    const size_t fast = voice->Synthesize(text).size();
    ASSERT_TRUE(voice->SetRate(0));
    // Sample counts stand for duration here. The two rates are 80 and 752 words a minute, about
    // 9.4 times apart, so a factor of 3 leaves a wide margin.
    EXPECT_GT(slow, fast * 3);

    const double loud = Rms(voice->Synthesize(text));
    ASSERT_TRUE(voice->SetVolume(25));
    const double soft = Rms(voice->Synthesize(text));
    EXPECT_LT(soft, loud * 0.5);
    EXPECT_GT(soft, 0.0);
}

TEST_F(EspeakTest, ValuesOutsideTheVoiceRangesAreRefused) {
    EXPECT_GT(voice->VoiceCount(), 1);
    EXPECT_NE(voice->VoiceName(0).find("English"), std::string::npos) << voice->VoiceName(0);
    EXPECT_TRUE(voice->SetVoice(voice->VoiceCount() - 1));
    EXPECT_TRUE(voice->SetVoice(0));
    EXPECT_FALSE(voice->SetVoice(voice->VoiceCount()));
    EXPECT_FALSE(voice->SetVoice(-1));
    EXPECT_FALSE(voice->SetRate(22));
    EXPECT_FALSE(voice->SetRate(-11));
    EXPECT_FALSE(voice->SetVolume(101));
    EXPECT_TRUE(voice->SetPriority(0));
    EXPECT_EQ(voice->Rate(), 0); // a refused rate changes nothing
}

TEST(EspeakRateTest, TheGameScaleMapsOntoWordsAMinute) {
    EXPECT_EQ(EspeakVoice::WordsPerMinute(-10), 80);
    EXPECT_EQ(EspeakVoice::WordsPerMinute(0), 175);
    EXPECT_EQ(EspeakVoice::WordsPerMinute(10), 450);
    // Fits 27.5 words for each step above 0: 175 + 21 * 27.5 = 752.5, cut to 752.
    EXPECT_EQ(EspeakVoice::WordsPerMinute(21), 752);
}

TEST(EspeakSpeechTest, TheVoiceSettingSpeaksThroughOurAudioOutput) {
    RecordingServices services;
    PcmRecorder pcm;
    DesktopSpeechEngines engines(pcm, {}, false);
    GameOptions options;
    options.SpeechSystem = 3;
    options.SapiVoice = 0;
    options.SapiRate = 5;
    options.SapiVolume = 80;
    SpeechOutput speech(services, engines, options);

    speech.StartFromOptions();
    ASSERT_EQ(speech.ActiveSpeechEngine, kVoiceSpeech);
    EXPECT_EQ(speech.Voice()->Rate(), 5);

    speech.Say("***Turn 2 begins", 0);
    speech.Say("Help Menu", kSpeechNoLog);
    speech.StopSpeech();

    // Both texts reach the output. The single stop comes from StopSpeech, so Say does not stop the
    // output itself.
    EXPECT_EQ(pcm.played.size(), 2u);
    EXPECT_EQ(pcm.stops, 1);
    EXPECT_TRUE(services.asked.empty());
}

} // namespace
} // namespace vellumar::test
