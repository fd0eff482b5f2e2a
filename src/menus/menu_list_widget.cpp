#include "menus/menu_list_widget.h"

#include <QKeyEvent>

#include "dialogs/dialog_text.h"
#include "input/qt_keys.h"
#include "menus/menu_engine.h"

namespace vellumar::menus {
namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kDefaultWindowWidth = 800; // pixels, for a list without a window
constexpr int16_t kSpeechNoLog = 1;      // said, not copied to the message box

} // namespace

MenuListWidget::MenuListWidget(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("ListMenu"));
    setAccessibleName(QStringLiteral("Menu"));
    hide();
    setEnabled(false);
    connect(this, &QListWidget::currentRowChanged, this, [this](int) {
        if (!filling_) SpeakSelection();
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
        if (engine_) engine_->ListMenuDblClick();
    });
}

void MenuListWidget::ShowList() {
    opening_ = !hasFocus();
    setEnabled(true);
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void MenuListWidget::HideList() {
    hide();
    setEnabled(false);
}

// A screen reader reads the line a focused list moves to, not the line it selects as it
// takes the focus: the program says that one itself, with or without a reader, and leaves
// the others to the click.
void MenuListWidget::SpeakSelection() {
    if (!engine_) return;
    if (!opening_) return engine_->ListMenuClick();
    opening_ = false;
    if (currentItem() != nullptr)
        engine_->Say(dialogs::FromWidgetText(currentItem()->text()), kSpeechNoLog);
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
        SpeakSelection();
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
    // Up and Down move the selection as the list does. The list lets the key go at its edge,
    // and the window behind would take it as its own: the menu keeps every key it gets.
    if (keyCode == kMenuKeyUp || keyCode == kMenuKeyDown) QListWidget::keyPressEvent(event);
    event->accept();
}

} // namespace vellumar::menus
