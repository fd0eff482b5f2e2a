#include "app/message_log.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <algorithm>

#include "dialogs/dialog_text.h"

namespace vellumar {
namespace {

bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// The box characters of a line's first `end` bytes: CR LF is one line break; in UTF-8 a
// character counts at its lead byte, as two when it lies beyond the 16-bit range.
int CharactersUpTo(std::string_view bytes, size_t end, bool utf8) {
    int count = 0;
    for (size_t i = 0; i < end && i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == '\n' && i > 0 && bytes[i - 1] == '\r') continue;
        if (utf8 && IsContinuation(b)) continue;
        count += utf8 && b >= 0xF0 ? 2 : 1;
    }
    return count;
}

// The line as the box shows it: each CR LF, CR or LF one line break.
QString BoxText(std::string_view bytes) {
    QString text = dialogs::ToWidgetText(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    return text;
}

bool ShownAsUtf8(std::string_view bytes, const QString& shown) {
    return shown == QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace

MessageLogBox::MessageLogBox(QPlainTextEdit& box)
    : box_(box), before_(static_cast<int>(box.toPlainText().size())) {}

void MessageLogBox::RemoveFront(int characters) {
    if (characters <= 0) return;
    QTextCursor cursor(box_.document());
    const int last = box_.document()->characterCount() - 1; // past the final line break
    cursor.setPosition(0);
    cursor.setPosition(std::min(characters, last), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void MessageLogBox::DropFront(std::string_view dropped) {
    size_t left = dropped.size();
    int characters = before_;
    before_ = 0;
    while (left > 0 && !lines_.empty()) {
        Line& line = lines_.front();
        const size_t end = std::min(line.Bytes.size(), line.Cut + left);
        left -= end - line.Cut;
        line.Cut = end;
        // A whole line leaves with every character it still shows; a part of one with the
        // characters of its bytes.
        const int removed =
            line.Cut == line.Bytes.size()
                ? line.Shown
                : std::clamp(CharactersUpTo(line.Bytes, end, line.Utf8), 0, line.Shown);
        characters += removed - line.Removed;
        line.Removed = removed;
        if (line.Cut == line.Bytes.size()) lines_.pop_front();
    }
    if (lines_.empty()) {
        box_.clear(); // an emptied log: nothing is left to show
        return;
    }
    RemoveFront(characters);
}

void MessageLogBox::Append(std::string_view line) {
    const QString shown = BoxText(line);
    lines_.push_back({std::string(line), 0, ShownAsUtf8(line, dialogs::ToWidgetText(line)),
                      static_cast<int>(shown.size()), 0});
    const bool wasEnabled = box_.isEnabled();
    box_.setEnabled(true);
    QTextCursor cursor(box_.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(shown);
    box_.setEnabled(wasEnabled);
}

} // namespace vellumar
