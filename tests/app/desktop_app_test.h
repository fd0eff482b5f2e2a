// The program `main` builds (DesktopApp: the real services, speech and dialogs), offscreen,
// with its places in a folder of the test. The data folder was set up before (no speech,
// the message box on), so start-up asks nothing and every spoken text is written to the
// message box, where the test hears it. Its modal dialogs are worked by a script.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/desktop_app.h"
#include "app/options_file.h"
#include "dialogs/dialog_modality.h"
#include "menus/menu_list_widget.h"
#include "support/qt_app.h"
#include "support/qt_wait.h"
#include "support/temp_folder.h"

namespace vellumar::test {

// The main menu's name in the menu file.
inline constexpr char kMainMenu[] = "MENU//01";

// Works the program's modal dialogs in the order they come, each once it holds the focus:
// the next step of the script acts on it. A dialog that comes when no step is left fails
// the test and is closed, so a question nobody expected cannot hold the test.
class ModalScript {
  public:
    ModalScript() {
        QObject::connect(&look_, &QTimer::timeout, [this] { Look(); });
        look_.start(static_cast<int>(kWaitStep.count()));
    }
    ~ModalScript() {
        for (const auto& step : steps_)
            ADD_FAILURE() << step.first << " never came";
    }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    void Then(std::string what, WindowAction action) {
        steps_.emplace_back(std::move(what), std::move(action));
    }
    // Every step taken and no dialog left open.
    ::testing::AssertionResult Done() {
        return QtWaitUntil([this] { return steps_.empty() && dialogs::OpenDialog() == nullptr; },
                           kWaitLimit,
                           steps_.empty() ? "the last dialog to close" : steps_.front().first);
    }

  private:
    void Look() {
        if (last_ && !last_->isVisible()) last_ = nullptr;
        QWidget* modal = dialogs::OpenDialog();
        if (modal == nullptr || modal == last_ || !HoldsFocus(*modal)) return;
        last_ = modal;
        if (steps_.empty()) {
            ADD_FAILURE() << "a dialog nobody expected: " << modal->windowTitle().toStdString();
            return CloseLeftOpen(*modal);
        }
        auto [what, action] = std::move(steps_.front());
        steps_.pop_front();
        action(*modal);
    }

    std::deque<std::pair<std::string, WindowAction>> steps_;
    QPointer<QWidget> last_;
    QTimer look_;
};

// An action that opens another modal dialog from within this one: it runs just after the
// script's look, whose timer does not fire again until the look returns, so the script can
// work the dialog it opens.
inline WindowAction OpensAnother(WindowAction action) {
    return [action](QWidget& window) {
        QTimer::singleShot(0, &window, [action, &window] { action(window); });
    };
}

class DesktopAppTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The program's real sound engine opens a device as it starts; a test machine has
        // no sound card, and the engine's null device spares the "Unable to initialize"
        // message box. Set here, as the test list's environment does not reach every case.
        qputenv("ALSOFT_DRIVERS", "null");
        TestApplication();
    }

    explicit DesktopAppTest(const std::string& folderName) : root(TestTempFolder(folderName)) {}
    ~DesktopAppTest() override {
        app.reset();
        std::filesystem::remove_all(root);
    }

    // The program made in the test's folder; `settings` stores what the program reads from
    // its settings as it is made.
    void Build(const std::function<void()>& settings = {}) {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(root / "Documents");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString((root / "settings").string()));
        if (settings) settings();
        GameOptions options;
        options.SpeechSystem = kNoSpeech;
        options.DisplayMode = 1;
        options.MusicVolume = 0;
        EXPECT_TRUE(SaveOptionsFile(options, data));
        stored = data.string();
        DataFolderStore folderStore;
        folderStore.Read = [this] { return stored; };
        folderStore.Write = [this](const std::string& path) { stored = path; };
        folderStore.Forget = [this] { stored.reset(); };
        app = std::make_unique<DesktopApp>(
            DesktopPlaces{VELLUMAR_PROGRAM_DIR, root / "Documents", root, std::move(folderStore)});
    }

    ::testing::AssertionResult Start() {
        app->Window().show();
        if (!app->Desktop().Start({"vellumar"})) return ::testing::AssertionFailure() << "start";
        return QtWaitUntil([this] { return HoldsFocus(app->Window()); }, kWaitLimit,
                           "the main window to hold the focus");
    }
    // Everything said so far, a line each.
    std::string Heard() const { return app->Services().Speech().Log.Text(); }
    ::testing::AssertionResult HearsSoon(const std::string& text) {
        return QtWaitUntil([&] { return Heard().find(text) != std::string::npos; }, kWaitLimit,
                           "to hear \"" + text + "\"; heard:\n" + Heard());
    }
    // Down the menu list to the line that reads `line`, then Enter.
    ::testing::AssertionResult Choose(const std::string& line) {
        menus::MenuListWidget& list = app->Desktop().MenuList();
        for (int k = 0; k <= list.count(); ++k) {
            if (list.currentItem() != nullptr && list.currentItem()->text().toStdString() == line) {
                QTest::keyClick(&list, Qt::Key_Return);
                return ::testing::AssertionSuccess();
            }
            QTest::keyClick(&list, Qt::Key_Down);
        }
        return ::testing::AssertionFailure() << "no menu line " << line;
    }

    const std::filesystem::path root;
    const std::filesystem::path data = root / "Vellumar Data";
    std::optional<std::string> stored;
    std::unique_ptr<DesktopApp> app;
    ModalScript script;
};

} // namespace vellumar::test
