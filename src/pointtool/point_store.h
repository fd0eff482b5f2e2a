// The point file and the table of points the tool keeps in memory. A point line is a quoted
// name (closed by the line's last double quote) and at least seven comma-separated numbers:
// latitude and longitude in units of 0.0000001 degree, three fields the tool ignores, the
// user id, the IDD, and optionally a flag word.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellumar::pointtool {

// Flag word bits.
inline constexpr int32_t kPointSelected = 1; // bit 0
inline constexpr int32_t kPointDeleted = 2;  // bit 1; the Delete command writes the word as 2

// Route marks of a point that starts a route.
inline constexpr double kSearchStartMark = -0.000001;
inline constexpr double kClosestStartMark = -0.0000001;

struct Point {
    std::string PointName;
    std::string PointUpperName; // every search compares against this
    std::string PointStreet1;   // streets of an intersection name, "" when it has none
    std::string PointStreet2;
    double PointLatitude = 0.0; // degrees, north positive
    double PointLongitude = 0.0;
    int32_t PointUserId = 0; // carried unchanged
    int32_t PointIdd = 0;    // carried unchanged
    int32_t PointFlags = 0;
    double PointRouteMark = 0.0; // 0 off the route; see the route of the moves

    bool Deleted() const { return (PointFlags & kPointDeleted) != 0; }
    bool Selected() const { return (PointFlags & kPointSelected) != 0; }
};

// Points are numbered from 1 (their record numbers); Points[0] is never a point.
struct PointStore {
    std::vector<Point> Points = std::vector<Point>(1);
    int32_t SelectedCount = 0; // as last counted: at loading, then by a radius selection

    int32_t PointCount() const { return static_cast<int32_t>(Points.size()) - 1; }
    bool IsPoint(int32_t i) const { return i >= 1 && i <= PointCount(); }
};

// A point file read: the points kept, and for each line dropped a description of why,
// beginning with its line number ("line 4: field 5 is not a number").
struct PointFileRead {
    PointStore Store;
    std::vector<std::string> Errors;
};

// Reads the text of a point file (CR LF, LF or CR line ends). Lines without a double quote
// are skipped; a line ending in its last double quote ends the reading; a bad line is
// dropped alone. Never fails as a whole.
PointFileRead ReadPointFile(std::string_view text);

// The two streets of an intersection name ("5TH AVE & MAIN ST" gives 5TH and MAIN), split
// at the first "&", else "@", else " AND "; a short last word is dropped from each.
void SplitIntersectionName(std::string_view upperName, std::string& street1, std::string& street2);

// A name as every search compares it: ASCII letters upper-cased, other bytes kept.
std::string UpperCase(std::string_view text);

// The file's text for the store, CR LF after each line. With selectedOnly only selected
// points, eight items each; otherwise every point (deleted ones too) with its flag word.
// `linesWritten` receives the number of point lines.
std::string FormatPointFile(const PointStore& store, bool selectedOnly, int32_t& linesWritten);

// Clears bit 0 of every point's flag word, leaving the other bits.
void ClearSelections(PointStore& store);

} // namespace vellumar::pointtool
