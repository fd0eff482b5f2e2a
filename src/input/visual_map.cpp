/*
 * Shows the map as coloured text in a read-only text widget, one character per cell, framed by
 * rulers and row labels. RedisplayScreen writes the whole text; after that UpdateScreenCell
 * replaces single characters and SetCursor moves the caret. Both find their place through
 * BoxPosition, so the layout written and the positions computed must agree. The drawing and caret
 * methods do nothing while there is no game or the display mode is off. A mouse press is turned
 * into a line of numbers and spoken.
 */
#include "input/visual_map.h"

#include <QColor>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

#include <string>

#include "dialogs/dialog_text.h"
#include "input/map_text.h"

namespace vellumar {
namespace {

// A twip is 1/1440 inch, so a pixel is 15 of them at 96 dots per inch.
constexpr int kTwipsPerPixel = 15;

QColor ColourOf(MapColour colour) {
    switch (colour) {
    case MapColour::White:
        return {255, 255, 255};
    case MapColour::Red:
        return {255, 0, 0};
    case MapColour::Green:
        return {0, 255, 0};
    case MapColour::Blue:
        return {0, 0, 255};
    case MapColour::Black:
        break;
    }
    // Black ends up here, as would a value outside the enum.
    return {0, 0, 0};
}

QTextCharFormat FormatOf(MapColour colour) {
    QTextCharFormat format;
    format.setForeground(ColourOf(colour));
    return format;
}

// The view is given its length because a single char has no terminating zero.
QString CharText(char symbol) {
    return dialogs::ToWidgetText(std::string_view(&symbol, 1));
}

// Collects characters of one colour and writes them in one insert when the colour changes.
class RunWriter {
  public:
    explicit RunWriter(QTextCursor& cursor) : cursor_(cursor) {}
    // Writes the last run, which no colour change would flush. The writer must therefore be
    // destroyed while its cursor still exists and before the edit block ends.
    ~RunWriter() { Flush(); }
    void Write(const QString& text, MapColour colour) {
        // The flush comes before colour_ changes, since the collected text still belongs to the
        // old colour.
        if (colour != colour_) Flush();
        colour_ = colour;
        run_ += text;
    }

  private:
    void Flush() {
        if (!run_.isEmpty()) cursor_.insertText(run_, FormatOf(colour_));
        run_.clear();
    }
    QTextCursor& cursor_;
    MapColour colour_ = MapColour::White;
    QString run_;
};

} // namespace

VisualMap::VisualMap(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    setLineWrapMode(QTextEdit::NoWrap);
    // Comes after setReadOnly, which sets interaction flags of its own. Read-only stops typing,
    // not the edits made through a QTextCursor.
    setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    setAccessibleName(QStringLiteral("Map"));
    setFont(QFont(QStringLiteral("Courier"), 10));
    setStyleSheet(QStringLiteral("QTextEdit { background-color: rgb(0, 0, 255); }"));
    setEnabled(false);
    hide();
}

bool VisualMap::Shown() const {
    // The null test comes first; callers rely on it before they use game_.
    return game_ != nullptr && game_->Options.DisplayMode != 0;
}

int VisualMap::BoxPosition(int16_t x, int16_t y) const {
    const int16_t width = game_->Map.Width(), height = game_->Map.Height();
    // The ruler's break plus one for each row above: with height 10, row 10 has 1 before it and
    // row 7 has 4. The document counts a break as one position. The other 1 taken off makes the
    // offset count from 0.
    const int lineBreaksBefore = height - y + 1;
    return TextMapOffset(width, height, x, y) - 1 - lineBreaksBefore;
}

void VisualMap::RedisplayScreen() {
    if (!Shown()) return;
    hide();
    setStyleSheet(QStringLiteral("QTextEdit { background-color: black; }"));
    clear();
    const int16_t width = game_->Map.Width(), height = game_->Map.Height();
    const std::vector<MapGlyph> glyphs = FullMapGlyphs(*game_);
    const QString ruler = QString::fromStdString(RulerLine(width));
    QTextCursor cursor(document());
    // Groups all the inserts into one edit, so the document is not laid out again after each run.
    cursor.beginEditBlock();
    {
        RunWriter writer(cursor);
        writer.Write(ruler + QChar('\n'), MapColour::White);
        size_t next = 0;
        // The top line is the highest row. The glyphs are used up in the same order: on a map 3
        // wide and 2 high, 0 to 2 are row 2 and 3 to 5 are row 1.
        for (int16_t y = height; y >= 1; --y) {
            const QString label = QString::fromStdString(RowLabel(y));
            writer.Write(label, MapColour::White);
            for (int16_t x = 1; x <= width; ++x, ++next)
                writer.Write(CharText(glyphs[next].symbol), glyphs[next].colour);
            writer.Write(label + QChar('\n'), MapColour::White);
        }
        writer.Write(ruler, MapColour::White);
    }
    cursor.endEditBlock();
    show();
    SetCursor(game_->MapCursor.x, game_->MapCursor.y);
}

void VisualMap::UpdateScreenCell(int16_t x, int16_t y, int16_t /*outlineOn*/) {
    if (!Shown() || !game_->Map.OnMap(x, y)) return;
    const int position = BoxPosition(x, y);
    if (position + 1 >= document()->characterCount()) return; // the text is not drawn yet
    const MapGlyph glyph = CellGlyph(*game_, x, y);
    QTextCursor cursor(document());
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    // Replaces the one selected character with one other, so the positions of all the other cells
    // stay valid.
    cursor.insertText(CharText(glyph.symbol), FormatOf(glyph.colour));
    SetCursor(game_->MapCursor.x, game_->MapCursor.y);
}

void VisualMap::SetCursor(int16_t x, int16_t y) {
    if (!Shown()) return;
    // A caret past the text (a map of another size than the text drawn) stays at the end.
    const int last = document()->characterCount() - 1;
    QTextCursor cursor = textCursor();
    // The inner max keeps the upper bound from falling below 0, as std::clamp needs a lower bound
    // no greater than the upper.
    cursor.setPosition(std::clamp(BoxPosition(x, y), 0, std::max(last, 0)));
    setTextCursor(cursor);
}

void VisualMap::MoveTextMapCaret() {
    if (!Shown()) return;
    const CellCoord cell = game_->MapCursor;
    // Unlike SetCursor, which would stop at the end of the text, this leaves the caret alone when
    // the text is too short to hold the cell.
    if (document()->characterCount() - 1 < BoxPosition(cell.x, cell.y) + 1) return;
    SetCursor(cell.x, cell.y);
}

void VisualMap::mousePressEvent(QMouseEvent* event) {
    if (game_ == nullptr) return;
    const QPoint at = event->position().toPoint();
    // Left is 1, right is 2 and any other button is 4. A left press at pixel (10, 20) gives "1 150
    // 300".
    const int button = event->button() == Qt::LeftButton    ? 1
                       : event->button() == Qt::RightButton ? 2
                                                            : 4;
    const std::string text = std::to_string(button) + " " +
                             std::to_string(at.x() * kTwipsPerPixel) + " " +
                             std::to_string(at.y() * kTwipsPerPixel);
    game_->services.Say(text, 0);
}

} // namespace vellumar
