// The text rules of menus: item grammar, ids, back-stack entries, hot letters and sizes.
#include <gtest/gtest.h>

#include "input/key_names.h"
#include "menus/menu_items.h"

namespace vellumar::menus {
namespace {

std::string KeyName(int16_t value) {
    return value == 0 ? std::string() : "key" + std::to_string(value);
}

TEST(MenuItems, GrammarShowsTextAndKeyAndKeepsTheCommand) {
    struct Case {
        const char* item;
        const char* shown;
        int16_t value;
    } cases[] = {
        {"HELP", "HELP", 0},
        {">xHidden prefix", "Hidden prefix", 0},
        {"Summary|2113", "Summary, key2113", 2113},
        {"Half|84.5", "Half, key84", 84}, // rounded half to even
        {"Zero|0", "Zero, ", 0},
        {"Word|abc", "Word, ", 0},
        {"Two|1|2", "Two, ", 0}, // only the text after the first "|" counts, and "1|2" is no number
        {"Empty|", "Empty, ", 0},
    };
    for (const Case& c : cases) {
        const MenuLine line = ApplyItemGrammar({c.item}, KeyName);
        EXPECT_EQ(line.shown, c.shown) << c.item;
        EXPECT_EQ(line.value, c.value) << c.item;
    }
}

TEST(MenuItems, DataItemsAreNeverReadAsGrammar) {
    // A name from a saved game or a peer keeps its "|" and ">": it runs nothing.
    const MenuLine plain = ApplyItemGrammar(PlainItem(">x Base|48", 12), KeyName);
    EXPECT_EQ(plain.shown, ">x Base|48");
    EXPECT_EQ(plain.value, 0);
    EXPECT_EQ(plain.record, 12);
    const MenuLine command = ApplyItemGrammar(CommandItem("Tank|99 at 3, 4", 48), KeyName);
    EXPECT_EQ(command.shown, "Tank|99 at 3, 4, key48");
    EXPECT_EQ(command.value, 48);
}

TEST(MenuItems, IdsAndHistoryEntries) {
    EXPECT_EQ(MenuId("MENU//HELP"), "MENU//HE");
    EXPECT_EQ(MenuId("commands//Help"), "COMMANDS//HE");
    EXPECT_EQ(MenuId("MENU//Q"), "MENU//Q");
    EXPECT_EQ(MenuId("abcdef"), "ABC");
    EXPECT_EQ(MenuId("MENU//01"), "MENU//01");
    EXPECT_EQ(MenuHistoryEntry("MENU", "HELP", 2), "MENU//HELP##2");
    EXPECT_EQ(MenuHistoryEntry("HELP", "About Vellumar", 5), "HELP//ABOUT VELLUMAR##5");
}

TEST(MenuItems, HotLetters) {
    const std::vector<MenuLine> lines = {
        {"Single-Player Game"},     {"Set Path of Tank(F)"},     {"Set Random Movement (R)Tank(F)"},
        {"Set Tank to Sentry (s)"}, {"Skip Move  for Tank ( )"}, {"Quit"},
        {"Unit Lists, F12"},        {"Sound Reference"},
    };
    EXPECT_EQ(HotLetterOf("Set Path of Tank(F)"), 'F');
    EXPECT_EQ(HotLetterOf("Set Random Movement (R)Tank(F)"), 'R'); // the first "(" counts
    EXPECT_EQ(HotLetterOf("Skip Move  for Tank ( )"), ' ');
    EXPECT_EQ(HotLetterLine(lines, 'Q', 0), 5);
    EXPECT_EQ(HotLetterLine(lines, 'Q', kShiftBit), 5) << "Shift still types the letter";
    EXPECT_EQ(HotLetterLine(lines, 'F', 0), 1);
    EXPECT_EQ(HotLetterLine(lines, 'S', 0), std::nullopt) << "S is the letter of two lines";
    EXPECT_EQ(HotLetterLine({{"Set Tank to Sentry (s)"}}, 'S', 0), std::nullopt)
        << "the key's letter is upper case: (s) is never chosen";
    EXPECT_EQ(HotLetterLine(lines, 'X', 0), std::nullopt);
}

// Only a key that types a letter or digit, without Control or Alt, is a hot letter: the
// codes of F1 to F12 are those of "p" to "{", Space's is " ".
TEST(MenuItems, KeysThatTypeNoLetterChooseNothing) {
    const std::vector<MenuLine> lines = {
        {"Single-Player Game"}, {"Skip Move  for Tank ( )"}, {"Quit"}, {"Unit Lists"}, {"2"}};
    struct Case {
        int16_t keyCode;
        int16_t modifiers;
        std::optional<int> line;
    };
    const Case cases[] = {
        {113, 0, std::nullopt},           // F2, the code of "q"
        {113, kShiftBit, std::nullopt},   // Shift+F2
        {113, kControlBit, std::nullopt}, // Ctrl+F2
        {117, 0, std::nullopt},           // F6, the code of "u"
        {'Q', kControlBit, std::nullopt},
        {'Q', kAltBit, std::nullopt},
        {32, 0, std::nullopt}, // Space, even with a line of letter " "
        {'2', 0, 4},
        {98, 0, 4}, // the keypad's 2
    };
    for (const Case& c : cases)
        EXPECT_EQ(HotLetterLine(lines, c.keyCode, c.modifiers), c.line)
            << "key " << c.keyCode << " with modifiers " << c.modifiers;
}

TEST(MenuItems, GeometryInTwips) {
    // 10 characters: 1500 twips wide, centred in a 12000-twip window; 3 items 660 high.
    MenuGeometry g = ComputeMenuGeometry(10, 3, 12000);
    EXPECT_EQ(g.width, 1500);
    EXPECT_EQ(g.left, 5250);
    EXPECT_EQ(g.height, 660);
    // As wide as the window: the window's width, the left edge left alone.
    g = ComputeMenuGeometry(200, 1, 12000);
    EXPECT_EQ(g.width, 12000);
    EXPECT_EQ(g.left, std::nullopt);
    // Sizes beyond 16 bits leave the dimension as it was.
    g = ComputeMenuGeometry(271, 149, 40000);
    EXPECT_EQ(g.width, std::nullopt);
    EXPECT_EQ(g.height, std::nullopt);
    g = ComputeMenuGeometry(270, 148, 40000);
    EXPECT_EQ(g.width, 32700);
    EXPECT_EQ(g.height, 32560);
}

} // namespace
} // namespace vellumar::menus
