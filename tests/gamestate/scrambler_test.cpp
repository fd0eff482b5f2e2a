/*
 * Checks the scrambling of text, from single strings through whole line files to the database that
 * ships with the build. A seed is split into three keys, the keys and a mode drive the scrambling
 * of each line, and a running total of the lines ends up in a trailer that mode 3 verifies on
 * reading. The tests climb the same path: round trips of one string, the key arithmetic,
 * hand-built files read back, files written and read by the library, and last the real database.
 * Where a total is passed along, one variable must carry it through the lines in order, because
 * the trailer is compared with the sum.
 */
#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "gamestate/scrambler.h"

namespace vellumar {
namespace {

std::string AllCodes() {
    std::string all;
    // The counter is an int because a char-sized one would wrap before it reached 256 and the loop
    // would not end.
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    return all;
}

TEST(ScrambleText, EveryCodeRoundTripsInEveryMode) {
    const ScrambleKeys keys = SplitScrambleSeed(kDatabaseSeed);
    const std::string all = AllCodes();
    std::string reversed(all.rbegin(), all.rend());
    for (int16_t mode = 0; mode <= 3; ++mode) {
        // The forward and reversed texts put nearly every code at two different positions, which
        // matters in modes that depend on position. The third text needs its explicit length: it
        // starts with a zero byte, so without the 4 it would be empty.
        for (const std::string& text : {all, reversed, std::string("\x00\x7f\x80\xff", 4)}) {
            ScrambleTotal scrambledSum = 0, unscrambledSum = 0;
            const std::string scrambled = ScrambleText(text, mode, keys, scrambledSum);
            ASSERT_EQ(scrambled.size(), text.size());
            EXPECT_EQ(UnscrambleText(scrambled, mode, keys, unscrambledSum), text)
                << "mode " << mode;
            // Both directions must sum to the same value, otherwise a reader could not compare its
            // own total with the one the writer stored.
            EXPECT_EQ(scrambledSum, unscrambledSum);
            if (mode == 0) {
                EXPECT_EQ(scrambledSum, 0);
            }
        }
    }
}

TEST(ScrambleText, ModeOneDependsOnPositionAndLength) {
    ScrambleTotal total = 0;
    const ScrambleKeys none;
    // By the formula below the second 'a' gets (2 + 2) = 4 and becomes 101, while the only 'a' of
    // a one-letter text gets (1 + 1) = 2 and becomes 99. So both comparisons differ from the 100
    // expected at position 1 of 2.
    const std::string aa = ScrambleText("aa", kScramblePosition, none, total);
    EXPECT_NE(aa[0], aa[1]);
    EXPECT_NE(ScrambleText("a", kScramblePosition, none, total)[0], aa[0]);
    // o = (i + L) mod 128: 'a' (97) at position 1 of 2 becomes 100.
    EXPECT_EQ(static_cast<uint8_t>(aa[0]), 100);
    // The flip mode is its own inverse: scrambling the scrambled text again must give back the
    // plain text.
    const std::string once = ScrambleText("Hello", kScrambleFlip, none, total);
    EXPECT_EQ(ScrambleText(once, kScrambleFlip, none, total), "Hello");
}

TEST(SplitScrambleSeed, DividesWithRoundingNotTruncation) {
    // The rows sit on and around the halfway points, where truncation, rounding up and rounding to
    // even part ways. The first key is the remainder by 32; the other two are the rounded
    // quotients by 32 and 1024. For 1536 the quotient by 32 is 48, yet 16 is expected, which fits
    // a wrap at 32.
    struct Case {
        int16_t seed;
        ScrambleKeys keys;
    } const cases[] = {
        {0, {0, 0, 0}},    {15, {15, 0, 0}},   // 15/32 rounds down
        {17, {17, 1, 0}},                      // 17/32 rounds up
        {16, {16, 0, 0}},                      // 0.5 rounds to even 0
        {48, {16, 2, 0}},                      // 1.5 rounds to even 2
        {512, {0, 16, 0}},                     // 512/1024 = 0.5 rounds to even 0
        {513, {1, 16, 1}}, {1536, {0, 16, 2}}, // 1.5 rounds to even 2
    };
    for (const auto& c : cases) {
        const ScrambleKeys keys = SplitScrambleSeed(c.seed);
        EXPECT_EQ(keys.first, c.keys.first) << c.seed;
        EXPECT_EQ(keys.second, c.keys.second) << c.seed;
        EXPECT_EQ(keys.third, c.keys.third) << c.seed;
    }
}

// Bytes of a scrambled file with the given plain lines and mode, built line by line here
// rather than by ScrambleLines, plus an optional trailer total.
std::string FileOf(const std::vector<std::string>& lines, int16_t mode, int16_t seed,
                   ScrambleTotal* trailer, ScrambleTotal trailerDelta = 0) {
    // The total runs through the lines in file order. A null trailer pointer leaves the trailer
    // line out, and a nonzero trailerDelta writes a wrong sum into it.
    const ScrambleKeys keys = SplitScrambleSeed(seed);
    ScrambleTotal total = 0;
    // The mode line is plain text and stays out of the total. Mode 0 has no such line, so a file
    // without one is read as mode 0.
    std::string out = mode == 0 ? "" : "/" + std::to_string(mode) + "\r\n";
    for (const auto& line : lines)
        out += ScrambleText(line, mode, keys, total) + "\r\n";
    // The total is handed out before the trailer itself is scrambled, since that call also gets
    // the total; the number written covers the text lines only.
    if (trailer) {
        *trailer = total;
        out +=
            ScrambleText("////" + std::to_string(total + trailerDelta), mode, keys, total) + "\r\n";
    }
    return out;
}

TEST(UnscrambleLines, ModeThreeChecksItsTotal) {
    const std::vector<std::string> plain = {"Oak, Ash", "=", "Speech: 65,05"};
    ScrambleTotal total = 0;
    std::vector<std::string> lines;

    // Reading stops at a trailer that matches, so the bytes behind it must not turn into a fourth
    // line.
    EXPECT_TRUE(UnscrambleLines(FileOf(plain, 3, 99, &total) + "ignored after", 99, lines));
    EXPECT_EQ(lines, plain);

    // The lines still hold the three texts of the good read here, so finding them empty shows that
    // a refused read clears its output.
    EXPECT_FALSE(UnscrambleLines(FileOf(plain, 3, 99, &total, 1), 99, lines));
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(UnscrambleLines(FileOf(plain, 3, 99, nullptr), 99, lines)); // cut short
    EXPECT_TRUE(lines.empty());
    // Seeds 98 and 99 split into the keys 2, 3, 0 and 3, 3, 0, so one step in one key is enough
    // for the file to be refused.
    EXPECT_FALSE(UnscrambleLines(FileOf(plain, 3, 98, &total), 99, lines)); // other seed
    // A mode 3 file that ends right after its mode line has no trailer to check and fails like the
    // one cut short.
    EXPECT_FALSE(UnscrambleLines("/3\r\n", 99, lines));
}

TEST(UnscrambleLines, OtherModesAndLineEnds) {
    std::vector<std::string> lines;
    // No mode line: mode 0, and the first line is text.
    ScrambleTotal none = 0;
    const std::string flipped = ScrambleText("first", 0, {}, none);
    // The first line ends in a bare LF and the last has no line end at all; both must still come
    // out as lines.
    EXPECT_TRUE(UnscrambleLines(flipped + "\n" + flipped, 0, lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "first"}));
    // In modes 1 and 2 a trailer-like line is text like any other.
    for (int16_t mode : {1, 2}) {
        const std::vector<std::string> plain = {"////12", "x"};
        EXPECT_TRUE(UnscrambleLines(FileOf(plain, mode, 7, nullptr), 7, lines));
        EXPECT_EQ(lines, plain);
    }
    // LF and CR line ends read like CR LF.
    std::string crlf = FileOf({"ab", "cd"}, 2, 7, nullptr);
    std::string lf, cr;
    // Dropping one half of the CR LF pairs works only because the scrambled text holds neither
    // byte itself; otherwise a text byte would vanish too.
    for (char c : crlf) {
        if (c != '\r') lf += c;
        if (c != '\n') cr += c;
    }
    for (const std::string& bytes : {lf, cr}) {
        EXPECT_TRUE(UnscrambleLines(bytes, 7, lines));
        EXPECT_EQ(lines, (std::vector<std::string>{"ab", "cd"}));
    }
}

TEST(ScrambleLines, WritesWhatUnscrambleReadsAndRefusesUnreadableLines) {
    // The empty string must survive as an empty line, so two line ends in a row may not be merged.
    const std::vector<std::string> plain = {"Amber, Ash", "=", "", "Music volume: 59,09"};
    for (int16_t mode = 0; mode <= 3; ++mode) {
        std::string bytes, error;
        ASSERT_TRUE(ScrambleLines(plain, mode, kDatabaseSeed, bytes, error)) << error;
        std::vector<std::string> lines;
        EXPECT_TRUE(UnscrambleLines(bytes, kDatabaseSeed, lines));
        EXPECT_EQ(lines, plain) << "mode " << mode;
    }
    std::string bytes, error;
    // A byte that would scramble into a line end cannot be stored.
    EXPECT_FALSE(ScrambleLines({std::string(1, static_cast<char>(0x8A))}, 0, 0, bytes, error));
    // In mode 3 a text that begins like a trailer would be taken for the trailer on reading. The
    // same start is accepted in modes 1 and 2, as tested above.
    EXPECT_FALSE(ScrambleLines({"////5"}, 3, 0, bytes, error));
    // Modes run from 0 to 3.
    EXPECT_FALSE(ScrambleLines({"x"}, 4, 0, bytes, error));
}

TEST(UnscrambleFile, MissingFileOrFolderFails) {
    // The old content shows that a failed read empties the output. The result is 0 on failure and
    // -1 on success.
    std::vector<std::string> lines = {"stale"};
    EXPECT_EQ(UnscrambleFile("/nonexistent/database1.db", kDatabaseSeed, lines), 0);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(UnscrambleFile(std::filesystem::temp_directory_path(), kDatabaseSeed, lines), 0);
}

// The database the build scrambled decodes with the program's seed into the two name-part
// lists and the option lines, each ended by "=".
TEST(Database, BuiltFileDecodesIntoNamePartsAndOptionLines) {
    const std::filesystem::path file = std::filesystem::path(VELLUMAR_PROGRAM_DIR) / "database1.db";
    std::vector<std::string> lines;
    // This has to be an ASSERT: without the decoded lines the rest of the test has nothing to
    // parse.
    ASSERT_EQ(UnscrambleFile(file, kDatabaseSeed, lines), -1) << file;

    size_t at = 0;
    // Reads one comma-separated list that may span several lines, up to an item starting with "=".
    // The position is shared by reference, so each call goes on where the last one stopped, and
    // the option lines begin where the second list ends.
    const auto readWords = [&] {
        std::vector<std::string> words;
        for (; at < lines.size(); ++at) {
            size_t start = 0;
            const std::string& line = lines[at];
            // With "Oak, Ash" (8 characters) the items end at 3 and 8; start then becomes 9 and
            // the loop ends. The <= admits an empty item after a closing comma, which is dropped
            // below.
            while (start <= line.size()) {
                size_t end = line.find(',', start);
                if (end == std::string::npos) end = line.size();
                std::string item = line.substr(start, end - start);
                // For an item of blanks only, the search gives npos and the erase removes
                // everything, so the item counts as empty.
                item.erase(0, item.find_first_not_of(' '));
                if (!item.empty() && item[0] == '=') {
                    // Steps past the line with the "=" before returning, otherwise the next list
                    // would start on that same line and come back empty.
                    ++at;
                    return words;
                }
                if (!item.empty()) words.push_back(item);
                start = end + 1;
            }
        }
        // A fatal ASSERT cannot be used in a lambda that returns a value, so the failure is
        // recorded and the words read so far are returned.
        ADD_FAILURE() << "a word list has no \"=\" item";
        return words;
    };
    const auto first = readWords();
    const auto second = readWords();
    EXPECT_GE(first.size(), 20u);
    EXPECT_GE(second.size(), 20u);

    const std::set<int> kinds = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    std::set<int> ids;
    bool ended = false;
    for (; at < lines.size(); ++at) {
        const std::string& line = lines[at];
        if (!line.empty() && line[0] == '=') {
            ended = true;
            break;
        }
        // The last five characters are the id, a comma and the kind, and this check keeps the
        // subtraction below from going under zero. "Music volume: 59,09" has 19 characters:
        // characters 14 and 15 (from 0) give id 59, the last two give kind 9.
        ASSERT_GT(line.size(), 5u) << line;
        const int id = std::stoi(line.substr(line.size() - 5, 2));
        const int kind = std::stoi(line.substr(line.size() - 2));
        EXPECT_TRUE(kinds.count(kind)) << line;
        EXPECT_TRUE(ids.insert(id).second) << "id twice: " << line;
        // The voice options name the voice this build speaks with, not a Windows one.
        EXPECT_EQ(line.find("SAPI"), std::string::npos) << line;
        // An rfind from position 0 that gives 0 is a test for a prefix.
        if (id >= 66 && id <= 68) EXPECT_EQ(line.rfind("eSpeak NG ", 0), 0u) << line;
    }
    EXPECT_TRUE(ended) << "the option lines have no \"=\" line";
    // These options must be present; other ids are allowed as long as they are unique and of a
    // known kind.
    for (int id : {1,  21, 23, 24, 25, 26, 35, 40, 41, 42, 43, 44, 46, 50, 51, 52, 53, 54, 55,
                   56, 57, 58, 59, 61, 63, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76})
        EXPECT_TRUE(ids.count(id)) << "no line for option " << id;
}

} // namespace
} // namespace vellumar
