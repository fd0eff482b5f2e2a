/*
 * Gathers the units a request may list around an anchor cell, drops those its filters refuse and
 * turns the rest into rows of the select list. ShowUnitList puts the side and scope into the
 * shared criteria, CollectUnitList reads them there and returns entries sorted by key, and
 * ListBuilder writes the lines from those that pass. The sort must come before the building: the
 * builder compares an entry only with the line it has open, so units to be summarised have to
 * follow one another. SummaryLineUnits turns the text kept for a summary line back into unit
 * numbers.
 */
#include "reports/unit_list.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/cues.h"
#include "combat/production_menu.h"
#include "dialogs/select_list.h"
#include "movement/status_flags.h"
#include "reports/compass.h"
#include "reports/list_criteria.h"
#include "reports/unit_names.h"
#include "world/cell_occupants.h"
#include "world/regions.h"
#include "world/unit_naming.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

constexpr int16_t kAllRange = 1000;
// Cell (14, 7) becomes 14 x 100 + 7 + 20000 = 21407. The offset keeps a summary row's cell code
// apart from the unit number a single row carries, as long as unit numbers stay below it.
constexpr int32_t kCellLineOffset = 20000;
constexpr int16_t kRegionPlayer = 1; // the areas a region-scope list compares

bool IsCityType(const Game& game, int16_t type) {
    return game.Rules.Type(type).CityType != 0;
}

// A cell off the map gives -1, so it compares equal only to another cell without an area of its
// own.
int16_t AreaOf(const Game& game, CellCoord cell) {
    const MapCell* c = game.Map.Find(cell.x, cell.y);
    return c ? c->AreaNumber[kRegionPlayer] : int16_t{-1};
}

int16_t TopUnitOfCell(const Game& game, CellCoord cell) {
    const MapCell* c = game.Map.Find(cell.x, cell.y);
    return c ? c->TopUnit : int16_t{0};
}

// Used as an index into the per-player arrays, so a local player outside the slots falls back to
// slot 0 instead of reading past them.
int16_t LocalSlot(const Game& game) {
    return game.LocalPlayer >= 0 && game.LocalPlayer < kPlayerSlots ? game.LocalPlayer : 0;
}

// The status word of a local player's unit: its standing order, or what a city makes.
std::string StatusWord(const Game& game, int16_t unit) {
    const int32_t s = game.Units.Status[unit];
    struct Word {
        int32_t mask;
        const char* text;
    };
    static constexpr Word kOrderWords[] = {
        {AwakeHold, "Temp Awake"},
        {OnSentry, "On Sentry"},
        {Roaming | RoamingAircraft, "Roaming"},
        {Patrolling, "on patrol"},
    };
    // The first match wins, so the table order is the precedence: a unit on sentry that also has a
    // heading says "On Sentry".
    for (const Word& w : kOrderWords)
        if (HasStatus(s, w.mask)) return w.text;
    // South shuts out North and West and East are tested apart, so the south and west bits
    // together read "Moving SouthWest".
    if (HasStatus(s, kHeadingBits)) {
        std::string text = "Moving ";
        if (HasStatus(s, HeadingSouth))
            text += "South";
        else if (HasStatus(s, HeadingNorth))
            text += "North";
        if (HasStatus(s, HeadingWest)) text += "West";
        if (HasStatus(s, HeadingEast)) text += "East";
        return text;
    }
    static constexpr Word kLaterWords[] = {
        {Following, "Following"}, {PathSet, "Path Set"}, {RandomMoveOrder, "Random"}};
    for (const Word& w : kLaterWords)
        if (HasStatus(s, w.mask)) return w.text;
    // Production counts only when no order matched: a city on sentry says "On Sentry", not what it
    // makes.
    if (!IsCityType(game, game.Units.UnitType[unit])) return "Idle";
    const int32_t code = game.Units.Production[unit];
    if (code == 0) return "Producing ";
    // A positive code that is a known unit type is read as that type's plural; the check also
    // makes the narrowing cast sound. Other nonzero codes get their name from ProductionItemName.
    if (code > 0 && game.Rules.IsType(code))
        return "Producing " + game.Rules.Type(static_cast<int16_t>(code)).NamePlural;
    return "Producing " + ProductionItemName(game, code);
}

