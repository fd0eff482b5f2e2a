/*
 * Plays short sounds for errors, success, unit status, nearby enemies and the end of a game
 * through the game's Services. The status cues of a unit run through one step table:
 * PlayFocusUnitCues either sounds them at once or marks them in game.Cues, and a later call with
 * unit 0 plays the marks. The short pauses that keep cues apart are skipped while QuietFlag is set
 * or sound is off. Longer waits on a given sound go through WaitWhileSoundPlays, which has a time
 * limit.
 */
#include "audio/cues.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "movement/status_flags.h"
#include "world/cell.h"
#include "world/cell_occupants.h"
#include "world/terrain_rules.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

const std::string& RoleSound(const Game& game, SoundRole role) {
    return game.Rules.General.Sound(role);
}

SoundId Play(Game& game, std::string_view name, int volume, int pan = 0) {
    return game.services.PlaySound(name, volume, -1, pan, 0, 0);
}

bool CueWaitsAllowed(const Game& game) {
    return game.Announcements.QuietFlag == 0 && game.Options.SoundOn != 0;
}

// A short sleep between cues: no events, no keys.
void Sleep(Game& game, double seconds) {
    game.services.PauseWithInterrupt(seconds, false, false, false);
}

// One focus cue's step: its gate, its sound and how it is played.
struct FocusCueStep {
    // Points to the GameOptions member that switches this cue on, so one function can test a
    // different option for each row.
    int16_t GameOptions::*gate;
    SoundRole role;
    int volume;
    int pan;
    double sleep;
};
// Indexed by FocusCue, so the rows must keep the order of the enum: index 3 has to be the damaged
// cue.
const FocusCueStep kFocusCueSteps[kFocusCueCount] = {
    {&GameOptions::MovesLeftCueOn, SoundRole::MovesLeftSound, 0, -3000, 0.08},
    {&GameOptions::WithinUnitCueOn, SoundRole::WithinUnitSound, 0, -600, 0.2},
    {&GameOptions::UnitsWithinCueOn, SoundRole::UnitsWithinSound, -800, 600, 0.2},
    {&GameOptions::DamagedCueOn, SoundRole::DamagedSound, -300, 3000, 0.2},
    {&GameOptions::UnitNoteCueOn, SoundRole::UnitNoteSound, -800, -600, 0.2},
};

// Plays the cue when both its own option and the sound option are on, then clears its mark. Marks
// other than the damaged one go even when nothing sounded, so switching an option on later does
// not release an old cue.
void PlayFocusCueStep(Game& game, FocusCue cue) {
    const FocusCueStep& step = kFocusCueSteps[cue];
    const bool allowed = game.Options.*step.gate != 0 && game.Options.SoundOn != 0;
    if (allowed) {
        Play(game, RoleSound(game, step.role), step.volume, step.pan);
        if (game.Announcements.QuietFlag == 0) Sleep(game, step.sleep);
    }
    // The damaged mark stays until the cue could really sound.
    if (allowed || cue != kCueDamaged) game.Cues.PendingFocusCues[cue] = false;
}

void MarkOrPlay(Game& game, FocusCue cue, bool pending) {
    if (pending)
        game.Cues.PendingFocusCues[cue] = true;
    else
        PlayFocusCueStep(game, cue);
}

} // namespace

void PlayErrorSound(Game& game) {
    if (game.Announcements.QuietFlag != 0) return;
    Play(game, kErrorSoundName, -400);
}

void PlayErrorBoop(Game& game) {
    if (game.Announcements.QuietFlag != 0) return;
    Play(game, RoleSound(game, SoundRole::ErrorBoopSound), 0);
}

void PlaySuccessCue(Game& game, int volume) {
    game.Cues.LastAnnouncedUnit = 0;
    Play(game, RoleSound(game, SoundRole::SuccessfulOperation), volume);
    if (CueWaitsAllowed(game)) Sleep(game, 0.12);
}

void PlayFocusUnitCues(Game& game, int16_t unit) {
    if (unit == 0) {
        for (int cue = 0; cue < kFocusCueCount; ++cue)
            if (game.Cues.PendingFocusCues[cue]) PlayFocusCueStep(game, static_cast<FocusCue>(cue));
        return;
    }
    const bool pending = unit < 0;
    if (pending) unit = static_cast<int16_t>(-unit);
    const UnitTable& units = game.Units;
    if (!units.IsValidSlot(unit) || units.UnitType[unit] == 0) return;
    if (units.Owner[unit] != game.LocalPlayer) return;
    const UnitTypeDefinition& type = game.TypeOf(unit);

    // Takes the larger of the two counts, not their sum: 2 moves and 5 bombardments give 5, which
    // then sounds 4 times.
    const int16_t movesLeft = std::max(UnitMovesLeft(game, unit), UnitBombardsLeft(game, unit));
    if (movesLeft > 0) {
        if (pending) {
            // Only a mark is kept, not the count: a unit with 3 moves sounds three times when
            // played at once but once when gathered.
            game.Cues.PendingFocusCues[kCueMovesLeft] = true;
        } else {
            for (int i = 0; i < std::min<int>(movesLeft, 4); ++i)
                PlayFocusCueStep(game, kCueMovesLeft);
            // Comes on top of the 0.08 s after each repeat, so the run of moves-left sounds stands
            // apart from the cue that follows.
            if (CueWaitsAllowed(game)) Sleep(game, 0.15);
        }
    }
    if (IsUnitCarried(game, unit, -1)) MarkOrPlay(game, kCueWithinUnit, pending);
    if (!type.ContainList.empty()) {
        // Has to run for this unit right before CarriedCount is read, since the counter lives in
        // the game and is not tied to one unit.
        ComputeCarrierLoad(game, unit, 0);
        if (game.TypeCounters[0].CarriedCount > 0) MarkOrPlay(game, kCueUnitsWithin, pending);
    }
    // A type whose CityType is not 0 gets no damaged cue, however low its hits are.
    if (units.Hits[unit] < type.Hits && type.CityType == 0) MarkOrPlay(game, kCueDamaged, pending);
    if (!units.UnitNote[unit].empty()) MarkOrPlay(game, kCueNote, pending);
}

