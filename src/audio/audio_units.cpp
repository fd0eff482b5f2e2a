/*
 * Converts volumes, pans and percentages between the engine's scale, the stream library's scale,
 * linear gains and angles, with functions that keep no state.
 */
#include "audio/audio_units.h"

#include <algorithm>
#include <cmath>

namespace vellumar::audio {

int32_t RoundHalfEven(double value) {
    const double rounded = std::nearbyint(value); // the default rounding mode: halves to even
    // Saturates before the cast, because converting a double outside the int32_t range is
    // undefined.
    if (rounded >= 2147483647.0) return 2147483647;
    if (rounded <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int32_t>(rounded);
}

int32_t ScaleVolumePercent(int32_t volume, double percent) {
    // Volume -1000 at 50 per cent: -3500 - 0.5 * -2500 = -2250.
    return RoundHalfEven(kVolumeFloor - (percent / 100.0) * (kVolumeFloor - double(volume)));
}

int32_t ApplyMasterVolume(int32_t volume, int32_t masterSoundVolume) {
    // Master volume 100 takes -1000 to -3500 + 5000 = 1500, above full, so the result still needs
    // ClampVolume.
    return RoundHalfEven(kVolumeFloor -
                         (masterSoundVolume / 50.0) * (kVolumeFloor - double(volume)));
}

int32_t ClampVolume(int32_t volume) {
    return std::clamp(volume, kSilentVolume, 0);
}

float GainFromVolume(int32_t volume) {
    if (volume <= kSilentVolume) return 0.0f;
    return static_cast<float>(std::pow(10.0, std::min(volume, 0) / 2000.0));
}

float PanAngle(int32_t pan) {
    const double clamped = std::clamp(pan, -kMaxPan, kMaxPan);
    return static_cast<float>(clamped / kMaxPan * (M_PI / 2));
}

int32_t StreamVolumeFromVolume(int32_t volume) {
    return std::clamp(RoundHalfEven((double(volume) + 5000.0) / 50.0), 0, 100);
}

int32_t StreamPanFromPan(int32_t pan) {
    return RoundHalfEven(std::clamp(pan, -5000, 5000) / 100.0);
}

float GainFromStreamVolume(int32_t streamVolume) {
    // Without this return 0 would map to -5000, a gain of about 0.003 instead of silence.
    if (streamVolume <= 0) return 0.0f;
    return GainFromVolume(std::min(streamVolume, 100) * 50 - 5000);
}

} // namespace vellumar::audio
