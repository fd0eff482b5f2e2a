// The file chooser's walk through a temporary folder tree, with a scripted dialog.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "dialogs/file_chooser.h"

namespace vellumar::dialogs {
namespace {

namespace fs = std::filesystem;

// The dialog's closing actions, as the event handler stores them.
GenDialogResult Key(int key, int line, std::string name = "") {
    // Slot 1 carries the key, slot 2 the current line and slot 4 the text of the name box. No
    // button is set.
    GenDialogResult r;
    r.ResultSlots[1] = int32_t{key};
    r.ResultSlots[2] = int32_t{line};
    r.ResultSlots[4] = std::move(name);
    return r;
}
// The same slots as for a key, but slot 1 stays unset, so the close is told apart by
// PressedButton: in these tests 1 accepts, 2 cancels and 3 deletes.
GenDialogResult Button(int button, int line, std::string name = "") {
    GenDialogResult r;
    r.PressedButton = static_cast<int16_t>(button);
    r.ResultSlots[2] = int32_t{line};
    r.ResultSlots[4] = std::move(name);
    return r;
}

// Plays the user's part: each showing is recorded and answered with the next result in `closes`,
// while messages, speech and beeps are kept for the tests to compare.
class ScriptedDesk : public ChooserDesk {
  public:
    bool AnotherDialogUp() override { return busy; }
    GenDialogResult ShowFolderDialog(const FolderDialogSpec& spec) override {
        // Recorded before anything else, because the limit in Unshown counts these entries.
        shown.push_back(spec);
        if (ending) return Unshown();
        // Runs when the listing in `spec` is already made, so a change to the disk here can show
        // only in a later listing.
        if (beforeShow) beforeShow(spec);
        // A script that is too short fails the test and then cancels, so the chooser returns
        // instead of asking on.
        if (closes.empty()) {
            ADD_FAILURE() << "an unexpected showing of the dialog";
            return Button(2, 0);
        }
        GenDialogResult r = closes.front();
        closes.pop_front();
        return r;
    }
    // Every question in a test gets the same `answer`: 6 is yes and 7 is no.
    int16_t MsgBox2(std::string_view text, int16_t, std::string_view heading) override {
        messages.push_back(std::string(heading) + ": " + std::string(text));
        return answer;
    }
    void Say(std::string_view text) override { said.emplace_back(text); }
    void Beep() override { ++beeps; }
    void Pause() override {}
    bool Ending() override { return ending; }

    // As the program ends the dialog never shows and stores nothing. Asked for again and
    // again, it ends the test.
    GenDialogResult Unshown() {
        // The 21st showing throws, which GoogleTest reports as a failure. Without the throw an
        // endless walk would hang the whole run.
        if (shown.size() > kMostShowingsWhileEnding) {
            ADD_FAILURE() << "the chooser shows again and again as the program ends";
            throw std::runtime_error("endless showings");
        }
        return {};
    }
    static constexpr size_t kMostShowingsWhileEnding = 20;

