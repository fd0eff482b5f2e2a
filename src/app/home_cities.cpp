/*
 * Spreads the players' home cities over a map and settles who plays which side. For the cities, a
 * distance table is built, candidates are ranked by mean distance, and a backtracking search looks
 * for the set whose closest pair is farthest apart. The side choice runs on pick lists, whose
 * answers edit the player records, PlayerCount and the units directly. Both halves rely on cities
 * holding the unit slots 1 to CityCount.
 */
#include "app/home_cities.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/map_shapes.h"
#include "audio/announce.h"

namespace vellumar {

namespace {

constexpr int kMaxCandidates = 20;
constexpr std::string_view kYourSide = "Your";
constexpr int16_t kHighPriority = -1;
constexpr int16_t kScoreStart = 200;

// State shared by the levels of one search. The numbers in chosen and current are positions in the
// candidate order, not city numbers; best is the score of chosen and also the bar that further
// distances must exceed.
struct Search {
    Game& game;
    std::vector<std::vector<int16_t>> distance; // by candidate position 0..N-1
    int members;
    int16_t best = 0;
    std::array<int, kMaxPlayers> chosen{};
    std::array<int, kMaxPlayers> current{};
    double start = 0;
    bool timedOut = false;
};

std::vector<std::vector<int16_t>> CityDistances(const Game& game) {
    const int16_t cities = game.Units.CityCount;
    // On a 100 by 50 map extra is 150 / 2 / 5 = 15, so cities 12 apart with different
    // AreaNumber[0] count as 27. Row and column 0 stay unused, as cities count from 1.
    const double extra = (game.Map.Width() + game.Map.Height()) / 2.0 / 5.0;
    std::vector<std::vector<int16_t>> d(cities + 1, std::vector<int16_t>(cities + 1, 0));
    for (int16_t i = 1; i <= cities; ++i) {
        for (int16_t j = 1; j <= cities; ++j) {
            d[i][j] = UnitDistance(game, i, j);
            const CellCoord a = game.Units.Position[i], b = game.Units.Position[j];
            if (game.Map.OnMap(a.x, a.y) && game.Map.OnMap(b.x, b.y) &&
                game.Map.At(a).AreaNumber[0] != game.Map.At(b).AreaNumber[0])
                d[i][j] = static_cast<int16_t>(Nearest(extra + d[i][j]));
        }
    }
    return d;
}

// Cities ordered from the largest mean distance to the smallest (equal means: the higher
// city first). A city with no distance above the threshold gets a mean of 0.
std::vector<int16_t> CandidateOrder(const Game& game, const std::vector<std::vector<int16_t>>& d) {
    const int16_t cities = game.Units.CityCount;
    // Near neighbours are left out of the mean: on a 100 by 50 map only distances above 25 count,
    // so a city with distances 10, 30 and 40 gets 35.
    const double threshold = (game.Map.Width() + game.Map.Height()) / 2.0 / 3.0;
    std::vector<std::pair<int16_t, int16_t>> keyed; // (mean, city)
    for (int16_t i = 1; i <= cities; ++i) {
        int32_t sum = 0, count = 0;
        for (int16_t j = 1; j <= cities; ++j)
            if (d[i][j] > threshold) sum += d[i][j], ++count;
        keyed.emplace_back(
            static_cast<int16_t>(count == 0 ? 0 : Nearest(static_cast<double>(sum) / count)), i);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](auto a, auto b) { return a.first < b.first; });
    std::reverse(keyed.begin(), keyed.end());
    std::vector<int16_t> order;
    for (auto [mean, city] : keyed)
        order.push_back(city);
    return order;
}

// Fills the places from level on with candidates at position from or later. Positions only rise
// within a set, so no set is tried in two orders, and a candidate too near one already placed cuts
// off the sets that would hold both.
void Visit(Search& s, int level, int from) {
    const int n = static_cast<int>(s.distance.size());
    for (int p = from; p < n && !s.timedOut; ++p) {
        bool passes = true;
        for (int q = 0; q < level && passes; ++q)
            passes = s.distance[s.current[q]][p] > s.best;
        if (passes) {
            s.current[level] = p;
            if (level + 1 == s.members) {
                int16_t score = kScoreStart;
                for (int a = 0; a < s.members; ++a)
                    for (int b = a + 1; b < s.members; ++b)
                        score = std::min(score, s.distance[s.current[a]][s.current[b]]);
                // Never lower than before, but it can be equal: if the first two are 10 apart, a
                // third 20 from both scores 10, and a later third 11 from both passes the test and
                // scores 10 again, replacing the set.
                s.best = score;
                s.chosen = s.current;
            } else {
                Visit(s, level + 1, p + 1);
            }
        }
        // Two players mean at most 190 pairs of 20 candidates, so the clock is read only at the
        // third place. Once timedOut is set, the loops of the outer levels end too.
        if (level == 2 && s.members >= 3) {
            s.game.services.PauseWithInterrupt(0, true, false, false);
            // A program that is ending waits for no search: the best set so far serves.
            if (s.game.services.MonotonicSeconds() - s.start > kHomeCitySearchSeconds ||
                s.game.services.Ending())
                s.timedOut = true;
        }
    }
}

} // namespace

