// What the audio cues keep in a game: the gathered focus cues and the ids of the sounds
// they started, with the few values of neighbouring subsystems the cues read.
#pragma once

#include <array>
#include <cstdint>

#include "world/services.h"

namespace vellumar {

// The focus cues, in the order they sound.
enum FocusCue : int { kCueMovesLeft, kCueWithinUnit, kCueUnitsWithin, kCueDamaged, kCueNote };
constexpr int kFocusCueCount = 5;

struct SoundCueState {
    std::array<bool, kFocusCueCount> PendingFocusCues{}; // gathered by negative unit numbers
    SoundId LastEventSoundId = 0; // last PlaySoundFileAndWait sound; incoming payloads wait
    SoundId TickSoundId = 0;      // the network clock's tick

    // Values the cues read that belong to other subsystems; kept here until those land.
    int16_t LastAnnouncedUnit = 0; // the unit the movement tick announced in full last
};

} // namespace vellumar
