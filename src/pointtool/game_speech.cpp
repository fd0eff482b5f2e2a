/*
 * Overlays the game's saved settings on the caller's options, then starts speech; the start comes
 * last and runs even when no settings file could be read.
 */
#include "pointtool/game_speech.h"

#include <string>

#include "app/options_file.h"
#include "audio/speech.h"
#include "gamestate/game_files.h"

namespace vellumar::pointtool {

void StartGameSpeech(SpeechOutput& speech, GameOptions& options,
                     const std::filesystem::path& gameDataFolder) {
    std::string bytes;
    if (!gameDataFolder.empty() && ReadWholeFile(gameDataFolder / kOptionsFileName, bytes))
        UnpackOptions(bytes, options); // a short file leaves the defaults untouched
    speech.StartFromOptions();
}

} // namespace vellumar::pointtool
