/*
 * Builds a text picture of the map as the local player knows it. A cell shows the player's own top
 * unit first, then an enemy last seen there, then the ground. FullMapGlyphs settles every cell in
 * one go and MapText wraps its glyphs in rulers and row numbers; CellGlyph makes the same choice
 * for one cell but with the rule set's symbols. TextMapOffset relies on the exact line layout that
 * MapText writes, so the two must change together.
 */
#include "input/map_text.h"

namespace vellumar {
namespace {

constexpr char kLandChar = '+';
constexpr char kWaterChar = ',';
constexpr char kUnchartedChar = ' ';

// A symbol is one character; an empty one shows as a blank so the grid keeps its shape.
char FirstChar(const std::string& symbol) {
    return symbol.empty() ? ' ' : symbol.front();
}

MapGlyph UnitGlyph(const Game& game, int16_t type, int16_t owner) {
    return {FirstChar(DisplaySymbol(game, type, owner)),
            owner == game.LocalPlayer ? MapColour::White : MapColour::Red};
}

// A foreign unit on top yields 0, so it is not given away here; enemies reach the map only through
// the last-seen records.
int16_t OwnTopUnit(const Game& game, const MapCell& cell) {
    const int16_t top = cell.TopUnit;
    if (!game.Units.IsUnit(top) || game.Units.Owner[top] != game.LocalPlayer) return 0;
    return top;
}

bool IsSeenEnemy(const Game& game, int16_t unit) {
    return game.Units.UnitType[unit] > 0 && game.Units.Owner[unit] != game.LocalPlayer &&
           game.Units.LastSeenAt[unit][game.LocalPlayer].x > 0;
}

struct GroundSymbols {
    char land, water, uncharted;
    bool terrainCharacters; // a terrain's own map character shows
};

MapGlyph GroundGlyph(const Game& game, const MapCell& cell, const GroundSymbols& symbols) {
    // Tested first, so that neither symbol nor colour tells land from water in an uncharted cell.
    if (cell.Charted[game.LocalPlayer] == 0) return {symbols.uncharted, MapColour::Black};
    const bool land = cell.Land != 0;
    const MapColour colour = land ? MapColour::Green : MapColour::Blue;
    if (symbols.terrainCharacters && cell.Terrain > 0) {
        const std::string& character = game.Rules.TerrainOf(cell.Terrain).MapCharacter;
        if (!character.empty()) return {character.front(), colour};
    }
    return {land ? symbols.land : symbols.water, colour};
}

} // namespace

// Width 12 gives "....V....1.." between the blanks. Column 100 shows 0, since only the last digit
// of x / 10 is kept.
std::string RulerLine(int16_t width) {
    std::string line = "  ";
    for (int x = 1; x <= width; ++x) {
        if (x % 10 == 0) {
            line += static_cast<char>('0' + (x / 10) % 10);
        } else {
            line += x % 5 == 0 ? 'V' : '.';
        }
    }
    return line + "  ";
}

std::string RowLabel(int16_t y) {
    return {static_cast<char>('0' + (y / 10) % 10), static_cast<char>('0' + y % 10)};
}

// Each line takes W + 6 characters: two at either end, W cells and the line break. With W = 10 and
// H = 5, cell (1, 5) comes after the ruler's 16 characters and two label digits, at 1 x 16 + 1 + 2
// = 19.
int16_t TextMapOffset(int16_t width, int16_t height, int16_t x, int16_t y) {
    return static_cast<int16_t>((height - y + 1) * (width + 6) + x + 2);
}

std::string DisplaySymbol(const Game& game, int16_t unitType, int16_t owner) {
    const UnitTypeDefinition& type = game.Rules.Type(unitType);
    return owner == game.LocalPlayer ? type.FriendlySymbol : type.EnemySymbol;
}

std::vector<MapGlyph> FullMapGlyphs(const Game& game) {
    const int16_t width = game.Map.Width(), height = game.Map.Height();
    // Row 1 comes first in this grid, while the glyphs are built from the north down. With width
    // 10, cell (3, 2) has index 12.
    const auto index = [width](int x, int y) { return static_cast<size_t>(y - 1) * width + x - 1; };
    // The last unit in number order wins a cell, as the redraw's grid is filled in order.
    std::vector<int16_t> seen(static_cast<size_t>(width) * height, 0);
    for (int16_t unit = 1; unit <= game.Units.UnitCount; ++unit) {
        if (!IsSeenEnemy(game, unit)) continue;
        const CellCoord at = game.Units.LastSeenAt[unit][game.LocalPlayer];
        // A last-seen place off the map would index outside the grid.
        if (game.Map.OnMap(at.x, at.y)) seen[index(at.x, at.y)] = unit;
    }
    const GroundSymbols ground{kLandChar, kWaterChar, kUnchartedChar, false};
    std::vector<MapGlyph> glyphs;
    glyphs.reserve(seen.size());
    for (int16_t y = height; y >= 1; --y) {
        for (int16_t x = 1; x <= width; ++x) {
            const MapCell& cell = game.Map.At(x, y);
            if (const int16_t own = OwnTopUnit(game, cell)) {
                glyphs.push_back(UnitGlyph(game, game.Units.UnitType[own], game.LocalPlayer));
            } else if (const int16_t enemy = seen[index(x, y)]) {
                glyphs.push_back(
                    UnitGlyph(game, game.Units.UnitType[enemy], game.Units.Owner[enemy]));
            } else {
                glyphs.push_back(GroundGlyph(game, cell, ground));
            }
        }
    }
    return glyphs;
}

MapGlyph CellGlyph(const Game& game, int16_t x, int16_t y) {
    const MapCell& cell = game.Map.At(x, y);
    if (const int16_t own = OwnTopUnit(game, cell))
        return UnitGlyph(game, game.Units.UnitType[own], game.LocalPlayer);
    // Stops at the first match, so a single cell needs no grid of seen units.
    for (int16_t unit = 1; unit <= game.Units.UnitCount; ++unit) {
        if (IsSeenEnemy(game, unit) &&
            game.Units.LastSeenAt[unit][game.LocalPlayer] == CellCoord{x, y})
            return UnitGlyph(game, game.Units.UnitType[unit], game.Units.Owner[unit]);
    }
    const GeneralSettings& general = game.Rules.General;
    return GroundGlyph(game, cell,
                       {FirstChar(general.LandSymbol), FirstChar(general.WaterSymbol),
                        FirstChar(general.UnchartedSymbol), true});
}

std::string MapText(const Game& game) {
    const int16_t width = game.Map.Width(), height = game.Map.Height();
    const std::vector<MapGlyph> glyphs = FullMapGlyphs(game);
    std::string text = RulerLine(width) + "\r\n";
    // Runs through the glyphs in step with the loops below, which must keep the order of
    // FullMapGlyphs: north to south, then west to east.
    size_t next = 0;
    for (int16_t y = height; y >= 1; --y) {
        text += RowLabel(y);
        for (int16_t x = 1; x <= width; ++x)
            text += glyphs[next++].symbol;
        text += RowLabel(y) + "\r\n";
    }
    return text + RulerLine(width);
}

} // namespace vellumar