void PlayRadarContactCue(Game& game, int16_t unit) {
    const UnitTable& units = game.Units;
    if (unit <= 0 || !units.IsValidSlot(unit) || units.UnitType[unit] == 0) return;
    if (units.Owner[unit] != game.LocalPlayer) return;
    if ((units.Status[unit] & RadarFitted) == 0) return;
    const int16_t range = game.TypeOf(unit).RadarRange;
    for (int16_t e = 1; e <= units.UnitCount; ++e) {
        if (units.UnitType[e] == 0) continue;
        if (!PlayersAreEnemies(game, units.Owner[e], game.LocalPlayer)) continue;
        // The distance is taken from the map cursor, not from the unit's own position, so the
        // caller needs the cursor on the unit for the radar to be centred there.
        if (CellDistance(game.MapCursor, units.Position[e]) > range) continue;
        if (UnitTerrainHidesFromRadar(game, e)) continue;
        if (game.TypeOf(e).VisibleOnRadar) {
            PlayRadarDetectCue(game);
            return;
        }
    }
}

void PlayEnemyCue(Game& game) {
    if (game.Options.EnemyCueOn == 0) return;
    Play(game, RoleSound(game, SoundRole::EnemySound), -400);
    if (CueWaitsAllowed(game)) Sleep(game, 0.25);
}

void PlayEnemyNearCue(Game& game) {
    if (game.GameWide.PlacementPhase != 0 || game.Options.EnemyNearCueOn == 0) return;
    Play(game, RoleSound(game, SoundRole::EnemyNearSound), -1000);
    if (CueWaitsAllowed(game)) Sleep(game, 0.2);
}

// Shares the EnemyNearCueOn option with PlayEnemyNearCue, so one switch governs both, but sounds
// during the placement phase as well.
void PlayRadarDetectCue(Game& game) {
    if (game.Options.EnemyNearCueOn == 0) return;
    Play(game, RoleSound(game, SoundRole::RadarDetect), -600);
    if (CueWaitsAllowed(game)) Sleep(game, 0.25);
}

void PlaySoundFileAndWait(Game& game, std::string_view soundName, int volume, int frequency,
                          int pan, bool wait) {
    // Trimming only serves to find a blank name; PlaySound still gets the name with its blanks.
    std::string_view trimmed = soundName;
    while (!trimmed.empty() && trimmed.front() == ' ')
        trimmed.remove_prefix(1);
    while (!trimmed.empty() && trimmed.back() == ' ')
        trimmed.remove_suffix(1);
    if (trimmed.empty()) return;
    game.Cues.LastEventSoundId = game.services.PlaySound(soundName, volume, frequency, pan, 0, 0);
    if (wait) game.services.PauseWithInterrupt(2.0, true, false, false);
}

namespace {
void PlayGameEndSound(Game& game, SoundRole role) {
    const SoundId theme = game.services.ThemeSoundId();
    if (theme != 0 && game.services.IsPlaying(theme)) game.services.StopPlay(theme);
    Play(game, RoleSound(game, role), 0);
}
} // namespace

void PlayLostGameSound(Game& game) {
    PlayGameEndSound(game, SoundRole::GameLostSound);
}
void PlayWonGameSound(Game& game) {
    PlayGameEndSound(game, SoundRole::GameWonSound);
}

// Meant to be called again and again: while the sound in TickSoundId plays nothing happens, and
// once it has ended a new one is started and its id stored. Outside a network game it returns at
// once and does not stop a tick that still plays.
void KeepTickSoundPlaying(Game& game) {
    if (game.Announcements.RemoteGame == 0) return;
    if (game.services.IsPlaying(game.Cues.TickSoundId)) return;
    // Start position 2, which PlaySound rounds down to 0.
    game.Cues.TickSoundId =
        game.services.PlaySound(RoleSound(game, SoundRole::TickSound), 0, -1, 0, 2, 0);
}

int16_t WaitWhileSoundPlays(Game& game, SoundId id, double limitSeconds) {
    constexpr double kStep = 0.1;
    // Subtracting 1e-9 keeps a quotient that lies a hair above a whole number from adding a step.
    // A limit of 0.25 s gives 2.5 and so 3 steps; a limit of 0 or less gives none, and the result
    // is -1 without any wait.
    const int steps = static_cast<int>(std::ceil(limitSeconds / kStep - 1e-9));
    for (int step = 0; step < steps; ++step) {
        if (id == 0 || !game.services.IsPlaying(id)) return -1;
        if (game.services.PauseWithInterrupt(kStep, true, true, true) == 0) return 0;
    }
    return -1;
}

} // namespace vellumar
