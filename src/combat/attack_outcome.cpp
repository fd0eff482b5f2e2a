/*
 * Settles a lost fight in one pass: ResolveAttackOutcome takes a snapshot of both sides, sends the
 * notices and the sound, then follows one of three branches: an attacker lost against a city, a
 * loss without a winner, or a win by an ordinary unit. Only the last can capture; the others
 * remove the loser and what it could hold on its cell. Messages go out before the units they name
 * are removed or change owner. The cells are refreshed last, when owners and positions are final.
 */
#include "combat/attack_outcome.h"

#include <algorithm>
#include <vector>

#include "audio/announce.h"
#include "combat/combat_sounds.h"
#include "combat/queued_events.h"
#include "combat/unit_removal.h"
#include "movement/path_pool.h"
#include "reports/unit_names.h"
#include "world/cell_occupants.h"
#include "world/unit_creation.h"
#include "world/unit_naming.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

// Taken before anything changes, so the texts, the sounds and the elimination check still have the
// former owner and cell after the loser is removed or the city has changed hands. Without a
// winner, winnerOwner and winnerType stay 0 as well.
struct Sides {
    int16_t loser = 0;
    int16_t winner = 0; // 0: none
    int16_t loserOwner = 0;
    int16_t loserType = 0;
    int16_t winnerOwner = 0;
    int16_t winnerType = 0;
    CellCoord loserCell;
    std::string place; // " at x, y" of the loser's cell
};

std::string Name(const Game& game, int16_t unit, int16_t player) {
    return UnitNameForPlayer(game, unit, player, 0);
}

// Sends each of the two owners, loser's first, the text built with his own names.
template <typename Build> void TellBoth(Game& game, const Sides& s, Build build) {
    for (const int16_t player : {s.loserOwner, s.winnerOwner})
        SendPlayerMessage(game, build(player), player);
}

bool IsCityType(const Game& game, int16_t unit) {
    return game.TypeOf(unit).CityType != 0;
}

std::vector<int16_t> NonCityUnitsAt(const Game& game, CellCoord cell) {
    // The units are copied into a list of their own, so callers can remove units or change their
    // owner while they walk it. Slots up to CityCount hold cities and are left out.
    const auto slots = game.Units.SlotsAt(cell);
    std::vector<int16_t> found;
    for (const int16_t unit : slots)
        if (unit > game.Units.CityCount) found.push_back(unit);
    return found;
}

void BystanderNotices(Game& game, const Sides& s) {
    const UnitTable& units = game.Units;
    // Only a unit beaten by another unit is reported to bystanders; a city's capture and a loss
    // without a winner are not.
    if (s.winner == 0 || s.loser <= units.CityCount) return;
    const int16_t local = game.LocalPlayer;
    if (s.loserOwner != local && s.winnerOwner != local)
        AnnounceMessage(
            game, Name(game, s.loser, local) + " destroyed by " + Name(game, s.winner, local), -1);
    if (game.Announcements.RemoteGame == 0) return;
    const auto playerName = [&](int16_t owner) {
        return IsPlayerIndex(owner) ? game.Players[owner].PlayerName : std::string();
    };
    // One text serves every receiver, so it gives player names and plain unit names instead of the
    // names as one player sees them. An owner that is not a player index gets an empty name.
    const std::string text = playerName(s.loserOwner) + " " + units.UnitName[s.loser] +
                             " destroyed by " + playerName(s.winnerOwner) + " " +
                             units.UnitName[s.winner];
    const int16_t last = std::min<int16_t>(game.PlayerCount, kMaxPlayers);
    for (int16_t p = 1; p <= last; ++p) {
        // The local player was dealt with above, and the two owners get their own message from the
        // branch that settles the loss.
        if (p == local || p == s.loserOwner || p == s.winnerOwner) continue;
        if (game.Players[p].IsComputer != 0 || game.Players[p].GamerHandle.empty()) continue;
        game.services.SendGameMessage(kServerSendToGamer, kGameOpMessaging,
                                      game.Players[p].GamerHandle, "", AnnounceItem(text));
    }
}

