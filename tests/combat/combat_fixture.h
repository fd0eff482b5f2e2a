// Shared helpers of the combat tests: a few switches on the test world and the names the
// notices use.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "reports/report_text.h"
#include "support/ascii_map.h"
#include "world/unit_naming.h"

namespace vellumar::test {

// The picture with a unit of each player far to the north-east and north-west, so that a
// fight in the picture's own rows ends no game.
inline std::vector<std::string> WithReserves(std::vector<std::string> picture) {
    picture.insert(picture.begin(), {"I......i", "........"});
    return picture;
}

// The two draws of the terrain roll a step into a cell makes before any fight.
inline void ScriptMoveRoll(Game& game) {
    game.random.Script({0.0f, 0.0f});
}

inline void MakeComputer(Game& game, int16_t player) {
    game.Players[player].IsComputer = -1;
}

// The name of a unit as the player hears it.
inline std::string NameFor(const Game& game, int16_t unit, int16_t player) {
    return UnitNameForPlayer(game, unit, player, 0);
}

// Spoken announcements enter the history with "***"; this finds them without the marker.
// A game event's pieces join with one blank (an unnamed unit's name ends in one).
inline bool Announced(const RecordingServices& services, const std::string& text) {
    return services.WasSaid("***" + vellumar::SpokenText(text));
}

inline std::vector<std::string> SoundNames(const RecordingServices& services) {
    std::vector<std::string> names;
    for (const auto& s : services.sounds)
        names.push_back(s.name);
    return names;
}

inline int CountSound(const RecordingServices& services, const std::string& name) {
    return static_cast<int>(std::count_if(services.sounds.begin(), services.sounds.end(),
                                          [&](const SoundCall& s) { return s.name == name; }));
}

} // namespace vellumar::test
