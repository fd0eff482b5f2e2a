#include "app/rule_set_choice.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "audio/cues.h"
#include "dialogs/file_chooser.h"
#include "gamestate/compiled_rule_set.h"

namespace vellumar {

namespace {

constexpr std::string_view kUserPrefix = "Your ";
constexpr std::string_view kNoAutoMap = "{NO AUTO MAP CREATE}";

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

void AddFolderItems(std::string& items, const std::filesystem::path& folder,
                    std::string_view prefix, bool allUdfs) {
    std::error_code error;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file(error)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string upper = Upper(name);
        if (upper.size() < 4 || upper.substr(upper.size() - 4) != ".UDF") continue;
        if (!allUdfs && upper.find(kNoAutoMap) != std::string::npos) continue;
        items += "|" + std::string(prefix) + name.substr(0, name.size() - 4);
    }
}

// The rule set's file for a chosen item: the user's folder for a "Your " item, else the
// program's; the file's own spelling of ".udf" and of the name is found in any case.
std::filesystem::path RuleSetFileFor(const RuleSetFolders& folders, const std::string& answer) {
    const bool user =
        Upper(answer.substr(0, kUserPrefix.size())) == Upper(std::string(kUserPrefix));
    const std::string name = (user ? answer.substr(kUserPrefix.size()) : answer) + ".udf";
    const std::filesystem::path path = (user ? folders.User : folders.System) / name;
    const std::string real = dialogs::FindFileAnyCase(path.string());
    return real.empty() ? path : std::filesystem::path(real);
}

} // namespace

std::string RuleSetItems(const RuleSetFolders& folders, bool allUdfs) {
    std::string items;
    AddFolderItems(items, folders.System, "", allUdfs);
    AddFolderItems(items, folders.User, kUserPrefix, allUdfs);
    return items;
}

int16_t SelectUnitDefinitions(Game& game, const RuleSetFolders& folders, bool allUdfs,
                              std::string& ruleSetPath) {
    const std::string items = RuleSetItems(folders, allUdfs);
    if (items.empty()) {
        game.services.MsgBox2(
            "No  unit definition files found in either your user data nor the system", kMsgBoxOk,
            "VLR", -1);
        return -1;
    }
    const std::string answer = game.services.picklist(
        "p:Select the Unit Definition File you wish to use" + items, 0, "null");
    if (answer.empty()) return -1;
    // A chosen name never carries a folder: the listing gave it, but the answer is text.
    if (answer.find('/') != std::string::npos || answer.find("..") != std::string::npos) return -1;
    ruleSetPath = RuleSetFileFor(folders, answer).string();
    // The load and the rule set's intro take a while: the player hears what it waits for.
    game.services.Say("Loading " + answer, 0);
    if (LoadUnitDefinitionString(game, ruleSetPath) == 0) return 0;
    game.services.Say("Bad Unit Definition file. Please fix and try again.", 0);
    PlayErrorSound(game);
    return -1;
}

} // namespace vellumar
