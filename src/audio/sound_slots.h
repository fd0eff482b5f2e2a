// Which slot a new sound takes: the sample slots cache loaded files and are taken by
// priority class (idle class -1 first, then 0, 1 and 2; idle class 3 never; a playing slot
// only as a last resort), the stream slots by the same classes but never while playing.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "audio/sound_name.h"

namespace vellumar::audio {

// SoundFlags, the flag set of PlaySound.
enum SoundFlag : int32_t {
    kFlagDuplicate = 0x1, // never restart an idle loaded copy: take a further slot
    kFlagClass3 = 0x2,
    kFlagPrepareOnly = 0x4, // load and set up, do not start (streams start paused)
    kFlagLoop = 0x8,
    kFlagRestart = 0x20, // reuse the loaded copy even while it plays
    kFlagClass2 = 0x40,
    kFlagClass1 = 0x80,
    kFlagClassMinus1 = 0x100,
    kFlagNotStatic = 0x200,
    kFlag3D = 0x400,
    kFlagNotWhilePlaying = 0x800,
    kFlagWideCone = 0x1000,
};

constexpr int kMaxSampleSlots = 100;

// 3, 2, 1, -1 or 0 from the class bits, the first set of 0x2, 0x40, 0x80, 0x100 winning.
int16_t SlotPriorityClassFromFlags(int32_t flags);

// What the engine knows of one sample slot.
struct SampleSlotState {
    bool hasBuffer = false;
    bool has3D = false;
    std::string fileName; // upper case; empty when free
    int16_t priorityClass = 0;
};

struct SampleSlotChoice {
    enum class Action {
        None,  // play nothing: return 0
        Reuse, // start `slot` as it is
        Fill,  // delete `slot`, then fill it: a duplicate of `loadedCopy` when that is not 0
    };
    Action action = Action::None;
    int16_t slot = 0;
    int16_t loadedCopy = 0;
};

// Chooses the slot for a sample sound. `slots` holds entries 0..slotCount (0 unused);
// `isPlaying` answers for a slot number; `currentSlot` is the engine's CurrentSampleSlot,
// which the choice updates. Never loops without end: a start point of 0 counts as the last
// slot, and the draw among playing slots is bounded.
SampleSlotChoice ChooseSampleSlot(std::span<const SampleSlotState> slots, int16_t slotCount,
                                  std::string_view upperName, int32_t flags,
                                  const std::function<bool(int16_t)>& isPlaying,
                                  const RandomSource& random, int16_t& currentSlot);

// The stream slot (1..slotCount) a new stream takes, 0 when none: for the classes -1, 0, 1
// and 2 in turn, the first slot that is free or of that class and is not playing.
int16_t ChooseStreamSlot(int16_t slotCount, const std::function<bool(int16_t)>& isFree,
                         const std::function<int16_t(int16_t)>& priorityClass,
                         const std::function<bool(int16_t)>& isPlaying);

} // namespace vellumar::audio
