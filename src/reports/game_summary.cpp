#include "reports/game_summary.h"

#include <algorithm>
#include <cmath>

#include "audio/announce.h"
#include "reports/cell_report.h"
#include "reports/unit_names.h"
#include "world/running_flag.h"
#include "world/unit_creation.h"
#include "world/unit_rules.h"

namespace vellumar {

namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr int16_t kMainlyWaterBelow = 20; // land share (per cent) below which the map is water
constexpr int16_t kLandFrom = 80;         // and from which it is land
constexpr int16_t kAlliedPointsFromTurn = 5;

std::string Num(long long value) {
    return std::to_string(value);
}

std::string TimeLines(const Game& game, const GameSummaryClock& clock) {
    std::string text = "Time " + Num(game.TurnNumber) + std::string(kLineBreak);
    text += " Time remaining this turn ";
    // Once the time is up the clock counts on below zero until the period ends: no time
    // is left.
    const int32_t left = std::max<int32_t>(clock.TurnSecondsLeft, 0);
    const int32_t minutes = left / 60;
    if (minutes > 0) text += Num(minutes) + " minutes ";
    text += Num(left % 60) + " " + "seconds" + std::string(kLineBreak);
    if (!game.GameWide.LastPlayedText.empty())
        text += "Last played on " + game.GameWide.LastPlayedText + std::string(kLineBreak);
    const int32_t played =
        IsPlayerIndex(game.LocalPlayer) ? game.PlayTime.PlayerTimePlayed[game.LocalPlayer] : 0;
    const int32_t hours = played / 3600;
    const auto rest = static_cast<long long>(std::nearbyint((played - 3600.0 * hours) / 60.0));
    text += "You have been playing this game for " + Num(hours) + " hours and " + Num(rest) +
            " minutes." + std::string(kLineBreak) + std::string(kLineBreak);
    return text;
}

std::string MapLine(const Game& game) {
    const auto& general = game.Rules.General;
    const int16_t share = game.GameWide.LandPercent;
    std::string kind = share < kMainlyWaterBelow ? "Mainly " + general.WaterName
                       : share >= kLandFrom      ? general.LandName
                                                 : general.LandName + " and " + general.WaterName;
    return " Map size " + Num(game.Map.Width()) + " by " + Num(game.Map.Height()) +
           " Type: " + kind + "." + std::string(kLineBreak);
}

} // namespace

std::string GameSummaryText(Game& game, const GameSummaryClock& clock) {
    std::string text = TimeLines(game, clock);
    const int16_t players = std::min<int16_t>(game.PlayerCount, kMaxPlayers);
    std::array<int32_t, kPlayerSlots> points{}, allied{};
    for (int16_t p = 1; p <= players; ++p)
        allied[p] = points[p] = PlayerPoints(game, p);

    const bool remote = game.Announcements.RemoteGame != 0;
    bool alliances = false;
    for (int16_t p = 1; p <= players; ++p) {
        const PlayerRecord& player = game.Players[p];
        if ((1 << (p - 1)) < player.AllyMask) alliances = true;
        for (int16_t q = p + 1; q <= players; ++q)
            if (PlayersAreEnemies(game, p, q) == 0) allied[p] += points[q];
        text += player.PlayerName + " Points:" + Num(points[p]);
        if (player.IsComputer != 0)
            text += " computer,";
        else
            text += " " + player.DisplayName +
                    (remote ? (clock.PlayerStatus[p] == 1 ? " Active," : " Inactive,") : " Human,");
        text += kLineBreak;
    }
    if (alliances) {
        bool any = false;
        for (int16_t p = 1; p <= players; ++p) {
            if (points[p] <= 0) continue;
            text += "Official Allies: " + game.Players[p].PlayerName;
            for (int16_t q = p + 1; q <= players; ++q) {
                if (PlayersAreEnemies(game, p, q) != 0) continue;
                text += ", " + game.Players[q].PlayerName;
                points[q] = 0;
            }
            if (game.TurnNumber >= kAlliedPointsFromTurn)
                text += ". Points " + Num(allied[p]) + ".";
            points[p] = 0;
            text += kLineBreak;
            any = true;
        }
        if (any) text += kLineBreak;
    }
    const int16_t local = game.LocalPlayer;
    if (IsPlayerIndex(local) && game.Players[local].GoalCell.x != 0) {
        const CellCoord goal = game.Players[local].GoalCell;
        text += "You must reach " + VisibleThingAtText(game, local, goal.x, goal.y) +
                FormatAtCoordinates(goal, -1, -1) + " to win." + std::string(kLineBreak);
    }
    // Counted from 1, as the level is named in the game's file name.
    const int level = game.GameWide.AiDifficultyLevel + 1;
    text += (remote ? "Remote game, Speed " : "Local game, Skill Level ") + Num(level);
    return text + MapLine(game);
}

void SpeakGameSummary(Game& game, const GameSummaryClock& clock) {
    // The box waits with the events running: a request that reaches the game under it (the
    // same key seen again, a key kept over a period's end and run by the timer) would read
    // the whole summary a second time, behind the first.
    if (game.Reports.SummaryOpen != 0) return;
    const RunningFlag open(game.Reports.SummaryOpen);
    // The player asked for it, whatever silence the game's own work keeps meanwhile.
    HeardThroughTheSilence(game, [&game, &clock] {
        game.services.MsgBox2(GameSummaryText(game, clock), 0, "Game Summary", 0);
    });
}

} // namespace vellumar
