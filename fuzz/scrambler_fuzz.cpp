// The scrambler over any text: each mode's unscramble is the exact inverse of its scramble
// with the same total, and a scrambled file of any bytes decodes without a crash (or is
// refused with no lines).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "gamestate/scrambler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vellumar;
    if (size < 3) return 0;
    const int16_t seed = static_cast<int16_t>(data[0] | data[1] << 8);
    const auto mode = static_cast<int16_t>(data[2] % 4);
    const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);

    const ScrambleKeys keys = SplitScrambleSeed(seed);
    ScrambleTotal scrambledTotal = 0;
    ScrambleTotal unscrambledTotal = 0;
    const std::string scrambled = ScrambleText(text, mode, keys, scrambledTotal);
    if (scrambled.size() != text.size()) std::abort();
    if (UnscrambleText(scrambled, mode, keys, unscrambledTotal) != text) std::abort();
    if (scrambledTotal != unscrambledTotal) std::abort();

    std::vector<std::string> lines;
    if (!UnscrambleLines(text, seed, lines) && !lines.empty()) std::abort();
    return 0;
}