void DebugLines(Game& game, const Sides& s) {
    // The log hook may be unset, and calling it then would fail.
    if (!game.Announcements.WriteDebugLog) return;
    const auto line = [&](int16_t unit, int16_t owner, int16_t type, const char* role) {
        game.Announcements.WriteDebugLog("***" + std::to_string(unit) + " player " +
                                         std::to_string(owner) + " " + game.Rules.Type(type).Name +
                                         role);
    };
    line(s.loser, s.loserOwner, s.loserType, " attacked");
    if (s.winner != 0) line(s.winner, s.winnerOwner, s.winnerType, " attacker");
}

// What the loser carries is lost with it, unless it stood in a city or base.
void CargoRule(Game& game, int16_t actingPlayer, const Sides& s) {
    const UnitTable& units = game.Units;
    if (game.Rules.Type(s.loserType).ContainList.empty()) return;
    const MapCell* cell = game.Map.Find(s.loserCell.x, s.loserCell.y);
    // With a city on top of the cell, the other units there stand in the city and not in the
    // loser, so they survive it.
    if (cell != nullptr && IsCityType(game, cell->TopUnit)) return;
    for (const int16_t unit : NonCityUnitsAt(game, s.loserCell)) {
        // The list was made before the first removal, so each slot is checked again for a unit
        // still in it.
        if (unit == s.loser || units.UnitType[unit] == 0) continue;
        // Cargo is judged by what the loser could hold, not by the Carrier field, and the owner is
        // not compared here. The test needs the loser's slot intact, which is why callers remove
        // the loser only after this rule.
        if (UnitCanHoldUnit(game, s.loser, unit) == 0) continue;
        if (s.winner != 0)
            TellBoth(game, s, [&](int16_t p) {
                return Name(game, unit, p) + " destroyed by " + Name(game, s.winner, p) + s.place;
            });
        RemoveUnit(game, actingPlayer, unit);
    }
}

// The units inside a captured city that cannot defend it change sides.
void ContentsRule(Game& game, const Sides& s) {
    UnitTable& units = game.Units;
    const bool remote = game.Announcements.RemoteGame != 0;
    for (const int16_t unit : NonCityUnitsAt(game, s.loserCell)) {
        if (unit == s.loser || units.UnitType[unit] == 0) continue;
        // Units able to defend a city are passed over here and keep their owner.
        if (units.Owner[unit] == s.winnerOwner || game.TypeOf(unit).CanDefendCity != 0) continue;
        TellBoth(game, s, [&](int16_t p) {
            return Name(game, unit, p) + " is captured by " + Name(game, s.winner, p);
        });
        units.Owner[unit] = s.winnerOwner;
        units.Production[unit] = 0;
        // Queued after the owner has changed, with both the old and the new owner passed along.
        if (remote) QueueUnitStateUpdate(game, unit, s.loserOwner, s.winnerOwner);
        units.Mission[unit] = 0;
        ClearUnitOrders(game, unit);
    }
}

