// The visual map box of the main window: a read-only rich-text box holding the map text in
// coloured characters, with the map cursor as its caret. A move redraws one character, not
// the map. The box never acts on a key itself: the main window takes its key presses.
#pragma once

#include <QTextEdit>

#include "world/game.h"

namespace vellumar {

class VisualMap : public QTextEdit {
    Q_OBJECT
  public:
    explicit VisualMap(QWidget* parent = nullptr);

    // The game the map shows; nullptr for none.
    void SetGame(const Game* game) { game_ = game; }

    // Redraws the whole map and puts the caret on the map cursor.
    void RedisplayScreen();
    // Redraws one cell with the single-cell rules and puts the caret on the map cursor.
    void UpdateScreenCell(int16_t x, int16_t y, int16_t outlineOn);
    // Puts the caret on a cell.
    void SetCursor(int16_t x, int16_t y);
    // Puts the caret on the map cursor when the text reaches that far.
    void MoveTextMapCaret();

    // The position in the box of cell (x, y): the map text's offset less one character
    // for each line break before it (the box keeps one where the text has CR LF).
    int BoxPosition(int16_t x, int16_t y) const;

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    bool Shown() const;

    const Game* game_ = nullptr;
};

} // namespace vellumar
