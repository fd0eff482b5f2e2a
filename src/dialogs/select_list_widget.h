// The select list on screen: a list widget with check boxes that draws the list's state
// and hands every key to the list's own key handler, so that the screen and the spoken
// list never disagree about the current line or the check marks.
#pragma once

#include <QListWidget>

#include "dialogs/select_list_keys.h"
#include "world/game.h"

namespace vellumar {

class SelectListWidget : public QListWidget {
    Q_OBJECT
  public:
    SelectListWidget(Game& game, SelectListHost& host, QWidget* parent = nullptr);
    ~SelectListWidget() override;

    // Redraws the lines, check marks, current line and visibility from the list's state.
    void Sync();

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

  private:
    Game& game_;
    SelectListHost& host_;
    bool syncing_ = false;
};

} // namespace vellumar
