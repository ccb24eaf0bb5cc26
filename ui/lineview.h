#pragma once
// Shows a list of lines, painting only those in sight, so a view of a
// hundred thousand lines costs no more than one of twenty. It does not edit:
// a click or a key press in it is handed to onEditRequest.
#include "conversion/linelist.h"

#include <QAbstractScrollArea>
#include <functional>

namespace pigmora::ui {

class LineView : public QAbstractScrollArea {
public:
    explicit LineView(const LineList *lines, QWidget *parent = nullptr);

    // Call after the list changed.
    void linesChanged();
    int firstVisibleLine() const;
    void scrollToLine(int line);

    std::function<void(QEvent *)> onEditRequest;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int visibleLineCount() const;
    void updateScrollBars();

    const LineList *lines_;
    qsizetype longestLine_ = 0; // in characters, of the lines seen so far
    qsizetype linesMeasured_ = 0;
    int widestPainted_ = 0;     // in pixels
};

} // namespace pigmora::ui
