#pragma once
// A multi-line text view read and written as a list of lines. An empty view
// has no lines (not one empty line).
//
// The lines are shown by a LineView, which costs nothing per line; the text
// editor that lets a person select, copy and (unless read-only) change them is
// built the first time a person clicks or types in the view, and keeps its
// swatches, marks and column header. Filling the view again goes back to the
// cheap view; adding lines does not. The view that has the keyboard focus is
// framed in the highlight colour. The lines are the core's (UTF-8), shared
// with whoever gave them rather than copied.
#include "pigmora/linelist.h"
#include "ui/colourrows.h"

#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

class QFrame;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QStackedLayout;

namespace pigmora::ui {

class LineEditor;
class LineView;

class LineMemo : public QWidget {
public:
    explicit LineMemo(bool readOnly, QWidget *parent = nullptr);
    ~LineMemo() override;

    bool isReadOnly() const { return readOnly_; }
    qsizetype lineCount() const;
    QStringList lines() const;
    // The same lines as the core holds them, without a string made for each.
    std::shared_ptr<const LineList> lineList() const;
    void clearLines();
    void setLines(std::shared_ptr<const LineList> lines);
    void setLines(LineList lines);
    // Adds lines at the end; in the editor, what the person typed stays.
    void appendLines(const LineList &lines);
    // Whether the lines differ from those set and added: a person changed them.
    bool edited() const;
    // Whether the view holds exactly these lines.
    bool holds(const LineList &lines) const;

    // A size grip in the corner between the scroll bars.
    void showSizeGrip();
    // The text editor, or null while nobody has clicked or typed in the view.
    QPlainTextEdit *editor() const;
    LineEditor *lineEditor() const { return editor_; }
    LineView *view() const { return view_; }

    // The gutter's colours and the findings below the view, until the lines
    // are set or cleared again; null for none.
    void setColourRows(SharedColourRows rows, ColourRows::View view);
    void setAlignColumns(bool align);
    // Line 0 stays at the top while the lines below it scroll: a table's column header.
    void setStickyFirstLine(bool sticky);
    // "N warnings" below the view; a click (or Enter or Space once Tab has
    // reached it) lists them, choosing one scrolls to its line. Hidden
    // without findings. An edited line's findings count as soon as it changes.
    // What stops the table's conversion stands first, apart from them: the
    // line says "Cannot convert: ..." with its words, and the list has it
    // first, marked as an error.
    QPushButton *warningsLine() const { return warningsLine_; }
    // The list of findings while it is shown, else null.
    QListView *warningsList() const;
    int firstVisibleLine() const;

    // Whether the frame that marks the focused view is shown.
    bool focusFrameShown() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class FocusFrame;

    void startEditing(QEvent *trigger);
    void stopEditing();
    void showWarningsList();
    void scrollToViewLine(qsizetype line);
    std::vector<ViewFinding> currentFindings() const;
    std::size_t currentFindingCount() const;
    void showFindingCount(std::size_t count);
    void elideWarningsLine();
    void followFocus(QWidget *focused);

    bool readOnly_;
    bool sizeGrip_ = false;
    bool stickyFirstLine_ = false;
    // What the view shows. Lines are added in place only to a list the memo
    // made and shares with nobody (addable_); any other is copied first.
    std::shared_ptr<const LineList> lines_;
    LineList *addable_ = nullptr;
    SharedColourRows rows_;
    ColourRows::View rowsView_ = ColourRows::View::Table;
    LineView *view_;
    LineEditor *editor_ = nullptr;
    QStackedLayout *stack_;
    QPushButton *warningsLine_;
    QString warningsText_; // the line's whole text, shown cut to its width
    FocusFrame *focusFrame_;
    QMetaObject::Connection focusChanges_;
    QFrame *warningsPopup_ = nullptr;
    QListView *warningsListView_ = nullptr;
    std::vector<ViewFinding> listedFindings_;
};

} // namespace pigmora::ui
