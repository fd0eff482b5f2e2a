#include "app/intro_and_theme.h"

#include <gtest/gtest.h>

#include "support/recording_services.h"

namespace vellumar {
namespace {

struct FadeCase {
    int16_t MusicVolume;
    // Each step adds -60 to the volume: 53 steps end at -3180. Leaving early skips the last pause
    // (52 pauses, 13 seconds), while all 60 steps take 60 pauses.
    int StepsTaken;
    int LastFadeVolume;
    // 33 for each point of music volume below 100: 25 gives 75 * -33 = -2475. At music volume 0 it
    // stays 0, as the theme is stopped.
    int ThemeVolume;
};

// GoogleTest finds this by the type's namespace and prints it for a failing case.
std::ostream& operator<<(std::ostream& out, const FadeCase& c) {
    return out << "music " << c.MusicVolume;
}

class ThemeFadeTest : public ::testing::TestWithParam<FadeCase> {};

TEST_P(ThemeFadeTest, LeavesAtTheComputedStepAndPlaysAtTheLevel) {
    const FadeCase c = GetParam();
    test::RecordingServices services;
    std::vector<int> volumes;
    StartupSoundHost host{&services, [&](SoundId, int volume) { volumes.push_back(volume); }, {}};
    const ThemeFade fade = FadeInTheme(host, "VlrTheme.mp3", c.MusicVolume);
    EXPECT_EQ(fade.StepsTaken, c.StepsTaken);
    EXPECT_EQ(fade.LastFadeVolume, c.LastFadeVolume);
    EXPECT_EQ(fade.ThemeVolume, c.ThemeVolume);
    // A quarter second between steps, none after the last.
    EXPECT_DOUBLE_EQ(services.clock, 0.25 * (c.StepsTaken < 60 ? c.StepsTaken - 1 : 60));
    if (c.MusicVolume == 0)
        EXPECT_EQ(services.stopped, std::vector<SoundId>{fade.ThemeSoundId});
    else
        EXPECT_EQ(volumes.back(), c.ThemeVolume);
}

// The music volume names the case, so no two cases may share one.
INSTANTIATE_TEST_SUITE_P(
    Levels, ThemeFadeTest,
    ::testing::Values(FadeCase{25, 53, -3180, -2475}, FadeCase{100, 12, -720, 0},
                      FadeCase{50, 40, -2400, -1650}, FadeCase{12, 60, -3600, -2904},
                      FadeCase{0, 60, -3600, 0}),
    [](const auto& info) { return "Music" + std::to_string(info.param.MusicVolume); });

TEST(ThemeFade, KeyEndsTheFadeEarly) {
    test::RecordingServices services;
    unsigned long presses = 0;
    // Steps fall at 0, 0.25, 0.5, 0.75 and 1 second, so the fifth raises the count.
    StartupSoundHost host{&services, [&](SoundId, int) { presses = services.clock >= 1 ? 1 : 0; },
                          [&] { return presses; }};
    const ThemeFade fade = FadeInTheme(host, "VlrTheme.mp3", 25);
    EXPECT_EQ(fade.StepsTaken, 5); // the step at one second sees the key
    EXPECT_EQ(fade.ThemeVolume, -2475);
}

TEST(Intro, StopsAfterFifteenSecondsThenPlaysKilled) {
    test::RecordingServices services;
    services.stillPlaying = {1};
    PlayIntro(StartupSoundHost{&services, {}, {}});
    EXPECT_GT(services.clock, 15.0);
    EXPECT_LT(services.clock, 15.2);
    EXPECT_EQ(services.stopped, std::vector<SoundId>{1});
    ASSERT_EQ(services.sounds.size(), 2u);
    EXPECT_EQ(services.sounds[1].name, "killed.wav");
    EXPECT_EQ(services.sounds[1].volume, -800);
}

TEST(Intro, KeyStopsItAtTheNextCheck) {
    test::RecordingServices services;
    services.stillPlaying = {1};
    unsigned long presses = 0;
    StartupSoundHost host{&services, {}, [&] {
                              if (services.clock >= 0.3) presses = 1;
                              return presses;
                          }};
    PlayIntro(host);
    EXPECT_NEAR(services.clock, 0.3, 1e-9);
    EXPECT_EQ(services.stopped, std::vector<SoundId>{1});
}

TEST(Intro, ShortIntroEndsWhenItStops) {
    test::RecordingServices services; // nothing reports still playing
    PlayIntro(StartupSoundHost{&services, {}, {}});
    // One wait of a tenth comes before the first check.
    EXPECT_NEAR(services.clock, 0.1, 1e-9);
    EXPECT_TRUE(services.stopped.empty());
}

} // namespace
} // namespace vellumar
