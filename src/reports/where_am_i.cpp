/*
 * Answers two questions about the map as the local player has charted it: what area the cursor is
 * in, and which areas of a kind lie nearby. SpeakWhereAmI rebuilds the player's area table, then
 * speaks the area's name, units, size, extent and part of the map. SpeakDistancesFromHere
 * renumbers the areas, gets its starting cells from DistanceOrigins, lets AreaDistances measure
 * from them, and returns the list as text instead of speaking it. Both paths rest on the
 * AreaNumber that each cell holds for the player, so the numbering step has to come before any
 * cell is read.
 */
#include "reports/where_am_i.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "ai/area_tables.h"
#include "ai/regional_picture.h"
#include "reports/compass.h"
#include "reports/report_text.h"
#include "world/area_names.h"
#include "world/regions.h"

namespace vellumar {

namespace {

constexpr int kMaxListedAreas = 100;     // the list names at most this many areas
constexpr int16_t kFarthestListed = 100; // areas this far or farther are not listed
constexpr std::string_view kLineBreak = "\r\n";

std::string Num(int value) {
    return std::to_string(value);
}

// The part of an area, by column x 10 + row.
std::string_view AreaPartName(int code) {
    // Columns run from west to east and rows from south to north, so 31 is the eastern column in
    // the southern row.
    switch (code) {
    case 11:
        return "SouthWest";
    case 12:
        return "West Center";
    case 13:
        return " NorthWest";
    case 21:
        return "South Center";
    case 22:
        return "Center";
    case 23:
        return "North Center";
    case 31:
        return "SouthEast";
    case 32:
        return "East Center";
    case 33:
        return "NorthEast";
    default:
        return {};
    }
}

// The smallest rectangle around the cells given to Take. It has to start inside out, with high
// minimums and low maximums, so that the first cell sets all four edges.
struct Box {
    int16_t minX, maxX, minY, maxY;
    void Take(int16_t x, int16_t y) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    CellCoord Centre() const {
        return {RoundToInt16((minX + maxX) / 2.0), RoundToInt16((minY + maxY) / 2.0)};
    }
};

// Speaks the local player's units by type, then free cities, then the other players' units. The
// counts come from the area table, which the caller must have built for this player beforehand.
void SpeakUnitLines(Game& game, int16_t area) {
    const int16_t local = game.LocalPlayer;
    const ComputerAreaTable& table = game.Computer.Areas[local];
    const int16_t types = game.Rules.UnitTypeCount;
    auto say = [&](const std::string& text) { game.services.Say(text, 0); };
    for (int16_t t = 1; t <= types; ++t)
        if (const int16_t n = table.UnitsByTypeOwnerArea.At(area, local, t); n > 0)
            say(Num(n) + " " + game.Rules.Type(t).NamePlural + ". ");
    if (const int16_t n = Entry(table.AreaFreeCities, area); n > 0)
        say(Num(n) + " " + "Free cities. ");
    for (int16_t p = 1; p <= game.PlayerCount && p <= kMaxPlayers; ++p) {
        if (p == local) continue;
        // The player's name is spoken once, just before the first type with a count, so a player
        // with nothing in the area is not mentioned.
        bool named = false;
        for (int16_t t = 1; t <= types; ++t) {
            const int16_t n = table.UnitsByTypeOwnerArea.At(area, p, t);
            if (n <= 0) continue;
            if (!named) say("Player: " + game.Players[p].PlayerName + ".");
            named = true;
            say(Num(n) + " " + game.Rules.Type(t).NamePlural + ". ");
        }
    }
}

} // namespace

void SpeakWhereAmI(Game& game) {
    const int16_t local = game.LocalPlayer;
    if (local < 1 || local > kMaxPlayers) return;
    // Comes before the cell is read, since the area number and the counts used below belong to the
    // table built here.
    BuildPlayerAreaTable(game, local);
    const CellCoord cursor = game.MapCursor;
    if (!game.Map.OnMap(cursor.x, cursor.y)) return;
    const int16_t area = game.Map.At(cursor).AreaNumber[local];
    auto say = [&](const std::string& text) { game.services.Say(text, 0); };
    if (area == 0) {
        say("You are in uncharted territory.");
        return;
    }
    int16_t doNotAsk = -1;
    const std::string name = AreaNameAt(game, cursor.x, cursor.y, doNotAsk);
    const bool land = game.Map.At(cursor).Land != 0;
    const std::string& word = land ? game.Rules.General.LandName : game.Rules.General.WaterName;
    say("Time " + Num(game.TurnNumber) + ".");
    say(word + " - " + (name.empty() ? std::string("Unknown name") : name) + ".");
    if (game.MapBuilderMode == 0) SpeakUnitLines(game, area);

    const int16_t size = Entry(game.PlayerAreas[local].AreaSize, area - 1);
    const int16_t trueSize = Entry(game.Computer.Areas[local].AreaTrueSize, area);
    // While the two sizes differ, the player hears how many cells are charted but not how many
    // there are in total.
    if (size != trueSize) {
        say("There is still uncharted cells.");
        say(Num(size) + " have been charted.");
    } else {
        say("This " + word + " has been totally charted.");
        say("It is a size of " + Num(size) + ".");
    }

    const int16_t W = game.Map.Width(), H = game.Map.Height();
    // The cursor's own cell belongs to the area, so the scan takes at least one cell and the box
    // ends up with real edges.
    Box box{W, 1, H, 1};
    std::array<std::array<int, 4>, 4> parts{};
    for (int16_t x = 1; x <= W; ++x) {
        for (int16_t y = 1; y <= H; ++y) {
            if (game.Map.At(x, y).AreaNumber[local] != area) continue;
            box.Take(x, y);
            // The sector code is column x 10 + row, so 23 is counted in parts[2][3]. Row 0 and
            // column 0 of the array stay unused, and code 0 is not counted.
            const int16_t s = SectorOfCell(game, x, y);
            if (s != 0) ++parts[s / 10][s % 10];
        }
    }
    say("The charted " + word + " stretches from" + " " + Num(box.minY) + " in the south, to " +
        Num(box.maxY) + " in the north.");
    say(" from " + Num(box.minX) + " in the west to " + Num(box.maxX) + " in the east.");

    // The area's box is cut into thirds. Rows 10 to 18 give a third of 3: the cursor is in the
    // south on rows 10 to 12, in the middle on 13 to 15 and in the north on 16 to 18. In a box one
    // row high the north test wins, and in one a single column wide the west test wins, because
    // they come first.
    const float wThird = static_cast<float>(box.maxX - box.minX + 1) / 3.0f;
    const float hThird = static_cast<float>(box.maxY - box.minY + 1) / 3.0f;
    const auto cx = static_cast<float>(cursor.x), cy = static_cast<float>(cursor.y);
    const int row = cy > box.maxY - hThird ? 3 : cy < box.minY + hThird ? 1 : 2;
    const int column = cx < box.minX + wThird ? 1 : cx > box.maxX - wThird ? 3 : 2;
    say("You are currently in the " + std::string(AreaPartName(column * 10 + row)) + " of the " +
        word + ".");
    // The closing sentence about the part of the map is spoken for land alone.
    if (!land) return;
    // Picks the sector of the map that holds the most cells of this area. The strict comparison
    // keeps the first on a tie, going column by column from the west and from south to north
    // within each.
    int best = 0, bestCode = 0;
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 3; ++r)
            if (parts[c][r] > best) best = parts[c][r], bestCode = c * 10 + r;
    say("The charted " + word + " is in the " + std::string(MapPartName(bestCode)) +
        " of the map.");
}

