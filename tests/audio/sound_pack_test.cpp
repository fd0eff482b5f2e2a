/*
 * Packs small temporary folders of sound files into one file and checks the index, the stored
 * bytes, the refusals and the name lookup. Helpers build WAV images byte by byte, and the fixture
 * gives each of its tests a fresh folder tree. The usual path is to write wave files, call
 * CreateSoundPack, then read the result back with ReadSoundPackIndex. One test parses WAV bytes in
 * memory and needs no folders.
 */
#include "audio/sound_pack.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace vellumar::audio {
namespace {

namespace fs = std::filesystem;

// Least significant byte first, whatever the byte order of the machine: 0x01020304 is appended as
// 04 03 02 01.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void PutId(std::vector<uint8_t>& b, const char* id) {
    b.insert(b.end(), id, id + 4);
}

// A PCM WAV file; with `fact` a 12-byte fact chunk sits between the format and the data.
std::vector<uint8_t> MakeWave(size_t dataBytes, bool fact = false, uint16_t channels = 1) {
    std::vector<uint8_t> b;
    b.reserve(60 + dataBytes);
    PutId(b, "RIFF");
    // The RIFF size leaves out the first 8 bytes of the file: with 56 data bytes it is 92 for a
    // file of 100. A fact chunk adds an 8-byte head and a 4-byte body.
    Put32(b, static_cast<uint32_t>(36 + dataBytes + (fact ? 12 : 0)));
    PutId(b, "WAVE");
    PutId(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, channels);
    Put32(b, 22050);
    Put32(b, 22050u * 2 * channels);
    Put16(b, static_cast<uint16_t>(2 * channels));
    Put16(b, 16);
    if (fact) PutId(b, "fact"), Put32(b, 4), Put32(b, static_cast<uint32_t>(dataBytes / 2));
    PutId(b, "data");
    Put32(b, static_cast<uint32_t>(dataBytes));
    for (size_t i = 0; i < dataBytes; ++i)
        b.push_back(static_cast<uint8_t>(i * 7 + 3));
    return b;
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    // The stream is a temporary, closed at the end of this statement, so the file can be read as
    // soon as the function returns.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> RawBytes(size_t n) {
    return std::vector<uint8_t>(n, 0x11);
}

class SoundPackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep tests that run side by side out of each other's
        // folders.
        root = fs::temp_directory_path() /
               ("sound_pack_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so leftovers of a run that ended early are cleared first.
        fs::remove_all(root);
        fs::create_directories(root / "waves");
        fs::create_directories(root / "sounds");
        fs::create_directories(root / "program");
    }
    void TearDown() override { fs::remove_all(root); }
    std::string Path(const char* name) const { return (root / name).string(); }
    fs::path root;
};

TEST_F(SoundPackTest, CreatedFromFolderAndIndexReadBack) {
    const std::vector<uint8_t> a = MakeWave(56); // 100 bytes in all
    WriteFile(root / "waves" / "a.wav", a);
    // These bytes are no WAV file, yet the file is expected in the pack: the extension decides, in
    // either case.
    WriteFile(root / "waves" / "b.WAV", RawBytes(50));
    WriteFile(root / "waves" / "c.txt", RawBytes(10));
    const std::string pack = Path("sounds/effects.sp");

    const CreatePackResult made = CreateSoundPack(Path("waves"), pack);
    ASSERT_TRUE(made.created) << made.error;
    EXPECT_EQ(made.count, 2);
    // The sound data starts at byte offset 100000, so the size is 100000 + 100 + 50. Positions in
    // the index count from 1, which makes them 100001 and 100001 + 100 = 100101.
    EXPECT_EQ(fs::file_size(pack), 100150u);

    SoundPackIndex index;
    ASSERT_EQ(ReadSoundPackIndex(pack, index), PackIndexResult::Ok);
    ASSERT_EQ(index.entries.size(), 2u);
    EXPECT_EQ(index.entries[0].name, "A.WAV");
    EXPECT_EQ(index.entries[0].dataPosition, 100001);
    EXPECT_EQ(index.entries[0].dataLength, 100);
    EXPECT_EQ(index.entries[1].name, "B.WAV");
    EXPECT_EQ(index.entries[1].dataPosition, 100101);
    EXPECT_EQ(index.entries[1].dataLength, 50);

    // The names are not stored in the clear, nor the samples after the header.
    std::ifstream in(pack, std::ios::binary);
    std::vector<char> head(100);
    in.read(head.data(), 100);
    EXPECT_EQ(std::string(head.data() + 8, 5).find("A.WAV"), std::string::npos);

    std::vector<uint8_t> file;
    ASSERT_TRUE(ReadPackEntryFile(index, index.entries[0], file));
    EXPECT_EQ(file, a);
    WaveData wave;
    ASSERT_TRUE(ParseWaveFile(file, wave));
    EXPECT_EQ(wave.samples, std::vector<uint8_t>(a.begin() + 44, a.end()));
}

