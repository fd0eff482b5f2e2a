#include "compile_fixture.h"

namespace vellumar::test {
namespace {

using AttackTableTest = CompileTest;

// Unit 3 (Gun) with the given tags, after the base rules; units 1 Tank and 2 City.
std::string Gun(const std::string& tags) {
    return kBaseRules + "<UNIT=3>\n<Name=Gun>\n" + tags + "\n</UNIT>\n";
}

TEST_F(AttackTableTest, EntriesStoreTheirFlagWords) {
    ASSERT_EQ(Compile(Gun("<Moves=3>\n<Bombard: MaxBombards=2>\n<AttackTable>\n"
                          "<UnitAttacked=2, ATTACKCLOSE, AttackPriority1>\n"
                          "<UnitAttacked=Tank, evadefar>\n"
                          "<UnitAttacked=tk, BombardPriority2, NOBOMBARD>\n"
                          "<UnitAttacked=3, DONOTHING>\n"
                          "</AttackTable>\n<AttackTable>\n"
                          "<UnitAttacked=Gun, ATTACKEVENWHENDAMAGED, MoveToAtTack, EVADECLOSE, "
                          "ATTACKIMPOSSIBLE, DESTROYED, AttackPriority2, AttackPriority3, "
                          "BombardPriority1, BombardPriority3, AutoAttack>\n"
                          "</AttackTable>")),
              0);
    const auto& a = Rules().Attacks;
    EXPECT_EQ(a.HighestType(), 3);
    // ATTACKCLOSE alone stores 1, as the next test shows, so AttackPriority1 adds 128 to make 129.
    EXPECT_EQ(a.At(3, 2), 129);
    EXPECT_EQ(a.At(3, 1), 10240); // the later entry replaces the earlier
    // The ten flags of the second table add one bit each. The name Gun and the number 3 address
    // the same entry.
    EXPECT_EQ(a.At(3, 3), 2 + 4 + 8 + 32 + 64 + 256 + 512 + 1024 + 4096 + 16384);
    EXPECT_EQ(a.At(1, 3), 0);
    EXPECT_EQ(a.At(0, 0), 0);
}

TEST_F(AttackTableTest, OtherUnitTagsMayStandInside) {
    ASSERT_EQ(
        Compile(Gun("<AttackTable>\n<Moves=1>\n<UnitAttacked=1, ATTACKCLOSE>\n</AttackTable>")), 0);
    EXPECT_EQ(Type(3).Moves, 1);
    EXPECT_EQ(Rules().Attacks.At(3, 1), 1);
}

TEST_F(AttackTableTest, ErrorsNameTheLine) {
    // Gun has no Moves or Bombard tag here; the first test gives it both, and there the same flag
    // pairs compile. Type 4 is refused because the text ends at type 3, and a trailing comma
    // counts as an empty argument.
    const std::pair<std::string, std::string> cases[] = {
        {"<AttackTable><AttackTable>", "Unit not started or attack table already started"},
        {"</AttackTable>", "Starting Attack Table command not found."},
        {"<UnitAttacked=1, ATTACKCLOSE>",
         "UnitAttacked command only valid within AttackTable command."},
        {"<AttackTable><UnitAttacked=Plane, EVADEFAR>", "Other unit Plane is invalid"},
        {"<AttackTable><UnitAttacked=4, EVADEFAR>", "Other unit 4 is invalid"},
        {"<AttackTable><UnitAttacked=0, EVADEFAR>", "Other unit 0 is invalid"},
        {"<AttackTable><UnitAttacked=1, ATTACKCLOSE,>", "invalid UnitAttacked command argument ()"},
        {"<AttackTable><UnitAttacked=1, Charge>", "invalid UnitAttacked command argument (Charge)"},
        {"<AttackTable><UnitAttacked=1, ATTACKCLOSE, AttackPriority1>",
         "Specifying an attack for unit where no attack is possible"},
        {"<AttackTable><UnitAttacked=1, BombardPriority2, NOBOMBARD>",
         "Specifying a bombard when none is allowed"},
    };
    for (const auto& [tags, error] : cases)
        EXPECT_EQ(CompileError(Gun(tags)), error + " in " + tags + " on line 21");
}

TEST_F(AttackTableTest, UnitClosedInsideAnAttackTableIsRefused) {
    EXPECT_EQ(CompileError(Gun("<Moves=1>\n<AttackTable>")),
              "Attack Table commands not closed for unit 3 in </UNIT> on line 23");
}

} // namespace
} // namespace vellumar::test
