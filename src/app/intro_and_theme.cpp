/*
 * Both routines start a sound, note the key count and then poll between short pauses, so a key
 * press takes effect at the next check rather than at once. The fade's floor and the theme's final
 * volume come from the music level through the same scale, with different offsets.
 */
#include "app/intro_and_theme.h"

namespace vellumar {
namespace {

constexpr double kIntroCheckSeconds = 0.1;
constexpr double kFadeStepSeconds = 0.25;
constexpr int kFadeStepVolume = -60;
constexpr int kKilledVolume = -800;
constexpr int kMusicScale = 33;
constexpr int kFadeFloorOffset = -4000;
constexpr int kThemeOffset = -3300;

unsigned long Presses(const StartupSoundHost& host) {
    return host.KeyPresses ? host.KeyPresses() : 0;
}

} // namespace

// Level 100 gives 0, level 50 gives -1650 and level 0 gives -3300.
int ThemeVolumeFor(int16_t musicVolume) {
    return musicVolume * kMusicScale + kThemeOffset;
}

void PlayIntro(const StartupSoundHost& host) {
    Services& services = *host.services;
    const double start = services.MonotonicSeconds();
    const SoundId intro = services.PlaySound(kIntroSound, 0, -1, 0, 0, 0);
    const unsigned long pressesBefore = Presses(host);
    // A sound id of 0 skips the wait altogether.
    while (intro != 0) {
        services.PauseWithInterrupt(kIntroCheckSeconds, true, false, false);
        if (services.MonotonicSeconds() > start + kIntroLimitSeconds ||
            Presses(host) != pressesBefore) {
            services.StopPlay(intro);
            break;
        }
        if (!services.IsPlaying(intro)) break;
    }
    services.PlaySound(kKilledSound, kKilledVolume, -1, 0, 0, 0);
}

ThemeFade FadeInTheme(const StartupSoundHost& host, std::string_view themeSong,
                      int16_t musicVolume) {
    Services& services = *host.services;
    ThemeFade fade;
    fade.ThemeSoundId = services.PlaySound(themeSong, 0, -1, 0, 0, 0);
    const unsigned long pressesBefore = Presses(host);
    // The floor lies 700 below the final volume: at level 50 it is -2350, so step 40 (-2400) ends
    // the fade and the theme is then raised to -1650.
    const int floor = musicVolume * kMusicScale + kFadeFloorOffset;
    for (int step = 1; step <= kThemeFadeSteps; ++step) {
        const int volume = kFadeStepVolume * step;
        if (host.SetVolume) host.SetVolume(fade.ThemeSoundId, volume);
        fade.StepsTaken = step;
        fade.LastFadeVolume = volume;
        if (volume < floor || Presses(host) != pressesBefore) break;
        services.PauseWithInterrupt(kFadeStepSeconds, true, false, false);
    }
    // Level 0 still goes through the fade, then stops the theme and leaves ThemeVolume at 0.
    if (musicVolume == 0) {
        services.StopPlay(fade.ThemeSoundId);
        return fade;
    }
    fade.ThemeVolume = ThemeVolumeFor(musicVolume);
    if (host.SetVolume) host.SetVolume(fade.ThemeSoundId, fade.ThemeVolume);
    return fade;
}

} // namespace vellumar
