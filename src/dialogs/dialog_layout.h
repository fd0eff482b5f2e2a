// Layout arithmetic of the dialog window: every position and size in twips (1/1440 inch),
// kept as 16-bit integers, a fraction rounded to the nearest twip with halves to even.
// The window places its controls top to bottom with a cursor that remembers the control
// placed last; these functions only compute, the window applies the results.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vellumar::dialogs {

struct TwipRect {
    int16_t top = 0;
    int16_t left = 0;
    int16_t height = 0;
    int16_t width = 0;
    int16_t Bottom() const;
    int16_t Right() const;
    bool operator==(const TwipRect&) const = default;
};

struct LayoutCursor {
    int16_t LeftMargin = 400;
    int16_t LastBottom = 0;
    int16_t LastRight = 0;
    int16_t ExtentBottom = 0;
    int16_t ExtentRight = 0;
    int16_t TabCounter = 0;
    // The values the last SetControl used; a new layout keeps them.
    int16_t PreviousTop = 0;
    int16_t PreviousLeft = 0;
    int16_t PreviousHeight = 0;
    int16_t PreviousWidth = 0;
};

// A computed size in twips: rounded half to even, clamped to 16 bits.
int16_t ToTwips(double value);

// Starts a layout: margins and extents back to their start (the window hides its controls).
void MakeInvisible(LayoutCursor& cursor);

// The tracking rule, after a control has been placed at rect.
void TrackControl(LayoutCursor& cursor, const TwipRect& rect);

// Where SetControl puts a control: a negative top/left is that far below/right of the
// control placed last, a negative height/width that much more than the previous one, and 0
// repeats the previous value. Tracks the control and remembers the values used.
TwipRect SetControlRect(LayoutCursor& cursor, int16_t iTop, int16_t iLeft, int16_t iHeight,
                        int16_t iWidth);

// The description label of length n characters, no wider than maxWidth, 400 below the
// control placed last (tracked).
TwipRect SetupDescriptionRect(LayoutCursor& cursor, size_t length, int16_t maxWidth);

// A row of up to four buttons under the content; a button with an empty caption stays
// hidden (its rect is all zero) and takes no place. buttonHeight is the toolkit's own.
std::array<TwipRect, 4> SetupButtonsRects(LayoutCursor& cursor,
                                          const std::array<std::string_view, 4>& captions,
                                          int16_t buttonHeight);

// The window's rect: a 0 height/width is the content's extent plus 400, a 0 top/left
// centres it on a screen of the given size (in twips; a screen may exceed 16 bits).
TwipRect SetformRect(const LayoutCursor& cursor, int16_t iTop, int16_t iLeft, int16_t iHeight,
                     int16_t iWidth, int32_t screenHeight, int32_t screenWidth);

// The error line at the bottom of a window windowWidth x windowHeight (tracked); the window
// then grows to ExtentBottom + 200.
TwipRect DisplayErrorRect(LayoutCursor& cursor, size_t length, int16_t windowWidth,
                          int16_t windowHeight);

int16_t MaxOfSix(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e, int16_t f);
int16_t MinOfSix(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e, int16_t f);

// The height of a text label 5000 wide: 7.5 twips a character of the text.
int16_t NarrowLabelHeight(size_t length);

// The pick list's list box: 125 twips a character of the longest line, 1600 to 5500 wide;
// 300 a line, at most 3500 high.
int16_t PickListWidth(size_t longestShown);
int16_t PickListHeight(size_t lineCount);

// The pick list's prompt label, wrapped to the list's width at 295 twips a line (no line
// at all for an empty prompt).
int16_t PickListPromptHeight(size_t promptLength, int16_t listWidth);

} // namespace vellumar::dialogs
