// A picture game set up for the spoken reports: the default sound roles (so cues have
// names), area names made without asking, and helpers to name units and hear the result.
#pragma once

#include <string>
#include <vector>

#include "reports/cell_report.h"
#include "support/ascii_map.h"
#include "unitdefs/unit_definitions.h"
#include "world/regions.h"
#include "world/unit_naming.h"

namespace vellumar::test {

struct ReportWorld {
    explicit ReportWorld(const std::vector<std::string>& picture) : world(picture) {
        ResetGeneralDefaults(game.Rules.General);
        game.Options.NumericOptions[10] = kNamingGeneric; // areas named by their word
        game.TurnNumber = 5;
        BuildMapSectors(game);
        NumberMapAreas(game, 0); // the true map, for the areas' true sizes
        NumberMapAreas(game, 1);
    }
    int16_t Named(int16_t x, int16_t y, const std::string& name) {
        const int16_t unit = world.UnitAt(x, y);
        game.Units.UnitName[unit] = name;
        return unit;
    }
    std::vector<std::string> Heard() const { return world.services.SpokenTexts(); }
    std::string Last() const {
        const auto texts = Heard();
        return texts.empty() ? std::string("<nothing>") : texts.back();
    }
    bool Played(const std::string& name) const { return world.services.SoundPlayed(name); }
    void Clear() { world.services.Clear(); }
    // The cell report heard with the cursor on (x, y).
    std::string CellReportAt(int16_t x, int16_t y) {
        Clear();
        game.MapCursor = {x, y};
        SpeakCellReport(game);
        return Last();
    }

    TestWorld world;
    Game& game = world.game;
};

} // namespace vellumar::test
