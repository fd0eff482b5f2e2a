/*
 * Holds the log's text and keeps an attached view in step by passing on each cut and each added
 * line.
 */
#include "audio/speech_log.h"

namespace vellumar {

void MessageLog::AddLine(std::string_view text, bool announcement) {
    if (text_.size() > kKeep) {
        const size_t drop = text_.size() - kKeep;
        // Told before the erase, because the slice points into text_ itself.
        if (view_ != nullptr) view_->DropFront(std::string_view(text_).substr(0, drop));
        text_.erase(0, drop);
    }
    std::string line;
    line.reserve(text.size() + 3);
    if (announcement) line += '*';
    line += text;
    line += "\r\n";
    text_ += line;
    if (view_ != nullptr) view_->Append(line);
}

void MessageLog::Clear() {
    if (view_ != nullptr && !text_.empty()) view_->DropFront(text_);
    text_.clear();
}

} // namespace vellumar
