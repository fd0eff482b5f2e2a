/*
 * Synthesises short sounds in memory and turns them into WAV bytes. Tone, Noise and Pluck add
 * their samples to what the track already holds, so layers mix whatever their order, and Chord and
 * the drums are built from the first two. Echo and Normalise rework the whole buffer, so they
 * belong after the layers, with Normalise last because it sets the final peak. ToPcm then makes
 * 16-bit samples for WaveFileBytes to wrap.
 */
#include "soundgen/soundgen_synth.h"

#include <algorithm>
#include <cmath>

namespace vellumar::soundgen {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Phase counts cycles, not radians, and only its fraction matters: 2.25 gives the same value as
// 0.25.
double Oscillator(Wave wave, double phase) {
    const double p = phase - std::floor(phase);
    switch (wave) {
    case Wave::Sine:
        return std::sin(kTwoPi * p);
    case Wave::Triangle:
        return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    case Wave::Square: // softened, fewer harsh harmonics
        return std::tanh(4 * std::sin(kTwoPi * p)) * 0.8;
    case Wave::Saw:
        return 2 * p - 1;
    }
    return 0;
}

// Attack, exponential decay and a 10 ms release at the end.
double Envelope(double t, double length, double attack, double decay) {
    // Testing t < attack first means an attack of 0 never divides. With the default decay of 10 s
    // a short tone stays almost level.
    double level = t < attack ? t / attack : std::exp(-(t - attack) / decay);
    const double release = 0.01;
    if (t > length - release) level *= std::max(0.0, (length - t) / release);
    return level;
}

// Truncates to a whole sample and turns negative times into 0, since casting a negative double to
// size_t is undefined.
size_t Index(double seconds) {
    return static_cast<size_t>(std::max(0.0, seconds) * kRate);
}

} // namespace

// Twelve semitones double the frequency: -12 gives 220 Hz, 12 gives 880 Hz.
double Note(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

float Track::NextNoise() {
    // A xorshift step: the state must never be 0, or it would stay 0. Every track starts from the
    // same seed, so the same calls give the same noise, and an added Noise or Pluck changes the
    // noise of those after it.
    noise_ ^= noise_ << 13;
    noise_ ^= noise_ >> 17;
    noise_ ^= noise_ << 5;
    return static_cast<float>(noise_) / 2147483648.0f - 1.0f;
}

void Track::Tone(double start, double length, double from, double to, Wave wave, double amplitude,
                 double attack, double decay) {
    double phase = 0;
    const size_t first = Index(start);
    const size_t count = Index(length);
    // Whatever runs past the end of the track is dropped; the buffer never grows.
    for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
        const double t = double(i) / kRate;
        // The ratio to / from needs both frequencies above 0. From 120 to 45 Hz, the midpoint is
        // about 73.5 Hz, not 82.5.
        const double frequency = from * std::pow(to / from, t / length);
        // Summing the phase step by step keeps the wave continuous while the frequency glides.
        phase += frequency / kRate;
        samples_[first + i] += static_cast<float>(amplitude * Envelope(t, length, attack, decay) *
                                                  Oscillator(wave, phase));
    }
}

void Track::Noise(double start, double length, double from, double to, double q, double amplitude,
                  double attack, double decay) {
    // A state-variable band-pass filter.
    double low = 0, band = 0;
    const size_t first = Index(start);
    const size_t count = Index(length);
    for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
        const double t = double(i) / kRate;
        const double centre = from * std::pow(to / from, t / length);
        // Capping the centre at a sixth of the rate, 3675 Hz, keeps f at or below 1; this filter
        // becomes unstable when f grows too large.
        const double f = 2 * std::sin(M_PI * std::min(centre, kRate / 6.0) / kRate);
        const double high = NextNoise() - low - band / q;
        // The order matters: low takes in the band value just updated.
        band += f * high;
        low += f * band;
        samples_[first + i] +=
            static_cast<float>(amplitude * Envelope(t, length, attack, decay) * band);
    }
}