// Where the cell lies as seen from the anchor, with y growing northward: cell (12, 31) from anchor
// (10, 30) gives " NorthEast". The anchor's own cell gives a single space.
std::string DirectionPiece(CellCoord cell, CellCoord anchor) {
    std::string text = " ";
    if (cell.y > anchor.y)
        text += "North";
    else if (cell.y < anchor.y)
        text += "South";
    if (cell.x < anchor.x)
        text += "West";
    else if (cell.x > anchor.x)
        text += "East";
    return text;
}

// The line being built: one unit, or a summary of units of one type on one cell.
struct LineUnderConstruction {
    int32_t key = 0;
    // 0 means that no line is open; Close leaves it so, and Start sets it to 1.
    int count = 0;
    int16_t firstUnit = 0;
    int32_t cellCode = 0;
    int16_t topUnit = 0;
    std::string units, name, coordinates, status, distance, direction, mark;
};

// Feed it entries in key order through Add, call Close once more after the last one, then take
// rows and lineUnits.
class ListBuilder {
  public:
    ListBuilder(Game& game, int16_t type, int16_t flags)
        : game_(game), type_(type), flags_(flags) {}

    void Add(const UnitListEntry& e, const std::vector<int16_t>& expanded) {
        // An expanded unit is not joined to the line before it but starts one of its own. A list
        // that begins with 0 counts as holding no expanded units.
        const bool expandedUnit =
            expanded.size() > 0 && expanded[0] != 0 &&
            std::find(expanded.begin(), expanded.end(), e.EntryUnit) != expanded.end();
        // Equal keys mean the same type on the same cell, since the key holds both. Only the name,
        // count and unit text change on a merge; the other pieces stay those of the first unit.
        if ((flags_ & kListSummarise) != 0 && !expandedUnit && line_.count > 0 &&
            e.EntryKey == line_.key) {
            ++line_.count;
            line_.name = game_.Rules.Type(e.EntryType).NamePlural;
            line_.units += std::to_string(e.EntryUnit) + ",";
            return;
        }
        Close();
        Start(e);
    }

    void Close() {
        // Add closes before every new line, also before the first, when there is nothing to write
        // yet.
        if (line_.count == 0) return;
        SelectListRow row;
        std::string units;
        if (line_.count == 1) {
            row.Text = line_.mark + line_.name + line_.coordinates + line_.status + line_.distance +
                       line_.direction;
            row.ItemData = line_.firstUnit;
        } else {
            // A summary leaves out the status word and the moves mark, which were taken from its
            // first unit alone and need not hold for the others.
            row.Text = "+" + std::to_string(line_.count) + " " + line_.name + line_.coordinates +
                       line_.distance + line_.direction + " (Summarized within " +
                       UnitNameForPlayer(game_, line_.topUnit, -1, 0) + ")";
            row.ItemData = line_.cellCode;
            units = line_.units;
        }
        // Both vectors grow together, so a row's index also finds its units text; a single unit's
        // text is empty, which marks the row as no summary.
        rows.push_back(std::move(row));
        lineUnits.push_back(std::move(units));
        line_ = {};
    }

    std::vector<SelectListRow> rows;
    std::vector<std::string> lineUnits;

  private:
    void Start(const UnitListEntry& e) {
        const int16_t u = e.EntryUnit;
        const CellCoord anchor = game_.Reports.List.ListAnchor;
        line_.key = e.EntryKey;
        line_.count = 1;
        line_.firstUnit = u;
        line_.units = std::to_string(u) + ",";
        line_.cellCode = e.EntryCell.x * 100 + e.EntryCell.y + kCellLineOffset;
        line_.topUnit = TopUnitOfCell(game_, e.EntryCell);
        const int16_t keepInstallation = game_.Rules.IsType(type_) ? -1 : 0;
        line_.name = UnitDisplayName(game_, u, 0, NameModeList, -1, keepInstallation);
        if ((flags_ & kListDistance) != 0)
            line_.distance = " Distance " + std::to_string(CellDistance(e.EntryCell, anchor));
        if ((flags_ & kListDirection) != 0) line_.direction = DirectionPiece(e.EntryCell, anchor);
        if ((flags_ & kListStatusWord) != 0 && game_.Units.Owner[u] == game_.LocalPlayer)
            line_.status = " " + StatusWord(game_, u);
        if ((flags_ & kListMovesMark) != 0 && UnitMovesLeft(game_, u) > 0) line_.mark = "*";
        if ((flags_ & kListCoordinates) != 0)
            line_.coordinates = FormatAtCoordinates(e.EntryCell, -1, -1);
    }

