/*
 * Checks how GameOptions turn into the bytes of options.ini and back, first in memory with
 * PackOptions and UnpackOptions, then on disk with SaveOptionsFile and LoadOptions. Changed()
 * supplies settings away from their start values, so that a value lost in reading shows up as a
 * difference between packed bytes. The OptionsFolder fixture gives a test its own folder and
 * scripted answers. Those answers must be queued before Load(), because a missing or damaged file
 * makes loading ask the player.
 */
#include "app/options_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "support/recording_services.h"

namespace vellumar {
namespace {

namespace fs = std::filesystem;

// Takes ints because values above 127, such as 0x81 or 'a' ^ 0xA7 = 0xC6, would be a narrowing
// error in a list of signed chars; the cast keeps their low eight bits.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

// The start-up settings with the account "ab", byte for byte in the file's layout.
TEST(OptionsFile, StartValuesPackByteForByte) {
    GameOptions options;
    options.AccountName = "ab";
    // Two-byte numbers go high byte first: 0x27, 0x10 is 39 * 256 + 16 = 10000. The name's length
    // stands unmasked before its masked characters. With the two-letter name the whole comes to 56
    // bytes.
    const std::string expected = Bytes({
        98,                                                      // version
        2,    'a' ^ 0xA7, 'b' ^ 0xA7,                            // masked account name
        1,    46,                                                // speech system, the fixed 46
        0,    0,          0,          0,    0,    0,    0,    0, // options 1..8
        1,    1,          1,          1,    1,    1,    1,    1,    1,
        1,    1,                                                          // numeric options 1..11
        0,    0x81,       0x81,                                           // 41, 40, 42
        0x81, 0x81,       0x81,       0x81, 0x81, 0x81, 0x81, 0x81, 0x81, // 50..58
        0,    71,                                                         // unit-list flags
        0,                                                                // carrier summary copy
        5,    0,          5,          100,                                // 60, 66, 67, 68
        0,    25,                                                         // music volume
        0x81, 0,          0x81,       0x81,                               // 43, 44, 62, 61
        0,    0x81,       0x81,       0, // display, 35, list sound, turn mode
        0x27, 0x10,                      // 10000
    });
    EXPECT_EQ(PackOptions(options), expected);
}

// The name has 11 characters, which the older-layout test counts on when it cuts the packed bytes.
// The flags, 16967 = 66 * 256 + 71, need both of their bytes and leave bit 1024 clear.
GameOptions Changed() {
    GameOptions options;
    options.AccountName = "Player, One";
    options.SpeechSystem = 3;
    options.BooleanOptions[3] = -1;
    options.NumericOptions[9] = 4;
    options.LookAroundOnLastMove = -1;
    options.EnemyCueOn = 0;
    options.UnitListFlags = 16967;
    options.CarrierSummaryCopy = -1;
    options.SapiRate = -7;
    options.MusicVolume = 100;
    options.Option62 = 0; // 61 and 62 keep their own values
    options.CombatBlowByBlow = -1;
    options.DisplayMode = 2;
    options.QuickSaveNames = 0;
    options.ListSoundOn = 0;
    options.TurnMode = 2;
    return options;
}

TEST(OptionsFile, RoundTripRestoresEveryFieldButTheTransientListBit) {
    GameOptions written = Changed();
    written.UnitListFlags |= 1024;
    GameOptions read;
    ASSERT_EQ(UnpackOptions(PackOptions(written), read), OptionsRead::Read);
    // The expected side drops the bit because it must not survive the trip; the remaining flags
    // still have to match.
    written.UnitListFlags &= ~1024;
    EXPECT_EQ(PackOptions(read), PackOptions(written));
    EXPECT_TRUE(read.ContinuousTurns());
}

TEST(OptionsFile, OlderShorterLayoutReadsWhatItHolds) {
    // These settings pack to 65 bytes. Version, name length and 11 name characters make 13; the
    // next 46 run from the speech system up to the byte before the display mode, and they are what
    // the older file keeps.
    std::string bytes = PackOptions(Changed());
    // Version 99 without the account name: 47 fixed bytes, the display mode, the end number.
    bytes = Bytes({99}) + bytes.substr(1 + 1 + 11, 46) + Bytes({1, 0x27, 0x10});
    ASSERT_EQ(bytes.size(), 50u);
    GameOptions read;
    ASSERT_EQ(UnpackOptions(bytes, read), OptionsRead::Read);
    EXPECT_EQ(read.AccountName, "");
    // This is the 1 appended above and not the 2 of Changed(), which proves that the display mode
    // is looked for right after the 46 bytes.
    EXPECT_EQ(read.DisplayMode, 1);
    EXPECT_EQ(read.QuickSaveNames, -1); // not in the file: start value
    EXPECT_EQ(read.TurnMode, 0);
    EXPECT_EQ(read.CombatBlowByBlow, 0);
    EXPECT_EQ(read.MusicVolume, 100);
}

TEST(OptionsFile, UnknownSpeechSystemReadsAsScreenReader) {
    GameOptions options;
    // 2 must not make the whole read fail; it falls back to 1, while 1 and 3 are read as they
    // stand.
    options.SpeechSystem = 2;
    GameOptions read;
    ASSERT_EQ(UnpackOptions(PackOptions(options), read), OptionsRead::Read);
    EXPECT_EQ(read.SpeechSystem, 1);
}

TEST(OptionsFile, CutShortFileIsShortAndChangesNothing) {
    const std::string bytes = PackOptions(Changed());
    // Of the 65 bytes, length 1 leaves just the version, 10 ends after 8 of the 11 name
    // characters, and 64 lacks the second half of the end number.
    for (size_t length : {size_t{1}, size_t{10}, bytes.size() - 1}) {
        GameOptions read;
        EXPECT_EQ(UnpackOptions(bytes.substr(0, length), read), OptionsRead::Short) << length;
        // Values read before the cut must not reach the caller's options, so the target still
        // packs like a fresh one.
        EXPECT_EQ(PackOptions(read), PackOptions(GameOptions{})) << length;
    }
}

// GoogleTest builds a new fixture for each test, so answers, spoken texts and speechSetUps add up
// over several Load() calls within one test but do not carry over to the next.
class OptionsFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name keeps the folders of different tests apart, since the seed can be the
        // same for all of them.
        folder = fs::temp_directory_path() /
                 ("vellumar-options-" +
                  std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An aborted run skips TearDown, so what it left behind is cleared first.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    void Write(const std::string& bytes) {
        // The unnamed stream is closed at the end of this statement, so the bytes are in the file
        // before a following Load() opens it.
        std::ofstream(folder / "options.ini", std::ios::binary) << bytes;
    }
    std::vector<std::string> FileNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    }
    // A missing file reads as an empty string here; a test about absence has to ask the file
    // system instead.
    std::string Read() {
        std::ifstream in(folder / "options.ini", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    LoadOptionsResult Load() {
        return LoadOptions(options, folder, services,
                           [this](int16_t kind) { speechSetUps.push_back(kind); });
    }
    fs::path folder;
    GameOptions options;
    test::RecordingServices services;
    std::vector<int16_t> speechSetUps;
};

TEST_F(OptionsFolder, SavedFileIsReadBackAndNoTemporaryStays) {
    ASSERT_TRUE(SaveOptionsFile(Changed(), folder));
    EXPECT_EQ(FileNames(), std::vector<std::string>{"options.ini"});
    EXPECT_EQ(Load(), LoadOptionsResult::Loaded);
    EXPECT_EQ(PackOptions(options), PackOptions(Changed()));
    EXPECT_TRUE(services.asked.empty());
}

// A disk that fills up during the write (here a file-size limit in a child process, which
// ignores SIGXFSZ as the program does): the save fails, the old file stays whole and no
// temporary file remains.
TEST_F(OptionsFolder, AFullDiskKeepsTheOldFileAndLeavesNoTemporary) {
    const std::string old = PackOptions(GameOptions{});
    Write(old);
    // A file-size limit holds for a whole process, so a child takes it and the test process can go
    // on writing.
    const pid_t child = ::fork();
    if (child == 0) {
        // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with
        // an error that the save can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit tiny{8, 8};
        const bool saved =
            ::setrlimit(RLIMIT_FSIZE, &tiny) == 0 && SaveOptionsFile(Changed(), folder);
        ::_exit(saved ? 1 : 0);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reported success";
    EXPECT_EQ(Read(), old);
    EXPECT_EQ(FileNames(), std::vector<std::string>{"options.ini"});
}

TEST_F(OptionsFolder, FirstRunAsksAndWritesTheFirstRunValues) {
    services.AnswerPickList("eSpeak NG voice", "Type of speech");
    services.AnswerMsgBox(kAnswerNo, "Braille");
    services.AnswerMsgBox(kAnswerYes, "video display");
    EXPECT_EQ(Load(), LoadOptionsResult::FirstRun);
    EXPECT_TRUE(services.AllAnswersUsed());
    // Speech is set up twice, first as 1 and then as the 3 that was picked; the order counts.
    EXPECT_EQ(speechSetUps, (std::vector<int16_t>{1, 3}));
    // Read from the disk to show what was written. First-run values are not those of a fresh
    // GameOptions: music is 20 instead of 25, the flags 16967 instead of 71.
    GameOptions saved;
    ASSERT_EQ(UnpackOptions(Read(), saved), OptionsRead::Read);
    EXPECT_EQ(saved.SpeechSystem, 3);
    EXPECT_EQ(saved.DisplayMode, 1);
    EXPECT_EQ(saved.MusicVolume, 20);
    EXPECT_EQ(saved.UnitListFlags, 16967);
    EXPECT_EQ(saved.SapiVolume, 85);
}

TEST_F(OptionsFolder, CancelledFirstRunWritesNothing) {
    services.AnswerPickList("");
    EXPECT_EQ(Load(), LoadOptionsResult::Cancelled);
    EXPECT_FALSE(fs::exists(folder / "options.ini"));
}

// An empty or cut-short file would otherwise leave the player without speech for good.
TEST_F(OptionsFolder, EmptyOrShortFileIsAFirstRunAndKeptUntilAnswered) {
    // The 30 bytes hold the whole name and 17 of the 46 bytes after it, so the cut falls among the
    // settings.
    for (const std::string& damaged : {std::string(), PackOptions(Changed()).substr(0, 30)}) {
        Write(damaged);
        services.AnswerPickList("");
        EXPECT_EQ(Load(), LoadOptionsResult::Cancelled);
        EXPECT_EQ(Read(), damaged);
    }
    EXPECT_TRUE(
        services.WasSaid("The settings file is damaged. Please choose your settings again."));
}

} // namespace
} // namespace vellumar
