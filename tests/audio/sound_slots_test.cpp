/*
 * Checks which slot a new sound gets: ChooseSampleSlot for samples and ChooseStreamSlot for
 * streams. Both learn what is playing through callbacks, so plain tables stand in for the audio
 * device. For samples, a compact text describes each slot, Slots turns it into states, and Choose
 * passes those on with a fixed random draw, which makes the outcome repeatable. Slot numbers start
 * at 1 in both, and 0 means no slot.
 */
#include "audio/sound_slots.h"

#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace vellumar::audio {
namespace {

using Action = SampleSlotChoice::Action;

// A table of slots 1..n: "" a free slot, otherwise "NAME:class", with a '*' prefix for a
// playing slot and a '3' suffix "@" for a 3D buffer.
struct Slots {
    std::vector<SampleSlotState> states;
    std::set<int16_t> playing;

    // states starts with one unused element, so that the index of a state is its slot number.
    // "*A.WAV:0@" as the first text becomes slot 1: playing, 3D, named A.WAV, class 0. The marks
    // are stripped before the colon splits name and class.
    explicit Slots(std::initializer_list<const char*> spec) : states(1) {
        for (std::string text : spec) {
            SampleSlotState state;
            // Taken before the push, when the size equals the index the new state will get.
            const int16_t number = static_cast<int16_t>(states.size());
            if (!text.empty()) {
                if (text[0] == '*') playing.insert(number), text.erase(0, 1);
                if (text.back() == '@') state.has3D = true, text.pop_back();
                const size_t colon = text.find(':');
                state.fileName = text.substr(0, colon);
                state.priorityClass = static_cast<int16_t>(std::stoi(text.substr(colon + 1)));
                state.hasBuffer = true;
            }
            states.push_back(state);
        }
    }
    int16_t Count() const { return static_cast<int16_t>(states.size() - 1); }
    // The random callback returns the same draw however often it is called. current is passed by
    // reference, and the chooser writes the chosen slot into it.
    SampleSlotChoice Choose(const char* name, int32_t flags, float random, int16_t& current) {
        return ChooseSampleSlot(
            states, Count(), name, flags, [this](int16_t s) { return playing.count(s) > 0; },
            [random] { return random; }, current);
    }
};

struct SlotCase {
    const char* what;
    std::initializer_list<const char*> slots;
    const char* name;
    int32_t flags;
    float random; // the draw of the start point: slot int(random * n) + 1
    Action action;
    int16_t slot;
    int16_t loadedCopy;
};

TEST(SampleSlots, ChoiceAndEviction) {
    // The search begins one after the drawn slot. With 3 slots and 0.4 the draw is int(1.2) + 1 =
    // 2, so slot 3 is tried first; with 2 slots and 0.9 it is slot 2, and the search wraps to 1. A
    // draw of 0 means slot 1, which is why many rows with several candidates end in slot 2.
    // loadedCopy is 0 when no usable copy is loaded.
    const SlotCase cases[] = {
        {"idle loaded copy is restarted",
         {"A.WAV:0", "B.WAV:0"},
         "B.WAV",
         0,
         0,
         Action::Reuse,
         2,
         2},
        {"playing copy: a duplicate in a free slot",
         {"*A.WAV:0", ""},
         "A.WAV",
         0,
         0,
         Action::Fill,
         2,
         1},
        {"bit 1 duplicates an idle copy",
         {"A.WAV:0", ""},
         "A.WAV",
         kFlagDuplicate,
         0,
         Action::Fill,
         2,
         1},
        {"bit 0x20 restarts even while playing",
         {"*A.WAV:0", ""},
         "A.WAV",
         kFlagRestart,
         0,
         Action::Reuse,
         1,
         1},
        {"bit 0x800 while the copy plays",
         {"*A.WAV:0", ""},
         "A.WAV",
         kFlagNotWhilePlaying,
         0,
         Action::None,
         0,
         0},
        {"a 3D request ignores a flat copy",
         {"A.WAV:0", ""},
         "A.WAV",
         kFlag3D,
         0,
         Action::Fill,
         2,
         0},
        {"a 3D copy serves a 3D request",
         {"A.WAV:0@", ""},
         "A.WAV",
         kFlag3D,
         0,
         Action::Reuse,
         1,
         1},
        {"search starts after the drawn slot", {"", "", ""}, "N.WAV", 0, 0.4f, Action::Fill, 3, 0},
        {"idle class -1 goes before class 0",
         {"A.WAV:0", "B.WAV:-1", "C.WAV:0"},
         "N.WAV",
         0,
         0,
         Action::Fill,
         2,
         0},
        {"idle class 0 before class 1", {"A.WAV:1", "B.WAV:0"}, "N.WAV", 0, 0, Action::Fill, 2, 0},
        {"idle class 2 before cutting a playing slot",
         {"*A.WAV:0", "B.WAV:2"},
         "N.WAV",
         0,
         0,
         Action::Fill,
         2,
         0},
        {"class -1 slot before the first: start point 0 wraps",
         {"B.WAV:-1", "C.WAV:3"},
         "N.WAV",
         0,
         0.9f,
         Action::Fill,
         1,
         0},
        {"every slot idle class 3: nothing",
         {"A.WAV:3", "B.WAV:3"},
         "N.WAV",
         0,
         0,
         Action::None,
         0,
         0},
        {"all playing: the most frequent name is cut off",
         {"*A.WAV:3", "*B.WAV:3", "*B.WAV:3"},
         "N.WAV",
         0,
         0,
         Action::Fill,
         2,
         0},
    };
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.what);
        Slots slots(c.slots);
        int16_t current = 0;
        const SampleSlotChoice choice = slots.Choose(c.name, c.flags, c.random, current);
        EXPECT_EQ(choice.action, c.action);
        // Where nothing is chosen only the action counts, so the slot, the copy and current are
        // not compared.
        if (c.action == Action::None) continue;
        EXPECT_EQ(choice.slot, c.slot);
        EXPECT_EQ(choice.loadedCopy, c.loadedCopy);
        EXPECT_EQ(current, c.slot);
    }
}

