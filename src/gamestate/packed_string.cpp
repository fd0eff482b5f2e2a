/*
 * Turns numbers, texts and arrays of 16-bit values into bytes and back. The Append functions add
 * to the end of a caller's buffer, and the Pack functions wrap them around a fresh one. The Unpack
 * functions share a 1-based position that they move by reference; since no field carries a tag, a
 * reader has to make the matching calls in the order of writing, with the same widths and options.
 * Past the end they mostly read zeros or return nullopt, while PackedReader remembers its first
 * failure. PackedBlockWriter produces the same bytes through a raw cursor, which has to be set
 * again whenever the buffer grows.
 */
#include "gamestate/packed_string.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vellumar {

namespace {

constexpr int64_t kMaxField16 = kMaxPackedField16;
constexpr uint8_t kLongLength = kLongTextLength;

// The sum is made in 64 bits and then clamped: position 10 with a count of 4,294,967,295 gives
// 2,147,483,647, which later reads see as past the end.
int32_t SaturatingAdvance(int32_t position, int64_t count) {
    const int64_t next = static_cast<int64_t>(position) + count;
    if (next > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (next < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(next);
}

bool ValidWidth(int width) {
    return width >= 1 && width <= 4;
}

// Reads `width` bytes as an unsigned number straight from the text; `complete` tells
// whether all were there, and missing bytes count as 0.
uint32_t ReadUnsignedBytes(std::string_view text, int32_t& position, int width, bool& complete,
                           uint8_t& first) {
    const int32_t start = position;
    // Moves by the full width even when bytes are missing, so later fields keep their expected
    // offsets.
    position = SaturatingAdvance(position, width);
    size_t available = 0;
    // The test for 1 comes first because a start of 0 or less would become a huge offset once cast
    // to size_t.
    if (start >= 1 && static_cast<size_t>(start - 1) < text.size())
        available =
            std::min(text.size() - static_cast<size_t>(start - 1), static_cast<size_t>(width));
    complete = static_cast<int>(available) == width;
    const char* bytes = available > 0 ? text.data() + (start - 1) : nullptr;
    first = available > 0 ? static_cast<uint8_t>(bytes[0]) : 0;
    uint32_t sum = 0;
    for (int i = 0; i < width; ++i) {
        const uint32_t byte =
            static_cast<size_t>(i) < available ? static_cast<uint8_t>(bytes[i]) : 0;
        // Missing bytes come in as low zeros, so they scale the value up: a lone 0x12 read at
        // width 2 gives 0x1200 (4608), not 18.
        sum = (sum << 8) | byte;
    }
    return sum;
}

void MaskInPlace(std::string& text) {
    for (char& c : text)
        c = static_cast<char>(static_cast<uint8_t>(c) ^ kPackedCharMask);
}

// Masks from the old end onward, leaving the fields already in the buffer untouched. 'A' (0x41) is
// stored as 0xE6, and the same exclusive or turns it back.
void AppendMasked(PackedString& out, std::string_view text) {
    const size_t at = out.size();
    out.append(text);
    for (size_t i = at; i < out.size(); ++i)
        out[i] = static_cast<char>(static_cast<uint8_t>(out[i]) ^ kPackedCharMask);
}

} // namespace

std::string ReadChars(std::string_view text, int32_t& position, int64_t count) {
    const int32_t start = position;
    // A negative count leaves the position where it is; a positive one moves it even when nothing
    // can be read.
    position = SaturatingAdvance(position, count < 0 ? 0 : count);
    if (start < 1 || count <= 0) return {};
    const auto offset = static_cast<size_t>(start - 1);
    if (offset >= text.size()) return {};
    const auto available = static_cast<int64_t>(text.size() - offset);
    return std::string(text.substr(offset, static_cast<size_t>(std::min(count, available))));
}

PackedString PackIntegerField(int64_t value, int width) {
    PackedString out;
    AppendIntegerField(out, value, width);
    return out;
}

PackedString PackInteger(double value, int width) {
    // NaN and the infinities are caught here, and large values by the range test below, because
    // converting them to an integer is undefined.
    if (!std::isfinite(value)) return PackIntegerField(0, width);
    const double rounded = std::nearbyint(value); // the default rounding: halves to even
    if (rounded < std::numeric_limits<int32_t>::min() ||
        rounded > std::numeric_limits<int32_t>::max())
        return PackIntegerField(0, width);
    return PackIntegerField(static_cast<int64_t>(rounded), width);
}

// A 4-byte value from 2,147,483,648 up comes back negative; callers that need it as a length or
// count cast it to uint32_t. A bad width returns 0 without moving the position.
int32_t UnpackUnsigned(std::string_view text, int32_t& position, int width) {
    if (!ValidWidth(width)) return 0;
    bool complete = false;
    uint8_t first = 0;
    return static_cast<int32_t>(ReadUnsignedBytes(text, position, width, complete, first));
}

std::optional<int32_t> UnpackSigned(std::string_view text, int32_t& position, int width) {
    if (!ValidWidth(width)) return std::nullopt;
    bool complete = false;
    uint8_t first = 0;
    uint32_t sum = ReadUnsignedBytes(text, position, width, complete, first);
    if (!complete) return std::nullopt;
    if (first < 128) return static_cast<int32_t>(sum);
    // Clears the sign bit to leave the magnitude: 0x81 0x2C at width 2 becomes 0x012C, so -300. A
    // value written as positive with its top bit set is misread here: 200 in one byte (0xC8) gives
    // -72, so such fields need UnpackUnsigned.
    sum &= ~(uint32_t{0x80} << (8 * (width - 1)));
    return -static_cast<int32_t>(sum);
}

void AppendString(PackedString& out, std::string_view text, bool plain, bool twoByteLength) {
    // Cut before the length is written, so that prefix and characters agree; PackedReader refuses
    // a text longer than this.
    if (text.size() > static_cast<size_t>(kMaxField16)) text = text.substr(0, kMaxField16);
    const auto count = static_cast<int64_t>(text.size());
    if (twoByteLength) {
        AppendIntegerField(out, count, 2);
    } else if (count < kLongLength) {
        AppendIntegerField(out, count, 1);
    } else {
        // 253 characters take the single length byte 0xFD, 254 take 0xFE followed by 00 00 00 FE.
        AppendIntegerField(out, kLongLength, 1);
        AppendIntegerField(out, count, 4);
    }
    if (plain)
        out.append(text);
    else
        AppendMasked(out, text);
}

PackedString PackString(std::string_view text, bool plain, bool twoByteLength) {
    PackedString out;
    AppendString(out, text, plain, twoByteLength);
    return out;
}

std::optional<std::string> UnpackString(std::string_view text, int32_t& position, bool plain,
                                        bool twoByteLength) {
    int64_t length = 0;
    if (twoByteLength) {
        length = UnpackUnsigned(text, position, 2);
    } else {
        length = UnpackUnsigned(text, position, 1);
        if (length == kLongLength)
            length = static_cast<uint32_t>(UnpackUnsigned(text, position, 4));
    }
    std::string chars = ReadChars(text, position, length);
    if (plain) return chars;
    // The position has already moved past the declared length, so the caller can go on to the next
    // field after a nullopt.
    if (static_cast<int64_t>(chars.size()) < length) return std::nullopt;
    MaskInPlace(chars);
    return chars;
}

// Elements 5, 5, 5, 7 after element 0 become, at width 2, the bytes 03 00 05 01 00 07. Both
// run-length readers take values as unsigned, so a value comes back intact only if it is not
// negative and fits the width: 300 at width 1 returns as 44.
bool AppendRunLength(PackedString& out, const std::vector<int16_t>& values, int width) {
    const size_t start = out.size();
    int64_t count = 0;
    int16_t current = 0;
    const auto emit = [&] {
        if (count < kLongLength) {
            AppendIntegerField(out, count, 1);
        } else {
            AppendIntegerField(out, kLongLength, 1);
            AppendIntegerField(out, count, 2);
        }
        AppendIntegerField(out, current, width);
    };
    for (size_t i = 1; i < values.size(); ++i) {
        if (count > 0 && values[i] != current) {
            emit();
            count = 0;
        }
        if (count == 0) current = values[i];
        // The 32,768th equal element in a row ends the attempt, and the resize also takes back the
        // runs already written.
        if (++count > kMaxField16) {
            out.resize(start);
            return false;
        }
    }
    // The loop writes a run when the next value differs, so the last one is still pending here.
    // With no elements after element 0 nothing is written.
    if (count > 0) emit();
    return true;
}

std::optional<PackedString> PackRunLength(const std::vector<int16_t>& values, int width) {
    PackedString out;
    if (!AppendRunLength(out, values, width)) return std::nullopt;
    return out;
}

bool UnpackRunLength(std::vector<int16_t>& values, std::string_view text, int32_t& position,
                     int width) {
    int64_t remaining = 0;
    int16_t value = 0;
    for (size_t i = 1; i < values.size(); ++i) {
        if (remaining == 0) {
            remaining = UnpackUnsigned(text, position, 1);
            if (remaining == kLongLength) remaining = UnpackUnsigned(text, position, 2);
            const int64_t read = static_cast<uint32_t>(UnpackUnsigned(text, position, width));
            // On false, elements filled by earlier runs keep their new values, so the array is
            // then partly overwritten.
            if (remaining > kMaxField16 || read > kMaxField16) return false;
            value = static_cast<int16_t>(read);
        }
        --remaining; // a count of 0 goes below 0 and never asks again
        values[i] = value;
    }
    return true;
}

PackedString SectionErrorMarker(std::string_view section, std::string_view description,
                                std::string_view builtSoFar) {
    // The escapes give two backslashes in the text. HoldsSectionError searches for this same
    // opening, so the two literals have to change together.
    PackedString out = "\\\\Error";
    out += section;
    out += ' ';
    out += description;
    out += "\\\\";
    out += builtSoFar;
    out += "\\\\";
    return out;
}

void PackedBlockWriter::Text(std::string_view text) {
    if (text.size() > static_cast<size_t>(kMaxField16)) text = text.substr(0, kMaxField16);
    if (text.size() < kLongLength) {
        I1(static_cast<int64_t>(text.size()));
    } else {
        I1(kLongLength);
        I4(static_cast<int64_t>(text.size()));
    }
    // Room comes before the cursor is copied, because growing may move the buffer and leave the
    // copy dangling. One check then covers the whole text.
    Room(text.size());
    char* at = at_;
    for (const char c : text)
        *at++ = static_cast<char>(static_cast<uint8_t>(c) ^ kPackedCharMask);
    at_ = at;
}

void PackedBlockWriter::Grow(size_t bytes) {
    constexpr size_t kSlack = 64; // so that a low guess does not grow the buffer per field
    // The cursor is kept as an offset across the resize, which may reallocate. The surplus bytes
    // are cut off by the destructor.
    const size_t used = static_cast<size_t>(at_ - out_.data());
    out_.resize(used + bytes + kSlack);
    at_ = out_.data() + used;
    end_ = out_.data() + out_.size();
}

void PackedWriter::FailSection(std::string_view section, std::string_view description) {
    // Copied before the resize discards them; start_ keeps the sections written earlier in the
    // same buffer.
    const PackedString built = out_->substr(start_);
    out_->resize(start_);
    *out_ += SectionErrorMarker(section, description, built);
}

bool HoldsSectionError(std::string_view data) {
    return data.find("\\\\Error") != std::string_view::npos;
}

std::string PackedReader::Text() {
    std::string text;
    Text(text);
    return text;
}

void PackedReader::RunLength(std::vector<int16_t>& values, int width) {
    if (failed_ || position_ < 1) {
        Fail();
        return;
    }
    // As UnpackRunLength, a run at a time; a field that runs past the end of the buffer
    // fails the read where that reader would have read zeros and stretched the last run.
    size_t next = 1;
    while (next < values.size()) {
        int64_t count = Unsigned(1);
        if (count == kLongLength) count = Unsigned(2);
        // The cast keeps a 4-byte value with its top bit set from turning negative and slipping
        // under the limit below.
        const int64_t value = static_cast<uint32_t>(Unsigned(width));
        if (failed_ || count > kMaxField16 || value > kMaxField16) {
            Fail();
            return;
        }
        // A count of 0 gives every later element this run's value.
        const size_t left = values.size() - next;
        // Clipped to the elements left, so a count of 300 with 10 to fill writes 10. The run is at
        // least 1 either way, which keeps the loop moving.
        const size_t run = count == 0 ? left : std::min(left, static_cast<size_t>(count));
        std::fill_n(values.begin() + static_cast<std::ptrdiff_t>(next), run,
                    static_cast<int16_t>(value));
        next += run;
    }
}

bool PackedReader::Marker(int32_t expected) {
    const int32_t marker = Unsigned(1);
    // A failed read returns 0, so failed_ is tested too; otherwise an expected marker of 0 would
    // match past the end.
    if (failed_ || marker != expected) Fail();
    return !failed_;
}

} // namespace vellumar
