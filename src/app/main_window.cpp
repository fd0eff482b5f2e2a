#include "app/main_window.h"

namespace vellumar {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Vellumar"));
    resize(800, 600);
}

} // namespace vellumar