// Gives the cells to measure from. On a charted cell of the wanted kind these are all cells of its
// area, so distances run from the area's edge; otherwise it is the one cell, and originArea stays
// 0. A cell off the map gives an empty list.
std::vector<CellCoord> DistanceOrigins(const Game& game, int16_t x, int16_t y, int16_t kind,
                                       int16_t& originArea) {
    const int16_t local = game.LocalPlayer;
    const int16_t landValue = kind == kAreaKindLand ? -1 : 0;
    originArea = 0;
    if (!game.Map.OnMap(x, y)) return {};
    const MapCell& here = game.Map.At(x, y);
    if (here.Land != landValue || here.AreaNumber[local] == 0) return {{x, y}};
    originArea = here.AreaNumber[local];
    std::vector<CellCoord> cells;
    for (int16_t cx = 1; cx <= game.Map.Width(); ++cx)
        for (int16_t cy = 1; cy <= game.Map.Height(); ++cy)
            if (game.Map.At(cx, cy).AreaNumber[local] == originArea) cells.push_back({cx, cy});
    return cells;
}

std::vector<int16_t> AreaDistances(const Game& game, const std::vector<CellCoord>& origins,
                                   int16_t kind) {
    const int16_t local = game.LocalPlayer;
    // Land cells hold -1 and water cells 0 in Land, so the kind is turned into that value to be
    // compared with each cell.
    const int16_t landValue = kind == kAreaKindLand ? -1 : 0;
    const int16_t W = game.Map.Width(), H = game.Map.Height();
    const int16_t areas = game.PlayerAreas[local].AreaCount;
    // Indexed by area number, with entry 0 unused. An area that no search step reaches keeps
    // kNoAreaDistance.
    std::vector<int16_t> nearest(std::max<int>(areas, 0) + 1, kNoAreaDistance);
    if (W < 1 || H < 1) return nearest;

    // Breadth first from all origins at once over the whole grid, eight neighbours a step:
    // a cell's depth is its cell distance (the larger of the two differences) from the
    // nearest origin cell.
    const auto index = [W](int x, int y) { return static_cast<size_t>(y - 1) * W + (x - 1); };
    // A depth of -1 means not yet reached, so the same array serves as the visited mark.
    std::vector<int16_t> depth(static_cast<size_t>(W) * H, -1);
    std::vector<CellCoord> queue;
    queue.reserve(depth.size());
    for (const CellCoord c : origins) {
        // Skips origins off the map and repeated ones, which would otherwise be queued twice.
        if (!game.Map.OnMap(c.x, c.y) || depth[index(c.x, c.y)] >= 0) continue;
        depth[index(c.x, c.y)] = 0;
        queue.push_back(c);
    }
    for (size_t head = 0; head < queue.size(); ++head) {
        const CellCoord c = queue[head];
        const int16_t next = static_cast<int16_t>(depth[index(c.x, c.y)] + 1);
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                const int nx = c.x + dx, ny = c.y + dy;
                if (nx < 1 || ny < 1 || nx > W || ny > H || depth[index(nx, ny)] >= 0) continue;
                // The depth is set when the cell is queued, not when it is taken out. That way a
                // cell enters the queue once at most, and the room reserved above is enough.
                depth[index(nx, ny)] = next;
                queue.push_back({static_cast<int16_t>(nx), static_cast<int16_t>(ny)});
            }
        }
    }
    for (int16_t x = 1; x <= W; ++x) {
        for (int16_t y = 1; y <= H; ++y) {
            const MapCell& cell = game.Map.At(x, y);
            const int16_t k = cell.AreaNumber[local];
            if (cell.Land != landValue || k <= 0 || k > areas) continue;
            const int16_t d = depth[index(x, y)];
            // The nearest cell of the area decides its distance: cells at depths 7, 4 and 9 give
            // 4.
            if (d >= 0 && d < nearest[k]) nearest[k] = d;
        }
    }
    return nearest;
}

