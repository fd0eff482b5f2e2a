// Terrain entries of the general section: one <Terrain: ID=n, ...> tag per terrain.
#include "unitdefs/compile_state.h"
#include "unitdefs/unit_definitions.h"

namespace vellumar {

namespace {

// An entry that no tag has named: empty name, every field 0.
TerrainType EmptyTerrain() {
    TerrainType terrain;
    // Zero chances belong to entries that merely fill a gap in the IDs; HandleTerrainTag raises
    // them to 100 once a tag names the entry.
    terrain.PercentChanceOfMove = 0;
    terrain.PercentChanceOfEntry = 0;
    terrain.PercentChanceOfExit = 0;
    return terrain;
}

// Finds the field of a keyword that stands alone. ReadTerrainKeywords sets it to -1 and takes no
// value after it.
int16_t* FlagOf(TerrainType& terrain, std::string_view word) {
    if (SameText(word, "impassable")) return &terrain.Impassable;
    if (SameText(word, "LandUnitBlock")) return &terrain.LandUnitBlock;
    if (SameText(word, "BombardBlock")) return &terrain.BombardBlock;
    if (SameText(word, "RadarBlock")) return &terrain.RadarBlock;
    if (SameText(word, "HiddenFromRadar")) return &terrain.HiddenFromRadar;
    if (SameText(word, "HiddenFromSight")) return &terrain.HiddenFromSight;
    return nullptr;
}

// Finds the field of a keyword that is followed by a percentage. The keyword must not be in FlagOf
// as well, since that is tried first and would leave the number to be read as a keyword.
int16_t* PercentOf(TerrainType& terrain, std::string_view word) {
    if (SameText(word, "BombardInAdjustment")) return &terrain.BombardInAdjustment;
    if (SameText(word, "BombardoutAdjustment")) return &terrain.BombardoutAdjustment;
    if (SameText(word, "PercentChanceOfMove")) return &terrain.PercentChanceOfMove;
    if (SameText(word, "PercentChanceOfEntry")) return &terrain.PercentChanceOfEntry;
    if (SameText(word, "PercentChanceOfExit")) return &terrain.PercentChanceOfExit;
    return nullptr;
}

// Reads the keywords from parameter 3 on into the entry; false at an unknown keyword or a
// second name, which would silently rename the terrain.
bool ReadTerrainKeywords(CompileState& state, TerrainType& terrain, int16_t id) {
    const Tag& tag = state.tag;
    bool named = false;
    // Parameters 1 and 2 are "ID" and its number. Keywords with a value step i once more, so in
    // "ID, 4, Name, Hill, impassable" the loop sees only Name and impassable.
    for (int i = 3; i <= tag.count; ++i) {
        const std::string& word = tag.Param(i);
        if (word.empty()) continue; // two separators in a row: a terrain with no flags
        if (SameText(word, "Name")) {
            if (named)
                return state.Fail("Terrain ID " + std::to_string(id) +
                                  " has more than one Name parameter");
            named = true;
            terrain.TerrainName = tag.Param(++i);
        } else if (SameText(word, "MapCharacter")) {
            terrain.MapCharacter = tag.Param(++i);
        } else if (int16_t* flag = FlagOf(terrain, word)) {
            *flag = -1;
        } else if (int16_t* percent = PercentOf(terrain, word)) {
            *percent = state.ParseRangedNumber(tag.Param(++i), ranges::kPercent);
        } else if (SameText(word, "BuildTime")) {
            terrain.BuildTime = state.ParseRangedNumber(tag.Param(++i), ranges::kTerrainBuildTime);
        } else {
            return state.Fail("Illegal parameter " + word);
        }
    }
    return true;
}

} // namespace

void ResetTerrainDefaults(TerrainTable& terrains) {
    // Entry 0 must exist before it is written; a table that already has entries keeps its size.
    if (terrains.empty()) terrains.resize(1);
    TerrainType& entry = terrains[0];
    entry.TerrainName.clear();
    entry.BombardInAdjustment = 0;
    entry.BombardoutAdjustment = 0;
    entry.PercentChanceOfMove = 100;
    entry.PercentChanceOfEntry = 100;
    entry.PercentChanceOfExit = 100;
    entry.Impassable = 0;
    entry.HiddenFromRadar = 0;
    entry.HiddenFromSight = 0;
}

void HandleTerrainTag(CompileState& state) {
    auto& rules = state.rules;
    const Tag& tag = state.tag;
    if (!SameText(tag.Param(1), "ID")) {
        state.Fail("The first parameter must be 'ID' in this command");
        return;
    }
    const int16_t id = state.ParseRangedNumber(tag.Param(2), 1, kMaxTerrainId);
    // A refused ID ends the compile; only an ID that names an entry is filled first.
    if (id < 0 || id > kMaxTerrainId) return;
    // IDs may come in any order and leave gaps. With a count of 2, ID 5 grows the table to six
    // entries, 0 to 5, and 3 and 4 stay empty until a tag names them.
    if (id > rules.TerrainCount) {
        rules.TerrainCount = id;
        rules.Terrains.resize(id + 1, EmptyTerrain());
    }
    // Taken after the resize, which can move the entries and would leave an earlier reference
    // dangling.
    TerrainType& terrain = rules.Terrains[id];
    // A name marks an entry as taken. This works because an entry without a name is refused below.
    if (!terrain.TerrainName.empty()) {
        state.Fail("Terrain ID " + std::to_string(id) + " already referenced");
        return;
    }
    // Set before the keywords are read, so that a chance given in the tag replaces the 100.
    terrain.PercentChanceOfMove = 100;
    terrain.PercentChanceOfEntry = 100;
    terrain.PercentChanceOfExit = 100;
    if (!ReadTerrainKeywords(state, terrain, id)) return;
    // Checked last because Name may stand anywhere among the keywords. A Name with an empty value
    // is refused here too.
    if (terrain.TerrainName.empty())
        state.Fail("Terrain ID " + std::to_string(id) +
                   " has missing name parameter. This is required.\"");
}

} // namespace vellumar
