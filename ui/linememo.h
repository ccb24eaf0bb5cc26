#pragma once
// A multi-line text view read and written as a list of lines. An empty view
// has no lines (not one empty line).
//
// The lines are shown by a LineView, which costs nothing per line; the text
// editor that lets a person select, copy and (unless read-only) change them is
// built the first time a person clicks or types in the view. Filling the view
// again goes back to the cheap view.
#include "conversion/linelist.h"

#include <QStringList>
#include <QWidget>

class QPlainTextEdit;
class QStackedLayout;

namespace pigmora::ui {

class LineView;

class LineMemo : public QWidget {
public:
    explicit LineMemo(bool readOnly, QWidget *parent = nullptr);

    bool isReadOnly() const { return readOnly_; }
    qsizetype lineCount() const;
    QStringList lines() const;
    // The same lines, without a string made for each.
    LineList lineList() const;
    void clearLines();
    void setLines(LineList lines);
    void appendLines(const LineList &lines);

    // A size grip in the corner between the scroll bars.
    void showSizeGrip();
    // The text editor, or null while nobody has clicked or typed in the view.
    QPlainTextEdit *editor() const { return editor_; }

private:
    void startEditing(QEvent *trigger);
    void stopEditing();

    bool readOnly_;
    bool sizeGrip_ = false;
    LineList lines_;
    LineView *view_;
    QPlainTextEdit *editor_ = nullptr;
    QStackedLayout *stack_;
};

} // namespace pigmora::ui
