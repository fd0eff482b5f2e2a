// Text helpers the toolbox's interpreter and editors share: splitting a text around a pair
// of delimiters, reading and writing a whole text file as bytes, and the small string
// rules (blanks, letter case) they compare with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellumar::toolbox {

struct DelimitedText {
    std::string before;
    std::string between;
    std::string after;
    int16_t firstPosition = 0;  // counted from 1; 0 when not found
    int16_t secondPosition = 0; // counted from 1; 0 when not found
};

// The text before the first `first`, the text up to the first `second` after it, and the
// rest. Without the pair, `before` is the whole text and the rest is empty.
DelimitedText SplitAroundDelimiters(std::string_view text, std::string_view first,
                                    std::string_view second);

// Reads a whole file as bytes. 0 and the content in `text`; otherwise a number and the
// reason in `text` ("File not found. File=...", "File is empty. File=...", or the
// system's description).
int16_t ReadTextFile(const std::string& path, std::string& text);

// Writes the whole text over the file through a temporary file beside it and a rename, so
// the old file stays whole until the new one is complete. 0, or a number with the
// system's description in `text`.
int16_t WriteTextFile(const std::string& path, std::string& text);

// The lines of a text with CR LF, LF or CR line ends; a line end at the very end starts
// no further line.
std::vector<std::string> SplitLines(std::string_view text);

std::string Trim(std::string_view text); // blanks at both ends removed
std::string Upper(std::string_view text);
bool SameUpper(std::string_view a, std::string_view b);
bool StartsWith(std::string_view text, std::string_view start);
bool EndsWith(std::string_view text, std::string_view end);
std::vector<std::string> SplitAt(std::string_view text, char separator);
std::string Join(const std::vector<std::string>& items, std::string_view separator);
// The text in double quotes, each double quote inside doubled.
std::string Quoted(std::string_view text);

} // namespace vellumar::toolbox
