// The builder's configuration form in its real window, offscreen: what the player hears as it
// opens, with the program voicing the form's controls itself.
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/dialog_modality.h"
#include "dialogs/gen_dialog_state.h"
#include "dialogs/spoken_dialogs.h"
#include "mapbuilder/map_config.h"
#include "mapbuilder/qt/builder_desk.h"
#include "support/ascii_map.h"
#include "support/qt_app.h"
#include "support/qt_wait.h"

namespace vellumar::mapbuilder {
namespace {

using test::TestWorld;

class MapConfigWindowTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::TestApplication();
    }
    MapConfigWindowTest() {
        hooks.say = [this](std::string_view text, int16_t flags) {
            world.services.Say(text, flags);
        };
        hooks.speaksOwnControls = [] { return true; };
    }
    // Opens the form and, once it holds the keys (shown, activated, a control focused: the
    // focus events of both are over), lets `act` work it, then leaves it by Escape; returns
    // what was heard while it was open.
    std::vector<std::string> HeardInTheForm(const std::function<void(QWidget& form)>& act) {
        bool left = false;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* form = dialogs::OpenDialog();
            if (left || form == nullptr || !test::HoldsFocus(*form)) return;
            left = true;
            watch.stop();
            act(*form);
            QCoreApplication::processEvents();
            heard = world.services.SpokenTexts();
            test::KeyToFocus(*form, Qt::Key_Escape);
        });
        watch.start();
        ShowMapConfigDialog(MapConfigFormFor(world.game), state, layout, hooks, nullptr);
        return heard;
    }
    static int Count(const std::vector<std::string>& heard, const std::string& text) {
        return static_cast<int>(std::count(heard.begin(), heard.end(), text));
    }
    static std::string Joined(const std::vector<std::string>& heard) {
        std::string said;
        for (const std::string& text : heard)
            said += " / " + text;
        return said;
    }

    TestWorld world{{"#####", "#1.2#", "#####"}};
    dialogs::GenDialogState state;
    dialogs::GenDialogLayout layout;
    dialogs::DialogHooks hooks;
    std::vector<std::string> heard;
};

constexpr const char* kFirstControl = "Enter an optional password to secure the map";

// The window system gives the first control the focus as the form shows and again as it
// activates the form; the player hears it once.
TEST_F(MapConfigWindowTest, OpeningSaysTheTitleAndTheFirstControlOnce) {
    const std::vector<std::string> heard = HeardInTheForm([](QWidget&) {});

    EXPECT_EQ(Count(heard, "Map Building Configuration"), 1) << Joined(heard);
    EXPECT_EQ(Count(heard, kFirstControl), 1) << Joined(heard);
    EXPECT_EQ(Count(heard, "0 characters"), 1) << Joined(heard);
}

TEST_F(MapConfigWindowTest, TabbingBackToTheFirstControlSaysItAgain) {
    const std::vector<std::string> heard = HeardInTheForm([](QWidget& form) {
        test::KeyToFocus(form, Qt::Key_Tab);
        test::KeyToFocus(form, Qt::Key_Backtab, Qt::ShiftModifier);
    });

    EXPECT_EQ(Count(heard, kFirstControl), 2) << Joined(heard);
    EXPECT_EQ(Count(heard, "Should the game add additional free cities?"), 1) << Joined(heard);
}

} // namespace
} // namespace vellumar::mapbuilder