    bool busy = false;
    bool ending = false;
    int16_t answer = 6;
    int beeps = 0;
    std::deque<GenDialogResult> closes;
    std::vector<FolderDialogSpec> shown;
    std::vector<std::string> messages;
    std::vector<std::string> said;
    std::function<void(const FolderDialogSpec&)> beforeShow;
};

// Takes the text as the user sees it, where a folder carries " [folder]" after its name.
std::vector<std::string> Lines(const FolderDialogSpec& spec) {
    std::vector<std::string> lines;
    for (const ChooserEntry& e : spec.entries)
        lines.push_back(e.Shown());
    return lines;
}

class FileChooserTest : public ::testing::Test {
  protected:
    FileChooserTest() {
        // The process id and test name keep tests that run side by side out of each other's
        // folders.
        root = fs::temp_directory_path() /
               ("chooser-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run that broke off may have left under the same name.
        fs::remove_all(root);
        // The names are chosen for the edge cases: mixed case for the sorting, and a folder whose
        // real name already ends in the folder mark.
        for (const char* folder : {"Games/Maps", "Games/old", "Games/Zeta [folder]", "empty"})
            fs::create_directories(root / folder);
        // Of the files in Games, notes.txt fails the pattern and .hidden.sf is hidden, which
        // leaves three to be listed for *.sf.
        for (const char* file : {"Games/b.sf", "Games/A.SF", "Games/notes.txt",
                                 "Games/x [folder].sf", "Games/.hidden.sf", "Games/Maps/m.mf"})
            std::ofstream(root / file) << "x";
    }
    ~FileChooserTest() override { fs::remove_all(root); }
    std::string Games() const { return (root / "Games").string(); }
    std::string Choose(int16_t flags, std::string pattern = "*.sf", std::string startName = "") {
        ChooseFileRequest request{Games(), std::move(pattern),   flags,
                                  "Load",  std::move(startName), ""};
        return ChooseFile(desk, request, message);
    }

    fs::path root;
    ScriptedDesk desk;
    // Starts with text in it, so a test can tell a message that was emptied from one that was
    // never touched.
    std::string message = "earlier";
};

TEST_F(FileChooserTest, ListsFoldersThenMatchingFilesSortedByName) {
    desk.closes = {Button(2, 0)};
    EXPECT_EQ(Choose(kChooseMustExist | kChooseNameBox), "");
    EXPECT_EQ(message, "") << "Cancel empties the message";
    EXPECT_EQ(desk.said.back(), "Cancelled"); // the chooser does not close in silence
    ASSERT_EQ(desk.shown.size(), 1u);
    // Folders come first and case is ignored in the order. By plain character codes Zeta would
    // stand before old.
    EXPECT_EQ(Lines(desk.shown[0]),
              (std::vector<std::string>{"Maps [folder]", "old [folder]", "Zeta [folder] [folder]",
                                        "A.SF", "b.sf", "x [folder].sf"}))
        << "extensions match in any case; hidden entries stay out";
    EXPECT_TRUE(desk.shown[0].nameBox);
}

TEST_F(FileChooserTest, EnterOpensFoldersAndChoosesFilesByTheirRealNames) {
    // Enter on "Maps", Left back up (Maps selected), Enter on the file whose name holds
    // "[folder]": it is a file, whatever its name says.
    desk.closes = {Key(13, 0), Key(37, 0, ""), Key(13, 5)};
    EXPECT_EQ(Choose(kChooseMustExist | kChooseNameBox), Games() + "/x [folder].sf");
    ASSERT_EQ(desk.shown.size(), 3u);
    // Maps holds only m.mf, which *.sf does not match.
    EXPECT_EQ(Lines(desk.shown[1]), std::vector<std::string>{});
    EXPECT_EQ(desk.shown[2].selected, 0);

    desk.shown.clear();
    desk.closes = {Button(1, 3, "a.sf")}; // typed in another case: the file's own spelling
    EXPECT_EQ(Choose(kChooseMustExist | kChooseNameBox), Games() + "/A.SF");
}

TEST_F(FileChooserTest, GoingUpSelectsTheFolderJustLeft) {
    ChooseFileRequest request{Games() + "/old", "*.sf", kChooseNameBox, "Load", "", ""};
    // Key 8 goes up as Left does, so the second showing lists Games, with Maps at 0 and old at 1.
    desk.closes = {Key(8, 0), Button(2, 0)};
    ChooseFile(desk, request, message);
    ASSERT_EQ(desk.shown.size(), 2u);
    EXPECT_EQ(desk.shown[1].selected, 1) << "old is the second folder of Games";
}

TEST_F(FileChooserTest, RefusalsAndTheNameBox) {
    // A typed path is checked; a typed name is taken as it is.
    const std::string missing = Games() + "/missing.sf";
    // The refusal does not close the chooser; it shows the dialog again, and the second result
    // cancels.
    desk.closes = {Button(1, 3, missing), Button(2, 0)};
    EXPECT_EQ(Choose(kChooseMustExist | kChooseNameBox), "");
    EXPECT_EQ(desk.messages, std::vector<std::string>{"Error: File " + missing + " not found."});
    EXPECT_EQ(desk.shown[1].fileName, missing) << "a typed name stays in the box";

    desk.messages.clear();
    // The full path names an existing file and is refused. The bare name is then joined to the
    // folder on show.
    desk.closes = {Button(1, 3, Games() + "/b.sf"), Button(1, 3, "new.sf")};
    EXPECT_EQ(Choose(kChooseMustNotExist | kChooseNameBox), Games() + "/new.sf");
    EXPECT_EQ(desk.messages,
              std::vector<std::string>{"Error: File " + Games() + "/b.sf already exists."});

    // Line -1 means that no line is selected, and with the box empty too there is no name to take.
    desk.closes = {Button(1, -1, ""), Button(2, 0)};
    desk.messages.clear();
    Choose(kChooseNameBox, "*.zz");
    EXPECT_EQ(desk.messages,
              std::vector<std::string>{"Error: No filename was entered as new filename."});
    EXPECT_EQ(message, "") << "Cancel after a refusal";
}

TEST_F(FileChooserTest, DeleteAsksAndKeepsOnNo) {
    desk.answer = 7;
    desk.closes = {Key(46, 4, ""), Button(3, 3, ""), Button(2, 0)};
    desk.answer = 7;
    Choose(kChooseNameBox);
    EXPECT_EQ(desk.messages.front(), "Delete: Delete " + Games() + "/b.sf?");
    EXPECT_TRUE(fs::exists(root / "Games/b.sf"));
    desk.answer = 6;
    desk.messages.clear();
    desk.closes = {Key(46, 4, ""), Button(2, 0)};
    Choose(kChooseNameBox);
    EXPECT_FALSE(fs::exists(root / "Games/b.sf"));
    // Six entries less the deleted file leave three folders and two files.
    EXPECT_EQ(desk.shown.back().entries.size(), 5u) << "the listing again, without it";
}

TEST_F(FileChooserTest, FolderPicks) {
    ChooseFileRequest request{Games(), "*.*", kChooseFolder, "Data folder", "", "OLD"};
    desk.closes = {Button(1, 1, std::string(kTemplateText))};
    EXPECT_EQ(ChooseFile(desk, request, message), Games() + "/old");
    EXPECT_EQ(desk.shown[0].selected, 1) << "the folder to select, in any case";
    // The files are left out even though b.sf would match *.*.
    EXPECT_EQ(desk.shown[0].entries.size(), 3u) << "folders only";

    request.StartFolder = (root / "empty").string();
    // With no line selected the folder on show is itself the choice, returned with a closing
    // slash.
    desk.closes = {Button(1, -1, std::string(kTemplateText))};
    EXPECT_EQ(ChooseFile(desk, request, message), (root / "empty").string() + "/");
}

TEST_F(FileChooserTest, AnotherDialogUpBeepsAndShowsNothing) {
    desk.busy = true;
    EXPECT_EQ(Choose(kChooseNameBox), "");
    EXPECT_EQ(desk.beeps, 1);
    EXPECT_TRUE(desk.shown.empty());
    // Unlike Cancel, this early return leaves the caller's message alone.
    EXPECT_EQ(message, "earlier");
}

TEST_F(FileChooserTest, AFolderThatVanishesIsAnnouncedAndTheWalkGoesOn) {
    // Maps vanishes while Games is shown; entering it is announced and Games stays.
    desk.beforeShow = [this](const FolderDialogSpec&) { fs::remove_all(root / "Games/Maps"); };
    desk.closes = {Key(13, 0), Button(2, 0)};
    Choose(kChooseNameBox);
    ASSERT_EQ(desk.shown.size(), 2u);
    EXPECT_EQ(desk.said, (std::vector<std::string>{
                             "The folder " + Games() + "/Maps cannot be read.", "Cancelled"}));
    EXPECT_EQ(Lines(desk.shown[1]).front(), "old [folder]");

    desk.said.clear();
    desk.beforeShow = nullptr;

    desk.shown.clear();
    // This folder was never made, so the walk climbs to the test's root, where empty sorts before
    // Games.
    ChooseFileRequest request{(root / "nowhere").string(), "*.sf", kChooseNameBox, "Load", "", ""};
    desk.closes = {Button(2, 0)};
    ChooseFile(desk, request, message);
    EXPECT_EQ(desk.said,
              (std::vector<std::string>{"The folder " + request.StartFolder + " cannot be read.",
                                        "Cancelled"}));
    ASSERT_EQ(desk.shown.size(), 1u);
    EXPECT_EQ(Lines(desk.shown[0]).front(), "empty [folder]")
        << "the nearest readable folder above is listed";
}

// As the program ends, every kind of chooser is left as Cancel leaves it, unheard: the
// unshown dialog's result is no choice, neither of the folder nor of a walk for ever.
TEST_F(FileChooserTest, AsTheProgramEndsEveryChooserIsLeftAtOnce) {
    desk.ending = true;
    const int16_t kinds[] = {kChooseMustExist | kChooseNameBox, kChooseNameBox, kChooseFolder,
                             kChooseMustNotExist | kChooseNameBox};
    for (const int16_t flags : kinds) {
        SCOPED_TRACE("flags " + std::to_string(flags));
        desk.shown.clear();
        // Set again on each pass, otherwise the message emptied by the first kind would let the
        // others pass unproved.
        message = "earlier";
        // A start name is given on purpose: the name waiting in the box must not come back as if
        // it had been chosen.
        EXPECT_EQ(Choose(flags, "*.sf", "NewGame.sf"), "");
        EXPECT_EQ(desk.shown.size(), 1u);
        EXPECT_EQ(message, "");
    }
    // An ordinary Cancel says "Cancelled"; here even that stays unsaid.
    EXPECT_TRUE(desk.said.empty());
    EXPECT_TRUE(desk.messages.empty());
    EXPECT_EQ(desk.beeps, 0);
}

TEST(Pattern, Wildcards) {
    EXPECT_TRUE(MatchesPattern("game.sf", "*.sf"));
    EXPECT_TRUE(MatchesPattern("GAME.SF", "*.sf"));
    // The pattern has to cover the whole name, so the m left over after .sf spoils the match.
    EXPECT_FALSE(MatchesPattern("game.sfm", "*.sf"));
    EXPECT_TRUE(MatchesPattern("map.mfx", "*.mf*"));
    EXPECT_TRUE(MatchesPattern("a1.txt", "a?.txt"));
    // A question mark stands for exactly one character, and 12 is two.
    EXPECT_FALSE(MatchesPattern("a12.txt", "a?.txt"));
    // The dot in *.* is a real dot, so a name without one does not match.
    EXPECT_FALSE(MatchesPattern("anything", "*.*"));
    EXPECT_TRUE(MatchesPattern("x.y", "*.*"));
}

} // namespace
} // namespace vellumar::dialogs
