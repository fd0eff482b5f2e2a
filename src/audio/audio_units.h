// The engine's units and their conversions. Volumes are attenuations in hundredths of a
// decibel (0 full, -10000 silent), pans run from -10000 (left) to 10000 (right), and the
// stream library takes volumes 0..100 and pans -50..50.
#pragma once

#include <cstdint>

namespace vellumar::audio {

constexpr int kSilentVolume = -10000;
constexpr int kVolumeFloor = -3500; // the floor of the percentage scalings
constexpr int kMaxPan = 10000;

// Rounds to the nearest integer, halves to the even one, as every conversion here does.
int32_t RoundHalfEven(double value);

// "/P" marker: the distance of the volume from the floor scaled by P per cent.
int32_t ScaleVolumePercent(int32_t volume, double percent);
// Master volume 0..100: 50 leaves the volume as it is, 0 gives the floor, 100 doubles the
// distance from the floor.
int32_t ApplyMasterVolume(int32_t volume, int32_t masterSoundVolume);
int32_t ClampVolume(int32_t volume); // to -10000..0

// Linear gain of an attenuation: 10^(v / 2000); -10000 and below are exactly silent.
float GainFromVolume(int32_t volume);

// The angle, in radians, at which a panned sound is placed round the listener: -pi/2 hard
// left, 0 straight ahead, pi/2 hard right, linear in the pan.
float PanAngle(int32_t pan);

// The stream library's scales: volume -5000..0 onto 0..100, pan -5000..5000 onto -50..50.
int32_t StreamVolumeFromVolume(int32_t volume);
int32_t StreamPanFromPan(int32_t pan);
// And back from the library's volume to a linear gain (0 silent, 100 full).
float GainFromStreamVolume(int32_t streamVolume);

} // namespace vellumar::audio
