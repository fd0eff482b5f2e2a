// The player's settings: read from "options.ini" at start-up, changed on the options
// screen, read all over the game. Fields hold their start-up values until the file is read.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vellumar {

struct GameOptions {
    std::string AccountName;
    int16_t SpeechSystem = 1; // 0 none, 1 screen reader, 3 voice

    std::array<int16_t, 9> BooleanOptions{}; // options 1..8 (entry 0 unused)
    std::array<int16_t, 12> NumericOptions{0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}; // 1..11

    int16_t LookAroundOnLastMove = 0; // 41: surroundings after a move that uses the last move
    int16_t AutoLookAround = -1;      // 40: surroundings after the tick's and key moves
    int16_t AnnounceFullUnit = -1;    // 42: the whole unit at the focus hand-over
    int16_t SoundOn = -1;             // 50: master switch of effects and cues
    int16_t UnitMoveSoundOn = -1;     // 51: the click after each completed move
    int16_t MovesLeftCueOn = -1;      // 52
    int16_t DamagedCueOn = -1;        // 53
    int16_t UnitsWithinCueOn = -1;    // 54
    int16_t WithinUnitCueOn = -1;     // 55
    int16_t EnemyNearCueOn = -1;      // 56: also the radar-detect cue and radar contacts
    int16_t EnemyCueOn = -1;          // 57
    int16_t UnitNoteCueOn = -1;       // 58

    int16_t UnitListFlags = 71;
    int16_t CarrierSummaryCopy = 0;
    int16_t Option60 = 5; // stored and shown only
    int16_t SapiVoice = 0;
    int16_t SapiRate = 5;
    int16_t SapiVolume = 100;
    int16_t MusicVolume = 25;
    int16_t CellReportCoordinates = -1; // 43
    int16_t CombatBlowByBlow = 0;       // 44
    int16_t Option62 = -1;              // stored and shown only
    int16_t CombatSounds = -1;          // 61: attack and out-of-fuel crash sounds
    int16_t DisplayMode = 0;            // 0 none, 1 video, 2 Braille
    int16_t QuickSaveNames = -1;        // 35: save under a date-and-time name
    int16_t ListSoundOn = -1;           // 63
    int16_t TurnMode = 0;               // 0 by time period, 1 by unit move, 2 real time

    bool ContinuousTurns() const { return TurnMode != 0; }
    int16_t AnnounceUnitCreation() const { return BooleanOptions[1]; }
    int16_t UnitNamingMethod() const { return NumericOptions[1]; }
    int16_t AskUnitNamingMethod() const { return NumericOptions[2]; }
    int16_t CityNamingMethod() const { return NumericOptions[9]; }
    int16_t AreaNamingMethod() const { return NumericOptions[10]; }
    int16_t EnemyAlertCues() const { return EnemyNearCueOn; }
};

} // namespace vellumar
