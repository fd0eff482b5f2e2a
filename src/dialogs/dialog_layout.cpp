/*
 * Turns text lengths and requested positions into control rectangles for a dialog, estimating text
 * width from a fixed allowance per character instead of measuring a font. The placement functions
 * share one LayoutCursor: each reads the edges left by the control before it, then moves them on,
 * so the order of calls decides the layout. MakeInvisible has to come first and SetformRect after
 * the content and buttons, since it sizes the window from the extents they built up. Sums are made
 * in 32 bits or floating point and clamped, so an oversized dialog sticks at the 16-bit limit
 * instead of wrapping to a negative position.
 */
#include "dialogs/dialog_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vellumar::dialogs {
namespace {

constexpr double kTwipsPerCharacter = 125.0;

int16_t Clamp16(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// Negative: that much more than base; 0: base; positive: itself.
int16_t Relative(int16_t asked, int16_t base, int16_t repeat) {
    if (asked < 0) return Clamp16(int32_t{base} + std::abs(int32_t{asked}));
    if (asked == 0) return repeat;
    return asked;
}

} // namespace

int16_t TwipRect::Bottom() const {
    return Clamp16(int32_t{top} + height);
}
int16_t TwipRect::Right() const {
    return Clamp16(int32_t{left} + width);
}

// The clamp comes before the cast because converting an out-of-range double to an integer is
// undefined. 2.5 gives 2 and 3.5 gives 4.
int16_t ToTwips(double value) {
    const double rounded = std::nearbyint(value); // default rounding: halves to even
    return Clamp16(static_cast<int32_t>(std::clamp(rounded, -32768.0, 32767.0)));
}

// The Previous values stay, so a 0 size for the first control of a new layout repeats one from the
// layout before.
void MakeInvisible(LayoutCursor& cursor) {
    cursor.LastBottom = 0;
    cursor.LastRight = 0;
    cursor.ExtentBottom = 0;
    cursor.ExtentRight = 0;
    cursor.LeftMargin = 400;
    cursor.TabCounter = 0;
}

// The Last edges follow the newest control even when it lies higher up; the extents only grow.
void TrackControl(LayoutCursor& cursor, const TwipRect& rect) {
    cursor.LastBottom = rect.Bottom();
    cursor.LastRight = rect.Right();
    cursor.ExtentBottom = std::max(cursor.ExtentBottom, cursor.LastBottom);
    cursor.ExtentRight = std::max(cursor.ExtentRight, cursor.LastRight);
}

TwipRect SetControlRect(LayoutCursor& cursor, int16_t iTop, int16_t iLeft, int16_t iHeight,
                        int16_t iWidth) {
    TwipRect rect;
    // A negative value counts from the last control's far edge, but 0 repeats its near edge: with
    // PreviousTop 600 and LastBottom 1000, -300 gives 1300 and 0 gives 600, the same row.
    rect.top = Relative(iTop, cursor.LastBottom, cursor.PreviousTop);
    rect.left = Relative(iLeft, cursor.LastRight, cursor.PreviousLeft);
    rect.width = Relative(iWidth, cursor.PreviousWidth, cursor.PreviousWidth);
    rect.height = Relative(iHeight, cursor.PreviousHeight, cursor.PreviousHeight);
    TrackControl(cursor, rect);
    // The resolved values are stored, not the requests, so a later 0 repeats a real position or
    // size.
    cursor.PreviousTop = rect.top;
    cursor.PreviousLeft = rect.left;
    cursor.PreviousHeight = rect.height;
    cursor.PreviousWidth = rect.width;
    return rect;
}

// With maxWidth 6000, 20 characters give 2500 by 485, and 60 give 6000 by 675 (7500 / 6000 + 1 =
// 2.25 lines of 300). An empty text gives width 0, which SetControlRect takes as the previous
// width.
TwipRect SetupDescriptionRect(LayoutCursor& cursor, size_t length, int16_t maxWidth) {
    const double textWidth = kTwipsPerCharacter * static_cast<double>(length);
    const int16_t width =
        length <= 40 ? static_cast<int16_t>(std::min<double>(maxWidth, textWidth)) : maxWidth;
    // A text as wide as the maximum wraps over as many lines as it needs, plus one.
    const int16_t height = width == maxWidth ? ToTwips((textWidth / width + 1.0) * 300.0) : 485;
    return SetControlRect(cursor, -400, cursor.LeftMargin, height, width);
}

std::array<TwipRect, 4> SetupButtonsRects(LayoutCursor& cursor,
                                          const std::array<std::string_view, 4>& captions,
                                          int16_t buttonHeight) {
    std::array<TwipRect, 4> rects{};
    // Fixed before the loop, because tracking each button moves LastBottom and would push the next
    // one down.
    const int16_t rowTop = Clamp16(int32_t{cursor.LastBottom} + 300);
    // With the gap of 300, the first button starts at 500; if it is 700 wide, the next starts at
    // 1500.
    cursor.LastRight = 200;
    for (size_t k = 0; k < captions.size(); ++k) {
        if (captions[k].empty()) continue;
        ++cursor.TabCounter;
        TwipRect& rect = rects[k];
        rect.width = ToTwips(std::max(700.0, kTwipsPerCharacter * captions[k].size()));
        rect.height = buttonHeight;
        rect.top = rowTop;
        rect.left = Clamp16(int32_t{cursor.LastRight} + 300);
        TrackControl(cursor, rect);
    }
    return rects;
}

TwipRect SetformRect(const LayoutCursor& cursor, int16_t iTop, int16_t iLeft, int16_t iHeight,
                     int16_t iWidth, int32_t screenHeight, int32_t screenWidth) {
    TwipRect rect;
    // Height and width are settled before top and left, since centring needs them: an extent of
    // 5000 gives 5400, and on a screen 12000 high the top is 3300.
    rect.height = iHeight != 0 ? iHeight : Clamp16(int32_t{cursor.ExtentBottom} + 400);
    rect.top = iTop != 0 ? iTop : ToTwips((screenHeight - rect.height) / 2.0);
    rect.width = iWidth != 0 ? iWidth : Clamp16(int32_t{cursor.ExtentRight} + 400);
    rect.left = iLeft != 0 ? iLeft : ToTwips((screenWidth - rect.width) / 2.0);
    return rect;
}

TwipRect DisplayErrorRect(LayoutCursor& cursor, size_t length, int16_t windowWidth,
                          int16_t windowHeight) {
    // A window no wider than its margins still gets an error line one twip wide.
    const int16_t width = std::max<int16_t>(1, Clamp16(int32_t{windowWidth} - 400));
    const int16_t height =
        ToTwips((kTwipsPerCharacter * static_cast<double>(length) / width + 1.0) * 300.0);
    return SetControlRect(cursor, windowHeight, 200, height, width);
}

int16_t MaxOfSix(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e, int16_t f) {
    return std::max({a, b, c, d, e, f});
}

int16_t MinOfSix(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e, int16_t f) {
    return std::min({a, b, c, d, e, f});
}

int16_t NarrowLabelHeight(size_t length) {
    // Lines are not rounded up: 20 characters give 150, half a line.
    return ToTwips(kTwipsPerCharacter * static_cast<double>(length) / 5000.0 * 300.0);
}

int16_t PickListWidth(size_t longestShown) {
    return ToTwips(
        std::clamp(kTwipsPerCharacter * static_cast<double>(longestShown), 1600.0, 5500.0));
}

int16_t PickListHeight(size_t lineCount) {
    return ToTwips(std::min(3500.0, 300.0 * static_cast<double>(lineCount)));
}

int16_t PickListPromptHeight(size_t promptLength, int16_t listWidth) {
    // Also keeps the division below from a zero width.
    if (promptLength == 0 || listWidth <= 0) return 0;
    const double lines =
        std::ceil(kTwipsPerCharacter * static_cast<double>(promptLength) / listWidth);
    // Whole lines only: 50 characters in a list 2500 wide need 2.5 lines, so 3, or 885 twips.
    return ToTwips(lines * 295.0);
}

} // namespace vellumar::dialogs
