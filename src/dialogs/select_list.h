// The select list's behaviour: opening it with lines, speaking the current line with the
// cues of the unit on it, closing it (or leaving it shown while sticky), the message
// history view, the VLR latch on key release, and the rebuild that keeps the current unit.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/speech_history.h"
#include "dialogs/select_list_model.h"
#include "world/game.h"

namespace vellumar {

SelectListModel& SelectListOf(Game& game);

// Fills the list with the rows (ListMode mode), opens it and makes `current` current
// (-1: no line), which speaks it.
void ShowSelectListRows(Game& game, int16_t mode, std::vector<SelectListRow> rows, int current);

// Makes the line current (-1: none) and speaks it; an index off the list is ignored.
void SetSelectListCurrent(Game& game, int line);

// Speaks the current line; in a unit list (no range pending) plays the cues of its unit,
// or of the units a summary line stands for, then the check state when asked for.
void SelectList_Click(Game& game);

// Stops the loop; an open list that is not sticky plays the exit sound, clears the
// one-request parts of the criteria and hides; every list not kept is emptied.
void CloseSelectBox(Game& game);

// The history ring, oldest first, as lines (only "CHAT" lines for type 1); the newest
// shown line current. Nothing is shown before the first announcement.
void DisplayHistory(Game& game, int16_t historyType, const MessageHistory& history);

// Alt released alone after Alt alone was pressed: latches the VLR key (Alt as VLR key,
// game keys on, a game under way). True when it latched.
bool SelectList_KeyUp(Game& game, int16_t keyCode, int16_t shift, int16_t vlrKeyCode,
                      bool gameKeysEnabled, bool gameInProgress, int16_t& vlrKeyLatch);

// Repeats the last unit-list request from its cursor cell and puts the current line
// back on the unit it was on, when that unit is still listed.
void RebuildUnitListKeepSelection(Game& game);

// The unit a line stands for, checked against the unit table: 0 for a cell line, a
// free slot or a number off the table.
int16_t UnitOnLine(const Game& game, int line);

// What the lines offer a selection condition: cities, other units (lines whose item value
// is a unit in the table). A list that is not open offers both.
struct SelectListOffers {
    bool Cities = false;
    bool Units = false;
};
SelectListOffers SelectOffersOf(const Game& game);

// Routes the reports' hand-overs (unit lists, summaries, closing) to this list.
void InstallSelectList(Game& game);

} // namespace vellumar
