// The announcements heard in this run, the last 200, for the history list to read back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellumar {

struct MessageHistory {
    static constexpr int16_t kSlots = 200;

    // Slots 1..200 hold texts; slot 0 is never used. Empty slots hold "".
    std::array<std::string, kSlots + 1> Entries;
    // The slot of the newest entry; 0 until the first one, so that it lands in slot 1.
    int16_t Newest = 0;

    // Stores the text in the slot after the newest one (after 200 comes 1) and blanks every
    // other slot holding the same text, so the ring never repeats an announcement and the
    // copy kept is the newest.
    void Add(std::string_view text);
    // The non-empty entries, oldest first: from the slot after the newest round to it.
    std::vector<std::string> OldestFirst() const;
};

} // namespace vellumar
