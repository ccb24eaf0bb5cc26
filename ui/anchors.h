#pragma once
// Keeps child widgets at fixed distances from the edges of their parent as
// the parent is resized, the way a designer's anchors do. The distances are
// taken from the geometry the child has when it is anchored.
#include <QFlags>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace pigmora::ui {

enum class Anchor { Left = 1, Top = 2, Right = 4, Bottom = 8 };
Q_DECLARE_FLAGS(Anchors, Anchor)
Q_DECLARE_OPERATORS_FOR_FLAGS(Anchors)

class AnchorKeeper : public QObject {
public:
    explicit AnchorKeeper(QWidget *parent);
    // Call once the parent and the child have their design sizes.
    void anchor(QWidget *child, Anchors anchors);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QPointer<QWidget> child;
        Anchors anchors;
        QMargins distances; // to the parent's left, top, right and bottom edges
    };
    void place(const Entry &entry) const;

    QWidget *parent_;
    QList<Entry> entries_;
};

} // namespace pigmora::ui
