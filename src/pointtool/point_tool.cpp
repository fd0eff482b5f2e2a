// The tool's start-up, its key table and the commands that are not moves: the distance
// unit, the total, information, delete, back, road mode, write, help, quit, the radius
// selections and the record numbers.
#include "pointtool/point_tool.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gamestate/compiled_rule_set.h"
#include "world/services.h"

namespace vellumar::pointtool {

namespace {

constexpr int16_t kSayFlags = 0;
constexpr int16_t kHighPriority = -1;
constexpr std::string_view kHighPriorityText = "null";
constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kFileNamePrompt = "Enter point file name:";
constexpr std::string_view kNoCurrentLocation = "No current location selected";
constexpr int32_t kShiftKeyFactor = 1000;

void Say(PointTool& tool, std::string_view text) {
    tool.services.Say(text, kSayFlags);
}

std::string FolderFile(const PointTool& tool, std::string_view name) {
    return (tool.DataFolder / name).string();
}

// The whole file, or false with the system's description of the failure.
bool ReadWholeFile(const std::string& path, std::string& text, std::string& error) {
    // Binary mode keeps the line ends as they are in the file, which SplitLines deals with. The
    // bytes are appended to `text`, so the caller has to clear it first.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    char buffer[1 << 16];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    const bool failed = std::ferror(file) != 0;
    // Saved at once, because fclose may change errno before the message is made.
    const int readErrno = errno;
    std::fclose(file);
    if (failed) error = std::strerror(readErrno);
    return !failed;
}

// Null when CurrentPoint is 0 or otherwise no valid number. The pointer leads into the Points
// vector, so it must not be kept across anything that resizes or replaces the store.
Point* CurrentPoint(PointTool& tool) {
    const int32_t i = tool.State.CurrentPoint;
    return tool.Store.IsPoint(i) ? &tool.Store.Points[i] : nullptr;
}

void ChooseDistanceUnit(PointTool& tool) {
    const std::string answer = tool.services.picklist(
        "P:Which distance measure would you like to use|Kilometers|Miles|Nautical Miles", 1,
        kHighPriorityText);
    const auto& units = DistanceUnits();
    // The choices of the list stand in the order of DistanceUnits, so the two must change
    // together. An answer other than "1", "2" or "3" leaves the unit as it was.
    for (size_t choice = 1; choice <= units.size(); ++choice) {
        if (answer == std::to_string(choice)) tool.Unit = units[choice - 1];
    }
}

// The total is kept in kilometres and converted only here, so a change of unit in mid-route leaves
// it intact.
void SpeakTotalDistance(PointTool& tool) {
    Say(tool, "Total distance is " + TextDistance(tool.Unit, tool.State.TotalDistance));
}

void ShowInformation(PointTool& tool) {
    std::string text;
    if (const Point* point = CurrentPoint(tool)) {
        text += "Current point: " + point->PointName + std::string(kLineBreak);
        if (point->Selected()) text += "Selected" + std::string(kLineBreak);
        text += "User Id: " + std::to_string(point->PointUserId) +
                " IDD: " + std::to_string(point->PointIdd) +
                " Rec no: " + std::to_string(tool.State.CurrentPoint) + std::string(kLineBreak);
    } else {
        text += "No point selected" + std::string(kLineBreak);
    }
    // This is the count as last taken, not a fresh one.
    text += "Total points selected: " + std::to_string(tool.Store.SelectedCount) +
            std::string(kLineBreak);
    tool.services.MsgBox2(text, kMsgBoxOk, "Information", kHighPriority);
}

void DeleteCurrentPoint(PointTool& tool) {
    Point* point = CurrentPoint(tool);
    if (!point) {
        Say(tool, kNoCurrentLocation);
        return;
    }
    // On a selected point the command only takes the selection away; it has to be given again to
    // reach the deletion question.
    if (point->Selected()) {
        point->PointFlags &= ~kPointSelected;
        Say(tool, point->PointName + " unselected");
        return;
    }
    const std::string question = "Would you really like to delete " + point->PointName + "?";
    if (tool.services.MsgBox2(question, kMsgBoxYesNo, "Confirm Deletion", kHighPriority) !=
        kAnswerYes) {
        return;
    }
    // Assigning the whole word drops the other bits as well. The point stays in the vector, so the
    // record numbers after it do not move; searches, steps and selections pass over it by testing
    // Deleted().
    point->PointFlags = kPointDeleted;
    Say(tool, point->PointName + " deleted");
    tool.State.DeletionsMade = true;
}

void BackToLastStep(PointTool& tool) {
    PointToolState& state = tool.State;
    // Goes back one step only: LastStepPoint is not changed here, so a second Backspace stays on
    // the same point. With marks of 2.5 km at the previous point and 4 km at this one, the total
    // returns to 2.5.
    state.CurrentPoint = state.LastStepPoint;
    const Point* point = CurrentPoint(tool);
    if (!point) {
        state.CurrentPoint = 0;
        state.TotalDistance = 0.0;
        return;
    }
    // The route's start (a negative mark) stands at no distance.
    state.TotalDistance = std::max(point->PointRouteMark, 0.0);
    Say(tool, point->PointName);
}

void ToggleRoadMode(PointTool& tool) {
    PointToolState& state = tool.State;
    state.RoadMode = !state.RoadMode;
    Say(tool, state.RoadMode ? "Stay on same Road" : "Use closest point in selected direction");
    if (!state.RoadMode) return;
    const Point* point = CurrentPoint(tool);
    // Road mode stays on in this case; StepToward asks for the road when a step does not continue
    // the previous one.
    if (!point) {
        Say(tool, kNoCurrentPoint);
        return;
    }
    const std::string road = tool.services.picklist(
        "p:Select the initial road to follow|" + point->PointStreet1 + "|" + point->PointStreet2, 0,
        kHighPriorityText);
    if (!road.empty()) {
        state.RoadName = road;
        return;
    }
    // Leaving the list without a road takes the toggle back, so the mode does not run on with a
    // road from an earlier choice.
    state.RoadMode = false;
    Say(tool, "Road mode off");
}

// An answer other than yes writes the whole store, deleted points included, each with its flag
// word.
void WriteCommand(PointTool& tool) {
    const bool selectedOnly =
        tool.services.MsgBox2("Would you like just selected points written?", kMsgBoxYesNo, "Write",
                              kHighPriority) == kAnswerYes;
    WriteFile(tool, selectedOnly);
}

// The help list, from the key table's lines (defined below it).
void HelpList(PointTool& tool);

// A radius as the user typed it: a finite number with blanks around it, in the decimal
// form of the numeric locale.
bool ReadRadius(const std::string& text, double& radius) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtod sets errno on a range error but does not reset it, so an old ERANGE would otherwise
    // refuse a good number.
    errno = 0;
    radius = std::strtod(begin, &end);
    // These refuse a text without a number, a value out of range, and the words "inf" and "nan",
    // which strtod accepts.
    if (end == begin || errno == ERANGE || !std::isfinite(radius)) return false;
    // strtod skips blanks before the number but not after it. Whatever else follows, as in "5 km",
    // makes the radius invalid.
    while (*end == ' ' || *end == '\t')
        ++end;
    return *end == '\0';
}

using InsideTest = bool (*)(const PointTool&, const Point& from, const Point& point, double r);

// The distance is turned into the chosen unit before the comparison, because the radius was typed
// in that unit: 8.05 km is 5 miles and lies inside a radius of 10. A point exactly on the radius
// is outside.
bool InsideCircle(const PointTool& tool, const Point& from, const Point& point, double r) {
    return GreatCircleDistance(from.PointLatitude, from.PointLongitude, point.PointLatitude,
                               point.PointLongitude) *
               tool.Unit.DistanceUnitFactor <
           r;
}

// The offsets are degrees of latitude (the east-west one scaled to them by xFact), turned
// into the chosen unit at the tool's 111 km a degree.
bool InsideSquare(const PointTool& tool, const Point& from, const Point& point, double r) {
    const double toUnit = kKilometresPerDegree * tool.Unit.DistanceUnitFactor;
    // The scale is taken at State.CurrentPoint rather than at `from`, so both must be the same
    // point, as they are when SelectWithinRadius calls this. At latitude 60 the scale is about
    // 0.5, so one degree of longitude counts as about 55.6 km.
    const double scale = xFact(tool.Store, tool.State.CurrentPoint);
    const double north = std::fabs(point.PointLatitude - from.PointLatitude) * toUnit;
    const double east = std::fabs(point.PointLongitude - from.PointLongitude) * scale * toUnit;
    // Each side is tested by itself, so the square reaches r in each direction and is 2r wide; its
    // corners lie farther from the centre than r.
    return north < r && east < r;
}

// Selects every point inside the radius around the current point; says how many were
// newly selected and how many are selected in all, which becomes SelectedCount.
void SelectWithinRadius(PointTool& tool, InsideTest inside) {
    // The pointer stays valid through the loop below, which changes flag words but never the size
    // of the vector.
    const Point* from = CurrentPoint(tool);
    if (!from) {
        PlainMessageBox(tool, kNoCurrentLocation, "Error");
        return;
    }
    const std::string answer =
        PlainInputBox(tool,
                      "Enter the radius in " + std::string(tool.Unit.DistanceUnitName) +
                          " that you would like to select",
                      "Radius", "");
    // An empty answer leaves without a message, unlike one that is not a number.
    if (answer.empty()) return;
    double r = 0.0;
    if (!ReadRadius(answer, r)) {
        PlainMessageBox(tool, "Non-numeric radius", "Error");
        return;
    }
    int32_t newlySelected = 0;
    int32_t total = 0;
    for (int32_t i = 1; i <= tool.Store.PointCount(); ++i) {
        Point& point = tool.Store.Points[i];
        // Deleted points are neither selected nor counted in the total.
        if (point.Deleted()) continue;
        // Points selected earlier keep their selection, so several radii add up. Both tests
        // compare with "less than" and distances are not negative, so a radius of zero or below
        // selects nothing new.
        if (!point.Selected() && inside(tool, *from, point, r)) {
            point.PointFlags |= kPointSelected;
            ++newlySelected;
            tool.State.SelectionsChanged = true;
        }
        // Counted after the selection above so that new points are included: 3 selected before and
        // 2 new ones are announced as 2 and 5.
        if (point.Selected()) ++total;
    }
    Say(tool, std::to_string(newlySelected) + " newly selected");
    Say(tool, std::to_string(total) + " selected in total");
    tool.Store.SelectedCount = total;
}

void ShowRecordNumbers(PointTool& tool) {
    for (int32_t i = 1; i <= tool.Store.PointCount(); ++i) {
        PlainMessageBox(tool, std::to_string(i), "");
    }
}

// The bearing is a template argument so that each direction is a plain function the key table can
// point to. North has to be 360 and not 0: InSector looks for 360, and a PreviousBearing of 0
// means that there is no step to continue.
template <int Bearing> void Step(PointTool& tool) {
    StepToward(tool, Bearing);
}

// A command, the keys that run it (a code 0 is no key) and the help list's line for it,
// which ends in the name of its first key. The help list is read from this table, so it
// names the keys that really act. The steps lie as the game's own direction keys do:
// U I O, J L, M comma period around K.
struct KeyCommand {
    std::string_view help; // empty: a key the help list does not name
    std::array<int32_t, 2> codes;
    // A plain function pointer, so a lambda in the table must not capture anything.
    void (*run)(PointTool&);
};

// Form_KeyDown runs the first row that holds the code, so a code entered twice would reach only
// the earlier row. Codes above 1000 are keys with shift: 1067 is 67 with a shift value of 1. Rows
// with an empty help text still act; they are only left out of the help list.
constexpr KeyCommand kKeyTable[] = {
    {"Road Mode Toggle R", {82, 0}, ToggleRoadMode},
    {"Search for Intersection S", {83, 0}, IntersectionSearch},
    {"Point of Interest Search F3", {114, 0}, NameSearch},
    {"Select within radius of current point C",
     {67, 0},
     [](PointTool& tool) { SelectWithinRadius(tool, InsideCircle); }},
    {"Select from center of squared radius using current point Shift-C",
     {1067, 0},
     [](PointTool& tool) { SelectWithinRadius(tool, InsideSquare); }},
    {"Delete Current Point Delete", {46, 0}, DeleteCurrentPoint},
    {"Return to previous current point Backspace", {8, 0}, BackToLastStep},
    {"Quit and optionally save Q", {81, 0}, Quit},
    {"Write file for loading into Tellurin W", {87, 0}, WriteCommand},
    {"Change between distance measure F2", {113, 0}, ChooseDistanceUnit},
    {"Go North i", {73, 38}, Step<360>},
    {"Go NorthEast o", {79, 0}, Step<45>},
    {"Go East l", {76, 39}, Step<90>},
    {"Go SouthEast (period) .", {190, 0}, Step<135>},
    {"Go South (comma) ,", {188, 40}, Step<180>},
    {"Go SouthWest M", {77, 0}, Step<225>},
    {"Go West j", {74, 37}, Step<270>},
    {"Go NorthWest U", {85, 0}, Step<315>},
    {"Find closest points spacebar", {32, 0}, ClosestPointsList},
    {"", {84, 0}, SpeakTotalDistance},
    {"", {112, 0}, HelpList},
    {"", {13, 0}, ShowInformation},
    {"", {90, 0}, ShowRecordNumbers},
};

// Declared ahead of the table because each needs the other: the table holds this function, and
// this function reads the table. The answer is ignored, so choosing a line runs no command.
void HelpList(PointTool& tool) {
    std::string list = "Commands:";
    for (const KeyCommand& command : kKeyTable)
        if (!command.help.empty()) list += "|" + std::string(command.help);
    tool.services.picklist(list, 0, kHighPriorityText);
}

} // namespace

