#include <gtest/gtest.h>

#include "dialogs/dialog_layout.h"

namespace vellumar::dialogs {
namespace {

TEST(DialogLayout, RoundsHalvesToEvenAndClampsToSixteenBits) {
    EXPECT_EQ(ToTwips(640.5), 640);
    EXPECT_EQ(ToTwips(641.5), 642);
    EXPECT_EQ(ToTwips(-2.5), -2);
    EXPECT_EQ(ToTwips(1e9), 32767);
    EXPECT_EQ(ToTwips(-1e9), -32768);
}

TEST(DialogLayout, SetControlPlacesRelativeToTheControlPlacedLast) {
    LayoutCursor cursor;
    MakeInvisible(cursor);
    // -400 right after a new layout: 400 from the top.
    const TwipRect first = SetControlRect(cursor, -400, 400, 300, 2000);
    EXPECT_EQ(first, (TwipRect{400, 400, 300, 2000}));
    // 0 repeats the previous value; negative is relative to the last control / previous size.
    const TwipRect second = SetControlRect(cursor, -100, 0, -50, 0);
    EXPECT_EQ(second, (TwipRect{800, 400, 350, 2000}));
    const TwipRect third = SetControlRect(cursor, 0, -200, 0, -100);
    EXPECT_EQ(third, (TwipRect{800, 2600, 350, 2100}));
    EXPECT_EQ(cursor.LastBottom, 1150);
    EXPECT_EQ(cursor.LastRight, 4700);
    EXPECT_EQ(cursor.ExtentRight, 4700);
    // A new layout resets the extents and keeps the previous values.
    MakeInvisible(cursor);
    EXPECT_EQ(cursor.ExtentBottom, 0);
    EXPECT_EQ(cursor.LeftMargin, 400);
    EXPECT_EQ(SetControlRect(cursor, 0, 0, 0, 0), third);
}

TEST(DialogLayout, SetupDescriptionSizes) {
    struct Case {
        size_t length;
        int16_t maxWidth;
        int16_t width;
        int16_t height;
    } cases[] = {
        {20, 5000, 2500, 485}, {40, 4400, 4400, 641}, {80, 5000, 5000, 900}, {40, 5000, 5000, 600},
        {41, 9000, 9000, 471}, {0, 5000, 1000, 485}, // a zero width repeats the previous control's
    };
    for (const Case& c : cases) {
        LayoutCursor cursor;
        SetControlRect(cursor, 100, 400, 200, 1000); // something placed before: bottom 300
        const TwipRect rect = SetupDescriptionRect(cursor, c.length, c.maxWidth);
        EXPECT_EQ(rect, (TwipRect{700, 400, c.height, c.width}))
            << c.length << " characters, at most " << c.maxWidth;
    }
}

TEST(DialogLayout, SetupButtonsMakesOneRowAndSkipsEmptyCaptions) {
    LayoutCursor cursor;
    SetControlRect(cursor, 400, 400, 480, 5000); // a text box, bottom 880
    const auto rects = SetupButtonsRects(cursor, {"Ok", "Cancel", "", "Repeat Prompt"}, 400);
    EXPECT_EQ(rects[0], (TwipRect{1180, 500, 400, 700}));
    EXPECT_EQ(rects[1], (TwipRect{1180, 1500, 400, 750}));
    EXPECT_EQ(rects[2], TwipRect{});
    EXPECT_EQ(rects[3], (TwipRect{1180, 2550, 400, 1625}));
    EXPECT_EQ(cursor.LastRight, 4175);
    EXPECT_EQ(cursor.ExtentRight, 5400); // the text box is still wider
    EXPECT_EQ(cursor.TabCounter, 3);
}

TEST(DialogLayout, SetformCentresAndAddsMarginsForZeros) {
    LayoutCursor cursor;
    SetControlRect(cursor, 400, 400, 1000, 3000); // extent 1400 x 3400
    EXPECT_EQ(SetformRect(cursor, 0, 0, 0, 0, 10000, 20000), (TwipRect{4100, 8100, 1800, 3800}));
    EXPECT_EQ(SetformRect(cursor, 500, 600, 700, 800, 10000, 20000),
              (TwipRect{500, 600, 700, 800}));
    // A screen larger than 16 bits of twips still centres.
    EXPECT_EQ(SetformRect(cursor, 0, 0, 0, 0, 32400, 57600).left, 26900);
}

TEST(DialogLayout, DisplayErrorStandsAtTheBottomAndGrowsEachTime) {
    LayoutCursor cursor;
    SetControlRect(cursor, 400, 400, 500, 3000);
    const TwipRect first = DisplayErrorRect(cursor, 40, 4400, 2000);
    EXPECT_EQ(first, (TwipRect{2000, 200, 675, 4000}));
    const int16_t grown = static_cast<int16_t>(cursor.ExtentBottom + 200);
    EXPECT_EQ(grown, 2875);
    const TwipRect second = DisplayErrorRect(cursor, 10, 4400, grown);
    EXPECT_EQ(second.top, 2875);
    EXPECT_EQ(second.height, 394); // (1250 / 4000 + 1) x 300 = 393.75
    // A window no wider than its margins does not divide by zero.
    EXPECT_GT(DisplayErrorRect(cursor, 10, 400, 100).height, 0);
}

TEST(DialogLayout, MaxAndMinOfSix) {
    EXPECT_EQ(MaxOfSix(3, -32767, 9, -32767, -32767, 1), 9);
    EXPECT_EQ(MinOfSix(3, 32767, 9, 32767, -5, 1), -5);
}

TEST(DialogLayout, PickListSizes) {
    struct Case {
        size_t longest;
        int16_t width;
    } widths[] = {{10, 1600}, {20, 2500}, {60, 5500}, {300, 5500}, {0, 1600}};
    for (const Case& c : widths)
        EXPECT_EQ(PickListWidth(c.longest), c.width) << c.longest;
    EXPECT_EQ(PickListHeight(5), 1500);
    EXPECT_EQ(PickListHeight(20), 3500);
    EXPECT_EQ(PickListHeight(99), 3500);
    EXPECT_EQ(PickListPromptHeight(0, 1600), 0);
    EXPECT_EQ(PickListPromptHeight(10, 1600), 295);
    EXPECT_EQ(PickListPromptHeight(60, 2500), 885); // 7500 twips of text: three lines
}

TEST(DialogLayout, NarrowLabelIsSevenAndAHalfTwipsACharacter) {
    EXPECT_EQ(NarrowLabelHeight(80), 600);
    EXPECT_EQ(NarrowLabelHeight(1200), 9000);
    EXPECT_EQ(NarrowLabelHeight(7), 52); // 52.5, half to even
    EXPECT_EQ(NarrowLabelHeight(9), 68); // 67.5
}

} // namespace
} // namespace vellumar::dialogs
