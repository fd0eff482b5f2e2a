#include <QApplication>

#include "app/desktop_services.h"
#include "app/game_options.h"
#include "app/main_window.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumar"));
    vellumar::MainWindow window;
    vellumar::GameOptions options;
    vellumar::audio::SoundFolders folders;
    folders.ProgramFolder = VELLUMAR_PROGRAM_DIR;
    vellumar::DesktopServices services(&window, options, folders);
    window.show();
    return QApplication::exec();
}