void ChooseHomeCities(Game& game, bool remoteGame) {
    // Taken before the distance table is built, so that work counts against the search time.
    const double start = game.services.MonotonicSeconds();
    int16_t& maxPlayers = game.GameWide.MaxPlayers;
    if (maxPlayers == 0) maxPlayers = game.PlayerCount;
    const int16_t cities = std::min(game.Units.CityCount, game.Units.UnitCount);
    if (maxPlayers < 1 || maxPlayers > kMaxPlayers || cities < maxPlayers) {
        game.services.Say("The map has too few cities to choose home cities.", 0);
        return;
    }
    if (remoteGame)
        AnnounceMessage(
            game, "Genrating map. Please wait, this may take a couple of seconds to a minute", -1);
    const auto d = CityDistances(game);
    std::vector<int16_t> order = CandidateOrder(game, d);
    order.resize(std::min<size_t>(order.size(), kMaxCandidates));
    Search s{game, {}, maxPlayers};
    s.start = start;
    s.distance.assign(order.size(), std::vector<int16_t>(order.size()));
    // From here on the search sees positions from 0; order turns them back into city numbers when
    // StartingCity is written.
    for (size_t a = 0; a < order.size(); ++a)
        for (size_t b = 0; b < order.size(); ++b)
            s.distance[a][b] = d[order[a]][order[b]];
    Visit(s, 0, 0);
    if (s.best == 0 && maxPlayers > 1) return; // no set beat a distance of 0
    for (int k = 0; k < maxPlayers; ++k)
        game.Players[k + 1].StartingCity = order[s.chosen[k]];
}

void SwapPlayerSides(Game& game, int16_t a, int16_t b) {
    if (!IsPlayerIndex(a) || !IsPlayerIndex(b) || a == b) return;
    PlayerRecord& pa = game.Players[a];
    PlayerRecord& pb = game.Players[b];
    if (game.GameWide.InitialPlacement != 0) {
        std::swap(pa.PlacementZoneTopLeft, pb.PlacementZoneTopLeft);
        std::swap(pa.PlacementZoneBottomRight, pb.PlacementZoneBottomRight);
    }
    // The else-if keeps a unit just given to b from going straight back to a. Units of owner 0 are
    // left alone.
    for (int16_t u = 1; u <= game.Units.UnitCount; ++u) {
        int16_t& owner = game.Units.Owner[u];
        if (owner == a && owner > 0)
            owner = b;
        else if (owner == b && owner > 0)
            owner = a;
    }
    std::swap(pa.StartingCity, pb.StartingCity);
    std::swap(pa.FactionName, pb.FactionName);
    std::swap(pa.PlayerName, pb.PlayerName);
}

