/*
 * Mirrors the shared list state into a Qt list and turns key presses into calls on the list's key
 * handler. Data flows one way: the handler changes the model, the model calls Changed, and Sync
 * copies the rows into the items. The model must outlive the widget, whose destructor still writes
 * to it.
 */
#include "dialogs/select_list_widget.h"

#include <QKeyEvent>
#include <QSignalBlocker>

#include "audio/speech_text.h"
#include "dialogs/select_list.h"
#include "input/qt_keys.h"

namespace vellumar {

SelectListWidget::SelectListWidget(Game& game, SelectListHost& host, QWidget* parent)
    : QListWidget(parent), game_(game), host_(host) {
    setAccessibleName(QStringLiteral("Select list"));
    SelectListOf(game_).Changed = [this] { Sync(); };
    Sync();
}

// The callback holds this widget's address. It is replaced by an empty lambda, not a null
// function, so the model can go on calling it unchecked.
SelectListWidget::~SelectListWidget() {
    SelectListOf(game_).Changed = [] {};
}

void SelectListWidget::Sync() {
    // A Changed call that arrives in the middle of a redraw is dropped here, so Sync does not
    // recurse.
    if (syncing_) return;
    syncing_ = true;
    const QSignalBlocker block(this);
    const SelectListModel& s = SelectListOf(game_);
    // Items are rebuilt only when the count differs; otherwise the existing ones are overwritten
    // in place.
    if (count() != static_cast<int>(s.Rows.size())) {
        clear();
        for (size_t i = 0; i < s.Rows.size(); ++i)
            addItem(new QListWidgetItem());
    }
    for (int i = 0; i < count(); ++i) {
        const SelectListRow& row = s.Rows[static_cast<size_t>(i)];
        QListWidgetItem* it = item(i);
        // The line as it is heard.
        const std::string shown = JoinSpokenWords(row.Text);
        it->setText(QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size())));
        it->setData(Qt::UserRole, row.ItemData);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        it->setCheckState(row.Checked ? Qt::Checked : Qt::Unchecked);
    }
    setCurrentRow(s.Current);
    setEnabled(s.Enabled);
    setVisible(s.Visible);
    if (s.Visible && s.Enabled) setFocus();
    syncing_ = false;
}

// Tab is one of the list's keys (the options close on it, a unit list passes it on), not a
// move of the focus to the next control.
bool SelectListWidget::event(QEvent* event) {
    // QWidget::event would use Tab to move the focus before keyPressEvent saw it, so it is caught
    // here.
    if (QKeyEvent* tab = PlainTabPress(event)) {
        keyPressEvent(tab);
        return true;
    }
    return QListWidget::event(event);
}

void SelectListWidget::keyPressEvent(QKeyEvent* event) {
    const Keystroke stroke = KeystrokeOf(*event);
    int16_t key = stroke.keyCode;
    int16_t shift = stroke.modifiers;
    if (key == 0) {
        QListWidget::keyPressEvent(event);
        return;
    }
    // The base class is skipped for a known key, or Qt would move the row a second time.
    SelectList_KeyDown(game_, host_, key, shift);
    Sync();
    event->accept();
}

void SelectListWidget::keyReleaseEvent(QKeyEvent* event) {
    const Keystroke stroke = KeystrokeOf(*event);
    SelectList_KeyUp(game_, stroke.keyCode, stroke.modifiers, host_.VlrKey(), true,
                     game_.Combat.GameInProgress != 0, host_.Keys().VlrKeyLatch);
    event->accept();
}

} // namespace vellumar
