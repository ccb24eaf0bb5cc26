#pragma once
// The text editor a view turns into when a person clicks or types in it. It
// keeps the view's gutter (swatches, warning marks and their tooltips) and,
// for the table, the column header at the top: what the view showed stays
// while the person selects or edits. Each block remembers the view line it
// came from; a block the person changes is read back as a spot-colour line
// and checked again. It holds the whole text as Qt's: an editor is made only
// when a person works in a view.
#include "pigmora/linelist.h"
#include "ui/colourrows.h"

#include <QList>
#include <QPlainTextEdit>
#include <functional>
#include <memory>
#include <vector>

class QTextBlock;

namespace pigmora::ui {

class LineEditor : public QPlainTextEdit {
public:
    explicit LineEditor(bool readOnly, QWidget *parent = nullptr);

    // Fills the editor; block n stands for view line n. A read-only editor
    // shows right-to-left lines as the view does, and lines is what it copies.
    void setLines(std::shared_ptr<const LineList> lines);
    // Adds lines at the end without moving the cursor or taking what the
    // person typed; they stand for the view lines after the last ones given.
    void appendLines(const LineList &lines);
    // The lines as the person sees them, without the marks added to show
    // them, in UTF-8 (see narrowed()).
    LineList lineList() const;

    void setColourRows(SharedColourRows rows, ColourRows::View view);
    void setTabStops(const QList<qreal> &stops);
    void setStickyFirstLine(bool sticky);
    bool stickyFirstLine() const { return stickyFirstLine_; }

    int gutterWidth() const;
    QWidget *gutter() const;
    // The swatch square of a block in sight, in the gutter's coordinates.
    QRect swatchRect(int block) const;
    Swatch swatch(const QTextBlock &block) const;
    QString toolTip(const QTextBlock &block) const;
    // Whether a block's text is the person's rather than the view's.
    bool edited(const QTextBlock &block) const;
    // Whether the person changed any text since the lines were set.
    bool anyEdited() const { return anyEdited_; }

    // The findings of what the editor holds now: the table's, and those of
    // the lines the person changed.
    std::vector<ViewFinding> findings() const;
    // As many as findings() lists; cheap while nothing was edited.
    std::size_t findingCount() const;
    // Called, once the edits of one turn of the event loop are done, when
    // the findings may have changed.
    std::function<void()> onFindingsChanged;

protected:
    void resizeEvent(QResizeEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    class Gutter;
    class Header;

    void markEdited(int position, int added);
    void placeOverlays();
    void showHeader();
    QString displayed(std::string_view line) const;

    bool readOnly_;
    std::shared_ptr<const LineList> shownLines_; // read-only: the lines behind the blocks
    SharedColourRows rows_;
    ColourRows::View view_ = ColourRows::View::Table;
    bool filling_ = false;
    bool anyEdited_ = false;
    bool findingsPending_ = false;
    bool stickyFirstLine_ = false;
    int nextViewLine_ = 0;
    Gutter *gutter_;
    Header *header_;
};

} // namespace pigmora::ui