TEST_F(SoundPackTest, NameLengthsAndShortFiles) {
    // 22 + 4 = 26 characters is the longest name that fits. A file with one more is left out with
    // a warning, and the pack is still made.
    const std::string name26 = std::string(22, 'x') + ".wav";
    const std::string name27 = std::string(23, 'y') + ".wav";
    WriteFile(root / "waves" / name26, RawBytes(30)); // 44 bytes or less: stored unchanged
    WriteFile(root / "waves" / name27, RawBytes(30));
    const CreatePackResult made = CreateSoundPack(Path("waves"), Path("sounds/n.sp"));
    ASSERT_TRUE(made.created);
    EXPECT_EQ(made.count, 1);
    ASSERT_EQ(made.warnings.size(), 1u);
    EXPECT_EQ(made.warnings[0], NameTooLongMessage(name27));
    SoundPackIndex index;
    ASSERT_EQ(ReadSoundPackIndex(Path("sounds/n.sp"), index), PackIndexResult::Ok);
    EXPECT_EQ(index.entries[0].name, std::string(22, 'X') + ".WAV");
    std::ifstream in(Path("sounds/n.sp"), std::ios::binary);
    in.seekg(100000);
    std::vector<char> stored(30);
    in.read(stored.data(), 30);
    EXPECT_EQ(std::vector<uint8_t>(stored.begin(), stored.end()), RawBytes(30));
}

TEST_F(SoundPackTest, MissingOrEmptyFolderIsAnError) {
    const CreatePackResult missing = CreateSoundPack(Path("nowhere"), Path("sounds/x.sp"));
    EXPECT_FALSE(missing.created);
    EXPECT_FALSE(missing.error.empty());
    // A folder with only other kinds of file counts as empty, and neither failed call may leave a
    // pack file behind.
    WriteFile(root / "waves" / "notes.txt", RawBytes(5));
    const CreatePackResult empty = CreateSoundPack(Path("waves"), Path("sounds/x.sp"));
    EXPECT_FALSE(empty.created);
    EXPECT_FALSE(empty.error.empty());
    EXPECT_FALSE(fs::exists(Path("sounds/x.sp")));
}

// A file is a pack only when laid out as the creator writes one; random bytes, a count
// beyond the index area or an entry pointing outside the file are not read as a pack.
TEST_F(SoundPackTest, FilesNotLaidOutAsAPackAreRefused) {
    WriteFile(root / "waves" / "a.wav", MakeWave(100));
    ASSERT_TRUE(CreateSoundPack(Path("waves"), Path("good.sp")).created);
    std::ifstream in(Path("good.sp"), std::ios::binary);
    const std::vector<uint8_t> good{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    // Overwrites bytes in a copy of the good pack and keeps its size, so a row differs from a
    // valid pack only there. The bytes must fit inside the pack, as std::copy does not grow it.
    const auto changed = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> pack = good;
        std::copy(bytes.begin(), bytes.end(), pack.begin() + static_cast<long>(at));
        return pack;
    };
    // Longer than the index area, so the refusal has to come from the contents and not the size.
    // The fixed seed gives the same bytes in every run.
    std::vector<uint8_t> noise(120000);
    uint32_t state = 12345;
    for (uint8_t& b : noise)
        b = static_cast<uint8_t>((state = state * 1103515245U + 12345U) >> 16);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        PackIndexResult expected;
    };
    // Offset 98999 holds the entry count; 0, 4 and 8 are the first entry's position, length and
    // name. Position 16 lies inside the index area, and 65535 bytes from offset 100000 run past
    // the end of this 100144-byte file.
    const Case cases[] = {
        {"the pack as made", good, PackIndexResult::Ok},
        {"random bytes", noise, PackIndexResult::NotAPack},
        {"too short for the count", RawBytes(500), PackIndexResult::NotAPack},
        {"65535 entries claimed", changed(98999, {0xFF, 0xFF, 0, 0}), PackIndexResult::NotAPack},
        {"a negative count", changed(98999, {0xFF, 0xFF, 0xFF, 0xFF}), PackIndexResult::NotAPack},
        {"a file before the data", changed(0, {0x10, 0, 0, 0}), PackIndexResult::NotAPack},
        {"a file past the end", changed(4, {0xFF, 0xFF, 0, 0}), PackIndexResult::NotAPack},
        {"a file without a name", changed(8, {0}), PackIndexResult::NotAPack},
        {"no entries", changed(98999, {0, 0, 0, 0}), PackIndexResult::Empty},
    };
    for (const Case& c : cases) {
        WriteFile(root / "test.sp", c.bytes);
        SoundPackIndex index;
        EXPECT_EQ(ReadSoundPackIndex(Path("test.sp"), index), c.expected) << c.name;
        EXPECT_EQ(index.entries.empty(), c.expected != PackIndexResult::Ok) << c.name;
    }
    EXPECT_EQ(PackIndexMessage(PackIndexResult::NotAPack, "junk.sp"),
              "junk.sp is not a sound pack.");
    EXPECT_EQ(PackIndexMessage(PackIndexResult::Empty, "x.sp"),
              "Sound pack x.sp is empty or not found.");
}

