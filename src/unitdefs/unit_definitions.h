// The unit-definition compiler: turns a tagged unit-definition text into a rule set (unit
// types, terrains, attack and build tables, the game-wide settings), reporting the first
// error with its line, and writes the compiled rule set.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "world/game.h"
#include "world/rule_set.h"

namespace vellumar {

// Writes a compiled rule set; false with the reason in `error` when it cannot.
using RuleSetWriter =
    std::function<bool(const std::filesystem::path&, const RuleSet&, std::string&)>;

// Compiles the unit-definition text file at `path`. Returns 0 when it compiled (with or
// without warnings), -1 when the file was empty or missing or an error was reported.
// The rule set is built apart and replaces game.Rules only on success, so a failed compile
// leaves the rules in force untouched. A non-empty `outputPath` is where the compiled rule
// set goes; it may gain the "{No Auto Map Create}" marker and is handed back changed.
// checkLevel 2 or more runs the unit checks. Messages go through game.services.MsgBox2.
int16_t CompileUnitDefinitions(Game& game, const std::string& path, std::string& outputPath,
                               int16_t checkLevel);
int16_t CompileUnitDefinitions(Game& game, const std::string& path, std::string& outputPath,
                               int16_t checkLevel, const RuleSetWriter& writer);

// The same over a text already read; `path` names the file in messages and for the editor.
int16_t CompileUnitDefinitionText(Game& game, std::string_view text, const std::string& path,
                                  std::string& outputPath, int16_t checkLevel,
                                  const RuleSetWriter& writer);

// The default compiled file of a unit-definition text: its path with the last extension of
// the file name replaced by ".udf" (added when the name has none).
std::string CompiledRuleSetPath(std::string_view textPath);

// The compiled file's path for a rule set whose AutoMapCreate is `autoMapCreate`: off, the
// name gains "{No Auto Map Create}" before its extension, unless it holds the marker
// already (in any case); on, the path is unchanged.
std::string MarkNoAutoMapCreate(std::string_view outputPath, int16_t autoMapCreate);

// The default words and sound files of the general settings; the theme, intro, death and
// damage roles are left alone. Called at start-up and by every compile.
void ResetGeneralDefaults(GeneralSettings& general);

// Resets terrain entry 0, which stands for cells without a terrain. Called by every compile
// and by the loader of compiled rule sets.
void ResetTerrainDefaults(TerrainTable& terrains);

} // namespace vellumar
