/*
 * Spreads free cities over a new map by random picks. PlaceFreeCities draws a land cell and
 * accepts it if its area has no city yet, or once every land area has one; WalkToCoast then shifts
 * the site and BuildCity creates the unit, with a copy on a mirrored map. Placement carries what
 * these steps share, above all the occupied areas. A failure part-way leaves the cities already
 * built on the map.
 */
#include "app/free_cities.h"

#include <cmath>
#include <vector>

#include "world/path_search.h"
#include "world/unit_creation.h"

namespace vellumar {

namespace {

// A city that finds no free cell after this many picks gives up the placement: the map is
// full (or its land is out of reach), and a walk would otherwise never end.
constexpr int32_t kMaxPicksPerCity = 100000;
constexpr int16_t kMaxWalkTries = 10;
constexpr int16_t kLargeAreaCells = 50;
constexpr int16_t kAllLandShare = 95;

struct Placement {
    Game& game;
    const NewGameSetup& setup;
    int16_t width, height;
    bool mirrored;
    std::vector<char> occupied; // by area number, 1..AreaCount
    bool allOccupied = false;

    int16_t AreaOf(int x, int y) const { return game.Map.At(x, y).AreaNumber[0]; }
    bool ValidArea(int16_t a) const { return a >= 1 && a < static_cast<int>(occupied.size()); }
    void Occupy(int16_t a) {
        if (ValidArea(a)) occupied[a] = 1;
    }
    // Area numbers start at 1 but AreaIsLand at 0: area 3 is AreaIsLand[2] and occupied[3].
    void UpdateAllOccupied() {
        const PlayerAreas& areas = game.PlayerAreas[0];
        allOccupied = true;
        for (int16_t a = 1; a <= areas.AreaCount; ++a)
            if (areas.AreaIsLand[a - 1] != 0 && !occupied[a]) allOccupied = false;
    }
    // Keeps the fraction: width 8 gives 4, so columns 1 to 4 have copies, while width 7 gives 3.5
    // and its middle column 4 has none.
    double HalfWidth() const { return width / 2.0; }
};

int16_t DrawOffset(Game& game) {
    return static_cast<int16_t>(std::floor(game.Rnd() * 3.0f) - 1);
}

bool CityStandsAt(const Game& game, int16_t upTo, int16_t x, int16_t y) {
    for (int16_t slot = 1; slot <= upTo && slot <= game.Units.UnitCount; ++slot)
        if (game.Units.Position[slot] == CellCoord{x, y}) return true;
    return false;
}

// The coast cell a straight walk from (x, y) reaches, or (x, y) itself.
CellCoord WalkToCoast(Placement& p, int16_t x, int16_t y, int16_t area) {
    Game& game = p.game;
    const PlayerAreas& areas = game.PlayerAreas[0];
    const int16_t size = p.ValidArea(area) ? areas.AreaSize[area - 1] : 0;
    // Drawn before the size is tested, so each walk uses up this random number. In an area of more
    // than 50 cells the picked cell itself is kept half the time.
    const bool stayHere = game.Rnd() < 0.5f;
    if (size > kLargeAreaCells && stayHere) return {x, y};
    for (int16_t tries = 0;;) {
        int16_t dx = 0, dy = 0;
        while (dx == 0 && dy == 0)
            dx = DrawOffset(game), dy = DrawOffset(game);
        CellCoord at{x, y};
        for (;;) {
            const int16_t nx = at.x + dx, ny = at.y + dy;
            // The map edge, or the middle of a mirrored map, spoils this direction: the steps
            // taken are dropped and a new direction is drawn from (x, y), ten times at most.
            if (IsOffMap(game, nx, ny) || (p.mirrored && nx > p.HalfWidth())) break;
            if (game.Map.At(nx, ny).Land != 0 && game.GameWide.LandPercent <= kAllLandShare) {
                at = {nx, ny};
                continue;
            }
            return at; // water ahead, or a nearly all-land map: build where the walk stands
        }
        if (++tries >= kMaxWalkTries) return {x, y};
    }
}

void BuildCity(Placement& p, CellCoord cell) {
    Game& game = p.game;
    const int16_t type = NewCityType(game);
    CreateUnit(game, type, 0, cell.x, cell.y, 0, -1);
    if (p.mirrored && cell.x <= p.HalfWidth()) {
        // Columns count from 1, hence the + 1: on a map 7 wide, column 3 is copied to 5.
        const auto mx = static_cast<int16_t>(p.width - cell.x + 1);
        CreateUnit(game, type, 0, mx, cell.y, 0, -1);
        // Picks stay in the west, so an area lying wholly in the east gets its mark from the copy.
        // Without it allOccupied could stay false and second cities would be refused.
        p.Occupy(p.AreaOf(mx, cell.y));
    }
}

} // namespace

int16_t NewCityType(const Game& game) {
    const std::vector<int16_t>& list = game.RuleIndex.CityTypeList;
    for (size_t k = 1; k < list.size(); ++k)
        if (game.Rules.IsType(list[k]) && game.Rules.Type(list[k]).CityType != 0) return list[k];
    return 0;
}

bool PlaceFreeCities(Game& game, const NewGameSetup& setup) {
    Placement p{game, setup, game.Map.Width(), game.Map.Height(), setup.MirroredMap != 0, {}};
    const PlayerAreas& areas = game.PlayerAreas[0];
    p.occupied.assign(static_cast<size_t>(areas.AreaCount) + 1, 0);
    const int16_t target = game.Units.CityCount;
    int16_t n = 0;
    if (game.GameWide.ExtraFreeCities == 1) {
        for (int16_t u = 1; u <= game.Units.UnitCount; ++u) {
            const CellCoord at = game.Units.Position[u];
            if (at.x <= 0) continue;
            if (game.Map.OnMap(at.x, at.y)) p.Occupy(p.AreaOf(at.x, at.y));
            ++n;
        }
        p.UpdateAllOccupied();
        if (n >= target) return true;
    }
    bool anyLand = false;
    for (int16_t x = 1; x <= p.width; ++x) {
        for (int16_t y = 1; y <= p.height; ++y) {
            // The added 0.5 lets in the middle column of an odd width, as the picks below do: for
            // width 7, 3.5 + 0.5 reaches column 4, and so does floor(0.99 * 3.5) + 1.
            if (game.Map.At(x, y).Land == 0)
                p.Occupy(p.AreaOf(x, y));
            else if (!p.mirrored || x <= p.HalfWidth() + 0.5)
                anyLand = true;
        }
    }
    if (!anyLand) {
        game.services.Say("The map has no land for cities.", 0);
        return false;
    }
    // Mirrored, n counts pairs: a target of 5 is not met by two (4) but by three (6).
    const auto placedEnough = [&] { return p.mirrored ? 2 * n >= target : n >= target; };
    do {
        ++n;
        for (int32_t picks = 0;; ++picks) {
            if (picks >= kMaxPicksPerCity) {
                game.services.Say("There is no room left on the map for more cities.", 0);
                return false;
            }
            const float columns =
                p.mirrored ? static_cast<float>(p.HalfWidth()) : static_cast<float>(p.width);
            const auto x = static_cast<int16_t>(std::floor(game.Rnd() * columns) + 1);
            const auto y =
                static_cast<int16_t>(std::floor(game.Rnd() * static_cast<float>(p.height)) + 1);
            if (game.Map.At(x, y).Land == 0 || CityStandsAt(game, n - 1, x, y)) continue;
            const int16_t area = p.AreaOf(x, y);
            const bool fresh = p.ValidArea(area) && !p.occupied[area];
            if (!fresh && !p.allOccupied) continue;
            if (fresh) p.Occupy(area);
            CellCoord cell = WalkToCoast(p, x, y, area);
            // The walk can end on a cell already built on. Fresh draws from the same start may
            // lead elsewhere; where they cannot, the limit ends the search.
            for (int32_t retry = 0; game.Map.At(cell).TopUnit != 0; ++retry) {
                if (retry >= kMaxPicksPerCity) {
                    game.services.Say("There is no room left on the map for more cities.", 0);
                    return false;
                }
                cell = WalkToCoast(p, x, y, area);
            }
            BuildCity(p, cell);
            if (fresh) p.UpdateAllOccupied();
            break;
        }
    } while (!placedEnough());
    // Pairs can overshoot the target and a middle column city has no copy, so the stored count
    // follows what was created.
    if (game.GameWide.ExtraFreeCities == 0 && game.Units.UnitCount != game.Units.CityCount)
        game.Units.CityCount = game.Units.UnitCount;
    return true;
}

} // namespace vellumar
