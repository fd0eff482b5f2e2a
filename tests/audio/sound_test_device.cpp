/*
 * Makes sound output measurable by having OpenAL Soft write its mix to a WAV file in a scratch
 * folder. UseWaveFileDevice must run before a device opens; after that, the growth of the file
 * tells how much has been mixed. Once the device is closed, ReadDeviceOutput splits the recording
 * into two channels, and RecordedOutput measures level and audible time. Test tones are written
 * with libsndfile.
 */
#include "sound_test_device.h"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../support/wait_until.h"

namespace vellumar::audio::test {
namespace {

// A sample above this (of a full scale of 1) is heard; the device's silence is 0.
constexpr double kAudibleLevel = 0.01;

std::string Folder() {
    // Set up on the first call and kept, so the configuration, the output and all later calls
    // share one folder for this process.
    static const std::string folder = [] {
        const auto path = std::filesystem::temp_directory_path() /
                          ("vellumar_sound_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return folder;
}

void WriteTone(const std::string& path, double seconds, double frequency, int format, int rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return;
    std::vector<short> samples(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<short>(12000 * std::sin(2 * M_PI * frequency * double(i) / rate));
    sf_writef_short(file, samples.data(), sf_count_t(samples.size()));
    sf_close(file);
}

} // namespace

std::string UseWaveFileDevice() {
    const std::string config = Folder() + "/alsoft.conf";
    // Stereo with int16 samples gives the 4 bytes of kDeviceFrameBytes, and the frequency is
    // kDeviceRate. SecondsMixed computes with both, so they must change together.
    std::ofstream(config) << "[general]\ndrivers = wave\nchannels = stereo\nfrequency = "
                          << kDeviceRate
                          << "\nsample-type = int16\n[wave]\nfile = " << DeviceOutputPath() << "\n";
    ::setenv("ALSOFT_CONF", config.c_str(), 1);
    ::setenv("ALSOFT_LOGLEVEL", "0", 1);
    return Folder();
}

std::string DeviceOutputPath() {
    return Folder() + "/device_output.wav";
}

double SecondsMixed() {
    std::error_code error;
    const uintmax_t bytes = std::filesystem::file_size(DeviceOutputPath(), error);
    // 88200 bytes make one second. Until the device has created its file the size cannot be read,
    // which counts as 0.
    return error ? 0 : double(bytes) / (kDeviceRate * kDeviceFrameBytes);
}

::testing::AssertionResult WaitForMixed(double seconds) {
    const double from = SecondsMixed();
    return vellumar::test::WaitUntil([&] { return SecondsMixed() - from >= seconds; },
                                     vellumar::test::kWaitLimit,
                                     std::to_string(seconds) + " s more of the device's output");
}

double RecordedOutput::Level(const std::vector<float>& channel, double from, double to) const {
    const size_t first = static_cast<size_t>(std::max(0.0, from) * rate);
    // The default end of 1e9 seconds gives about 2.2e13 frames at 22050; the cap of 1e12 keeps the
    // conversion to an integer in range, and the channel's size then sets the end.
    const size_t last = std::min(channel.size(), static_cast<size_t>(std::min(to * rate, 1e12)));
    if (last <= first) return 0;
    double sum = 0;
    for (size_t i = first; i < last; ++i)
        sum += double(channel[i]) * channel[i];
    return std::sqrt(sum / double(last - first));
}

double RecordedOutput::AudibleLevel(const std::vector<float>& channel) const {
    // Both channels decide together, so left and right are measured over the same stretch and
    // their levels can be compared.
    const auto heard = [this](size_t i) {
        return std::max(std::abs(left[i]), std::abs(right[i])) > kAudibleLevel;
    };
    size_t first = 0;
    while (first < left.size() && !heard(first))
        ++first;
    size_t last = left.size();
    while (last > first && !heard(last - 1))
        --last;
    return Level(channel, double(first) / rate, double(last) / rate);
}

double RecordedOutput::AudibleSeconds() const {
    const size_t frame = static_cast<size_t>(rate / 100);
    // At 22050 a frame is 220 samples. A rate below 100 would give 0, and the loop below would
    // never advance.
    if (frame == 0) return 0;
    int audible = 0;
    for (size_t start = 0; start + frame <= left.size(); start += frame) {
        double peak = 0;
        for (size_t i = start; i < start + frame; ++i)
            peak = std::max({peak, double(std::abs(left[i])), double(std::abs(right[i]))});
        if (peak > kAudibleLevel) ++audible;
    }
    return audible / 100.0;
}

RecordedOutput ReadDeviceOutput() {
    RecordedOutput output;
    SF_INFO info{};
    SNDFILE* file = sf_open(DeviceOutputPath().c_str(), SFM_READ, &info);
    if (!file || info.channels < 1) return output;
    // Samples are interleaved: in stereo, frame 2 is at indexes 4 and 5. A mono file fills both
    // channels with the same samples.
    std::vector<float> frames(static_cast<size_t>(info.frames) * info.channels);
    const sf_count_t got = sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    output.rate = info.samplerate;
    for (sf_count_t i = 0; i < got; ++i) {
        output.left.push_back(frames[size_t(i * info.channels)]);
        output.right.push_back(frames[size_t(i * info.channels + (info.channels > 1 ? 1 : 0))]);
    }
    return output;
}

void WriteToneWave(const std::string& path, double seconds, double frequency, int rate) {
    WriteTone(path, seconds, frequency, SF_FORMAT_WAV | SF_FORMAT_PCM_16, rate);
}

void WriteToneOgg(const std::string& path, double seconds, double frequency) {
    WriteTone(path, seconds, frequency, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 22050);
}

} // namespace vellumar::audio::test
