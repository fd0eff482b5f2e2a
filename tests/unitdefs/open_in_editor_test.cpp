/*
 * Checks how the command that opens a rule set file is put together and how a program is started
 * without waiting for it. EditorCommand only builds the argument list, and SpawnDetached runs such
 * a list.
 */
#include "app/open_in_editor.h"

#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/wait_until.h"

namespace vellumar {
namespace {

using Args = std::vector<std::string>;

TEST(EditorCommand, PrefersVisualThenEditorThenTheDesktopOpener) {
    EXPECT_EQ(EditorCommand("vim", "nano", "/r/a.txt"), (Args{"vim", "/r/a.txt"}));
    EXPECT_EQ(EditorCommand(std::nullopt, "nano", "/r/a.txt"), (Args{"nano", "/r/a.txt"}));
    EXPECT_EQ(EditorCommand(std::nullopt, std::nullopt, "/r/a.txt"),
              (Args{"xdg-open", "/r/a.txt"}));
    // A variable that is empty or holds only blanks counts as not set.
    EXPECT_EQ(EditorCommand("  ", "", "/r/a.txt"), (Args{"xdg-open", "/r/a.txt"}));
}

TEST(EditorCommand, SplitsTheVariableOnBlanksAndNeverUsesAShell) {
    EXPECT_EQ(EditorCommand("code -w", std::nullopt, "/r/my rules.txt"),
              (Args{"code", "-w", "/r/my rules.txt"}));
    // Runs of blanks and tabs separate arguments, and quotes have no meaning: the two quote
    // characters arrive as they are.
    EXPECT_EQ(EditorCommand(" emacsclient\t-c  -a '' ", std::nullopt, "x.txt"),
              (Args{"emacsclient", "-c", "-a", "''", "x.txt"}));
    // Shell syntax stays plain text in one argument.
    EXPECT_EQ(EditorCommand("vi;rm", std::nullopt, "$(reboot).txt"),
              (Args{"vi;rm", "$(reboot).txt"}));
    // A leading dash would make the editor read the file name as an option, so the name gets "./"
    // in front.
    EXPECT_EQ(EditorCommand("vi", std::nullopt, "-rf.txt"), (Args{"vi", "./-rf.txt"}));
}

TEST(SpawnDetached, StartsTheProgramWithItsArguments) {
    const std::filesystem::path marker =
        std::filesystem::path(::testing::TempDir()) / "spawn detached marker";
    // A marker left by an earlier run would satisfy the wait below at once.
    std::filesystem::remove(marker);
    ASSERT_GT(SpawnDetached({"touch", marker.string()}), 0);
    // SpawnDetached does not wait for the program to finish, so the file may appear only after it
    // returns.
    EXPECT_TRUE(test::WaitUntil([&] { return std::filesystem::exists(marker); }, test::kWaitLimit,
                                "the started program's file"));
    std::filesystem::remove(marker);
}

TEST(SpawnDetached, UnknownProgramIsReported) {
    EXPECT_EQ(SpawnDetached({"no-such-program-vellumar"}), -1);
    EXPECT_EQ(SpawnDetached({}), -1);
}

} // namespace
} // namespace vellumar
