#include "pointtool/point_window.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "dialogs/dialog_text.h"
#include "pointtool/point_tool.h"

namespace vellumar::pointtool {

namespace {

constexpr int kCommaKeyCode = 188;
constexpr int kPeriodKeyCode = 190;

} // namespace

PointWindow::PointWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Form1"));
    setAccessibleName(QStringLiteral("Form1"));
    setFocusPolicy(Qt::StrongFocus);
}

int PointKeyCode(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Comma) return kCommaKeyCode;
    if (event.key() == Qt::Key_Period) return kPeriodKeyCode;
    return dialogs::GameKeyCode(event);
}

void PointWindow::keyPressEvent(QKeyEvent* event) {
    if (!tool_ || tool_->Ended) return QWidget::keyPressEvent(event);
    // Alt+F4 that reaches the window as a key (the keyboard held as a box closed) is the
    // desktop's close all the same.
    if (dialogs::IsAltF4(*event)) {
        close();
        return;
    }
    Form_KeyDown(*tool_, PointKeyCode(*event), dialogs::GameShiftBits(*event));
    if (tool_->Ended) close();
}

void PointWindow::closeEvent(QCloseEvent* event) {
    // Q's questions are asked first; whatever the answers, the tool then ends, as after Q.
    if (tool_ != nullptr && !tool_->Ended) Quit(*tool_);
    event->accept();
}

} // namespace vellumar::pointtool
