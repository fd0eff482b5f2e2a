// Nothing silent: every dialog window the program shows is opened with its real content and
// walked by key as a player would. Tab goes round every control back to where it started,
// and each control reached must speak its label or its value; the arrow keys then go down
// every line of each list, and each line reached must be spoken. A key in a list must cut
// the speech in progress. The windows speak through the recorder, in the program's own voice.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_folders.h"
#include "app/new_game_wizard.h"
#include "app/options_list.h"
#include "app/quit.h"
#include "dialogs/dialog_modality.h"
#include "dialogs/gen_dialog.h"
#include "dialogs/spoken_dialogs.h"
#include "mapbuilder/map_config.h"
#include "mapbuilder/qt/builder_desk.h"
#include "net/account_window.h"
#include "support/ascii_map.h"
#include "support/qt_wait.h"
#include "support/temp_folder.h"
#include "toolbox/desktop_toolbox.h"
#include "toolbox/editors.h"

namespace vellumar {
namespace {

namespace fs = std::filesystem;

// More controls than any window has: a Tab round longer than this never closes.
constexpr int kMostControls = 40;
// Windows whose lists do not yet cut the speech on a key. This list may only shrink.
const std::vector<std::string> kSpeechNotCut = {"Create Account", "Change Account Information"};

// More windows than any case shows: past this a flow asks again and again.
constexpr int kMostWindows = 40;
constexpr int kWatchMs = 10;

std::string Plain(const QString& text) {
    return QString(text).remove(QLatin1Char('&')).toStdString();
}

// What a control shows a sighted player and so must be heard: a caption, a value, a list's
// current line or the label it was given. Empty when nothing in particular is expected.
std::string ShownText(QWidget* control) {
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return Plain(button->text());
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->echoMode() == QLineEdit::Normal ? edit->text().toStdString() : "";
    if (auto* list = qobject_cast<QListWidget*>(control))
        return list->currentItem() ? list->currentItem()->text().toStdString() : "";
    return control->accessibleName().toStdString();
}

std::string Name(QWidget* control) {
    std::string name = control->metaObject()->className();
    const std::string shown = ShownText(control);
    return shown.empty() ? name : name + " \"" + shown + "\"";
}

// A RecordingServices whose questions open in the real dialog windows.
class DialogServices : public test::RecordingServices {
  public:
    DialogServices() : dialogs(Hooks()) {}

    dialogs::DialogHooks Hooks() {
        dialogs::DialogHooks hooks;
        hooks.say = [this](std::string_view text, int16_t flags) { Say(text, flags); };
        hooks.speaksOwnControls = [] { return true; };
        hooks.stopSpeech = [this] { ++speechCuts; };
        hooks.sayCharacter = [](int keyCode, int) { return "key " + std::to_string(keyCode); };
        hooks.quit = [] {};
        return hooks;
    }

    int16_t MsgBox2(std::string_view text, int16_t type, std::string_view heading,
                    int16_t defaultLowPriorityReturn) override {
        return dialogs.MsgBox2(text, type, heading, defaultLowPriorityReturn);
    }
    std::string InputBox2(std::string_view prompt, std::string_view heading,
                          std::string_view defaultValue,
                          std::string_view defaultLowPriorityString) override {
        return dialogs.InputBox2(prompt, heading, defaultValue, defaultLowPriorityString);
    }
    std::string picklist(std::string_view pickListSpec, int16_t returnValueAsPosition,
                         std::string_view defaultLowPriorityString) override {
        return dialogs.picklist(pickListSpec, returnValueAsPosition, defaultLowPriorityString);
    }

    int speechCuts = 0;
    dialogs::SpokenDialogs dialogs;
};

// Watches for the window that holds the screen, walks it once it has the keyboard, then
// closes it as a player leaving it would.
class WindowWalker {
  public:
    explicit WindowWalker(DialogServices& services) : services_(services) {
        watch_.setInterval(kWatchMs);
        QObject::connect(&watch_, &QTimer::timeout, [this] { Look(); });
        watch_.start();
    }

    // How the n-th window walked (from 0) is left; unset: Escape, or closed when Escape
    // does not close it.
    std::function<void(QWidget& window, int n)> leave;
    std::vector<std::string> walked; // the titles of the windows walked
    std::vector<std::string> faults; // what was silent, per window

