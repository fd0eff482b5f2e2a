/*
 * Turns the relative twip measurements of a dialog's controls into absolute rectangles, and reads
 * result slots as text or number. Each placement resolves its values against the last control
 * recorded in the layout, then records itself for the next. The layout is reset before a dialog's
 * first control, and the window is sized from the extent after its last.
 */
#include "dialogs/gen_dialog_state.h"

#include <algorithm>
#include <cstdlib>

namespace vellumar::dialogs {
namespace {

// Sums reach here as 32-bit values: 30000 + 5000 stops at 32767, where a bare cast would wrap to
// -30536.
int16_t Clamp16(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

} // namespace

// A slot outside 0..25 makes at() throw; a negative one becomes a huge index first.
std::string GenDialogResult::Text(int slot) const {
    const ResultValue& value = ResultSlots.at(static_cast<size_t>(slot));
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* number = std::get_if<int32_t>(&value)) return std::to_string(*number);
    return {};
}

int32_t GenDialogResult::Number(int slot) const {
    const ResultValue& value = ResultSlots.at(static_cast<size_t>(slot));
    if (const auto* number = std::get_if<int32_t>(&value)) return *number;
    // Text with no leading digits reads as 0, so only IsEmpty tells it from an unset slot.
    if (const auto* text = std::get_if<std::string>(&value)) return std::atoi(text->c_str());
    return 0;
}

bool GenDialogResult::IsEmpty(int slot) const {
    return std::holds_alternative<std::monostate>(ResultSlots.at(static_cast<size_t>(slot)));
}

void ResetLayout(GenDialogLayout& layout) {
    layout.MaxBottom = layout.MaxRight = 0;
    layout.LastLeft = layout.LastTop = layout.LastWidth = layout.LastHeight = 0;
    layout.LastBottom = layout.LastRight = 0;
    layout.ControlCounters.fill(-1);
}

void CalcNewPosition(const GenDialogLayout& layout, int16_t& top, int16_t& left, int16_t& height,
                     int16_t& width) {
    if (top == 0) top = layout.LastTop;
    // Subtracting the negative adds the gap: top -120 after a bottom edge of 600 gives 720.
    if (top < 0) top = Clamp16(layout.LastBottom - top);
    if (left == 0) left = layout.LastLeft;
    if (left < 0) left = Clamp16(layout.LastRight - left);
    if (height == 0) height = layout.LastHeight;
    if (width == 0) width = layout.LastWidth;
}

void CalcMax(GenDialogLayout& layout, int16_t top, int16_t left, int16_t height, int16_t width) {
    const int16_t right = Clamp16(left + width);
    const int16_t bottom = Clamp16(top + height);
    layout.MaxRight = std::max(layout.MaxRight, right);
    layout.MaxBottom = std::max(layout.MaxBottom, bottom);
    layout.LastRight = right;
    layout.LastBottom = bottom;
    layout.LastTop = top;
    layout.LastLeft = left;
    layout.LastHeight = height;
    layout.LastWidth = width;
}

TwipRect PlaceControl(GenDialogLayout& layout, int16_t top, int16_t left, int16_t height,
                      int16_t width) {
    // Must come first, since CalcMax overwrites the Last values that this reads.
    CalcNewPosition(layout, top, left, height, width);
    CalcMax(layout, top, left, height, width);
    return {top, left, height, width};
}

TwipRect FormRect(const GenDialogLayout& layout, int16_t rightMargin, int16_t bottomMargin,
                  int32_t screenWidth, int32_t screenHeight) {
    TwipRect rect;
    rect.width = Clamp16(layout.MaxRight + rightMargin);
    rect.height = Clamp16(layout.MaxBottom + bottomMargin);
    // A window wider than the screen gives a negative half, raised to 0.
    rect.left = std::max<int16_t>(0, ToTwips((screenWidth - rect.width) / 2.0));
    rect.top = std::max<int16_t>(0, ToTwips((screenHeight - rect.height) / 2.0));
    return rect;
}

} // namespace vellumar::dialogs
