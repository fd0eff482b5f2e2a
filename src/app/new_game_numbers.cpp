/*
 * Supplies the fixed menu tables and small pure calculations behind a new game. Apart from the
 * constant tables nothing here holds state, so the functions can be called in any order. World
 * kinds and map sizes are picked by two-letter codes in capitals, and the land share that results
 * then selects the wording of the game's name.
 */
#include "app/new_game_numbers.h"

#include <array>
#include <cctype>
#include <cstdio>

#include "app/map_shapes.h"

namespace vellumar {

namespace {

constexpr std::array<MapSizeChoice, 4> kRandomMapSizes{{
    {"Campaign 90 by 74", "CA", 90, 72, 10, "Campaign "},
    {"Battle 48 by 48 ", "BA", 48, 48, 10, "Battle "},
    {"Skirmish 35 by 35", "SK", 35, 35, 5, "Skirmish "},
    {"Practise Map 24 by 24", "PR", 24, 24, 5, "Practise "},
}};

constexpr std::array<std::string_view, 5> kSkillLevels{
    "It is my turn Daddy", "Don't hurt me", "Bring 'em on", "So you thought you had it bad so far?",
    "It is a Good Day to Die!"};
constexpr std::array<std::string_view, 5> kGameSpeeds{
    "Very slow moving game", "Moderately Slow moving game", "Average speed game",
    "Moderately fast moving game", "Very fast moving game"};

std::string FirstTwoUpper(std::string_view word) {
    std::string out(word.substr(0, 2));
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

std::span<const MapSizeChoice> RandomMapSizes() {
    return kRandomMapSizes;
}

// The match is exact and case-sensitive. The pointer refers to the constant table, so it stays
// valid and is not the caller's to free; an unknown code gives null.
const MapSizeChoice* FindMapSize(std::string_view code) {
    for (const MapSizeChoice& choice : kRandomMapSizes)
        if (choice.code == code) return &choice;
    return nullptr;
}

std::span<const std::string_view> SkillLevelItems(bool remoteGame) {
    return remoteGame ? std::span<const std::string_view>(kGameSpeeds)
                      : std::span<const std::string_view>(kSkillLevels);
}

// Dividing by 900.0 keeps the fraction until the rounding: 48 by 48 gives 2.56 + 7 = 9.56, so -10.
int16_t EasiestComputerFreeTurns(int16_t width, int16_t height) {
    return static_cast<int16_t>(-Nearest(width * height / 900.0 + 7));
}

// Adding 1 keeps level 0 from dividing by zero: level 0 gives 1000, level 2 gives 333 and level 4
// gives 200.
int16_t TurnBonusSecondsFor(int16_t aiDifficultyLevel) {
    return static_cast<int16_t>(Nearest(1000.0 / (aiDifficultyLevel + 1)));
}

int16_t LandShareForKind(std::string_view code, std::string_view landName,
                         std::string_view waterName, float draw, int16_t current) {
    // The fixed codes are tested before the words, so a land word starting with "Co" would still
    // give 30. A draw of 0.2 gives 9 + 15 = 24.
    if (code == "RA") return static_cast<int16_t>(Nearest(45.0 * draw + 15));
    if (code == "CO") return 30;
    if (code == FirstTwoUpper(landName)) return 90;
    if (code == FirstTwoUpper(waterName)) return 15;
    return current;
}

std::string WorldWords(int16_t landShare, std::string_view landName, std::string_view waterName) {
    if (landShare < 20) return std::string(waterName) + " ";
    if (landShare < 80) return std::string(landName) + " and " + std::string(waterName) + " ";
    return std::string(landName) + " ";
}

std::string SavedGameNameFor(int year, int month, int day, std::string_view baseName, int hour,
                             int minute, int second) {
    char date[16], time[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
    std::snprintf(time, sizeof time, "%02d-%02d-%02d", hour, minute, second);
    return std::string(date) + " " + std::string(baseName) + " " + time;
}

} // namespace vellumar
