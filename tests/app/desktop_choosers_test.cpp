// The file choosers of the program `main` builds (the saved game's, the map builder's and the
// toolbox's) speak and ask through the program's own dialog hooks: Alt+F4 in each asks the
// quitting question, as it does in every other window, and the chooser stays open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/quit.h"
#include "desktop_app_test.h"
#include "menus/menu_engine.h"

namespace vellumar::test {
namespace {

// A chooser and the menu lines that lead to it from the main menu.
struct ChooserPath {
    const char* name;
    std::vector<std::string> items;
};

const ChooserPath kChoosers[] = {
    {"the saved game's chooser", {"Single-Player Game", "Load a Previously-started Game"}},
    {"the map builder's chooser", {"Builder's Menu", "Load Map"}},
    {"the toolbox's chooser",
     {"Builder's Menu", "Unit Definition File Toolbox", "Create Parsed UDF File - Last Step"}},
};

class DesktopChoosers : public DesktopAppTest {
  protected:
    DesktopChoosers() : DesktopAppTest("vellumar-desktop-choosers") { Build(); }
};

// Start-up plays the intro and fades the theme in, so one program serves every chooser.
// With no game played there is no game to leave: Alt+F4 in a chooser (as it reaches the
// program as a key while the program holds the keyboard) is the close of the chooser, its
// Cancel, and the game's quitting question is not asked.
TEST_F(DesktopChoosers, AltF4InEachWithNoGameIsItsCancel) {
    ASSERT_TRUE(Start());
    const std::string question(kQuitQuestion.substr(2, kQuitQuestion.find('|') - 2));
    for (const ChooserPath& chooser : kChoosers) {
        SCOPED_TRACE(chooser.name);
        const size_t before = Heard().size();
        script.Then(chooser.name, KeyIn(Qt::Key_F4, Qt::AltModifier));
        app->Desktop().Menus().OpenRootMenu(kMainMenu, 1);
        for (const std::string& item : chooser.items)
            ASSERT_TRUE(Choose(item));
        ASSERT_TRUE(script.Done());
        EXPECT_EQ(Heard().find(question, before), std::string::npos) << Heard().substr(before);
        EXPECT_TRUE(app->Window().isVisible());
    }
}

} // namespace
} // namespace vellumar::test
