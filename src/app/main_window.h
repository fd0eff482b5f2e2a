// The program's main window: the message box across the top, where every spoken text is
// also written while a display mode is on, and the visual map below it. It owns the
// keyboard while a game is played: key presses go to the key dispatcher, key releases to
// its release handling.
#pragma once

#include <QMainWindow>
#include <memory>
#include <string_view>

#include "app/message_log.h"
#include "audio/speech_log.h"
#include "world/game.h"

class QPlainTextEdit;

namespace vellumar {

struct Program;
struct Keystroke;
class VisualMap;

class MainWindow : public QMainWindow, public MessageLogView {
    Q_OBJECT
  public:
    explicit MainWindow(Program& program, QWidget* parent = nullptr);

    // The game the keys act on and the map shows.
    void SetGame(Game* game);

    QPlainTextEdit& MessageBox() { return *messageBox_; }
    VisualMap& Map() { return *map_; }

    // The message log's view: the box follows the log.
    void DropFront(std::string_view dropped) override;
    void Append(std::string_view line) override;

    // The map box shows and takes the keyboard, as a new or loaded game does.
    void ShowMap();
    // Lets the player read the message box with the arrow keys (Control-F3, where F3 or
    // Escape give the keys back).
    void FocusMessageBox();
    // Closes the window and so ends the program, once quitting has been decided.
    void CloseForGood();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab and Shift+Tab are game keys (the next and the previous unit): the window that
    // holds the focus itself hands them to its key handler rather than move the focus.
    bool event(QEvent* event) override;
    // A close from the desktop (its Alt+F4 or close button) during a game asks the quitting
    // question rather than dropping the game, however many closes come and whatever state
    // the question is in; in the map builder it leaves the builder. Otherwise it ends the
    // program, and the key review's own loop and every box with it.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void KeyDown(const QKeyEvent& event);
    // A game (or the map builder) is being played: the desktop's close asks first.
    bool GamePlayed() const;
    // A close of the window sent while an earlier one is being answered: refused with the
    // bump. True when it was.
    bool SecondClose(QEvent& event);
    // Alt+F4 outside the map box (the desktop's close, the message box): the quitting
    // question, or in the map builder the builder's leaving.
    void AltF4();
    void KeyUp(const QKeyEvent& event);
    // Keys while the message box has the focus; true when the box must not see the key.
    bool MessageBoxKeyDown(const QKeyEvent& event);

    Program& program_;
    Game* game_ = nullptr;
    bool closing_ = false;        // quitting was decided: the close goes through
    bool answeringClose_ = false; // a close of the window is being answered
    QPlainTextEdit* messageBox_;
    VisualMap* map_;
    std::unique_ptr<MessageLogBox> log_; // keeps the box in step with the message log
};

} // namespace vellumar
