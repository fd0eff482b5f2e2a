#include "gamestate/packed_string.h"

#include <cassert>
#include <cmath>
#include <limits>

namespace vellumar {

namespace {

constexpr int64_t kMaxField16 = 32767;
constexpr uint8_t kLongLength = 254;

int32_t SaturatingAdvance(int32_t position, int64_t count) {
    const int64_t next = static_cast<int64_t>(position) + count;
    if (next > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (next < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(next);
}

bool ValidWidth(int width) {
    return width >= 1 && width <= 4;
}

// Reads `width` bytes as an unsigned number; `complete` tells whether all were there.
uint32_t ReadUnsignedBytes(std::string_view text, int32_t& position, int width, bool& complete,
                           uint8_t& first) {
    const std::string bytes = ReadChars(text, position, width);
    complete = static_cast<int>(bytes.size()) == width;
    first = bytes.empty() ? 0 : static_cast<uint8_t>(bytes[0]);
    uint32_t sum = 0;
    for (int i = 0; i < width; ++i) {
        const uint32_t byte =
            i < static_cast<int>(bytes.size()) ? static_cast<uint8_t>(bytes[i]) : 0;
        sum = (sum << 8) | byte;
    }
    return sum;
}

std::string Mask(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(static_cast<uint8_t>(c) ^ kPackedCharMask);
    return out;
}

} // namespace

std::string ReadChars(std::string_view text, int32_t& position, int64_t count) {
    const int32_t start = position;
    position = SaturatingAdvance(position, count < 0 ? 0 : count);
    if (start < 1 || count <= 0) return {};
    const auto offset = static_cast<size_t>(start - 1);
    if (offset >= text.size()) return {};
    const auto available = static_cast<int64_t>(text.size() - offset);
    return std::string(text.substr(offset, static_cast<size_t>(std::min(count, available))));
}

PackedString PackIntegerField(int64_t value, int width) {
    assert(ValidWidth(width));
    if (!ValidWidth(width)) return {};
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        value = 0;
    const bool negative = value < 0;
    uint64_t magnitude = negative ? static_cast<uint64_t>(-value) : static_cast<uint64_t>(value);
    const unsigned bits = 8u * static_cast<unsigned>(width);
    if (negative) {
        // No encoding exists for it; the nearest value that keeps the stream readable.
        const uint64_t largest = (uint64_t{1} << (bits - 1)) - 1;
        if (magnitude > largest) magnitude = largest;
    } else if (bits < 64) {
        magnitude &= (uint64_t{1} << bits) - 1;
    }
    PackedString out(static_cast<size_t>(width), '\0');
    for (int i = width - 1; i >= 0; --i) {
        out[static_cast<size_t>(i)] = static_cast<char>(magnitude & 0xFF);
        magnitude >>= 8;
    }
    if (negative) out[0] = static_cast<char>(static_cast<uint8_t>(out[0]) | 0x80);
    return out;
}

PackedString PackInteger(double value, int width) {
    if (!std::isfinite(value)) return PackIntegerField(0, width);
    const double rounded = std::nearbyint(value); // the default rounding: halves to even
    if (rounded < std::numeric_limits<int32_t>::min() ||
        rounded > std::numeric_limits<int32_t>::max())
        return PackIntegerField(0, width);
    return PackIntegerField(static_cast<int64_t>(rounded), width);
}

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
    sum &= ~(uint32_t{0x80} << (8 * (width - 1)));
    return -static_cast<int32_t>(sum);
}

PackedString PackString(std::string_view text, bool plain, bool twoByteLength) {
    if (text.size() > static_cast<size_t>(kMaxField16)) text = text.substr(0, kMaxField16);
    const auto count = static_cast<int64_t>(text.size());
    PackedString out;
    if (twoByteLength) {
        out = PackIntegerField(count, 2);
    } else if (count < kLongLength) {
        out = PackIntegerField(count, 1);
    } else {
        out = PackIntegerField(kLongLength, 1) + PackIntegerField(count, 4);
    }
    out += plain ? std::string(text) : Mask(text);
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
    if (static_cast<int64_t>(chars.size()) < length) return std::nullopt;
    return Mask(chars);
}

std::optional<PackedString> PackRunLength(const std::vector<int16_t>& values, int width) {
    PackedString out;
    int64_t count = 0;
    int16_t current = 0;
    const auto emit = [&] {
        if (count < kLongLength) {
            out += PackIntegerField(count, 1);
        } else {
            out += PackIntegerField(kLongLength, 1) + PackIntegerField(count, 2);
        }
        out += PackIntegerField(current, width);
    };
    for (size_t i = 1; i < values.size(); ++i) {
        if (count > 0 && values[i] != current) {
            emit();
            count = 0;
        }
        if (count == 0) current = values[i];
        if (++count > kMaxField16) return std::nullopt;
    }
    if (count > 0) emit();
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
    PackedString out = "\\\\Error";
    out += section;
    out += ' ';
    out += description;
    out += "\\\\";
    out += builtSoFar;
    out += "\\\\";
    return out;
}

bool HoldsSectionError(std::string_view data) {
    return data.find("\\\\Error") != std::string_view::npos;
}

int64_t PackedReader::Remaining() const {
    if (position_ < 1) return 0;
    const auto offset = static_cast<int64_t>(position_) - 1;
    return std::max<int64_t>(0, static_cast<int64_t>(data_.size()) - offset);
}

bool PackedReader::Have(int width) {
    if (!failed_ && position_ >= 1 && Remaining() >= width) return true;
    failed_ = true;
    return false;
}

int32_t PackedReader::Unsigned(int width) {
    if (!Have(width)) return 0;
    return UnpackUnsigned(data_, position_, width);
}

int32_t PackedReader::Signed(int width) {
    if (!Have(width)) return 0;
    const auto value = UnpackSigned(data_, position_, width);
    if (!value) failed_ = true;
    return value.value_or(0);
}

int16_t PackedReader::Field16(int32_t value) {
    if (value > kMaxField16 || value < -kMaxField16) {
        failed_ = true;
        return 0;
    }
    return static_cast<int16_t>(value);
}

std::string PackedReader::Text() {
    if (!Have(1)) return {};
    int32_t probe = position_;
    int64_t length = UnpackUnsigned(data_, probe, 1);
    int prefix = 1;
    if (length == kLongLength) {
        if (Remaining() < 5) {
            failed_ = true;
            return {};
        }
        length = static_cast<uint32_t>(UnpackUnsigned(data_, probe, 4));
        prefix = 5;
    }
    if (length > kMaxField16 || Remaining() - prefix < length) {
        failed_ = true;
        return {};
    }
    auto text = UnpackString(data_, position_, false, false);
    if (!text) failed_ = true;
    return text.value_or(std::string());
}

void PackedReader::RunLength(std::vector<int16_t>& values, int width) {
    if (failed_ || position_ < 1) {
        failed_ = true;
        return;
    }
    if (!UnpackRunLength(values, data_, position_, width)) failed_ = true;
    // Counts read past the end come back as 0 and stretch the last run: the data is short.
    if (static_cast<int64_t>(position_) - 1 > static_cast<int64_t>(data_.size())) failed_ = true;
}

bool PackedReader::Marker(int32_t expected) {
    const int32_t marker = Unsigned(1);
    if (failed_ || marker != expected) failed_ = true;
    return !failed_;
}

} // namespace vellumar
