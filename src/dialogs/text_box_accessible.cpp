/*
 * Answers a screen reader's questions about a QLineEdit and carries out its edits on the box
 * itself. TextBoxFactory, once registered with Qt, wraps a box in a TextBoxAccessible, which keeps
 * no text, caret or selection of its own and asks the live widget each time. Content is read
 * through ShownText, which puts masks or nothing in place of a hidden password. Reads by word or
 * line go through AroundOffset, which refuses them unless the echo mode is Normal and otherwise
 * lets Qt's default text interface do the work.
 */
#include "dialogs/text_box_accessible.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QValidator>
#include <mutex>

namespace vellumar::dialogs {

namespace {

// A spin box's own text box is described by the spin box.
const QLatin1String kSpinBoxText("qt_spinbox_lineedit");

// Qt tries an object's class name and then those of its base classes, so a subclass of QLineEdit
// can arrive here under "QLineEdit" too. Null leaves the object to Qt's other factories; an
// interface returned belongs to Qt.
QAccessibleInterface* TextBoxFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("QLineEdit")) return nullptr;
    auto* box = qobject_cast<QLineEdit*>(object);
    if (!box || box->objectName() == kSpinBoxText) return nullptr;
    return new TextBoxAccessible(box);
}

} // namespace

TextBoxAccessible::TextBoxAccessible(QLineEdit* box)
    : QAccessibleWidget(box, QAccessible::EditableText) {
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
}

QLineEdit* TextBoxAccessible::Box() const {
    return static_cast<QLineEdit*>(widget());
}

bool TextBoxAccessible::ShowsText() const {
    return Box()->echoMode() == QLineEdit::Normal;
}

QString TextBoxAccessible::ShownText() const {
    if (ShowsText()) return Box()->text();
    if (Box()->echoMode() == QLineEdit::NoEcho) return {};
    const QChar mask(
        Box()->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, Box()));
    // One mask per character, so offsets into the masks match those of the real text: "abc" gives
    // three masks.
    return QString(Box()->text().size(), mask);
}

QString TextBoxAccessible::text(QAccessible::Text t) const {
    QString said = t == QAccessible::Value ? ShownText() : QString();
    if (said.isEmpty()) said = QAccessibleWidget::text(t);
    if (said.isEmpty() && t == QAccessible::Description) said = Box()->placeholderText();
    return said;
}

void TextBoxAccessible::setText(QAccessible::Text t, const QString& text) {
    if (t != QAccessible::Value) return QAccessibleWidget::setText(t, text);
    QString value = text;
    int position = 0;
    // The validator may alter the copy it is given, so what it leaves in `value` is what gets set.
    // Text that is Invalid or only Intermediate is dropped and the box keeps its old content.
    if (Box()->validator() &&
        Box()->validator()->validate(value, position) != QValidator::Acceptable)
        return;
    Box()->setText(value);
}

QAccessible::State TextBoxAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !Box()->isReadOnly();
    state.readOnly = Box()->isReadOnly();
    state.passwordEdit = !ShowsText();
    state.selectableText = true;
    return state;
}

void* TextBoxAccessible::interface_cast(QAccessible::InterfaceType t) {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

void TextBoxAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    // A line edit has at most one selection, so any index but 0 gives the empty range 0 to 0.
    if (selectionIndex != 0 || !Box()->hasSelectedText()) return;
    *startOffset = Box()->selectionStart();
    *endOffset = Box()->selectionEnd();
}

int TextBoxAccessible::selectionCount() const {
    return Box()->hasSelectedText() ? 1 : 0;
}

void TextBoxAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void TextBoxAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) Box()->deselect();
}

void TextBoxAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    // QLineEdit takes a start and a length, so offsets 3 to 7 become start 3, length 4.
    if (selectionIndex == 0) Box()->setSelection(startOffset, endOffset - startOffset);
}

int TextBoxAccessible::cursorPosition() const {
    return Box()->cursorPosition();
}

void TextBoxAccessible::setCursorPosition(int position) {
    Box()->setCursorPosition(position);
}

QString TextBoxAccessible::text(int startOffset, int endOffset) const {
    if (startOffset > endOffset) return {};
    return ShownText().mid(startOffset, endOffset - startOffset);
}

// A hidden password has no words or lines to tell; offset -2 asks at the caret.
template <class Read>
QString TextBoxAccessible::AroundOffset(int offset, int* startOffset, int* endOffset,
                                        Read read) const {
    // The range -1 to -1 tells the caller that there is no such piece of text.
    if (!ShowsText()) {
        *startOffset = *endOffset = -1;
        return {};
    }
    return read(offset == -2 ? cursorPosition() : offset);
}

QString TextBoxAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
    // The base class is called by its qualified name, since a plain call would come back to this
    // override without end. It finds the piece through text() and characterCount() and fills the
    // two offsets.
    return AroundOffset(offset, startOffset, endOffset, [&](int at) {
        return QAccessibleTextInterface::textBeforeOffset(at, boundaryType, startOffset, endOffset);
    });
}

QString TextBoxAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const {
    return AroundOffset(offset, startOffset, endOffset, [&](int at) {
        return QAccessibleTextInterface::textAfterOffset(at, boundaryType, startOffset, endOffset);
    });
}

QString TextBoxAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const {
    return AroundOffset(offset, startOffset, endOffset, [&](int at) {
        return QAccessibleTextInterface::textAtOffset(at, boundaryType, startOffset, endOffset);
    });
}

int TextBoxAccessible::characterCount() const {
    return static_cast<int>(Box()->text().size());
}

QRect TextBoxAccessible::characterRect(int offset) const {
    const QString shown = ShownText();
    // The offset just past the last character, where the caret can stand, has no character and
    // gets an empty rectangle.
    if (offset < 0 || offset >= shown.size()) return {};
    const QFontMetrics metrics(Box()->font());
    const QMargins margins = Box()->textMargins();
    const int x = margins.left() + metrics.horizontalAdvance(shown.left(offset));
    QRect rect(x, margins.top(), metrics.horizontalAdvance(shown.at(offset)), metrics.height());
    rect.moveTo(Box()->mapToGlobal(rect.topLeft()));
    return rect;
}

int TextBoxAccessible::offsetAtPoint(const QPoint& point) const {
    return Box()->cursorPositionAt(Box()->mapFromGlobal(point));
}

void TextBoxAccessible::scrollToSubstring(int startIndex, int endIndex) {
    // A line edit scrolls to keep its caret in view, so going to the end and then to the start
    // shows as much of the range as fits. The caret stays at startIndex.
    Box()->setCursorPosition(endIndex);
    Box()->setCursorPosition(startIndex);
}

QString TextBoxAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    // An offset equal to the length still gets the whole run, as the caret can stand there. In a
    // text of 5 characters, 5 gives 0 to 5, but 6 gives the empty range 6 to 6.
    if (offset < 0 || offset > *endOffset) *startOffset = *endOffset = offset;
    return {};
}

void TextBoxAccessible::deleteText(int startOffset, int endOffset) {
    // setText replaces the whole content, so this edit and the two below also clear the selection
    // and the undo history and move the caret to the end.
    Box()->setText(Box()->text().remove(startOffset, endOffset - startOffset));
}

void TextBoxAccessible::insertText(int offset, const QString& text) {
    Box()->setText(Box()->text().insert(offset, text));
}

void TextBoxAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    Box()->setText(Box()->text().replace(startOffset, endOffset - startOffset, text));
}

void InstallTextBoxAccessibility() {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(TextBoxFactory); });
}

} // namespace vellumar::dialogs
