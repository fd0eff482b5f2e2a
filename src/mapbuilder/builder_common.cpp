/*
 * Wraps the questions, messages, cue, folder paths and redraw that builder commands share, so that
 * prompts reach the game's services with the same always-shown priority. ParseWholeNumber stands
 * apart: it turns the text of an answer into a 16-bit number and touches no game state. The menu
 * and redraw hooks are tested before they are called, so an unset hook is skipped.
 */
#include "mapbuilder/builder_common.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/map_file_loading.h"
#include "app/program.h"
#include "audio/cues.h"
#include "world/game.h"

namespace vellumar::mapbuilder {

void EditCue(Game& game) {
    PlaySuccessCue(game, kEditCueVolume);
}

// An answer other than kAnswerYes counts as no.
bool AskYesNo(Game& game, std::string_view text, std::string_view heading) {
    return game.services.MsgBox2(text, kMsgBoxYesNo, heading, kHighPriority) == kAnswerYes;
}

void ShowMessage(Game& game, std::string_view text, std::string_view heading) {
    game.services.MsgBox2(text, kMsgBoxOk, heading, kHighPriority);
}

std::string AskText(Game& game, std::string_view prompt, std::string_view heading,
                    std::string_view defaultValue) {
    return game.services.InputBox2(prompt, heading, defaultValue, kHighText);
}

std::optional<int16_t> ParseWholeNumber(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    const std::string trimmed(text.substr(first, text.find_last_not_of(' ') - first + 1));
    bool digit = false;
    for (size_t i = 0; i < trimmed.size(); ++i) {
        const char c = trimmed[i];
        if (c >= '0' && c <= '9') {
            digit = true;
            continue;
        }
        // A sign is accepted only at index 0, so "-5" passes and "1-2" is refused. Letters are
        // refused as well, which keeps out forms strtod itself would take, such as "1e3".
        if ((c == '-' || c == '+') && i == 0) continue;
        if (c == '.') continue;
        return std::nullopt;
    }
    // Input such as "-" or "." gets through the loop, so at least one digit is required.
    if (!digit) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(trimmed.c_str(), &end);
    if (end != trimmed.c_str() + trimmed.size()) return std::nullopt; // "1.2.3"
    const double whole = std::nearbyint(value);                       // halves to even
    // The range is tested after rounding and before the cast, since casting an out-of-range double
    // is undefined: "32767.4" rounds to 32767 and passes, "32768" gives nullopt.
    if (whole < std::numeric_limits<int16_t>::min() || whole > std::numeric_limits<int16_t>::max())
        return std::nullopt;
    return static_cast<int16_t>(whole);
}

std::filesystem::path CustomMapsFolder(const Game& game) {
    return MakeCustomMapsFolder(game.Period.Folders.Files.DataFolder);
}

RuleSetFolders BuilderRuleSetFolders(const Game& game) {
    const GameFileFolders& files = game.Period.Folders.Files;
    return {files.UnitDefinitionsFolder, files.DataFolder / kUserRuleSetsName};
}

void PickRuleSet(BuilderRun& run) {
    std::string path;
    // A non-zero result leaves the map's present rule-set name in place.
    if (SelectUnitDefinitions(run.game, BuilderRuleSetFolders(run.game), true, path) == 0)
        run.game.GameWide.UnitDefinitionFileName = path;
}

void OpenMainMenu(Program& program) {
    program.Menus.MenuDepth = 1;
    if (program.Keyboard.Hooks.MenuRoutine) program.Keyboard.Hooks.MenuRoutine(kMainMenuId, 1);
}

void RedisplayScreen(BuilderRun& run) {
    if (run.state.Hooks.RedisplayScreen) run.state.Hooks.RedisplayScreen();
}

} // namespace vellumar::mapbuilder
