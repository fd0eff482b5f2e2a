// What the select list holds while it is open: its lines with their item values and check
// marks, the current line, what the lines are (ListMode) and the flags that keep it open.
// Pure state, shared by the list's logic and the window that draws it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vellumar {

// What the lines of the select list are.
enum SelectListMode : int16_t {
    kListNothing = 0,
    kListUnits = 1,
    kListRegions = 2,
    kListOptions = 3,
    kListSoundReview = 4,
    kListHistory = 5,
    kListCountsInRegion = 6,
    kListCountsOnMap = 7,
};

struct SelectListRow {
    std::string Text;
    int32_t ItemData = 0;
    bool Checked = false;
};

struct SelectListModel {
    std::vector<SelectListRow> Rows;
    int Current = -1; // -1: no line is current
    bool Visible = false;
    bool Enabled = false;
    int16_t ListMode = kListNothing;
    int16_t StickyMode = 0;
    int16_t DefaultStickyMode = 0;
    int16_t CheckStateAnnounce = 0;
    int16_t RangeStart = -1;
    int16_t RangeEnd = -1;
    int16_t LastListKey = 0;
    int16_t LastListShift = 0;
    int32_t ReviewSoundId = 0;     // the sound id of the review cue played last
    int16_t BulkCommandActive = 0; // -1 while a command runs line by line: no movement tick

    // The window that draws the list, and the loop that marks an open list.
    std::function<void()> Changed = [] {};
    std::function<void()> StartListSound = [] {};
    std::function<void()> StopListSound = [] {};

    bool IsOpen() const { return Visible && Enabled; }
    int CheckedCount() const {
        int n = 0;
        for (const SelectListRow& row : Rows)
            n += row.Checked ? 1 : 0;
        return n;
    }
};

} // namespace vellumar
