// Travelling by steps and by the closest-points list. A route starts where a search or the
// list put the current point; each step that first reaches a point marks it with the route
// distance there, so that steps back return the total to that mark.
#include "pointtool/point_tool.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "world/services.h"

namespace vellumar::pointtool {

namespace {

constexpr double kSectorHalfWidth = 22.5;
constexpr double kNorth = 360.0;
constexpr double kStepSearchStartKm = 1360.0;
constexpr double kLongestStepKm = 300.0;
constexpr double kSlotReplaceBelowKm = 9999.0;
constexpr std::string_view kHighPriorityText = "null";

void Say(PointTool& tool, std::string_view text) {
    tool.services.Say(text, 0);
}

// A bearing on a sector's border lies in both neighbours.
bool InSector(float pointBearing, double stepBearing) {
    if (stepBearing == kNorth) {
        return pointBearing <= kSectorHalfWidth || pointBearing >= kNorth - kSectorHalfWidth;
    }
    return static_cast<float>(stepBearing - kSectorHalfWidth) <= pointBearing &&
           pointBearing <= static_cast<float>(stepBearing + kSectorHalfWidth);
}

// A step in the same direction as the previous one, or straight back, keeps its road.
bool ContinuesPreviousStep(double previous, double bearing) {
    return previous != 0.0 &&
           (bearing == previous || bearing == previous - 180.0 || bearing == previous + 180.0);
}

// Asks the road to follow from the current point's streets; false when none was chosen.
bool AskRoad(PointTool& tool) {
    PointToolState& state = tool.State;
    if (!tool.Store.IsPoint(state.CurrentPoint)) {
        Say(tool, kNoCurrentPoint);
        return false;
    }
    const Point& point = tool.Store.Points[state.CurrentPoint];
    const std::string road = tool.services.picklist(
        "p:Select the initial road to follow|" + point.PointStreet1 + "|" + point.PointStreet2, 0,
        kHighPriorityText);
    if (road.empty()) return false;
    state.RoadName = road;
    state.LastStepPoint = state.CurrentPoint;
    return true;
}

// Moves the route's total to the point just reached `distance` km on.
void ExtendRoute(PointToolState& state, Point& reached, double distance) {
    if (reached.PointRouteMark == 0.0) {
        reached.PointRouteMark = state.TotalDistance + distance;
        state.TotalDistance = reached.PointRouteMark;
    } else if (reached.PointRouteMark < 0.0) {
        state.TotalDistance = 0.0;
    } else {
        state.TotalDistance = reached.PointRouteMark;
    }
}

} // namespace

StepCandidate NearestInSector(const PointStore& store, int32_t from, double bearing,
                              std::string_view road) {
    const Point& origin = store.Points[from];
    StepCandidate best{0, kStepSearchStartKm, 0.0};
    for (int32_t i = 1; i <= store.PointCount(); ++i) {
        const Point& point = store.Points[i];
        if (i == from || point.Deleted()) continue;
        // The road test comes first only because it is cheaper: every test here is a filter.
        if (!road.empty() && point.PointUpperName.find(road) == std::string::npos) continue;
        const auto pointBearing =
            static_cast<float>(BearingBetweenPoints(origin.PointLatitude, origin.PointLongitude,
                                                    point.PointLatitude, point.PointLongitude));
        if (!InSector(pointBearing, bearing)) continue;
        const double d = GreatCircleDistance(origin.PointLatitude, origin.PointLongitude,
                                             point.PointLatitude, point.PointLongitude);
        if (d <= best.distance) best = {i, d, pointBearing};
    }
    return best;
}

void StepToward(PointTool& tool, double bearing) {
    PointToolState& state = tool.State;
    state.StepBearing = bearing;
    if (state.RoadMode && !ContinuesPreviousStep(state.PreviousBearing, bearing) &&
        !AskRoad(tool)) {
        return;
    }
    // Without a current point there is nothing to measure from.
    if (!tool.Store.IsPoint(state.CurrentPoint)) {
        Say(tool, kNoCurrentPoint);
        return;
    }
    const StepCandidate found = NearestInSector(tool.Store, state.CurrentPoint, bearing,
                                                state.RoadMode ? state.RoadName : "");
    if (found.point == 0 || found.distance > kLongestStepKm) {
        if (tool.Beep) tool.Beep();
        Say(tool, "not found");
        state.PreviousBearing = 0.0;
        return;
    }
    // Backspace goes back to where this step started.
    state.LastStepPoint = state.CurrentPoint;
    state.CurrentPoint = found.point;
    Point& reached = tool.Store.Points[found.point];
    Say(tool, reached.PointName + " " + TextDistance(tool.Unit, found.distance) + " at " +
                  std::to_string(static_cast<int64_t>(std::floor(found.bearing))) + " degrees");
    ExtendRoute(state, reached, found.distance);
    state.PreviousBearing = bearing;
}

std::array<ClosestSlot, 10> ClosestSlots(const PointStore& store, int32_t from) {
    const Point& origin = store.Points[from];
    const auto distanceTo = [&](const Point& point) {
        return GreatCircleDistance(origin.PointLatitude, origin.PointLongitude, point.PointLatitude,
                                   point.PointLongitude);
    };
    std::array<ClosestSlot, 10> slots{};
    const auto firstPoints = static_cast<int32_t>(slots.size());
    for (int32_t i = 1; i <= firstPoints && i <= store.PointCount(); ++i) {
        if (!store.Points[i].Deleted()) slots[i - 1] = {i, distanceTo(store.Points[i])};
    }
    for (int32_t i = firstPoints + 1; i <= store.PointCount(); ++i) {
        const Point& point = store.Points[i];
        if (point.Deleted()) continue;
        const double d = distanceTo(point);
        ClosestSlot* taken = nullptr;
        for (ClosestSlot& slot : slots) {
            if (slot.point == 0 || slot.distance <= d || slot.distance >= kSlotReplaceBelowKm) {
                continue;
            }
            if (!taken || slot.distance < taken->distance) taken = &slot;
        }
        if (taken) *taken = {i, d};
    }
    return slots;
}

void ClosestPointsList(PointTool& tool) {
    ClearMapping(tool);
    PointToolState& state = tool.State;
    if (!tool.Store.IsPoint(state.CurrentPoint)) {
        Say(tool, kNoCurrentPoint);
        return;
    }
    const Point& origin = tool.Store.Points[state.CurrentPoint];
    std::vector<int32_t> listed; // the points of the filled slots, in slot order
    std::string spec = "p:Select the next point to travel:)";
    for (const ClosestSlot& slot : ClosestSlots(tool.Store, state.CurrentPoint)) {
        if (slot.point == 0) continue;
        const Point& point = tool.Store.Points[slot.point];
        spec += "|" + point.PointName + " " + TextDistance(tool.Unit, slot.distance) + " at " +
                GeneralNumber(BearingBetweenPoints(origin.PointLatitude, origin.PointLongitude,
                                                   point.PointLatitude, point.PointLongitude)) +
                " degrees";
        listed.push_back(slot.point);
    }
    const std::string answer = tool.services.picklist(spec, 1, kHighPriorityText);
    const int position = std::atoi(answer.c_str());
    if (position < 1 || position > static_cast<int>(listed.size())) return;
    state.CurrentPoint = listed[position - 1];
    tool.Store.Points[state.CurrentPoint].PointRouteMark = kClosestStartMark;
}

} // namespace vellumar::pointtool
