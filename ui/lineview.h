#pragma once
// Shows a list of lines and lets a person select, copy and (unless it is
// read-only) change them, painting only those in sight: a view of a
// million lines costs no more than one of twenty, and so does a click or a
// key in it. The lines are the core's (UTF-8), shown through a
// LineDocument: they are not copied, and what a person changes is kept
// apart from them. A line becomes a Qt string only when it is painted or
// edited.
//
// With colour rows it keeps a gutter left of the text: a swatch of each
// converted row's colour (hatched when a value is not a number, a corner
// mark when out of sRGB), a warning mark for rows with findings, and a
// tooltip on hovering it; a line a person changed is read back as a
// spot-colour line and checked again. With aligned columns, tab stops fall
// after the widest cell of each column, measured once when the lines are
// set. With a sticky first line, line 0 (a table's column header) stays at
// the top while the lines below it scroll. A read-only view shows a line
// whose text runs right to left with each field isolated (displaytext.h);
// what it copies is the line itself.
#include "pigmora/linelist.h"
#include "ui/colourrows.h"
#include "ui/linedocument.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QList>
#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QTextLayout;

namespace pigmora::ui {

class LineView : public QAbstractScrollArea {
public:
    // A place in the text: a line, and a column counted in UTF-16 units
    // of the line's own text.
    struct Position {
        qsizetype line = 0;
        qsizetype column = 0;
        friend bool operator==(const Position &, const Position &) = default;
        friend auto operator<=>(const Position &, const Position &) = default;
    };

    explicit LineView(bool readOnly, QWidget *parent = nullptr);
    ~LineView() override;

    bool isReadOnly() const { return readOnly_; }
    // Shows another list as it is: changes, the cursor and what undo would
    // take back go. The list must outlive the view or the next call.
    void setLines(const LineList *lines);
    // Call after lines were added to the end of the list, or when it was
    // copied to lines with more at its end: they stand after the last line
    // shown, whatever the person typed.
    void linesAdded(const LineList *lines);
    const LineDocument &document() const { return document_; }
    // Whether a person changed the lines since they were set (they may be
    // the same text again).
    bool changedByHand() const { return changedByHand_; }

    // The first line in sight below a sticky first line.
    int firstVisibleLine() const;
    // Scrolls so that line is the first in sight below a sticky first line.
    void scrollToLine(int line);
    void setStickyFirstLine(bool sticky);
    bool stickyFirstLine() const { return stickyFirstLine_; }

    void setColourRows(SharedColourRows rows, ColourRows::View view);
    const SharedColourRows &colourRows() const { return rows_; }
    ColourRows::View colourView() const { return view_; }
    void setAlignColumns(bool align);
    // Tab stops in pixels from the text's left edge; empty unless aligned.
    const QList<qreal> &tabStops() const { return tabStops_; }
    int gutterWidth() const;
    // The swatch square of a line in sight, in viewport coordinates.
    QRect swatchRect(int line) const;
    Swatch swatch(qsizetype line) const;
    QString toolTip(qsizetype line) const;

    // The findings of what the view shows now: the table's, at the lines
    // where they now stand, and those of the lines a person changed.
    std::vector<ViewFinding> findings() const;
    // As many as findings() lists, without a text made for each.
    std::size_t findingCount() const;

    Position cursorPosition() const { return cursor_; }
    bool hasSelection() const { return anchor_ != cursor_; }
    // The selected lines as they are, joined by LF.
    QString selectedText() const;
    void setCursorPosition(Position position, bool keepAnchor = false);
    void selectAll();
    void copy() const;
    void cut();
    void paste();
    // Puts text (lines separated by LF, CR LF or CR) in place of the selection.
    void insertText(const QString &text);
    void undo();
    void redo();

    // Called once the changes of one turn of the event loop are done.
    std::function<void()> onEdited;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    struct Edit {
        qsizetype first;
        LineDocument::Runs before;
        LineDocument::Runs after;
        Position cursorBefore, anchorBefore, cursorAfter;
        bool typing = false; // one character typed: the next joins this edit
    };

    // The text of line i as it is (empty beyond the last line: an empty
    // view still has a line to put the cursor in).
    QString lineText(qsizetype line) const;
    // The text drawn for it: a read-only view isolates right-to-left fields.
    QString shownText(const QString &text) const;
    qsizetype shownColumn(const QString &text, const QString &shown, qsizetype column) const;
    qsizetype editLineCount() const;
    int lineHeight() const;
    int visibleLineCount() const;
    void updateScrollBars();
    void measureColumns();
    void measureLongest(qsizetype from);
    qreal advance(char32_t codePoint);
    // The line drawn at viewport y, or -1 below the last.
    qsizetype lineAt(int y) const;
    // The row of the viewport a line is drawn in, or -1 when out of sight.
    int rowOf(qsizetype line) const;
    bool headerPinned() const;
    int textLeft() const;
    void layOut(QTextLayout &layout, const QString &shown) const;
    Position positionAt(QPoint point) const;
    qreal cursorX(Position position) const;
    Position clamped(Position position) const;
    Position moved(Position from, int operation) const;
    void ensureCursorVisible();
    void replaceSelection(const QString &text, bool typing);
    void applyEdit(Edit edit, bool mergeTyping);
    void editsDone();
    void restartCaret();
    void copyToSelectionClipboard() const;
    QString textBetween(Position from, Position to) const;
    // The given line indices of the placed findings, sorted, made when first needed.
    const std::vector<qsizetype> &findingLines() const;

    bool readOnly_;
    LineDocument document_;
    const LineList *lines_ = nullptr;
    bool changedByHand_ = false;
    Position cursor_;
    Position anchor_;
    qreal wantedX_ = -1; // where up and down keep the cursor across, once set
    bool caretShown_ = false;
    QBasicTimer caretTimer_;
    bool selecting_ = false; // the button is held after a press in the text
    std::vector<Edit> undo_;
    std::vector<Edit> redo_;
    bool editsPending_ = false;

    qsizetype longestLine_ = 0; // in characters, of the lines seen so far
    qsizetype linesMeasured_ = 0;
    int widestPainted_ = 0;     // in pixels
    SharedColourRows rows_;
    ColourRows::View view_ = ColourRows::View::Table;
    mutable std::unique_ptr<std::vector<qsizetype>> findingLines_;
    mutable std::size_t unplacedFindings_ = 0;
    bool alignColumns_ = false;
    bool stickyFirstLine_ = false;
    QList<qreal> tabStops_;
    std::vector<float> charWidths_; // advance of each BMP character, negative until met
};

} // namespace pigmora::ui
