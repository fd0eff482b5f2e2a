#include "support/spoken_line_checks.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace vellumar::test {

namespace {

// Words the game opens its sentences with; none of them ends a name of a place or a unit.
// Words the game opens its sentences with, and no tag of a rule set or name of a unit
// runs into ("EntireGameProduction", "MaxFuel" are words of a file, not glue).
constexpr std::array<std::string_view, 16> kSentenceOpeners = {
    "You",   "Your",   "The", "This", "There", "It",   "Will",  "Go",
    "Press", "Please", "Do",  "Are",  "Would", "What", "Which", "Nothing"};

constexpr std::string_view kSentenceMarks = ".?!";

bool IsUpper(char c) {
    return std::isupper(static_cast<unsigned char>(c)) != 0;
}
bool IsLower(char c) {
    return std::islower(static_cast<unsigned char>(c)) != 0;
}
bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}
bool IsLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

// The word starting at `at`, up to the first character that is no letter.
std::string_view WordAt(std::string_view text, size_t at) {
    size_t end = at;
    while (end < text.size() && IsLetter(text[end]))
        ++end;
    return text.substr(at, end - at);
}

bool OpensSentence(std::string_view word) {
    return std::find(kSentenceOpeners.begin(), kSentenceOpeners.end(), word) !=
           kSentenceOpeners.end();
}

// A mark that ends a sentence, not one inside a word or a number ("3.5") or an ellipsis.
bool EndsSentence(std::string_view text, size_t at) {
    if (kSentenceMarks.find(text[at]) == std::string_view::npos) return false;
    if (at == 0 || text[at - 1] == '.') return false;
    return IsLetter(text[at - 1]) || text[at - 1] == ')' || text[at - 1] == '"';
}

// The shortest word taken for a sentence's first after a mark: a file's extension
// ("Mine.Udf") is shorter.
constexpr size_t kLeastSentenceWord = 4;

// A word that opens a sentence glued after a mark: one of the openers, or a capitalised
// word of letters long enough not to be an extension ("north.Border").
bool OpensSentenceAfterMark(std::string_view word) {
    if (OpensSentence(word)) return true;
    if (word.size() < kLeastSentenceWord) return false;
    return std::all_of(word.begin() + 1, word.end(), IsLower);
}

// A word ends where a sentence's word does: at a blank, a mark or the end of the text,
// not inside a path or a tag ("StoresNothing/Documents").
bool EndsLikeAWord(std::string_view text, size_t end) {
    return end == text.size() ||
           std::string_view(" ,.;:?!").find(text[end]) != std::string_view::npos;
}

} // namespace

std::optional<size_t> GluedSentenceAt(std::string_view text) {
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        if (!IsUpper(text[i + 1])) continue;
        const std::string_view word = WordAt(text, i + 1);
        if (!EndsLikeAWord(text, i + 1 + word.size())) continue;
        // A capital after a one-letter word ("U.S.") is an abbreviation, not a sentence.
        const bool markGlue = EndsSentence(text, i) && i >= 2 && IsLetter(text[i - 2]) &&
                              OpensSentenceAfterMark(word);
        const bool wordGlue = (IsLower(text[i]) || IsDigit(text[i])) && OpensSentence(word);
        if (markGlue || wordGlue) return i + 1;
    }
    return std::nullopt;
}

} // namespace vellumar::test
