// Finding points by part of their name (with wildcards) or by the two streets of an
// intersection. A search starts a new route at the point it finds.
#include "pointtool/point_tool.h"

#include <cstdlib>
#include <vector>

#include "pointtool/wildcard.h"
#include "world/services.h"

namespace vellumar::pointtool {

namespace {

constexpr size_t kMaxMatches = 99;
constexpr std::string_view kHighPriorityText = "null";

// The points that are not deleted and match, in index order, at most 99; reaching the 99th
// says so and stops.
template <typename Match> std::vector<int32_t> FindPoints(PointTool& tool, Match matches) {
    std::vector<int32_t> found;
    for (int32_t i = 1; i <= tool.Store.PointCount(); ++i) {
        const Point& point = tool.Store.Points[i];
        if (point.Deleted() || !matches(point.PointUpperName)) continue;
        found.push_back(i);
        if (found.size() == kMaxMatches) {
            tool.services.Say("Stopped after finding 99 matches", 0);
            break;
        }
    }
    return found;
}

// Makes the chosen match the current point and the start of a new route.
void TakeSearchResult(PointTool& tool, const std::vector<int32_t>& found) {
    if (found.empty()) {
        PlainMessageBox(tool, "Not found!", "");
        return;
    }
    int32_t chosen = found.front();
    if (found.size() > 1) {
        std::string spec = "P:Select a location:";
        for (int32_t i : found)
            spec += "|" + tool.Store.Points[i].PointName;
        const std::string answer = tool.services.picklist(spec, 1, kHighPriorityText);
        const int position = std::atoi(answer.c_str());
        if (position < 1 || position > static_cast<int>(found.size())) return;
        chosen = found[position - 1];
    }
    tool.State.CurrentPoint = chosen;
    tool.services.Say(tool.Store.Points[chosen].PointName, 0);
    tool.Store.Points[chosen].PointRouteMark = kSearchStartMark;
}

std::string AskUpperCase(PointTool& tool, std::string_view prompt, std::string_view title) {
    return UpperCase(PlainInputBox(tool, prompt, title, ""));
}

} // namespace

void NameSearch(PointTool& tool) {
    ClearMapping(tool);
    const std::string part = AskUpperCase(
        tool, "Enter part of the location name--you may use asterisks as wildcards", "Search");
    if (part.empty()) return;
    const std::string pattern = "*" + part + "*";
    TakeSearchResult(tool, FindPoints(tool, [&](const std::string& name) {
                         return MatchesWildcard(name, pattern);
                     }));
}

void IntersectionSearch(PointTool& tool) {
    ClearMapping(tool);
    constexpr std::string_view kTitle = "Intersection Search";
    const std::string street1 = AskUpperCase(tool, "Enter part or all of street name 1", kTitle);
    if (street1.empty()) return;
    const std::string street2 = AskUpperCase(tool, "Enter part or all of street name 2", kTitle);
    if (street2.empty()) return;
    TakeSearchResult(tool, FindPoints(tool, [&](const std::string& name) {
                         return name.find(street1) != std::string::npos &&
                                name.find(street2) != std::string::npos;
                     }));
}

} // namespace vellumar::pointtool
