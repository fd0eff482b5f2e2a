// The two sections that carry the map itself: `MUMapString`, which cells are land (one bit
// a cell, in 4-byte chunks per row), and `MUTerrainType`, the mine fields and every cell's
// terrain. The map size comes from the game-wide section, read before them.
#pragma once

#include <cstdint>
#include <string_view>

#include "gamestate/packed_string.h"

namespace vellumar {

struct Game;

// How a row of W cells is cut into 4-byte chunks. Data of format version 35 and below
// rounded the chunk width to the nearest (halves to even) instead of up, so the last columns
// of some widths were never stored.
struct LandChunks {
    int ChunksPerRow = 0;
    int ChunkWidth = 0;
};
LandChunks LandChunksFor(int width, int fileVersion);

// The land bits of the map in force, or a SectionErrorMarker naming `MUMapString`.
PackedString PackMapString(const Game& game);
// The same section appended to `out`.
void AppendMapString(PackedString& out, const Game& game);

// Whether a map of W by H cells is one the game plays and the map section stores: each side
// from 1 to kMaxMapSide (the map builder makes 15 or more; a smaller map still plays).
bool MapSizeInRange(int width, int height);

// Re-creates the map at the size the game-wide section set (every field of every cell 0,
// nothing charted) and reads the land bits. 0 on success, 1 on a size outside
// MapSizeInRange, a wrong end marker or data that ends early. Reads LoadedFileVersion for
// the chunk width of older data.
int16_t UnpackMapString(Game& game, std::string_view data, int32_t& position);

// The mine-field list (column by column, ended by two zero bytes), the terrain layer and
// 21212; or a SectionErrorMarker naming `MUTerrainType`.
PackedString PackTerrainTypes(const Game& game);
// The same section appended to `out`.
void AppendTerrainTypes(PackedString& out, const Game& game);

// Reads the mine fields and terrain into the map in force (older layouts by version).
// 0 on success; 1 on a wrong end marker, a mine field for a cell off the map, a terrain
// index the rule set does not have, or data that ends early.
int16_t UnpackTerrainTypes(Game& game, std::string_view data, int32_t& position);

} // namespace vellumar
