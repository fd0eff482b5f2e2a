// vellumar-points: the point-of-interest tool, a program of its own. It speaks through the
// game's speech settings, asks for the point file in the user's data folder (seeded from
// the program folder), and runs until Q.
#include <QApplication>

#include <csignal>

#include "app/desktop_program.h"
#include "app/desktop_services.h"
#include "app/game_options.h"
#include "app/screen_reader_status.h"
#include "pointtool/game_speech.h"
#include "pointtool/point_tool.h"
#include "pointtool/point_window.h"
#include "pointtool/user_data_folder.h"
#include "pointtool/user_point_file.h"

int main(int argc, char** argv) {
    using namespace vellumar;
    // Past a file-size limit a write must fail with EFBIG, which the write reports, rather
    // than end the program with the point file half written.
    std::signal(SIGXFSZ, SIG_IGN);
    AvoidSessionBusAutolaunch();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumar"));
    pointtool::PointWindow window;
    GameOptions options;
    const std::filesystem::path dataFolder = pointtool::UserDataFolder();
    audio::SoundFolders folders;
    folders.ProgramFolder = VELLUMAR_PROGRAM_DIR;
    folders.DataFolder = dataFolder.string();
    DesktopServices services(&window, options, folders);
    pointtool::StartGameSpeech(services.Speech(), options,
                               SettingsDataFolderStore().Read().value_or(""));

    std::string error;
    if (!pointtool::PrepareUserPointFile(VELLUMAR_PROGRAM_DIR, dataFolder, error)) {
        services.MsgBox2("Cannot prepare " + dataFolder.string() + ": " + error, kMsgBoxOk, "Error",
                         -1);
    }
    pointtool::PointTool tool(services, dataFolder);
    tool.Beep = [] { QApplication::beep(); };
    window.SetTool(&tool);
    if (!pointtool::Form_Load(tool)) return 0;
    window.showMaximized();
    return QApplication::exec();
}
