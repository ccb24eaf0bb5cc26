#pragma once
// Shows a list of lines, painting only those in sight, so a view of a
// hundred thousand lines costs no more than one of twenty. It does not edit:
// a click or a key press in it is handed to onEditRequest.
//
// With colour rows it keeps a gutter left of the text: a swatch of each
// converted row's colour (hatched when a value is not a number, a corner
// mark when out of sRGB), a warning mark for rows with findings, and a
// tooltip on hovering it. With aligned columns, tab stops fall after the
// widest cell of each column, measured once when the lines are set. With a
// sticky first line, line 0 (a table's column header) stays at the top while
// the lines below it scroll. The lines are the core's (UTF-8): a line becomes
// a Qt string only when it is painted.
#include "pigmora/linelist.h"
#include "ui/colourrows.h"

#include <QAbstractScrollArea>
#include <QList>
#include <functional>
#include <vector>

namespace pigmora::ui {

class LineView : public QAbstractScrollArea {
public:
    explicit LineView(const LineList *lines, QWidget *parent = nullptr);

    // Shows another list; it must outlive the view or the next call.
    void setLines(const LineList *lines);
    // Call after lines were added to the list.
    void linesChanged();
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

    std::function<void(QEvent *)> onEditRequest;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    int visibleLineCount() const;
    void updateScrollBars();
    void measureColumns();
    // The advance of a character in the view's font, measured when first met.
    qreal advance(char32_t codePoint);
    // The line drawn at viewport y, or -1 below the last.
    qsizetype lineAt(int y) const;
    bool headerPinned() const;

    const LineList *lines_;
    qsizetype longestLine_ = 0; // in characters, of the lines seen so far
    qsizetype linesMeasured_ = 0;
    int widestPainted_ = 0;     // in pixels
    SharedColourRows rows_;
    ColourRows::View view_ = ColourRows::View::Table;
    bool alignColumns_ = false;
    bool stickyFirstLine_ = false;
    QList<qreal> tabStops_;
    std::vector<float> charWidths_; // advance of each BMP character, negative until met
};

} // namespace pigmora::ui
