#include "audio/sound_engine.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "../support/wait_until.h"
#include "audio/sound_settings.h"
#include "sound_test_device.h"

namespace vellumar::audio {
namespace {

namespace fs = std::filesystem;

// A sound played to its end fills at least this share of its length in the device's output
// written while it played: the device writes through a buffer and may hold its last block
// back (a tenth of a second); a sound cut short at once fills none.
constexpr double kPlayedWhole = 0.5;

class SoundEngineTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { root = test::UseWaveFileDevice(); }

    void SetUp() override {
        data = root + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(data);
        fs::create_directories(data + "/sounds");
        fs::create_directories(data + "/program");
        host.MsgBox2 = [this](std::string_view text, int16_t, std::string_view heading) {
            messages.push_back(std::string(heading) + ": " + std::string(text));
            return int16_t{1};
        };
        host.InputBox2 = [this](std::string_view, std::string_view, std::string_view) {
            std::string answer = answers.empty() ? std::string() : answers.front();
            if (!answers.empty()) answers.erase(answers.begin());
            return answer;
        };
    }

    std::unique_ptr<SoundEngine> Engine(std::string device = {}) {
        auto engine = std::make_unique<SoundEngine>(host, std::move(device));
        engine->Folders = {data, data + "/sounds", data + "/program"};
        engine->DSInit();
        return engine;
    }

    // Real time: waits until the sound has ended (a loaded machine plays late, but never
    // forever); `mixed`, when given, receives the seconds of output the device wrote
    // meanwhile. The device's seconds, not the clock's: a device that fell behind on a
    // loaded machine mixes what it owes at once, so a sound can end sooner than its length
    // by the clock.
    static ::testing::AssertionResult WaitUntilQuiet(SoundEngine& engine, SoundId id,
                                                     double* mixed = nullptr) {
        const double start = test::SecondsMixed();
        auto result = vellumar::test::WaitUntil([&] { return !engine.IsPlaying(id); },
                                                vellumar::test::kWaitLimit, "the sound to end");
        if (mixed != nullptr) *mixed = test::SecondsMixed() - start;
        return result;
    }

    int Count(const std::string& message) const {
        return static_cast<int>(std::count(messages.begin(), messages.end(), message));
    }