void Quit(PointTool& tool) {
    // Set before the questions, so the tool ends whatever is answered, even when the user gives no
    // file name or the write fails.
    tool.Ended = true;
    // A yes here writes the selected points and leaves without the question about deletions; any
    // other answer goes on to it.
    if (tool.State.SelectionsChanged &&
        tool.services.MsgBox2(
            "Would you like to update the database with the selections you have made?",
            kMsgBoxYesNo, "Save Selections", kHighPriority) == kAnswerYes) {
        WriteFile(tool, true);
        return;
    }
    if (tool.State.DeletionsMade &&
        tool.services.MsgBox2(
            "There has been deletions made.  Would you like the updated database saved?",
            kMsgBoxYesNo, "Write Database", kHighPriority) == kAnswerYes) {
        WriteFile(tool, false);
    }
}

std::string PlainInputBox(PointTool& tool, std::string_view prompt, std::string_view title,
                          std::string_view defaultText) {
    return tool.services.InputBox2(prompt, title, defaultText, kHighPriorityText);
}

void PlainMessageBox(PointTool& tool, std::string_view text, std::string_view title) {
    tool.services.MsgBox2(text, kMsgBoxOk, title, kHighPriority);
}

bool Form_Load(PointTool& tool) {
    tool.Unit = DistanceUnits()[0];
    // Called for its side effect: the table is filled now instead of at the first xFact.
    LongitudeScaleTable();
    // The old points and route go before the file is asked for, so a load that is given up leaves
    // an empty store.
    tool.Store = PointStore{};
    tool.State = PointToolState{};
    std::string text;
    // Asks again after each failed read; only a file that could be read or an empty name ends the
    // loop.
    for (;;) {
        const std::string path =
            PlainInputBox(tool, kFileNamePrompt, "", FolderFile(tool, kPointFileName));
        if (path.empty()) {
            tool.Ended = true;
            return false;
        }
        std::string error;
        // A failed attempt may have left part of a file here, and ReadWholeFile appends.
        text.clear();
        if (ReadWholeFile(path, text, error)) break;
        PlainMessageBox(tool, error, "Error in Filename");
    }
    PointFileRead read = ReadPointFile(text);
    // One box for each dropped line. The points that could be read are loaded all the same, and
    // the function still returns true.
    for (const std::string& error : read.Errors) {
        PlainMessageBox(tool, "Error while reading file: " + error, "Error");
    }
    tool.Store = std::move(read.Store);
    PlainMessageBox(tool, "loaded.", "");
    return true;
}

