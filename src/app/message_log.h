// The message log's view in the main window: the message box, which a display mode fills
// with every spoken text so that a screen reader and its Braille display can read it. The
// log counts bytes with CR LF line ends; the box counts characters with one line break a
// line. This keeps the two in step, so that what the log cuts from its front is exactly
// what leaves the box, and an emptied log leaves an empty box.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "audio/speech_log.h"

class QPlainTextEdit;

namespace vellumar {

class MessageLogBox : public MessageLogView {
  public:
    explicit MessageLogBox(QPlainTextEdit& box);

    void DropFront(std::string_view dropped) override;
    // The box takes the line while enabled for that moment; it takes no focus otherwise.
    void Append(std::string_view line) override;

  private:
    // One appended line: its bytes, how many of them the log has cut already, and the
    // characters it shows in the box and has lost from it.
    struct Line {
        std::string Bytes;
        size_t Cut = 0;
        bool Utf8 = true; // shown as UTF-8, else as Windows-1252
        int Shown = 0;
        int Removed = 0;
    };
    void RemoveFront(int characters);

    QPlainTextEdit& box_;
    std::deque<Line> lines_;
    int before_; // characters the box held before the first logged line (its blank)
};

} // namespace vellumar