  private:
    void Look() {
        QWidget* window = dialogs::OpenDialog();
        if (window == nullptr || !window->isVisible() || Seen(window)) return;
        if (!HasFocusOrGaveUp(*window)) return;
        if (static_cast<int>(walked.size()) >= kMostWindows) {
            // A question asked for ever would hang the run: stop it here, loudly.
            std::fprintf(stderr, "more than %d windows: a question is asked for ever\n",
                         kMostWindows);
            std::abort();
        }
        seen_.emplace_back(window);
        watch_.stop();
        Walk(*window);
        Leave(*window);
        openedAt_ = services_.spoken.size();
        watch_.start();
    }

    // Whether the window holds the focus, or has been given the wait limit to take it (then
    // the walk finds that no control has the keyboard).
    bool HasFocusOrGaveUp(QWidget& window) {
        const auto now = std::chrono::steady_clock::now();
        if (awaited_ != &window) {
            awaited_ = &window;
            focusDeadline_ = now + test::kWaitLimit;
        }
        return test::HoldsFocus(window) || now >= focusDeadline_;
    }

    bool Seen(QWidget* window) const {
        for (const QPointer<QWidget>& w : seen_)
            if (w == window) return true;
        return false;
    }

    void Fault(QWidget& window, const std::string& what) {
        faults.push_back(Title(window) + ": " + what);
    }

    // Something not blank was said since `since`, and the text expected among it.
    bool Heard(size_t since, const std::string& expected) const {
        bool any = false;
        for (size_t k = since; k < services_.spoken.size(); ++k) {
            const std::string& said = services_.spoken[k].text;
            if (said.find_first_not_of(" \t") == std::string::npos) continue;
            any = true;
            if (expected.empty() || said.find(expected) != std::string::npos) return true;
        }
        return any && expected.empty();
    }

    QWidget* Focused(QWidget& window) const {
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr && focus->window() == &window ? focus : nullptr;
    }

    // The window's title, and the question a spoken dialog asks.
    static std::string Title(QWidget& window) {
        std::string title = window.windowTitle().toStdString();
        if (const auto* dialog = qobject_cast<dialogs::DialogWindow*>(&window))
            title += ": " + dialog->lblgeneric->text().left(60).toStdString();
        return title;
    }

    void Walk(QWidget& window) {
        walked.push_back(Title(window));
        if (!Heard(openedAt_, "")) Fault(window, "nothing said on opening");
        QWidget* start = Focused(window);
        if (start == nullptr) return Fault(window, "no control has the keyboard");
        std::vector<QWidget*> reached;
        QWidget* at = start;
        for (int step = 0; step < kMostControls; ++step) {
            const size_t since = services_.spoken.size();
            QTest::keyClick(at, Qt::Key_Tab);
            QWidget* now = Focused(window);
            if (!window.isVisible() || now == nullptr) return Fault(window, "Tab left the window");
            if (!Heard(since, ShownText(now))) Fault(window, Name(now) + " silent");
            if (now == start || now == at) break;
            reached.push_back(now);
            at = now;
        }
        if (Focused(window) != start) Fault(window, "Tab did not come round");
        for (QWidget* control : reached)
            if (auto* list = qobject_cast<QListWidget*>(control)) WalkList(window, *list);
    }

    // Home, then Down to the last line: each line reached must be spoken.
    void WalkList(QWidget& window, QListWidget& list) {
        if (list.count() == 0) return;
        list.setFocus(Qt::TabFocusReason);
        std::vector<Qt::Key> keys{Qt::Key_Home};
        for (int k = 1; k < list.count(); ++k)
            keys.push_back(Qt::Key_Down);
        for (const Qt::Key key : keys) {
            const size_t since = services_.spoken.size();
            const int cuts = services_.speechCuts;
            const int before = list.currentRow();
            QTest::keyClick(&list, key);
            if (!window.isVisible()) return Fault(window, "a key in the list closed it");
            const std::string title = window.windowTitle().toStdString();
            const bool known =
                std::find(kSpeechNotCut.begin(), kSpeechNotCut.end(), title) != kSpeechNotCut.end();
            if (services_.speechCuts == cuts && !known)
                Fault(window, "a key in the list left the speech running");
            const int row = list.currentRow();
            if (row != before && !Heard(since, list.item(row)->text().toStdString()))
                Fault(window, "line " + std::to_string(row) + " silent");
        }
        if (list.currentRow() != list.count() - 1) Fault(window, "the last line not reached");
    }

    void Leave(QWidget& window) {
        const QPointer<QWidget> open(&window);
        if (leave) {
            leave(window, static_cast<int>(walked.size()) - 1);
        } else if (QWidget* focus = Focused(window)) {
            QTest::keyClick(focus, Qt::Key_Escape);
        }
        if (open && open->isVisible() && dialogs::OpenDialog() == open) open->close();
        // A yes/no question refuses Escape and the close: only its answers leave it.
        if (open && open->isVisible() && dialogs::OpenDialog() == open)
            if (QWidget* focus = Focused(*open)) QTest::keyClick(focus, Qt::Key_N);
    }

