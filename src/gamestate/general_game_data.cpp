/*
 * Writes the game-wide settings and a group of fields for each player slot into one section, and
 * reads them back. Writer and reader walk the same fields in the same order, so a change to one
 * needs the same change in the other, with a version check for older data. Before a read,
 * LoadedFileVersion must be set and the game must hold the rule set the data was written with, as
 * its factions decide whether faction names are present. Values go straight into the game passed
 * in, so a failed read leaves it partly filled.
 */
#include "gamestate/general_game_data.h"

#include <algorithm>

#include "world/game.h"

namespace vellumar {

namespace {

constexpr std::string_view kSectionName = "GeneralGameData";

// The first format version whose data carries each field.
constexpr int kInitialPlacementVersion = 39;
constexpr int kComputerFlagVersion = 43;
constexpr int kOldComputerPlayerVersion = 44; // before it: one computer player's number
constexpr int kAllyMaskVersion = 46;
constexpr int kRuleSetFileVersion = 33;
constexpr int kGameTitleVersion = 35;

bool HasFactions(const Game& game) {
    return !game.Rules.General.ValidFactions.empty();
}

void PackPlayerGroup(PackedWriter& out, const Game& game, const PlayerRecord& player) {
    out.Text(player.PlayerName);
    out.Text(player.DisplayName);
    out.Text(player.GamerHandle);
    out.I2(player.StartingCity);
    out.I1(player.KnowsEntireMap);
    out.I1(player.GoalCell.x);
    out.I1(player.GoalCell.y);
    out.Flag(player.IsComputer);
    out.I1(player.AllyMask);
    if (HasFactions(game)) out.Text(player.FactionName);
    if (game.GameWide.InitialPlacement == 0) return;
    out.I2(player.PlacementZoneTopLeft.x);
    out.I2(player.PlacementZoneTopLeft.y);
    out.I2(player.PlacementZoneBottomRight.x);
    out.I2(player.PlacementZoneBottomRight.y);
    out.I4(player.PlacementPoints);
    // A game-wide value repeated in every player's group; on reading, the last group's copy is the
    // one that stays.
    out.Flag(game.GameWide.PlacementPhase);
}

void ReadPlayerGroup(PackedReader& in, Game& game, PlayerRecord& player, int version) {
    GeneralGameData& wide = game.GameWide;
    player.PlayerName = in.Text();
    player.DisplayName = in.Text();
    player.GamerHandle = in.Text();
    player.StartingCity = in.U2();
    player.KnowsEntireMap = in.U1(); // stored as read: true comes back as 129
    player.GoalCell.x = in.U1();
    player.GoalCell.y = in.U1();
    // Data before version 43 has no such byte, and the flag keeps what the game already held or
    // what the old computer player number set.
    if (version >= kComputerFlagVersion) player.IsComputer = in.Signed(1) != 0 ? -1 : 0;
    if (version >= kAllyMaskVersion) player.AllyMask = in.U1();
    if (HasFactions(game)) player.FactionName = in.Text();
    if (wide.InitialPlacement == 0) return;
    player.PlacementZoneTopLeft.x = in.U2();
    player.PlacementZoneTopLeft.y = in.U2();
    player.PlacementZoneBottomRight.x = in.U2();
    player.PlacementZoneBottomRight.y = in.U2();
    player.PlacementPoints = in.Unsigned(4);
    wide.PlacementPhase = in.Flag();
}

// Whether every number fits the field it is written in, so that it reads back the same.
const char* UnfitField(const Game& game) {
    auto byte = [](int v) { return v >= 0 && v <= 255; };
    auto word = [](int v) { return v >= 0 && v <= 0xFFFF; };
    const GeneralGameData& wide = game.GameWide;
    if (!word(wide.TurnBonusSeconds) || !byte(wide.AiDifficultyLevel)) return "turn settings";
    if (!byte(game.Map.Width()) || !byte(game.Map.Height())) return "map size";
    if (!byte(wide.LandPercent) || !byte(game.PlayerCount) || !byte(wide.MaxPlayers))
        return "map settings";
    for (int p = 1; p <= kMaxPlayers; ++p) {
        const PlayerRecord& player = game.Players[p];
        // KnowsEntireMap is a flag kept as read: -1 is written as 0x81 and comes back 129.
        const bool knowsFits = player.KnowsEntireMap >= -127 && player.KnowsEntireMap <= 255;
        if (!word(player.StartingCity) || !knowsFits || !byte(player.GoalCell.x) ||
            !byte(player.GoalCell.y) || !byte(player.AllyMask))
            return "player settings";
        if (player.PlacementPoints < 0) return "placement points";
    }
    if (!word(game.MapRules.LandCellCount) || !byte(wide.CursorPageStep) ||
        !byte(wide.ExtraFreeCities))
        return "map builder settings";
    return nullptr;
}

} // namespace

PackedString PackGeneralGameData(const Game& game) {
    const GeneralGameData& wide = game.GameWide;
    PackedWriter out;
    // Checked before the first write, so a section refused here has not been begun.
    if (const char* problem = UnfitField(game))
        return SectionErrorMarker(kSectionName, std::string(problem) + " out of range", out.Data());
    out.Flag(wide.HasComputerPlayers);
    // Keeps the place of the old computer player number, which the reader still takes but ignores
    // from version 44 on.
    out.I1(0);
    out.I2(wide.TurnBonusSeconds);
    out.I1(wide.AiDifficultyLevel);
    out.Text(wide.GameName);
    out.I1(game.Map.Width());
    out.I1(game.Map.Height());
    out.I1(wide.LandPercent);
    // Has to come before the player groups: the reader looks at it to know whether each group ends
    // with placement fields.
    out.I1(wide.InitialPlacement);
    out.I1(game.PlayerCount);
    out.I1(wide.MaxPlayers);
    for (int p = 1; p <= kMaxPlayers; ++p)
        PackPlayerGroup(out, game, game.Players[p]);
    out.I2(game.MapRules.LandCellCount);
    out.I1(wide.CursorPageStep);
    out.Text(wide.MapIntroText);
    out.Text(wide.MapPassword);
    out.I1(wide.ExtraFreeCities);
    out.Flag(wide.MapVerified);
    out.Flag(game.BuiltMapGame);
    out.Text(wide.UnitDefinitionFileName);
    out.Text(wide.GameTitle);
    out.I2(kSectionEnd22222);
    return out.Data();
}

int16_t UnpackGeneralGameData(Game& game, std::string_view data, int32_t& position) {
    GeneralGameData& wide = game.GameWide;
    const int version = wide.LoadedFileVersion;
    PackedReader in(data, position);
    wide.HasComputerPlayers = in.Signed(1) != 0 ? -1 : 0;
    const int32_t oldComputer = in.Signed(1);
    if (version < kOldComputerPlayerVersion) {
        // In version 40 data a 3 marks player 3 here and no later byte changes it; in version 43
        // the player's own flag, read below, replaces it. 0 is accepted and touches only slot 0,
        // which the player loop skips.
        if (oldComputer < 0 || oldComputer > kMaxPlayers) return 1;
        game.Players[oldComputer].IsComputer = -1;
    }
    wide.TurnBonusSeconds = in.U2();
    wide.AiDifficultyLevel = in.U1();
    wide.GameName = in.Text();
    // Held back until the end marker has been checked, so damaged data does not resize the map.
    const int16_t width = in.U1();
    const int16_t height = in.U1();
    wide.LandPercent = in.U1();
    if (version >= kInitialPlacementVersion) {
        wide.InitialPlacement = in.U1();
    } else {
        // Cleared because the game being filled may still hold the placement settings of the game
        // before it.
        wide.InitialPlacement = 0;
        wide.PlacementPhase = 0;
    }
    const int16_t playerCount = in.U1();
    if (playerCount > kMaxPlayers) return 1;
    game.PlayerCount = playerCount;
    // Raised to the player count when the file has less: a limit of 2 with 4 players becomes 4.
    wide.MaxPlayers = std::max(in.U1(), game.PlayerCount);
    for (int p = 1; p <= kMaxPlayers; ++p)
        ReadPlayerGroup(in, game, game.Players[p], version);
    game.MapRules.LandCellCount = in.U2();
    wide.CursorPageStep = in.U1();
    wide.MapIntroText = in.Text();
    wide.MapPassword = in.Text();
    wide.ExtraFreeCities = in.U1();
    wide.MapVerified = in.Flag();
    game.BuiltMapGame = in.Flag();
    // Older data lacks these texts, and the game keeps the ones it already had.
    if (version >= kRuleSetFileVersion) wide.UnitDefinitionFileName = in.Text();
    if (version >= kGameTitleVersion) wide.GameTitle = in.Text();
    // A wrong marker shows that the reader lost step with the fields, for instance over a faction
    // name it did not expect.
    if (in.Unsigned(2) != kSectionEnd22222 || in.Failed()) return 1;
    // A map of the same size is kept as it is. `position` moves on only after this, so a failed
    // read leaves it alone.
    if (width != game.Map.Width() || height != game.Map.Height()) game.Map.Recreate(width, height);
    position = in.Position();
    return 0;
}

} // namespace vellumar
