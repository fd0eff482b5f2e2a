/*
 * Moves whole files in and out of strings and cuts strings into pieces or joins them again. Both
 * file functions use their text argument two ways: it carries the content when they return 0 and
 * the reason when they return another number. The splitting functions take views but return fresh
 * strings, so their results outlive the text they were cut from.
 */
#include "toolbox/text_files.h"

#include "reports/report_text.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace vellumar::toolbox {

namespace fs = std::filesystem;

namespace {

constexpr int16_t kFileNotFound = 1;
constexpr int16_t kFileError = 75; // the path or the file could not be used

int16_t Position(size_t index) {
    // Index 0 becomes 1, which leaves 0 free to mean not found.
    return index == std::string_view::npos ? int16_t{0} : static_cast<int16_t>(index + 1);
}

int16_t Fail(std::string& text, const std::string& reason) {
    text = reason;
    return kFileError;
}

} // namespace

// With "(" and ")", "a(b)c" gives positions 2 and 4 and the pieces "a", "b" and "c".
DelimitedText SplitAroundDelimiters(std::string_view text, std::string_view first,
                                    std::string_view second) {
    DelimitedText result;
    result.before = std::string(text);
    const size_t open = text.find(first);
    if (open == std::string_view::npos) return result;
    result.firstPosition = Position(open);
    // Starting one past the first match lets a single character, such as a quote, serve as both
    // delimiters. When this search fails, firstPosition stays set although before still holds the
    // whole text.
    const size_t close = text.find(second, open + 1);
    if (close == std::string_view::npos) return result;
    result.secondPosition = Position(close);
    result.before = std::string(text.substr(0, open));
    result.between = std::string(text.substr(open + first.size(), close - open - first.size()));
    result.after = std::string(text.substr(close + second.size()));
    return result;
}

int16_t ReadTextFile(const std::string& path, std::string& text) {
    std::error_code error;
    // A folder ends here too, with the same number as a missing file.
    if (!fs::is_regular_file(path, error)) {
        text = "File not found. File=" + path;
        return kFileNotFound;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(text, "Permission denied. File=" + path);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Fail(text, "Input past end of file. File=" + path);
    // An empty file counts as not found, so a return of 0 guarantees at least one byte.
    if (content.empty()) {
        text = "File is empty. File=" + path;
        return kFileNotFound;
    }
    text = std::move(content);
    return 0;
}

// On failure the reason replaces the content in text, so a caller that wants to try again must
// keep its own copy.
int16_t WriteTextFile(const std::string& path, std::string& text) {
    const fs::path target(path);
    fs::path temporary = target;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return Fail(text, "Path/File access error. File=" + path);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closing flushes the buffered bytes, so a full disk may show only now; the check has to
        // follow it and precede the rename.
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return Fail(text, "Disk full or write error. File=" + path);
        }
    }
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return Fail(text, error.message() + ". File=" + path);
    }
    return 0;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        // CR LF is skipped as one line end, so "a\r\n\nb" gives "a", "" and "b".
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

std::string Trim(std::string_view text) {
    return TrimBlanks(text);
}

std::string Upper(std::string_view text) {
    return UpperCase(text);
}

bool SameUpper(std::string_view a, std::string_view b) {
    return EqualsNoCase(a, b);
}

bool StartsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

bool EndsWith(std::string_view text, std::string_view end) {
    // The size test must come first, or the subtraction would wrap around for a text shorter than
    // the ending.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Unlike SplitLines, keeps an empty last part: "a," gives "a" and "", and an empty text gives one
// empty part.
std::vector<std::string> SplitAt(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

std::string Join(const std::vector<std::string>& items, std::string_view separator) {
    std::string joined;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) joined += separator;
        joined += items[i];
    }
    return joined;
}

std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + "\"";
}

} // namespace vellumar::toolbox
