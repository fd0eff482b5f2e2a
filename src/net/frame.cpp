/*
 * Wraps payloads in length-prefixed frames and cuts them back out of a byte stream. The reader's
 * user feeds whatever arrived and then calls Next until it gives nullopt, since one Feed may
 * complete several frames.
 */
#include "net/frame.h"

namespace vellumar {

std::string BuildServerFrame(std::string_view payload) {
    const auto length = static_cast<uint32_t>(payload.size());
    std::string frame;
    frame.reserve(kFrameHeaderSize + payload.size());
    frame += kFrameMarker;
    // The highest byte goes first: a length of 300 is written as 0, 0, 1, 44.
    for (int shift = 24; shift >= 0; shift -= 8) {
        frame += static_cast<char>((length >> shift) & 0xFF);
    }
    frame += payload;
    return frame;
}

void FrameReader::Feed(std::string_view bytes) {
    if (error_ != FrameError::None) return;
    // Drop what was handed on before growing, so a long-lived stream does not grow forever.
    if (start_ > 0 && start_ * 2 >= buffer_.size()) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    buffer_.append(bytes);
}

std::optional<std::string> FrameReader::Next() {
    if (error_ != FrameError::None) return std::nullopt;
    const std::size_t available = buffer_.size() - start_;
    const char* head = buffer_.data() + start_;
    // The marker is checked as soon as its bytes are there, so junk is refused at once.
    for (std::size_t i = 0; i < 2 && i < available; ++i) {
        if (head[i] != '$') {
            error_ = FrameError::NoMarker;
            return std::nullopt;
        }
    }
    if (available < kFrameHeaderSize) return std::nullopt;
    uint32_t length = 0;
    for (std::size_t i = 2; i < kFrameHeaderSize; ++i) {
        // Without the cast a byte of 0x80 or more would turn negative where char is signed and
        // spoil the upper bits.
        length = (length << 8) | static_cast<uint8_t>(head[i]);
    }
    if (length > maxPayload_) {
        error_ = FrameError::TooLong;
        return std::nullopt;
    }
    // Subtracting cannot wrap here, because available is at least the header size by now.
    if (available - kFrameHeaderSize < length) return std::nullopt;
    std::string payload(head + kFrameHeaderSize, length);
    start_ += kFrameHeaderSize + length;
    if (start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    return payload;
}

void FrameReader::Reset() {
    buffer_.clear();
    start_ = 0;
    error_ = FrameError::None;
}

} // namespace vellumar