    Game& game_;
    int16_t type_;
    int16_t flags_;
    LineUnderConstruction line_;
};

// The area filter: the box, the level of a unit, or the enemy radar, whichever comes
// first in that order among the request's bits.
bool PassesAreaFilter(Game& game, const UnitListEntry& e, int16_t flags, int16_t radarDistance) {
    const UnitTable& units = game.Units;
    const int16_t u = e.EntryUnit;
    const CellCoord at = units.Position[u];
    const UnitListState& list = game.Reports.UnitList;
    // The box edges belong to the box. The test uses the unit's actual position, not the cell in
    // the entry.
    if ((flags & kListBox) != 0) {
        const MarkedBox& b = list.Box;
        return b.West <= at.x && at.x <= b.East && b.South <= at.y && at.y <= b.North;
    }
    if ((flags & kListWithinUnit) != 0) {
        const int16_t w = static_cast<int16_t>(std::abs(list.WithinUnit));
        if (w < 1 || w > units.UnitCount || units.UnitType[w] == 0) return false;
        if (UnitsShareCell(game, u, w) == 0) return false;
        // A negative number asks for the level above that unit: if unit 40 is at depth 3, -40
        // takes the units of its cell at depth 2.
        if (list.WithinUnit < 0)
            return CarrierNestingDepth(game, u) == CarrierNestingDepth(game, w) - 1;
        // A city is matched by depth, not by carrier, because a unit may stand in it uncarried:
        // with the city shown at depth 1, such a unit has depth 2 and passes.
        if (IsCityType(game, units.UnitType[w]))
            return u != w && CarrierNestingDepth(game, u) == CarrierNestingDepth(game, w) + 1;
        return units.Carrier[u] == w;
    }
    if ((flags & kListEnemyRadar) != 0) {
        const int16_t local = LocalSlot(game);
        // An enemy must have been seen by the local player this turn; a city passes however old
        // the sighting is.
        return CellDistance(at, game.Reports.List.ListAnchor) <= radarDistance &&
               PlayersAreEnemies(game, units.Owner[u], game.LocalPlayer) != 0 &&
               (units.LastSeenTime[u][local] == game.TurnNumber || IsCityType(game, e.EntryType));
    }
    return true;
}

int16_t WidestRadar(const Game& game) {
    int16_t widest = 0;
    for (int16_t t = 1; t <= game.Rules.UnitTypeCount; ++t)
        widest = std::max(widest, game.Rules.Type(t).RadarRange);
    return widest;
}

// The stored cursor and the one held by the services are set together so that they do not drift
// apart.
void SetCursorTo(Game& game, CellCoord cell) {
    game.MapCursor = cell;
    game.services.SetCursor(cell.x, cell.y);
}

} // namespace

int16_t CarrierNestingDepth(const Game& game, int16_t unit) {
    const UnitTable& units = game.Units;
    if (unit <= 0 || unit > units.UnitCount) return 0;
    const int16_t top = CellOccupant(game, unit, -1);
    int16_t depth = 1;
    int16_t at = unit;
    // The step limit ends the walk even if the carriers form a loop. A unit that is neither shown
    // nor carried steps to 0 and gets 2; one riding on it gets 3.
    for (int steps = 0; steps <= units.UnitCount && at != top; ++steps) {
        at = units.Carrier[at];
        ++depth;
        if (at <= 0 || at > units.UnitCount) break;
    }
    return depth;
}

