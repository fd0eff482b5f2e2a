// The callers that waited for the reports now hear them: the cursor clamp speaks the cell
// report, the move hand-overs speak the look-around and the selected unit, and a city the
// local player takes over looks around before production is asked.
#include <gtest/gtest.h>

#include "reports/report_world.h"
#include "world/cursor.h"
#include "world/unit_creation.h"

namespace vellumar {
namespace {

using test::ReportWorld;
using Texts = std::vector<std::string>;

TEST(ReportCallers, CursorClampSpeaksTheCellReport) {
    ReportWorld w({"#i.", "###"});
    w.Named(2, 2, "Alpha");
    w.game.MapCursor = {0, 2};
    ClampCursor(w.game, 1, 2);
    EXPECT_EQ(w.Heard(), (Texts{"land at 1, 2."}));
    w.Clear();
    w.game.MapCursor = {2, 2};
    ClampCursor(w.game, 1, 2);
    EXPECT_EQ(w.Heard(),
              (Texts{"Your Infantry Alpha at 2, 2. Idle. 1 moves remaining. Location land"}));
}

TEST(ReportCallers, MoveHandOversSpeakTheReports) {
    ReportWorld w({"###", "#i#", "###"});
    const int16_t unit = w.Named(2, 2, "Alpha");
    w.game.Movement.HandOvers.SpeakSurroundings(w.game, unit, 0);
    EXPECT_EQ(w.Heard(), (Texts{"All land."}));
    w.Clear();
    w.game.SelectedUnit = unit;
    w.game.MapCursor = {2, 2};
    w.game.Tick.HandOvers.SpeakCurrentUnit(w.game, 0);
    EXPECT_EQ(w.Last(), "Your Infantry Alpha at 2, 2. Idle. 1 moves remaining. Location land");
    EXPECT_EQ(w.game.Tick.HandOvers.VisibleThingAtText(w.game, 1, 2, 2), "Your Infantry Alpha");
}

TEST(ReportCallers, CityTakenOverLooksAround) {
    ReportWorld w({"...", ".0#", "..."});
    w.game.Options.NumericOptions[9] = 2; // cities keep their generic name
    w.world.services.AnswerPickList("");
    SetUnitOwner(w.game, 1, w.world.UnitAt(2, 2));
    const Texts heard = w.Heard();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "There is land to the East."), heard.end());
}

} // namespace
} // namespace vellumar
