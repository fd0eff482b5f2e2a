// The cursor, browse and menu keys: selecting the own unit under the cursor, page and
// edge jumps, browsing the recent contacts with the enemy, back to the last alert, going to
// typed coordinates, the game menus and the default sticky mode.
#include <algorithm>
#include <array>
#include <string>

#include "app/program.h"
#include "audio/cues.h"
#include "input/command_keys.h"
#include "input/key_commands.h"
#include "input/order_key_common.h"
#include "reports/surroundings.h"
#include "world/cursor.h"
#include "world/unit_naming.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

constexpr int16_t kEnter = 13;
constexpr int16_t kGoTo = 71;
constexpr int16_t kLastAlert = 7065;
constexpr int16_t kStickyMode = 4079;
constexpr int16_t kRingSlots = 20;
constexpr std::string_view kBackToLast = "Back to last contact";
constexpr std::string_view kNoAlertText = "No alert to go back to";

// The cursor put on a cell, then brought back onto the map (or the placement zone) and
// the cell reported.
void CursorTo(Game& game, int x, int y) {
    const CellCoord before = game.MapCursor;
    game.MapCursor = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    ClampCursor(game, before.x, before.y);
    game.services.SetCursor(game.MapCursor.x, game.MapCursor.y);
}

void SelectAtCursor(Game& game) {
    const int16_t unit = UnitShownAtCursor(game);
    if (!IsOwnUnit(game, unit)) return PlayErrorBoop(game);
    game.SelectedUnit = unit;
    if (UnitBombardsLeft(game, unit) > 0 && game.TypeOf(unit).MaxBombards > 0)
        game.Combat.BombardingUnit = unit;
    SayText(game, "selected");
}

// Page keys move CursorPageStep cells; with Shift to the map's edge. y grows northwards.
bool PageKey(Game& game, int16_t value) {
    const int step = game.GameWide.CursorPageStep;
    const CellCoord c = game.MapCursor;
    const int w = game.Map.Width(), h = game.Map.Height();
    switch (value) {
    case 33:
        CursorTo(game, c.x, c.y + step);
        return true;
    case 34:
        CursorTo(game, c.x, c.y - step);
        return true;
    case 36:
        CursorTo(game, c.x - step, c.y);
        return true;
    case 35:
        CursorTo(game, c.x + step, c.y);
        return true;
    case 1033:
        CursorTo(game, c.x, h);
        return true;
    case 1034:
        CursorTo(game, c.x, 1);
        return true;
    case 1036:
        CursorTo(game, 1, c.y);
        return true;
    case 1035:
        CursorTo(game, w, c.y);
        return true;
    default:
        return false;
    }
}

bool Lives(const Game& game, int16_t unit) {
    return game.Units.IsUnit(unit);
}

// Visits the contact slot the review position names; sets EventFound when it still
// names a unit.
void EventRingStep(Program& program, Game& game) {
    CombatEventHistory& ring = game.Combat.History;
    CombatEvent& slot = ring.Events[static_cast<size_t>(ring.ReviewIndex - 1)];
    const int16_t own = slot.OwnUnit, other = slot.OtherUnit;
    if (own == 0) return;
    if (!Lives(game, own) && !Lives(game, other)) {
        slot.OwnUnit = slot.OtherUnit = 0;
        return;
    }
    program.KeyCommands.EventFound = -1;
    const CellCoord before = game.MapCursor;
    auto settle = [&] {
        ClampCursor(game, before.x, before.y);
        game.services.SetCursor(game.MapCursor.x, game.MapCursor.y);
    };
    if (!Lives(game, own)) {
        SayText(game, "Your unit was destroyed");
        const int player = game.LocalPlayer;
        if (game.Units.LastSeenTime[static_cast<size_t>(other)][player] == 0) {
            SayText(game, "Enemy last seen at current position");
            game.MapCursor = slot.Cell;
        } else {
            SayText(game, "New location of enemy at current position");
            game.MapCursor = game.Units.LastSeenAt[static_cast<size_t>(other)][player];
        }
        return settle();
    }
    const std::string ownName = UnitNameForPlayer(game, own, game.LocalPlayer, 0);
    if (!Lives(game, other)) SayText(game, "Attacking enemy was destroyed by " + ownName);
    game.MapCursor = game.Units.Position[static_cast<size_t>(own)];
    if (UnitMovesLeft(game, own) > 0 || UnitBombardsLeft(game, own) > 0) {
        const bool still =
            Lives(game, other) && game.Units.Position[static_cast<size_t>(other)] == slot.Cell;
        SayText(game, still ? slot.Text : "Historical note: " + slot.Text);
        game.SelectedUnit = own;
        SpeakSurroundings(game, 0, 1);
    } else {
        SayText(game, " No moves left for " + ownName + " " + slot.Text);
    }
    settle();
}

