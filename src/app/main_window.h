// The program's main window: it owns the keyboard while a game is played.
#pragma once

#include <QMainWindow>

namespace vellumar {

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace vellumar
