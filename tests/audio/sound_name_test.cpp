/*
 * Checks the parsing of sound names into a file name, kind, volume and optional speech, and the
 * conversion of volume and pan into the scales of the audio output. The parser cases run from one
 * table, with the random source replaced by a constant so that wildcard names resolve the same way
 * each time.
 */
#include "audio/sound_name.h"

#include <gtest/gtest.h>

#include "audio/audio_units.h"

namespace vellumar::audio {
namespace {

RandomSource Fixed(float value) {
    return [value] { return value; };
}

struct NameCase {
    const char* name;
    int volume;
    int master;
    float random;
    SoundNameOutcome outcome;
    const char* expectName;
    SoundKind kind;
    int expectVolume;
};

TEST(SoundName, MarkersVolumesAndKinds) {
    using enum SoundKind;
    const auto play = SoundNameOutcome::Play;
    // A volume is scaled as its distance from -3500: a marker of 50 percent takes -1000 to -3500 +
    // 2500 * 0.5 = -2250. The master works the same way with 50 as neutral, so 25 halves the
    // distance: -1001 gives -2250.5, rounded to -2250. In a wildcard, *3 with random 0.99 picks 1
    // + floor(2.97) = 3; no digits or four digits before the extension are refused.
    const NameCase cases[] = {
        {"click.wav", 0, 50, 0, play, "CLICK.WAV", Sample, 0},
        {"boom.wav/50", -1000, 50, 0, play, "BOOM.WAV", Sample, -2250},
        {"boom.wav/0", -1000, 50, 0, play, "BOOM.WAV", Sample, -3500},
        {"boom.wav/200", 0, 50, 0, play, "BOOM.WAV", Sample, 3500}, // clamped only by the slot
        {"boom.wav/abc", -700, 50, 0, play, "BOOM.WAV", Sample, -700},
        {"any.wav", -1000, 0, 0, play, "ANY.WAV", Sample, -3500},
        {"any.wav", -1000, 100, 0, play, "ANY.WAV", Sample, 1500},
        {"any.wav", -1001, 25, 0, play, "ANY.WAV", Sample, -2250}, // -2250.5: halves to even
        {"any.wav", -1003, 25, 0, play, "ANY.WAV", Sample, -2252}, // -2251.5
        {"BOOM*3.WAV", 0, 50, 0.0f, play, "BOOM1.WAV", Sample, 0},
        {"BOOM*3.WAV", 0, 50, 0.99f, play, "BOOM3.WAV", Sample, 0},
        {"boom*12", 0, 50, 0.5f, play, "BOOM*12", Sample, 0}, // only digits to the end
        {"BOOM*.WAV", 0, 50, 0, SoundNameOutcome::BadWildcard, "", Sample, 0},
        {"BOOM*1234.WAV", 0, 50, 0, SoundNameOutcome::BadWildcard, "", Sample, 0},
        {"VlrTheme.mp3", -400, 50, 0, play, "VLRTHEME.MP3", Mp3Stream, -400},
        {"music.ogg", 0, 50, 0, play, "MUSIC.OGG", OggStream, 0},
        {"music.ogg!", 0, 50, 0, play, "MUSIC.OGG", DecodedOgg, 0},
        {"   ", 0, 50, 0, SoundNameOutcome::Nothing, "", Sample, 0},
        {"/50", 0, 50, 0, SoundNameOutcome::Nothing, "", Sample, 0},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedSoundName parsed = ParseSoundName(c.name, c.volume, c.master, Fixed(c.random));
        EXPECT_EQ(parsed.outcome, c.outcome);
        // Without a playable name the other fields are not compared.
        if (c.outcome != SoundNameOutcome::Play) continue;
        EXPECT_EQ(parsed.name, c.expectName);
        EXPECT_EQ(parsed.kind, c.kind);
        EXPECT_EQ(parsed.volume, c.expectVolume);
        EXPECT_FALSE(parsed.speak);
    }
}

TEST(SoundName, SpeechMarkerSpeaksAndGoesOnAsAName) {
    const ParsedSoundName one = ParseSoundName("#Hello there", 0, 50, Fixed(0));
    EXPECT_TRUE(one.speak);
    EXPECT_FALSE(one.stopAllSpeech);
    EXPECT_EQ(one.spoken, "Hello there");
    // The spoken text keeps its case, while the name made from it is in capitals.
    EXPECT_EQ(one.name, "HELLO THERE");
    const ParsedSoundName two = ParseSoundName("##Stop", 0, 50, Fixed(0));
    EXPECT_TRUE(two.stopAllSpeech);
    EXPECT_EQ(two.spoken, "Stop");
}

TEST(AudioUnits, GainPanAndStreamScales) {
    EXPECT_FLOAT_EQ(GainFromVolume(0), 1.0f);
    // Volumes are hundredths of a decibel, so the gain is 10^(volume / 2000); -10000 gives exactly
    // 0, and 500 stays at 1.
    EXPECT_NEAR(GainFromVolume(-2000), 0.1f, 1e-6);
    EXPECT_NEAR(GainFromVolume(-600), 0.501187f, 1e-5);
    EXPECT_EQ(GainFromVolume(-10000), 0.0f);
    EXPECT_FLOAT_EQ(GainFromVolume(500), 1.0f);
    EXPECT_LT(PanAngle(-10000), -1.57f);
    EXPECT_EQ(PanAngle(0), 0.0f);
    EXPECT_GT(PanAngle(20000), 1.57f);
    // These pairs fit volume / 50 + 100, held to 0 through 100: -2500 gives 50, and 200 would give
    // 104 and is cut to 100.
    const std::pair<int, int> volumes[] = {
        {-2500, 50}, {-6000, 0}, {200, 100}, {-5000, 0}, {0, 100}};
    for (auto [volume, library] : volumes)
        EXPECT_EQ(StreamVolumeFromVolume(volume), library);
    EXPECT_EQ(StreamPanFromPan(8000), 50);
    EXPECT_EQ(StreamPanFromPan(-250), -2);
    EXPECT_NEAR(GainFromStreamVolume(StreamVolumeFromVolume(-2500)), GainFromVolume(-2500), 1e-6);
}

} // namespace
} // namespace vellumar::audio
