/*
 * Checks the map configuration dialog in its two halves and as a whole. MapConfigFormFor turns the
 * game's settings into a list of controls, and StoreMapConfig takes the dialog's result slots back
 * into the game. The first tests call these halves directly, with OkWith building the result an OK
 * press would give. The last one runs MapBuildConfigDialog with a replaced ShowMapConfig hook, to
 * see what it returns and that a cancel leaves the settings alone.
 */
#include "mapbuilder/map_config.h"

#include <gtest/gtest.h>

#include "builder_fixture.h"

namespace vellumar::mapbuilder {
namespace {

using dialogs::GenDialogResult;
using test::BuilderFixture;
using test::WaterPicture;

// Flattens the form to one string per control. Labels and check boxes give their caption; other
// controls give their text in brackets, so a password box holding "pw" reads "[pw]" and an empty
// box "[]".
std::vector<std::string> Captions(const MapConfigForm& form) {
    std::vector<std::string> captions;
    for (const MapConfigControl& c : form.controls)
        captions.push_back(c.kind == MapConfigControl::Label || c.kind == MapConfigControl::CheckBox
                               ? c.caption
                               : "[" + c.text + "]");
    return captions;
}

// Slots 1 to 4 hold the password, the two check boxes and the introduction text. Player strings
// start at slot 7, so player 3, at p = 2, is in slot 9. Each string is the name, the entire-map
// flag and, with factions, the faction, parted by bars.
GenDialogResult OkWith(std::vector<std::string> players) {
    GenDialogResult result;
    result.PressedButton = 1;
    result.ResultSlots[1] = std::string("Secret");
    result.ResultSlots[2] = int32_t{1};
    result.ResultSlots[3] = int32_t{1};
    result.ResultSlots[4] = std::string("Hold the bridge.");
    for (size_t p = 0; p < players.size(); ++p)
        result.ResultSlots[7 + p] = players[p];
    return result;
}

TEST(MapConfig, FormListsItsControlsInTabOrder) {
    BuilderFixture f(WaterPicture(15, 15));
    f.game.PlayerCount = 2;
    f.game.GameWide.MapPassword = "pw";
    f.game.Players[1].PlayerName = "North";
    f.game.Players[2].PlayerName = "South";
    const MapConfigForm form = MapConfigFormFor(f.game);
    EXPECT_EQ(form.title, "Map Building Configuration");
    EXPECT_EQ(Captions(form),
              (std::vector<std::string>{"Enter an optional password to secure the map", "[pw]",
                                        "Should the game add additional free cities?",
                                        "Will there be optional initial unit placement?",
                                        "Enter an optional map introduction message", "[]",
                                        "Player 1 setup. Player's name", "[North]",
                                        "Does this player know the entire map?",
                                        "Player 2 setup. Player's name", "[South]",
                                        "Does this player know the entire map?"}));
    EXPECT_EQ(form.controls[1].kind, MapConfigControl::PasswordBox);
    EXPECT_TRUE(form.controls[3].besidePrevious);
    EXPECT_FALSE(form.factions);
}

TEST(MapConfig, OkStoresEveryValueAndFactionsWhenTheRuleSetHasThem) {
    BuilderFixture f(WaterPicture(15, 15));
    f.game.PlayerCount = 3;
    f.game.Rules.General.ValidFactions = {"Red", "Blue"};
    f.game.Players[1].FactionName = "Blue";
    const MapConfigForm form = MapConfigFormFor(f.game);
    ASSERT_TRUE(form.factions);
    // Six controls come before the players. With factions each player takes five, the list being
    // the last: 6 + 4 = 10 for player 1 and 15 for player 2.
    EXPECT_EQ(form.controls[10].kind, MapConfigControl::FactionList);
    // The selection counts from 0 in ValidFactions, so "Blue" is 1.
    EXPECT_EQ(form.controls[10].selected, 1);
    EXPECT_EQ(form.controls[15].selected, -1) << "player 2 has no faction";
    // The fields are taken from the right, as only the name may contain bars. In "B|ob|0|" the
    // faction is empty, the flag is 0 and what is left is "B|ob".
    ASSERT_TRUE(StoreMapConfig(f.game, OkWith({"Ann|1|Blue", "B|ob|0|", "Cy|0|Red"})));
    EXPECT_EQ(f.game.GameWide.MapPassword, "Secret");
    EXPECT_EQ(f.game.GameWide.ExtraFreeCities, 1);
    EXPECT_EQ(f.game.GameWide.InitialPlacement, 1);
    EXPECT_EQ(f.game.GameWide.MapIntroText, "Hold the bridge.");
    // A ticked box arrives as 1 but this flag is stored as -1, unlike the two map settings above,
    // which keep the 1.
    EXPECT_EQ(f.game.Players[1].KnowsEntireMap, -1);
    EXPECT_EQ(f.game.Players[2].PlayerName, "B|ob") << "a bar in a name stays in the name";
    EXPECT_EQ(f.game.Players[2].FactionName, "");
    EXPECT_EQ(f.game.Players[2].KnowsEntireMap, 0);
    EXPECT_EQ(f.game.Players[3].FactionName, "Red");
}

TEST(MapConfig, WithoutFactionsTheFactionIsLeftAlone) {
    BuilderFixture f(WaterPicture(15, 15));
    f.game.PlayerCount = 2;
    f.game.Players[1].FactionName = "Old";
    // Without valid factions the strings end with the flag, so "Ann|1" has no faction to store and
    // the old one must survive.
    ASSERT_TRUE(StoreMapConfig(f.game, OkWith({"Ann|1", "Bob|0"})));
    EXPECT_EQ(f.game.Players[1].FactionName, "Old");
    EXPECT_EQ(f.game.Players[1].PlayerName, "Ann");
}

TEST(MapConfig, CancelStoresNothing) {
    BuilderFixture f(WaterPicture(15, 15));
    f.game.PlayerCount = 2;
    f.game.GameWide.MapPassword = "keep";
    // The cancelled result carries full slots, so a store that ignored the pressed button would
    // show in the password and the names.
    GenDialogResult cancelled = OkWith({"X|1", "Y|1"});
    cancelled.PressedButton = 2;
    f.program.Builder.Hooks.ShowMapConfig = [&](const MapConfigForm&) { return cancelled; };
    BuilderRun run = f.Run();
    EXPECT_EQ(MapBuildConfigDialog(run), -1);
    EXPECT_EQ(f.game.GameWide.MapPassword, "keep");
    EXPECT_EQ(f.game.Players[1].PlayerName, "Player 1");
    // An empty optional means the dialog was not shown at all. It returns 0, apart from the -1 of
    // a cancel.
    f.program.Builder.Hooks.ShowMapConfig = [](const MapConfigForm&) {
        return std::optional<GenDialogResult>();
    };
    EXPECT_EQ(MapBuildConfigDialog(run), 0) << "refused: another dialog is up";
}

} // namespace
} // namespace vellumar::mapbuilder
