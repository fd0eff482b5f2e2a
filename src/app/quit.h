// Leaving a running game: the quitting question, asked as a spoken pick list from every key
// handler on Alt+F4. It lets the player stay, quit at the end of the period, quit at once
// with a forced time-out, or surrender; it never ends the program itself.
#pragma once

#include <filesystem>
#include <string_view>

namespace vellumar {

struct Game;

inline constexpr std::string_view kQuitQuestion =
    "p:Quitting? Select one of the following...|Sorry, I really do not want to quit right now";
inline constexpr std::string_view kQuitChoices =
    "|Normal Quit - I would like to quit at the end of this time period|Emergency Quit - I "
    "know I may lose some moves|Surrender - My data will be deleted and I will not be able to "
    "return to the game.";
inline constexpr std::string_view kQuitScheduledText =
    "You are scheduled to quit at the end of this time period";
inline constexpr int32_t kForcedTimeOutSeconds = 32000;

// The pick-list text of the quitting question for this game.
std::string QuitQuestion(const Game& game);

// Asks the quitting question and carries out the answer. `currentFile` is the file of the
// game in play; a network surrender deletes it only when it is this game's turn file.
void quit(Game& game, const std::filesystem::path& currentFile = {});

} // namespace vellumar
