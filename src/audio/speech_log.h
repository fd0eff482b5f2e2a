// The message log: every text the game speaks, as lines, for the main window's message box
// (read by the screen reader and its Braille display). It keeps about the last 50000
// characters: the front is cut before a line is appended, never the whole text rebuilt.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vellumar {

// The widget that shows the log: told what was cut from the front and what was appended,
// both as the log's own bytes (convert with SpeechUtf8).
class MessageLogView {
  public:
    virtual ~MessageLogView() = default;
    virtual void DropFront(std::string_view dropped) = 0;
    virtual void Append(std::string_view line) = 0;
};

class MessageLog {
  public:
    static constexpr size_t kKeep = 50000;

    // Cuts the log to its last 50000 characters when it is longer, then appends "*" for an
    // announcement, the text and CR LF. The log may so hold a little more than 50000.
    void AddLine(std::string_view text, bool announcement);
    // Empties the log (a new game clears the message box).
    void Clear();
    const std::string& Text() const { return text_; }
    void SetView(MessageLogView* view) { view_ = view; }

  private:
    std::string text_;
    MessageLogView* view_ = nullptr;
};

} // namespace vellumar
