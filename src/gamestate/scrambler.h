// The text scrambler: keeps a sound pack's names and the name-and-options database from
// being read as plain text. Scrambled files are decoded in memory, never through a file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vellumar {

// 0 flips the top bit; 1 shifts each code by its position and the length; 2 also mixes in
// the three parameters; 3 as 2, and a scrambled file ends with a checked total.
enum ScrambleMode : int16_t {
    kScrambleFlip = 0,
    kScramblePosition = 1,
    kScrambleKeyed = 2,
    kScrambleKeyedTotal = 3
};

struct ScrambleKeys {
    int16_t first = 0;
    int16_t second = 0;
    int16_t third = 0;
};

// The seed of "database1.db"; start-up and the build tool must agree on it.
constexpr int16_t kDatabaseSeed = 23417;
constexpr ScrambleMode kDatabaseMode = kScrambleKeyedTotal;
constexpr const char* kDatabaseFileName = "database1.db";

// The running sum of scrambled codes that modes 1 to 3 keep (mode 0 adds nothing).
using ScrambleTotal = int64_t;

// Scrambles one line (codes 0-255); the result has the same length. Adds the new codes to
// `total` in modes 1 to 3.
std::string ScrambleText(std::string_view text, int16_t mode, const ScrambleKeys& keys,
                         ScrambleTotal& total);
// The exact inverse of ScrambleText; adds the scrambled codes to `total` in modes 1 to 3.
std::string UnscrambleText(std::string_view text, int16_t mode, const ScrambleKeys& keys,
                           ScrambleTotal& total);

// The three parameters of a seed: the low five bits, then the next five and the rest, each
// divided with rounding (halves to even) rather than truncation.
ScrambleKeys SplitScrambleSeed(int16_t seed);

// Decodes the bytes of a scrambled text file into its plain lines. Lines end with CR LF, LF
// or CR. A first line "/1", "/2" or "/3" sets the mode, anything else means mode 0. Mode 3
// needs the trailer line "////<total>" with the right total; lines after it are ignored.
// False (and no lines) when a mode-3 file has no trailer or a wrong one.
bool UnscrambleLines(std::string_view bytes, int16_t seed, std::vector<std::string>& lines);

// Reads a scrambled file and decodes it in memory. -1 when it was read and passed its check,
// 0 when it cannot be read or fails the check (and `lines` is then empty).
int16_t UnscrambleFile(const std::filesystem::path& source, int16_t seed,
                       std::vector<std::string>& lines);

// The bytes of a scrambled text file holding `lines` in `mode`, with its mode line (modes 1
// to 3) and, in mode 3, its trailer; lines end with CR LF. False, with the reason in `error`,
// when a line holds a line end or would scramble into one (it could not be read back).
bool ScrambleLines(const std::vector<std::string>& lines, int16_t mode, int16_t seed,
                   std::string& bytes, std::string& error);

} // namespace vellumar
