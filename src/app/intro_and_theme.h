// The sounds of start-up: the intro, cut short after 15 seconds or by a key, the "killed"
// sound, and the theme music fading in from full volume in quarter-second steps until it
// reaches the player's music level (or a key is pressed), then set to that level.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "world/hook_list.h"
#include "world/services.h"

namespace vellumar {

struct StartupSoundHost {
    Services* services = nullptr;                          // sounds, waits and the clock
    std::function<void(SoundId id, int volume)> SetVolume; // the sound engine's volume
    std::function<unsigned long()> KeyPresses;             // key presses counted so far
};

inline HookList ListHooks(const StartupSoundHost& host) {
    const auto& [services, SetVolume, KeyPresses] = host;
    return HookList("StartupSoundHost")
        .Required("services", services)
        .Required("SetVolume", SetVolume)
        .Required("KeyPresses", KeyPresses);
}

inline constexpr std::string_view kIntroSound = "intro.wav";
inline constexpr std::string_view kKilledSound = "killed.wav";
inline constexpr double kIntroLimitSeconds = 15.0;
inline constexpr int kThemeFadeSteps = 60;

// The theme's volume after the fade for a music level (0 to 100).
int ThemeVolumeFor(int16_t musicVolume);

// Plays the intro until it ends, 15 seconds pass or a key is pressed; then "killed.wav".
void PlayIntro(const StartupSoundHost& host);

struct ThemeFade {
    SoundId ThemeSoundId = 0;
    int StepsTaken = 0; // steps whose volume was applied
    int LastFadeVolume = 0;
    int ThemeVolume = 0; // the volume the theme plays at; the theme is stopped at level 0
};
// Starts the theme and fades it in; a key ends the fade early.
ThemeFade FadeInTheme(const StartupSoundHost& host, std::string_view themeSong,
                      int16_t musicVolume);

} // namespace vellumar