    DialogServices& services_;
    QTimer watch_;
    std::vector<QPointer<QWidget>> seen_;
    size_t openedAt_ = 0;
    QPointer<QWidget> awaited_;
    std::chrono::steady_clock::time_point focusDeadline_;
};

// Accepts each question the first time it comes (Enter: the default button, the chosen
// line, the text as offered) and leaves by Escape one that comes again.
std::function<void(QWidget&, int)> AcceptEachNewQuestion() {
    auto asked = std::make_shared<std::vector<std::string>>();
    return [asked](QWidget& window, int) {
        const auto* dialog = qobject_cast<dialogs::DialogWindow*>(&window);
        const std::string question = dialog ? dialog->lblgeneric->text().toStdString() : "";
        const bool again = std::find(asked->begin(), asked->end(), question) != asked->end();
        asked->push_back(question);
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &window, again ? Qt::Key_Escape : Qt::Key_Return);
    };
}

// A socket that is always connected and takes every byte.
struct QuietLink : ServerLink {
    int Open(const std::string&, uint16_t) override { return 0; }
    bool Connected() const override { return true; }
    int Write(std::string_view bytes, int&, std::string&) override {
        return static_cast<int>(bytes.size());
    }
    int Disconnect() override { return 0; }
    void Cancel() override {}
    void Close() override {}
};

class EveryDialogSpeaksTest;

struct DialogCase {
    const char* name;
    int windows; // how many windows the case shows
    std::function<void(EveryDialogSpeaksTest&)> open;
};

void PrintTo(const DialogCase& c, std::ostream* out) {
    *out << c.name;
}

class EveryDialogSpeaksTest : public ::testing::TestWithParam<DialogCase> {
  public:
    EveryDialogSpeaksTest() {
        fs::remove_all(folder);
        fs::create_directories(folder / "Older games");
        for (const char* file : {"alpha.txt", "beta.txt", "gamma.txt"})
            std::ofstream(folder / file) << "x";
        client.session.Online = true;
    }
    ~EveryDialogSpeaksTest() override { fs::remove_all(folder); }

