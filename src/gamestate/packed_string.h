// The one binary encoding of the game: untagged fields (integers of 1, 2 or 4 bytes in sign
// and magnitude, length-prefixed strings, run-length arrays) read back in the order written.
// Every saved game, map, turn file, compiled rule set and server payload is built from it.
#pragma once

#include <algorithm>
#include <cassert>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellumar {

using PackedString = std::string;

// Combined by exclusive or with every character of a masked string. Files exist that use
// it: it must never change.
constexpr uint8_t kPackedCharMask = 0xA7;

// A string field's one-byte length that announces a 4-byte length after it.
constexpr uint8_t kLongTextLength = 254;

// The current format version of game data.
constexpr int16_t kCurrentFileVersion = 46;

// The largest magnitude a 16-bit field holds.
constexpr int32_t kMaxPackedField16 = 32767;

// Section end markers.
constexpr int32_t kSectionEnd22222 = 22222;
constexpr int32_t kSectionEnd21212 = 21212;
constexpr int32_t kSectionEnd11111 = 11111;

// The `count` bytes from the 1-based `position` on, fewer when the text ends first, none
// when `position` is below 1 or past the end. `position` always advances by `count`
// (saturating, so a huge count from a file cannot wrap it).
std::string ReadChars(std::string_view text, int32_t& position, int64_t count);

// The integer field of `width` (1, 2 or 4) bytes: magnitude big-endian, the sign in the top
// bit of the first byte. Bytes above the width are dropped. A negative value whose
// magnitude does not fit below the sign bit is clamped to the largest magnitude that does.
// A value outside the signed 32-bit range packs as 0.
PackedString PackIntegerField(int64_t value, int width);
// The field's bytes as a number: written from its top byte (of the `width` low ones) down.
inline uint32_t IntegerFieldBits(int64_t value, int width) {
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        value = 0;
    const bool negative = value < 0;
    uint32_t magnitude = static_cast<uint32_t>(negative ? -value : value);
    const int bits = 8 * width;
    const uint32_t sign = uint32_t{1} << (bits - 1);
    if (negative) {
        // No encoding exists for it; the nearest value that keeps the stream readable.
        magnitude = std::min(magnitude, sign - 1) | sign;
    } else if (bits < 32) {
        magnitude &= (uint32_t{1} << bits) - 1;
    }
    return magnitude;
}
// The same field appended to `out`: what the section writers use, so that a whole saved game
// grows in one buffer. Inline: a saved game is hundreds of thousands of these fields.
inline void AppendIntegerField(PackedString& out, int64_t value, int width) {
    assert(width >= 1 && width <= 4);
    if (width < 1 || width > 4) return;
    const uint32_t bits = IntegerFieldBits(value, width);
    for (int shift = 8 * width - 8; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>(bits >> shift));
}
template <std::integral T> PackedString PackInteger(T value, int width) {
    return PackIntegerField(static_cast<int64_t>(value), width);
}
// As above for a number with a fraction: rounded to the nearest integer, halves to even;
// a value that is not a 32-bit number packs as 0.
PackedString PackInteger(double value, int width);

// Reads `width` bytes as an unsigned big-endian number and advances `position` by `width`.
// Missing bytes past the end count as 0.
int32_t UnpackUnsigned(std::string_view text, int32_t& position, int width);
// As UnpackUnsigned, but a first byte of 128 or more makes the rest negative. Nullopt when
// the data ends before the field does (the position still advances).
std::optional<int32_t> UnpackSigned(std::string_view text, int32_t& position, int width);

// The string field: length prefix (one byte below 254, else 254 and a 4-byte length; or a
// 2-byte length with `twoByteLength`), then the bytes, masked unless `plain`.
PackedString PackString(std::string_view text, bool plain, bool twoByteLength);
void AppendString(PackedString& out, std::string_view text, bool plain, bool twoByteLength);
// Reads a string field written with the same options. A plain text that ends early comes
// back short; a masked one gives nullopt. The position moves past the field either way.
std::optional<std::string> UnpackString(std::string_view text, int32_t& position, bool plain,
                                        bool twoByteLength);

// The run-length field of elements 1..size-1 of `values` (element 0 is not written), each
// value as an integer of `width` bytes. Nullopt when a run would exceed 32,767 elements.
std::optional<PackedString> PackRunLength(const std::vector<int16_t>& values, int width);
// The same field appended to `out`; false, with `out` as it was, when a run is too long.
bool AppendRunLength(PackedString& out, const std::vector<int16_t>& values, int width);
// Fills elements 1..size-1 of `values` from a run-length field, values read unsigned. False
// when a count or value read exceeds 32,767. A count of 0 (as read past the end) gives every
// later element that run's value.
bool UnpackRunLength(std::vector<int16_t>& values, std::string_view text, int32_t& position,
                     int width);

// What a section writer returns in place of its section after an error: "\\Error", the
// section name, a blank, the description, "\\", the bytes built so far, "\\".
PackedString SectionErrorMarker(std::string_view section, std::string_view description,
                                std::string_view builtSoFar);