void CaptureCity(Game& game, const Sides& s) {
    UnitTable& units = game.Units;
    const bool remote = game.Announcements.RemoteGame != 0;
    const int16_t city = s.loser;
    // SetPosition below overwrites the winner's cell, and the cell it leaves must be refreshed
    // too.
    const CellCoord winnerFrom = units.Position[s.winner];
    units.Owner[city] = s.winnerOwner;
    units.SetPosition(s.winner, s.loserCell);
    if (remote) {
        QueueUnitStateUpdate(game, city, s.winnerOwner, s.winnerOwner);
        QueueUnitStateUpdate(game, s.winner, s.winnerOwner, s.winnerOwner);
    }
    FreeUnitPath(game, city);
    RefreshCellOccupant(game, s.loserCell.x, s.loserCell.y, -1);
    RefreshCellOccupant(game, winnerFrom.x, winnerFrom.y, -1);
    if (remote) {
        const int16_t last = std::min<int16_t>(game.PlayerCount, kMaxPlayers);
        // Each human player on another machine gets the same item: the kind, the new owner and the
        // city, packed in widths 1, 1 and 2.
        for (int16_t p = 1; p <= last; ++p)
            if (game.Players[p].IsComputer == 0 && p != game.LocalPlayer)
                game.Announcements.PendingNotifications[p] += PackInteger(kUnitOwnerItemKind, 1) +
                                                              PackInteger(s.winnerOwner, 1) +
                                                              PackInteger(city, 2);
    }
    SetUnitOwner(game, s.winnerOwner, city);
    ClearUnitOrders(game, s.winner);
    // By now the city's Owner is the winner, so the player who may be out of the game has to come
    // from the snapshot.
    CheckPlayerEliminated(game, s.loserOwner);
}

} // namespace

void ResolveAttackOutcome(Game& game, int16_t actingPlayer, int16_t loser, int16_t winner,
                          std::string& text, int16_t event) {
    UnitTable& units = game.Units;
    if (!units.IsUnit(loser)) return;
    Sides s;
    s.loser = loser;
    // A winner that is not a live unit counts as none, so the loss is told as one without an
    // attacker.
    s.winner = winner > 0 && units.IsUnit(winner) ? winner : 0;
    s.loserOwner = units.Owner[loser];
    s.loserType = units.UnitType[loser];
    if (s.winner != 0) {
        s.winnerOwner = units.Owner[s.winner];
        s.winnerType = units.UnitType[s.winner];
    }
    s.loserCell = units.Position[loser];
    s.place = FormatAtCoordinates(s.loserCell, -1, -1);

    BystanderNotices(game, s);
    PlayCombatSound(game, event, s.winnerOwner, s.winnerType, s.loserOwner, s.loserType);
    DebugLines(game, s);

    // A city as winner means that the loser attacked it and died. This branch words its own
    // message and neither reads nor fills `text`.
    if (s.winner != 0 && IsCityType(game, s.winner)) {
        TellBoth(game, s, [&](int16_t p) {
            return Name(game, loser, p) + " destroyed while attacking " + Name(game, s.winner, p) +
                   s.place;
        });
        CargoRule(game, actingPlayer, s);
        RemoveUnit(game, actingPlayer, loser);
    } else if (s.winner == 0) {
        if (text.empty()) text = "destroyed";
        SendPlayerMessage(game, Name(game, loser, s.loserOwner) + " " + text + s.place,
                          s.loserOwner);
        CargoRule(game, actingPlayer, s);
        RemoveUnit(game, actingPlayer, loser);
    } else {
        const bool capture = IsCityType(game, loser);
        if (text.empty()) text = capture ? "occupied by" : "destroyed by";
        TellBoth(game, s, [&](int16_t p) {
            return Name(game, loser, p) + " " + text + " " + Name(game, s.winner, p) + s.place;
        });
        if (capture) {
            // The contents change sides before the city does, while the winner still stands on its
            // old cell. The city itself is not removed.
            ContentsRule(game, s);
            CaptureCity(game, s);
        } else {
            CargoRule(game, actingPlayer, s);
            RemoveUnit(game, actingPlayer, loser);
        }
    }

    RefreshCellOccupant(game, s.loserCell.x, s.loserCell.y, -1);
    if (s.winner != 0 && units.UnitType[s.winner] > 0) {
        // Read afresh, because a capture has moved the winner onto the loser's cell; after an
        // ordinary win it is still where it fought from.
        const CellCoord at = units.Position[s.winner];
        RefreshCellOccupant(game, at.x, at.y, -1);
    }
}

} // namespace vellumar
