/*
 * Writes and reads the section with the computer players' charted maps and the details of their
 * units. Both directions do nothing when HasComputerPlayers is 0, so that flag must be in place
 * before the reader runs. The reader stores straight into the game it is given and moves
 * `position` only on full success. A failure can leave part of the section in that game, so
 * callers need one they can drop.
 */
#include "gamestate/computer_side_section.h"

#include <algorithm>
#include <string>

#include "gamestate/cell_layers.h"
#include "gamestate/unit_details.h"
#include "world/game.h"

namespace vellumar {

namespace {

constexpr std::string_view kSectionName = "ComputerGameData";
constexpr int32_t kPlayerListEnd = 99;
constexpr int kPlayerListVersion = 44;    // before it: player 2's layer only, no numbers
constexpr int kNoMineLayerVersion = 45;   // before it: a mine layer came first
constexpr int16_t kOldComputerPlayer = 2; // the one computer player of older data

bool IsComputerPlayer(const Game& game, int player) {
    // The range is tested before Players is indexed, so an owner of 0 or beyond the player count
    // is simply no computer player.
    return player >= 1 && player <= std::min<int>(game.PlayerCount, kMaxPlayers) &&
           game.Players[player].IsComputer != 0;
}

bool ReadChartedLayer(PackedReader& in, Game& game, int player) {
    std::vector<int16_t> layer;
    if (!ReadCellLayer(in, game.Map, 1, layer)) return false;
    StoreCellLayer(game.Map, layer, [player](MapCell& cell, int16_t value) {
        // Any nonzero value becomes -1, whatever number the data holds.
        cell.Charted[player] = value != 0 ? -1 : 0;
    });
    return true;
}

void ClearMineFields(MapGrid& map) {
    for (int y = 0; y <= map.Height(); ++y)
        for (int x = 0; x <= map.Width(); ++x)
            map.At(x, y).MineFields = 0;
}

} // namespace

PackedString PackComputerGameData(const Game& game) {
    PackedString out;
    AppendComputerGameData(out, game);
    return out;
}

void AppendComputerGameData(PackedString& target, const Game& game) {
    if (game.GameWide.HasComputerPlayers == 0) return;
    PackedWriter out(target);
    for (int p = 1; p <= kMaxPlayers; ++p) {
        if (!IsComputerPlayer(game, p)) continue;
        out.I1(p);
        const auto layer =
            CellLayer(game.Map, [p](const MapCell& cell) -> int16_t { return cell.Charted[p]; });
        if (!AppendCellLayer(out, layer, 1)) {
            out.FailSection(kSectionName, "charted layer too long");
            return;
        }
    }
    out.I1(kPlayerListEnd);
    const UnitTable& units = game.Units;
    for (int16_t unit = 1; unit <= units.UnitCount; ++unit) {
        if (!IsComputerPlayer(game, units.Owner[unit])) continue;
        // Checked before the unit's block is appended, so a unit that cannot be written ends in a
        // section error.
        if (const char* problem = UnitDetailsProblem(game, unit)) {
            out.FailSection(kSectionName,
                            std::string(problem) + " in unit " + std::to_string(unit));
            return;
        }
        AppendUnitDetails(out.Data(), game, unit);
    }
    out.I2(kSectionEnd22222);
    out.I2(kSectionEnd22222);
}

int16_t UnpackComputerGameData(Game& game, std::string_view data, int32_t& position,
                               DetailsBlocksRead* read) {
    if (game.GameWide.HasComputerPlayers == 0) return 0;
    const int version = game.GameWide.LoadedFileVersion;
    PackedReader in(data, position);
    if (version < kNoMineLayerVersion) {
        // Before version 45 the section is read only when player 2 is a computer player; otherwise
        // this succeeds with `position` unmoved.
        if (game.Players[kOldComputerPlayer].IsComputer == 0) return 0;
        std::vector<int16_t> mines;
        // The old mine layer is read only to get past it: its values are dropped and the map's
        // mine fields are set to 0.
        if (!ReadCellLayer(in, game.Map, 1, mines)) return 1;
        ClearMineFields(game.Map);
    }
    if (version < kPlayerListVersion) {
        if (!ReadChartedLayer(in, game, kOldComputerPlayer)) return 1;
    } else {
        for (;;) {
            const int32_t player = in.Unsigned(1);
            if (in.Failed()) return 1;
            // 99 can end the list because it is no valid player number.
            if (player == kPlayerListEnd) break;
            if (player < 1 || player > kMaxPlayers) return 1;
            if (!ReadChartedLayer(in, game, player)) return 1;
        }
    }
    for (;;) {
        const int32_t number = in.Unsigned(2);
        if (in.Failed()) return 1;
        if (number == kSectionEnd22222) {
            if (in.Unsigned(2) != kSectionEnd22222 || in.Failed()) return 1;
            break;
        }
        // UnpackUnitDetails moves `at`, not the reader, so the reader is made anew where the block
        // ended.
        int32_t at = in.Position();
        // A number above 32767 would turn negative as int16_t: 40000 would become -25536.
        if (number > 32767 ||
            UnpackUnitDetails(game, static_cast<int16_t>(number), data, at, read) != 0)
            return 1;
        in = PackedReader(data, at);
    }
    position = in.Position();
    return 0;
}

} // namespace vellumar
