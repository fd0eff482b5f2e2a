#include "pointtool/point_window.h"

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
    Form_KeyDown(*tool_, PointKeyCode(*event), dialogs::GameShiftBits(*event));
    if (tool_->Ended) close();
}

} // namespace vellumar::pointtool