// The contact keys: Ctrl+PageUp/PageDown step back and on (wrapping), Ctrl+Home/End
// start at the newest or oldest; each stops at the first slot that names a unit.
bool ContactKey(Program& program, Game& game, int16_t value) {
    int16_t& index = game.Combat.History.ReviewIndex;
    int16_t& found = program.KeyCommands.EventFound;
    found = 0;
    auto visit = [&](int16_t k) {
        index = k;
        EventRingStep(program, game);
        return found != 0;
    };
    switch (value) {
    case 2033:
        for (int i = 0; i < kRingSlots; ++i) {
            int16_t k = static_cast<int16_t>(index - 1);
            if (k < 1) k = kRingSlots;
            if (k == 1) SayText(game, kBackToLast);
            if (visit(k)) break;
        }
        return true;
    case 2034:
        for (int i = 0; i < kRingSlots; ++i) {
            int16_t k = static_cast<int16_t>(index + 1);
            if (k > kRingSlots) {
                k = 1;
                SayText(game, kBackToLast);
            }
            if (visit(k)) break;
        }
        return true;
    case 2036:
        for (int16_t k = 1; k <= kRingSlots && !visit(k); ++k) {}
        return true;
    case 2035:
        for (int16_t k = kRingSlots; k >= 1 && !visit(k); --k) {}
        return true;
    default:
        return false;
    }
}

void BackToLastAlert(Program& program, Game& game) {
    const AlertState& alert = game.UnitsOnMap.Alerts;
    if (alert.LastAlertText.empty()) {
        PlayErrorBoop(game);
        return SayText(game, kNoAlertText);
    }
    const CellCoord before = game.MapCursor;
    game.MapCursor = alert.LastAlertCell;
    if (Lives(game, alert.LastAlertUnit)) {
        game.SelectedUnit = alert.LastAlertUnit;
        game.OrderKeys.PathSettingUnit = alert.LastAlertUnit;
    }
    (void)program;
    SayText(game, alert.LastAlertText);
    ClampCursor(game, before.x, before.y);
    game.services.SetCursor(game.MapCursor.x, game.MapCursor.y);
}

// G: the cursor to typed coordinates; an answer that names no cell of the map is refused
// with the error sound and leaves the cursor.
void CoordinateJump(Game& game) {
    const std::string answer =
        game.services.InputBox2("Enter the X, Y coordinates:", "Go To", "", "");
    if (answer.empty()) return;
    const CellCoord cell = ParseCoordinates(answer);
    if (!game.Map.OnMap(cell.x, cell.y)) return PlayErrorSound(game);
    CursorTo(game, cell.x, cell.y);
}

struct MenuKey {
    int16_t value;
    std::string_view menuId;
    bool deeper; // opens one level below the current menu depth, else at depth 1
};
constexpr std::array<MenuKey, 5> kMenuKeys{{
    {120, "INFORMATION//00", true},
    {121, "COMMANDS//00", false},
    {122, "COMMANDS//ME", false},
    {123, "SURVEY//00", false},
    {4075, "LISTS//01", false},
}};

bool MenuKeyRun(Program& program, int16_t value) {
    for (const MenuKey& key : kMenuKeys) {
        if (key.value != value) continue;
        const int16_t depth =
            key.deeper ? static_cast<int16_t>(program.Menus.MenuDepth + 1) : int16_t{1};
        MenuRoutine(program, key.menuId, depth);
        return true;
    }
    return false;
}

void SwitchStickyMode(Game& game) {
    int16_t& sticky = game.Reports.UnitList.Select.DefaultStickyMode;
    sticky = sticky != 0 ? 0 : -1;
    SayText(game, sticky != 0 ? "Default Sticky Mode on" : "Default Sticky Mode off");
}

int DigitRunValue(std::string_view run) {
    // A run too long for a coordinate is out of range like any other number.
    if (run.size() > 6) return 1000000;
    int value = 0;
    for (char c : run)
        value = value * 10 + (c - '0');
    return value;
}

// The number a text begins with, as far as it has digits; 0 when it begins with none.
int LeadingNumber(std::string_view text) {
    const auto end =
        std::find_if(text.begin(), text.end(), [](char c) { return c < '0' || c > '9'; });
    return DigitRunValue(text.substr(0, static_cast<size_t>(end - text.begin())));
}

int16_t Coordinate(int value) {
    return static_cast<int16_t>(value > 32767 ? 32767 : value);
}

} // namespace

CellCoord ParseCoordinates(std::string_view answer) {
    int x = 0, y = 0;
    bool haveY = false;
    size_t runStart = 0, runLength = 0;
    for (size_t i = 0; i <= answer.size() && !haveY; ++i) {
        const bool digit = i < answer.size() && answer[i] >= '0' && answer[i] <= '9';
        if (digit) {
            if (runLength == 0) runStart = i;
            ++runLength;
            continue;
        }
        if (runLength > 0 && i < answer.size()) {
            const int value = DigitRunValue(answer.substr(runStart, runLength));
            if (x == 0) {
                x = value;
            } else {
                y = value;
                haveY = true;
            }
        }
        if (i < answer.size()) runLength = 0;
    }
    if (!haveY) {
        const bool endsInRun = runLength > 0 && runStart + runLength == answer.size();
        if (endsInRun && runLength == 4 && x == 0) {
            // Each half read as a number: "0a1234" gives no x, and so no cell.
            x = LeadingNumber(answer.substr(0, 2));
            y = LeadingNumber(answer.substr(answer.size() - 2));
        } else if (endsInRun) {
            y = DigitRunValue(answer.substr(runStart, runLength));
        }
    }
    return {Coordinate(x), Coordinate(y)};
}

void RunCursorBrowseKey(Program& program, Game& game, int16_t value) {
    if (value == kEnter) return SelectAtCursor(game);
    if (PageKey(game, value) || ContactKey(program, game, value)) return;
    if (value == kLastAlert) return BackToLastAlert(program, game);
    if (value == kGoTo) return CoordinateJump(game);
    if (value == kStickyMode) return SwitchStickyMode(game);
    MenuKeyRun(program, value);
}

} // namespace vellumar
