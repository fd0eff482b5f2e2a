#include "app/open_in_editor.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

namespace vellumar {
namespace {

using Args = std::vector<std::string>;

TEST(EditorCommand, PrefersVisualThenEditorThenTheDesktopOpener) {
    EXPECT_EQ(EditorCommand("vim", "nano", "/r/a.txt"), (Args{"vim", "/r/a.txt"}));
    EXPECT_EQ(EditorCommand(std::nullopt, "nano", "/r/a.txt"), (Args{"nano", "/r/a.txt"}));
    EXPECT_EQ(EditorCommand(std::nullopt, std::nullopt, "/r/a.txt"),
              (Args{"xdg-open", "/r/a.txt"}));
    EXPECT_EQ(EditorCommand("  ", "", "/r/a.txt"), (Args{"xdg-open", "/r/a.txt"}));
}

TEST(EditorCommand, SplitsTheVariableOnBlanksAndNeverUsesAShell) {
    EXPECT_EQ(EditorCommand("code -w", std::nullopt, "/r/my rules.txt"),
              (Args{"code", "-w", "/r/my rules.txt"}));
    EXPECT_EQ(EditorCommand(" emacsclient\t-c  -a '' ", std::nullopt, "x.txt"),
              (Args{"emacsclient", "-c", "-a", "''", "x.txt"}));
    // Shell syntax stays plain text in one argument.
    EXPECT_EQ(EditorCommand("vi;rm", std::nullopt, "$(reboot).txt"),
              (Args{"vi;rm", "$(reboot).txt"}));
    EXPECT_EQ(EditorCommand("vi", std::nullopt, "-rf.txt"), (Args{"vi", "./-rf.txt"}));
}

TEST(SpawnDetached, StartsTheProgramWithItsArguments) {
    const std::filesystem::path marker =
        std::filesystem::path(::testing::TempDir()) / "spawn detached marker";
    std::filesystem::remove(marker);
    ASSERT_GT(SpawnDetached({"touch", marker.string()}), 0);
    for (int i = 0; i < 200 && !std::filesystem::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(marker));
    std::filesystem::remove(marker);
}

TEST(SpawnDetached, UnknownProgramIsReported) {
    EXPECT_EQ(SpawnDetached({"no-such-program-vellumar"}), -1);
    EXPECT_EQ(SpawnDetached({}), -1);
}

} // namespace
} // namespace vellumar