std::vector<UnitListEntry> CollectUnitList(Game& game, int16_t range) {
    UnitListCriteria& criteria = game.Reports.List;
    // A column of 0 stands for no anchor. Either way the anchor and the cursor end up on the same
    // cell, so a caller that needs the old values has to keep them.
    if (criteria.ListAnchor.x == 0)
        criteria.ListAnchor = game.MapCursor;
    else
        SetCursorTo(game, criteria.ListAnchor);
    const CellCoord anchor = criteria.ListAnchor;
    const UnitTable& units = game.Units;
    const int16_t local = LocalSlot(game);
    const bool seeAll = game.Reports.SeeAllUnits != 0 || game.MapBuilderMode != 0;
    const bool placing = game.GameWide.PlacementPhase != 0;
    const int16_t side = criteria.ListSide;
    // The areas are numbered by the reports that need them, each at its own time: a region
    // list numbers them now, so that it reaches the land as charted now (as a loaded game,
    // numbered afresh, does) and not as it was when some report last numbered it.
    if (criteria.ListScope == 2) NumberMapAreas(game, kRegionPlayer);
    // Read after the renumbering above, so that the anchor and the units are compared in the same
    // numbering.
    const int16_t anchorArea = AreaOf(game, anchor);

    std::vector<UnitListEntry> entries;
    for (int16_t u = 1; u <= units.UnitCount; ++u) {
        if (units.UnitType[u] == 0) continue;
        const bool own = units.Owner[u] == game.LocalPlayer;
        if (placing && !own) continue;
        CellCoord cell = units.Position[u];
        // Without full sight, a foreign unit is listed where the local player last saw it, and one
        // carried as cargo is passed over if that cell shows a unit.
        if (!own && !seeAll) {
            cell = units.LastSeenAt[u][local];
            if (TopUnitOfCell(game, cell) > 0 && IsUnitCarried(game, u, 0) != 0) continue;
        }
        // Side 1 takes the player's own units, 2 the others and 4 both; another value takes none.
        // A last-seen column of 0 means no known place, which only full sight overrides.
        const bool taken =
            own ? (side == 1 || side == 4) : ((side == 2 || side == 4) && (seeAll || cell.x > 0));
        if (!taken) continue;
        const int16_t distance = CellDistance(cell, anchor);
        if (range != -1 && distance > range) continue;
        if (criteria.ListScope == 2 && AreaOf(game, units.Position[u]) != anchorArea) continue;
        UnitListEntry e;
        e.EntryUnit = u;
        e.EntryType = units.UnitType[u];
        e.EntryCell = cell;
        e.EntryDistance = distance;
        e.EntryBearing = static_cast<int16_t>(std::lrint(VectorToBearing(
            static_cast<float>(cell.x - anchor.x), static_cast<float>(cell.y - anchor.y))));
        const int32_t p = criteria.SortByDirection != 0 ? e.EntryBearing : e.EntryDistance;
        // Distance 3, type 2 on cell (14, 7) gives 300000 + 70000 + 1300 + 6 = 371306, so at equal
        // distance the higher type number comes first. The parts stay apart only while types are
        // at most 9 and columns and rows run from 1 to 100.
        e.EntryKey =
            p * 100000 + (9 - int32_t{e.EntryType}) * 10000 + (cell.x - 1) * 100 + (cell.y - 1);
        entries.push_back(e);
    }
    // A stable sort keeps equal keys in unit order, so a summary line starts with its lowest unit
    // number.
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const UnitListEntry& a, const UnitListEntry& b) { return a.EntryKey < b.EntryKey; });
    return entries;
}

