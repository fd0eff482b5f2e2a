/*
 * Checks how the text of sounds.ini becomes SoundSettings and how lines it cannot use are
 * reported. Most cases pass text straight to ReadSoundsIni, which fills the settings and collects
 * unrecognised lines; a separate step turns those lines into messages. The last test goes through
 * LoadSoundSettings and real folders, where a missing file is first copied from the program
 * folder.
 */
#include "audio/sound_settings.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace vellumar::audio {
namespace {

struct IniCase {
    const char* text;
    int16_t samples, oggs, mp3s;
    bool software;
};

TEST(SoundsIni, KeysValuesAndLimits) {
    // Limits differ by key. A sample count out of range, such as 10 or 150, falls back to the
    // default of 30, while stream counts are pulled to the nearest limit: 250 becomes 100, and 0
    // or -3 becomes 1. The rows also cover all three line endings.
    const IniCase cases[] = {
        {"sound buffers=50", 50, 20, 20, false},
        {"SOUND BUFFERS = 10", 30, 20, 20, false},
        {"SOUND BUFFERS = 150", 30, 20, 20, false},
        {"SOUND BUFFERS", 30, 20, 20, false}, // a bare key stands for 1
        {"SOUND BUFFERS = 40 ' forty slots\n' only a comment\n", 40, 20, 20, false},
        {"SOUND BUFFERS = 20.5", 20, 20, 20, false}, // halves round to even
        {"OGG BUFFERS = 250\r\nMP3 BUFFERS = 5", 30, 100, 5, false},
        {"OGG BUFFERS = 0\rMP3 BUFFERS = -3", 30, 1, 1, false},
        {"software buffers\nhrtf = 2\nMINIMAL SOUNDS\nmodify frequency=1", 30, 20, 20, true},
        {"SOFTWARE BUFFERS = 1\nSOFTWARE BUFFERS = 0", 30, 20, 20, false}, // last wins
        {"SOUND BUFFERS = abc", 30, 20, 20, false},
    };
    for (const IniCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Fresh settings for each row, so a value from an earlier row cannot pass for a default.
        SoundSettings settings;
        std::vector<std::string> unrecognised;
        ReadSoundsIni(c.text, settings, unrecognised);
        EXPECT_EQ(settings.SampleSlotCount, c.samples);
        EXPECT_EQ(settings.OggSlotCount, c.oggs);
        EXPECT_EQ(settings.Mp3SlotCount, c.mp3s);
        EXPECT_EQ(settings.SoftwareBuffers, c.software);
        EXPECT_TRUE(unrecognised.empty());
    }
}

TEST(SoundsIni, UnrecognisedLineIsReportedAndReadingGoesOn) {
    SoundSettings settings;
    std::vector<std::string> unrecognised;
    // The bad line comes first, so the 60 shows that reading went on. It is reported in capitals,
    // with its comment and the spaces before it cut off.
    ReadSoundsIni("volume = 3 ' loud\nSOUND BUFFERS = 60\n", settings, unrecognised);
    ASSERT_EQ(unrecognised.size(), 1u);
    EXPECT_EQ(UnrecognisedSoundsIniMessage(unrecognised[0]),
              "Error in sounds.ini file - unrecognized parameter in line VOLUME = 3");
    EXPECT_EQ(settings.SampleSlotCount, 60);
}

// A file of junk gives a handful of messages, the rest counted in one; a long line is
// quoted by its start only.
TEST(SoundsIni, ManyBadLinesAreToldInAFewMessages) {
    std::vector<std::string> lines(100000, "JUNK");
    lines[0] = std::string(5000, 'X');
    const std::vector<std::string> messages = UnrecognisedSoundsIniMessages(lines);
    // The extra message is the closing count of the lines not quoted. Two lines stay under the
    // limit and get no such message.
    ASSERT_EQ(messages.size(), kToldSoundsIniLines + 1);
    EXPECT_EQ(messages[0],
              "Error in sounds.ini file - unrecognized parameter in line " + std::string(80, 'X'));
    EXPECT_EQ(messages[1], "Error in sounds.ini file - unrecognized parameter in line JUNK");
    EXPECT_EQ(messages.back(), "Error in sounds.ini file - " +
                                   std::to_string(100000 - kToldSoundsIniLines) +
                                   " more lines with unrecognized parameters");
    EXPECT_EQ(UnrecognisedSoundsIniMessages({"A", "B"}).size(), 2u);
    EXPECT_TRUE(UnrecognisedSoundsIniMessages({}).empty());
}

TEST(SoundsIni, CopiedFromProgramFolderWhenMissing) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("sounds_ini_" + std::to_string(::getpid()));
    fs::create_directories(root / "data");
    fs::create_directories(root / "program");
    // The name differs in case from sounds.ini, so the lookup must ignore case. 44 is not the
    // default, so it can only come from this file.
    std::ofstream(root / "program" / "Sounds.INI") << "SOUND BUFFERS = 44\r\n";
    std::vector<std::string> unrecognised;
    const SoundSettings settings =
        LoadSoundSettings((root / "data").string(), (root / "program").string(), unrecognised);
    EXPECT_EQ(settings.SampleSlotCount, 44);
    EXPECT_TRUE(fs::exists(root / "data" / "sounds.ini"));

    // Missing from both folders: the defaults, without a word.
    const SoundSettings none = LoadSoundSettings((root / "nothing").string(), "", unrecognised);
    EXPECT_EQ(none.SampleSlotCount, 30);
    EXPECT_TRUE(unrecognised.empty());
    fs::remove_all(root);
}

} // namespace
} // namespace vellumar::audio