    static std::string root;
    std::string data;
    SoundHost host;
    std::vector<std::string> messages;
    std::vector<std::string> answers;
};
std::string SoundEngineTest::root;

// A settings file of junk gives a handful of messages, and a file of random bytes named as
// the sound pack is told to be no pack at all.
TEST_F(SoundEngineTest, JunkSettingsAndAJunkPackAreToldBriefly) {
    {
        std::ofstream ini(data + "/sounds.ini", std::ios::binary);
        for (int line = 0; line < 100000; ++line)
            ini << "NOISE " << line << "\r\n";
        std::ofstream pack(data + "/sounds/junk.sp", std::ios::binary);
        uint32_t state = 7;
        for (int i = 0; i < 150000; ++i)
            pack.put(static_cast<char>((state = state * 1103515245U + 12345U) >> 16));
    }
    auto engine = Engine();
    ASSERT_EQ(messages.size(), kToldSoundsIniLines + 1);
    EXPECT_EQ(messages.front(),
              "Error: Error in sounds.ini file - unrecognized parameter in line NOISE 0");
    EXPECT_EQ(messages.back(), "Error: Error in sounds.ini file - " +
                                   std::to_string(100000 - kToldSoundsIniLines) +
                                   " more lines with unrecognized parameters");
    messages.clear();
    engine->LoadSoundIndex("junk.sp");
    EXPECT_EQ(messages,
              std::vector<std::string>{"Missing Soundpack : junk.sp is not a sound pack."});
}

TEST_F(SoundEngineTest, CueIsHeardOnItsPanSideAtItsVolume) {
    test::WriteToneWave(data + "/sounds/beep.wav", 0.3, 440);
    double leftLoud = 0;
    {
        auto engine = Engine();
        ASSERT_TRUE(engine->DeviceReady());
        const SoundId id = engine->PlaySound("BEEP.WAV", 0, -1, -9000);
        ASSERT_GE(id, 1);
        ASSERT_LE(id, 30);
        EXPECT_TRUE(engine->IsPlaying(id));
        EXPECT_TRUE(WaitUntilQuiet(*engine, id));
    }
    const test::RecordedOutput left = test::ReadDeviceOutput();
    leftLoud = left.AudibleLevel(left.left);
    EXPECT_GT(leftLoud, 0.02);
    EXPECT_GT(leftLoud, 3 * left.AudibleLevel(left.right));
    {
        // Panned right, 20 dB down: the right ear hears a tenth of what the left heard.
        auto engine = Engine();
        const SoundId id = engine->PlaySound("beep.wav", -2000, -1, 9000);
        ASSERT_NE(id, 0);
        EXPECT_TRUE(WaitUntilQuiet(*engine, id));
    }
    const test::RecordedOutput right = test::ReadDeviceOutput();
    EXPECT_GT(right.AudibleLevel(right.right), 3 * right.AudibleLevel(right.left));
    EXPECT_NEAR(right.AudibleLevel(right.right) / leftLoud, 0.1, 0.03);
    EXPECT_TRUE(messages.empty());
}

TEST_F(SoundEngineTest, SameSoundTwiceTakesTwoSlotsThenTheFirstIsReused) {
    test::WriteToneWave(data + "/sounds/beep.wav", 0.3, 440);
    auto engine = Engine();
    const SoundId first = engine->PlaySound("beep.wav");
    const SoundId second = engine->PlaySound("beep.wav");
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    EXPECT_NE(first, second);
    EXPECT_TRUE(engine->IsPlaying(first) && engine->IsPlaying(second));
    EXPECT_EQ(engine->PlaySound("beep.wav", 0, -1, 0, 0, kFlagNotWhilePlaying), 0);
    EXPECT_TRUE(WaitUntilQuiet(*engine, first));
    EXPECT_TRUE(WaitUntilQuiet(*engine, second));
    EXPECT_EQ(engine->PlaySound("beep.wav"), std::min(first, second));

    SoundEngine::PlayedValues played;
    engine->PlaySound("beep.wav/50", -1000, -1, 0, 10, 0, &played);
    EXPECT_EQ(played.volume, -2250);
    EXPECT_EQ(played.startPosition, 8);
    engine->PlaySound("beep.wav/200", 0, -1, 0, -3, 0, &played);
    EXPECT_EQ(played.volume, 0); // 3500 after the marker, clamped for a sample slot
    EXPECT_EQ(played.startPosition, -3);
    EXPECT_EQ(engine->PlaySound("missing.wav"), 0);
}

TEST_F(SoundEngineTest, StreamPlaysToItsEndAndLoopsAndAStoppedStreamFreesItsSlot) {
    test::WriteToneOgg(data + "/sounds/clip.ogg", 0.4, 660);
    std::ofstream(data + "/sounds.ini") << "OGG BUFFERS = 1\r\n";
    {
        auto engine = Engine();
        ASSERT_TRUE(engine->OggLibraryReady());
        const SoundId once = engine->PlaySound("clip.ogg");
        ASSERT_EQ(once, kFirstOggId);
        EXPECT_TRUE(engine->IsPlaying(once));
        // It ends, after its 0.4 s (less what the device holds unwritten at the end).
        double mixed = 0;
        EXPECT_TRUE(WaitUntilQuiet(*engine, once, &mixed));
        EXPECT_GT(mixed, kPlayedWhole * 0.4);

        const SoundId looped = engine->PlaySound("clip.ogg", -600, -1, 0, 0, kFlagLoop);
        ASSERT_EQ(looped, kFirstOggId); // the finished stream's slot
        ASSERT_TRUE(test::WaitForMixed(1.2));
        EXPECT_TRUE(engine->IsPlaying(looped)); // three times past its end
        engine->StopPlay(looped);
        EXPECT_FALSE(engine->IsPlaying(looped));
        EXPECT_EQ(engine->PlaySound("clip.ogg"), kFirstOggId); // the only slot, freed
        EXPECT_TRUE(messages.empty());
    }
    const test::RecordedOutput output = test::ReadDeviceOutput();
    EXPECT_GT(output.AudibleSeconds(), 1.4);
}

TEST_F(SoundEngineTest, NoDeviceIsQuietAndSaysSoOnce) {
    test::WriteToneWave(data + "/sounds/beep.wav", 0.3, 440);
    test::WriteToneOgg(data + "/sounds/clip.ogg", 0.4, 660);
    auto engine = Engine("No Such Device");
    EXPECT_FALSE(engine->DeviceReady());
    EXPECT_EQ(engine->PlaySound("beep.wav"), 0);
    EXPECT_EQ(engine->PlaySound("clip.ogg"), 0);
    EXPECT_EQ(engine->PlaySound("theme.mp3"), 0);
    EXPECT_FALSE(engine->IsPlaying(1));
    EXPECT_FALSE(engine->IsPlaying(kFirstOggId));
    EXPECT_EQ(engine->PlayPcm(std::vector<int16_t>(100, 1000).data(), 100, 22050, 0), 0);
    engine->ResetSounds();
    EXPECT_EQ(messages, std::vector<std::string>{
                            "Error: Unable to initialize OpenAL - sound card may not be present"});
}

TEST_F(SoundEngineTest, PackCreatedFromAFolderIsPlayedFrom) {
    fs::create_directories(data + "/waves");
    test::WriteToneWave(data + "/waves/Ping.wav", 0.3, 880);
    {
        auto engine = Engine();
        answers = {"effects", data + "/waves"};
        engine->CreateWaveLibrary();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "Creation Successful: " + data +
                                   "/sounds/effects.sp created with 1 sound files.");
        answers = {"other", data + "/nowhere"};
        engine->CreateWaveLibrary();
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[1].rfind("Error!: ", 0), 0u);
        EXPECT_FALSE(fs::exists(data + "/sounds/other.sp"));

