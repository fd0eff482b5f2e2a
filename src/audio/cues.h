// The audio cues: short sounds that tell the player what happened without words. Each
// plays the sound of its role in the rule set's SoundRoleTable through the game's Services,
// and the short ones sleep a moment after so that cues played in a row stay apart.
#pragma once

#include <cstdint>
#include <string_view>

#include "world/game.h"

namespace vellumar {

inline constexpr std::string_view kErrorSoundName = "error.wav"; // fixed: not a role

// The refusal of commands and menus ("error.wav" at -400); silent while QuietFlag is set.
void PlayErrorSound(Game& game);
// The bump at the map's edge or when there is nothing to do.
void PlayErrorBoop(Game& game);
// The success cue of commands; the next unit the movement tick brings up is announced in
// full. Most callers pass -800.
void PlaySuccessCue(Game& game, int volume);
// The status cues of the unit in focus: moves left (up to 4 times), riding inside another
// unit, carrying units, damaged, annotated. A negative unit only gathers its cues; unit 0
// sounds each gathered kind once.
void PlayFocusUnitCues(Game& game, int16_t unit);
// The radar-detect cue when an enemy is on the focused unit's radar (at most one a call).
void PlayRadarContactCue(Game& game, int16_t unit);
void PlayEnemyCue(Game& game);
void PlayEnemyNearCue(Game& game);
void PlayRadarDetectCue(Game& game);
// The event sounds of combat and mines: a blank name plays nothing; with `wait` set the
// call waits 2 seconds while events run. Remembers the sound in LastEventSoundId.
void PlaySoundFileAndWait(Game& game, std::string_view soundName, int volume, int frequency,
                          int pan, bool wait);
// Stop the theme music if it plays, then the game's end.
void PlayLostGameSound(Game& game);
void PlayWonGameSound(Game& game);
// The ticking clock of a network game: started again whenever it has ended.
void KeepTickSoundPlaying(Game& game);

// Waits while a sound plays, in steps of 0.1 s with events running, until it ends, a key
// stops the wait or `limitSeconds` have passed. -1 when it ended or the time ran out, 0
// when a key stopped it. Every wait on a sound goes through here, so none can hang.
int16_t WaitWhileSoundPlays(Game& game, SoundId id, double limitSeconds);

} // namespace vellumar
