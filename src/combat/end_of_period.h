// The end of a time period on this program: the autosave, the local player's new period,
// production, the computer players' period, sightings, the end-of-period sound and the
// notes of enemy units next to the local player's units.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "combat/computer_period.h"
#include "gamestate/game_files.h"
#include "world/cell.h"
#include "world/services.h"
#include "world/unit_table.h"

namespace vellumar {

struct Game;

inline constexpr std::string_view kMoveLockText = "move lock";
inline constexpr std::string_view kTimeText = "Time ";
inline constexpr std::string_view kSaveErrorText = "Error writing saved game.";
inline constexpr std::string_view kSaveErrorHeading = "Error While Saving File";
inline constexpr std::string_view kSaveNamePrompt = "Enter Filename for saved Game";
inline constexpr std::string_view kNotSavedText = "The game was not saved.";

constexpr int16_t kEndOfPeriodVolume = -600; // hundredths of a decibel
constexpr int kLoopSound = 8;                // PlaySound flag: the sound loops

// Where the autosave writes: the application's folders.
struct AutosaveFolders {
    GameFileFolders Files;                    // data and multi-player folders
    std::filesystem::path SinglePlayerFolder; // single-player saved games
};

// What the select list showed before the period changed, so it can be shown again.
struct SelectListNote {
    bool WasEnabled = false;
    int32_t SavedItem = 0; // the item data of the line selected then; 0 none
};

// Where the end of a period reaches the window, the lists and the network layer. Each
// defaults to the least its contract asks offline (nothing), so a test can watch them.
struct EndOfPeriodHandOvers {
    // Network game: asks the server who is connected and refreshes PlayerConnectionState.
    std::function<void(Game&)> RefreshConnectionMarks;
    // The keyboard layer's per-period values, the caption "VLR" and the location history.
    std::function<void(Game&)> ResetKeyboardState;
    // The unit list's anchor cell and its list.
    std::function<void(Game&)> ClearUnitListAnchor;
    // A network player other than the host keeps his local copy (".sfu").
    std::function<void(Game&)> SaveLocalNetworkGame;
    // The name typed for a saved game after a failed save; empty: give up.
    std::function<std::string(Game&, std::string_view failedPath)> AskSaveFileName;
    std::function<SelectListNote(Game&)> NoteSelectList;
    std::function<void(Game&, const SelectListNote&)> RestoreSelectList;
    // The fast tick back at one second (it fades the end-of-period sound from here).
    std::function<void(Game&)> StartFastTick;
    std::function<void(Game&)> RedisplayScreen;
    // The host's end-of-turn batch to the game.
    std::function<void(Game&)> SendEndOfTurn;
    // The end of a network game whose single-player copy is pending: the copy is made.
    std::function<void(Game&)> MakeSinglePlayerCopy;
    // The game has ended: the program's own values of it go (the pause, the keys kept for
    // the next period, the timers' requests) and what it was saying stops.
    std::function<void(Game&)> GameEnded;
};

EndOfPeriodHandOvers DefaultEndOfPeriodHandOvers();

struct PeriodState {
    int16_t EndTurnRunning = 0; // -1 while EndTurn runs: its waits must not start another
    int16_t GameStarting = 0;   // -1: a network game has just begun (no autosave yet)
    std::array<int16_t, kPlayerSlots> PlayerFinishedMarks{}; // host: a player's changes came
    // Host of a network game: -1 from his call for the players' changes until the period
    // ends; only changes that answer a call end the period.
    int16_t ChangesCalledFor = 0;
    // The period's time-up flag is the movement code's ForcedPeriodEnd.
    int16_t TimeUpSelectedUnit = 0; // the selected unit when the time ran out
    CellCoord TimeUpCursor;         // and the cursor
    int32_t TurnSecondsElapsed = 0;
    // The looping end-of-period sound (0 before it first plays) and its volume, which the
    // fast tick lowers and applies to the sound.
    SoundId EndOfPeriodSoundId = 0;
    int16_t EndOfPeriodVolume = 0;
    ComputerPeriodState Computer;
    AutosaveFolders Folders; // where this game's autosave writes; set by the program
    EndOfPeriodHandOvers HandOvers = DefaultEndOfPeriodHandOvers();
};

// Closes the current period and opens the next on this program. Refused ("move lock")
// while moves are locked, and ignored while it already runs. Saves the game (a failed save
// asks for another name; the player is told when nothing was saved), or ends the game when
// QuitAtPeriodEnd is set. Then the local player's period start, the human players'
// production, the computer players' period, the local sightings, the end-of-period sound,
// and notes of enemy units next to the local player's. Tests no draw and no win.
void EndTurn(Game& game, const AutosaveFolders& folders);
// The same with the game's own autosave folders (PeriodState::Folders).
void EndTurn(Game& game);

} // namespace vellumar
