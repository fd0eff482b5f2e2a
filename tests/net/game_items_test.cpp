/*
 * Checks how game items are packed into batches and what a receiving game accepts from them. Plain
 * items are encoded, decoded and encoded again on their own; the batch tests build or hand-write a
 * byte string, pass it to ApplyGameItems and then look at the Game, the BatchState and the
 * returned number of refused items. Two worlds made from one picture number their units alike, so
 * a record packed in one names the same unit in the other. The ItemSender given with a batch
 * decides what it may change: the host's items are applied widely, a peer's only within its own
 * units, side and reach.
 */
#include "net/game_items.h"

#include <gtest/gtest.h>

#include "gamestate/map_sections.h"
#include "gamestate/unit_section.h"
#include "movement/status_flags.h"
#include "support/ascii_map.h"
#include "world/cell.h"
#include "world/game.h"

namespace vellumar {
namespace {

using test::TestWorld;

// The name becomes part of the generated test's name, so it must be unique and hold only letters
// and digits.
struct PlainCase {
    const char* name;
    PlainItem item;
};

// Each entry gives the item's code, then its numbers, then its texts. The values are chosen to
// show fields that are too narrow or lose a sign: 300 does not fit in one byte, 86400 does not fit
// in two, and -30 and -1 must come back negative.
const PlainCase kPlainCases[] = {
    {"Announce", {kAnnounceItem, {}, {"Enemy sighted | near: the coast"}}},
    {"UnitOwner", {kUnitOwnerItem, {2, 300}, {}}},
    {"CombatSound", {kCombatSoundItem, {3, 1, 2, 2, 5}, {}}},
    {"PlayerFinished", {kPlayerFinishedItem, {4}, {}}},
    {"TurnComplete", {kTurnCompleteItem, {}, {}}},
    {"UnitCreated", {kUnitCreatedItem, {1, 2, 98, 99, 8999}, {}}},
    {"UnitName", {kUnitNameItem, {17}, {"Third Armoured"}}},
    {"ClearUnitPath", {kClearUnitPathItem, {17}, {}}},
    {"UnitDestroyed", {kUnitDestroyedItem, {17}, {}}},
    {"StatusBitsClear", {kUnitStatusBitsItem, {17, -1, 0x8400}, {}}},
    {"BatchFlag", {kBatchFlagItem, {1}, {}}},
    {"PlayerDropped", {kPlayerDroppedItem, {3}, {}}},
    {"QuitAtTurnEnd", {kQuitAtTurnEndItem, {}, {}}},
    {"Empty", {kEmptyItem, {}, {}}},
    {"PlayerRecord", {kPlayerRecordItem, {2, 12345, -1, 1}, {"hawk", "Hawk", "Northern"}}},
    {"SaveLocalCopy", {kSaveLocalCopyItem, {-30, 86400}, {}}},
    {"PlayerQuit", {kPlayerQuitItem, {}, {}}},
    {"TimeIsUp", {kTimeIsUpItem, {}, {}}},
    {"WakeUnitsAt", {kWakeUnitsAtItem, {5, 6}, {}}},
    {"CombatEvent", {kCombatEventItem, {4, 9, 3, 3}, {"Your fighter was shot down"}}},
    {"FocusUnit", {kFocusUnitItem, {9}, {}}},
    {"UnitSighted", {kUnitSightedItem, {2, 9}, {}}},
};

class PlainItems : public testing::TestWithParam<PlainCase> {};

TEST_P(PlainItems, EncodeDecodeEncodeGivesTheSameBytes) {
    const PlainItem& item = GetParam().item;
    const PackedString bytes = EncodePlainItem(item);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), item.Code);
    // Positions in a packed string count from 1, so the code byte is at 1 and a fully read item of
    // 5 bytes leaves the position at 6.
    int32_t position = 1;
    const auto decoded = DecodePlainItem(bytes, position);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, item);
    EXPECT_EQ(position, static_cast<int32_t>(bytes.size()) + 1);
    // Encoding the decoded item again catches a difference in the bytes that comparing the two
    // structures would not show.
    EXPECT_EQ(EncodePlainItem(*decoded), bytes);
    // Cut short anywhere, it does not decode.
    for (size_t cut = 1; cut < bytes.size(); ++cut) {
        // The position is advanced by decoding, so each cut starts with a fresh one. An item that
        // is a single byte has no shorter form to try, and the loop does not run.
        int32_t at = 1;
        EXPECT_FALSE(DecodePlainItem(bytes.substr(0, cut), at)) << cut;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCode, PlainItems, testing::ValuesIn(kPlainCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlainItemLayouts, SectionsAreNotPlainAndWrongShapesEncodeNothing) {
    for (uint8_t code :
         {kUnitStateItem, kTerrainItem, kMapItem, kUnitDetailsItem, kUserGameDataItem})
        EXPECT_FALSE(IsPlainItem(code)) << int(code);
    // An empty string is the encoder's refusal. The first item is refused for its code, though it
    // has no fields; the second because an owner item needs two numbers, as in {2, 300}, and has
    // one.
    EXPECT_TRUE(EncodePlainItem({kUnitStateItem, {}, {}}).empty());
    EXPECT_TRUE(EncodePlainItem({kUnitOwnerItem, {1}, {}}).empty());
    // Code 200 with no fields is not refused: it is written as its code byte alone.
    EXPECT_EQ(EncodePlainItem({200, {}, {}}), std::string(1, char(200)));
}

// Cells are (x, y) counted from 1 at the bottom left, so y grows upwards: 'i' in the second line
// from the top is at (4, 4), 'a' below it at (4, 3) and 'I' at (7, 3). Small letters are units of
// player 1 and capitals units of player 2; digits are cities with their owner's number. Changing
// the picture shifts the coordinates used in the tests below.
const std::vector<std::string> kPicture = {
    "#########", "#1#i#####", "###a##I##", "####2####", "#########",
};

// The host changes its units, the map and the players; the other side applies the batch.
TEST(TurnBatch, AppliedToASecondGameGivesTheSameSections) {
    TestWorld host(kPicture);
    TestWorld peer(kPicture);
    Game& source = host.game;
    peer.game.LocalPlayer = 2;
    const int16_t infantry = host.UnitAt(4, 4);
    const int16_t armour = host.UnitAt(4, 3);
    // From here each kind of state that the batch must carry is changed on the host alone, so a
    // part left out of the batch shows up as a difference between the two games.
    source.Units.SetPosition(infantry, {5, 1});
    source.Units.Hits[armour] = 1;
    source.Units.UnitName[armour] = "Third Armoured";
    source.Units.SyncPending[armour] |= 0x40;
    source.Units.Status[armour] |= NewUnit;
    source.Players[2].GamerHandle = "hawk";
    source.Players[2].IsComputer = -1;
    source.Map.At(9, 5).Land = 0;
    // A nonzero value marks the map as changed. Building the batch has to reset it, and the name's
    // pending bit too, or the same changes would be sent again.
    source.Production.MapChangedForSync = -1;
    BatchState hostState;
    // Indexed by player number with slot 0 unused: players 1 and 2 take part.
    hostState.PlayerStatus = {0, 1, 1, 0, 0, 0};
    const PackedString batch = BuildEndOfTurnBatch(source, hostState);
    EXPECT_EQ(source.Production.MapChangedForSync, 0);
    EXPECT_EQ(source.Units.SyncPending[armour] & 0x40, 0);

    BatchState state;
    // Reading starts at position 1, and the sender is player 1 as host. The result 0 means that no
    // item was refused.
    EXPECT_EQ(ApplyGameItems(peer.game, state, batch, 1, {1, true}), 0);
    // Packing both games again compares the whole sections at once, including the moved infantry
    // and the changed hits.
    EXPECT_EQ(PackMoveString(peer.game), PackMoveString(source));
    EXPECT_EQ(PackMapString(peer.game), PackMapString(source));
    EXPECT_EQ(peer.game.Units.UnitName[armour], "Third Armoured");
    EXPECT_TRUE(peer.game.Units.Status[armour] & NewUnit);
    EXPECT_EQ(peer.game.Players[2].GamerHandle, "hawk");
    EXPECT_TRUE(state.ComputerPlayers);
    // The host's batch itself completes the turn, so no finished item from a player is needed
    // here.
    EXPECT_TRUE(state.EndTurnRequested);
    EXPECT_FALSE(state.BatchFlag);
    EXPECT_EQ(state.RemoteBatchState, 0);
}

TEST(TurnBatch, TurnChangesCarryOnlyTheLocalPlayersChangedUnits) {
    TestWorld peer(kPicture);
    Game& game = peer.game;
    game.LocalPlayer = 2;
    const int16_t own = peer.UnitAt(7, 3);
    const int16_t other = peer.UnitAt(4, 4);
    // Both units have the same bits pending, so ownership alone decides which one is sent. The
    // other player's unit must keep its 0x3E, because nothing was sent for it.
    game.Units.SyncPending[own] = 0x3E;
    game.Units.SyncPending[other] = 0x3E;
    const PackedString batch = BuildTurnChangesBatch(game, BatchState{});
    EXPECT_EQ(game.Units.SyncPending[own], 0);
    EXPECT_EQ(game.Units.SyncPending[other], 0x3E);
    // In a batch a unit record is its one-byte item code followed by the packed record, so the
    // search looks for both together.
    const PackedString record = PackInteger(kUnitStateItem, 1) + PackUnitRecord(game, own);
    EXPECT_NE(batch.find(record), std::string::npos);
    EXPECT_EQ(batch.find(PackUnitRecord(game, other)), std::string::npos);
    // The batch closes with the finished item for player 2 and then the batch flag set to 0, two
    // bytes each. The order matters: the flag goes back only after everything else has been read.
    EXPECT_EQ(batch.substr(batch.size() - 4), EncodePlainItem({kPlayerFinishedItem, {2}, {}}) +
                                                  EncodePlainItem({kBatchFlagItem, {0}, {}}));
}

TEST(TurnBatch, AHumanStillToFinishStopsTheBatch) {
    TestWorld host(kPicture);
    host.game.PlayerCount = 3;
    BatchState state;
    // Players 1, 2 and 3 take part. Once player 2 has finished, only player 3 is waited for; no
    // item ever reports player 1.
    state.PlayerStatus = {0, 1, 1, 1, 0, 0};
    const PackedString batch = EncodePlainItem({kBatchFlagItem, {1}, {}}) +
                               EncodePlainItem({kPlayerFinishedItem, {2}, {}}) +
                               EncodePlainItem({kBatchFlagItem, {0}, {}});
    ApplyGameItems(host.game, state, batch, 1, {2, false});
    // The flag item with 0 stands after the finished item, so a flag that is still set shows that
    // reading stopped there. When no one else is awaited, as in
    // ARefusedRecordDoesNotHideTheFinishedTurn, the same closing item is reached and clears it.
    EXPECT_TRUE(state.BatchFlag);
    EXPECT_FALSE(state.EndTurnRequested);
    // The same game and state go into the second call, so player 2's finish is remembered and
    // player 3's completes the turn.
    ApplyGameItems(host.game, state, EncodePlainItem({kPlayerFinishedItem, {3}, {}}), 1,
                   {3, false});
    EXPECT_TRUE(state.EndTurnRequested);
}

TEST(TurnBatch, StatusBitsSetAndClearBySign) {
    TestWorld world(kPicture);
    const int16_t unit = world.UnitAt(4, 4);
    BatchState state;
    // The second number is the direction, 1 to set and -1 to clear, and the third is the mask of
    // bits to change.
    ApplyGameItems(world.game, state,
                   EncodePlainItem({kUnitStatusBitsItem, {unit, 1, NewUnit}, {}}), 1, {1, true});
    EXPECT_TRUE(world.game.Units.Status[unit] & NewUnit);
    ApplyGameItems(world.game, state,
                   EncodePlainItem({kUnitStatusBitsItem, {unit, -1, NewUnit}, {}}), 1, {1, true});
    EXPECT_FALSE(world.game.Units.Status[unit] & NewUnit);
}

// The host drops this player: his game ends here as every end of a game does, leaving
// nothing of its period behind, and the rest of the batch is not for him.
TEST(TurnBatch, TheHostDroppingThisPlayerEndsHisGameAsAnyEndDoes) {
    TestWorld world(kPicture);
    Game& game = world.game;
    game.LocalPlayer = 2;
    // Every value set from here on belongs to a running period. They start out nonzero so that the
    // zeros checked later can only come from the end of the game.
    game.Combat.GameInProgress = -1;
    game.Announcements.RemoteGame = -1;
    game.Tick.PeriodEnding = -1;
    game.Combat.TurnFinishedFlags[2] = -1;
    game.Movement.MovementTickRequested = -1;
    // The queue is filled from index 1, so a count of 2 covers the entries 4 and 5.
    game.Queue.MoveQueue = {0, 4, 5};
    game.Queue.MoveQueueCount = 2;
    game.GameWide.PlacementPhase = -1;
    int ended = 0;
    // The hook counts its calls because the end of the game must be handed over exactly once.
    game.Period.HandOvers.GameEnded = [&ended](Game&) { ++ended; };
    BatchState state;
    // The time-is-up item stands behind the drop only to show whether reading went on: it would
    // set TimeIsUp.
    const PackedString batch =
        EncodePlainItem({kPlayerDroppedItem, {2}, {}}) + EncodePlainItem({kTimeIsUpItem, {}, {}});
    ApplyGameItems(game, state, batch, 1, {1, true});
    EXPECT_TRUE(state.LeftGame);
    EXPECT_EQ(game.Combat.GameInProgress, 0);
    EXPECT_EQ(game.Tick.PeriodEnding, 0);
    EXPECT_EQ(game.Combat.TurnFinishedFlags[2], 0);
    EXPECT_EQ(game.Movement.MovementTickRequested, 0);
    EXPECT_EQ(game.Queue.MoveQueueCount, 0);
    EXPECT_EQ(game.GameWide.PlacementPhase, 0);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(state.TimeIsUp) << "the batch stops at the end of the game";
    // Leaving in the middle of a batch must still put QuietFlag at 0, or it would outlast the game
    // that ended.
    EXPECT_EQ(game.Announcements.QuietFlag, 0);
}

// What a peer (player 2, not the host) may not do: each item is refused and changes nothing.
TEST(PeerItems, APeerChangesOnlyItsOwnUnitsAndSide) {
    TestWorld world(kPicture);
    Game& game = world.game;
    game.LocalPlayer = 1;
    const int16_t other = world.UnitAt(4, 4);
    const int16_t own = world.UnitAt(7, 3);
    // Taken once before any item is applied; every refused item must leave the section byte for
    // byte the same.
    const PackedString before = PackMoveString(game);
    // Writes a unit record by hand, so that it can claim a cell or an owner that the game does not
    // have. Type and hits are copied from the game, which leaves the claimed cell or owner as the
    // only possible difference.
    const auto recordOf = [&](int16_t unit, CellCoord cell, int16_t owner) {
        PackedWriter out;
        out.I1(kUnitStateItem), out.I2(unit), out.I1(game.Units.UnitType[unit]);
        out.I1(cell.x), out.I1(cell.y), out.I1(game.Units.Hits[unit]), out.I1(owner);
        out.I1(0), out.I2(0);
        return out.Data();
    };
    const ItemSender peer{2, false};
    // The last two entries try the two ways of misusing a unit record: moving player 1's infantry
    // from (4, 4) to (5, 1), and claiming it for player 2 where it stands.
    const PackedString refused[] = {
        EncodePlainItem({kUnitDestroyedItem, {other}, {}}),
        EncodePlainItem({kUnitOwnerItem, {2, other}, {}}),
        EncodePlainItem({kUnitNameItem, {other}, {"Taken"}}),
        EncodePlainItem({kTurnCompleteItem, {}, {}}),
        EncodePlainItem({kPlayerRecordItem, {1, 0, -1, 0}, {"", "", ""}}),
        EncodePlainItem({kPlayerDroppedItem, {1}, {}}),
        EncodePlainItem({kUnitSightedItem, {9, other}, {}}),
        recordOf(other, {5, 1}, 1),
        recordOf(other, {4, 4}, 2),
    };
    for (const auto& item : refused) {
        // A fresh state for each item keeps one item's effect from being taken for another's.
        BatchState state;
        EXPECT_EQ(ApplyGameItems(game, state, item, 1, peer), 1) << int(uint8_t(item[0]));
        EXPECT_EQ(PackMoveString(game), before);
        EXPECT_FALSE(state.EndTurnRequested);
    }
    // Two of the refused items aim at a unit's name and at player 1's record, so these are checked
    // directly.
    EXPECT_EQ(game.Units.UnitName[other], "");
    EXPECT_EQ(game.Players[1].IsComputer, 0);

    BatchState state;
    // The same kinds of item pass when they concern the peer's own unit, here moved one cell from
    // (7, 3) to (8, 3) and named. This shows that the refusals above come from ownership and not
    // from a badly formed record.
    EXPECT_EQ(
        ApplyGameItems(game, state,
                       recordOf(own, {8, 3}, 2) + EncodePlainItem({kUnitNameItem, {own}, {"Mine"}}),
                       1, peer),
        0);
    EXPECT_EQ(game.Units.Position[own], (CellCoord{8, 3}));
    EXPECT_EQ(game.Units.UnitName[own], "Mine");
}

// A peer's attack damages or destroys another player's unit only within its reach: next
// to one of its own units, or within the range of its guns.
TEST(PeerItems, APeerReportsDamageAndLossesOnlyWithinItsReach) {
    TestWorld world({"1i#I2##", "#######"}); // the cities keep both players in the game
    Game& game = world.game;
    game.LocalPlayer = 1;
    const int16_t mine = world.UnitAt(2, 2);
    const int16_t theirs = world.UnitAt(4, 2);
    const ItemSender peer{2, false};
    // Builds a record that keeps the unit's type, cell and owner and changes only its hits, so it
    // can be judged only as damage or repair.
    const auto damage = [&](int16_t hits) {
        PackedWriter out;
        out.I1(kUnitStateItem), out.I2(mine), out.I1(game.Units.UnitType[mine]);
        out.I1(game.Units.Position[mine].x), out.I1(game.Units.Position[mine].y), out.I1(hits);
        out.I1(1), out.I1(0), out.I2(0);
        return out.Data();
    };
    // Remembered before any item is applied, both to show that refused items changed nothing and
    // to build a repair of full + 1.
    const int16_t full = game.Units.Hits[mine];
    BatchState state;
    // Two cells away: out of reach.
    EXPECT_EQ(ApplyGameItems(game, state, damage(1), 1, peer), 1);
    // Destroying the unit needs the same reach as damaging it, so this is refused at two cells as
    // well.
    EXPECT_EQ(
        ApplyGameItems(game, state, EncodePlainItem({kUnitDestroyedItem, {mine}, {}}), 1, peer), 1);
    EXPECT_EQ(game.Units.Hits[mine], full);
    // Next to the peer's unit: damage, never repair, and the loss are taken.
    game.Units.SetPosition(theirs, {3, 2});
    // Reach alone is not enough: hits that go up are refused even from the next cell.
    EXPECT_EQ(ApplyGameItems(game, state, damage(full + 1), 1, peer), 1);
    EXPECT_EQ(ApplyGameItems(game, state, damage(1), 1, peer), 0);
    EXPECT_EQ(game.Units.Hits[mine], 1);
    EXPECT_EQ(
        ApplyGameItems(game, state, EncodePlainItem({kUnitDestroyedItem, {mine}, {}}), 1, peer), 0);
    // Type 0 marks an unused place in the unit table; the loops over units in this file skip such
    // places.
    EXPECT_EQ(game.Units.UnitType[mine], 0);
}

// A capture as the peer's program reports it: the city's record with its new owner, then
// the owner item. A city next to one of the peer's units passes to it; one out of its
// reach does not.
TEST(PeerItems, APeerTakesOnlyACityNextToItsUnit) {
    // The infantry 'I' stands at x 4, with unowned cities at x 3 and x 7. Their distances are 1
    // and 3, so one is next to it and the other is not.
    const std::vector<std::string> picture = {"1#0I##0#2", "#########"};
    TestWorld world(picture);
    TestWorld peer(picture);
    Game& game = world.game;
    const UnitTable& units = game.Units;
    int16_t infantry = 0;
    // Cities are in the unit table too, so a CityType of 0 is needed to pick out the infantry and
    // not player 2's city.
    for (int16_t u = 1; u <= units.UnitCount; ++u)
        if (units.UnitType[u] != 0 && units.Owner[u] == 2 && game.TypeOf(u).CityType == 0)
            infantry = u;
    int16_t near = 0, far = 0;
    // Cities take the first CityCount unit numbers, so c indexes the same arrays as a unit. Only
    // the two unowned ones are sorted into near and far.
    for (int16_t c = 1; c <= units.CityCount; ++c) {
        if (units.Owner[c] != 0) continue;
        (CellDistance(units.Position[c], units.Position[infantry]) <= 1 ? near : far) = c;
    }
    ASSERT_NE(near, 0);
    ASSERT_NE(far, 0);
    // The new owner is set in the peer's copy of the game and the record is packed from there. The
    // receiving game learns of the capture only through the batch.
    const auto capture = [&](int16_t city) {
        peer.game.Units.Owner[city] = 2;
        return PackInteger(kUnitStateItem, 1) + PackUnitRecord(peer.game, city) +
               EncodePlainItem({kUnitOwnerItem, {2, city}, {}});
    };
    const ItemSender from{2, false};
    BatchState state;
    // Both the record and the owner item are refused, hence 2: the owner item is still read after
    // the refused record, and must not let the city through on its own.
    EXPECT_EQ(ApplyGameItems(game, state, capture(far), 1, from), 2);
    EXPECT_EQ(units.Owner[far], 0);
    EXPECT_EQ(ApplyGameItems(game, state, capture(near), 1, from), 0);
    EXPECT_EQ(units.Owner[near], 2);
}

// A record the host refuses is stepped over: the player's finished turn after it still
// counts, and the period can end.
TEST(PeerItems, ARefusedRecordDoesNotHideTheFinishedTurn) {
    TestWorld world(kPicture);
    Game& game = world.game;
    game.PlayerCount = 2;
    TestWorld peer(kPicture);
    int16_t other = 0;
    for (int16_t u = 1; u <= game.Units.UnitCount; ++u)
        if (game.Units.UnitType[u] != 0 && game.Units.Owner[u] == 1 && game.TypeOf(u).CityType == 0)
            other = u;
    // Only the peer's copy claims the unit for player 2, so its record disagrees with the
    // receiving game about the owner.
    peer.game.Units.Owner[other] = 2;
    // The refused record lies between valid items. If it were not stepped over by its exact
    // length, the finished item behind it would be misread.
    const PackedString batch = EncodePlainItem({kBatchFlagItem, {1}, {}}) +
                               PackInteger(kUnitStateItem, 1) + PackUnitRecord(peer.game, other) +
                               EncodePlainItem({kPlayerFinishedItem, {2}, {}}) +
                               EncodePlainItem({kBatchFlagItem, {0}, {}});
    BatchState state;
    state.PlayerStatus = {0, 1, 1, 0, 0, 0};
    // Only the record counts as refused. With players 1 and 2 alone taking part, player 2's finish
    // is enough to end the turn, and the closing flag item is reached.
    EXPECT_EQ(ApplyGameItems(game, state, batch, 1, {2, false}), 1);
    EXPECT_EQ(game.Units.Owner[other], 1);
    EXPECT_TRUE(state.EndTurnRequested);
    EXPECT_FALSE(state.BatchFlag);
}

// A player who leaves the game says so: the others hear it, and he counts no longer.
TEST(PeerItems, APlayerWhoLeavesIsHeardAndNoLongerCounts) {
    TestWorld world(kPicture);
    Game& game = world.game;
    game.Players[2].DisplayName = "Jon";
    BatchState state;
    state.PlayerStatus = {0, 1, 1, 0, 0, 0};
    const PackedString leaving = EncodePlainItem({kPlayerQuitItem, {}, {}});
    // Counts the spoken texts that contain the sentence, adding 0 or 1 for each, so a repeated
    // announcement shows up as 2.
    const auto heard = [&] {
        int count = 0;
        for (const std::string& said : world.services.SpokenTexts())
            count += said.find("Jon has left the game.") != std::string::npos;
        return count;
    };
    EXPECT_EQ(ApplyGameItems(game, state, leaving, 1, {2, false}), 0);
    EXPECT_EQ(state.PlayerStatus[2], 0);
    EXPECT_EQ(heard(), 1);
    // Player 2's status is already 0 by now, which makes this a repeated notice.
    ApplyGameItems(game, state, leaving, 1, {2, false});
    EXPECT_EQ(heard(), 1) << "a second notice is not news";
}

TEST(PeerItems, ASectionFromAPeerEndsTheBatch) {
    TestWorld world(kPicture);
    BatchState state;
    // Unlike a refused unit record, a refused map section is not stepped over: the flag item
    // behind it must have no effect.
    const PackedString batch = PackInteger(kMapItem, 1) + PackMapString(world.game) +
                               EncodePlainItem({kBatchFlagItem, {1}, {}});
    EXPECT_EQ(ApplyGameItems(world.game, state, batch, 1, {2, false}), 1);
    EXPECT_FALSE(state.BatchFlag);
}

} // namespace
} // namespace vellumar
