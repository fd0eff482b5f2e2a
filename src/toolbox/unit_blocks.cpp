/*
 * Locates a unit's block and its attack table by searching an upper-case copy of the text, so tags
 * match in any letter case. The positions found fit the caller's text only while Upper keeps its
 * length.
 */
#include "toolbox/unit_blocks.h"

#include "toolbox/text_files.h"
#include "unitdefs/value_parsers.h"

namespace vellumar::toolbox {

namespace {

constexpr std::string_view kOpeningTag = "<UNIT=";
constexpr std::string_view kClosingTag = "</UNIT";
constexpr std::string_view kAttackTableTag = "<ATTACKTABLE";

} // namespace

std::optional<UnitBlock> FindUnitBlock(std::string_view text, int type) {
    const std::string upper = Upper(text);
    for (size_t open = upper.find(kOpeningTag); open != std::string::npos;
         open = upper.find(kOpeningTag, open + 1)) {
        const size_t tagEnd = upper.find('>', open);
        if (tagEnd == std::string::npos) continue;
        const size_t numberStart = open + kOpeningTag.size();
        const std::optional<double> number =
            ReadNumber(Trim(upper.substr(numberStart, tagEnd - numberStart)));
        // A tag whose number is unreadable or different is passed over; the first match wins.
        if (!number || *number != type) continue;
        return UnitBlock{open, tagEnd, upper.find(kClosingTag, tagEnd)};
    }
    return std::nullopt;
}

size_t FindAttackTable(std::string_view text, const UnitBlock& block) {
    if (block.close == std::string::npos) return std::string::npos;
    const size_t table = Upper(text).find(kAttackTableTag, block.tagEnd);
    // A table past the closing tag lies outside this block, and npos, the largest size_t, fails
    // the same test.
    return table < block.close ? table : std::string::npos;
}

} // namespace vellumar::toolbox
