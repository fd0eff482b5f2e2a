/*
 * Opens the builder's menus by id through the menu system, with a fake view and scripted answers,
 * then checks what was listed, asked and changed in the game. A menu item ends in a key name, and
 * choosing it has the same effect as pressing that key in the builder. The loading tests first
 * save a password-protected map in a temporary folder, then open it with "BUILDER//LO", whose file
 * chooser is replaced by a hook that returns the saved path. Answers must be scripted before the
 * call that asks for them, since the questions come up inside that call.
 */
#include "mapbuilder/builder_menus.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "builder_fixture.h"
#include "gamestate/game_files.h"
#include "input/key_dispatcher.h"
#include "input/key_names.h"
#include "menus/fake_menu_view.h"

namespace vellumar::mapbuilder {
namespace {

namespace fs = std::filesystem;
using test::BuilderFixture;
using test::WaterPicture;

// The builder's menus over the standard menus, as the program wires them.
class MenuFixture : public BuilderFixture {
  public:
    // The view and the menu system refer to each other: the system receives the view when it is
    // built, and the view gets its pointer back here. The standard menus go in before the
    // builder's, which lie over them.
    MenuFixture() : BuilderFixture(WaterPicture(15, 15)) {
        menus::AddStandardMenus(menus);
        view.engine = &menus;
        WireMapBuilder(program, game, menus);
    }
    // Declared before the menu system that is built with it, so it is constructed first and
    // destroyed last.
    menus::FakeMenuView view;
    menus::MenuSystem menus{program.Menus, game, program.Keys, view, {}};
};

// Checks the menu texts against the key table by turning each key name into the table's number,
// modifiers times 1000 plus the key code. Ctrl+Shift+S, with modifiers 3 and code 83, would give
// 3083.
TEST(BuilderMenus, EveryItemNamesAKeyOfTheBuilder) {
    const auto table = BuilderKeyTable();
    for (const BuilderMenuItem& item : BuilderMenuItems()) {
        const ParsedKeyName key = ParseKeyName(item.keyName);
        ASSERT_GT(key.keyCode, 0) << item.label;
        const auto value = static_cast<int16_t>(key.modifiers * 1000 + key.keyCode);
        const bool bound = std::any_of(table.begin(), table.end(),
                                       [value](const BuilderKey& k) { return k.value == value; });
        // The item named "N" is the one exception: its name parses to a key, but the builder's
        // table has no entry for it.
        EXPECT_EQ(bound, item.keyName != "N") << item.label << " " << item.keyName;
    }
    EXPECT_EQ(BuilderMenuItems().size(), 40u);
}

TEST(BuilderMenus, F10OpensTheGroupsAndAGroupListsItsKeys) {
    MenuFixture f;
    f.menus.MenuRoutine("COMMANDS//00", 0);
    EXPECT_EQ(f.view.shownLines,
              (std::vector<std::string>{"Land, Water, Terrain, and Minefields", "Cities and Units",
                                        "Naming", "General", "Initializing Map Elements"}));
    // Opening the group list leaves the menu depth at 0, so the groups count as a top level and
    // not as a submenu.
    EXPECT_EQ(f.program.Menus.MenuDepth, 0);
    f.menus.MenuRoutine("BUILDER//General", 0);
    ASSERT_EQ(f.view.shownLines.size(), 10u);
    EXPECT_EQ(f.view.shownLines.front(), "Start/End outlining t");
    EXPECT_EQ(f.view.shownLines.back(), "Escape from various procedures  Escape");
    EXPECT_EQ(f.view.selected, 0);
}

TEST(BuilderMenus, AnItemRunsItsKeyInTheBuilder) {
    MenuFixture f;
    // The set-up runs now because it puts the cursor at (1, 1); run by the item's key, it would
    // undo the position set next.
    f.Start();
    f.game.MapCursor = {5, 5};
    f.menus.MenuRoutine("BUILDER//Land", 0);
    f.services.AnswerInputBox("1", "Radius of circle:");
    f.menus.MenuRoutine("BUILDER2//Insert Round Land Shape R", 0);
    // Radius 1 around (5, 5) makes nine land cells, as many as the 3 by 3 block from (4, 4) to (6,
    // 6), on a map that was all water.
    EXPECT_EQ(f.LandCells(), 9);
    EXPECT_FALSE(f.view.shown) << "the list closed first";
    f.menus.MenuRoutine("BUILDER2//Pass Through Key ;", 0);
    EXPECT_EQ(f.program.Builder.PassNextKey, -1);
}

// A map with a password, saved, and opened for editing from the builder's menu.
class LoadFixture : public MenuFixture {
  public:
    // Leaves a locked map on disk and the game in the state of a program where nothing is being
    // played, ready for a load.
    LoadFixture() {
        root = fs::temp_directory_path() /
               ("builder_load_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "YourCustomMaps");
        game.Period.Folders.Files.DataFolder = root;
        std::string path = (root / "YourCustomMaps" / "locked.mf").string();
        game.GameWide.MapPassword = "Secret";
        game.GameWide.MapFileMode = -1;
        EXPECT_EQ(SaveGameFile(game, game.Period.Folders.Files, path), 0);
        // The path is captured by value because the hook outlives the constructor's local string.
        program.Builder.Hooks.ChooseFile = [path](const dialogs::ChooseFileRequest&) {
            return path;
        };
        // The base fixture switches these on. Loading is refused while the game keys are active,
        // and the builder flags must start at 0 for the tests to see a load set them.
        game.Combat.GameKeysActive = 0;
        game.MapBuilderActive = game.MapBuilderMode = 0;
    }
    ~LoadFixture() { fs::remove_all(root); }
    fs::path root;
};

TEST(BuilderMenus, AMapPasswordIsAskedInAnyLetterCase) {
    // The stored password is "Secret", so "SECRET" opens the map only if letter case is ignored.
    // An empty answer is turned down with the same message as a wrong one, and both leave the
    // three flags at 0.
    for (auto [answer, opened] :
         {std::pair{"SECRET", true}, std::pair{"nope", false}, std::pair{"", false}}) {
        LoadFixture f;
        f.services.AnswerInputBox(answer, "Enter the password for this protected map:");
        if (!opened) f.services.AnswerMsgBox(kAnswerOk, "Invalid password.");
        f.menus.MenuRoutine("BUILDER//LO", 0);
        EXPECT_TRUE(f.services.AllAnswersUsed()) << answer;
        EXPECT_EQ(f.game.MapBuilderActive, opened ? -1 : 0) << answer;
        EXPECT_EQ(f.game.MapBuilderMode, opened ? -1 : 0) << answer;
        EXPECT_EQ(f.game.Combat.GameKeysActive, opened ? -1 : 0) << answer;
        if (opened) {
            EXPECT_EQ(f.program.Builder.GameFilePath,
                      (f.root / "YourCustomMaps" / "locked.mf").string());
        }
    }
}

TEST(BuilderMenus, TheDebugSwitchOpensALockedMapWithoutAsking) {
    LoadFixture f;
    // No password answer is scripted here: with this switch on, the load goes ahead without one.
    f.game.UnitsOnMap.DebugSwitch = -1;
    f.menus.MenuRoutine("BUILDER//LO", 0);
    EXPECT_EQ(f.game.MapBuilderActive, -1);
    EXPECT_EQ(f.game.Movement.MoveLock, -1);
}

// The first key after loading runs the builder's set-up and then its own command: the
// map's rule set plays no intro that a key would stop, and be spent on.
TEST(BuilderMenus, TheFirstKeyAfterLoadingActs) {
    LoadFixture f;
    f.game.UnitsOnMap.DebugSwitch = -1;
    f.game.MapCursor = {9, 9};
    f.game.Rules.General.Sound(SoundRole::GameIntroSound) = "fanfare.wav";
    std::string path = (f.root / "YourCustomMaps" / "locked.mf").string();
    // Overwrites the fixture's file now that the intro sound is set, so the save is made with a
    // sound that could be played on loading.
    ASSERT_EQ(SaveGameFile(f.game, f.game.Period.Folders.Files, path), 0);
    f.menus.MenuRoutine("BUILDER//LO", 0);
    EXPECT_FALSE(f.services.SoundPlayed("fanfare.wav"));
    // Scripted only after the load, so the key G is what uses it up. The empty answer gives no
    // place to go to, and the cursor, at (9, 9) before the load, ends on (1, 1).
    f.services.AnswerInputBox("", "Enter the X, Y coordinates:");
    DispatchKey(f.program, f.game, 'G', 0);
    EXPECT_TRUE(f.services.AllAnswersUsed()) << "G asks where to go";
    EXPECT_EQ(f.game.MapCursor, (CellCoord{1, 1}));
}

// F4 as the first key after Load Map writes the loaded file again: a verified map saved
// unchanged stays verified (no warning, and a game can still start on it); the first edit
// after that withdraws it, and the next save says so.
TEST(BuilderMenus, AVerifiedMapSavedUnchangedAfterLoadingStaysVerified) {
    LoadFixture f;
    f.game.UnitsOnMap.DebugSwitch = -1;
    f.game.GameWide.MapVerified = -1;
    const std::string path = (f.root / "YourCustomMaps" / "locked.mf").string();
    std::string written = path;
    ASSERT_EQ(SaveGameFile(f.game, f.game.Period.Folders.Files, written), 0);
    // The file says -1 and memory now says 0, so a verified result after loading can only have
    // come from the file.
    f.game.GameWide.MapVerified = 0; // the map in memory before loading is another
    f.menus.MenuRoutine("BUILDER//LO", 0);
    ASSERT_EQ(f.game.MapBuilderActive, -1);
    // Reads the file into a second Game, so the map open in the builder and its flag stay
    // untouched. The path is copied because the loader takes it as a variable, not as a constant.
    const auto verifiedOnFile = [&f, &path] {
        Game reader(f.services, f.game.Options);
        std::string read = path;
        int16_t flags = kLoadAsMap;
        EXPECT_EQ(LoadGameFile(reader, f.game.Period.Folders.Files, read, flags), 0);
        return reader.GameWide.MapVerified;
    };

    DispatchKey(f.program, f.game, 115, 0); // F4
    EXPECT_TRUE(f.services.WasSaid("saved"));
    EXPECT_TRUE(f.services.AllAnswersUsed()) << "no warning that the map is not verified";
    EXPECT_EQ(verifiedOnFile(), -1);

    // Set after the first F4, whose set-up moves the cursor. K then turns the water at (3, 3) into
    // land, which is enough to withdraw the check.
    f.game.MapCursor = {3, 3};
    DispatchKey(f.program, f.game, 'K', 0); // land: an edit
    f.services.AnswerMsgBox(kAnswerOk, "Note that this map is not verified");
    DispatchKey(f.program, f.game, 115, 0);
    EXPECT_TRUE(f.services.AllAnswersUsed());
    EXPECT_EQ(verifiedOnFile(), 0);
}

TEST(BuilderMenus, LoadingIsRefusedWhileAGameIsPlayed) {
    LoadFixture f;
    // Switches back on the flag that the fixture cleared, which is what the load looks at to tell
    // that a game is being played.
    f.game.Combat.GameKeysActive = -1;
    f.services.AnswerMsgBox(kAnswerOk, "This feature is not available when playing a game.");
    f.menus.MenuRoutine("BUILDER//LO", 0);
    EXPECT_TRUE(f.services.AllAnswersUsed());
    EXPECT_EQ(f.game.MapBuilderActive, 0);
}

// A player may remove the custom-maps folder after start-up: the chooser of Load Map must
// still open on it, not refuse it and list the data folder.
TEST(BuilderMenus, LoadMapMakesAMissingCustomMapsFolderBeforeItsChooserOpens) {
    LoadFixture f;
    fs::remove_all(f.root / "YourCustomMaps");
    bool folderThere = false;
    std::string startFolder;
    // The folder is examined inside the hook because it has to exist at the moment the chooser
    // opens; a check after the call would also pass if it were made later. Returning an empty path
    // cancels, so no map is opened.
    f.program.Builder.Hooks.ChooseFile = [&](const dialogs::ChooseFileRequest& request) {
        startFolder = request.StartFolder;
        folderThere = fs::is_directory(request.StartFolder);
        return std::string(); // cancelled
    };
    f.menus.MenuRoutine("BUILDER//LO", 0);
    EXPECT_EQ(startFolder, (f.root / "YourCustomMaps").string() + "/");
    EXPECT_TRUE(folderThere);
    EXPECT_EQ(f.game.MapBuilderActive, 0);
}

} // namespace
} // namespace vellumar::mapbuilder