TEST(WaveFile, FactChunkAndRefusals) {
    WaveData wave;
    // The fact chunk moves the samples from offset 44 to 56, so a parser that relied on a fixed
    // header size would fail here.
    const std::vector<uint8_t> withFact = MakeWave(40, true);
    ASSERT_TRUE(ParseWaveFile(withFact, wave));
    EXPECT_EQ(wave.samples.size(), withFact.size() - 56);
    EXPECT_EQ(wave.samples.size(), 40u);
    ASSERT_TRUE(ParseWaveFile(MakeWave(8, false, 2), wave));
    EXPECT_EQ(wave.channels, 2);
    std::vector<uint8_t> notRiff = MakeWave(8);
    notRiff[0] = 'X';
    EXPECT_FALSE(ParseWaveFile(notRiff, wave));
    std::vector<uint8_t> truncated = MakeWave(8);
    // The format body spans bytes 20 to 35, so the file now ends in the middle of it.
    truncated.resize(30);
    EXPECT_FALSE(ParseWaveFile(truncated, wave));
}

TEST_F(SoundPackTest, ValidSoundFileAgainstPackAndFolders) {
    WriteFile(root / "waves" / "HIT2.WAV", MakeWave(8));
    ASSERT_TRUE(CreateSoundPack(Path("waves"), Path("sounds/p.sp")).created);
    SoundPackIndex index;
    ASSERT_EQ(ReadSoundPackIndex(Path("sounds/p.sp"), index), PackIndexResult::Ok);
    WriteFile(root / "sounds" / "Boom.wav", MakeWave(8));
    WriteFile(root / "program" / "shot.WAV", MakeWave(8));
    // The waves folder is not listed, so HIT2.WAV can be found only through the pack.
    const SoundFolders folders{"", Path("sounds"), Path("program")};

    // -1 means valid, 0 not. The pack holds HIT2.WAV, so hit*3 passes because 2 is within 3, while
    // hit*1 stops short of it. The number after a slash passes at 50 and fails at 150, text in
    // braces is ignored in the lookup, and a path leading out of the folder is refused.
    const std::pair<const char*, int16_t> cases[] = {
        {"hit*3.wav", -1},   {"hit*1.wav", 0},    {"hit*x.wav", 0},  {"HIT2.wav", -1},
        {"boom.wav/50", -1}, {"boom.wav/150", 0}, {"boom.wav/x", 0}, {"shot{old}.wav", -1},
        {"missing.wav", 0},  {"hit*3", 0},        {"p.sp", -1},      {"../program/shot.wav", 0},
    };
    for (auto [name, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ValidSoundFile(name, "p.sp", index, folders), expected);
    }
    // With no pack named, only the folders count, even while a pack is still open.
    EXPECT_EQ(ValidSoundFile("hit2.wav", "", index, folders), 0);
    EXPECT_EQ(ValidSoundFile("boom.wav", "", index, folders), -1);
}

} // namespace
} // namespace vellumar::audio