void Form_KeyDown(PointTool& tool, int32_t keyCode, int32_t shift) {
    if (tool.Ended) return;
    // Shift is counted in thousands, so C with a shift value of 1 is 67 + 1000 = 1067. A key held
    // with shift therefore does not run its plain command unless the table lists that code too.
    const int32_t code = keyCode + kShiftKeyFactor * shift;
    for (const KeyCommand& command : kKeyTable) {
        // Code 0 must be refused first, since it fills the unused second place of many rows and
        // would match one of them.
        if (code == 0 ||
            std::find(command.codes.begin(), command.codes.end(), code) == command.codes.end())
            continue;
        command.run(tool);
        return;
    }
}

void WriteFile(PointTool& tool, bool selectedOnly) {
    const std::string path =
        PlainInputBox(tool, kFileNamePrompt, "", FolderFile(tool, kPointOutputFileName));
    // An empty name cancels the write silently.
    if (path.empty()) return;
    int32_t linesWritten = 0;
    const std::string text = FormatPointFile(tool.Store, selectedOnly, linesWritten);
    std::string error;
    if (!WriteFileAtomically(path, text, error)) {
        PlainMessageBox(tool, "Error while writing file: " + error, "Error");
        return;
    }
    // Counts the lines written, so a full write includes the deleted points.
    Say(tool, "Total written " + std::to_string(linesWritten));
}

// Ends the route but keeps the current point and road mode. It must run before a new start is
// marked, since it wipes the marks of all points; the searches call it before their first
// question, so the old route is gone even when the search is cancelled. With PreviousBearing at 0,
// the next step in road mode asks for a road again.
void ClearMapping(PointTool& tool) {
    tool.State.PreviousBearing = 0.0;
    tool.State.TotalDistance = 0.0;
    for (Point& point : tool.Store.Points)
        point.PointRouteMark = 0.0;
}

} // namespace vellumar::pointtool