void ShowUnitList(Game& game, int16_t type, int16_t scope, int16_t side, int16_t flags,
                  int16_t player, int16_t range) {
    UnitListCriteria& criteria = game.Reports.List;
    UnitListState& list = game.Reports.UnitList;
    SelectListModel& select = list.Select;
    if (game.MapBuilderMode != 0) {
        player = game.LocalPlayer; // the player whose units the builder places
        game.services.Say("for player " + std::to_string(player), 0);
    }
    if (type == 0) return;
    if (scope == 0) scope = 1;
    // Stored before the brief format strips any flags, so the request is remembered as it was
    // asked, except that scope 0 has become 1.
    list.LastUnitListRequest = {type, scope, side, flags, game.MapCursor};
    if (select.DefaultStickyMode != 0) select.StickyMode = -1;
    list.UnitListLineUnits.clear();

    const int16_t keptSide = criteria.ListSide;
    const int16_t keptScope = criteria.ListScope;
    const CellCoord keptCursor = game.MapCursor;
    const CellCoord keptAnchor = criteria.ListAnchor;
    criteria.ListSide = side;
    criteria.ListScope = scope;

    const std::vector<UnitListEntry> entries = CollectUnitList(game, range);
    if (entries.empty()) {
        PlayErrorSound(game);
    } else {
        if (list.BriefListFormat != 0) flags = static_cast<int16_t>(flags & ~kBriefFormatDrops);
        const int16_t radarDistance =
            (flags & kListEnemyRadar) != 0 ? (range == -1 ? WidestRadar(game) : range) : 0;
        // A type number the rules do not know serves as a wildcard and lets each type through.
        const bool anyType = !game.Rules.IsType(type);
        SelectionIndex index(game);
        ListBuilder builder(game, type, flags);
        for (const UnitListEntry& e : entries) {
            const int16_t u = e.EntryUnit;
            if (!PassesAreaFilter(game, e, flags, radarDistance)) continue;
            // Cities are left out only when the request did not name that very city type.
            if (list.ExcludeCities != 0 && IsCityType(game, e.EntryType) && e.EntryType != type)
                continue;
            if (player != -1 && game.Units.Owner[u] != player) continue;
            if ((flags & kListAnchorCellOnly) != 0 && !(e.EntryCell == criteria.ListAnchor))
                continue;
            if (!anyType && e.EntryType != type) continue;
            if (game.Reports.Condition.ConditionActive != 0 &&
                !UnitMatchesSelection(game, u, &index))
                continue;
            builder.Add(e, list.ExpandedUnits);
        }
        // The last line is still open after the loop and would be lost without this.
        builder.Close();
        list.UnitListLineUnits = std::move(builder.lineUnits);
        ShowSelectListRows(game, kListUnits, std::move(builder.rows), -1);
    }
    if (select.Rows.empty()) {
        game.services.Say("Empty", 0);
        CloseSelectBox(game);
        select.Enabled = false;
        select.StickyMode = 0;
        select.Changed();
        return;
    }
    SelectList_Click(game);
    // The number spoken counts rows, not units: a summary of five and two single units say "3".
    if (select.StickyMode != 0)
        SetSelectListCurrent(game, 0);
    else
        game.services.Say(std::to_string(select.Rows.size()), 0);
    // CollectUnitList may have moved the cursor to the anchor or filled an unset anchor from the
    // cursor. After a list with rows both go back, so an unset anchor stays unset and the next
    // list centres on the cursor again.
    criteria.ListSide = keptSide;
    criteria.ListScope = keptScope;
    SetCursorTo(game, keptCursor);
    criteria.ListAnchor = keptAnchor;
}

std::vector<int16_t> SummaryLineUnits(const Game& game, int line) {
    const auto& all = game.Reports.UnitList.UnitListLineUnits;
    std::vector<int16_t> units;
    if (line < 0 || line >= static_cast<int>(all.size())) return units;
    const std::string& text = all[static_cast<size_t>(line)];
    size_t start = 0;
    while (start < text.size()) {
        const size_t comma = text.find(',', start);
        const std::string piece = text.substr(start, comma - start);
        // Five digits at most keep stoi within an int, and the range check comes before the cast
        // to 16 bits. From "12,15," come 12 and 15; the closing comma ends the loop without an
        // empty piece.
        if (!piece.empty() && piece.size() < 6 &&
            std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            const int n = std::stoi(piece);
            if (n >= 1 && n <= game.Units.UnitCount) units.push_back(static_cast<int16_t>(n));
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return units;
}

} // namespace vellumar
