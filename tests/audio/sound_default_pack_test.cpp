// The default sounds the build synthesized into the program folder: every sound the game
// names is there, decodes, is heard, and no two cues sound alike.
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "audio/sound_name.h"
#include "audio/sound_pack.h"
#include "world/rule_set.h"

namespace vellumar::audio {
namespace {

const std::string kProgram = VELLUMAR_PROGRAM_DIR;

// Root mean square of 16-bit little-endian samples as a share of full scale: a constant sample
// value of 16384 gives 0.5. An odd last byte is ignored, and empty input gives 0 instead of a
// division by zero.
double Rms(const std::vector<uint8_t>& samples) {
    double sum = 0;
    const size_t n = samples.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        // The cast brings back the sign: bytes FF FF combine to 65535 and become -1.
        const auto s = static_cast<int16_t>(samples[2 * i] | samples[2 * i + 1] << 8);
        sum += double(s) * s;
    }
    return n ? std::sqrt(sum / double(n)) / 32768.0 : 0;
}

TEST(DefaultSounds, EveryNamedSoundIsInTheDefaultPack) {
    SoundPackIndex index;
    ASSERT_EQ(ReadSoundPackIndex(kProgram + "/default.sp", index), PackIndexResult::Ok);
    std::set<std::string> names;
    for (const SoundPackEntry& entry : index.entries)
        names.insert(entry.name);

    // These names are listed by hand, next to the defaults of the sound roles. Names in the pack
    // index are in capitals, hence UpperCase in the lookup.
    std::vector<std::string> wanted = {"error.wav", "intro.wav", "Chat.wav", "message.wav",
                                       "screenQuery.wav"};
    for (const SoundRoleInfo& role : kSoundRoles)
        if (!role.compileDefault.empty()) wanted.emplace_back(role.compileDefault);
    for (const std::string& name : wanted)
        EXPECT_TRUE(names.count(UpperCase(name))) << name;

    // Insertion fails for samples already present, so two entries with equal sample data fail the
    // test even under different names.
    std::set<std::vector<uint8_t>> distinct;
    for (const SoundPackEntry& entry : index.entries) {
        SCOPED_TRACE(entry.name);
        std::vector<uint8_t> file;
        WaveData wave;
        ASSERT_TRUE(ReadPackEntryFile(index, entry, file));
        ASSERT_TRUE(ParseWaveFile(file, wave));
        EXPECT_EQ(wave.channels, 1);
        EXPECT_EQ(wave.bitsPerSample, 16);
        EXPECT_GT(Rms(wave.samples), 0.02);
        EXPECT_TRUE(distinct.insert(wave.samples).second);
        // Two bytes per sample and one channel, as expected above. At 22050 samples per second,
        // 3528 bytes last 0.08 seconds.
        const double seconds = wave.samples.size() / 2.0 / wave.samplesPerSecond;
        // Cues played in a row must fit between their pauses.
        if (entry.name == "MOVESLEFT.WAV") {
            EXPECT_LE(seconds, 0.08);
        }
        if (entry.name == "OPERATION.WAV") {
            EXPECT_LE(seconds, 0.25);
        }
        if (entry.name == "KEY_CLICK.WAV") { // played at every key press
            EXPECT_LE(seconds, 0.05);
        }
    }
}

TEST(DefaultSounds, ThemeIsAPieceOfMusicAndTheFilesBesideThePack) {
    SF_INFO info{};
    SNDFILE* theme = sf_open((kProgram + "/VlrTheme.mp3").c_str(), SFM_READ, &info);
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(info.channels, 2);
    // Room for 60 seconds of stereo. The read counts frames, one float per channel, so decoding
    // shows the length up to that limit, and more than 30 seconds must come out.
    std::vector<float> frames(static_cast<size_t>(info.samplerate) * 2 * 60);
    const sf_count_t got = sf_readf_float(theme, frames.data(), info.samplerate * 60);
    sf_close(theme);
    EXPECT_GT(double(got) / info.samplerate, 30.0);
    EXPECT_TRUE(std::filesystem::exists(kProgram + "/sounds.ini"));
    EXPECT_TRUE(std::filesystem::exists(kProgram + "/screenQuery.wav"));
}

} // namespace
} // namespace vellumar::audio
