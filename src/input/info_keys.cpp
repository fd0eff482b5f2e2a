// The information, chat, naming, sentry, roam, pause, production and debug keys: spoken
// reports and summary lists, the menus opened straight from the game, and the orders and
// switches that take no target cell.
#include <array>
#include <string>

#include "app/program.h"
#include "audio/announce.h"
#include "audio/cues.h"
#include "combat/production.h"
#include "gamestate/packed_string.h"
#include "input/key_commands.h"
#include "input/order_key_common.h"
#include "movement/order_commands.h"
#include "net/unit_state_messages.h"
#include "reports/map_summaries.h"
#include "reports/surroundings.h"
#include "reports/unit_list.h"
#include "reports/unit_reports.h"
#include "reports/where_am_i.h"
#include "world/area_names.h"
#include "world/sightings.h"
#include "world/unit_naming.h"

namespace vellumar {
namespace {

constexpr int16_t kServerSendToGame = 1;
constexpr int16_t kSSChat = 4;
constexpr int16_t kSSPause = 6;
constexpr int16_t kDirectionMenuX = 88;
constexpr int16_t kDirectionMenuC = 67;
constexpr std::string_view kDebugMenu = "DEBUG//00";
constexpr int kCueVolume = -800;

bool RemoteGame(const Game& game) {
    return game.Announcements.RemoteGame != 0;
}

const std::string& Handle(const Game& game, int16_t player) {
    return game.Players[static_cast<size_t>(player)].GamerHandle;
}

// A door the front end has not fitted is refused aloud rather than left silent.
template <typename... Args>
void ThroughDoor(Game& game, const std::function<void(Args...)>& door, Args... args) {
    if (door)
        door(args...);
    else
        PlayErrorSound(game);
}

struct MenuKey {
    int16_t value;
    std::string_view menuId;
};
constexpr std::array<MenuKey, 5> kMenuKeys{{
    {4112, "INFORMATION//UN"},
    {2067, "REMOTE//CH"},
    {186, "MENU//MU"},
    {kDirectionMenuX, "DIRECTIONS//00"},
    {kDirectionMenuC, "DIRECTIONS//00"},
}};

bool MenuKeyRun(Program& program, int16_t value) {
    for (const MenuKey& key : kMenuKeys) {
        if (key.value != value) continue;
        if (value == kDirectionMenuX || value == kDirectionMenuC)
            program.Menus.DirectionMenuMode = value;
        MenuRoutine(program, key.menuId, 1);
        return true;
    }
    return false;
}

// Ctrl+/: the number and stored name of the unit the cell shows (else the focused one).
void SpeakUnitNumber(Game& game) {
    int16_t unit = UnitShownAtCursor(game);
    if (unit == 0) unit = game.SelectedUnit;
    if (!game.Units.IsValidSlot(unit) || unit == 0) return;
    SayText(game,
            "#" + std::to_string(unit) + " " + game.Units.UnitName[static_cast<size_t>(unit)]);
}

bool Charted(const Game& game) {
    const CellCoord c = game.MapCursor;
    if (!game.Map.OnMap(c.x, c.y)) return false;
    return game.Map.At(c).Charted[static_cast<size_t>(game.LocalPlayer)] != 0;
}

void Naming(Game& game, int16_t value) {
    if (!Charted(game)) return PlayErrorSound(game);
    NameUnitOrCell(game, value);
    RequestTickUnderAutoMove(game);
}

// R: the order is said as the other standing orders are, beside the success cue; a cell
// without an own unit answers with the error sound.
void Roam(Game& game) {
    const int16_t unit = SelectedOrShownUnit(game);
    if (!IsOwnUnit(game, unit)) return PlayErrorSound(game);
    game.SelectedUnit = unit;
    if (RoamCommand(game, unit) != 0)
        AnnounceMessage(game, UnitNameForPlayer(game, unit, -1, 0) + " set to Roaming.", -1);
}

// P: pause or resume; in a network game every player is told, and only the player who
// paused or the host may resume.
void Pause(Program& program, Game& game) {
    int16_t& paused = program.Keyboard.GamePaused;
    std::string& pausedBy = program.KeyCommands.PausedBy;
    const std::string& own = Handle(game, game.LocalPlayer);
    if (!RemoteGame(game)) {
        paused = paused != 0 ? 0 : -1;
        if (paused != 0) {
            SayText(game, "Paused");
            return game.services.SilenceThemeMusic();
        }
        game.services.RestoreThemeMusic();
        return SayText(game, "Unpaused");
    }
    if (paused != 0) {
        if (pausedBy != own && game.LocalPlayer != 1)
            return SayText(game, "Pause performed by another player");
        paused = 0;
        game.services.RestoreThemeMusic();
        SayText(game, "unpaused");
    } else {
        paused = -1;
        pausedBy = own;
        SayText(game, "Paused");
        game.services.SilenceThemeMusic();
    }
    const std::string& host = Handle(game, 1);
    game.services.SendGameMessage(kServerSendToGame, kSSPause, host, "",
                                  PackInteger(static_cast<int16_t>(paused), 1));
    const std::string& name = game.Players[static_cast<size_t>(game.LocalPlayer)].DisplayName;
    game.services.SendGameMessage(kServerSendToGame, kSSChat, host, "Server",
                                  name +
                                      (paused != 0 ? " paused the game." : " unpaused the game."));
}

void RefuseProduction(Game& game) {
    PlayErrorSound(game);
    RequestTickUnderAutoMove(game);
}

// Another unit of the producer's type on its cell already builds works (a negative code).
bool TwinBuildsWorks(const Game& game, int16_t producer) {
    const UnitTable& units = game.Units;
    for (int16_t other : units.SlotsAt(units.Position[static_cast<size_t>(producer)])) {
        if (other == producer || units.UnitType[other] == 0) continue;
        if (units.UnitType[other] == units.UnitType[producer] && units.Production[other] < 0)
            return true;
    }
    return false;
}

// Progress on a unit type would be lost: asks first. True to go on.
bool AgreesToLoseProgress(Game& game, int16_t producer) {
    const UnitTable& units = game.Units;
    const auto u = static_cast<size_t>(producer);
    if (units.ProductionProgress[u] <= 0 || units.Production[u] <= 0) return true;
    game.Announcements.QuietFlag = 0;
    // The plural ends its sentence: the next one opens after a full stop and a blank.
    const std::string text = UnitName(game, producer) + " is currently producing " +
                             game.Rules.Type(units.Production[u]).NamePlural +
                             ". You have already spent " +
                             std::to_string(units.ProductionProgress[u]) +
                             " time units building one. This will be lost if you continue. Go "
                             "ahead anyway?";
    constexpr int16_t kYesNoCancel = 3;
    return game.services.MsgBox2(text, kYesNoCancel, "Change Production", kAnswerNo) == kAnswerYes;
}

// Shift+P: what the producer on the cursor cell (or the focused one) builds next.
void ChangeProduction(Game& game) {
    const int16_t u = SelectedOrShownUnit(game);
    const bool building = game.MapBuilderMode != 0;
    if (!game.Units.IsUnit(u) || game.TypeOf(u).BuildList.empty()) return RefuseProduction(game);
    if (game.Units.Owner[static_cast<size_t>(u)] != game.LocalPlayer && !building)
        return RefuseProduction(game);
    if (!building) {
        if (TwinBuildsWorks(game, u)) {
            SayText(game, "Two units in one cell can not both build this terrain or mines");
            return RefuseProduction(game);
        }
        if (!AgreesToLoseProgress(game, u)) return;
    }
    ChooseProduction(game, game.LocalPlayer, u);
    if (RemoteGame(game) && game.LocalPlayer != 1) {
        constexpr int16_t kSendToOneGamer = 2;
        game.services.SendGameMessage(kSendToOneGamer, kSSGameMessaging, Handle(game, 1), "",
                                      UnitStateItem(game, u));
    }
    RequestTickUnderAutoMove(game);
}

// The debug keys exist only where the player switched them on in his settings, and never
// in a game played with others. 7115 opens the lock with the setting's password, or
// closes it again.
bool DebugKeysAvailable(const Program& program, const Game& game) {
    return program.KeyCommands.DebugKeysAllowed != 0 && !RemoteGame(game);
}

void DebugLock(Program& program, Game& game) {
    CommandKeyState& keys = program.KeyCommands;
    if (!DebugKeysAvailable(program, game)) return PlayErrorBoop(game);
    if (keys.DebugUnlocked != 0) {
        keys.DebugUnlocked = 0;
        game.UnitsOnMap.DebugSwitch = 0;
        return PlaySuccessCue(game, kCueVolume);
    }
    const std::string typed = keys.Doors.AskPassword ? keys.Doors.AskPassword("Password") : "";
    const bool right = !keys.DebugLockAnswer.empty() && typed == keys.DebugLockAnswer;
    if (!right) return PlayErrorSound(game);
    keys.DebugUnlocked = -1;
    PlaySuccessCue(game, kCueVolume);
}

void DebugMenu(Program& program, Game& game) {
    if (!DebugKeysAvailable(program, game) || program.KeyCommands.DebugUnlocked == 0)
        return PlayErrorBoop(game);
    MenuRoutine(program, kDebugMenu, 1);
}

bool ReportKey(Program& program, Game& game, int16_t value) {
    CommandKeyDoors& doors = program.KeyCommands.Doors;
    const CellCoord c = game.MapCursor;
    switch (value) {
    case 65:
        SpeakSurroundings(game, SelectedOrShownUnit(game), 0);
        return true;
    case 72:
        ThroughDoor(game, doors.DisplayHistory, int16_t{0});
        return true;
    case 113:
        ListMapRegionSummary(game);
        return true;
    case 1113:
        ListUnitCountsByType(game, 1, -1);
        return true;
    case 4113:
        ListUnitCountsByType(game, 2, -1);
        return true;
    case 2113:
        SayText(game, SpeakDistancesFromHere(game, c.x, c.y, 1));
        return true;
    case 3113:
        SayText(game, SpeakDistancesFromHere(game, c.x, c.y, 2));
        return true;
    case 4071:
        SpeakConvoyStatus(game);
        return true;
    case 1191:
        SpeakGameSummary(game, doors.SummaryClock ? doors.SummaryClock() : GameSummaryClock{});
        return true;
    case 2191:
        SpeakUnitNumber(game);
        return true;
    case 7082: // recomputes all the player sees; the cue tells it is done
        UpdateSightings(game, 0, game.LocalPlayer);
        PlaySuccessCue(game, kCueVolume);
        return true;
    case 3082:
        ThroughDoor(game, doors.ReplyToChat);
        return true;
    default:
        if (value < 115 || value > 119) return false;
        SpeakUnitStatus(game, value);
        return true;
    }
}

} // namespace

void RunInformationKey(Program& program, Game& game, int16_t value) {
    if (ReportKey(program, game, value) || MenuKeyRun(program, value)) return;
    switch (value) {
    case 78:
    case 1078:
        return Naming(game, value);
    case 83:
        SentryCommand(game, game.LocalPlayer, false, false);
        return;
    case 1083:
        SentryCommand(game, game.LocalPlayer, true, false);
        return;
    case 2083:
        SentryCommand(game, game.LocalPlayer, false, true);
        return;
    case 82:
        return Roam(game);
    case 2082:
        OrderMoveRandomly(game);
        return;
    case 80:
        return Pause(program, game);
    case 1080:
        return ChangeProduction(game);
    case 7115:
        return DebugLock(program, game);
    case 7114:
        return DebugMenu(program, game);
    default:
        return;
    }
}

} // namespace vellumar