    DialogServices services;
    Game game{services};
    WindowWalker walker{services};
    dialogs::DialogHooks hooks = services.Hooks();
    dialogs::GenDialogState state;
    dialogs::GenDialogLayout layout;
    fs::path folder = test::TestTempFolder("every-dialog-speaks");
    QuietLink link;
    NetworkClient client{services, link, NetworkSettings{}};
};

TEST_P(EveryDialogSpeaksTest, EveryControlAndLineSpeaksWhenReached) {
    GetParam().open(*this);
    EXPECT_EQ(static_cast<int>(walker.walked.size()), GetParam().windows)
        << ::testing::PrintToString(walker.walked);
    EXPECT_TRUE(walker.faults.empty()) << "silent:\n  " << ::testing::PrintToString(walker.faults);
}

// The run-time dialog with one control of each kind, labelled as the program labels them.
void BuildEveryControl(dialogs::GenDialog& dialog) {
    dialog.Form_Init("PICK", "Every control"); // a code whose buttons close the dialog
    dialog.MakeLabel(200, 200, 300, 3000, "Name");
    dialog.MakeTextBox(-1, 0, 0, 0, "Ann");
    dialog.MakeLabel(200, 0, 300, 3000, "Notes");
    dialog.MakeBox(-1, 0, 900, 0, "A first note");
    const int16_t list = dialog.MakeList(200, 0, 1200, 3000, "Sides");
    for (const char* side : {"North", "South", "East"})
        dialog.AddListLine(list, side, 0);
    dialog.SelectListLine(list, 0);
    dialog.MakeCheck(200, 0, 300, 3000, 1, "Fog of war");
    dialog.MakeLabel(200, 0, 300, 3000, "Speed");
    dialog.MakeOption(-1, 0, 300, 1500, 1, "Slow");
    dialog.MakeOption(0, 1600, 300, 1500, 0, "Fast");
    dialog.MakeLabel(200, 0, 300, 3000, "Volume");
    dialog.MakeHScroll(-1, 0, 300, 3000, "50", 0, 100, 1, 10);
    dialog.MakeCommand(300, 0, 400, 1000, "OK", 1);
    dialog.MakeCommand(0, 1100, 400, 1000, "Cancel", 2);
}

std::vector<DialogCase> DialogCases() {
    std::vector<DialogCase> cases = {
        {"MessageBoxOfEveryType", 4,
         [](EveryDialogSpeaksTest& t) {
             for (const int16_t type : {0, 1, 3, 4})
                 t.services.MsgBox2(kOptionsNotSavedText, type, "Options", -1);
         }},
        {"InputBox", 1,
         [](EveryDialogSpeaksTest& t) {
             t.services.InputBox2("Search for:", "Search", "Tank", "");
         }},
        {"QuittingPickList", 1,
         [](EveryDialogSpeaksTest& t) {
             t.game.Combat.GameInProgress = -1; // asked only in a game
             quit(t.game);
         }},
        // Alliances wanted, player 1 allied with both others, the warning that a player
        // needs an enemy, and the first question again, cancelled.
        {"NewGameAlliances", 5,
         [](EveryDialogSpeaksTest& t) {
             t.game.PlayerCount = 3;
             t.walker.leave = [](QWidget&, int n) {
                 QTest::keyClick(QApplication::focusWidget(), n < 3 ? Qt::Key_Y : Qt::Key_Escape);
             };
             AllianceTable alliances{};
             AskAlliances(t.game, alliances);
         }},
        {"RunTimeDialogWithEveryControl", 1,
         [](EveryDialogSpeaksTest& t) {
             dialogs::GenDialog dialog(t.state, t.layout, t.hooks);
             BuildEveryControl(dialog);
             dialog.ShowForm(200, 200);
         }},
        {"FileChooser", 1,
         [](EveryDialogSpeaksTest& t) {
             AppFolders folders;
             toolbox::ToolboxHost host =
                 toolbox::DesktopToolboxHost(t.services, folders, nullptr, t.hooks);
             host.ChooseFile({t.folder.string(), "*.txt", 0, "Open rules"});
         }},
        // One attacker's table, question by question, then the attacker list again, left.
        {"ToolboxAttackTable", 4,
         [](EveryDialogSpeaksTest& t) {
             RuleSet& rules = t.game.Rules;
             rules.UnitTypeCount = 2;
             rules.UnitTypes.assign(3, UnitTypeDefinition{});
             for (const int type : {1, 2}) {
                 UnitTypeDefinition& unit = rules.UnitTypes[static_cast<size_t>(type)];
                 unit.ShortName = type == 1 ? "Inf" : "Ship";
                 unit.Name = unit.ShortName + "s";
                 unit.ByLand = type == 1 ? -1 : 0;
                 unit.BySea = type == 1 ? 0 : -1;
                 unit.Moves = 1;
                 unit.Hits = 2;
             }
             const fs::path file = t.folder / "rules.txt";
             std::ofstream(file, std::ios::binary)
                 << "<UNIT=1>\r\n<Name=Infs>\r\n</UNIT>\r\n<UNIT=2>\r\n<Name=Ships>\r\n</UNIT>\r\n";
             toolbox::ToolboxState state;
             toolbox::ToolboxHost host;
             toolbox::Toolbox box{t.game, state, host};
             t.walker.leave = AcceptEachNewQuestion();
             toolbox::BuildAttackTable(box, file.string());
         }},
        {"MapBuilderConfiguration", 1,
         [](EveryDialogSpeaksTest& t) {
             test::TestWorld world({"#####", "#1.2#", "#####"});
             mapbuilder::ShowMapConfigDialog(mapbuilder::MapConfigFormFor(world.game), t.state,
                                             t.layout, t.hooks, nullptr);
         }},
    };
    static const std::pair<AccountDialogKind, const char*> kAccountScreens[] = {
        {kAccountInformation, "AccountInformation"}, {kAccountLogin, "AccountLogin"},
        {kPasswordChange, "PasswordChange"},         {kPasswordRecovery, "PasswordRecovery"},
        {kCreateAccount, "CreateAccount"},           {kCreateAccountStep2, "CreateAccountStep2"},
    };
    for (const auto& [kind, name] : kAccountScreens) {
        const AccountDialogKind screen = kind;
        cases.push_back({name, 1, [screen](EveryDialogSpeaksTest& t) {
                             t.client.account.RegistrationName = "Ann Lee";
                             t.client.account.Email = "ann@example.org";
                             ShowAccountWindow(screen, t.client, t.services, t.hooks);
                         }});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Dialogs, EveryDialogSpeaksTest, ::testing::ValuesIn(DialogCases()),
                         [](const ::testing::TestParamInfo<DialogCase>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

} // namespace
} // namespace vellumar
