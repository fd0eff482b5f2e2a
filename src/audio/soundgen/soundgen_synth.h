// The sound generator's instruments: oscillators, envelopes, filtered noise, sweeps and
// chords, written into sample buffers that the generator saves as the game's own sounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vellumar::soundgen {

constexpr int kRate = 22050;

enum class Wave { Sine, Triangle, Square, Saw };

// A mono sound being built, in seconds and linear amplitude.
class Track {
  public:
    explicit Track(double seconds) : samples_(static_cast<size_t>(seconds * kRate) + 1, 0.0f) {}

    // A tone whose frequency glides from `from` to `to` Hz (exponentially), shaped by an
    // attack and an exponential decay (`decay` the time to fall to about a third), ending
    // with a short release so that it never clicks.
    void Tone(double start, double length, double from, double to, Wave wave, double amplitude,
              double attack = 0.005, double decay = 10.0);
    // Noise through a resonant band-pass filter whose centre glides from `from` to `to` Hz;
    // q below 1 is wide, above 4 narrow.
    void Noise(double start, double length, double from, double to, double q, double amplitude,
               double attack = 0.002, double decay = 10.0);
    // A plucked string: a short noise burst feeding a tuned delay (Karplus-Strong).
    void Pluck(double start, double length, double frequency, double amplitude);
    // A soft pad chord: detuned triangle voices with a slow attack.
    void Chord(double start, double length, const std::vector<double>& frequencies,
               double amplitude, double attack = 0.05);
    // A drum: a kick (falling sine), a snare (noise and a tone) or a hat (high noise).
    void Kick(double start, double amplitude);
    void Snare(double start, double amplitude);
    void Hat(double start, double amplitude);

    // Adds a delayed, quieter copy (a room or an echo).
    void Echo(double delaySeconds, double feedback, int repeats);
    // Scales the whole sound to the given peak; fades the last `fadeSeconds`.
    void Normalise(double peak, double fadeSeconds = 0.005);

    const std::vector<float>& Samples() const { return samples_; }
    std::vector<float>& Samples() { return samples_; }
    double Seconds() const { return double(samples_.size()) / kRate; }

  private:
    std::vector<float> samples_;
    uint32_t noise_ = 0x2545F491u;
    float NextNoise();
};

// The frequency of a note: semitones from A4 (440 Hz).
double Note(int semitonesFromA4);

// 16-bit PCM of a track (or of two tracks as stereo), and a canonical 44-byte-header WAV.
std::vector<int16_t> ToPcm(const std::vector<float>& samples);
std::vector<uint8_t> WaveFileBytes(const std::vector<int16_t>& pcm, int channels);

} // namespace vellumar::soundgen
