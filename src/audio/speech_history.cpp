/*
 * A ring of texts in which Newest marks both the last slot written and where reading back starts.
 */
#include "audio/speech_history.h"

namespace vellumar {

void MessageHistory::Add(std::string_view text) {
    Newest = static_cast<int16_t>(Newest >= kSlots ? 1 : Newest + 1);
    Entries[Newest] = std::string(text);
    for (int16_t slot = 1; slot <= kSlots; ++slot) {
        if (slot != Newest && Entries[slot] == text) Entries[slot].clear();
    }
}

std::vector<std::string> MessageHistory::OldestFirst() const {
    std::vector<std::string> texts;
    for (int16_t step = 1; step <= kSlots; ++step) {
        // With Newest 5, step 1 gives slot 6 and step 200 gives slot 5.
        const int slot = (Newest + step - 1) % kSlots + 1;
        if (!Entries[slot].empty()) texts.push_back(Entries[slot]);
    }
    return texts;
}

} // namespace vellumar
