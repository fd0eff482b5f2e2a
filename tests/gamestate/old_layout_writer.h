// Test-only writer of the older saved-game layout, which the game itself no longer writes:
// small fixtures of chosen versions for the loader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamestate/map_sections.h"
#include "gamestate/packed_string.h"

namespace vellumar::test {

// Holds what tests vary; the writer fills the rest of a unit's record with constants. Fixtures
// initialise it by position, so new fields belong at the end.
struct OldUnit {
    int16_t type = 0, x = 0, y = 0, hits = 1, owner = 0;
    std::string name;
    int32_t status = 0;
    int16_t production = 0;
};

struct OldGame {
    int version = 30;
    int16_t width = 15, height = 15;
    int16_t savedPlaces = 0;
    bool isMap = false;
    bool computer = false;
    int16_t localPlayer = 1;
    std::vector<std::vector<bool>> land; // [y - 1][x - 1]
    std::vector<OldUnit> units;
    // Not derived from units: the caller keeps it equal to the number of cities at the front of
    // the list.
    int16_t cityCount = 0;
    std::string lastPlayed = "Sunday at 9:00AM";
    uint32_t seconds = 5490;
};

// The order of the statements is the file format, and each version test adds, drops or widens a
// field in place. The value 22222 closes the map part, the unit part and, if present, the
// computer's part.
inline std::string WriteOldLayout(const OldGame& g) {
    PackedWriter out;
    out.I2(1234); // the first of nine values: never the magic number
    for (int i = 0; i < 8; ++i)
        out.I2(0);
    out.I1(g.version);
    if (g.version > 20) {
        out.I1(1);
        out.I2(7);
        if (g.version > 21) out.I1(3);
    }
    out.I1(g.width), out.I1(g.height);
    out.I1(1), out.I1(1); // cursor
    out.I1(g.localPlayer);
    out.I2(1); // one area name
    out.I1(g.computer ? -1 : 0);
    // In a map, -999 takes the place where a game has its saved-place count, and the count follows
    // it.
    if (g.isMap) out.I2(-999);
    out.I2(g.savedPlaces);
    out.I1(-1);                 // auto move
    out.I2(20);                 // land cells
    out.I1(10);                 // page step
    out.I1(g.computer ? 2 : 0); // the computer player
    out.I2(0);
    out.I4(g.seconds);
    out.I2(3), out.I2(4);
    out.Text(g.lastPlayed);
    out.I2(15), out.I2(1);
    for (int p = 1; p <= (g.version > 29 ? 5 : 4); ++p)
        out.I2(p);
    out.I1(0);
    // This grid runs column by column, while the bit words further down run row by row.
    for (int x = 1; x <= g.width; ++x)
        for (int y = 1; y <= g.height; ++y) {
            out.I2(x == 1 && y == 1 ? 1 : 0);
            out.I1(-1);
        }
    out.I1(0);
    // Map and players.
    out.I1(g.width), out.I1(g.height), out.I1(40), out.I1(2);
    const LandChunks chunks = LandChunksFor(g.width, 35);
    // Packs one bit per cell, the leftmost column of a chunk in the lowest bit. With a chunk width
    // of 15, c = 2 and a = 3 give x = 18, stored as bit 2 of the row's second word.
    auto words = [&](auto bit) {
        for (int y = 1; y <= g.height; ++y)
            for (int c = 1; c <= chunks.ChunksPerRow; ++c) {
                uint32_t word = 0;
                for (int a = 1; a <= chunks.ChunkWidth; ++a) {
                    const int x = (c - 1) * chunks.ChunkWidth + a;
                    if (bit(x, y)) word |= uint32_t{1} << (a - 1);
                }
                out.I4(word);
            }
    };
    // Coordinates count from 1, and cells beyond the given rows or columns are water, so a short
    // land table is allowed.
    auto isLand = [&](int x, int y) {
        return y - 1 < static_cast<int>(g.land.size()) &&
               x - 1 < static_cast<int>(g.land[y - 1].size()) && g.land[y - 1][x - 1];
    };
    words(isLand);
    if (g.version > 25)
        for (int i = 0; i < g.width * g.height; ++i)
            out.I1(0);
    out.Text("Anna"), out.Text("anna");
    out.Text("Bert"), out.Text("bert");
    out.I2(22222);
    // Units.
    out.I2(static_cast<int64_t>(g.units.size()));
    if (g.version < 20)
        out.I1(g.cityCount);
    else
        out.I2(g.cityCount);
    out.I2(7); // period
    for (int i = 0; i < 4; ++i)
        out.I2(0);
    for (const auto& u : g.units) {
        out.I1(u.type);
        if (g.version < 30) out.I2(0);
        out.I1(u.x), out.I1(u.y), out.I1(u.hits), out.I1(u.owner);
    }
    // Up to version 22 only cities have a progress byte. SmallGame thus writes one byte at version
    // 20 and three at version 24.
    const size_t progress = g.version <= 22 ? g.cityCount : g.units.size();
    for (size_t i = 0; i < progress; ++i)
        out.I1(1);
    out.I2(22222);
    if (g.computer) {
        words([](int, int) { return true; });
        out.I2(22222);
    }
    for (const auto& u : g.units) {
        out.I2(0);
        out.I1(0), out.I1(0), out.I1(0), out.I1(0);
        out.Text(u.name);
        out.I4(u.status);
        out.I2(u.production), out.I2(1), out.I1(0), out.I1(0), out.I2(0), out.I2(0);
        out.Text("");
        out.I1(u.x), out.I1(u.y), out.I2(6);
        // The record grows at its end: a version 17 unit stops after the 6, and later versions
        // append their fields in this order.
        if (g.version > 17) out.I1(0), out.I1(0);
        if (g.version > 18) out.I2(0), out.I2(0);
        if (g.version > 23) out.I2(0), out.I2(0);
        if (g.version > 24) out.I2(-50);
    }
    // This text has a two-byte length, unlike those written through Text, so it is packed
    // separately and added raw.
    out.Raw(PackString("Welcome", false, true));
    out.Text("");
    for (int p = 0; p < 5; ++p)
        out.I1(0);
    out.I1(0), out.I1(0), out.I1(0), out.I1(0);
    for (int j = 1; j <= g.savedPlaces; ++j) {
        out.Text("p"), out.I2(j), out.I2(j);
    }
    out.I1(0);
    out.Text("Bay"), out.I1(1), out.I1(1);
    if (g.version > 16) out.I1(-1);
    out.I1(0);
    return out.Data();
}

} // namespace vellumar::test
