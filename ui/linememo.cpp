#include "ui/linememo.h"
#include "ui/coretext.h"
#include "ui/lineview.h"
#include "ui/plaintext.h"

#include <QApplication>
#include <QFrame>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QSizeGrip>
#include <QStringListModel>
#include <QStyle>
#include <QVBoxLayout>

namespace pigmora::ui {

namespace {
constexpr int kFocusFrameWidth = 2;

// The listed findings' texts, each marked as a warning, or the first as the
// error that stops the conversion; a text cut to the list's width is whole
// in its tooltip. Nothing is made per finding: a table can have many.
class FindingsModel : public QStringListModel {
public:
    FindingsModel(const QStyle *style, QObject *parent)
        : QStringListModel(parent), error_(style->standardIcon(QStyle::SP_MessageBoxCritical)),
          warning_(style->standardIcon(QStyle::SP_MessageBoxWarning))
    {
    }

    void setFindings(const QStringList &texts, bool refusalFirst)
    {
        refusalFirst_ = refusalFirst;
        setStringList(texts);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const bool refusal = refusalFirst_ && index.row() == 0;
        switch (role) {
        case Qt::DecorationRole:
            return refusal ? error_ : warning_;
        case Qt::FontRole:
            if (refusal) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        case Qt::ToolTipRole:
            return plainToolTip(QStringListModel::data(index, Qt::DisplayRole).toString());
        default:
            return QStringListModel::data(index, role);
        }
    }

private:
    QIcon error_;
    QIcon warning_;
    bool refusalFirst_ = false;
};
} // namespace

// Drawn over the edge of the view that has the keyboard focus;
// clicks pass through it.
class LineMemo::FocusFrame : public QWidget {
public:
    explicit FocusFrame(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Nothing is erased behind the frame, so the widget under it shows through all but the
        // border.
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }

    // Frames target, over its scroll bars and viewport; none hides it.
    void attach(QWidget *target, QWidget *home)
    {
        // The resize filter moves from the old target to the new one. With no target the frame
        // goes back to home, since a child of the editor would be deleted with it.
        if (target_)
            target_->removeEventFilter(this);
        target_ = target;
        if (!target) {
            hide();
            setParent(home);
            return;
        }
        // setParent hides a widget, so raise() and show() have to come after it.
        setParent(target);
        target->installEventFilter(this);
        setGeometry(target->rect());
        raise();
        show();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The frame is no part of the target's layout and has to follow its size by hand.
        // Returning false lets the event go on to the target.
        if (watched == target_ && event->type() == QEvent::Resize)
            setGeometry(target_->rect());
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The Active group keeps the highlight colour the same when the window is not the active
        // one.
        QPen pen(palette().color(QPalette::Active, QPalette::Highlight), kFocusFrameWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        // A pen is centred on its line, so the rectangle moves in by half the width: with 2
        // pixels, a 100 by 50 widget gets a 98 by 48 rectangle at (1, 1), and the stroke just
        // reaches the edge.
        painter.drawRect(QRectF(rect()).adjusted(kFocusFrameWidth / 2.0, kFocusFrameWidth / 2.0,
                                                 -kFocusFrameWidth / 2.0, -kFocusFrameWidth / 2.0));
    }

private:
    QWidget *target_ = nullptr;
};

LineMemo::LineMemo(bool readOnly, QWidget *parent)
    : QWidget(parent), readOnly_(readOnly), lines_(std::make_shared<const LineList>()),
      view_(new LineView(readOnly)), warningsLine_(new QPushButton(this)), focusFrame_(new FocusFrame(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(view_, 1);
    column->addWidget(warningsLine_);
    view_->setLines(lines_.get());
    warningsLine_->setObjectName(QStringLiteral("warningsLine"));
    warningsLine_->setFlat(true);
    // Tab reaches it; Enter, like Space, opens the list.
    warningsLine_->setFocusPolicy(Qt::StrongFocus);
    warningsLine_->setAutoDefault(true);
    warningsLine_->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    warningsLine_->setStyleSheet(QStringLiteral("text-align: left; padding: 2px 6px;"));
    warningsLine_->hide();
    connect(warningsLine_, &QPushButton::clicked, this, [this] { showWarningsList(); });
    setFocusProxy(view_);
    view_->onEdited = [this] {
        showFindingCount(currentFindingCount());
        if (onEdited)
            onEdited();
    };
    focusChanges_ = connect(qApp, &QApplication::focusChanged, this,
                            [this](QWidget *, QWidget *now) { followFocus(now); });
}

// The children go after this part of the memo is gone, and the focus moves
// as they go: the memo must hear no more of it.
LineMemo::~LineMemo()
{
    disconnect(focusChanges_);
}

qsizetype LineMemo::lineCount() const
{
    const LineDocument &document = view_->document();
    return document.count();
}

QStringList LineMemo::lines() const
{
    // The local pointer keeps the list alive through the loop: with an editable editor it is a
    // fresh one that nobody else holds.
    const std::shared_ptr<const LineList> list = lineList();
    QStringList out;
    out.reserve(list->count());
    for (qsizetype i = 0; i < list->count(); ++i)
        out.append(widened((*list)[i]));
    return out;
}

std::shared_ptr<const LineList> LineMemo::lineList() const
{
    const LineDocument &document = view_->document();
    if (document.untouched())
        return lines_;
    return std::make_shared<const LineList>(document.toLineList());
}

bool LineMemo::edited() const
{
    // Typing a character and taking it out again changed nothing.
    return view_->changedByHand() && !view_->document().untouched() && !view_->document().sameAs(*lines_);
}

bool LineMemo::holds(const LineList &lines) const
{
    return view_->document().sameAs(lines);
}

void LineMemo::clearLines()
{
    setLines(LineList());
}

void LineMemo::setLines(LineList lines)
{
    // The raw pointer is taken before the list is given away, and addable_ is set last because the
    // shared overload resets it to null.
    auto own = std::make_shared<LineList>(std::move(lines));
    LineList *addable = own.get();
    setLines(std::shared_ptr<const LineList>(std::move(own)));
    addable_ = addable;
}

void LineMemo::setLines(std::shared_ptr<const LineList> lines)
{
    setColourRows(nullptr, ColourRows::View::Table);
    // The view lets go of the old list before it goes.
    view_->setLines(lines.get());
    lines_ = std::move(lines);
    addable_ = nullptr;
    view_->scrollToLine(0);
}

void LineMemo::appendLines(const LineList &lines)
{
    const bool copied = !addable_ || lines_.use_count() > 1;
    if (copied) {
        auto own = std::make_shared<LineList>(*lines_);
        addable_ = own.get();
        for (qsizetype i = 0; i < lines.count(); ++i)
            addable_->add(lines[i]);
        // The view moves to the copy before the list it showed goes.
        view_->linesAdded(own.get());
        lines_ = std::move(own);
        return;
    }
    for (qsizetype i = 0; i < lines.count(); ++i)
        addable_->add(lines[i]);
    view_->linesAdded(lines_.get());
}

void LineMemo::showSizeGrip()
{
    view_->setCornerWidget(new QSizeGrip(view_));
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void LineMemo::setColourRows(SharedColourRows rows, ColourRows::View view)
{
    rows_ = rows;
    rowsView_ = view;
    view_->setColourRows(std::move(rows), view);
    if (warningsPopup_)
        warningsPopup_->hide();
    showFindingCount(currentFindingCount());
}

void LineMemo::showFindingCount(std::size_t count)
{
    const QString warnings = count == 1 ? QStringLiteral("1 warning") : QStringLiteral("%1 warnings").arg(count);
    const std::optional<ViewFinding> refusal = rows_ ? rows_->refusal(rowsView_) : std::nullopt;
    if (refusal) {
        warningsText_ = (count > 0 ? QStringLiteral("Cannot convert (and %1): %2").arg(warnings, refusal->text)
                                   : QStringLiteral("Cannot convert: %1").arg(refusal->text));
        warningsLine_->setIcon(style()->standardIcon(QStyle::SP_MessageBoxCritical));
        warningsLine_->setToolTip(plainToolTip(warningsText_));
    } else {
        warningsText_ = warnings;
        warningsLine_->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
        warningsLine_->setToolTip(QString());
    }
    warningsLine_->setAccessibleName(warningsText_);
    elideWarningsLine();
    warningsLine_->setVisible(refusal || count > 0);
}

// A refusal's words can be longer than the view is wide: the line shows
// what fits, its tooltip and the list the rest.
void LineMemo::elideWarningsLine()
{
    const int room = width() - warningsLine_->iconSize().width() - 2 * 6 - 16;
    warningsLine_->setText(warningsLine_->fontMetrics().elidedText(warningsText_, Qt::ElideRight, qMax(room, 0)));
}

void LineMemo::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    elideWarningsLine();
}

std::vector<ViewFinding> LineMemo::currentFindings() const
{
    return view_->findings();
}

std::size_t LineMemo::currentFindingCount() const
{
    return view_->findingCount();
}

void LineMemo::setAlignColumns(bool align)
{
    view_->setAlignColumns(align);
}

void LineMemo::setStickyFirstLine(bool sticky)
{
    view_->setStickyFirstLine(sticky);
}

QListView *LineMemo::warningsList() const
{
    // The popup is kept after its first use, so its existence alone does not mean that the list is
    // on show.
    return warningsPopup_ && warningsPopup_->isVisible() ? warningsListView_ : nullptr;
}

int LineMemo::firstVisibleLine() const
{
    return view_->firstVisibleLine();
}

void LineMemo::showWarningsList()
{
    if (!rows_)
        return;
    if (!warningsPopup_) {
        warningsPopup_ = new QFrame(this, Qt::Popup);
        warningsPopup_->setFrameShape(QFrame::StyledPanel);
        auto *layout = new QVBoxLayout(warningsPopup_);
        layout->setContentsMargins(0, 0, 0, 0);
        warningsListView_ = new QListView(warningsPopup_);
        warningsListView_->setObjectName(QStringLiteral("warningsList"));
        warningsListView_->setUniformItemSizes(true);
        warningsListView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        warningsListView_->setIconSize(QSize(16, 16));
        warningsListView_->setModel(new FindingsModel(style(), warningsListView_));
        layout->addWidget(warningsListView_);
        const auto choose = [this](const QModelIndex &index) {
            warningsPopup_->hide();
            if (index.isValid() && std::size_t(index.row()) < listedFindings_.size())
                scrollToViewLine(listedFindings_[std::size_t(index.row())].viewLine);
        };
        connect(warningsListView_, &QListView::clicked, this, choose);
        connect(warningsListView_, &QListView::activated, this, choose);
    }
    listedFindings_ = currentFindings();
    const std::optional<ViewFinding> refusal = rows_->refusal(rowsView_);
    if (refusal)
        listedFindings_.insert(listedFindings_.begin(), *refusal);
    QStringList texts;
    texts.reserve(qsizetype(listedFindings_.size()));
    for (const ViewFinding &finding : listedFindings_)
        texts.append(finding.text);
    if (refusal)
        texts.front().prepend(QStringLiteral("Cannot convert: "));
    static_cast<FindingsModel *>(warningsListView_->model())->setFindings(texts, refusal.has_value());
    const int rowHeight = texts.isEmpty() ? 0 : warningsListView_->sizeHintForRow(0);
    const int height = int(qMin<qsizetype>(texts.size(), 12)) * rowHeight + 6;
    warningsPopup_->resize(width(), height);
    warningsPopup_->move(warningsLine_->mapToGlobal(QPoint(0, -height)));
    warningsPopup_->show();
    warningsListView_->setCurrentIndex(warningsListView_->model()->index(0, 0));
    warningsListView_->setFocus(Qt::PopupFocusReason);
}

void LineMemo::scrollToViewLine(qsizetype line)
{
    if (line >= 0)
        view_->scrollToLine(int(line));
}

void LineMemo::followFocus(QWidget *focused)
{
    focusFrame_->attach(focused == view_ ? view_ : nullptr, this);
}

bool LineMemo::focusFrameShown() const
{
    // Also false while the memo itself is hidden, since isVisible() takes the parents into
    // account.
    return focusFrame_->isVisible();
}

} // namespace pigmora::ui
