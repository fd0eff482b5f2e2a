// What a screen reader is told about a text box (QLineEdit): its text, caret, selection and
// editing, as Qt tells it, except for its text attributes. Qt answers every offset's
// attribute run with an empty range (start = end = offset); a reader that joins the runs to
// split a line by language (Orca does, as a box takes the focus) then ends the text one
// character early, and a proposed name is read "Amberwood lan selected". Here the box has
// one run, its whole text, with no attributes.
#pragma once

#include <QAccessibleWidget>

class QLineEdit;

namespace vellumar::dialogs {

class TextBoxAccessible : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface {
  public:
    explicit TextBoxAccessible(QLineEdit* box);

    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

  private:
    QLineEdit* Box() const;
    // The text as shown: a hidden password is its mask characters.
    QString ShownText() const;
    bool ShowsText() const;
    template <class Read>
    QString AroundOffset(int offset, int* startOffset, int* endOffset, Read read) const;
};

// Makes every text box the program shows from now on describe itself with
// TextBoxAccessible. Safe to call more than once.
void InstallTextBoxAccessibility();

} // namespace vellumar::dialogs
