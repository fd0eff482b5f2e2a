/*
 * Picks the slot in which the next sound is to play, for samples and for streams, without loading
 * or playing anything itself. ChooseSampleSlot looks for a loaded copy first, then for a slot to
 * fill, and falls back on ChooseByTally when its laps find none; ChooseStreamSlot does a plainer
 * search. Slots count from 1 and 0 means none, so the span needs slotCount + 1 elements. The only
 * state changed is the caller's currentSlot.
 */
#include "audio/sound_slots.h"

#include <vector>

namespace vellumar::audio {

// The highest class wins when several flags are set; -1 counts only without the others.
int16_t SlotPriorityClassFromFlags(int32_t flags) {
    if (flags & kFlagClass3) return 3;
    if (flags & kFlagClass2) return 2;
    if (flags & kFlagClass1) return 1;
    if (flags & kFlagClassMinus1) return -1;
    return 0;
}

namespace {

struct TallyEntry {
    std::string name;
    int count = 0;
};

void CountInTally(std::vector<TallyEntry>& tally, const std::string& name) {
    for (TallyEntry& entry : tally) {
        if (entry.name == name) {
            ++entry.count;
            return;
        }
    }
    tally.push_back({name, 1});
}

int16_t DrawSlot(int16_t slotCount, const RandomSource& random) {
    // A draw of 0.5 among 30 slots gives 16. A draw of exactly 1 would give 31, which the next
    // line caps.
    const int16_t slot = static_cast<int16_t>(random() * static_cast<float>(slotCount)) + 1;
    return slot > slotCount ? slotCount : slot;
}

// The last resort: cut off a slot that plays the most frequent name among playing slots.
SampleSlotChoice ChooseByTally(std::span<const SampleSlotState> slots, int16_t slotCount,
                               const std::vector<TallyEntry>& tally, int16_t loadedCopy,
                               const RandomSource& random, int16_t& currentSlot) {
    if (tally.empty()) return {};
    const TallyEntry* best = &tally.front();
    for (const TallyEntry& entry : tally)
        if (entry.count > best->count) best = &entry;
    int16_t chosen = 0;
    for (int draw = 0; draw < 10000 && chosen == 0; ++draw) {
        const int16_t slot = DrawSlot(slotCount, random);
        if (slots[slot].fileName == best->name) chosen = slot;
    }
    // The random draws may miss the name each time, so a plain search from slot 1 follows.
    for (int16_t slot = 1; slot <= slotCount && chosen == 0; ++slot)
        if (slots[slot].fileName == best->name) chosen = slot;
    if (chosen == 0) return {};
    currentSlot = chosen;
    return {SampleSlotChoice::Action::Fill, chosen, loadedCopy};
}

} // namespace

SampleSlotChoice ChooseSampleSlot(std::span<const SampleSlotState> slots, int16_t slotCount,
                                  std::string_view upperName, int32_t flags,
                                  const std::function<bool(int16_t)>& isPlaying,
                                  const RandomSource& random, int16_t& currentSlot) {
    if (slotCount < 1 || slots.size() <= static_cast<size_t>(slotCount)) return {};
    int16_t start = DrawSlot(slotCount, random);
    const bool want3D = (flags & kFlag3D) != 0;
    int16_t loadedCopy = 0;
    for (int16_t slot = 1; slot <= slotCount; ++slot) {
        const SampleSlotState& state = slots[slot];
        if (!state.fileName.empty() && state.fileName == upperName && state.has3D == want3D) {
            loadedCopy = slot;
            currentSlot = slot;
            break;
        }
        // Starts the search just before an idle slot of class -1, so that it is the first one
        // tried; of several, the last seen before a loaded copy counts.
        if (state.priorityClass == -1 && !isPlaying(slot)) start = static_cast<int16_t>(slot - 1);
    }
    const bool copyPlaying = loadedCopy != 0 && isPlaying(loadedCopy);
    if ((flags & kFlagNotWhilePlaying) && copyPlaying) return {};
    if (loadedCopy != 0 && ((flags & kFlagRestart) || (!copyPlaying && !(flags & kFlagDuplicate))))
        return {SampleSlotChoice::Action::Reuse, loadedCopy, loadedCopy};

    // Slot 0 is no slot: a start point of 0 is the same place in the wrap as the last slot.
    if (start < 1) start = slotCount;
    std::vector<TallyEntry> tally;
    int16_t slot = start;
    int pass = 0;
    for (;;) {
        slot = slot >= slotCount ? int16_t{1} : static_cast<int16_t>(slot + 1);
        const SampleSlotState& state = slots[slot];
        const bool playing = state.hasBuffer && isPlaying(slot);
        // Each lap admits one more class of idle slot: below 0 on the first, then below 1, 2 and
        // 3. With 3 slots and a start of 2 the order is 3, 1, 2. An idle slot of class 3 that has
        // a buffer is not taken here.
        if (!state.hasBuffer ||
            (!playing && state.priorityClass < 3 && state.priorityClass < pass)) {
            currentSlot = slot;
            return {SampleSlotChoice::Action::Fill, slot, loadedCopy};
        }
        if (slot == start) {
            if (++pass == 4)
                return ChooseByTally(slots, slotCount, tally, loadedCopy, random, currentSlot);
        } else if (pass == 3 && playing) {
            CountInTally(tally, state.fileName);
        }
    }
}

int16_t ChooseStreamSlot(int16_t slotCount, const std::function<bool(int16_t)>& isFree,
                         const std::function<int16_t(int16_t)>& priorityClass,
                         const std::function<bool(int16_t)>& isPlaying) {
    // A free slot is taken in the first pass already, whatever its class. Of two idle slots that
    // are not free, with classes 1 and 0, the second wins in pass 0. Class 3 matches no pass.
    for (int pass = -1; pass <= 2; ++pass)
        for (int16_t n = 1; n <= slotCount; ++n)
            if ((isFree(n) || priorityClass(n) == pass) && !isPlaying(n)) return n;
    return 0;
}

} // namespace vellumar::audio
