// Small steps every builder command shares: the success cue of an edit, the questions at
// high priority, the program's folders, the main menu, the visual map.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/rule_set_choice.h"
#include "mapbuilder/builder_run.h"

namespace vellumar::mapbuilder {

inline constexpr int kEditCueVolume = -800;           // the success cue of a finished edit
inline constexpr int16_t kHighPriority = -1;          // MsgBox2: always shown
inline constexpr std::string_view kHighText = "null"; // InputBox2, picklist: always shown
inline constexpr std::string_view kMainMenuId = "MENU//01";
inline constexpr std::string_view kUserRuleSetsName = "YourUnitDefinitions";

// The success cue at the builder's volume.
void EditCue(Game& game);

// A yes/no question; true for Yes.
bool AskYesNo(Game& game, std::string_view text, std::string_view heading);
// An OK message.
void ShowMessage(Game& game, std::string_view text, std::string_view heading);
// A text prompt at high priority; "" on Cancel.
std::string AskText(Game& game, std::string_view prompt, std::string_view heading,
                    std::string_view defaultValue = {});

// A whole number typed by the player: leading and trailing blanks allowed, an optional sign
// and digits. nullopt for anything else, and for numbers outside 16 bits.
std::optional<int16_t> ParseWholeNumber(std::string_view text);

// The program's folders as the builder uses them (the game's data and rule-set folders).
// The custom-maps folder is made when missing, as its choosers open on it.
std::filesystem::path CustomMapsFolder(const Game& game);
RuleSetFolders BuilderRuleSetFolders(const Game& game);

inline constexpr std::string_view kPlayerCountQuestion =
    "p:What is the maximum number of computer and human players?|2|3|4|5";

// The rule-set picker (every compiled rule set shown); the chosen file becomes the map's.
void PickRuleSet(BuilderRun& run);

// The main menu at depth 1.
void OpenMainMenu(Program& program);

// The visual map redrawn whole.
void RedisplayScreen(BuilderRun& run);

} // namespace vellumar::mapbuilder
