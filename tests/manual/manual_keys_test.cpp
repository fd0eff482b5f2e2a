// The manual's key list against the standard key map: every keystroke the map binds is in
// the manual with the map's own description, and the manual lists no key as a command the
// map does not bind to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/app_folders.h"
#include "gamestate/game_files.h"
#include "input/key_map.h"
#include "input/key_names.h"
#include "net/server_operations.h"

namespace vellumar {
namespace {

constexpr std::string_view kKeysHeading = "4. THE KEYS ON THE MAP";
constexpr std::string_view kNextHeading = "5. ";
constexpr std::string_view kKeySeparator = " or ";
constexpr std::string_view kVlrKeyDescription = "The VLR key";

using KeyOf = std::pair<int16_t, int16_t>; // key code, modifiers

// Keys the main window keeps for itself while the key map leaves them free, with the
// manual's line for each.
struct WindowKey {
    std::string_view name;
    std::string_view description;
};
constexpr WindowKey kWindowKeys[] = {
    {"Control-F3", "Message box: UP and DOWN read its lines, F3 or ESCAPE go back"},
    {"F1", "Help: this manual in your text editor"},
};

std::string DataFile(std::string_view name) {
    std::string text;
    EXPECT_TRUE(ReadWholeFile(std::filesystem::path(VELLUMAR_DATA_DIR) / name, text)) << name;
    return text;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

struct ManualKeyLine {
    std::string keys; // as written, for messages
    std::vector<KeyOf> keystrokes;
    std::string description;
};

// The key lines of the manual's key section: two blanks, the keys (joined by " or "), two
// or more blanks, the description.
std::vector<ManualKeyLine> ManualKeyLines(const std::string& manual) {
    std::vector<ManualKeyLine> found;
    bool inSection = false;
    for (const std::string& line : Lines(manual)) {
        if (line.rfind(kKeysHeading, 0) == 0)
            inSection = true;
        else if (inSection && line.rfind(kNextHeading, 0) == 0)
            break;
        if (!inSection || line.rfind("  ", 0) != 0 || line.size() < 3 || line[2] == ' ') continue;
        const size_t gap = line.find("  ", 2);
        if (gap == std::string::npos) continue;
        ManualKeyLine entry;
        entry.keys = line.substr(2, gap - 2);
        entry.description = line.substr(line.find_first_not_of(' ', gap));
        for (size_t at = 0;;) {
            const size_t next = entry.keys.find(kKeySeparator, at);
            const ParsedKeyName key = ParseKeyName(entry.keys.substr(at, next - at));
            entry.keystrokes.emplace_back(key.keyCode, key.modifiers);
            if (next == std::string::npos) break;
            at = next + kKeySeparator.size();
        }
        found.push_back(std::move(entry));
    }
    return found;
}

class ManualKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        const StandardKeysResult read = ReadStandardKeys(keys, DataFile(kStandardKeysFile));
        ASSERT_TRUE(read.errors.empty()) << read.errors.front();
        for (const KeyMapEntry& entry : keys.Entries)
            bound.emplace(KeyOf{entry.KeyCode, entry.Modifiers}, Trimmed(entry.Description));
        manual = ManualKeyLines(DataFile("vellumar.txt"));
        ASSERT_FALSE(manual.empty()) << "the manual has no key list";
    }

    static const WindowKey* WindowKeyOf(const KeyOf& key) {
        for (const WindowKey& own : kWindowKeys) {
            const ParsedKeyName parsed = ParseKeyName(own.name);
            if (KeyOf{parsed.keyCode, parsed.modifiers} == key) return &own;
        }
        return nullptr;
    }

    KeyMapTable keys;
    std::map<KeyOf, std::string> bound; // the first entry of a keystroke decides
    std::vector<ManualKeyLine> manual;
};

TEST_F(ManualKeys, EveryBoundKeyIsInTheManualWithItsCommand) {
    std::map<KeyOf, std::string> described;
    for (const ManualKeyLine& line : manual)
        for (const KeyOf& key : line.keystrokes)
            described.emplace(key, line.description);
    for (const auto& [key, description] : bound) {
        const std::string name = KeyCodeToName(key.first, key.second);
        const auto manualLine = described.find(key);
        if (manualLine == described.end()) {
            ADD_FAILURE() << "the manual never lists " << name << " (" << description << ")";
            continue;
        }
        EXPECT_EQ(manualLine->second, description) << "the manual's line for " << name;
    }
}

TEST_F(ManualKeys, TheManualListsNoKeyTheMapDoesNotBindSo) {
    for (const ManualKeyLine& line : manual) {
        for (const KeyOf& key : line.keystrokes) {
            if (key.first == keys.VlrKeyCode && key.second == 0) {
                EXPECT_EQ(line.description.rfind(kVlrKeyDescription, 0), 0u) << line.keys;
                continue;
            }
            ASSERT_GT(key.first, 0) << "not a key name: '" << line.keys << "'";
            if (const WindowKey* own = WindowKeyOf(key)) {
                EXPECT_EQ(line.description, own->description) << line.keys;
                continue;
            }
            const auto binding = bound.find(key);
            if (binding == bound.end()) {
                ADD_FAILURE() << "the manual lists " << line.keys << " (" << line.description
                              << "), which the key map does not bind";
                continue;
            }
            EXPECT_EQ(line.description, binding->second) << "the manual's line for " << line.keys;
        }
    }
}

// The window's own keys are in the manual, and the standard map leaves them to the window
// (a key the map binds goes to its command instead).
TEST_F(ManualKeys, TheWindowsOwnKeysAreInTheManualAndFreeInTheMap) {
    for (const WindowKey& own : kWindowKeys) {
        const ParsedKeyName key = ParseKeyName(own.name);
        ASSERT_GT(key.keyCode, 0) << own.name;
        EXPECT_FALSE(bound.contains({key.keyCode, key.modifiers})) << own.name;
        const bool listed = std::any_of(manual.begin(), manual.end(), [&](const ManualKeyLine& l) {
            return l.description == own.description &&
                   std::find(l.keystrokes.begin(), l.keystrokes.end(),
                             KeyOf{key.keyCode, key.modifiers}) != l.keystrokes.end();
        });
        EXPECT_TRUE(listed) << "the manual never lists " << own.name << " (" << own.description
                            << ")";
    }
}

// Getting started tells a player how the Multi-Player item comes: the settings file, its
// [Network] group and each key the program reads there, and the port taken when none is set.
TEST(ManualNetwork, GettingStartedSaysHowToReachAGameServer) {
    const std::string manual = DataFile("vellumar.txt");
    const size_t start = manual.find("1. GETTING STARTED");
    const size_t end = manual.find("2. THE MENUS");
    ASSERT_LT(start, end);
    const std::string section = manual.substr(start, end - start);
    const std::string settingsFile = ".config/" + std::string(kStoreApplication) + "/Vellumar.conf";
    for (const std::string& text :
         {settingsFile, std::string("[Network]"), std::string("GameServerAddress="),
          "GameServerPort=" + std::to_string(kDefaultServerPort),
          std::string("TrustedCertificate="), "the port is " + std::to_string(kDefaultServerPort)})
        EXPECT_NE(section.find(text), std::string::npos) << "getting started never says " << text;
}

} // namespace
} // namespace vellumar
