// The point-of-interest tool: its store, its distance unit and the state its key commands
// share. Every command is one key press; speech, the spoken questions and lists, and the
// plain input and message boxes go through the Services seam, so that a test hears them.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "pointtool/distances.h"
#include "pointtool/point_store.h"

namespace vellumar {
class Services;
}

namespace vellumar::pointtool {

inline constexpr std::string_view kPointFileName = "ls.txt";
inline constexpr std::string_view kPointOutputFileName = "lsOut.txt";
inline constexpr std::string_view kNoCurrentPoint = "No current point";

struct PointToolState {
    int32_t CurrentPoint = 0;     // 0 for none
    int32_t LastStepPoint = 0;    // where the last step started, or where it chose its road
    double TotalDistance = 0.0;   // km along the route so far
    double PreviousBearing = 0.0; // of the last successful step; 0 for none
    double StepBearing = 0.0;
    bool RoadMode = false; // steps stay on RoadName
    std::string RoadName;  // upper case
    bool DeletionsMade = false;
    bool SelectionsChanged = false;
};

struct PointTool {
    // `dataFolder` holds the point files the tool offers to read and write.
    PointTool(Services& services, std::filesystem::path dataFolder)
        : services(services), DataFolder(std::move(dataFolder)) {}

    Services& services;
    std::filesystem::path DataFolder;
    std::function<void()> Beep; // the system beep; may be empty

    PointStore Store;
    DistanceUnit Unit;
    PointToolState State;
    bool Ended = false; // quit, or no file name at start: the program ends
};

// The start-up: kilometres, then the point file asked for and read until it opens, its bad
// lines reported one box each with their line numbers, then "loaded.". False when the user
// gave no file name (the program ends).
bool Form_Load(PointTool& tool);

// Runs the command of a key: its key code plus 1000 times the modifier bits (1 Shift,
// 2 Control, 4 Alt). Keys without a command do nothing; nothing runs once the tool ended.
void Form_KeyDown(PointTool& tool, int32_t keyCode, int32_t shift);

// Q: the tool ends, after asking whether the changed selections (else the deletions) are
// to be written.
void Quit(PointTool& tool);

// Asks the output file name and writes the store there, crash-safe (temporary file, then
// renamed; a failed write leaves the old file whole and says why). Says the lines written.
void WriteFile(PointTool& tool, bool selectedOnly);

// Empties the route: no previous bearing, total 0, every route mark 0.
void ClearMapping(PointTool& tool);

// Moving between points (the route, the steps, the closest list and the searches).
void StepToward(PointTool& tool, double bearing);
void ClosestPointsList(PointTool& tool);
void NameSearch(PointTool& tool);
void IntersectionSearch(PointTool& tool);

// The nearest point from `from` whose bearing lies within 22.5 degrees of `bearing` (north
// is 360), not deleted, and holding `road` in its upper-case name unless `road` is empty.
// Starts from 1360 km; a later point at the same distance wins. Point 0 when none.
struct StepCandidate {
    int32_t point = 0;
    double distance = 0.0;
    double bearing = 0.0; // single precision
};
StepCandidate NearestInSector(const PointStore& store, int32_t from, double bearing,
                              std::string_view road);

// The closest-points slots: points 1 to 10 first, then each later point takes the slot
// with the smallest distance still greater than its own (below 9999 km). An empty slot
// (a deleted or missing point among the first ten) has point 0 and is never taken.
struct ClosestSlot {
    int32_t point = 0;
    double distance = 0.0;
};
std::array<ClosestSlot, 10> ClosestSlots(const PointStore& store, int32_t from);

// Plain dialogs: the input box (the text, empty on Cancel) and the message box.
std::string PlainInputBox(PointTool& tool, std::string_view prompt, std::string_view title,
                          std::string_view defaultText);
void PlainMessageBox(PointTool& tool, std::string_view text, std::string_view title);

} // namespace vellumar::pointtool
