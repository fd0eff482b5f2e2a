// OpenAL Soft pointed at its file-writing backend for the tests that really play: every
// device this test program opens writes what it mixes into a WAV file of its own, so a test
// can check that a sound was heard, how loud and on which side. No audio hardware needed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellumar::audio::test {

constexpr int kDeviceRate = 22050;   // frames a second
constexpr int kDeviceFrameBytes = 4; // 16-bit stereo

// Writes the OpenAL configuration and sets ALSOFT_CONF; call before the first device opens.
// Returns the folder of this test program's scratch files.
std::string UseWaveFileDevice();
// The file the device writes (complete once the device is closed).
std::string DeviceOutputPath();
// Seconds of output the device has written so far (it mixes in real time, later on a
// loaded machine), and a wait until it has written `seconds` more: the way to let a sound
// play a while that does not depend on how busy the machine is.
double SecondsMixed();
::testing::AssertionResult WaitForMixed(double seconds);

struct RecordedOutput {
    int rate = 0;
    std::vector<float> left, right;
    // Root-mean-square level of a channel over [from, to) seconds (the whole file by default).
    double Level(const std::vector<float>& channel, double from = 0, double to = 1e9) const;
    // The level of a channel where the output is audible: from the first sample either
    // channel makes heard to the last. The silence the device writes before a sound starts
    // and after it ends grows with the machine's load, so it is left out.
    double AudibleLevel(const std::vector<float>& channel) const;
    // Seconds during which the output is audible, counted in 10 ms frames.
    double AudibleSeconds() const;
};

// Reads the device's output file; empty when it cannot be read.
RecordedOutput ReadDeviceOutput();

// A mono 16-bit WAV file holding a sine tone.
void WriteToneWave(const std::string& path, double seconds, double frequency, int rate = 22050);
// The same tone as an OGG Vorbis file.
void WriteToneOgg(const std::string& path, double seconds, double frequency);

} // namespace vellumar::audio::test
