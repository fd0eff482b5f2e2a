/*
 * Scrambles text line by line and reverses it, either by flipping the top bit of the bytes or by
 * shifting them by an offset taken from position, line length and, in the keyed modes, a seed.
 * ScrambleLines writes a control line naming the mode, except in flip mode, and UnscrambleLines
 * picks the mode from it. A running total of the scrambled bytes passes through the calls, and the
 * keyed-total mode checks it against a trailer line.
 */
#include "gamestate/scrambler.h"

#include <cmath>
#include <fstream>
#include <iterator>

namespace vellumar {

namespace {

constexpr std::string_view kTrailerPrefix = "////";

// The parameter of 1-based position i: second, third, first in turn; 0 in mode 1.
int64_t ParameterAt(size_t i, int16_t mode, const ScrambleKeys& keys) {
    if (mode == kScramblePosition) return 0;
    switch (i % 3) {
    case 1:
        return keys.second;
    case 2:
        return keys.third;
    default:
        return keys.first;
    }
}

// The result lies between 0 and 127; the second remainder keeps it so for a negative sum. Without
// a parameter, position 130 in a line of 200 gives 330 and so an offset of 74. Scrambling keeps
// the length, so both directions compute the same offsets.
uint8_t Offset(size_t i, size_t length, int16_t mode, const ScrambleKeys& keys) {
    const int64_t sum =
        static_cast<int64_t>(i) + static_cast<int64_t>(length) + ParameterAt(i, mode, keys);
    return static_cast<uint8_t>(((sum % 128) + 128) % 128);
}

// Its own inverse, so it serves both directions: 65 becomes 193 and 193 becomes 65.
std::string FlipTopBits(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(static_cast<uint8_t>(c) ^ 0x80);
    return out;
}

int16_t RoundHalfEven(double value) {
    return static_cast<int16_t>(std::nearbyint(value));
}

// Takes CR LF, a lone CR or a lone LF as one line end. Empty lines are kept, but a line end at the
// very end adds no empty line after it.
std::vector<std::string> SplitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(bytes.substr(start));
            break;
        }
        lines.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
        if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') ++start;
    }
    return lines;
}

bool ParseTotal(std::string_view digits, ScrambleTotal& total) {
    // Eighteen digits fit a signed 64-bit integer, so the sum below cannot overflow at that width.
    if (digits.empty() || digits.size() > 18) return false;
    total = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        total = total * 10 + (c - '0');
    }
    return true;
}

} // namespace

std::string ScrambleText(std::string_view text, int16_t mode, const ScrambleKeys& keys,
                         ScrambleTotal& total) {
    if (mode == kScrambleFlip) return FlipTopBits(text);
    std::string out(text);
    for (size_t i = 1; i <= out.size(); ++i) {
        const uint8_t code = static_cast<uint8_t>(out[i - 1]);
        // The sum wraps at 256: code 200 with offset 100 is stored as 44, and the subtraction in
        // UnscrambleText wraps back to 200.
        const auto scrambled = static_cast<uint8_t>(code + Offset(i, out.size(), mode, keys));
        out[i - 1] = static_cast<char>(scrambled);
        total += scrambled;
    }
    return out;
}

std::string UnscrambleText(std::string_view text, int16_t mode, const ScrambleKeys& keys,
                           ScrambleTotal& total) {
    if (mode == kScrambleFlip) return FlipTopBits(text);
    std::string out(text);
    for (size_t i = 1; i <= out.size(); ++i) {
        const uint8_t code = static_cast<uint8_t>(out[i - 1]);
        // Counted before the shift is undone, so both directions add up the same scrambled bytes.
        total += code;
        out[i - 1] =
            static_cast<char>(static_cast<uint8_t>(code - Offset(i, out.size(), mode, keys)));
    }
    return out;
}

// A negative seed counts as 0. Seed 2000 gives first 16 (2000 % 32), second 30 (976 / 32 = 30.5,
// half to even) and third 2 (1.95 rounded).
ScrambleKeys SplitScrambleSeed(int16_t seed) {
    const int value = seed < 0 ? 0 : seed;
    ScrambleKeys keys;
    keys.first = static_cast<int16_t>(value % 32);
    keys.second = RoundHalfEven((value % 1024) / 32.0);
    keys.third = RoundHalfEven(value / 1024.0);
    return keys;
}

