#include "menus/menu_list_widget.h"

#include <QKeyEvent>

#include "dialogs/dialog_text.h"
#include "input/qt_keys.h"
#include "menus/menu_engine.h"

namespace vellumar::menus {
namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kDefaultWindowWidth = 800; // pixels, for a list without a window

} // namespace

MenuListWidget::MenuListWidget(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("ListMenu"));
    setAccessibleName(QStringLiteral("Menu"));
    hide();
    setEnabled(false);
    connect(this, &QListWidget::currentRowChanged, this, [this](int) {
        if (!filling_ && engine_) engine_->ListMenuClick();
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
        if (engine_) engine_->ListMenuDblClick();
    });
}

void MenuListWidget::ShowList() {
    setEnabled(true);
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void MenuListWidget::HideList() {
    hide();
    setEnabled(false);
}

void MenuListWidget::SetLines(const std::vector<std::string>& shown) {
    filling_ = true;
    clear();
    for (const std::string& line : shown)
        addItem(dialogs::ToWidgetText(line));
    setCurrentRow(-1);
    filling_ = false;
}

void MenuListWidget::SelectLine(int index) {
    if (index == currentRow()) {
        // Selecting the line already selected still speaks it.
        if (engine_) engine_->ListMenuClick();
        return;
    }
    setCurrentRow(index);
}

int MenuListWidget::SelectedLine() const {
    return currentRow();
}

int MenuListWidget::WindowWidth() const {
    const QWidget* window = parentWidget();
    return (window ? window->width() : kDefaultWindowWidth) * kTwipsPerPixel;
}

void MenuListWidget::Place(std::optional<int16_t> width, std::optional<int16_t> left,
                           std::optional<int16_t> height) {
    QRect rect = geometry();
    if (left) rect.moveLeft(*left / kTwipsPerPixel);
    if (width) rect.setWidth(*width / kTwipsPerPixel);
    if (height) rect.setHeight(*height / kTwipsPerPixel);
    setGeometry(rect);
}

void MenuListWidget::keyPressEvent(QKeyEvent* event) {
    if (!engine_) return QListWidget::keyPressEvent(event);
    const Keystroke key = KeystrokeOf(*event);
    int16_t keyCode = key.keyCode;
    int16_t shift = key.modifiers;
    if (keyCode == 0) return QListWidget::keyPressEvent(event);
    engine_->ListMenuKeyDown(keyCode, shift);
    // Up and Down (and any key the engine leaves) move the selection as the list does.
    if (keyCode == kMenuKeyUp || keyCode == kMenuKeyDown) return QListWidget::keyPressEvent(event);
    event->accept();
}

} // namespace vellumar::menus
