// The program's folders: its own files in the program folder, the player's in a data folder
// under the documents folder, whose path a settings store keeps between runs. Start-up
// settles them once (asking the first-run questions when no usable folder is stored), makes
// the sub-folders and copies the default files the player may change.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world/hook_list.h"

namespace vellumar {

class Services;

struct AppFolders {
    std::filesystem::path ProgramFolder;
    std::filesystem::path SystemUnitDefinitionsFolder;
    std::filesystem::path TempFolder;
    std::filesystem::path DataFolder;
    std::filesystem::path SoundsFolder;
    std::filesystem::path MultiPlayerFolder;
    std::filesystem::path SinglePlayerFolder;
    std::filesystem::path CustomMapsFolder;
    std::filesystem::path UserUnitDefinitionsFolder;
};

// The stored pointer to the data folder (the desktop keeps it in QSettings).
struct DataFolderStore {
    std::function<std::optional<std::string>()> Read;
    std::function<void(const std::string&)> Write;
    std::function<void()> Forget; // forgetting what is not stored does nothing
};

// Where the first run proposes the data folder, and how it asks for speech.
struct FirstRunHost {
    std::filesystem::path DocumentsFolder;
    std::filesystem::path TempFolder; // empty: the program folder
    // Sets up speech for a speech kind (the first question must be heard).
    std::function<void(int16_t speechSystem)> SetupSpeech;
};

inline HookList ListHooks(const DataFolderStore& store) {
    const auto& [Read, Write, Forget] = store;
    return HookList("DataFolderStore")
        .Required("Read", Read)
        .Required("Write", Write)
        .Required("Forget", Forget);
}

inline HookList ListHooks(const FirstRunHost& host) {
    const auto& [DocumentsFolder, TempFolder, SetupSpeech] = host;
    return HookList("FirstRunHost").Required("SetupSpeech", SetupSpeech);
}

// The settings store's names of the stored data folder.
inline constexpr std::string_view kStoreApplication = "HarkwellVLR";
inline constexpr std::string_view kStoreSection = "DefaultFolder";
inline constexpr std::string_view kStoreKey = "Filespec";
inline constexpr std::string_view kTutorialFile = "tutorial.sf";
inline constexpr std::string_view kDefaultUnitDefinitions = "default.txt";

// True when an argument holds "INIT" anywhere, in any letter case. `arguments` as the
// program gets them: its own path first, which is never looked at.
bool CommandLineAsksInit(const std::vector<std::string>& arguments);

// The name the data folder gets inside the folder the player chooses. It names the game,
// whatever the folder the program was built or installed in is called.
inline constexpr std::string_view kDataFolderName = "Vellumar Data";
std::string DataFolderName();

enum class FolderSteps { Settled, Cancelled };
// The folder steps of start-up: names, the stored data folder or the first-run questions
// (speech kind into `speechSystem`, then the folder), the sub-folders and the default-file
// copies. The data folder is made with any missing folder above it; one that cannot be
// made is reported and the folder question asked again, so no user file lands in the
// program folder. A failure to make a sub-folder or copy a default file is reported as a
// trapped error and forgets the stored folder. Cancelled when the player cancels a folder
// question.
FolderSteps SettleFolders(AppFolders& folders, const std::filesystem::path& programFolder,
                          const DataFolderStore& store, const FirstRunHost& host,
                          Services& services, int16_t& speechSystem, int16_t& progress);

// Copies a file byte for byte through a temporary file and a rename. A source that cannot
// be read is an error and leaves the target untouched. The reason in `error`.
bool CopyFileBytes(const std::filesystem::path& source, const std::filesystem::path& target,
                   std::string& error);

// The start-up error report: "Trapped error ", the description, " " and the progress mark.
void ReportTrappedError(Services& services, std::string_view description, int16_t progress);

} // namespace vellumar
