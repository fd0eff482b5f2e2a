/*
 * Builds two select lists for the local player: the areas of the map he knows, and the unit counts
 * by type. Each line pairs a spoken text with a number that tells the list's user what the line
 * stands for, a packed cell in the first list and a type code in the second. The area list first
 * refreshes the player's area table, then gathers figures cell by cell, settles each area in one
 * ninth of the map and writes the lines in the order of the ninths. Both lists are handed to
 * ShowSelectList, except that an empty count list closes the select list instead.
 */
#include "reports/map_summaries.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <string_view>

#include "ai/area_tables.h"
#include "ai/regional_picture.h"
#include "reports/compass.h"
#include "reports/report_text.h"
#include "world/area_names.h"
#include "world/regions.h"

namespace vellumar {

namespace {

constexpr int16_t kOwnCityMark = 20000; // item data of a cell holding an own city

std::string Num(int value) {
    return std::to_string(value);
}

std::string Counts(int friendly, int enemy, int freeCities) {
    std::string text;
    if (friendly > 0) text += ", Friendlies " + Num(friendly);
    if (enemy > 0) text += ", Enemies " + Num(enemy);
    if (freeCities > 0) text += ", Free Cities " + Num(freeCities);
    return text;
}

struct AreaSummary {
    bool seen = false;
    std::string name;
    bool land = false;
    int friendly = 0, enemy = 0, freeCities = 0;
    bool partlyCharted = false;
    int itemData = 0;
    // Cells of the area in each ninth, by column and row from 1 to 3; index 0 is unused.
    std::array<std::array<int, 4>, 4> parts{};
};

int16_t Cell16(int value) {
    return static_cast<int16_t>(value);
}

// The item data of an area after one more of its cells.
void MarkCell(const Game& game, AreaSummary& area, int16_t x, int16_t y) {
    const int16_t top = game.Map.At(x, y).TopUnit;
    const bool own = game.Units.IsUnit(top) && game.Units.Owner[top] == game.LocalPlayer;
    // Column and row packed in one number: cell (12, 34) is 1234, an own city there 21234, and a
    // cell with no own unit on top -21234. An own city overrides everything, so the last one
    // scanned stays; otherwise the first own unit stays, and failing that the first cell. The
    // smallest packed cell is 101, so a value below that means no own unit has been found yet.
    const int cell = 100 * x + y;
    if (own && game.TypeOf(top).CityType != 0)
        area.itemData = kOwnCityMark + cell;
    else if (own && area.itemData < 101)
        area.itemData = cell;
    else if (!own && area.itemData == 0)
        area.itemData = -(kOwnCityMark + cell);
}

std::vector<int16_t> TypesByOrder(const Game& game) {
    std::vector<int16_t> types(std::max<int16_t>(game.Rules.UnitTypeCount, 0));
    std::iota(types.begin(), types.end(), int16_t{1});
    // The stable sort keeps types with equal Order in the sequence of their numbers.
    std::stable_sort(types.begin(), types.end(), [&](int16_t a, int16_t b) {
        return game.Rules.Type(a).Order < game.Rules.Type(b).Order;
    });
    return types;
}

} // namespace

SummaryList ListMapRegionSummary(Game& game) {
    SummaryList list;
    list.ListMode = kListRegionSummary;
    const int16_t local = game.LocalPlayer;
    if (local < 1 || local > kMaxPlayers) return list;
    BuildPlayerAreaTable(game, local);
    const int16_t areaCount = game.PlayerAreas[local].AreaCount;
    const ComputerAreaTable& table = game.Computer.Areas[local];
    const UnitTable& units = game.Units;
    // The index one past the last type, read below as the count over all types.
    const int16_t total = static_cast<int16_t>(game.Rules.UnitTypeCount + 1);

    int friendly = 0, enemy = 0, freeCities = 0;
    for (int16_t u = 1; u <= units.UnitCount; ++u) {
        if (units.UnitType[u] == 0) continue;
        // Cells count from 1, so an x of 0 means the player has never seen the unit.
        const bool seen = units.LastSeenAt[u][local].x > 0;
        if (units.Owner[u] == 0 && game.TypeOf(u).CityType != 0 && seen)
            ++freeCities;
        else if (units.Owner[u] == local)
            ++friendly;
        else if (seen)
            ++enemy;
    }
    const int16_t W = game.Map.Width(), H = game.Map.Height();
    list.Lines.push_back(
        {"Entire Map " + Num(W) + " by " + Num(H) + Counts(friendly, enemy, freeCities), 0});

    const CellCoord cursor = game.MapCursor;
    // Off the map the cursor's area is 0, which matches no line, and the selection falls back to
    // the first one.
    const int16_t cursorArea =
        game.Map.OnMap(cursor.x, cursor.y) ? game.Map.At(cursor).AreaNumber[local] : 0;
    std::vector<AreaSummary> areas(std::max<int16_t>(areaCount, 0) + 1);
    for (int16_t x = 1; x <= W; ++x) {
        for (int16_t y = 1; y <= H; ++y) {
            const int16_t a = game.Map.At(x, y).AreaNumber[local];
            if (a <= 0 || a > areaCount) continue;
            AreaSummary& area = areas[a];
            // The figures of the whole area are read once, at its first scanned cell; only the
            // parts and the item data grow with each further cell.
            if (!area.seen) {
                area.seen = true;
                int16_t doNotAsk = -1;
                area.name = AreaNameAt(game, x, y, doNotAsk);
                area.land = game.Map.At(x, y).Land != 0;
                area.friendly = table.UnitsByTypeOwnerArea.At(a, local, total);
                area.freeCities = Entry(table.AreaFreeCities, a);
                for (int16_t p = 1; p <= game.PlayerCount && p <= kMaxPlayers; ++p)
                    if (p != local) area.enemy += table.UnitsByTypeOwnerArea.At(a, p, total);
                // AreaSize is indexed from 0 but the tables of game.Computer from 1, hence a - 1
                // beside a. An area is partly charted while its known size is below its true size.
                area.partlyCharted =
                    Entry(game.PlayerAreas[local].AreaSize, a - 1) < Entry(table.AreaTrueSize, a);
            }
            // The sector code is column x 10 + row: 23 is counted in parts[2][3].
            if (const int16_t s = SectorOfCell(game, x, y); s != 0) ++area.parts[s / 10][s % 10];
            MarkCell(game, area, x, y);
        }
    }
    // Keeps only the ninth holding most of the area's cells, so that an area gets at most one
    // line. On a tie the first in scan order wins: 12 cells each in 21 and 22 leave 21.
    for (AreaSummary& area : areas) {
        int best = 0, bc = 0, br = 0;
        for (int c = 1; c <= 3; ++c)
            for (int r = 1; r <= 3; ++r)
                if (area.parts[c][r] > best) best = area.parts[c][r], bc = c, br = r;
        for (auto& column : area.parts)
            column.fill(0);
        if (best > 0) area.parts[bc][br] = best;
    }
    const auto& general = game.Rules.General;
    // The lines run from west to east, within a column from south to north, and within a ninth by
    // area number.
    for (int c = 1; c <= 3; ++c) {
        for (int r = 1; r <= 3; ++r) {
            for (int16_t a = 1; a <= areaCount; ++a) {
                const AreaSummary& area = areas[a];
                if (area.parts[c][r] == 0) continue;
                const std::string& word = area.land ? general.LandName : general.WaterName;
                std::string text = area.name;
                if (!EqualsNoCase(area.name, word)) text += " (" + word + ")";
                // On a 60 by 60 map a body of water of 399 cells is still given its part (3591 <
                // 3600); one of 400 is not.
                const int16_t size = Entry(game.PlayerAreas[local].AreaSize, a - 1);
                // A body of water of a ninth of the map or more spans several parts. Compared
                // without rounding: 9 x size against the whole map.
                if (area.land || 9 * size < W * H)
                    text += " in " + std::string(MapPartName(c * 10 + r));
                text += ", Size: " + Num(size);
                if (!area.partlyCharted) text += " Fully Charted";
                text += Counts(area.friendly, area.enemy, area.freeCities);
                const bool any = area.friendly > 0 || area.enemy > 0 || area.freeCities > 0;
                // A fully charted area with nothing in it is left out, unless the rules show all
                // terrain.
                if (!area.partlyCharted && !any && game.MapRules.SeeAllTerrain == 0) continue;
                // Taken before the push, so the size is the index of the line about to be added.
                if (a == cursorArea) list.Selected = static_cast<int>(list.Lines.size());
                list.Lines.push_back({text, Cell16(area.itemData)});
            }
        }
    }
    if (list.Selected < 0) list.Selected = 0;
    game.Reports.HandOvers.ShowSelectList(game, list);
    return list;
}

SummaryList ListUnitCountsByType(Game& game, int16_t mode, int16_t /*unit*/) {
    SummaryList list;
    list.ListMode = mode == 2 ? kListCountsByRegion : kListCountsOfAll;
    game.services.Say(mode == 2 ? "Units by region" : "summary of all units", 0);
    const int16_t local = game.LocalPlayer;
    const int16_t types = game.Rules.UnitTypeCount;
    // One entry more than there are types, so that type numbers index directly from 1.
    std::vector<int> own(std::max<int16_t>(types, 0) + 1), others(own.size());
    int freeCities = 0;
    if ((mode == 1 || mode == 2) && IsPlayerIndex(local)) {
        const CellCoord cursor = game.MapCursor;
        const auto areaOf = [&](CellCoord c) -> int16_t {
            return game.Map.OnMap(c.x, c.y) ? game.Map.At(c).AreaNumber[local] : 0;
        };
        const int16_t cursorArea = areaOf(cursor);
        // Mode 1 takes in every cell. In mode 2 a cell off the map has area 0, like a cursor off
        // the map.
        const auto inRegion = [&](CellCoord c) { return mode == 1 || areaOf(c) == cursorArea; };
        const UnitTable& units = game.Units;
        for (int16_t u = 1; u <= units.UnitCount; ++u) {
            const int16_t type = units.UnitType[u];
            if (type <= 0 || type > types) continue;
            const CellCoord seen = units.LastSeenAt[u][local];
            // Own units are placed by their true position, another player's by where they were
            // last seen, so the count gives away no unseen move.
            if (units.Owner[u] == local) {
                if (inRegion(units.Position[u])) ++own[type];
            } else if (units.Owner[u] == 0) {
                if (seen.x > 0 && inRegion(units.Position[u])) ++freeCities;
            } else if (seen.x > 0 && inRegion(seen)) {
                ++others[type];
            }
        }
    }
    const std::vector<int16_t> order = TypesByOrder(game);
    // Own units come first, then the others, each group in type order. Type 7 gives 107 for own
    // units and 207 for others; the free cities take the number after the last type, which stays
    // clear of both ranges while there are fewer than 100 types.
    for (const int16_t t : order)
        if (own[t] > 0)
            list.Lines.push_back(
                {"Friendly " + game.Rules.Type(t).NamePlural + " " + Num(own[t]), Cell16(t + 100)});
    for (const int16_t t : order)
        if (others[t] > 0)
            list.Lines.push_back(
                {"Enemy " + game.Rules.Type(t).NamePlural + " " + Num(others[t]), Cell16(t + 200)});
    if (freeCities > 0) list.Lines.push_back({"Free Cities " + Num(freeCities), Cell16(types + 1)});
    // Set before the list is shown or closed. An empty result puts it back to 0, while a filled
    // list leaves it at -1.
    game.Tick.StickyMode = -1;
    if (list.Lines.empty()) {
        game.Reports.HandOvers.CloseSelectList(game);
        game.services.Say("Empty", 0);
        game.Tick.StickyMode = 0;
        return list;
    }
    game.Reports.HandOvers.ShowSelectList(game, list);
    game.services.Say(list.Lines.front().Text, 0);
    return list;
}

} // namespace vellumar
