/*
 * Checks the translation between key names and key codes in both directions. ParseKeyName turns a
 * written name into modifier bits and a key code, KeyCodeToName builds the name back, and a round
 * trip over codes 0 to 255 ties the two together. CommandValueOf then packs both numbers into one.
 */
#include "input/key_names.h"

#include <gtest/gtest.h>

namespace vellumar {
namespace {

// Modifiers add up as bits: Shift 1, Control 2, Alt 4, VLR 8, so VLR-SHIFT gives 9.
struct ParseCase {
    const char* name;
    int16_t modifiers;
    int16_t keyCode;
};

TEST(ParseKeyName, ReadsModifiersAndKeyWords) {
    // An empty name or a lone modifier is accepted with key code 0; a refusal would be -1.
    const ParseCase cases[] = {
        {"", 0, 0},
        {"shift", 1, 0},
        {"Shift-Ctrl-a", 3, 65},
        {"alt-f4", 4, 115},
        {"VLR-SHIFT-T", 9, 84},
        {"control-PageUp", 2, 33},
        {"F5", 0, 116},
        {"F10", 0, 121},
        {"F12", 0, 123},
        {"F10X", 0, 121}, // a function key word is read by its leading digits
        {"F1X", 0, 112},
        {"Shift-F5A", 1, 116},
        {"numpad.", 0, 110},
        {"NumPad.", 0, 110},
        {"NUMPAD5", 0, 101},
        {"NUMPAD-", 0, 109},
        {"Alt-NUMPAD-", 4, 109},
        {"7", 0, 55},
        {"q", 0, 81},
        {"`", 0, 192},
        {"\\", 0, 220},
        {"applications", 0, 93},
        {"ctrl-=", 2, 187},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseKeyName(c.name);
        EXPECT_EQ(parsed.keyCode, c.keyCode) << c.name;
        EXPECT_EQ(parsed.modifiers, c.modifiers) << c.name;
    }
}

TEST(ParseKeyName, RefusesMalformedNames) {
    // F13X is refused although F1X passes, because its leading digits read 13, beyond F12.
    for (const char* name :
         {"A-SHIFT", "SHIFT-SHIFT-A", "AB", "F0", "F13", "F19", "F13X", "F0X", "NUMPADX", "-A",
          "A--B", "A-", "Ctrl-Ctrl", "Shift-A-B", "Alt-NUMPAD-x", "F1555555555555"}) {
        EXPECT_EQ(ParseKeyName(name).keyCode, -1) << name;
    }
}

TEST(KeyCodeToName, BuildsPrefixesInFixedOrder) {
    EXPECT_EQ(KeyCodeToName(116, 6), "Control-Alt-F5");
    EXPECT_EQ(KeyCodeToName(65, 9), "VLR-Shift-A");
    EXPECT_EQ(KeyCodeToName(103, 0), "NUMPAD7");
    EXPECT_EQ(KeyCodeToName(13, 15), "VLR-Shift-Control-Alt-ENTER");
    EXPECT_EQ(KeyCodeToName(110, 0), "NumPad.");
    EXPECT_EQ(KeyCodeToName(189, 0), "");
    EXPECT_EQ(KeyCodeToName(0, 1), "");
    EXPECT_EQ(KeyCodeToName(16, 0), "");
}

TEST(KeyNames, EveryNamedKeyReadsBackWithEveryModifierSet) {
    int named = 0;
    for (int code = 0; code <= 255; ++code) {
        for (int16_t m = 0; m < 16; ++m) {
            const std::string name = KeyCodeToName(static_cast<int16_t>(code), m);
            if (name.empty()) continue;
            // Counted at m == 0 alone, so a key is not counted again for its other 15 modifier
            // sets.
            if (m == 0) ++named;
            const auto parsed = ParseKeyName(name);
            EXPECT_EQ(parsed.keyCode, code) << name;
            EXPECT_EQ(parsed.modifiers, m) << name;
        }
    }
    EXPECT_EQ(named, 33 + 10 + 26 + 10 + 12); // listed words, digits, letters, keypad, F keys
}

TEST(CommandValueOf, CombinesModifiersAndKey) {
    // 2 x 1000 + 33 = 2033.
    EXPECT_EQ(CommandValueOf(2, 33), 2033);
    EXPECT_EQ(CommandValueOf(4, 75), 4075);
    EXPECT_EQ(CommandValueOf(0, -1), -1);
}

} // namespace
} // namespace vellumar
