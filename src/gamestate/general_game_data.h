// The game-wide settings (`GeneralGameData`): whether computer players take part, the turn
// time and the computer's level, the game's file name and title, the map's land share,
// player limits, initial placement, the map builder's settings and the rule-set file. The
// section of the same name carries them; every subsystem reads them here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gamestate/packed_string.h"

namespace vellumar {

struct Game;

struct GeneralGameData {
    int16_t HasComputerPlayers = 0; // -1: a player 1..PlayerCount is a computer player
    int16_t TurnBonusSeconds = 0;   // seconds added to every time budget
    int16_t AiDifficultyLevel = 0;  // 0 easiest .. 4 most difficult
    std::string GameName;           // base name of the game's files
    int16_t LandPercent = 0;        // the land share a random map is built to
    int16_t InitialPlacement = 0;   // the map places units in zones before play
    int16_t PlacementPhase = 0;     // -1 while that placement still runs
    int16_t MaxPlayers = 0;         // the largest player count the map allows
    int16_t CursorPageStep = 10;    // cells the page keys move the cursor
    std::string MapIntroText;
    std::string MapPassword; // protects the map against editing; empty for none
    int16_t ExtraFreeCities = 0;
    int16_t MapVerified = 0;
    std::string UnitDefinitionFileName; // the compiled rule set the game was started with
    std::string GameTitle;              // the title the game is offered under on the server

    // The files: the format version of the data being read (set by the loader before the
    // first section reader runs), and whether the state is a map rather than a game.
    int16_t LoadedFileVersion = kCurrentFileVersion;
    int16_t MapFileMode = 0;
    // The time of the last save as the local side section read it back; spoken after a load.
    std::string LastPlayedText;
};

// The section, always at the current version; a SectionErrorMarker naming
// `GeneralGameData` when a value does not fit its field.
PackedString PackGeneralGameData(const Game& game);

// Reads the section (older versions by LoadedFileVersion) and re-creates the map at the
// size it carries when that size differs. The faction names are read when the rule set in
// force has valid factions. 0 on success; 1 on a wrong end marker, a player number above 5
// in old data, or data that ends early.
int16_t UnpackGeneralGameData(Game& game, std::string_view data, int32_t& position);

} // namespace vellumar
