// The wizard's fixed numbers: its random map sizes, the computer's handicap and time bonus,
// the land share of each world kind and the saved game's generated name.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vellumar {

struct MapSizeChoice {
    std::string_view item;   // the map menu's text
    std::string_view code;   // the last two characters of its menu id
    int16_t width, height;   // the map drawn
    int16_t cursorPageStep;  // cells the page keys move the cursor
    std::string_view prefix; // the start of the game's name
};

// The four random map sizes in menu order.
std::span<const MapSizeChoice> RandomMapSizes();
const MapSizeChoice* FindMapSize(std::string_view code);

// The skill levels (a local game) or game speeds (a network game), in menu order.
std::span<const std::string_view> SkillLevelItems(bool remoteGame);

// The computer's free periods at the easiest level: -(W x H / 900 + 7), rounded.
int16_t EasiestComputerFreeTurns(int16_t width, int16_t height);

// Seconds added to every period's time: 1000 / (level + 1), rounded.
int16_t TurnBonusSecondsFor(int16_t aiDifficultyLevel);

// The land share of a world kind chosen by its id's last two characters ("RA" random with
// one draw, "CO" combination, the land word's first two letters, the water word's);
// `current` for anything else.
int16_t LandShareForKind(std::string_view code, std::string_view landName,
                         std::string_view waterName, float draw, int16_t current);

// The world words put before the map's name prefix by the land share.
std::string WorldWords(int16_t landShare, std::string_view landName, std::string_view waterName);

// "YYYY-mm-dd <base name> HH-MM-SS".
std::string SavedGameNameFor(int year, int month, int day, std::string_view baseName, int hour,
                             int minute, int second);

} // namespace vellumar
