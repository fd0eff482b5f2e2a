/*
 * Settles where the player's files live and leaves the result in an AppFolders. SettleFolders
 * drives the rest: it takes the stored data folder if that is still a directory, and otherwise
 * runs the speech and folder questions until a folder exists or the player cancels. Only then come
 * the sub-folders, and after them the default files, which are copied into two of those
 * sub-folders. The file system calls that touch the disk take an error code, so a failure turns
 * into a message box instead of an exception. The progress mark is set before each step, so an
 * error report can name the step that failed.
 */
#include "app/app_folders.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>

#include "audio/speech.h"
#include "world/services.h"

namespace vellumar {
namespace {

namespace fs = std::filesystem;

constexpr int16_t kYesNoCancel = 3;
// 259 is 3 + 256: the same three buttons, with the second one as the default.
constexpr int16_t kYesNoCancelSecondDefault = 259;
constexpr double kScreenQueryWait = 5.0;

constexpr std::string_view kSpeechQuestion =
    "Press Y to use the eSpeak NG voice, or press N if you will be using a screen reader";
constexpr std::string_view kSpeechHeading = "Screen Reader";
constexpr std::string_view kFolderHeading = "Vellumar Data Folder";
constexpr std::string_view kFolderQuestionTail =
    " is currently set as your game data folder.  Would you like to change this?";
constexpr std::string_view kChooseFolderPrompt =
    "Type the folder where you would like the Vellumar user folder placed and press Enter.";
constexpr std::string_view kConfirmHeading = "Confirm";
constexpr std::string_view kTrappedError = "Trapped error ";
constexpr std::string_view kCannotMakeFolder = "Could not make the folder ";

// Progress marks of the folder steps.
constexpr int16_t kProgressNames = 55;
constexpr int16_t kProgressStored = 60;
constexpr int16_t kProgressMake = 70;
constexpr int16_t kProgressFallback = 80;
constexpr int16_t kProgressSubFoldersDone = 86;
constexpr int16_t kProgressTutorial = 87;
constexpr int16_t kProgressDefaultDefinitions = 88;

// Ties a folder name to the AppFolders member that receives its path, so that one loop can fill
// and make them all.
struct SubFolder {
    fs::path AppFolders::*Field;
    std::string_view Name;
    int16_t Progress;
};
// The marks 81 to 85 run on from kProgressFallback (80) and stop short of kProgressSubFoldersDone
// (86), so a number in an error report points to one sub-folder.
constexpr std::array<SubFolder, 5> kSubFolders = {{
    {&AppFolders::SoundsFolder, "sounds", 81},
    {&AppFolders::MultiPlayerFolder, "MultiPlayer", 82},
    {&AppFolders::SinglePlayerFolder, "SinglePlayer", 83},
    {&AppFolders::CustomMapsFolder, "YourCustomMaps", 84},
    {&AppFolders::UserUnitDefinitionsFolder, "YourUnitDefinitions", 85},
}};

// A path that is empty, missing or cannot be examined is simply "no": the error code is dropped
// and nothing is thrown.
bool IsFolder(const fs::path& path) {
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

// The speech question of the first run.
int16_t AskSpeechKind(const FirstRunHost& host, Services& services) {
    // Speech is set up twice: first with the screen reader kind, so that the question itself can
    // be spoken, then with the kind the player picked.
    host.SetupSpeech(kScreenReaderSpeech);
    services.PlaySound("screenQuery.wav", 0, -1, 0, 0, 0);
    services.PauseWithInterrupt(kScreenQueryWait, false, false, true);
    const int16_t answer = services.MsgBox2(kSpeechQuestion, kMsgBoxYesNo, kSpeechHeading, -1);
    // Only an explicit No selects the screen reader; whatever else the box returns selects the
    // voice.
    const int16_t kind = answer == kAnswerNo ? kScreenReaderSpeech : kVoiceSpeech;
    host.SetupSpeech(kind);
    return kind;
}

// The data folder question, repeated until the player confirms a folder or cancels.
std::optional<fs::path> AskDataFolder(const FirstRunHost& host, const std::string& name,
                                      Services& services) {
    for (;;) {
        // Built afresh from the documents folder in each round, so a folder typed earlier and then
        // not confirmed is not proposed again.
        const fs::path proposed = host.DocumentsFolder / name;
        const int16_t change =
            services.MsgBox2(proposed.string() + std::string(kFolderQuestionTail),
                             kYesNoCancelSecondDefault, kFolderHeading, -1);
        if (change == kAnswerCancel) return std::nullopt;
        fs::path base = host.DocumentsFolder;
        if (change == kAnswerYes) {
            std::string typed = services.InputBox2(kChooseFolderPrompt, kFolderHeading,
                                                   host.DocumentsFolder.string(), "");
            // Trailing slashes go, but a lone "/" stays because it is the root: "/games//" becomes
            // "/games".
            while (typed.size() > 1 && typed.back() == '/')
                typed.pop_back();
            base = typed;
        }
        // The data folder's own name is added to whatever was typed: "/games" gives
        // "/games/Vellumar Data".
        const fs::path chosen = base / name;
        const int16_t confirm =
            services.MsgBox2("Set " + chosen.string() + " as your Vellumar data folder",
                             kYesNoCancel, kConfirmHeading, -1);
        if (confirm == kAnswerYes) return chosen;
        if (confirm == kAnswerCancel) return std::nullopt;
    }
}

// Makes the chosen data folder with every missing folder above it (a fresh account may have
// no documents folder yet). The player's files never go to the program folder instead: a
// folder that cannot be made is reported, and the folder question comes again.
bool MakeDataFolder(const fs::path& data, Services& services) {
    std::error_code error;
    fs::create_directories(data, error);
    // The folder itself is tested, not the result of create_directories, which is false when the
    // folder already existed.
    if (IsFolder(data)) return true;
    // The fixed text serves when the path is not a folder although the call set no error.
    const std::string reason = error ? error.message() : "it is not a folder";
    services.MsgBox2(std::string(kCannotMakeFolder) + data.string() + ": " + reason, kMsgBoxOk,
                     kFolderHeading, -1);
    return false;
}

// Makes the sub-folders; a failure is reported and forgets the stored folder.
void MakeSubFolders(AppFolders& folders, const DataFolderStore& store, Services& services,
                    int16_t& progress) {
    for (const SubFolder& sub : kSubFolders) {
        // Set before the work, so that a failure on "sounds" is reported with 81.
        progress = sub.Progress;
        folders.*sub.Field = folders.DataFolder / sub.Name;
        std::error_code error;
        // A sub-folder that already exists is not an error, so later starts pass through here
        // quietly.
        fs::create_directory(folders.*sub.Field, error);
        // The loop goes on after a failure, and the member keeps its path although the folder is
        // missing. Forgetting the stored folder makes the next start ask the first-run questions
        // again.
        if (error) {
            ReportTrappedError(services, error.message(), progress);
            store.Forget();
        }
    }
    progress = kProgressSubFoldersDone;
}

void CopyDefaultFile(const fs::path& source, const fs::path& target, const DataFolderStore& store,
                     Services& services, int16_t progress) {
    // A program folder without the file has nothing to offer; the player's copy is kept.
    std::error_code ignored;
    if (fs::exists(target, ignored) || !fs::exists(source, ignored)) return;
    std::string error;
    // Below this point only the failed copy is left: it is reported, and the stored folder is
    // forgotten as for a sub-folder.
    if (CopyFileBytes(source, target, error)) return;
    ReportTrappedError(services, error, progress);
    store.Forget();
}

} // namespace

bool CommandLineAsksInit(const std::vector<std::string>& arguments) {
    // The first is the program's own path, which may well hold "init" (an install folder).
    const auto first = arguments.empty() ? arguments.end() : arguments.begin() + 1;
    // The argument is taken by value, so upper-casing it leaves the caller's list alone. "/Init"
    // matches, and so does "--reinitialise".
    return std::any_of(first, arguments.end(), [](std::string argument) {
        std::transform(argument.begin(), argument.end(), argument.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return argument.find("INIT") != std::string::npos;
    });
}

std::string DataFolderName() {
    return std::string(kDataFolderName);
}

FolderSteps SettleFolders(AppFolders& folders, const fs::path& programFolder,
                          const DataFolderStore& store, const FirstRunHost& host,
                          Services& services, int16_t& speechSystem, int16_t& progress) {
    progress = kProgressNames;
    folders.ProgramFolder = programFolder;
    const std::string name = DataFolderName();
    folders.SystemUnitDefinitionsFolder = programFolder / "Unit Definitions";
    // An empty or missing temporary folder fails the test, and the program folder takes its place.
    folders.TempFolder = IsFolder(host.TempFolder) ? host.TempFolder : programFolder;

    progress = kProgressStored;
    // A store with no entry gives an empty path, which IsFolder refuses, so "never stored" and
    // "stored but since deleted" both lead to the questions.
    fs::path data = store.Read().value_or("");
    if (!IsFolder(data)) {
        // Asked outside the loop, so a folder that cannot be made repeats only the folder
        // question. When the stored folder is usable, speechSystem keeps the caller's value.
        speechSystem = AskSpeechKind(host, services);
        for (;;) {
            const std::optional<fs::path> chosen = AskDataFolder(host, name, services);
            // Cancelling leaves before anything is stored and before DataFolder and its
            // sub-folders are filled in; the speech kind has already been changed.
            if (!chosen) return FolderSteps::Cancelled;
            progress = kProgressMake;
            if (MakeDataFolder(*chosen, services)) {
                data = *chosen;
                break;
            }
        }
        // Written only once the folder exists, and before the steps below, so that their Forget
        // can still take it back.
        store.Write(data.string());
    }

    progress = kProgressFallback;
    folders.DataFolder = data;
    MakeSubFolders(folders, store, services, progress);
    progress = kProgressTutorial;
    // Must follow MakeSubFolders, which fills in the target folders of both copies.
    CopyDefaultFile(programFolder / kTutorialFile, folders.SinglePlayerFolder / kTutorialFile,
                    store, services, progress);
    progress = kProgressDefaultDefinitions;
    CopyDefaultFile(folders.SystemUnitDefinitionsFolder / kDefaultUnitDefinitions,
                    folders.UserUnitDefinitionsFolder / kDefaultUnitDefinitions, store, services,
                    progress);
    // Also returned when a sub-folder or a copy failed: those failures are reported, but they do
    // not stop the start-up.
    return FolderSteps::Settled;
}

bool CopyFileBytes(const fs::path& source, const fs::path& target, std::string& error) {
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        error = "cannot read " + source.string();
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read " + source.string();
        return false;
    }
    fs::path temporary = target;
    // Adds to the file name itself: "default.txt" becomes "default.txt.tmp" in the same folder, so
    // the rename stays within one folder.
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closed before the test because buffered bytes may reach the disk only now, and a failure
        // in that last write must count too.
        out.close();
        if (!out) {
            error = "cannot write " + target.string();
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code renameError;
    fs::rename(temporary, target, renameError);
    if (!renameError) return true;
    // The message is taken first, because the remove below reuses the same error code and would
    // overwrite the reason.
    error = renameError.message();
    fs::remove(temporary, renameError);
    return false;
}

void ReportTrappedError(Services& services, std::string_view description, int16_t progress) {
    services.MsgBox2(std::string(kTrappedError) + std::string(description) + " " +
                         std::to_string(progress),
                     kMsgBoxOk, "Error", -1);
}

} // namespace vellumar
