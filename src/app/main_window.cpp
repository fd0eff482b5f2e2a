#include "app/main_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QWindow>

#include "app/program.h"
#include "app/quit.h"
#include "audio/cues.h"
#include "dialogs/dialog_modality.h"
#include "dialogs/dialog_text.h"
#include "input/key_dispatcher.h"
#include "input/key_names.h"
#include "input/qt_keys.h"
#include "input/visual_map.h"

namespace vellumar {
namespace {

constexpr int kMessageBoxHeight = 67; // about 1000 twips
constexpr int16_t kUpKey = 38, kDownKey = 40, kF3 = 114, kF4 = 115, kEscapeKey = 27;
// Spoken texts are written into the message box only while a display mode is on.
constexpr std::string_view kNoMessageBoxText =
    "The message box is kept only while the display is on. H reads the message history.";

bool IsKeyEvent(const QEvent* event) {
    return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
}

} // namespace

MainWindow::MainWindow(Program& program, QWidget* parent)
    : QMainWindow(parent), program_(program), messageBox_(new QPlainTextEdit(this)),
      map_(new VisualMap(this)) {
    dialogs::StartWithMainWindow();
    setWindowTitle(QStringLiteral("Vellumar"));
    setAccessibleName(QStringLiteral("Vellumar"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFocusPolicy(Qt::StrongFocus);

    messageBox_->setReadOnly(true);
    messageBox_->setAccessibleName(QStringLiteral("Messages"));
    messageBox_->setPlainText(QStringLiteral(" "));
    messageBox_->setFixedHeight(kMessageBoxHeight);
    messageBox_->setEnabled(false); // takes no keyboard focus until the player asks
    log_ = std::make_unique<MessageLogBox>(*messageBox_);
    messageBox_->installEventFilter(this);
    map_->installEventFilter(this);
    program_.Keyboard.Hooks.FocusMessageBox = [this] { FocusMessageBox(); };

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(messageBox_);
    layout->addWidget(map_, 1);
    setCentralWidget(central);
    resize(800, 600);
}

void MainWindow::SetGame(Game* game) {
    game_ = game;
    map_->SetGame(game);
}

void MainWindow::DropFront(std::string_view dropped) {
    log_->DropFront(dropped);
}

void MainWindow::Append(std::string_view line) {
    log_->Append(line);
}

void MainWindow::ShowMap() {
    map_->setEnabled(true);
    map_->RedisplayScreen();
    map_->setFocus();
}

void MainWindow::CloseForGood() {
    closing_ = true;
    close();
}

bool MainWindow::GamePlayed() const {
    return game_ != nullptr && (PlayingAGame(*game_) || game_->MapBuilderActive != 0);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (closing_ || !GamePlayed() || !program_.Keyboard.Hooks.Quit) {
        // The program ends with its window. The key review waits for its keys in a loop of
        // its own, which nothing could end once the window is gone: it ends here, as the
        // program does, and so does every box, with the keys held for one.
        program_.Keyboard.KeyReviewMode = 0;
        dialogs::EndWithMainWindow();
        return event->accept();
    }
    event->ignore();
    const QScopedValueRollback answering(answeringClose_, true);
    AltF4();
}

bool MainWindow::SecondClose(QEvent& event) {
    if (!answeringClose_) return false;
    // The toolkit would take a second close, while the first is being answered, for one
    // already accepted: the window and the program would go with the game. The question
    // (or the builder's leaving) the first close asked is the one to answer.
    event.ignore();
    if (game_ != nullptr) PlayErrorBoop(*game_);
    return true;
}

void MainWindow::showEvent(QShowEvent* event) {
    // The window system's closes reach the window's handle, which answers a second close
    // without asking the window: they are looked at there (SecondClose).
    if (QWindow* handle = windowHandle()) handle->installEventFilter(this);
    QMainWindow::showEvent(event);
}

void MainWindow::AltF4() {
    // In the map builder Alt+F4 is the builder's own: it leaves the builder.
    if (game_->MapBuilderActive != 0) return DispatchKey(program_, *game_, kF4, kAltBit);
    if (program_.Keyboard.Hooks.Quit) program_.Keyboard.Hooks.Quit();
}

void MainWindow::FocusMessageBox() {
    if (game_->Options.DisplayMode == 0) return game_->services.Say(kNoMessageBoxText, 0);
    messageBox_->setEnabled(true);
    messageBox_->setFocus();
}

void MainWindow::KeyDown(const QKeyEvent& event) {
    if (game_ == nullptr) return;
    const Keystroke key = KeystrokeOf(event);
    DispatchKey(program_, *game_, key.keyCode, key.modifiers);
    map_->MoveTextMapCaret(); // the caret follows the cursor whatever the command did
}

void MainWindow::KeyUp(const QKeyEvent& event) {
    if (game_ == nullptr || event.isAutoRepeat()) return;
    const Keystroke key = KeystrokeOf(event);
    FormKeyUp(program_, *game_, key.keyCode, key.modifiers);
}

bool MainWindow::MessageBoxKeyDown(const QKeyEvent& event) {
    if (game_ == nullptr) return false;
    const Keystroke key = KeystrokeOf(event);
    if (key.keyCode == kF4 && key.modifiers == kAltBit) {
        AltF4();
        return true; // not handed on to the window as well, which would ask it again
    }
    if (key.keyCode == kUpKey || key.keyCode == kDownKey) {
        // Spoken before the box moves its caret: the line the caret is leaving.
        const QString line = messageBox_->textCursor().block().text();
        game_->services.Say(dialogs::FromWidgetText(line), 0);
        return false;
    }
    if (key.keyCode == kF3 || key.keyCode == kEscapeKey) {
        if (game_->Options.SpeechSystem == 3 && program_.Keyboard.Hooks.StopSpeech)
            program_.Keyboard.Hooks.StopSpeech();
        messageBox_->setEnabled(false);
        if (map_->isEnabled()) map_->setFocus();
        return true;
    }
    return false;
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    KeyDown(*event);
}

void MainWindow::keyReleaseEvent(QKeyEvent* event) {
    KeyUp(*event);
}

bool MainWindow::event(QEvent* event) {
    if (QKeyEvent* tab = PlainTabPress(event)) {
        keyPressEvent(tab);
        return true;
    }
    return QMainWindow::event(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && watched == windowHandle() && SecondClose(*event))
        return true;
    if (!IsKeyEvent(event)) return QMainWindow::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (watched == map_) {
        // The map box never acts on a key: the window's handlers get it.
        event->type() == QEvent::KeyPress ? KeyDown(key) : KeyUp(key);
        return true;
    }
    if (watched == messageBox_ && event->type() == QEvent::KeyPress) return MessageBoxKeyDown(key);
    return QMainWindow::eventFilter(watched, event);
}

} // namespace vellumar
