// The start-up host of a program run in a test: a temporary Documents folder, a settings
// store held in memory, and no real speech or sound device.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/desktop_program.h"
#include "support/recording_services.h"
#include "support/temp_folder.h"

namespace vellumar::test {

struct TestStartupHost {
    explicit TestStartupHost(std::string_view folderName) : root(TestTempFolder(folderName)) {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Documents");
        host.ProgramFolder = VELLUMAR_PROGRAM_DIR;
        host.Store.Read = [this] { return stored; };
        host.Store.Write = [this](const std::string& path) { stored = path; };
        host.Store.Forget = [this] { stored.reset(); };
        host.FirstRun.DocumentsFolder = root / "Documents";
        host.FirstRun.SetupSpeech = [](int16_t) {};
        host.SetupSpeech = host.FirstRun.SetupSpeech;
        host.InitSound = [](const AppFolders&) {};
        host.SetVolume = [](SoundId, int) {};
        host.KeyPresses = [] { return 0ul; };
        host.EndProgram = [] {};
        host.MasterSoundVolume = &masterVolume;
    }
    ~TestStartupHost() { std::filesystem::remove_all(root); }
    TestStartupHost(const TestStartupHost&) = delete;
    TestStartupHost& operator=(const TestStartupHost&) = delete;

    std::filesystem::path root;
    std::optional<std::string> stored;
    StartupHost host;
    int32_t masterVolume = 50;
};

// The first run's questions answered: the default data folder, no speech, no Braille, no
// video display.
inline void AnswerFirstRun(RecordingServices& services) {
    services.AnswerMsgBox(kAnswerNo, "screen reader");
    services.AnswerMsgBox(kAnswerNo, "is currently set as your game data folder");
    services.AnswerMsgBox(kAnswerYes, "as your Vellumar data folder");
    services.AnswerPickList("No Speech", "Type of speech");
    services.AnswerMsgBox(kAnswerNo, "Braille");
    services.AnswerMsgBox(kAnswerNo, "video display");
}

} // namespace vellumar::test
