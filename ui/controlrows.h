#pragma once
// Places a page's controls in rows as the window's design places them, and
// makes room where a larger font would have them overlap or cut their
// text. At the design's font every control stays at its place. Where a
// control needs more room, it grows to the right and down from its place;
// a later control in its row moves right of it, or, when the page's width
// runs out, to a line of its own below; a later row moves down as far as
// the controls above it reach. A label takes the room left to it and shows
// its text cut in the middle (a FittedLabel), so it never pushes a control
// off the page. The view below the rows fills the rest of the page.
#include <QList>
#include <QObject>
#include <QRect>

class QWidget;

namespace pigmora::ui {

class ControlRows : public QObject {
public:
    struct Item {
        QWidget *widget;
        // The design's place and size; a width or height of 0 is the
        // control's own. With follows, x is the gap after the previous item.
        QRect design;
        bool follows = false;
    };

    // margin: the least room between a control and the page's right edge.
    ControlRows(QWidget *page, int margin);

    void addRow(const QList<Item> &items);
    // Filled from the rows' end (designTop or lower) to the page's edges.
    void setView(QWidget *view, int designTop);

    // Lays the controls out for the page's width now; also done on every
    // resize and on every change of a control's size hint.
    void place();
    // Where the rows would end at width, and so the view's top.
    int viewTopAt(int width) const;
    // The least width at which no control is cut: each could stand at the
    // start of a line of its own.
    int minimumWidth() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Placed {
        QWidget *widget;
        QRect geometry;
    };
    QList<Placed> layout(int width, int *viewTop) const;
    QSize needed(const Item &item) const;

    QWidget *page_;
    int margin_;
    QList<QList<Item>> rows_;
    QWidget *view_ = nullptr;
    int viewTop_ = 0;
    bool placing_ = false;
};

// The least height at which a control's text is whole: its design height
// when the font leaves room for the text, else what the text needs.
int textHeight(const QWidget *widget, int designHeight);

} // namespace pigmora::ui
