/*
 * Builds tiny worlds from rows of text and checks what happens when a unit is created, named,
 * captured, scored or reported to other players. Each test sets options and tables in world.game
 * by hand, calls the function under test, then reads the outcome from game.Units and the spoken or
 * sent messages from world.services. Dialog answers have to be queued before the call that asks
 * for them. The top row of a map has the highest y, units on it take slots from 1 on, and switches
 * use -1 for yes and 0 for no.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "gamestate/packed_string.h"
#include "movement/status_flags.h"
#include "reports/unit_names.h"
#include "support/ascii_map.h"
#include "world/cell_occupants.h"
#include "world/unit_creation.h"
#include "world/unit_naming.h"

namespace vellumar {
namespace {

using test::TestWorld;

// Position 0 makes rfind match at the very start only, so a text with the three stars further in
// is skipped along with all other speech.
std::vector<std::string> Announced(const test::RecordingServices& services) {
    std::vector<std::string> texts;
    for (const auto& text : services.SpokenTexts())
        if (text.rfind("***", 0) == 0) texts.push_back(text.substr(3));
    return texts;
}

// The city stands in the first of four rows, which is y 4, so the tank appears in its producer's
// own cell. The quote at the start of the stored city name is not spoken.
TEST(CreateUnit, NoticeNamesThePlaceRadarAndTheProducingCity) {
    TestWorld world({"###########1", "############", "############", "############"});
    auto& game = world.game;
    game.Options.BooleanOptions[1] = -1; // announce unit creation
    game.Rules.UnitTypes[test::kArmour].Name = "Tank";
    game.Units.UnitName[1] = "\"Paris";
    game.Units.Status[1] |= ProduceWithRadar | FirstBuildPending;

    // The last two arguments are the quiet switch, 0 here so that the notice is spoken, and the
    // slot, where -1 asks for a search. The city holds slot 1, so 2 is returned.
    const int16_t tank = CreateUnit(game, test::kArmour, 1, 12, 4, 0, -1);
    ASSERT_EQ(tank, 2);
    EXPECT_EQ(Announced(world.services),
              std::vector<std::string>{"Tank created at 12, 4 with radar. by Paris."});
    EXPECT_FALSE(HasStatus(game.Units.Status[1], FirstBuildPending)) << "the producer delivered";
    EXPECT_TRUE(HasStatus(game.Units.Status[tank], RadarFitted));
    EXPECT_TRUE(HasStatus(game.Units.Status[tank], NewUnit | NamePending));
    EXPECT_EQ(game.Units.UnitName[tank], "Tank ");
    EXPECT_EQ(game.Units.SerialNumber[tank], 1);
    EXPECT_EQ(game.Units.Hits[tank], 20);
    EXPECT_EQ(game.Map.At(12, 4).TopUnit, 1) << "the city still shows";
}

// Silence has two causes here: the first unit belongs to a computer player, and the second is
// created with -1 as the sixth argument. The computer's unit also gets no serial number.
TEST(CreateUnit, QuietComputerAndCityUnitsAreNotAnnounced) {
    TestWorld world({"1#2#"});
    auto& game = world.game;
    game.Options.BooleanOptions[1] = -1;
    game.Players[2].IsComputer = -1;
    const int16_t enemy = CreateUnit(game, test::kInfantry, 2, 3, 1, 0, -1);
    EXPECT_EQ(game.Units.SerialNumber[enemy], 0);
    CreateUnit(game, test::kInfantry, 1, 2, 1, -1, -1);
    EXPECT_TRUE(Announced(world.services).empty());

    game.UnitsOnMap.DebugSwitch = -1;
    CreateUnit(game, test::kInfantry, 2, 3, 1, 0, -1);
    EXPECT_EQ(Announced(world.services), std::vector<std::string>{"Infantry created"});
}

TEST(CreateUnit, SearchTakesTheFirstFreeSlotOfItsKind) {
    TestWorld world({"1#1#1#1#1#"}); // cities in slots 1..5
    auto& game = world.game;
    world.AddUnit(test::kInfantry, 1, 2, 1); // slot 6
    world.AddUnit(test::kInfantry, 1, 2, 1); // slot 7
    // Type 0 is what makes a slot free. Writing it leaves the slot's old position in place, so
    // CreateUnit has to put the cell index right when it reuses the slot.
    game.Units.UnitType[2] = 0;
    game.Units.UnitType[7] = 0;
    EXPECT_EQ(CreateUnit(game, test::kCity, 1, 4, 1, -1, -1), 2)
        << "a city keeps to the city slots";
    EXPECT_EQ(CreateUnit(game, test::kInfantry, 1, 4, 1, -1, -1), 7);
    EXPECT_EQ(CreateUnit(game, test::kInfantry, 1, 4, 1, -1, 0), 8) << "slot 0 searches too";
    EXPECT_EQ(game.Units.UnitCount, 8);
    EXPECT_EQ(CreateUnit(game, test::kCity, 1, 6, 1, -1, -1), 9)
        << "no city slot free: the table grows";
    EXPECT_TRUE(game.Units.CellIndexConsistent());
}

// The search gives up once 9000 slots are taken, while a caller naming a slot such as 9500 may go
// beyond that and the table grows to fit. A refusal returns 0, which is no unit's number, and
// leaves UnitCount alone.
TEST(CreateUnit, FullTableAndOutOfRangeArgumentsAreRefused) {
    TestWorld world({"1###"});
    auto& game = world.game;
    ASSERT_TRUE(game.Units.ResizeUnitArraysPreserve(9000));
    for (int16_t u = 2; u <= 9000; ++u)
        game.Units.UnitType[u] = test::kInfantry;
    EXPECT_EQ(CreateUnit(game, test::kInfantry, 1, 2, 1, -1, -1), 0);
    EXPECT_EQ(game.Units.UnitCount, 9000);
    EXPECT_EQ(CreateUnit(game, test::kInfantry, 1, 2, 1, -1, 9500), 9500)
        << "a given slot grows the table";
    EXPECT_EQ(game.Units.UnitCount, 9500);

    // Each row spoils one argument of an otherwise valid call. The map is four cells wide and one
    // high, so x 5 and y 0 lie just outside it.
    const struct {
        int16_t type, owner, x, y, slot;
    } refused[] = {
        {0, 1, 2, 1, -1}, {8, 1, 2, 1, -1},  {-3, 1, 2, 1, -1},
        {1, 6, 2, 1, -1}, {1, -1, 2, 1, -1}, {1, 1, 5, 1, -1},
        {1, 1, 2, 0, -1}, {1, 1, -2, 1, -1}, {1, 1, 2, 1, 10001},
    };
    for (const auto& c : refused)
        EXPECT_EQ(CreateUnit(game, c.type, c.owner, c.x, c.y, -1, c.slot), 0)
            << c.type << " " << c.owner << " " << c.x << "," << c.y << " slot " << c.slot;
    EXPECT_EQ(game.Units.UnitCount, 9500);
}

// Two messages go out: a state update addressed to the game and the creation addressed to the
// owner's handle. Both are sent although the quiet switch is set.
TEST(CreateUnit, NetworkGameSendsStateAndTheCreationToItsOwner) {
    TestWorld world({"1#2#"});
    auto& game = world.game;
    game.Announcements.RemoteGame = -1;
    game.UnitsOnMap.NetworkGameName = "Duel";
    game.Players[2].GamerHandle = "Rook";
    const int16_t unit = CreateUnit(game, test::kInfantry, 2, 4, 1, -1, -1);
    const auto& sent = world.services.server;
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].target, "Duel");
    EXPECT_EQ(sent[0].data.substr(0, 1), PackInteger(2, 1));
    EXPECT_EQ(sent[1].target, "Rook");
    EXPECT_EQ(sent[1].operation, 2);
    EXPECT_EQ(sent[1].gameOperation, 16);
    // One character each for the leading 9, type, owner, x and y, but two for the unit number,
    // which can run into the thousands.
    EXPECT_EQ(sent[1].data, PackInteger(9, 1) + PackInteger(test::kInfantry, 1) +
                                PackInteger(2, 1) + PackInteger(4, 1) + PackInteger(1, 1) +
                                PackInteger(unit, 2));

    world.services.server.clear();
    CreateUnit(game, test::kInfantry, 2, 4, 1, -1, 30); // a given slot is not sent
    CreateUnit(game, test::kCity, 2, 4, 1, -1, -1);     // nor is a city
    EXPECT_TRUE(world.services.server.empty());
}

// Player p has the bit 1 << p, and both player arguments are left out of the marks. Arguments 2
// and 0 give 2 | 8 | 16 | 32, without player 2's 4; arguments 1 and 3 give 4 | 16 | 32, without 2
// and 8. Marks are set even for a computer player and for slots beyond PlayerCount, while messages
// are queued for humans only.
TEST(QueueUnitStateUpdate, MarksTheOtherPlayersAndQueuesForHumans) {
    TestWorld world({"#a#A"});
    auto& game = world.game;
    game.PlayerCount = 3;
    game.Players[3].IsComputer = -1;
    const int16_t own = world.UnitAt(2, 1), other = world.UnitAt(4, 1);
    QueueUnitStateUpdate(game, other, 2, 0);
    EXPECT_EQ(game.Units.SyncPending[other], 2 | 8 | 16 | 32);
    QueueUnitStateUpdate(game, own, 1, 3);
    EXPECT_EQ(game.Units.SyncPending[own], 4 | 16 | 32);
    auto& pending = game.Announcements.PendingNotifications;
    EXPECT_FALSE(pending[1].empty());
    EXPECT_EQ(pending[2].size(), pending[1].size());
    EXPECT_TRUE(pending[3].empty()) << "a computer player gets nothing";
    QueueUnitStateUpdate(game, 99, 1, 0); // not a unit: nothing
}

// The third argument is a unit, not a cell: riders take that unit's position, here 4, 1. Queue
// mode 2 puts the update into the other player's pending notifications, and mode 0 sends it
// straight to the server.
TEST(QueueUnitStateUpdate, RidersOfAMovedCarrierReachTheOtherPlayers) {
    TestWorld world({".t.T"});
    auto& game = world.game;
    const int16_t transport = world.UnitAt(2, 1), destination = world.UnitAt(4, 1);
    const int16_t rider = world.AddUnit(test::kInfantry, 1, 2, 1);
    game.Units.Carrier[rider] = transport;
    game.Announcements.RemoteGame = -1;
    game.Announcements.NoticeQueueMode = 2; // a local move: queued
    UpdateCarriedUnits(game, transport, destination);
    EXPECT_EQ(game.Units.Position[rider], (CellCoord{4, 1}));
    EXPECT_FALSE(game.Announcements.PendingNotifications[2].empty());
    EXPECT_TRUE(world.services.server.empty());
    game.Announcements.NoticeQueueMode = 0; // otherwise sent at once
    UpdateCarriedUnits(game, transport, transport);
    ASSERT_EQ(world.services.server.size(), 1u);
    EXPECT_EQ(world.services.server[0].data.substr(0, 1), PackInteger(2, 1));
}

// The city adds its progress of 3 and the infantry its build time of 5, giving 8. With -1 the
// result is the same because player 1 owns everything on this map.
TEST(PlayerPoints, CitiesCountProgressUnitsTheirBuildTime) {
    TestWorld world({"1i##"});
    auto& game = world.game;
    game.Units.ProductionProgress[1] = 3;
    EXPECT_EQ(PlayerPoints(game, 1), 8);
    EXPECT_EQ(PlayerPoints(game, -1), 8);
    EXPECT_EQ(PlayerPoints(game, 2), 0);
}

// With 0 as the last argument the owner's unit gives its bare name, without the stored leading
// quote. With -1, or for another player's unit, the result is what UnitDisplayName builds.
TEST(UnitNameForPlayer, GivenNamesOnlyForTheOwnerUnlessRaw) {
    TestWorld world({"#i#I"});
    auto& game = world.game;
    game.Units.UnitName[1] = "\"Bravo";
    EXPECT_EQ(UnitNameForPlayer(game, 1, -1, 0), "Bravo");
    EXPECT_EQ(UnitNameForPlayer(game, 1, -1, -1), UnitDisplayName(game, 1, 0, 1, 1, 0));
    EXPECT_EQ(UnitNameForPlayer(game, 2, -1, 0), UnitDisplayName(game, 2, 0, 1, 1, 0));
    EXPECT_EQ(UnitNameForPlayer(game, 2, -1, 0), "Player 2's Infantry ");
}

// Two first parts and three second parts make six pairs. Stonestone and OakOAK drop out because
// case is ignored, which leaves the four accepted here. An equal pair is allowed only when the
// lists offer nothing else, and an empty list gives an empty name.
TEST(RandomGeneratedName, JoinsTwoPartsThatDifferIgnoringCase) {
    TestWorld world({"#"}, 7);
    auto& game = world.game;
    game.UnitsOnMap.Names = {{"Stone", "Oak"}, {"stone", "OAK", "bridge"}};
    for (int i = 0; i < 200; ++i) {
        const std::string name = RandomGeneratedName(game);
        EXPECT_TRUE(name == "Stonebridge" || name == "StoneOAK" || name == "Oakstone" ||
                    name == "Oakbridge")
            << name;
    }
    game.UnitsOnMap.Names = {{"Stone"}, {"STONE"}};
    EXPECT_EQ(RandomGeneratedName(game), "StoneSTONE") << "no other choice: no endless redraw";
    game.UnitsOnMap.Names = {{}, {"x"}};
    EXPECT_EQ(RandomGeneratedName(game), "");
}

// The draws alternate between the worlds, so they agree only if each world keeps its own
// generator; a shared one would hand them different numbers.
TEST(RandomGeneratedName, SameSeedSameNames) {
    TestWorld a({"#"}, 42), b({"#"}, 42);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(RandomGeneratedName(a.game), RandomGeneratedName(b.game));
}

// A line holding only = ends a list, and a list may span several lines; what follows the second =
// is ignored. Entries are split at commas and trimmed, but quotes keep a comma inside an entry.
TEST(NameParts, FilledFromTheDatabaseLines) {
    NameParts names;
    EXPECT_TRUE(FillNamePartsFromLines(names, {"Amber, Ash,  Birch", "\"Fair, Isle\", Oak", "=",
                                               "bank, bay", "ford", "=", "Speech: 65,05"}));
    EXPECT_EQ(names.NameFirstParts,
              (std::vector<std::string>{"Amber", "Ash", "Birch", "Fair, Isle", "Oak"}));
    EXPECT_EQ(names.NameSecondParts, (std::vector<std::string>{"bank", "bay", "ford"}));

    NameParts untouched;
    const auto before = untouched.NameFirstParts;
    EXPECT_FALSE(FillNamePartsFromLines(untouched, {"Amber, Ash", "="})) << "no second list";
    EXPECT_FALSE(FillNamePartsFromLines(untouched, {"=", "bank", "="})) << "an empty first list";
    EXPECT_EQ(untouched.NameFirstParts, before);
}

TEST(ChooseUnitName, ByEachNamingMethod) {
    TestWorld world({"#i##"}, 3);
    auto& game = world.game;
    auto& units = game.Units;
    const int16_t unit = world.UnitAt(2, 1);
    const auto pending = [&] {
        units.Status[unit] |= NamePending | NewUnit;
        units.UnitName[unit] = "Infantry ";
    };

    // Asked once per type; Cancel leaves the unit unnamed and asks again next time.
    game.Options.NumericOptions[2] = -1;
    pending();
    world.services.AnswerPickList(
        "", "P:Select the naming method you would like to use for Infantrys|Prompted");
    ChooseUnitName(game, unit);
    EXPECT_TRUE(HasStatus(units.Status[unit], NamePending));
    world.services.AnswerPickList("Prompted");
    world.services.AnswerInputBox("Rangers", "Enter name for new Infantry:");
    ChooseUnitName(game, unit);
    EXPECT_EQ(units.UnitName[unit], "Rangers");
    EXPECT_EQ(units.SyncPending[unit] & 0x40, 0x40);
    EXPECT_FALSE(HasStatus(units.Status[unit], NamePending));

    // The chosen method is now remembered for infantry, so only the name box needs an answer.
    pending();
    world.services.AnswerInputBox(""); // Cancel keeps the name
    ChooseUnitName(game, unit);
    EXPECT_EQ(units.UnitName[unit], "Infantry ");

    game.TypeCounters[test::kInfantry].NamingMethod = kNamingAutoGenerated;
    pending();
    ChooseUnitName(game, unit);
    EXPECT_NE(units.UnitName[unit], "Infantry ");
    EXPECT_FALSE(units.UnitName[unit].empty());

    for (int16_t method : {kNamingGeneric, kNamingNumbered}) {
        game.TypeCounters[test::kInfantry].NamingMethod = method;
        pending();
        ChooseUnitName(game, unit);
        EXPECT_EQ(units.UnitName[unit], "Infantry ");
    }

    // Method 0 means none chosen yet. With option 2 at 0 instead of -1 the player is not asked:
    // option 1 supplies the method, which is then stored for the type.
    game.TypeCounters[test::kInfantry].NamingMethod = 0;
    game.Options.NumericOptions[2] = 0;
    game.Options.NumericOptions[1] = kNamingNumbered;
    pending();
    ChooseUnitName(game, unit);
    EXPECT_EQ(game.TypeCounters[test::kInfantry].NamingMethod, kNamingNumbered)
        << "taken from the options";
    EXPECT_TRUE(world.services.AllAnswersUsed());
}

// SetUnitOwner takes the new owner first and the unit second, which the calls with 1, 1 hide; the
// last call gives unit 1 to player 2.
TEST(SetUnitOwner, CapturedCityIsNumberedOrNamedForTheLocalPlayer) {
    TestWorld world({"##2#", "####"});
    auto& game = world.game;
    auto& units = game.Units;
    units.UnitName[1] = "Oakford";
    units.Destination[1] = {4, 4};
    units.Production[1] = 3;
    units.Status[1] |= PathSet;
    game.Options.NumericOptions[9] = kNamingNumbered;
    game.Options.NumericOptions[10] = kNamingGeneric; // areas take the plain word
    world.services.AnswerPickList("", "What would you like to produce"); // closed: asked once
    SetUnitOwner(game, 1, 1);
    EXPECT_EQ(units.Owner[1], 1);
    EXPECT_EQ(units.Hits[1], 0);
    EXPECT_EQ(units.Destination[1], CellCoord{});
    EXPECT_TRUE(HasStatus(units.Status[1], PathSet | FirstBuildPending));
    EXPECT_EQ(units.UnitName[1], "City 1");
    EXPECT_EQ(game.MapCursor, (CellCoord{3, 2}));

    // Prompted: the player hears where the city is and names it; what lies around it is
    // said once, before the name question, not again with the production question.
    game.Options.NumericOptions[9] = kNamingPrompted;
    units.Owner[1] = 2;
    units.UnitName[1] = "Oakford";
    world.services.AnswerInputBox("Lakeside", "Name of city at 3, 2 in land?");
    world.services.AnswerPickList("Infantry, Build Time 6/5", "What would you like to produce");
    // Drops what the first capture said, so that only this one is counted. The answers queued
    // above survive it.
    world.services.Clear();
    SetUnitOwner(game, 1, 1);
    const auto said = world.services.SpokenTexts();
    ASSERT_FALSE(said.empty());
    for (const std::string& line : said)
        EXPECT_EQ(std::count(said.begin(), said.end(), line), 1) << line;
    EXPECT_EQ(units.Production[1], test::kInfantry);
    EXPECT_EQ(units.UnitName[1], "Lakeside");
    EXPECT_TRUE(world.services.WasSaid("***Your new city"));
    // The first capture took number 1, so this one gets 2 although its name came from the prompt.
    EXPECT_EQ(units.SerialNumber[1], 2);

    // A computer player's city keeps its name; an empty one gets the type's name.
    game.Players[2].IsComputer = -1;
    units.UnitName[1].clear();
    SetUnitOwner(game, 2, 1);
    EXPECT_EQ(units.UnitName[1], "City");
    EXPECT_TRUE(world.services.AllAnswersUsed());
}

} // namespace
} // namespace vellumar
