/*
 * Maps a message box type to its captions and Escape button, and the closing caption back to an
 * answer number. The two tables depend on each other: a caption added to kTypes needs its
 * upper-cased form in kAnswers, or its answer is 0. Both lookups read constant data and keep no
 * state.
 */
#include "dialogs/message_box_rules.h"

#include <cctype>

#include "world/services.h"

namespace vellumar::dialogs {
namespace {

constexpr MessageBoxButtons kOkOnly{{"Ok", "", ""}, 1};

struct TypeRow {
    int16_t type;
    MessageBoxButtons buttons;
};

constexpr TypeRow kTypes[] = {
    {0, kOkOnly},
    {1, {{"Ok", "Cancel", ""}, 2}},
    {3, {{"Yes", "no", "Cancel"}, 3}},
    {4, {{"yes", "No", ""}, 0}},
};

struct CaptionAnswer {
    std::string_view upperCaption;
    int16_t answer;
};

constexpr CaptionAnswer kAnswers[] = {
    {"YES", kAnswerYes}, {"NO", kAnswerNo}, {"CANCEL", kAnswerCancel}, {"OK", kAnswerOk}};

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

const MessageBoxButtons& ButtonsOfType(int16_t dType2) {
    // Drops the mark for the second button: 4 + 256 = 260, and 260 & 15 is 4, the yes/no set.
    const int16_t type = static_cast<int16_t>(dType2 & 15);
    for (const TypeRow& row : kTypes) {
        if (row.type == type) return row.buttons;
    }
    return kOkOnly;
}

int16_t AnswerFromCaption(std::string_view caption) {
    std::string upper(caption);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a char above 127 may be.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const CaptionAnswer& row : kAnswers) {
        if (row.upperCaption == upper) return row.answer;
    }
    return 0;
}

std::string ShownMessageText(std::string_view text) {
    if (text.size() <= kMessageBoxShownLength) return std::string(text);
    size_t end = kMessageBoxShownLength;
    // Step back to the start of a character when the cut falls inside one; a text in a
    // single-byte code page has no continuation run this long.
    size_t back = 0;
    while (back < 3 && end > back && IsContinuationByte(text[end - back]))
        ++back;
    if (back < 3 && end > back && static_cast<unsigned char>(text[end - back]) >= 0xC0) end -= back;
    return std::string(text.substr(0, end));
}

} // namespace vellumar::dialogs
