// Per-cell layers as the sections store them: one value per map cell, column by column
// (element (x-1)*H + y is cell (x, y)), run-length packed.
#pragma once

#include <cstdint>
#include <vector>

#include "gamestate/packed_string.h"
#include "world/map.h"

namespace vellumar {

// The layer element of cell (x, y) of a map `height` cells high.
inline size_t CellLayerElement(int x, int y, int height) {
    return static_cast<size_t>(x - 1) * height + y;
}

// Elements 0..W*H of the map, element 0 unused as a run-length field expects. The grid is
// walked in its own row order (the layer's order would stride across it); `get` sees
// one cell at a time, so the order does not change the layer.
template <typename Get> std::vector<int16_t> CellLayer(const MapGrid& map, Get get) {
    const int width = map.Width();
    const int height = map.Height();
    std::vector<int16_t> layer(static_cast<size_t>(width) * height + 1);
    for (int y = 1; y <= height; ++y)
        for (int x = 1; x <= width; ++x)
            layer[CellLayerElement(x, y, height)] = get(map.At(x, y));
    return layer;
}

// Calls put(cell, value) for every map cell from a layer built like CellLayer's, in the
// grid's row order as above: `put` must touch its own cell only.
template <typename Put>
void StoreCellLayer(MapGrid& map, const std::vector<int16_t>& layer, Put put) {
    const int width = map.Width();
    const int height = map.Height();
    for (int y = 1; y <= height; ++y)
        for (int x = 1; x <= width; ++x)
            put(map.At(x, y), layer[CellLayerElement(x, y, height)]);
}

// Reads a layer of the map's size; false (the reader failed) when the data is short.
inline bool ReadCellLayer(PackedReader& in, const MapGrid& map, int width,
                          std::vector<int16_t>& layer) {
    layer.assign(static_cast<size_t>(map.Width()) * map.Height() + 1, 0);
    in.RunLength(layer, width);
    return !in.Failed();
}

// Appends a layer packed with value `width`; false when a run would be too long.
inline bool AppendCellLayer(PackedWriter& out, const std::vector<int16_t>& layer, int width) {
    return AppendRunLength(out.Data(), layer, width);
}

} // namespace vellumar