        fs::remove(data + "/waves/Ping.wav");
        engine->LoadSoundIndex("effects.sp");
        EXPECT_EQ(engine->ValidSoundFile("ping.wav"), -1);
        EXPECT_EQ(engine->ValidSoundFile("ping.wav/40"), -1);
        EXPECT_EQ(engine->ValidSoundFile("ping.wav/140"), 0);
        EXPECT_EQ(engine->ValidSoundFile("pong.wav"), 0);
        const SoundId id = engine->PlaySound("ping.wav");
        ASSERT_NE(id, 0);
        EXPECT_TRUE(WaitUntilQuiet(*engine, id));

        engine->LoadSoundIndex("missing.sp");
        EXPECT_EQ(messages.back(), "Warning: Sound pack File missing.sp not found");
        EXPECT_EQ(engine->PlaySound("ping.wav"), id); // still loaded in its slot
    }
    const test::RecordedOutput output = test::ReadDeviceOutput();
    EXPECT_GT(output.AudibleSeconds(), 0.25);
}

TEST_F(SoundEngineTest, SynthesizedVoicePlaysThroughTheEngine) {
    std::vector<int16_t> voice(11025);
    for (size_t i = 0; i < voice.size(); ++i)
        voice[i] = static_cast<int16_t>(10000 * std::sin(2 * M_PI * 300 * double(i) / 22050));
    {
        auto engine = Engine();
        // Two pieces queue one behind the other: a second of speech.
        const SoundId id = engine->PlayPcm(voice.data(), voice.size(), 22050, 0);
        ASSERT_EQ(id, kFirstPcmId);
        EXPECT_EQ(engine->PlayPcm(voice.data(), voice.size(), 22050, 0), id);
        EXPECT_TRUE(engine->IsPlaying(id));
        double mixed = 0;
        EXPECT_TRUE(WaitUntilQuiet(*engine, id, &mixed)); // it ends, after both pieces
        EXPECT_GT(mixed, kPlayedWhole * 1.0);
        engine->PlayPcm(voice.data(), voice.size(), 22050, 0);
        engine->PlayPcm(voice.data(), voice.size(), 22050, 0);
        engine->StopPcm(id); // stops and discards the queue
        EXPECT_FALSE(engine->IsPlaying(id));
        ASSERT_TRUE(test::WaitForMixed(0.3)); // the discarded pieces' time
        EXPECT_FALSE(engine->IsPlaying(id));
    }
    const test::RecordedOutput output = test::ReadDeviceOutput();
    EXPECT_GT(output.AudibleSeconds(), 0.9);
    EXPECT_LT(output.AudibleSeconds(), 1.3);
}

TEST_F(SoundEngineTest, DefaultSoundsAndThemeFromTheProgramFolder) {
    std::ofstream(data + "/sounds.ini") << "MP3 BUFFERS = 1\r\n";
    {
        auto engine = std::make_unique<SoundEngine>(host);
        engine->Folders = {data, "", VELLUMAR_PROGRAM_DIR};
        engine->DSInit();
        engine->LoadSoundIndex("default.sp");
        EXPECT_EQ(engine->ValidSoundFile("error.wav"), -1);
        EXPECT_EQ(engine->ValidSoundFile("VlrTheme.mp3"), -1);
        const SoundId cue = engine->PlaySound("error.wav", -400);
        ASSERT_GE(cue, 1);
        const SoundId theme = engine->PlaySound("VlrTheme.mp3", -600);
        ASSERT_EQ(theme, kFirstMp3Id);
        ASSERT_TRUE(test::WaitForMixed(0.6));
        EXPECT_TRUE(engine->IsPlaying(theme));
        engine->StopPlay(theme);
        EXPECT_FALSE(engine->IsPlaying(theme)); // stopped: its slot is free again
        EXPECT_EQ(engine->PlaySound("VlrTheme.mp3"), kFirstMp3Id); // the only slot
        EXPECT_TRUE(messages.empty()) << messages.front();
    }
    EXPECT_GT(test::ReadDeviceOutput().AudibleSeconds(), 0.4);
}

} // namespace
} // namespace vellumar::audio
