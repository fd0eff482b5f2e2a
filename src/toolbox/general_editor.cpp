// The general-section editor: the game-wide settings and the terrains, asked through the
// general template with the current values as defaults.
#include <array>
#include <optional>
#include <utility>

#include "toolbox/editors.h"
#include "toolbox/pickers.h"
#include "toolbox/template_interpreter.h"
#include "toolbox/text_files.h"
#include "unitdefs/value_parsers.h"
#include "world/game.h"

namespace vellumar::toolbox {

namespace {

// Terrains take ten slots each from 151 on, so slots up to 200 hold the first five terrains of a
// new file; RepetitionWanted grows the table by ten for a further one.
constexpr int kGeneralHighestSlot = 200;
constexpr int kTerrainSlotBase = 150;
// Base and stride must match the interpreter's numbering of repeated fields, or defaults would
// reach the wrong questions. The name of terrain 3, its field 2, is in slot 150 + 10 * 2 + 2 =
// 172.
constexpr int kTerrainSlotStride = 10;

// The sound roles and the slots that offer them.
constexpr std::array<std::pair<int, SoundRole>, 27> kSoundSlots = {{
    {104, SoundRole::ThemeSong},
    {105, SoundRole::GameIntroSound},
    {106, SoundRole::GameWonSound},
    {108, SoundRole::GameLostSound},
    {109, SoundRole::EnemyDeathSound},
    {110, SoundRole::FriendlyDeathSound},
    {111, SoundRole::EnemyDamageSound},
    {112, SoundRole::FriendlyDamageSound},
    {114, SoundRole::EnemyNearSound},
    {115, SoundRole::EnemyMineExplosion},
    {116, SoundRole::FriendlyMineExplosion},
    {117, SoundRole::RadarDetect},
    {118, SoundRole::UnitMoveSound},
    {119, SoundRole::EndOfTurnSound},
    {120, SoundRole::SuccessfulOperation},
    {121, SoundRole::UnitsWithinSound},
    {122, SoundRole::WithinUnitSound},
    {123, SoundRole::EnemySound},
    {124, SoundRole::MovesLeftSound},
    {125, SoundRole::DamagedSound},
    {143, SoundRole::TickSound},
    {144, SoundRole::MenuCloseSound},
    {145, SoundRole::UnitNoteSound},
    {146, SoundRole::ListLoopSound},
    {147, SoundRole::MoveAheadSound},
    {148, SoundRole::ErrorBoopSound},
    {149, SoundRole::KeySound},
}};

// The terrain flags in the order their names are offered.
constexpr std::array<std::pair<std::string_view, int16_t TerrainType::*>, 6> kTerrainFlags = {{
    {"RadarBlock", &TerrainType::RadarBlock},
    {"LandUnitBlock", &TerrainType::LandUnitBlock},
    {"BombardBlock", &TerrainType::BombardBlock},
    {"Impassable", &TerrainType::Impassable},
    {"HiddenFromRadar", &TerrainType::HiddenFromRadar},
    {"HiddenFromSight", &TerrainType::HiddenFromSight},
}};

// ParseTagPrompt offers the text it finds in a question's slot and falls back on the default in
// the tag's parentheses when the slot is empty. The slot numbers here must therefore stay the ones
// the template's questions use.
void PrefillGeneralSlots(TemplateAnswers& answers, const RuleSet& rules) {
    const GeneralSettings& general = rules.General;
    PVal(answers, 101, rules.Type(general.DefaultBuild).Name);
    PVal(answers, 102, general.SoundPack);
    if (!general.ValidFactions.empty()) {
        std::string factions;
        for (const std::string& faction : general.ValidFactions)
            factions += faction + ",";
        PVal(answers, 103, factions);
    }
    for (const auto& [slot, role] : kSoundSlots)
        PVal(answers, slot, general.Sound(role));
    PVal(answers, 126, general.RadarName);
    PVal(answers, 127, general.LandSymbol);
    PVal(answers, 128, general.WaterSymbol);
    PVal(answers, 129, general.UnchartedSymbol);
    PVal(answers, 130, general.LandBuildTime);
    PVal(answers, 131, general.WaterBuildTime);
    PVal(answers, 132, general.MineLayingTime);
    PVal(answers, 133, general.MineRemovalTime);
    PVal(answers, 134, general.MineDamageMaxHits[kMineLand]);
    PVal(answers, 135, general.MineDamageHitProbability[kMineLand]);
    PVal(answers, 136, general.MineDamageMaxHits[kMineWater]);
    PVal(answers, 137, general.MineDamageHitProbability[kMineWater]);
    PValFlag(answers, 138, general.AutoMapCreate, "TF");
    PVal(answers, 139, general.LandName);
    PVal(answers, 140, general.WaterName);
    PVal(answers, 141, general.AirName);
    PVal(answers, 142, general.CityName);
}

void PrefillTerrainSlots(TemplateAnswers& answers, const RuleSet& rules) {
    // The table ends with the last field of the last terrain, at 170 for two terrains. The
    // interpreter then finds no slot 171 and asks whether to add a terrain.
    answers.Resize(kTerrainSlotBase + kTerrainSlotStride * rules.TerrainCount);
    for (int k = 1; k <= rules.TerrainCount; ++k) {
        const TerrainType& terrain = rules.TerrainOf(k);
        if (terrain.TerrainName.empty()) continue;
        const int base = kTerrainSlotBase + kTerrainSlotStride * (k - 1);
        // RepetitionWanted takes any text in a repetition's first slot as a terrain that exists;
        // were it empty, the player would be asked whether to add one.
        PVal(answers, base + 1, std::to_string(base + 1));
        PVal(answers, base + 2, terrain.TerrainName);
        // PValFlag appends to the slot, so it has to start empty. With RadarBlock and Impassable
        // set it ends as "RadarBlock,Impassable,"; MergeLists skips the empty part after the last
        // comma.
        PVal(answers, base + 3, "");
        for (const auto& [name, flag] : kTerrainFlags)
            PValFlag(answers, base + 3, terrain.*flag, name);
        PVal(answers, base + 4, terrain.PercentChanceOfMove);
        PVal(answers, base + 5, terrain.PercentChanceOfEntry);
        PVal(answers, base + 6, terrain.PercentChanceOfExit);
        PVal(answers, base + 7, terrain.BombardoutAdjustment);
        PVal(answers, base + 8, terrain.BombardInAdjustment);
        PVal(answers, base + 9, terrain.BuildTime);
        PVal(answers, base + 10, terrain.MapCharacter);
    }
}

constexpr std::string_view kExitCreatorQuestion = "Do you really want to exit the creator";

// The number of units of a new file; asked until a number within the rule set's bounds.
// An empty answer (Cancel too) offers the way out the names offer; none when taken, and
// none as the program ends, when no answer will come.
std::optional<int16_t> AskUnitCount(Toolbox& toolbox) {
    while (true) {
        const std::string answer = toolbox.game.services.InputBox2("Number of units in UDF",
                                                                   "Units", "", kHighPriorityText);
        if (toolbox.game.services.Ending()) return std::nullopt;
        if (Trim(answer).empty() && toolbox.Yes(std::string(kExitCreatorQuestion)))
            return std::nullopt;
        const std::optional<double> number = ReadNumber(Trim(answer));
        if (!number) {
            toolbox.Error("Number of units must be numeric");
        } else if (*number < 0 || *number > kMaxUnitTypes) {
            toolbox.Error("Number of units must be 0 through " + std::to_string(kMaxUnitTypes));
        } else {
            // Zero is accepted and gives a file without unit blocks; the cast cuts off a fraction,
            // so 2.5 counts as 2.
            return static_cast<int16_t>(*number);
        }
    }
}

// Asks the names of the new file's units. False when the player leaves the creator or the
// program ends.
bool AskUnitNames(Toolbox& toolbox) {
    RuleSet& rules = toolbox.game.Rules;
    const std::optional<int16_t> count = AskUnitCount(toolbox);
    if (!count) return false;
    rules.UnitTypeCount = *count;
    // Units are numbered from 1, so three units need four entries and entry 0 gets no name. The
    // names go into the game's rule set because the template's unit questions take their options
    // from there.
    rules.UnitTypes.assign(static_cast<size_t>(rules.UnitTypeCount) + 1, UnitTypeDefinition{});
    for (int i = 1; i <= rules.UnitTypeCount; ++i) {
        const std::string name = toolbox.game.services.InputBox2(
            "Name of Unit " + std::to_string(i), "Unit Name", "", kHighPriorityText);
        if (toolbox.game.services.Ending()) return false;
        if (name.empty()) {
            if (toolbox.Yes(std::string(kExitCreatorQuestion))) return false;
            i = 0; // the names start again from unit 1
            continue;
        }
        rules.UnitTypes[static_cast<size_t>(i)].Name = name;
    }
    return true;
}

// Gives every unit a block with its number and name alone. The "<Unit=" tag is also what
// ReplaceHead looks for when the general section is edited afterwards.
std::string UnitSkeletons(const RuleSet& rules) {
    std::string text;
    const std::string crLf(kCrLf);
    for (int i = 1; i <= rules.UnitTypeCount; ++i)
        text += "<Unit=" + std::to_string(i) + ">" + crLf + crLf + "<Name=" + rules.Type(i).Name +
                ">" + crLf + crLf + "</unit>" + crLf;
    return text;
}

// The section from the general template; empty when it cannot run or produced nothing.
std::string RunGeneralTemplate(Toolbox& toolbox, bool creating) {
    const std::string templatePath = toolbox.ProgramFolder() + std::string(kGeneralTemplateFile);
    std::string section;
    do {
        std::string error;
        const std::vector<std::string> lines = ReadTemplateLines(templatePath, error);
        if (!error.empty()) {
            toolbox.Error("Error 53 reading unitInformationGeneral.txt File");
            return {};
        }
        const std::string generated = UDFBuilder(toolbox, lines, -1);
        // This also ends a second pass, which offers the answers of the first as defaults: a
        // player who leaves it loses the first pass's section too, and nothing is written.
        if (generated.empty()) return {};
        const std::string crLf(kCrLf);
        section = "<General>" + crLf + generated + crLf + "</General>" + crLf;
    } while (creating &&
             toolbox.Yes("Would you like to go through and edit what you just entered?"));
    return section;
}

// The file's text with everything before its first unit block replaced by the section;
// empty after a message when that cannot be done.
std::string ReplaceHead(Toolbox& toolbox, const std::string& path, const std::string& section) {
    std::string text;
    if (ReadTextFile(path, text) != 0) {
        toolbox.Error("UDF file is empty");
        return {};
    }
    // Searched in an upper-case copy so that any spelling in the file matches; the position is
    // then used in the original, so both must have the same length.
    const size_t unit = Upper(text).find("UNIT=");
    if (unit == std::string::npos) {
        toolbox.Error("Corrupted Unit Definition file - no <unit=> found");
        return {};
    }
    // The search finds the U, so one step back takes in the "<" before it: a match at 40 keeps the
    // text from 39. A match at 0 has nothing before it and keeps the whole text.
    return section + text.substr(unit == 0 ? 0 : unit - 1);
}

} // namespace

// Fills the slots, runs the template, then joins the section to the unit blocks. Writing comes
// last, so leaving a question or failing to read leaves the file as it was. Every path returns 0;
// failures reach the player as messages.
int16_t BuildGeneralUnitDefinition(Toolbox& toolbox, const std::string& path, int16_t createFlag) {
    const bool creating = createFlag != 0;
    TemplateAnswers& answers = toolbox.state.Answers;
    answers.Recreate(kGeneralHighestSlot);
    if (creating) {
        if (!AskUnitNames(toolbox)) return 0;
    } else {
        PrefillGeneralSlots(answers, toolbox.game.Rules);
        PrefillTerrainSlots(answers, toolbox.game.Rules);
        std::string text;
        // The file is read before the first question so that an unreadable one is reported before
        // the player answers the whole template. On failure text holds the reason; ReplaceHead
        // reads the contents again for itself.
        if (ReadTextFile(path, text) != 0) {
            toolbox.Error("Error reading file: " + text);
            return 0;
        }
    }
    const std::string section = RunGeneralTemplate(toolbox, creating);
    if (section.empty()) return 0;
    std::string text = creating ? section + UnitSkeletons(toolbox.game.Rules)
                                : ReplaceHead(toolbox, path, section);
    if (text.empty()) return 0;
    // The kept unit blocks come from path, but the result goes to the edited file when one is set;
    // path is the target only when none is.
    const std::string& target =
        toolbox.state.EditedUdfPath.empty() ? path : toolbox.state.EditedUdfPath;
    if (WriteTextFile(target, text) != 0) toolbox.Error("Error write file " + target);
    return 0;
}

} // namespace vellumar::toolbox
