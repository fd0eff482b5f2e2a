// The point tool speaks as the game does: the speech kind, the voice, its rate and its
// volume come from the game's settings file, so a player who chose how the game speaks
// hears the tool the same way.
#pragma once

#include <filesystem>

#include "app/game_options.h"

namespace vellumar {
class SpeechOutput;
}

namespace vellumar::pointtool {

// Reads the settings file of the game's data folder over `options` and starts `speech`
// from them. Without a data folder (an empty path) or a readable settings file (the game has not
// run yet) the settings keep their defaults: the screen reader.
void StartGameSpeech(SpeechOutput& speech, GameOptions& options,
                     const std::filesystem::path& gameDataFolder);

} // namespace vellumar::pointtool