TEST(SampleSlots, ClassFromFlags) {
    // When several class bits are set, the highest class wins. Bits that stand for no class, as in
    // the last row, leave it at 0.
    const std::pair<int32_t, int16_t> cases[] = {{0, 0},
                                                 {kFlagClass3 | kFlagClass2, 3},
                                                 {kFlagClass2 | kFlagClass1, 2},
                                                 {kFlagClass1 | kFlagClassMinus1, 1},
                                                 {kFlagClassMinus1, -1},
                                                 {0x10 | 0x2000, 0}};
    for (auto [flags, expected] : cases)
        EXPECT_EQ(SlotPriorityClassFromFlags(flags), expected);
}

TEST(StreamSlots, ClassesInTurnAndNeverAPlayingStream) {
    struct Stream {
        bool free, playing;
        int16_t cls;
    };
    auto choose = [](std::vector<Stream> streams) {
        // The callbacks get slot numbers from 1, hence n - 1 for the vector. They hold references
        // to the parameter, which lives until the choice is returned.
        return ChooseStreamSlot(
            static_cast<int16_t>(streams.size()), [&](int16_t n) { return streams[n - 1].free; },
            [&](int16_t n) { return streams[n - 1].cls; },
            [&](int16_t n) { return streams[n - 1].playing; });
    };
    // An idle stream of class -1 goes before one of class 2, and a free slot is taken while an
    // idle class 3 is passed over. With every stream playing the answer is 0, whereas samples
    // would cut one off.
    EXPECT_EQ(choose({{false, false, 2}, {false, false, -1}}), 2);
    EXPECT_EQ(choose({{false, false, 3}, {true, false, 0}}), 2);
    EXPECT_EQ(choose({{false, true, 0}, {false, true, -1}}), 0);
    EXPECT_EQ(choose({{false, false, 3}}), 0); // an idle class-3 stream is never taken
}

} // namespace
} // namespace vellumar::audio
