#include "support/spoken_line_checks.h"

#include <gtest/gtest.h>

#include <string>

namespace vellumar::test {
namespace {

// The glue a sentence built of pieces leaves, and the lines of this game that look alike
// but are whole: names, numbers, file names, abbreviations and the ellipsis.
TEST(SpokenLineChecksTest, FindsGlueButNotNamesOrNumbers) {
    const struct {
        const char* text;
        std::optional<size_t> at;
    } cases[] = {
        {"Your City Port is currently producing FightersYou have already spent 8", 46},
        {"Will produce a Destroyer in 15 moves.Your City", 37},
        {"Ready?Press Return", 6},
        {"Unit 2 at 3, 1The land", 14},
        {"Your City Port is currently producing Fighters. You have already spent 8", {}},
        {"Your City McKay at 3, 4", {}},
        {"Your City StoneHaven at 3, 4", {}},
        {"Armour 3.5 of 4 hits", {}},
        {"Saved as Standard.txt", {}},
        {"Loading... Please wait", {}},
        {"Made in the U.S.A. by Yourself", {}},
        {"Your Transport +at 6, 6", {}},
        {"NoName the Youngest", {}},
        {"Border to the north.Border to the west.", 20},
        {"Mine.Udf is not a compiled rule set.", {}},
        {"/tmp/CancelAtTheFolderQuestionStoresNothing/Documents is set", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GluedSentenceAt(c.text), c.at);
    }
}

} // namespace
} // namespace vellumar::test
