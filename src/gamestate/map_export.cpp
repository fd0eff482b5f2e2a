/*
 * Builds the area numbers as tagged text and passes it to the file writer. The text is complete in
 * memory before the file is touched, and the result of the write decides between a message box and
 * the spoken word with its cue.
 */
#include "gamestate/map_export.h"

#include "audio/cues.h"
#include "gamestate/compiled_rule_set.h"
#include "world/game.h"

namespace vellumar {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kSavedText = "saved";
constexpr int kSuccessCueVolume = -800;

} // namespace

std::string MapExportText(const Game& game) {
    const MapGrid& map = game.Map;
    std::string text;
    // The width follows "rows" and the height "Columns": the file's readers expect it so.
    text += "<rows=" + std::to_string(map.Width()) + "<>Columns=" + std::to_string(map.Height()) +
            ">\"";
    text += kLineEnd;
    text += "<Map>";
    text += kLineEnd;
    for (int y = map.Height(); y >= 1; --y) {
        for (int x = 1; x <= map.Width(); ++x)
            text += std::to_string(map.At(x, y).AreaNumber[0]);
        text += kLineEnd;
    }
    text += "<End Map>";
    text += kLineEnd;
    text += "<End>";
    text += kLineEnd;
    return text;
}

void ExportMapText(Game& game, const std::filesystem::path& path) {
    std::string error;
    if (!WriteFileAtomically(path, MapExportText(game), error)) {
        const std::string message =
            "Error creating file " + path.string() + " with error: " + error;
        game.services.MsgBox2(message, kMsgBoxOk, "Error", -1);
        return;
    }
    game.services.Say(kSavedText, 0);
    PlaySuccessCue(game, kSuccessCueVolume);
}

} // namespace vellumar