// True when the data holds a section writer's error text.
bool HoldsSectionError(std::string_view data);

// Builds a section field by field, in a buffer of its own or at the end of a larger one.
class PackedWriter {
  public:
    PackedWriter() = default;
    // Appends the section to `target`, after what it already holds.
    explicit PackedWriter(PackedString& target) : out_(&target), start_(target.size()) {}
    PackedWriter(const PackedWriter&) = delete;
    PackedWriter& operator=(const PackedWriter&) = delete;

    void I1(int64_t value) { AppendIntegerField(*out_, value, 1); }
    void I2(int64_t value) { AppendIntegerField(*out_, value, 2); }
    void I4(int64_t value) { AppendIntegerField(*out_, value, 4); }
    // A flag: any non-zero value is written as true (-1, the byte 0x81).
    void Flag(int64_t value) { I1(value != 0 ? -1 : 0); }
    // A masked text with the one-byte length.
    void Text(std::string_view text) { AppendString(*out_, text, false, false); }
    void Raw(std::string_view bytes) { *out_ += bytes; }
    // Everything in the buffer, what came before this section included.
    const PackedString& Data() const { return *out_; }
    PackedString& Data() { return *out_; }
    // Puts the section's error text (SectionErrorMarker, with this section's bytes so far) in
    // place of the section's bytes.
    void FailSection(std::string_view section, std::string_view description);

  private:
    PackedString own_;
    PackedString* out_ = &own_;
    size_t start_ = 0;
};

// Writes one block of fields at the end of a buffer through a cursor into room made ahead,
// rather than growing the buffer a byte at a time: for the blocks a saved game holds
// thousands of. The same fields and bytes as PackedWriter's. Room runs short only when the
// first guess was low; the buffer then grows (so no text written may lie in the buffer
// itself). The buffer ends at the last byte written once the block writer is gone.
class PackedBlockWriter {
  public:
    PackedBlockWriter(PackedString& target, size_t expectedBytes) : out_(target) {
        const size_t used = out_.size();
        out_.resize(used + expectedBytes);
        at_ = out_.data() + used;
        end_ = out_.data() + out_.size();
    }
    ~PackedBlockWriter() { out_.resize(static_cast<size_t>(at_ - out_.data())); }
    PackedBlockWriter(const PackedBlockWriter&) = delete;
    PackedBlockWriter& operator=(const PackedBlockWriter&) = delete;

    void I1(int64_t value) { Put(IntegerFieldBits(value, 1), 1); }
    void I2(int64_t value) { Put(IntegerFieldBits(value, 2), 2); }
    void I4(int64_t value) { Put(IntegerFieldBits(value, 4), 4); }
    // A masked text with the one-byte length, as PackedWriter::Text.
    void Text(std::string_view text);

  private:
    // Inline and small, the growing left out of line: every field passes here.
    void Room(size_t bytes) {
        if (static_cast<size_t>(end_ - at_) < bytes) Grow(bytes);
    }
    void Grow(size_t bytes);
    void Put(uint32_t bits, int width) {
        Room(static_cast<size_t>(width));
        char* at = at_;
        for (int i = 0; i < width; ++i)
            at[i] = static_cast<char>(bits >> (8 * (width - 1 - i)));
        at_ = at + width;
    }

    PackedString& out_;
    char* at_ = nullptr;  // the next byte to write
    char* end_ = nullptr; // the end of the room made
};

// A run of fields whose length is known before any is read (PackedReader::Run): the length
// was checked once, so its fields are taken without further checks. A 16-bit field above
// 32,767 is remembered rather than failing at once: Fits() tells at the end of the run.
class PackedRun {
  public:
    int16_t U1() { return *at_++; }
    int16_t U2() {
        const uint32_t value = Take(2);
        wide_ |= value;
        return static_cast<int16_t>(value);
    }
    int16_t S2() {
        const uint32_t value = Take(2);
        return static_cast<int16_t>((value & 0x8000) != 0 ? -static_cast<int32_t>(value & 0x7FFF)
                                                          : static_cast<int32_t>(value));
    }
    int32_t Unsigned4() { return static_cast<int32_t>(Take(4)); }
    bool Fits() const { return (wide_ & 0x8000) == 0; }

  private:
    friend class PackedReader;
    uint32_t Take(int width) {
        uint32_t sum = 0;
        for (int i = 0; i < width; ++i)
            sum = (sum << 8) | *at_++;
        return sum;
    }

    const unsigned char* at_ = nullptr;
    uint32_t wide_ = 0;
};

// Reads a section field by field from a whole buffer. Strict: a field that runs past the end
// of the buffer, or a number too large for its 16-bit field, sets Failed() and reads as 0
// or empty from then on; nothing is ever read outside the buffer.
class PackedReader {
  public:
    PackedReader(std::string_view data, int32_t position)
        : data_(data), position_(position), readable_(ReadableFrom(data, position)) {}

