/*
 * Trades the theme music for a looping sound and back, with ListSoundState carrying the loop's id
 * from the start call to the stop call.
 */
#include "dialogs/list_sound.h"

namespace vellumar::dialogs {
namespace {

constexpr int kSilent = -10000;
constexpr int kLoopVolume = -300;
constexpr int kUnchangedFrequency = -1;
constexpr int kLoopFlag = 8;

void StopLoop(ListSoundState& state, ListSoundOutput& output) {
    if (state.ListLoopId <= 0) return;
    output.StopPlay(state.ListLoopId);
    state.ListLoopId = 0;
}

} // namespace

void StartListSound(ListSoundState& state, ListSoundOutput& output) {
    if (!state.ListSoundOn) return;
    // Comes before the new id is stored: overwriting the id of a playing loop would leave nothing
    // to stop it by.
    StopLoop(state, output);
    if (state.ThemeId > 0) output.SetVolume(state.ThemeId, kSilent);
    state.ListLoopId =
        output.PlaySound(state.ListLoopSound, kLoopVolume, kUnchangedFrequency, 0, 0, kLoopFlag);
}

void StopListSound(ListSoundState& state, ListSoundOutput& output) {
    StopLoop(state, output);
    if (state.ThemeId > 0) output.SetVolume(state.ThemeId, state.ThemeVolume);
}

} // namespace vellumar::dialogs
