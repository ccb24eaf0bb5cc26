#pragma once
// A multi-line text view read and written as a list of lines. An empty view
// has no lines (not one empty line).
//
// The lines are shown by a LineView, which costs what the lines in sight
// cost, also while a person selects, copies or (unless read-only) changes
// them. The view that has the keyboard focus is framed in the highlight
// colour. The lines are the core's (UTF-8), shared with whoever gave them
// rather than copied.
#include "pigmora/linelist.h"
#include "ui/colourrows.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QFrame;
class QListView;
class QPushButton;

namespace pigmora::ui {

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
    // Adds lines at the end; what the person typed stays.
    void appendLines(const LineList &lines);
    // Whether the lines differ from those set and added: a person changed them.
    bool edited() const;
    // Whether the view holds exactly these lines.
    bool holds(const LineList &lines) const;

    // A size grip in the corner between the scroll bars.
    void showSizeGrip();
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

    // Called once the changes a person made in one turn of the event loop are done.
    std::function<void()> onEdited;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class FocusFrame;

    void showWarningsList();
    void scrollToViewLine(qsizetype line);
    std::vector<ViewFinding> currentFindings() const;
    std::size_t currentFindingCount() const;
    void showFindingCount(std::size_t count);
    void elideWarningsLine();
    void followFocus(QWidget *focused);

    bool readOnly_;
    // What the view was given. Lines are added in place only to a list the
    // memo made and shares with nobody (addable_); any other is copied first.
    std::shared_ptr<const LineList> lines_;
    LineList *addable_ = nullptr;
    SharedColourRows rows_;
    ColourRows::View rowsView_ = ColourRows::View::Table;
    LineView *view_;
    QPushButton *warningsLine_;
    QString warningsText_; // the line's whole text, shown cut to its width
    FocusFrame *focusFrame_;
    QMetaObject::Connection focusChanges_;
    QFrame *warningsPopup_ = nullptr;
    QListView *warningsListView_ = nullptr;
    std::vector<ViewFinding> listedFindings_;
};

} // namespace pigmora::ui
