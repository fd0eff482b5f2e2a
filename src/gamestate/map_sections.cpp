/*
 * Turns the grid's land bits, mine fields and terrain into packed sections and back. Writers
 * append to the caller's string and mark the section as failed when a value does not fit its
 * field. Readers move the caller's `position` only on success. The map section has to be read
 * before the terrain section, because it resets whole cells and would wipe mines and terrain
 * already stored.
 */
#include "gamestate/map_sections.h"

#include <cmath>

#include "gamestate/cell_layers.h"
#include "world/game.h"
#include "world/map.h"

namespace vellumar {

namespace {

constexpr std::string_view kMapSectionName = "MUMapString";
constexpr std::string_view kTerrainSectionName = "MUTerrainType";
constexpr int kMaxChunkedWidth = 100;

// The version from which each piece of the terrain section is present.
constexpr int kMineFieldListVersion = 45;
constexpr int kTerrainLayerVersion = 31;
constexpr int kRoundedUpChunkVersion = 36;

int RoundHalfEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

// Land bits of one chunk of row y.
uint32_t LandChunk(const MapGrid& map, int y, int chunk, int chunkWidth) {
    uint32_t bits = 0;
    for (int a = 1; a <= chunkWidth; ++a) {
        // With chunks 11 wide, bit 0 of chunk 2 is column 12. Columns past the map's edge leave
        // their bits 0.
        const int x = (chunk - 1) * chunkWidth + a;
        if (x <= map.Width() && map.At(x, y).Land != 0) bits |= uint32_t{1} << (a - 1);
    }
    return bits;
}

// Every cell of the grid back to its start values, known to no player: one pass, where
// recreating the grid and then clearing what every player knows would take two.
void ClearCells(MapGrid& map) {
    const MapCell blank;
    // Starts at 0 because the grid also has a row 0 and a column 0, which the land loops never
    // visit.
    for (int y = 0; y <= map.Height(); ++y)
        for (int x = 0; x <= map.Width(); ++x)
            map.At(x, y) = blank;
}

} // namespace

LandChunks LandChunksFor(int width, int fileVersion) {
    if (width < 1 || width > kMaxChunkedWidth) return {};
    if (width <= 30) return {1, width};
    // Keeps each chunk at 30 columns or fewer (90 / 3 = 30, 100 / 4 = 25), so its bits fit one
    // 4-byte word.
    const int chunks = width <= 90 ? 3 : 4;
    // Width 98 gives 98 / 4 = 24.5, rounded to 24, so four chunks hold 96 columns and the last two
    // stay sea. Rounding up gives 25, which covers them all.
    if (fileVersion < kRoundedUpChunkVersion)
        return {chunks, RoundHalfEven(static_cast<double>(width) / chunks)};
    return {chunks, (width + chunks - 1) / chunks};
}

PackedString PackMapString(const Game& game) {
    PackedString out;
    AppendMapString(out, game);
    return out;
}

void AppendMapString(PackedString& target, const Game& game) {
    const MapGrid& map = game.Map;
    const LandChunks chunks = LandChunksFor(map.Width(), kCurrentFileVersion);
    PackedWriter out(target);
    // A wider map has no chunks: its land would be lost without a word.
    if (map.Width() > kMaxChunkedWidth) {
        out.FailSection(kMapSectionName, "map too wide to store");
        return;
    }
    if (chunks.ChunksPerRow > 0) {
        for (int y = 1; y <= map.Height(); ++y)
            for (int chunk = 1; chunk <= chunks.ChunksPerRow; ++chunk)
                out.I4(LandChunk(map, y, chunk, chunks.ChunkWidth));
    }
    out.I2(kSectionEnd22222);
}

bool MapSizeInRange(int width, int height) {
    return width >= 1 && width <= kMaxMapSide && height >= 1 && height <= kMaxMapSide;
}

int16_t UnpackMapString(Game& game, std::string_view data, int32_t& position) {
    MapGrid& map = game.Map;
    // A size the game never makes fails the load here, not at every later autosave.
    if (!MapSizeInRange(map.Width(), map.Height())) return 1;
    // Only set bits are stored into the cells below, so they must start without land. A failure
    // after this point leaves the grid cleared or partly filled.
    ClearCells(map);
    const LandChunks chunks = LandChunksFor(map.Width(), game.GameWide.LoadedFileVersion);
    PackedReader in(data, position);
    for (int y = 1; y <= map.Height() && chunks.ChunksPerRow > 0; ++y) {
        for (int chunk = 1; chunk <= chunks.ChunksPerRow; ++chunk) {
            const uint32_t bits = static_cast<uint32_t>(in.Unsigned(4));
            if (in.Failed()) return 1;
            for (int a = 1; a <= chunks.ChunkWidth && a <= 32; ++a) {
                const int x = (chunk - 1) * chunks.ChunkWidth + a;
                // The last chunk can reach past the map: width 31 is cut into 3 chunks of 11, and
                // bits for columns 32 and 33 are ignored.
                if ((bits >> (a - 1) & 1) != 0 && x <= map.Width()) map.At(x, y).Land = -1;
            }
        }
    }
    if (in.Unsigned(2) != kSectionEnd22222 || in.Failed()) return 1;
    position = in.Position();
    return 0;
}

PackedString PackTerrainTypes(const Game& game) {
    PackedString out;
    AppendTerrainTypes(out, game);
    return out;
}

void AppendTerrainTypes(PackedString& target, const Game& game) {
    const MapGrid& map = game.Map;
    PackedWriter out(target);
    for (int x = 1; x <= map.Width(); ++x) {
        for (int y = 1; y <= map.Height(); ++y) {
            const int32_t mines = map.At(x, y).MineFields;
            if (mines == 0) continue;
            // A cell takes one byte for each coordinate and two for its mines. Coordinates start
            // at 1, so no entry can be mistaken for the two zero bytes that end the list.
            if (x > 255 || y > 255 || mines < 0 || mines > 0xFFFF) {
                out.FailSection(kTerrainSectionName, "mine field out of range");
                return;
            }
            out.I1(x);
            out.I1(y);
            out.I2(mines);
        }
    }
    out.I1(0);
    out.I1(0);
    const auto terrain = CellLayer(map, [](const MapCell& cell) { return cell.Terrain; });
    for (size_t i = 1; i < terrain.size(); ++i)
        if (terrain[i] < 0 || terrain[i] > 255) {
            out.FailSection(kTerrainSectionName, "terrain out of range");
            return;
        }
    if (!AppendCellLayer(out, terrain, 1)) {
        out.FailSection(kTerrainSectionName, "terrain run too long");
        return;
    }
    out.I2(kSectionEnd21212);
}

int16_t UnpackTerrainTypes(Game& game, std::string_view data, int32_t& position) {
    MapGrid& map = game.Map;
    const int version = game.GameWide.LoadedFileVersion;
    PackedReader in(data, position);
    // The list names only cells that have mines, so the others need their 0 from here.
    for (int y = 0; y <= map.Height(); ++y)
        for (int x = 0; x <= map.Width(); ++x)
            map.At(x, y).MineFields = 0;
    std::vector<int16_t> layer;
    if (version >= kMineFieldListVersion) {
        for (;;) {
            const int x = in.Unsigned(1);
            const int y = in.Unsigned(1);
            if (in.Failed()) return 1;
            if (x == 0 || y == 0) break;
            const int32_t mines = in.Unsigned(2);
            if (in.Failed() || !map.OnMap(x, y)) return 1;
            map.At(x, y).MineFields = mines;
        }
    } else if (!ReadCellLayer(in, map, 1, layer)) {
        return 1; // the old per-cell mine layer is read and dropped
    }
    // Older data has no terrain layer, and the cells then keep the terrain they had before the
    // call.
    if (version >= kTerrainLayerVersion) {
        if (!ReadCellLayer(in, map, 1, layer)) return 1;
        // The whole layer is checked before any of it is stored, so a bad index leaves the grid's
        // terrain as it was, though the mine fields have already changed.
        for (size_t i = 1; i < layer.size(); ++i)
            if (layer[i] > game.Rules.TerrainCount) return 1;
        StoreCellLayer(map, layer, [](MapCell& cell, int16_t value) { cell.Terrain = value; });
    }
    if (in.Unsigned(2) != kSectionEnd21212 || in.Failed()) return 1;
    position = in.Position();
    return 0;
}

} // namespace vellumar