void Track::Pluck(double start, double length, double frequency, double amplitude) {
    // The delay length sets the pitch: 440 Hz gives 22050 / 440, cut to 50 samples.
    const size_t period = std::max<size_t>(2, static_cast<size_t>(kRate / frequency));
    std::vector<double> line(period);
    for (double& v : line)
        v = NextNoise();
    const size_t first = Index(start);
    const size_t count = Index(length);
    double previous = 0;
    for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
        const size_t k = i % period;
        const double value = line[k];
        // Averaging neighbours on each pass dulls the noise into a string tone, and 0.996 makes it
        // die away.
        line[k] = 0.996 * 0.5 * (value + previous);
        previous = value;
        const double t = double(i) / kRate;
        samples_[first + i] +=
            static_cast<float>(amplitude * value * Envelope(t, length, 0.001, 10));
    }
}

void Track::Chord(double start, double length, const std::vector<double>& frequencies,
                  double amplitude, double attack) {
    // Shares the amplitude so that bigger chords are no louder at their peak: 0.6 over three notes
    // gives 0.2 each, 0.1 per detuned voice.
    const double each = amplitude / std::max<size_t>(1, frequencies.size());
    for (double f : frequencies) {
        Tone(start, length, f * 0.997, f * 0.997, Wave::Triangle, each * 0.5, attack, 10);
        Tone(start, length, f * 1.003, f * 1.003, Wave::Triangle, each * 0.5, attack, 10);
    }
}

void Track::Kick(double start, double amplitude) {
    Tone(start, 0.3, 120, 45, Wave::Sine, amplitude, 0.002, 0.12);
}

void Track::Snare(double start, double amplitude) {
    Noise(start, 0.2, 1800, 1500, 0.7, amplitude, 0.001, 0.06);
    Tone(start, 0.1, 200, 160, Wave::Sine, amplitude * 0.4, 0.001, 0.05);
}

void Track::Hat(double start, double amplitude) {
    Noise(start, 0.05, 7000, 7000, 1.5, amplitude, 0.001, 0.015);
}

void Track::Echo(double delaySeconds, double feedback, int repeats) {
    const size_t delay = Index(delaySeconds);
    if (delay == 0) return;
    for (int r = 0; r < repeats; ++r)
        for (size_t i = samples_.size(); i-- > delay;)
            samples_[i] += static_cast<float>(feedback * samples_[i - delay]);
}

void Track::Normalise(double peak, double fadeSeconds) {
    float top = 0;
    for (float s : samples_)
        top = std::max(top, std::abs(s));
    // A silent track has no peak to scale by.
    if (top <= 0) return;
    const float scale = static_cast<float>(peak / top);
    const size_t fade = std::min(samples_.size(), Index(fadeSeconds) + 1);
    for (size_t i = 0; i < samples_.size(); ++i) {
        samples_[i] *= scale;
        const size_t fromEnd = samples_.size() - 1 - i;
        // Reaches exactly 0 on the last sample.
        if (fromEnd < fade) samples_[i] *= static_cast<float>(fromEnd) / fade;
    }
}

std::vector<int16_t> ToPcm(const std::vector<float>& samples) {
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lrint(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    return pcm;
}

std::vector<uint8_t> WaveFileBytes(const std::vector<int16_t>& pcm, int channels) {
    std::vector<uint8_t> b;
    auto put32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&b](uint16_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto id = [&b](const char* text) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<uint8_t>(text[i]));
    };
    const auto dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    b.reserve(44 + dataBytes);
    id("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data.
    put32(36 + dataBytes);
    id("WAVE");
    id("fmt ");
    put32(16);
    put16(1);
    put16(static_cast<uint16_t>(channels));
    put32(kRate);
    // Bytes per second: 88200 for stereo.
    put32(static_cast<uint32_t>(kRate * 2 * channels));
    put16(static_cast<uint16_t>(2 * channels));
    put16(16);
    id("data");
    put32(dataBytes);
    for (int16_t s : pcm)
        put16(static_cast<uint16_t>(s));
    return b;
}

} // namespace vellumar::soundgen
