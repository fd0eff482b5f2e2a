#include <QApplication>
#include <QStandardPaths>

#include <csignal>
#include <filesystem>

#include "app/desktop_app.h"
#include "app/screen_reader_status.h"

namespace {

std::filesystem::path StandardFolder(QStandardPaths::StandardLocation location) {
    return std::filesystem::path(QStandardPaths::writableLocation(location).toStdString());
}

} // namespace

// The program's parts and every seam between them are wired by DesktopApp (desktop_app.cpp,
// and the DesktopProgram it makes; checked against the hook tables by the seam check); main
// only gives it the places and runs start-up.
int main(int argc, char** argv) {
    // Past a file-size limit a write must fail with EFBIG, which a save reports, rather
    // than kill the program and lose the game being saved.
    std::signal(SIGXFSZ, SIG_IGN);
    vellumar::AvoidSessionBusAutolaunch();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumar"));
    vellumar::DesktopApp desktop({
        .ProgramFolder = VELLUMAR_PROGRAM_DIR,
        .DocumentsFolder = StandardFolder(QStandardPaths::DocumentsLocation),
        .TempFolder = StandardFolder(QStandardPaths::TempLocation),
        .Store = vellumar::SettingsDataFolderStore(),
    });
    desktop.Window().showMaximized();
    const std::vector<std::string> arguments(argv, argv + argc);
    if (!desktop.Desktop().Start(arguments)) return 0;
    return QApplication::exec();
}
