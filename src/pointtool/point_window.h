// The point tool's window: a maximised window with no controls that hands every key press
// to the tool's key table and closes when the tool has ended. The desktop's close (Alt+F4)
// leaves the tool as Q does, asking first about selections and deletions not yet written.
#pragma once

#include <QWidget>

namespace vellumar::pointtool {

struct PointTool;

class PointWindow : public QWidget {
  public:
    explicit PointWindow(QWidget* parent = nullptr);
    void SetTool(PointTool* tool) { tool_ = tool; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    PointTool* tool_ = nullptr;
};

// The tool's key code of a Qt key: the game's key codes, with comma 188 and period 190.
int PointKeyCode(const QKeyEvent& event);

} // namespace vellumar::pointtool
