/*
 * Turns unit-definition text into lines and each line into tags. TokenizeTag finds the angle
 * brackets, cuts the body at separators outside quotes and fills a Tag that the caller can reuse,
 * moving the position on for the next call. Param and P1 then read the parts and answer with a
 * shared empty text where there is no such parameter, so handlers need not check the count first.
 */
#include "unitdefs/tag_lexer.h"

namespace vellumar {

namespace {

// Param and P1 return references, so the empty text must outlive every call.
const std::string kEmptyText;

bool IsSeparator(char c) {
    return c == ',' || c == ':' || c == '=';
}

} // namespace

const std::string& Tag::Param(int i) const {
    if (i < 1 || i > count || i > kMaxTagParameters) return kEmptyText;
    return parts[i];
}

const std::string& Tag::P1() const {
    return count == 1 ? parts[1] : kEmptyText;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // CR LF is stepped over as one end: in "a\r\nb" the end is at 1 and the next line starts
        // at 3.
        start =
            end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

std::string_view TrimSpaces(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::string UndoubleQuotes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        // Skips the second quote of a pair, so four quotes in a row become two.
        if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') ++i;
    }
    return out;
}

std::string TokenizeTag(std::string_view line, size_t& position, Tag& tag, bool& foundTag) {
    for (auto& part : tag.parts)
        part.clear();
    tag.count = 0;
    tag.surplusParameters = 0;
    foundTag = false;
    const size_t open = line.find('<', position);
    if (open == std::string_view::npos) {
        position = line.size();
        return {};
    }

    // Find the closing ">" outside quotes, noting where the separators stand.
    bool quoted = false;
    size_t close = std::string::npos;
    std::vector<size_t> separators;
    for (size_t i = open + 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == '>') {
            close = i;
            break;
        } else if (!quoted && IsSeparator(c)) {
            separators.push_back(i);
        }
    }
    if (close == std::string_view::npos) {
        // An open quote that swallowed a final ">" gets its own message, as the bracket is there
        // but the quote hides it.
        const bool quotedCloser = quoted && line.back() == '>' && line.size() > open + 1;
        return quotedCloser ? "Unbalanced quotes" : "Unbalance angle brackets";
    }

    const std::string_view body = line.substr(open + 1, close - open - 1);
    position = close + 1;
    foundTag = true;

    size_t start = 0;
    int index = 0;
    separators.push_back(close); // the end of the body closes the last part
    for (const size_t sep : separators) {
        // Separators are positions in the line, while the body starts after "<". For "<Name: a>"
        // the separators are 5 and 8, giving body ends 4 and 7 and the parts "Name" and "a".
        const size_t end = sep - open - 1;
        std::string_view part = TrimSpaces(body.substr(start, end - start));
        start = end + 1;
        // Quotes come off after trimming, so spaces inside them are kept.
        if (!part.empty() && part.front() == '"') {
            if (part.size() < 2 || part.back() != '"') return "Unbalanced quotations";
            part = part.substr(1, part.size() - 2);
        }
        if (index > kMaxTagParameters) {
            ++tag.surplusParameters;
            continue;
        }
        tag.parts[index] = std::string(part);
        ++index;
    }
    // The name is not counted, so "<>" has one empty part and a count of 0.
    tag.count = static_cast<int16_t>(index - 1);
    return {};
}

} // namespace vellumar
