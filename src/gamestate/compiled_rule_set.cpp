#include "gamestate/compiled_rule_set.h"

#include "audio/sound_files.h"
#include "gamestate/game_files.h"
#include "gamestate/rule_set_section.h"
#include "unitdefs/value_ranges.h"
#include "world/game.h"

namespace vellumar {

namespace {

// The existing regular, not hidden, file the path names, its last name matched ignoring
// case; empty when there is none.
std::filesystem::path ExistingRuleSetFile(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    if (name.empty() || name.front() == '.') return {};
    std::error_code error;
    std::filesystem::path found = path;
    if (!std::filesystem::exists(path, error)) {
        const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
        found = audio::FindFileNoCase(folder, name);
        if (found.empty()) return {};
    }
    if (!std::filesystem::is_regular_file(found, error)) return {};
    return found;
}

// What every compiled rule set has, whatever its version: a version byte, then a type count
// the game can hold. How a section ends differs between versions (the marker 44 before
// version 4, 55 from it) and bytes after the end are allowed, so the end tells nothing. A
// file without these is something else, not a rule set of a newer version.
bool LooksLikeRuleSet(std::string_view data) {
    return data.size() >= 2 && static_cast<unsigned char>(data[1]) <= kMaxReadableUnitType;
}

} // namespace

bool SaveCompiledRuleSet(const std::filesystem::path& path, const RuleSet& rules,
                         std::string& error) {
    const PackedString section = PackUnitTypeTable(rules);
    if (HoldsSectionError(section)) {
        // The writer's text: "\\ErrorUnitTypeData <description>\\...".
        const size_t end = section.find("\\\\", 2);
        error = "the rule set cannot be packed: " + section.substr(2, end - 2);
        return false;
    }
    return WriteFileAtomically(path, section, error);
}

int32_t LoadUnitDefinitionString(Game& game, const std::filesystem::path& path) {
    const std::filesystem::path file = ExistingRuleSetFile(path);
    if (file.empty()) return -1;
    std::string data;
    const FileReadResult read = ReadFileCapped(file, data, kMaxRuleSetFileBytes);
    if (read == FileReadResult::Unreadable || data.empty()) return -1;
    const auto notARuleSet = [&](const std::string& why) {
        game.services.MsgBox2(file.filename().string() + " is not a compiled rule set" + why + ".",
                              kMsgBoxOk, "Error", -1);
        return -1;
    };
    if (read == FileReadResult::TooLarge || !LooksLikeRuleSet(data)) return notARuleSet("");

    // Read and checked aside first: the rule set in force changes only for a whole, sound
    // file.
    RuleSet rules;
    RuleSetIndex index;
    int32_t position = 1;
    if (UnpackUnitTypeTable(game, data, position, rules, index) != 0) {
        // A newer version has had its upgrade message.
        if (static_cast<unsigned char>(data[0]) > kUnitTypeDataVersion) return -1;
        return notARuleSet("");
    }
    if (!ReadWithinData(data, position)) return notARuleSet("");
    if (const std::string problem = ValueOutOfRange(rules); !problem.empty())
        return notARuleSet(": " + problem + " is out of range");
    position = 1;
    return ReadRuleSetSection(game, data, position, true) == 0 ? 0 : -1;
}

} // namespace vellumar
