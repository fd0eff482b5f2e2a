/*
 * Checks how key map text becomes a KeyMapTable and how keystrokes and command values are looked
 * up in it. Standard lines go through ReadStandardKeys into a table, ApplyNewKeys then moves that
 * table's entries to the player's keys, and the lookups read the result. The parameterised suites
 * and the string tests work on text alone, while the KeyFiles fixture runs the loaders on real
 * temporary folders with scripted message boxes. The order matters: new keys name standard
 * keystrokes, so a standard map must be in the table first. The last test reads the shipped files
 * in that same order.
 */
#include "input/key_map.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "input/key_commands.h"
#include "support/recording_services.h"

namespace vellumar {
namespace {

namespace fs = std::filesystem;
using test::RecordingServices;

struct StandardLineCase {
    const char* name;
    const char* line;
    // Listed as command, single number, multi number, key code, modifiers and description. "[B] x
    // [1-2-3]" gives {1, 2, 3, 66, 0, " x "}: the reference supplies the first three, and the
    // description keeps the spaces around it.
    std::vector<KeyMapEntry> entries;
    // A fresh table already holds 90, the code of Z, so lines that set no VLR key, bad ones
    // included, expect 90.
    int16_t vlrKey; // the VLR key after the line
    // The whole message, compared exactly; empty when the line must read without error.
    std::string error;
};

// GoogleTest finds this by argument-dependent lookup and names the case in its output instead of
// dumping the struct's bytes.
void PrintTo(const StandardLineCase& c, std::ostream* os) {
    *os << c.name;
}

class StandardKeyLine : public testing::TestWithParam<StandardLineCase> {};

TEST_P(StandardKeyLine, MakesItsEntriesOrItsError) {
    const StandardLineCase& c = GetParam();
    KeyMapTable table;
    const StandardKeysResult result = ReadStandardKeys(table, c.line);
    // ASSERT rather than EXPECT, because the loop indexes both lists by the expected size and
    // would run past the end of a shorter table.
    ASSERT_EQ(table.Entries.size(), c.entries.size());
    for (size_t i = 0; i < c.entries.size(); ++i) {
        const KeyMapEntry& got = table.Entries[i];
        const KeyMapEntry& want = c.entries[i];
        EXPECT_EQ(got.CommandValue, want.CommandValue) << i;
        EXPECT_EQ(got.SingleNumber, want.SingleNumber) << i;
        EXPECT_EQ(got.MultiNumber, want.MultiNumber) << i;
        EXPECT_EQ(got.KeyCode, want.KeyCode) << i;
        EXPECT_EQ(got.Modifiers, want.Modifiers) << i;
        EXPECT_EQ(got.Description, want.Description) << i;
    }
    EXPECT_EQ(table.VlrKeyCode, c.vlrKey);
    if (c.error.empty()) {
        // The streamed text is evaluated only when the expectation fails, so front() is never
        // called on an empty list.
        EXPECT_TRUE(result.errors.empty()) << result.errors.front();
    } else {
        ASSERT_EQ(result.errors.size(), 1u);
        EXPECT_EQ(result.errors.front(), c.error);
    }
}

// Ends without a space: the cases add one or two themselves, and that spacing is part of the
// compared text.
const std::string kStd = "Error in StandardKeys.ini.";

// A reference of plain [1] names the VLR key and makes no entry; other references make one entry
// for each key field before them. In "[Control-PageUp] Browse back [2033-0-33]" the key becomes
// code 33 with modifier 2. An invalid keystroke keeps the fields already read, so "[A] [AB] x
// [66]" still binds A, whereas a bad reference number binds nothing. The lambda turns each case
// name into part of the test name, so names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Lines, StandardKeyLine,
    testing::Values(
        StandardLineCase{"TwoKeysOneCommand",
                         "[A] [Shift-A] Attack [66]",
                         {{66, 0, 0, 65, 0, " Attack "}, {66, 0, 0, 65, 1, " Attack "}},
                         90,
                         ""},
        StandardLineCase{"SingleAndMulti",
                         "[Control-PageUp] Browse back [2033-0-33]",
                         {{2033, 0, 33, 33, 2, " Browse back "}},
                         90,
                         ""},
        StandardLineCase{"MultiTakesTheRest", "[B] x [1-2-3]", {{1, 2, 3, 66, 0, " x "}}, 90, ""},
        StandardLineCase{"CommentLine", "  ' [A] [66]", {}, 90, ""},
        StandardLineCase{"BlankLine", "    ", {}, 90, ""},
        StandardLineCase{"VlrAlt", "[Alt] [1]", {}, 18, ""},
        StandardLineCase{"VlrShift", "[shift] [1]", {}, 16, ""},
        StandardLineCase{"VlrZ", "[Z] [1]", {}, 90, ""},
        StandardLineCase{"VlrQ", "[Q] [1]", {}, 81, ""},
        StandardLineCase{"VlrWithDash",
                         "[Ctrl-Z] [1]",
                         {},
                         90,
                         kStd + " The VLR key may only be a single keystroke, found  in line "
                                "[Ctrl-Z] [1]"},
        StandardLineCase{"VlrControl",
                         "[Ctrl] [1]",
                         {},
                         90,
                         kStd + "  Control key may not be used as Vlr key, found in line "
                                "[Ctrl] [1]"},
        StandardLineCase{"VlrThreeFields",
                         "[A] [1] [5]",
                         {},
                         90,
                         kStd + "  Bad format for Vlr key, found in line [A] [1] [5]"},
        StandardLineCase{"PlainText",
                         "just words",
                         {},
                         90,
                         kStd + " Error with reference number in line just words"},
        StandardLineCase{
            "ReferenceAlone", "[66]", {}, 90, kStd + "  Missing parameter in line [66]"},
        StandardLineCase{
            "KeyAlone", "[A]", {}, 90, kStd + " Error with reference number in line [A]"},
        StandardLineCase{
            "Unmatched", "[A] [B", {}, 90, kStd + "  Unmatched brackets in line [A] [B"},
        StandardLineCase{
            "CloseBeforeOpen", "]A[ [66]", {}, 90, kStd + "  Unmatched brackets in line ]A[ [66]"},
        StandardLineCase{"BadNumber",
                         "[Q] [66x]",
                         {},
                         90,
                         kStd + " Error with reference number in line [Q] [66x]"},
        StandardLineCase{"BadMulti",
                         "[Q] [66-1-x]",
                         {},
                         90,
                         kStd + " Error with reference number in line [Q] [66-1-x]"},
        StandardLineCase{"OutOf16Bits",
                         "[Q] [70000]",
                         {},
                         90,
                         kStd + " Error with reference number in line [Q] [70000]"},
        StandardLineCase{"InvalidKeyKeepsEarlierFields",
                         "[A] [AB] x [66]",
                         {{66, 0, 0, 65, 0, " x "}},
                         90,
                         kStd + "  Invalid keystroke AB in line [A] [AB] x [66]"}),
    [](const testing::TestParamInfo<StandardLineCase>& info) { return info.param.name; });

// F13 is no valid keystroke, and that error, unlike the ones in the next test, ends the whole
// reading: A stays and the good line for C is not reached. A's reference is [1-0] because plain
// [1] would set the VLR key and leave no entry to count.
TEST(StandardKeys, InvalidKeystrokeEndsTheReadingKeepingWhatWasRead) {
    KeyMapTable table;
    const auto result =
        ReadStandardKeys(table, "[A] one [1-0]\r\n[F13] two [2]\r\n[C] three [3]\r\n");
    EXPECT_TRUE(result.stoppedEarly);
    ASSERT_EQ(table.Entries.size(), 1u);
    EXPECT_EQ(table.Entries[0].CommandValue, 1);
}

// The two errors are the unmatched "[B] [x" and "junk", which is a line of its own because a lone
// carriage return also ends a line. The blank line is no error. The three keys are A, C and
// Shift+C, as "[Z] [1]" adds no entry.
TEST(StandardKeys, BadLinesAreSkippedAndTheRestRead) {
    KeyMapTable table;
    const auto result =
        ReadStandardKeys(table, "[A] one [1-0]\n[B] [x\n\n[C] [Shift-C] three [3]\rjunk\n[Z] [1]");
    EXPECT_FALSE(result.stoppedEarly);
    EXPECT_EQ(result.errors.size(), 2u);
    EXPECT_EQ(table.KeyCount(), 3);
}

TEST(StandardKeys, MoreThanTenFieldsDoesNotStopTheProgram) {
    KeyMapTable table;
    ReadStandardKeys(table, "[A] [B] [C] [D] [E] [F] [G] [H] [I] [J] [K] x [66]");
    EXPECT_LE(table.KeyCount(), 9); // the tenth field is taken as the reference
}

// Newkeys.ini lines applied over a small standard map: A 1, B 66 (twice), Q 81.
KeyMapTable SmallMap() {
    KeyMapTable table;
    // Entries 0 to 3 are A, B, Shift+B and Q, and a later test relies on Q being entry 3. [1-0]
    // makes A an ordinary command, where [1] would make it the VLR key.
    ReadStandardKeys(table, "[A] one [1-0]\n[B] [Shift-B] bomb [66]\n[Q] quit [81]\n");
    return table;
}

struct NewKeysCase {
    const char* name;
    const char* text;
    // What ApplyNewKeys must return, in full; an empty string from it means success.
    std::string error;
};

void PrintTo(const NewKeysCase& c, std::ostream* os) {
    *os << c.name;
}

class NewKeysError : public testing::TestWithParam<NewKeysCase> {};

// New keys apply as a whole or not at all. In ErrorAfterGoodLines the first two lines are good and
// would move A's command to Z and the VLR key to Y, yet the bad third line must leave neither
// change in the table.
TEST_P(NewKeysError, IsReportedAndLeavesTheStandardMap) {
    KeyMapTable table = SmallMap();
    const KeyMapTable before = table;
    EXPECT_EQ(ApplyNewKeys(table, GetParam().text), GetParam().error);
    ASSERT_EQ(table.Entries.size(), before.Entries.size());
    for (size_t i = 0; i < table.Entries.size(); ++i) {
        EXPECT_EQ(table.Entries[i].KeyCode, before.Entries[i].KeyCode);
        EXPECT_EQ(table.Entries[i].Modifiers, before.Entries[i].Modifiers);
    }
    EXPECT_EQ(table.VlrKeyCode, before.VlrKeyCode);
}

// Not every message carries this prefix; the cases without it spell out their full text.
const std::string kNew = "Error in Newkeys.ini.  ";

// The new key comes first on a line and the standard key second. DuplicateBinding fails on its
// second line because the first has already moved B's only unmodified entry, so "[W] [B]" finds
// nothing left to move.
INSTANTIATE_TEST_SUITE_P(
    Lines, NewKeysError,
    testing::Values(
        NewKeysCase{"Junk", "[Z] [VLR]\nhello there",
                    "Unknown text on key line. Text is hello there"},
        NewKeysCase{"Unmatched", "[Q] [B", kNew + "Unmatched brackets in line [Q] [B"},
        NewKeysCase{"UnmatchedFirst", "]Q[ [B]", kNew + "Unmatched brackets in line ]Q[ [B]"},
        NewKeysCase{"Numeric", "[Q] [66]",
                    "Standard keystroke is found to be numeric where a keystroke format is "
                    "required. Text: [Q] [66]"},
        NewKeysCase{"BadStandard", "[Q] [Bx]", kNew + "Invalid keystroke Bx in line [Q] [Bx]"},
        NewKeysCase{"BadNew", "[Qx] [B]", kNew + "Invalid keystroke Qx in line [Qx] [B]"},
        NewKeysCase{"UnknownStandard", "[Q] [F5]",
                    "Original key F5 not a known standard keystroke"},
        NewKeysCase{"DuplicateBinding", "[Q] [B]\n[W] [B]",
                    "Original key B not a known standard keystroke"},
        NewKeysCase{"VlrControl", "[Ctrl] [VLR]",
                    kNew + "Invalid key for VLR key found in line [Ctrl] [VLR]"},
        NewKeysCase{"VlrShifted", "[Shift-Z] [vlr]",
                    kNew + "Invalid key for VLR key found in line [Shift-Z] [vlr]"},
        NewKeysCase{"ErrorAfterGoodLines", "[Z] [A]\n[Y] [VLR]\n[Q] [Bx]",
                    kNew + "Invalid keystroke Bx in line [Q] [Bx]"}),
    [](const testing::TestParamInfo<NewKeysCase>& info) { return info.param.name; });

// "[Q] [B]" gives Q the command 66 and takes it from B. Modifiers are part of the keystroke, so
// Shift+B keeps its own entry. Q's former command 81 keeps its entry but with key code 0, which no
// longer answers to Q.
TEST(NewKeys, MovesEveryEntryOfTheStandardKeyAndDisablesTheShadowedOnes) {
    KeyMapTable table = SmallMap();
    EXPECT_EQ(ApplyNewKeys(table, "' my keys\n\n[Q] [B] and text after\n"), "");
    EXPECT_EQ(LookupKeyValue(table, RuleSet{}, 81, 0), 66);
    EXPECT_EQ(LookupKeyValue(table, RuleSet{}, 66, 0), 0);  // B's entry has moved
    EXPECT_EQ(LookupKeyValue(table, RuleSet{}, 66, 1), 66); // Shift+B was not named
    EXPECT_EQ(table.Entries[3].KeyCode, 0);                 // Q's own quit is disabled
    EXPECT_EQ(LookupKeycode(table, 81), (Keystroke{0, 0})); // off the keyboard
}

TEST(NewKeys, ALaterLineCanRescueAShadowedCommand) {
    KeyMapTable table = SmallMap();
    EXPECT_EQ(ApplyNewKeys(table, "[Q] [B]\n[W] [Q]\n"), "");
    EXPECT_EQ(LookupKeyValue(table, RuleSet{}, 81, 0), 66);
    EXPECT_EQ(LookupKeyValue(table, RuleSet{}, 87, 0), 81);
}

// Key names and the VLR word are read in either case. Alt and Shift may serve alone, while Control
// and shifted keys are refused in the error cases above. Each case starts from a new map so that
// no earlier VLR key can carry over.
TEST(NewKeys, SetsTheVlrKey) {
    const struct {
        const char* line;
        int16_t vlr;
    } cases[] = {
        {"[z] [vlr]", 90}, {"[Alt] [VLR]", 18}, {"[SHIFT] [Vlr]", 16}, {"[F2] [VLR]", 113}};
    for (const auto& c : cases) {
        KeyMapTable table = SmallMap();
        EXPECT_EQ(ApplyNewKeys(table, c.line), "") << c.line;
        EXPECT_EQ(table.VlrKeyCode, c.vlr) << c.line;
    }
}

TEST(KeyLookup, FirstEntryWinsThenListKeysThenNothing) {
    KeyMapTable table;
    ReadStandardKeys(table, "[A] first [1-2-3]\n[A] second [2]\n");
    RuleSet rules;
    // With no unit types there is no list key to match, so a key without an entry must give 0.
    rules.UnitTypeCount = 0;
    int16_t single = 0, multi = 0;
    EXPECT_EQ(LookupKeyValue(table, rules, 65, 0, single, multi), 1);
    EXPECT_EQ(single, 2);
    EXPECT_EQ(multi, 3);
    EXPECT_EQ(table.LastKeyDescription, " first ");
    EXPECT_EQ(LookupKeyValue(table, rules, 66, 0), 0);
    EXPECT_EQ(table.LastKeyDescription, " first "); // left as it was
    // The reverse lookup goes by command value, so it finds the second entry for A even though
    // pressing A gives command 1. A value with no entry is unpacked instead: 7065 is 7 * 1000 +
    // 65, hence key 65 with modifiers 7, and 71 is key 71 with none.
    EXPECT_EQ(LookupKeycode(table, 2), (Keystroke{65, 0}));
    EXPECT_EQ(LookupKeycode(table, 7065), (Keystroke{65, 7}));
    EXPECT_EQ(LookupKeycode(table, 71), (Keystroke{71, 0}));
}

class KeyFiles : public testing::Test {
  protected:
    void SetUp() override {
        // Clears what an interrupted earlier run may have left; a folder that does not exist is no
        // error here.
        fs::remove_all(root);
        fs::create_directories(program);
        fs::create_directories(data);
    }
    void TearDown() override { fs::remove_all(root); }
    static void Write(const fs::path& path, std::string_view text) {
        // Binary mode keeps \r\n as written on every platform. The temporary stream closes at the
        // end of the statement, so the file is complete before a loader opens it.
        std::ofstream(path, std::ios::binary) << text;
    }
    // Gives an empty string when the file cannot be opened.
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Must be declared before program and data, which are built from it in declaration order. The
    // test's name in the path keeps tests running side by side out of each other's files.
    fs::path root = fs::temp_directory_path() /
                    ("vellumar_keys_" +
                     std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::path program = root / "program";
    fs::path data = root / "data";
    RecordingServices services;
    KeyMapTable table;
};

// The program folder exists but is empty. False tells the caller that it cannot go on.
TEST_F(KeyFiles, MissingStandardFileEndsTheProgramWithItsMessage) {
    services.AnswerMsgBox(kAnswerOk, "StandardKeys.ini file not found - game shutting down");
    EXPECT_FALSE(LoadStandardKeys(table, program, services));
    ASSERT_EQ(services.asked.size(), 1u);
    EXPECT_EQ(services.asked[0].heading, "ERROR!");
}

// Bad lines are shown one by one but do not make the load fail: it returns true with C as the only
// key. The spelling standardKeys.ini matters where file names are case sensitive.
TEST_F(KeyFiles, EachBadStandardLineIsShownTitledError) {
    Write(program / "standardKeys.ini", "[A] [B\r\n[C] c [3]\r\n[66]\r\n");
    services.AnswerMsgBox(kAnswerOk, "Unmatched brackets in line [A] [B");
    services.AnswerMsgBox(kAnswerOk, "Missing parameter in line [66]");
    EXPECT_TRUE(LoadStandardKeys(table, program, services));
    EXPECT_EQ(table.KeyCount(), 1);
    for (const auto& asked : services.asked)
        EXPECT_EQ(asked.heading, "Error");
}

// With no Newkeys.ini in the data folder, the default is copied there byte for byte and applied in
// the same call, so Q already gives 66.
TEST_F(KeyFiles, NewkeysIsMadeFromTheDefaultOnFirstStart) {
    Write(program / "keysdefault.ini", "' defaults\r\n[Q] [B]\r\n");
    table = SmallMap();
    LoadNewKeys(table, data, program, services);
    EXPECT_EQ(Read(data / "Newkeys.ini"), "' defaults\r\n[Q] [B]\r\n");
    EXPECT_EQ(LookupKeyValue(table, RuleSet{}, 81, 0), 66);
    EXPECT_TRUE(services.asked.empty());
}

// The second line fails because the first has moved B's entry. Both B and Q must then answer as in
// the standard map, which shows that the good first line was dropped too.
TEST_F(KeyFiles, TheStandardMapStaysWhenNewkeysHasAnError) {
    const std::string mine = "[Q] [B]\r\n[W] [B]\r\n";
    Write(data / "Newkeys.ini", mine);
    table = SmallMap();
    services.AnswerMsgBox(kAnswerOk, "Original key B not a known standard keystroke");
    LoadNewKeys(table, data, program, services);
    EXPECT_EQ(LookupKeyValue(table, RuleSet{}, 66, 0), 66);
    EXPECT_EQ(LookupKeyValue(table, RuleSet{}, 81, 0), 81);
    EXPECT_EQ(Read(data / "Newkeys.ini"), mine); // the player's file is kept
    EXPECT_EQ(services.asked.at(0).heading, "Error");
}

TEST_F(KeyFiles, AnUnwritableDataFolderIsToldAndTheStandardMapStays) {
    Write(program / "keysdefault.ini", "[Q] [B]\r\n");
    // A plain file in the folder's place makes the write fail whatever rights the user running the
    // tests has, which a read-only folder would not. The default does exist, so only the writing
    // can go wrong.
    const fs::path notAFolder = root / "plain file"; // no file can be made inside it
    Write(notAFolder, "");
    table = SmallMap();
    services.AnswerMsgBox(kAnswerOk, "Newkeys.ini could not be made");
    LoadNewKeys(table, notAFolder, program, services);
    EXPECT_EQ(LookupKeyValue(table, RuleSet{}, 66, 0), 66);
    EXPECT_EQ(LookupKeyValue(table, RuleSet{}, 81, 0), 81);
    EXPECT_TRUE(services.AllAnswersUsed());
    EXPECT_EQ(services.asked.at(0).heading, "Error");
}

// Here the source of the copy is missing, and no Newkeys.ini may be left behind: an existing one
// is read as the player's own on the next start.
TEST_F(KeyFiles, AMissingDefaultIsToldAndTheStandardMapStays) {
    table = SmallMap();
    services.AnswerMsgBox(kAnswerOk, "Newkeys.ini could not be made");
    LoadNewKeys(table, data, program, services);
    EXPECT_FALSE(fs::exists(data / "Newkeys.ini"));
    EXPECT_EQ(table.KeyCount(), SmallMap().KeyCount());
}

// The files we ship: read without a single error, and every command of the routing table
// has a key, as have the direction keys (with their direction for the direction menu).
TEST(ShippedKeyFiles, BindEveryRoutedCommandAndReadCleanly) {
    const fs::path program = VELLUMAR_DATA_DIR;
    RecordingServices services;
    KeyMapTable table;
    ASSERT_TRUE(LoadStandardKeys(table, program, services));
    EXPECT_TRUE(services.asked.empty());
    EXPECT_EQ(table.VlrKeyCode, 90);
    for (const KeyRoute& route : KeyRoutes()) {
        for (int value = route.first; value <= route.last; ++value) {
            if (value == 5001 || value == 5002) continue; // the menus send these, no key does
            // Searches the entries directly because LookupKeycode cannot show a gap: for a command
            // without an entry it returns the value unpacked as a keystroke.
            const bool bound =
                std::any_of(table.Entries.begin(), table.Entries.end(),
                            [&](const KeyMapEntry& e) { return e.CommandValue == value; });
            EXPECT_TRUE(bound) << value;
        }
    }
    // For these eight keys the command value is the key's own code, and the multi number repeats
    // it, as in a reference like [73-0-73].
    for (const int16_t direction : {85, 73, 79, 76, 190, 188, 77, 74}) {
        int16_t single = 0, multi = 0;
        EXPECT_EQ(LookupKeyValue(table, RuleSet{}, direction, 0, single, multi), direction);
        EXPECT_EQ(multi, direction);
    }
    const std::string defaults = [&] {
        std::ifstream in(program / "keysdefault.ini", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // Applied over the map just loaded, since each standard key it names must exist there. A
    // single bad line would make the whole default file be refused.
    EXPECT_EQ(ApplyNewKeys(table, defaults), "");
}

} // namespace
} // namespace vellumar
