// The characters and spoken names of typed keys (US layout), for echoing typing and for
// spelling words aloud.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vellumar {

struct SpeechKey {
    int16_t KeyValue; // the key code, plus 1000 when typed with Shift; 0 for no key
    std::string_view Character;
    std::string_view SpokenName; // empty: the character is spoken as itself
};

constexpr size_t kSpeechKeyCount = 96;
// Entries 1..96 of the table are elements 0..95.
extern const std::array<SpeechKey, kSpeechKeyCount> SpeechKeyTable;

// The spoken form of a key press: the first entry whose key value is the key code with
// `shift` 0, or the key code plus 1000 with `shift` exactly 1 (Shift alone). Empty when
// no entry matches, also for any combination with Ctrl or Alt.
std::string SayCharacter(int16_t keyCode, int16_t shift);

// The first entry whose character equals `c` (case-sensitive); nullptr when none does.
const SpeechKey* FindSpeechKey(char c);

// What an entry sounds like: its spoken name, or its character when it has none.
inline std::string_view SpokenForm(const SpeechKey& key) {
    return key.SpokenName.empty() ? key.Character : key.SpokenName;
}

} // namespace vellumar
