// The looping sound that plays, with the theme music muted, while a list or a dialog
// waits for the player.
#pragma once

#include <cstdint>
#include <string>

#include "world/services.h"

namespace vellumar::dialogs {

// What the list sound needs of the sound engine.
class ListSoundOutput {
  public:
    virtual ~ListSoundOutput() = default;
    // Plays a sound by its sound name; flags 8 loops it. Returns its id, 0 when none plays.
    virtual SoundId PlaySound(std::string_view name, int volume, int frequency, int pan, int start,
                              int flags) = 0;
    virtual void StopPlay(SoundId id) = 0;
    virtual void SetVolume(SoundId id, int volume) = 0;
};

struct ListSoundState {
    SoundId ListLoopId = 0;  // the playing loop, 0 for none
    SoundId ThemeId = 0;     // the theme music, 0 when none plays
    int ThemeVolume = 0;     // the theme's volume, restored when the loop stops
    bool ListSoundOn = true; // the option: the loop plays only while it is set
    std::string ListLoopSound = "listloop.wav";
};

// Starts the loop (again from its beginning when it plays) and mutes the theme; does
// nothing while the option is off.
void StartListSound(ListSoundState& state, ListSoundOutput& output);

// Stops the loop and gives the theme its volume back, whatever the option says.
void StopListSound(ListSoundState& state, ListSoundOutput& output);

} // namespace vellumar::dialogs