std::string SpeakDistancesFromHere(Game& game, int16_t x, int16_t y, int16_t kind) {
    const int16_t local = game.LocalPlayer;
    if (local < 1 || local > kMaxPlayers || !game.Map.OnMap(x, y)) return {};
    // Renumbering has to precede DistanceOrigins and AreaDistances, as both compare area numbers
    // read from the cells.
    NumberMapAreas(game, local);
    const bool landKind = kind == kAreaKindLand;
    const int16_t landValue = landKind ? -1 : 0;
    int16_t originArea = 0;
    const std::vector<CellCoord> origins = DistanceOrigins(game, x, y, kind, originArea);
    std::vector<int16_t> distance = AreaDistances(game, origins, kind);

    const int16_t areas = game.PlayerAreas[local].AreaCount;
    std::vector<Box> boxes(distance.size(), Box{200, 0, 200, 0});
    // Holds one real cell of each area for the name lookup. The centre of the box would not do,
    // since it can lie outside a curved area.
    std::vector<CellCoord> lastCell(distance.size());
    for (int16_t cx = 1; cx <= game.Map.Width(); ++cx) {
        for (int16_t cy = 1; cy <= game.Map.Height(); ++cy) {
            const MapCell& cell = game.Map.At(cx, cy);
            const int16_t k = cell.AreaNumber[local];
            if (cell.Land != landValue || k <= 0 || k > areas) continue;
            lastCell[k] = {cx, cy};
            boxes[k].Take(cx, cy);
        }
    }
    // Directions are taken from the middle of the origin area's box, or from the given cell when
    // there is no origin area.
    const CellCoord originCentre =
        originArea > 0 && originArea <= areas ? boxes[originArea].Centre() : CellCoord{x, y};

    const bool ofKind = game.Map.At(x, y).Land == landValue && originArea > 0;
    std::string text = !ofKind ? "From this spot " + std::string(kLineBreak)
                               : "From this " + (landKind ? game.Rules.General.LandName
                                                          : game.Rules.General.WaterName);
    bool found = false;
    // Each round takes the nearest area left, so the list runs from near to far; on a tie the
    // lower area number comes first.
    for (int listed = 0; listed < kMaxListedAreas; ++listed) {
        int16_t pick = 0;
        for (int16_t k = 1; k <= areas; ++k) {
            if (k == originArea || distance[k] <= 0 || distance[k] >= kFarthestListed) continue;
            if (pick == 0 || distance[k] < distance[pick]) pick = k;
        }
        if (pick == 0) break;
        const CellCoord centre = boxes[pick].Centre();
        // The bearing runs from centre to centre, while the distance spoken with it is between the
        // nearest cells of the two areas.
        const float bearing = VectorToBearing(static_cast<float>(centre.x - originCentre.x),
                                              static_cast<float>(centre.y - originCentre.y));
        int16_t doNotAsk = -1;
        const std::string name = AreaNameAt(game, lastCell[pick].x, lastCell[pick].y, doNotAsk);
        if (!name.empty())
            text += std::string(kLineBreak) + name + " is a distance of " + Num(distance[pick]) +
                    " to the " + std::string(CompassWord(bearing));
        // Takes the area out of the following rounds. This works as long as kNoAreaDistance lies
        // outside the range the selection accepts.
        distance[pick] = kNoAreaDistance;
        found = true;
    }
    if (!found) text += " you know of nothing";
    return text;
}

} // namespace vellumar
