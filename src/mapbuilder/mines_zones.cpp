// F7 lays or removes a mine field on the cursor cell; B gives, corner by corner, the zone in
// which a player places his units when a game on the map starts with initial placement.
#include <string>

#include "mapbuilder/builder_common.h"
#include "mapbuilder/edit_commands.h"

namespace vellumar::mapbuilder {
namespace {

constexpr int32_t kUniversalMine = 31; // a mine field of players 1 to 5 together

} // namespace

// Replacing the whole value also drops the bits of players who had detected a mine there.
// The map is not marked changed: mines do not affect verification.
void ToggleMineField(BuilderRun& run) {
    Game& game = run.game;
    MapCell* cell = game.Map.Find(game.MapCursor.x, game.MapCursor.y);
    if (!cell) return;
    const int16_t player = run.state.BuilderPlayer;
    if (cell->MineFields > 0) {
        game.services.Say("Removing mine field", 0);
        cell->MineFields = 0;
    } else if (player >= 1 && player <= kMaxPlayers) {
        game.services.Say("Laying mine field for " + game.Players[player].PlayerName, 0);
        cell->MineFields = int32_t{1} << (player - 1);
    } else {
        game.services.Say("Laying a universal mine", 0);
        cell->MineFields = kUniversalMine;
    }
}

void SetPlacementZoneCorner(BuilderRun& run) {
    Game& game = run.game;
    EditState& edit = run.state.Edit;
    const int16_t player = run.state.BuilderPlayer;
    if (game.GameWide.InitialPlacement == 0) {
        game.services.Say("Initial Unit Placements must be set using F9 first.", 0);
        return;
    }
    if (!IsPlayerIndex(player)) return;
    PlayerRecord& record = game.Players[player];
    const CellCoord cursor = game.MapCursor;
    if (edit.ZoneCornerPending != 0) {
        edit.ZoneCornerPending = 0;
        // Rows grow northwards: the bottom-right corner lies east of and south of the other.
        if (cursor.x >= edit.PendingZoneCorner.x && edit.PendingZoneCorner.y >= cursor.y) {
            record.PlacementZoneTopLeft = edit.PendingZoneCorner;
            record.PlacementZoneBottomRight = cursor;
            game.services.Say("Placement set for Player " + std::to_string(player), 0);
        } else {
            ShowMessage(game,
                        "Invalid bottom right corner of placement.  Please start again with the "
                        "top left corner.",
                        "Error");
        }
        return;
    }
    if (record.PlacementZoneBottomRight.x >= 1 &&
        !AskYesNo(game,
                  "Would you like to modify the existing placement zone for player " +
                      std::to_string(player) + "?",
                  "Placement Area"))
        return;
    edit.PendingZoneCorner = cursor;
    edit.ZoneCornerPending = -1;
    game.services.Say("Top left corner of placement zone set for Player " + std::to_string(player),
                      0);
}

} // namespace vellumar::mapbuilder
