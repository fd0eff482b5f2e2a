// ServerFrame: "$$", the payload length as 4 bytes most significant first, the payload.
// The same framing runs both ways between the game and the server.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vellumar {

inline constexpr char kFrameMarker[] = "$$";
constexpr std::size_t kFrameHeaderSize = 6;
// The longest payload either side accepts: far above a whole game, far below what would let
// a peer make us hold memory it never sends.
constexpr uint32_t kMaxFramePayload = 16u * 1024u * 1024u;

// The frame carrying `payload`. Payloads longer than kMaxFramePayload are the caller's
// fault; the length field still carries the true 32-bit length.
std::string BuildServerFrame(std::string_view payload);

enum class FrameError { None, NoMarker, TooLong };

// Splits a byte stream into payloads. Bytes may arrive cut anywhere, the header included;
// a frame is handed on only when its last byte is there. A stream that breaks the framing
// (no marker where a frame must start, or a length above the bound) is an error the
// reader keeps until Reset: nothing after it can be trusted.
class FrameReader {
  public:
    explicit FrameReader(uint32_t maxPayload = kMaxFramePayload) : maxPayload_(maxPayload) {}

    void Feed(std::string_view bytes);
    // The next whole payload, or nullopt when more bytes are needed or the stream failed.
    std::optional<std::string> Next();
    FrameError Error() const { return error_; }
    // Bytes held that do not yet form a frame.
    std::size_t Pending() const { return buffer_.size() - start_; }
    void Reset();

  private:
    std::string buffer_;
    std::size_t start_ = 0; // where the next frame begins in buffer_
    uint32_t maxPayload_;
    FrameError error_ = FrameError::None;
};

} // namespace vellumar
