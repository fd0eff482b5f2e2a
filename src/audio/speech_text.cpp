#include "audio/speech_text.h"

#include <algorithm>
#include <cstdint>

#include "reports/report_text.h"

namespace vellumar {

namespace {

// Windows-1252 bytes 0x80..0x9F; 0 where the code page leaves the byte undefined (those
// are kept as the C1 control of the same number, as decoders commonly do).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Length of the valid UTF-8 sequence at `i`, 0 when there is none.
size_t Utf8SequenceLength(std::string_view s, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t lead = byte(i);
    if (lead < 0x80) return 1;
    size_t length = 0;
    uint32_t min = 0;
    uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, min = 0x80, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, min = 0x800, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, min = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > s.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

bool IsValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const size_t length = Utf8SequenceLength(s, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

constexpr char kBlank = ' ';
constexpr std::string_view kLineBreaks = "\r\n";
// The marks a word closes with: a blank left before one of them is dropped.
constexpr std::string_view kClosingMarks = ",.;";
constexpr std::string_view kEllipsis = "..";

bool IsClosingMark(char c) {
    return kClosingMarks.find(c) != std::string_view::npos;
}

// A word of closing marks alone (" ." or " ;" after an empty word) belongs to the word
// before it; an ellipsis stands on its own as it was written.
bool ClosesPreviousWord(std::string_view word) {
    return std::all_of(word.begin(), word.end(), IsClosingMark) &&
           word.find(kEllipsis) == std::string_view::npos;
}

bool HasWord(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        return c != kBlank && kLineBreaks.find(c) == std::string_view::npos && !IsClosingMark(c);
    });
}

// Appends one line (no line breaks in it) with its words joined.
void AppendJoinedLine(std::string_view line, std::string& out) {
    const size_t lineStart = out.size();
    while (!line.empty()) {
        const size_t blank = std::min(line.find(kBlank), line.size());
        std::string_view word = line.substr(0, blank);
        line.remove_prefix(std::min(blank + 1, line.size()));
        if (out.size() == lineStart)
            word.remove_prefix(std::min(word.find_first_not_of(','), word.size()));
        if (word.empty()) continue;
        if (out.size() != lineStart && !ClosesPreviousWord(word)) out += kBlank;
        out += word;
    }
}

} // namespace

std::string JoinSpokenWords(std::string_view text) {
    if (!HasWord(text)) return TrimBlanks(text);
    std::string out;
    out.reserve(text.size());
    while (true) {
        const size_t lineEnd = std::min(text.find_first_of(kLineBreaks), text.size());
        AppendJoinedLine(text.substr(0, lineEnd), out);
        if (lineEnd == text.size()) break;
        out += text[lineEnd];
        text.remove_prefix(lineEnd + 1);
    }
    return out;
}

std::vector<std::string> SpokenLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const size_t lineEnd = std::min(text.find_first_of(kLineBreaks), text.size());
        const std::string_view line = text.substr(0, lineEnd);
        if (!TrimBlanks(line).empty()) lines.emplace_back(line);
        text.remove_prefix(std::min(lineEnd + 1, text.size()));
    }
    return lines;
}

std::string SpeechUtf8(std::string_view bytes) {
    if (IsValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<uint8_t>(c);
        char32_t code = byte;
        if (byte >= 0x80 && byte <= 0x9F && kCp1252High[byte - 0x80] != 0)
            code = kCp1252High[byte - 0x80];
        AppendUtf8(out, code);
    }
    return out;
}

} // namespace vellumar
