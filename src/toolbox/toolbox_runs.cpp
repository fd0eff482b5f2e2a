#include "toolbox/toolbox_runs.h"

#include <filesystem>
#include <system_error>

#include "app/app_folders.h"
#include "toolbox/editors.h"
#include "toolbox/text_files.h"
#include "unitdefs/unit_definitions.h"
#include "world/game.h"

namespace vellumar::toolbox {

namespace {

namespace fs = std::filesystem;

constexpr int16_t kMsgBoxOkCancel = 1;
constexpr int16_t kCheckAfterEditor = 1;
constexpr int16_t kCompileLevel = 5;
constexpr std::string_view kParseAgain =
    "Fix your Unit Definition text file, save it,   and then press OK.";

Services& ServicesOf(Toolbox& toolbox) {
    return toolbox.game.services;
}

// The unit-type and terrain tables with their entry 0 alone, cleared.
void EmptyTables(Toolbox& toolbox) {
    RuleSet& rules = toolbox.game.Rules;
    rules.UnitTypeCount = 0;
    rules.UnitTypes.assign(1, UnitTypeDefinition{});
    rules.TerrainCount = 0;
    rules.Terrains.assign(1, TerrainType{});
}

std::string UnitDefinitionsFolder(const Toolbox& toolbox) {
    return toolbox.host.UnitDefinitionsFolder ? toolbox.host.UnitDefinitionsFolder() : "";
}

// The text file the player chooses into EditedUdfPath; false when cancelled or a folder.
bool ChooseTextFile(Toolbox& toolbox, std::string_view title) {
    std::string& path = toolbox.state.EditedUdfPath;
    path.clear();
    if (toolbox.host.ChooseFile)
        path = toolbox.host.ChooseFile(
            {UnitDefinitionsFolder(toolbox), "*.txt", 8, std::string(title)});
    return !path.empty() && path.back() != '/' && path.back() != '\\';
}

int16_t Compile(Toolbox& toolbox, std::string outputPath, int16_t level) {
    return CompileUnitDefinitions(toolbox.game, toolbox.state.EditedUdfPath, outputPath, level);
}

bool ParseAgain(Toolbox& toolbox) {
    return ServicesOf(toolbox).MsgBox2(kParseAgain, kMsgBoxOkCancel, "Parse Again",
                                       kHighPriority) != kAnswerCancel;
}

// Compiles until the file has no errors; false when the player gives up.
bool CheckUntilClean(Toolbox& toolbox, int16_t level) {
    while (Compile(toolbox, "", level) != 0)
        if (!ParseAgain(toolbox)) return false;
    return true;
}

// Copies the file to its backup. A failed copy is said and stops the run: the editor
// must never change a file whose former text is not kept.
bool BackUp(Toolbox& toolbox) {
    const std::string& path = toolbox.state.EditedUdfPath;
    std::string error;
    if (!CopyFileBytes(path, path + std::string(kBackupSuffix), error)) {
        ServicesOf(toolbox).Say("Could not back up the Unit Definition text file. " + error, 0);
        return false;
    }
    ServicesOf(toolbox).Say("Backing up Unit Definition text file", 0);
    return true;
}

void ClosingCheck(Toolbox& toolbox) {
    if (Compile(toolbox, "", kCheckAfterEditor) == 0) ServicesOf(toolbox).Say("No errors", 0);
}

// Check, backup, editor, check again; false when the check was given up or the backup
// failed.
template <typename Editor> bool EditChecked(Toolbox& toolbox, int16_t level, Editor editor) {
    if (!CheckUntilClean(toolbox, level) || !BackUp(toolbox)) return false;
    editor(toolbox, toolbox.state.EditedUdfPath);
    ClosingCheck(toolbox);
    return true;
}

// A new file's path from the name the player gives; false when the name is refused (the
// reason shown) and must be asked again.
bool NewFilePath(Toolbox& toolbox, const std::string& name, std::string& path) {
    Services& services = ServicesOf(toolbox);
    if (name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") {
        services.MsgBox2("A file name must not hold a folder: " + name, kMsgBoxOk,
                         "File or Folder Error", kHighPriority);
        return false;
    }
    path = UnitDefinitionsFolder(toolbox) + name + ".txt";
    std::error_code error;
    const bool exists = fs::exists(path, error);
    if (error) {
        services.MsgBox2(error.message(), kMsgBoxOk, "File or Folder Error", kHighPriority);
        return false;
    }
    if (!exists) return true;
    // The old version is replaced only when the new file is written, so a creator that is
    // left half-way loses nothing.
    return services.MsgBox2(path +
                                " file already exists. Would you like to delete the old version?",
                            kMsgBoxYesNo, "UDF Already exists", kHighPriority) == kAnswerYes;
}

RunEnd CreateGeneralSection(Toolbox& toolbox) {
    std::string path;
    while (true) {
        const std::string name = ServicesOf(toolbox).InputBox2(
            "What would you like to call your UDF File:", "", "", kHighPriorityText);
        if (name.empty()) return RunEnd::MainMenu;
        if (NewFilePath(toolbox, name, path)) break;
    }
    toolbox.state.EditedUdfPath = path;
    BuildGeneralUnitDefinition(toolbox, path, -1);
    ClosingCheck(toolbox);
    return RunEnd::NoMenu;
}

} // namespace

RunEnd GeneralSectionRun(Toolbox& toolbox) {
    EmptyTables(toolbox);
    if (ServicesOf(toolbox).MsgBox2("Would you like to create a new UDF file?", kMsgBoxYesNo,
                                    "UDF Creator", kHighPriority) != kAnswerNo)
        return CreateGeneralSection(toolbox);
    if (!ChooseTextFile(toolbox, kLoadTitle)) return RunEnd::MainMenu;
    EditChecked(toolbox, 1, [](Toolbox& t, const std::string& path) {
        BuildGeneralUnitDefinition(t, path, 0);
    });
    return RunEnd::NoMenu;
}

RunEnd UnitBlockRun(Toolbox& toolbox) {
    EmptyTables(toolbox);
    if (!ChooseTextFile(toolbox, kLoadTitle)) return RunEnd::MainMenu;
    Services& services = ServicesOf(toolbox);
    while (EditChecked(toolbox, 1, BuildUnitDefinition)) {
        const int16_t again = services.MsgBox2("Would you like to edit or add another unit?",
                                               kMsgBoxYesNo, "", kHighPriority);
        // Only No ends the run; as the program ends, no answer comes, so it ends there too.
        if (again == kAnswerNo || services.Ending()) break;
    }
    return RunEnd::NoMenu;
}

RunEnd AttackTableRun(Toolbox& toolbox) {
    if (!ChooseTextFile(toolbox, kLoadTitle)) return RunEnd::MainMenu;
    EditChecked(toolbox, 2, BuildAttackTable);
    return RunEnd::NoMenu;
}

RunEnd BuildTableRun(Toolbox& toolbox) {
    if (!ChooseTextFile(toolbox, kLoadTitle)) return RunEnd::MainMenu;
    EditChecked(toolbox, 3, BuildTableUDF);
    return RunEnd::NoMenu;
}

RunEnd CompileRun(Toolbox& toolbox) {
    if (!ChooseTextFile(toolbox, kLoadTitle)) return RunEnd::MainMenu;
    const std::string outputPath = CompiledRuleSetPath(toolbox.state.EditedUdfPath);
    while (Compile(toolbox, outputPath, kCompileLevel) != 0)
        if (!ParseAgain(toolbox)) return RunEnd::NoMenu;
    ServicesOf(toolbox).Say("Parsed Successfully", 0);
    return RunEnd::NoMenu;
}

RunEnd EditRun(Toolbox& toolbox) {
    if (!ChooseTextFile(toolbox, kEditTitle)) return RunEnd::MainMenu;
    ServicesOf(toolbox).OpenInEditor(toolbox.state.EditedUdfPath);
    return RunEnd::NoMenu;
}

} // namespace vellumar::toolbox