namespace {

// "|name" per side; from the first side named "Your" on, sides are listed by number.
std::string SideList(const Game& game) {
    std::string list;
    // The sides Red, Your and Blue are listed as Red, Player 2 and Player 3.
    bool byNumber = false;
    for (int16_t i = 1; i <= game.PlayerCount && i <= kMaxPlayers; ++i) {
        byNumber = byNumber || game.Players[i].PlayerName == kYourSide;
        list += byNumber ? "|Player " + std::to_string(i) : "|" + game.Players[i].PlayerName;
    }
    return list;
}

// The position a pick list answered; 0 for Cancel or an answer that is no position.
int16_t PickedPosition(std::string_view answer) {
    int value = 0;
    for (char c : answer) {
        // The limit is tested before the next digit is added, so a long answer cannot overflow.
        // The result can still exceed kMaxPlayers, and callers check the range.
        if (c < '0' || c > '9' || value > kMaxPlayers) return 0;
        value = value * 10 + (c - '0');
    }
    return static_cast<int16_t>(value);
}

// No slot is shifted, so unit numbers still hold. Starting at slot 1 takes the side's cities too;
// CityCount + 1 spares them.
void RemovePlayersUnits(Game& game, int16_t player, int16_t firstSlot) {
    for (int16_t u = firstSlot; u <= game.Units.UnitCount; ++u)
        if (game.Units.Owner[u] == player) game.Units.UnitType[u] = 0;
}

// The values are the places of the answers in the question's text, counted from 1, so the two must
// change together.
enum SideChoice : int16_t { kComputerSide = 1, kEmptySide = 2, kRemovedSide = 3, kHumanSide = 4 };

// Who plays the sides 2 and up. False on Cancel; the counts of computer and human sides.
bool SettleOtherSides(Game& game, bool remoteGame, int& computers, int& humans) {
    game.GameWide.HasComputerPlayers = 0;
    for (PlayerRecord& player : game.Players)
        player.IsComputer = 0, player.AllyMask = 0;
    // Fixed before the loop, which sets PlayerCount to the latest side given to a computer or
    // human: of four sides, computer, empty and removed for 2 to 4 leave it at 2.
    const int16_t last = std::min<int16_t>(game.PlayerCount, kMaxPlayers);
    for (int16_t l = 2; l <= last; ++l) {
        std::string spec = "P:Select one of the following for " + game.Players[l].PlayerName +
                           "|Let the computer run this player|No player, but leave the " +
                           game.Rules.General.CityName + " units|Totaly remove the player";
        if (remoteGame) spec += "|Another human will play this unit";
        switch (PickedPosition(game.services.picklist(spec, -1, "null"))) {
        case kComputerSide:
            game.Players[l].IsComputer = -1;
            // The mask holds the side's own bit alone: side 3 gets 1 << 2 = 4.
            game.Players[l].AllyMask = static_cast<int16_t>(1 << (l - 1));
            game.PlayerCount = l;
            ++computers;
            break;
        case kEmptySide:
            RemovePlayersUnits(game, l, game.Units.CityCount + 1);
            break;
        case kRemovedSide:
            RemovePlayersUnits(game, l, 1);
            break;
        case kHumanSide:
            if (!remoteGame) return false;
            game.PlayerCount = l;
            ++humans;
            break;
        default:
            return false;
        }
    }
    return true;
}

} // namespace

int16_t ChooseSide(Game& game, int16_t pl, bool remoteGame) {
    // Only a remote game without a second human goes round again; the list is built anew because
    // the exchange may have swapped names.
    for (;;) {
        const std::string list = SideList(game);
        if (list.empty() || game.PlayerCount <= 1) return 0;
        const int16_t r = PickedPosition(game.services.picklist(
            "P:Which of the following would you like to play? " + list, -1, "null"));
        if (r < 1 || r > std::min<int16_t>(game.PlayerCount, kMaxPlayers)) return 0;
        if (r != pl) SwapPlayerSides(game, pl, r);
        if (game.PlayerCount == 2) {
            if (remoteGame) {
                game.GameWide.HasComputerPlayers = 0;
                for (PlayerRecord& player : game.Players)
                    player.IsComputer = 0, player.AllyMask = 0;
            } else {
                game.Players[2].AllyMask = 2, game.Players[1].AllyMask = 1;
                game.Players[2].IsComputer = -1;
                game.GameWide.HasComputerPlayers = -1;
            }
            return r;
        }
        int computers = 0, humans = 0;
        if (!SettleOtherSides(game, remoteGame, computers, humans)) return 0;
        game.GameWide.MaxPlayers = game.PlayerCount;
        if (remoteGame && humans == 0) {
            game.services.MsgBox2("Remote games must have at least two human players", kMsgBoxOk,
                                  "Error", kHighPriority);
            continue;
        }
        if (!remoteGame && computers == 0)
            game.services.MsgBox2("Local games must have at least one computer player", kMsgBoxOk,
                                  "Error", kHighPriority);
        return r;
    }
}

} // namespace vellumar
