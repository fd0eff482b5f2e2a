// The focus, skip, heading and step keys: which unit has the keyboard's attention, the
// unit and cell reports of Tab, the automatic-move switch, skipping, one-cell moves,
// headings and cursor steps.
#include <array>

#include "app/program.h"
#include "audio/announce.h"
#include "audio/cues.h"
#include "input/key_commands.h"
#include "input/order_key_common.h"
#include "movement/one_cell_move.h"
#include "movement/order_commands.h"
#include "reports/cell_report.h"
#include "reports/unit_names.h"
#include "reports/unit_reports.h"
#include "reports/where_am_i.h"
#include "world/cell_occupants.h"
#include "world/cursor.h"

namespace vellumar {
namespace {

constexpr int16_t kNextUnit = 75;
constexpr int16_t kFocusHolder = 1075;
constexpr int16_t kAutoMoveSwitch = 2075;
constexpr int16_t kTab = 9;
constexpr int16_t kWhereAmI = 1009;
constexpr int16_t kSkipUnit = 2032;
constexpr int16_t kSkipCarried = 1032;
constexpr int16_t kShiftValues = 1000;
constexpr int16_t kControlValues = 2000;
constexpr double kQuickTabSeconds = 0.3; // a second Tab within this asks for the cell

constexpr std::string_view kBeginGameHint =
    "When you have the people you want, go to the multi-user menus, select \"game\", and "
    "then select \"Begin Game\"";
constexpr std::string_view kNoMovesLeft = "No more moves for this time period";

struct CursorStep {
    int16_t keyCode;
    int16_t dx;
    int16_t dy;
};
// The direction keys: U, I, O, L, ".", ",", M, J from north-west round to west.
constexpr std::array<CursorStep, 8> kCursorSteps{{
    {kKeyNorthWest, -1, 1},
    {kKeyNorth, 0, 1},
    {kKeyNorthEast, 1, 1},
    {kKeyEast, 1, 0},
    {kKeySouthEast, 1, -1},
    {kKeySouth, 0, -1},
    {kKeySouthWest, -1, -1},
    {kKeyWest, -1, 0},
}};

const CursorStep* StepOf(int16_t keyCode) {
    for (const CursorStep& step : kCursorSteps) {
        if (step.keyCode == keyCode) return &step;
    }
    return nullptr;
}

// The cursor one cell in the key's direction, kept on the map; the new cell is reported.
void StepCursor(Game& game, const CursorStep& step) {
    const CellCoord previous = game.MapCursor;
    game.MapCursor.x = static_cast<int16_t>(previous.x + step.dx);
    game.MapCursor.y = static_cast<int16_t>(previous.y + step.dy);
    ClampCursor(game, previous.x, previous.y);
    game.services.SetCursor(game.MapCursor.x, game.MapCursor.y);
}

// K: speech back on, the focus given back to the unit the cursor left, and the movement
// tick asked to hand the focus to the next unit awaiting orders.
void NextUnit(Program& program, Game& game) {
    if (game.Movement.MoveLock != 0) {
        if (game.LocalPlayer == 1) SayText(game, kBeginGameHint);
        return;
    }
    game.Announcements.QuietFlag = 0;
    game.OrderKeys.PeriodEndQuiet = 0;
    game.Tick.LastFocusUnit = 0;
    game.Cues.LastAnnouncedUnit = 0;
    if (game.SelectedUnit == 0) game.SelectedUnit = program.Keyboard.LastSelectedUnit;
    if (!IsOwnUnit(game, game.SelectedUnit)) game.SelectedUnit = 0;
    game.Movement.MovementTickRequested = -1;
}

// Shift+K: the focus goes to the unit shown on the focused unit's cell (its carrier or
// city, or itself), and where it is is said.
void FocusHolder(Game& game) {
    if (game.SelectedUnit == 0 || RefuseStaleSelection(game)) return;
    const int16_t shown = CellOccupant(game, game.SelectedUnit, -1);
    if (game.Units.IsUnit(shown)) game.SelectedUnit = shown;
    const int16_t unit = game.SelectedUnit;
    SayText(game, UnitName(game, unit) + FormatAtCoordinates(game.Units.Position[unit], -1, 0));
}

void SwitchAutoMove(Game& game) {
    int16_t& autoMove = game.Movement.AutoMove;
    autoMove = autoMove != 0 ? 0 : -1;
    if (autoMove == 0) return SayText(game, "Auto Move off.");
    SayText(game, "Auto Move on.");
    game.Movement.MovementTickRequested = -1;
    game.Queue.MoveQueueCount = -1;
}

// Tab: the focused unit after a short wait, or the cursor cell at once on a quick second
// press or with no unit focused. The wait lets a second Tab in, which runs inside it.
void Tab(Program& program, Game& game) {
    game.Tick.LastFocusUnit = 0;
    if (RefuseStaleSelection(game)) return;
    const double now = game.services.KeySeconds();
    const double elapsed = now - game.OrderKeys.LastTabTime;
    if ((elapsed > 0 && elapsed <= kQuickTabSeconds) || game.SelectedUnit == 0) {
        if (program.Keyboard.Hooks.StopSpeech) program.Keyboard.Hooks.StopSpeech();
        return SpeakCellReport(game);
    }
    game.OrderKeys.LastTabTime = now;
    game.services.PauseWithInterrupt(kQuickTabSeconds, true, false, true);
    // A key pressed during the wait may have moved the focus or removed the unit.
    if (game.SelectedUnit == 0 || RefuseStaleSelection(game)) return;
    SpeakCurrentUnit(game);
}

// Ctrl+Space: the focused unit, else the own unit the cursor cell shows, skips its turn.
void SkipUnit(Game& game) {
    if (RefuseStaleSelection(game) || OrderKeysBusy(game)) return;
    int16_t unit = game.SelectedUnit;
    if (unit == 0) unit = UnitShownAtCursor(game);
    if (!IsOwnUnit(game, unit)) return;
    game.SelectedUnit = unit;
    MoveUnitOneCell(game, kKeySpace);
}

// Shift+Space: every unit the cursor cell's unit holds skips its turn, when the focused
// unit is one of them.
void SkipCarriedUnits(Game& game) {
    if (RefuseStaleSelection(game) || OrderKeysBusy(game)) return;
    if (game.SelectedUnit == 0 || IsUnitCarried(game, game.SelectedUnit, -1) == 0) {
        PlayErrorSound(game);
    } else {
        const int16_t holder = UnitShownAtCursor(game);
        for (int16_t u = game.Units.CityCount + 1; u <= game.Units.UnitCount; ++u) {
            if (!game.Units.IsUnit(u) || !(game.Units.Position[u] == game.MapCursor)) continue;
            if (UnitCanHoldUnit(game, holder, u) == 0) continue;
            game.SelectedUnit = u;
            MoveUnitOneCell(game, kKeySpace);
        }
    }
    game.SelectedUnit = 0;
    RequestTickUnderAutoMove(game);
}

// The unit a one-cell move key moves: the focused unit, else the player's own moving unit
// the cursor cell shows, when it has moves left. 0 after a refusal.
int16_t ChooseFocusUnitAtCursor(Game& game) {
    auto& units = game.Units;
    const int16_t selected = game.SelectedUnit;
    if (units.IsUnit(selected) && units.Position[selected] == game.MapCursor) return selected;
    const CellCoord cursor = game.MapCursor;
    const int16_t shown = UnitShownAtCursor(game);
    if (units.IsValidSlot(shown) && shown != 0 && !(units.Position[shown] == cursor)) {
        const CellCoord there = units.Position[shown];
        RefreshCellOccupant(game, cursor.x, cursor.y, -1);
        if (game.Map.OnMap(there.x, there.y)) RefreshCellOccupant(game, there.x, there.y, -1);
    }
    game.SelectedUnit = 0;
    if (!IsOwnUnit(game, shown) || game.TypeOf(shown).CityType != 0) {
        PlayErrorSound(game);
        return 0;
    }
    if (units.MovesUsed[shown] >= game.TypeOf(shown).Moves) {
        SayText(game, kNoMovesLeft);
        return 0;
    }
    game.SelectedUnit = shown;
    return shown;
}

void MoveOneCell(Game& game, int16_t keyCode) {
    if (RefuseStaleSelection(game) || OrderKeysBusy(game)) return;
    if (ChooseFocusUnitAtCursor(game) != 0) MoveUnitOneCell(game, keyCode);
}

void GiveHeading(Game& game, int16_t keyCode) {
    if (RefuseStaleSelection(game) || OrderKeysBusy(game)) return;
    if (game.SelectedUnit != 0) return SetUnitHeading(game, keyCode, game.SelectedUnit);
    OrderSetHeading(game, keyCode, game.MapCursor.x, game.MapCursor.y);
}

} // namespace

void RunFocusStepKey(Program& program, Game& game, int16_t value) {
    switch (value) {
    case kNextUnit:
        return NextUnit(program, game);
    case kFocusHolder:
        return FocusHolder(game);
    case kAutoMoveSwitch:
        return SwitchAutoMove(game);
    case kTab:
        return Tab(program, game);
    case kWhereAmI:
        return SpeakWhereAmI(game);
    case kSkipUnit:
        return SkipUnit(game);
    case kSkipCarried:
        return SkipCarriedUnits(game);
    default:
        break;
    }
    const int16_t keyCode = static_cast<int16_t>(value % kShiftValues);
    const CursorStep* step = StepOf(keyCode);
    if (step == nullptr) return;
    if (value >= kControlValues) return MoveOneCell(game, keyCode);
    if (value >= kShiftValues) return GiveHeading(game, keyCode);
    StepCursor(game, *step);
}

} // namespace vellumar