bool UnscrambleLines(std::string_view bytes, int16_t seed, std::vector<std::string>& lines) {
    lines.clear();
    const ScrambleKeys keys = SplitScrambleSeed(seed);
    const std::vector<std::string> source = SplitLines(bytes);
    ScrambleTotal total = 0;
    int16_t mode = -1;
    for (const std::string& line : source) {
        // The first line settles the mode. If it is no control line, the text is in flip mode and
        // this line is already content.
        if (mode < 0) {
            if (line == "/1" || line == "/2" || line == "/3") {
                mode = static_cast<int16_t>(line[1] - '0');
                continue;
            }
            mode = kScrambleFlip;
            lines.push_back(UnscrambleText(line, mode, keys, total));
            continue;
        }
        // The trailer states the sum of the lines before it, so the total is noted before the
        // trailer's own bytes are added.
        const ScrambleTotal before = total;
        std::string plain = UnscrambleText(line, mode, keys, total);
        if (mode == kScrambleKeyedTotal && plain.starts_with(kTrailerPrefix)) {
            ScrambleTotal stated = 0;
            const bool good =
                ParseTotal(std::string_view(plain).substr(kTrailerPrefix.size()), stated) &&
                stated == before;
            if (!good) lines.clear();
            return good;
        }
        lines.push_back(std::move(plain));
    }
    // Without a trailer the text may be cut short, so nothing is returned.
    if (mode == kScrambleKeyedTotal) {
        lines.clear();
        return false;
    }
    return true;
}

// Returns -1 on success and 0 on failure. Binary mode matters because scrambled bytes can have any
// value.
int16_t UnscrambleFile(const std::filesystem::path& source, int16_t seed,
                       std::vector<std::string>& lines) {
    lines.clear();
    std::error_code error;
    if (!std::filesystem::is_regular_file(source, error)) return 0;
    std::ifstream in(source, std::ios::binary);
    if (!in) return 0;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return 0;
    return UnscrambleLines(bytes, seed, lines) ? -1 : 0;
}

// Refuses input that UnscrambleLines could not give back. After a failure bytes may hold the lines
// done so far.
bool ScrambleLines(const std::vector<std::string>& lines, int16_t mode, int16_t seed,
                   std::string& bytes, std::string& error) {
    bytes.clear();
    if (mode < kScrambleFlip || mode > kScrambleKeyedTotal) {
        error = "unknown scramble mode " + std::to_string(mode);
        return false;
    }
    const ScrambleKeys keys = SplitScrambleSeed(seed);
    ScrambleTotal total = 0;
    const auto append = [&](const std::string& plain, size_t number) {
        const std::string scrambled = ScrambleText(plain, mode, keys, total);
        // A scrambled byte can turn into a line end, as 138 does in flip mode by becoming 10, and
        // the reader would split the line there.
        if (scrambled.find_first_of("\r\n") != std::string::npos) {
            error = "line " + std::to_string(number) + " cannot be scrambled into one line";
            return false;
        }
        bytes += scrambled;
        bytes += "\r\n";
        return true;
    };
    if (mode != kScrambleFlip) bytes += "/" + std::to_string(mode) + "\r\n";
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // A first line that looks like a mode line would be taken for one in mode 0; in
        // mode 3 a line that starts like the trailer would end the file early.
        const std::string flipped = FlipTopBits(line);
        const bool modeLookalike = mode == kScrambleFlip && i == 0 &&
                                   (flipped == "/1" || flipped == "/2" || flipped == "/3");
        if (modeLookalike || (mode == kScrambleKeyedTotal && line.starts_with(kTrailerPrefix))) {
            error = "line " + std::to_string(i + 1) + " would be read as a control line";
            return false;
        }
        if (!append(line, i + 1)) return false;
    }
    // The total becomes text before append adds the trailer's bytes to it, which matches what the
    // reader compares.
    if (mode == kScrambleKeyedTotal &&
        !append(std::string(kTrailerPrefix) + std::to_string(total), lines.size() + 1))
        return false;
    return true;
}

} // namespace vellumar
