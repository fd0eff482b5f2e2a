// What follows the last line: production warnings, the unit checks, and the name of the
// compiled file.
#include <cctype>

#include "unitdefs/compile_state.h"
#include "unitdefs/unit_definitions.h"

namespace vellumar {

namespace {

constexpr std::string_view kNoAutoMapMarker = "{No Auto Map Create}";

std::string StageWord(const RuleSet& rules, int stage) {
    if (stage == 1) return rules.EntireGameMode == 1 ? "EntireGame" : "early";
    return stage == 2 ? "middle" : "later";
}

std::string PortionWords(const RuleSet& rules, int portion) {
    if (portion == 1) return rules.LandPortionAllMode == 1 ? "LandPortion All" : " Mainly land";
    return portion == 2 ? " land and sea" : " mainly water";
}

// A unit percentage with no production share can never be reached: warn, go on.
void WarnAboutUnitPercentages(CompileState& state) {
    const auto& rules = state.rules;
    for (int f = 1; f <= rules.BuildTableFactions; ++f)
        for (int s = 1; s <= 3; ++s)
            for (int p = 1; p <= 3; ++p)
                for (int t = 1; t <= rules.UnitTypeCount; ++t) {
                    if (rules.Builds.At(f, s, 1, p, t) != 0.0f) continue;
                    if (!(rules.Builds.At(f, s, 2, p, t) > 0.0f)) continue;
                    state.game.services.MsgBox2("Warning: There is a percentage in the " +
                                                    StageWord(rules, s) + PortionWords(rules, p) +
                                                    " for unit type " + rules.UnitTypes[t].Name,
                                                kMsgBoxOk, "Warning", -1);
                }
}

// A new game builds its cities of a type whose CityType is set; CityType tags that all say
// no leave it none. The message names the first such unit and points at its tag.
bool CheckSomeCityTypeSet(CompileState& state) {
    const auto& rules = state.rules;
    for (const int16_t type : state.CityTypeList)
        if (rules.UnitTypes[static_cast<size_t>(type)].CityType != 0) return true;
    const int16_t first = state.CityTypeList.front();
    state.lineNumber = state.CityTypeLines.front().number;
    state.rawLine = state.CityTypeLines.front().raw;
    return state.Fail("There must be at least one unit that is a city type: unit " +
                      std::to_string(first) + " (" +
                      rules.UnitTypes[static_cast<size_t>(first)].Name + ") is not a city type");
}

bool CheckUnits(CompileState& state) {
    const auto& rules = state.rules;
    for (int t = 1; t <= rules.UnitTypeCount; ++t) {
        const auto& def = rules.UnitTypes[t];
        if (def.ValidUnit == 0) continue;
        // The name too: a toolbox-made file is known by its units' names, not their numbers.
        const std::string number =
            std::to_string(t) + (def.Name.empty() ? std::string() : " (" + def.Name + ")");
        if (def.ContainerHit == 0 && !def.ContainList.empty())
            return state.Fail("unit " + number +
                              " must have a Container Hit value if it can contain other units.");
        if (def.Name.empty() || def.Order == 0)
            return state.Fail("unit " + number + " must have both a name and an order tag");
        if (def.BySea == 0 && def.ByLand == 0 && def.ByAir == 0)
            return state.Fail("Unit " + number +
                              " must have one or more of the ByLand, BySea, or ByAir tags");
        if (state.CityTypeList.empty())
            return state.Fail("There must be at least one unit that is a city type");
        if (!CheckSomeCityTypeSet(state)) return false;
    }
    return true;
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (auto& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Where the extension of the file name begins; npos when the name has none.
size_t ExtensionStart(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    const size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    return (dot == std::string_view::npos || dot < nameStart) ? std::string_view::npos : dot;
}

} // namespace

bool RunEndChecks(CompileState& state, int16_t checkLevel) {
    WarnAboutUnitPercentages(state);
    if (checkLevel < 2) return true;
    return CheckUnits(state);
}

std::string CompiledRuleSetPath(std::string_view textPath) {
    return std::string(textPath.substr(0, ExtensionStart(textPath))) + ".udf";
}

std::string MarkNoAutoMapCreate(std::string_view outputPath, int16_t autoMapCreate) {
    if (autoMapCreate != 0) return std::string(outputPath);
    if (Upper(outputPath).find(Upper(kNoAutoMapMarker)) != std::string::npos)
        return std::string(outputPath);
    return std::string(outputPath.substr(0, ExtensionStart(outputPath))) +
           std::string(kNoAutoMapMarker) + ".udf";
}

} // namespace vellumar
