/*
 * Checks the lowest layer of rule set reading: text is cut into lines, a line into tags with
 * parameters, and a parameter into a number or a yes/no value. TokenizeTag works along a line by a
 * position the caller keeps: a call takes one tag, moves the position past it, tells through found
 * whether there was one, and returns an error text that is empty on success. The value parsers
 * report a refusal beside the value, so a caller has to look at both.
 */
#include "unitdefs/tag_lexer.h"
#include "unitdefs/value_parsers.h"

#include <gtest/gtest.h>

namespace vellumar {
namespace {

TEST(SplitLines, AcceptsEveryLineEnd) {
    const std::vector<std::string_view> expected = {"a", "b", "", "c", "d"};
    EXPECT_EQ(SplitLines("a\r\nb\r\n\r\nc\r\nd"), expected);
    EXPECT_EQ(SplitLines("a\nb\n\nc\nd\n"), expected);
    EXPECT_EQ(SplitLines("a\rb\r\rc\rd\r"), expected);
    // Line feed before carriage return is no pair but two line ends, which is where the empty line
    // between b and c comes from.
    EXPECT_EQ(SplitLines("a\r\nb\n\rc\nd"), expected);
    EXPECT_TRUE(SplitLines("").empty());
    EXPECT_EQ(SplitLines("only"), std::vector<std::string_view>{"only"});
}

// One line and what a single call must cut from it; rest is the text from the new position on,
// where the next call would start.
struct TagCase {
    std::string line;
    std::string name;
    std::vector<std::string> params;
    std::string rest;
};

// The first equals sign, colon or comma ends the name, but a blank does not, so "Terrain ID" is
// one name. Quotes keep commas and closing brackets inside a parameter. Empty places count:
// "1,,2," gives four parameters, the second and fourth empty.
TEST(TokenizeTag, CutsNameAndParameters) {
    const TagCase cases[] = {
        {"<UNIT=3>", "UNIT", {"3"}, ""},
        {"<UNIT:3>", "UNIT", {"3"}, ""},
        {"<unit, 3>", "unit", {"3"}, ""},
        {"<UNIT = 3 >", "UNIT", {"3"}, ""},
        {"text <A><B>", "A", {}, "<B>"},
        {"<UnitAttacked=4, ATTACKCLOSE, AttackPriority1> after",
         "UnitAttacked",
         {"4", "ATTACKCLOSE", "AttackPriority1"},
         " after"},
        {"<Name=\"Rome, Italy\">", "Name", {"Rome, Italy"}, ""},
        {"<Name=Rome, Italy>", "Name", {"Rome", "Italy"}, ""},
        {"<Name=\"a>b\">", "Name", {"a>b"}, ""},
        {"<Name=\"\">", "Name", {""}, ""},
        {"<Terrain ID=3>", "Terrain ID", {"3"}, ""},
        {"<A=1,,2,>", "A", {"1", "", "2", ""}, ""},
        {"<>", "", {}, ""},
    };
    for (const auto& c : cases) {
        size_t position = 0;
        Tag tag;
        bool found = false;
        EXPECT_EQ(TokenizeTag(c.line, position, tag, found), "") << c.line;
        EXPECT_TRUE(found);
        EXPECT_EQ(tag.Name(), c.name) << c.line;
        ASSERT_EQ(tag.count, static_cast<int16_t>(c.params.size())) << c.line;
        for (size_t i = 0; i < c.params.size(); ++i)
            EXPECT_EQ(tag.Param(i + 1), c.params[i]);
        // P1 is filled only when the tag has exactly one parameter; with two or more it is empty,
        // not the first of them.
        EXPECT_EQ(tag.P1(), c.params.size() == 1 ? c.params[0] : "") << c.line;
        EXPECT_EQ(c.line.substr(position), c.rest) << c.line;
    }
}

// A closing bracket inside open quotes does not end the tag, so a missing quote is reported as a
// quote error, not a bracket error. Text between a closing quote and the next separator has a
// message of its own.
TEST(TokenizeTag, ReportsUnbalancedTagsAndQuotes) {
    const std::pair<std::string, std::string> cases[] = {
        {"a remark with < and no close", "Unbalance angle brackets"},
        {"<Name=\"open>", "Unbalanced quotes"},
        {"<Name=\"x>y\">", ""},
        {"<Name=\"abc\"d>", "Unbalanced quotations"},
        {"<Name=\">", "Unbalanced quotes"},
    };
    for (const auto& [text, error] : cases) {
        size_t position = 0;
        Tag tag;
        bool found = false;
        EXPECT_EQ(TokenizeTag(text, position, tag, found), error) << text;
    }
}

TEST(TokenizeTag, LineWithoutTagIsConsumed) {
    const std::string line = "<A> just a remark";
    size_t position = 0;
    Tag tag;
    bool found = false;
    EXPECT_EQ(TokenizeTag(line, position, tag, found), "");
    EXPECT_TRUE(found);
    EXPECT_EQ(position, 3U);
    // found is still true from the first call, so this also checks that the call clears it. The
    // position moves to the end of the line, which lets a loop over the line stop.
    EXPECT_EQ(TokenizeTag(line, position, tag, found), "");
    EXPECT_FALSE(found);
    EXPECT_EQ(position, line.size());
}

// Of 130 parameters the first 127 are kept and the other 3 only counted, without an error. Asking
// for number 128 gives an empty text.
TEST(TokenizeTag, DropsParametersBeyond127) {
    std::string line = "<Many";
    for (int i = 1; i <= 130; ++i)
        line += "," + std::to_string(i);
    line += ">";
    size_t position = 0;
    Tag tag;
    bool found = false;
    EXPECT_EQ(TokenizeTag(line, position, tag, found), "");
    EXPECT_EQ(tag.count, 127);
    EXPECT_EQ(tag.surplusParameters, 3);
    EXPECT_EQ(tag.Param(127), "127");
    EXPECT_EQ(tag.Param(128), "");
}

TEST(UndoubleQuotes, HalvesDoubledQuotes) {
    EXPECT_EQ(UndoubleQuotes("<A=\"\"\"\">"), "<A=\"\">");
    EXPECT_EQ(UndoubleQuotes("say \"\"hi\"\""), "say \"hi\"");
}

TEST(ParseRangedNumber, ReadsRoundsAndChecksBounds) {
    struct Case {
        const char* text;
        int min, max;
        int16_t value;
        int16_t kind;
        const char* detail;
    };
    // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4, 0.5 gives 0. Kind 1 means not
    // a number, which includes exponents and trailing blanks; kind -2 means out of range. An
    // out-of-range value is still returned if it fits int16_t, as 11 does, while 40000 comes back
    // as 0.
    const Case cases[] = {
        {"5", 0, 10, 5, 0, ""},
        {"-3", -5, 10, -3, 0, ""},
        {"+7", 0, 10, 7, 0, ""},
        {"2.5", 0, 10, 2, 0, ""},
        {"3.5", 0, 10, 4, 0, ""},
        {"0.5", 0, 10, 0, 0, ""},
        {"11", 0, 10, 11, -2, "11 is out of range. Min 0, max 10"},
        {"40000", 0, 100, 0, -2, "40000 is out of range. Min 0, max 100"},
        {"99999999999999999999999999", 0, 100, 0, -2,
         "99999999999999999999999999 is out of range. Min 0, max 100"},
        {"abc", 0, 10, 0, 1, "abc"},
        {"", 0, 10, 0, 1, ""},
        {"1e3", 0, 10, 0, 1, "1e3"},
        {"5 ", 0, 10, 0, 1, "5 "},
    };
    for (const auto& c : cases) {
        const auto result = ParseRangedNumber(c.text, c.min, c.max);
        EXPECT_EQ(result.value, c.value) << c.text;
        EXPECT_EQ(result.errorKind, c.kind) << c.text;
        EXPECT_EQ(result.detail, c.detail) << c.text;
    }
}

TEST(ParseYesNo, KnowsItsWords) {
    for (const char* yes : {"TRUE", "true", "1", "-1", "Yes"}) {
        bool refused = false;
        EXPECT_EQ(ParseYesNo(yes, refused), -1) << yes;
        EXPECT_FALSE(refused);
    }
    // An empty text is a plain no and is not refused.
    for (const char* no : {"FALSE", "0", "no", ""}) {
        bool refused = false;
        EXPECT_EQ(ParseYesNo(no, refused), 0) << no;
        EXPECT_FALSE(refused);
    }
    bool refused = false;
    // A refused word also returns 0, so only the flag tells it from a real no.
    EXPECT_EQ(ParseYesNo("maybe", refused), 0);
    EXPECT_TRUE(refused);
}

} // namespace
} // namespace vellumar