    // Inline: a saved game is read a field at a time, hundreds of thousands of them, so
    // each read is a bounds check and the bytes taken straight from the buffer.
    int32_t Unsigned(int width) {
        if (!Have(width)) return 0;
        return static_cast<int32_t>(TakeBytes(width));
    }
    int32_t Signed(int width) {
        if (!Have(width)) return 0;
        const uint32_t sum = TakeBytes(width);
        const uint32_t sign = uint32_t{0x80} << (8 * (width - 1));
        if ((sum & sign) == 0) return static_cast<int32_t>(sum);
        return -static_cast<int32_t>(sum & ~sign);
    }
    // 16-bit fields: a value above 32,767 (or below -32,767) fails the read.
    int16_t U1() { return Field16(Unsigned(1)); }
    int16_t S1() { return Field16(Signed(1)); }
    int16_t U2() { return Field16(Unsigned(2)); }
    int16_t S2() { return Field16(Signed(2)); }
    // A flag: any non-zero byte is true (-1).
    int16_t Flag() { return Unsigned(1) != 0 ? -1 : 0; }
    // A masked text with the one-byte length.
    std::string Text();
    // The same into `text`, reusing its room: for the texts read into tables. Inline, as the
    // fields are: a saved game holds two texts a unit.
    void Text(std::string& text) { Unmask(MaskedText(), text); }
    // A masked text's characters as they lie in the buffer, for a reader that checks a whole
    // block before storing any of it (Unmask then gives the text).
    std::string_view MaskedText() {
        const int32_t start = position_;
        int64_t length = Unsigned(1);
        if (length == kLongTextLength) length = static_cast<uint32_t>(Unsigned(4));
        if (failed_ || length > kMaxPackedField16 || length > readable_) {
            // A field that cannot be read leaves the position where it started.
            Fail();
            position_ = start;
            return {};
        }
        const std::string_view chars =
            data_.substr(static_cast<size_t>(position_ - 1), static_cast<size_t>(length));
        Advance(static_cast<int32_t>(length));
        return chars;
    }
    static void Unmask(std::string_view masked, std::string& text) {
        text.resize(masked.size());
        char* out = text.data();
        for (size_t i = 0; i < masked.size(); ++i)
            out[i] = static_cast<char>(static_cast<uint8_t>(masked[i]) ^ kPackedCharMask);
    }
    // Takes the next `bytes` as one run of fields, read through `run`; false (and Failed())
    // when fewer are left.
    bool Run(int32_t bytes, PackedRun& run) {
        if (bytes < 0 || readable_ < bytes) {
            Fail();
            return false;
        }
        run.at_ = reinterpret_cast<const unsigned char*>(data_.data()) + (position_ - 1);
        Advance(bytes);
        return true;
    }
    // Reads a one-byte marker; false (and Failed()) when it is not `expected`.
    bool Marker(int32_t expected);
    // Fills elements 1..size-1 from a run-length field of value `width`; a field that runs
    // past the end of the buffer or holds a value above 32,767 fails the read.
    void RunLength(std::vector<int16_t>& values, int width);
    void Fail() {
        failed_ = true;
        readable_ = 0;
    }

    bool Failed() const { return failed_; }
    int32_t Position() const { return position_; }
    int64_t Remaining() const {
        if (position_ < 1) return 0;
        const int64_t left = static_cast<int64_t>(data_.size()) - (int64_t{position_} - 1);
        return left > 0 ? left : 0;
    }

  private:
    int16_t Field16(int32_t value) {
        if (value > kMaxPackedField16 || value < -kMaxPackedField16) {
            Fail();
            return 0;
        }
        return static_cast<int16_t>(value);
    }
    // The bytes from `position` on that reads may take: none before the buffer, and none
    // that would carry the position past the largest int32_t.
    static int64_t ReadableFrom(std::string_view data, int32_t position) {
        if (position < 1) return 0;
        const int64_t left = static_cast<int64_t>(data.size()) - (int64_t{position} - 1);
        const int64_t room = int64_t{std::numeric_limits<int32_t>::max()} - position;
        return std::max<int64_t>(std::min(left, room), 0);
    }
    // Whether `width` (1..4) more bytes are there to read; fails the reader when not. One
    // comparison: a failed reader has nothing readable left.
    bool Have(int64_t width) {
        if (width >= 1 && width <= 4 && readable_ >= width) return true;
        Fail();
        return false;
    }
    // The next `width` bytes as a big-endian number; the caller checked them with Have.
    uint32_t TakeBytes(int width) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(data_.data()) + (position_ - 1);
        uint32_t sum = 0;
        for (int i = 0; i < width; ++i)
            sum = (sum << 8) | bytes[i];
        Advance(width);
        return sum;
    }
    void Advance(int32_t count) {
        position_ += count;
        readable_ -= count;
    }

    std::string_view data_;
    int32_t position_;
    int64_t readable_; // 0 once failed
    bool failed_ = false;
};

} // namespace vellumar
