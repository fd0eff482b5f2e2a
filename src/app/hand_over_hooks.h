// The game's hand-over tables, listed for the seam check. Each hand-over starts at a default:
// the subsystem's own routine, or the least its contract asks without a window or a server.
// Here the desktop program says, hand-over by hand-over, which defaults are its intended
// wiring (and why) and which it must replace; a default still in place where the program
// must replace it is named as empty.
#pragma once

#include "audio/announce.h"
#include "combat/computer_period.h"
#include "combat/end_of_period.h"
#include "combat/production_state.h"
#include "movement/movement_state.h"
#include "movement/tick_state.h"
#include "reports/report_state.h"
#include "world/game.h"
#include "world/hook_list.h"

namespace vellumar {

// The binding takes the members in the order the struct declares them, not by name. A member added
// there stops the build until it is bound here, but two members of the same type that change
// places would compile and be listed under each other's names, so keep the order, the bound names
// and the quoted names in step.
inline HookList ListHooks(const EndOfPeriodHandOvers& h) {
    const auto& [RefreshConnectionMarks, ResetKeyboardState, ClearUnitListAnchor,
                 SaveLocalNetworkGame, AskSaveFileName, NoteSelectList, RestoreSelectList,
                 StartFastTick, RedisplayScreen, SendEndOfTurn, MakeSinglePlayerCopy, GameEnded] =
        h;
    // A fresh table of defaults, there only to be compared with: each Replaced entry hands over
    // the game's present function and the default it must no longer be. AskSaveFileName needs no
    // such partner, since its default is meant to stay, and gives a reason in its place.
    const EndOfPeriodHandOvers offline = DefaultEndOfPeriodHandOvers();
    return HookList("EndOfPeriodHandOvers")
        .Replaced("RefreshConnectionMarks", RefreshConnectionMarks, offline.RefreshConnectionMarks)
        .Replaced("ResetKeyboardState", ResetKeyboardState, offline.ResetKeyboardState)
        .Replaced("ClearUnitListAnchor", ClearUnitListAnchor, offline.ClearUnitListAnchor)
        .Replaced("SaveLocalNetworkGame", SaveLocalNetworkGame, offline.SaveLocalNetworkGame)
        .Default("AskSaveFileName", AskSaveFileName,
                 "asks through the game's services, which are the desktop's spoken dialogs")
        .Replaced("NoteSelectList", NoteSelectList, offline.NoteSelectList)
        .Replaced("RestoreSelectList", RestoreSelectList, offline.RestoreSelectList)
        .Replaced("StartFastTick", StartFastTick, offline.StartFastTick)
        .Replaced("RedisplayScreen", RedisplayScreen, offline.RedisplayScreen)
        .Replaced("SendEndOfTurn", SendEndOfTurn, offline.SendEndOfTurn)
        .Replaced("MakeSinglePlayerCopy", MakeSinglePlayerCopy, offline.MakeSinglePlayerCopy)
        .Replaced("GameEnded", GameEnded, offline.GameEnded);
}

// What the tick says may stay with the defaults, because that already reaches the player through
// the services or as report text. The location memory and the open boxes belong to the window, so
// those three have to be replaced.
inline HookList ListHooks(const TickHandOvers& h) {
    const auto& [SpeakCurrentUnit, RememberLocation, CloseSelectBox, CloseListBox,
                 VisibleThingAtText] = h;
    const TickHandOvers offline = DefaultTickHandOvers();
    return HookList("TickHandOvers")
        .Default("SpeakCurrentUnit", SpeakCurrentUnit, "the unit report speaks through Say")
        .Replaced("RememberLocation", RememberLocation, offline.RememberLocation)
        .Replaced("CloseSelectBox", CloseSelectBox, offline.CloseSelectBox)
        .Replaced("CloseListBox", CloseListBox, offline.CloseListBox)
        .Default("VisibleThingAtText", VisibleThingAtText, "the cell report's own text");
}

inline HookList ListHooks(const MovementHandOvers& h) {
    const auto& [MoveOrAttack, ShowGameResult, TriggerMineField, LockMoveCells, SendUnitState,
                 SpeakSurroundings, AcquireFlightPathOnArrival, AnchorUnitList] = h;
    const MovementHandOvers offline = DefaultMovementHandOvers();
    // LockMoveCells is listed as a default although a network game replaces it: under Replaced, a
    // program that has not begun such a game would have it named as empty. AnchorUnitList is the
    // one entry here that must be replaced.
    return HookList("MovementHandOvers")
        .Default("MoveOrAttack", MoveOrAttack, "combat's own move or attack")
        .Default("ShowGameResult", ShowGameResult,
                 "the game result speaks, asks and returns to the menu through the services")
        .Default("TriggerMineField", TriggerMineField, "combat's own mine fields")
        .Default("LockMoveCells", LockMoveCells,
                 "offline nothing is locked; the cell locks take it when a network game begins")
        .Default("SendUnitState", SendUnitState,
                 "sends through the services' server route, which the connection takes")
        .Default("SpeakSurroundings", SpeakSurroundings, "the look-around report's own text")
        .Default("AcquireFlightPathOnArrival", AcquireFlightPathOnArrival,
                 "the path orders' own routine")
        .Replaced("AnchorUnitList", AnchorUnitList, offline.AnchorUnitList);
}

// A table of one hook still gets its own overload, so that ListHandOvers can include it like the
// others and a second member cannot be added without being listed.
inline HookList ListHooks(const ProductionHandOvers& h) {
    const auto& [ChooseCityProduction] = h;
    return HookList("ProductionHandOvers")
        .Default("ChooseCityProduction", ChooseCityProduction, "the computer player's choice");
}

inline HookList ListHooks(const ComputerPeriodHandOvers& h) {
    const auto& [BuildPlayerAreaTable, CountCityProduction, ComputerMoveAircraft, ComputerMoveShip,
                 ComputerMoveLandUnit, ComputerMoveTransport, ComputerMoveGenericUnit,
                 MoveComputerUnits] = h;
    // One reason serves all eight entries, and with nothing to replace no table of defaults is
    // built for comparison. The view points at a string literal, so it stays valid after this
    // function returns.
    constexpr std::string_view kOwn = "the computer player's own routine";
    return HookList("ComputerPeriodHandOvers")
        .Default("BuildPlayerAreaTable", BuildPlayerAreaTable, kOwn)
        .Default("CountCityProduction", CountCityProduction, kOwn)
        .Default("ComputerMoveAircraft", ComputerMoveAircraft, kOwn)
        .Default("ComputerMoveShip", ComputerMoveShip, kOwn)
        .Default("ComputerMoveLandUnit", ComputerMoveLandUnit, kOwn)
        .Default("ComputerMoveTransport", ComputerMoveTransport, kOwn)
        .Default("ComputerMoveGenericUnit", ComputerMoveGenericUnit, kOwn)
        .Default("MoveComputerUnits", MoveComputerUnits, kOwn);
}

inline HookList ListHooks(const ReportHandOvers& h) {
    const auto& [ShowUnitList, ShowSelectList, CloseSelectList] = h;
    // Here the defaults are simply what a newly made table holds; no function builds them as for
    // the period, tick and movement tables. A changed initial value in the struct therefore
    // changes what these three are compared with.
    const ReportHandOvers offline;
    return HookList("ReportHandOvers")
        .Replaced("ShowUnitList", ShowUnitList, offline.ShowUnitList)
        .Replaced("ShowSelectList", ShowSelectList, offline.ShowSelectList)
        .Replaced("CloseSelectList", CloseSelectList, offline.CloseSelectList);
}

// Every hand-over of a game, and the debug files' two hooks.
inline HookList ListHandOvers(const Game& game) {
    // The two debug hooks are plain members of the announcement state and belong to no hand-over
    // table, so they are added one by one at the end of the list.
    const AnnouncementState& debug = game.Announcements;
    // The type of each table picks its ListHooks overload. A new table in Game needs both an
    // overload and an Include line here; unlike a new member inside a table, a table left out does
    // not stop the build and would go unchecked. The computer player's table sits inside Period
    // but has its own line, because the end-of-period list does not bring it in.
    return HookList("Game")
        .Include(ListHooks(game.Period.HandOvers))
        .Include(ListHooks(game.Period.Computer.HandOvers))
        .Include(ListHooks(game.Tick.HandOvers))
        .Include(ListHooks(game.Movement.HandOvers))
        .Include(ListHooks(game.Production.HandOvers))
        .Include(ListHooks(game.Reports.HandOvers))
        .Optional("WriteDebugLog", debug.WriteDebugLog, "set only while the debug switch is on")
        .Optional("TraceUnitMove", debug.TraceUnitMove, "set only while the debug switch is on");
}

} // namespace vellumar
