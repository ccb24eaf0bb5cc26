/*
 * Keeps a tab bar and a stack of pages in step by index: addTab appends to both, and
 * currentChanged carries each change of tab to the stack. Changing the page goes through the bar,
 * as nothing passes a change in the stack back to it.
 */
#include "ui/tabcontrol.h"

#include <QStyleOptionTab>
#include <QStylePainter>
#include <QVBoxLayout>

namespace pigmora::ui {

namespace {

// A disabled tab keeps the text colour it was given, so the style's own
// disabled look would hardly show; it is drawn faded instead.
constexpr qreal kDisabledTabOpacity = 0.6;

class FixedHeightTabBar : public QTabBar {
public:
    FixedHeightTabBar(int height, QWidget *parent) : QTabBar(parent), height_(height) {}

protected:
    QSize tabSizeHint(int index) const override
    {
        // Only the height is replaced; the width still comes from the tab's content and style.
        return QSize(QTabBar::tabSizeHint(index).width(), height_);
    }

    // Replaces QTabBar's own painting entirely, so what is not drawn here does not show.
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        const int selected = currentIndex();
        for (int i = 0; i < count(); ++i) {
            if (i != selected)
                drawTab(painter, i);
        }
        // The index is -1 when the bar has no tabs.
        if (selected >= 0)
            drawTab(painter, selected); // last, so it overlaps its neighbours
    }

private:
    void drawTab(QStylePainter &painter, int index) const
    {
        QStyleOptionTab option;
        initStyleOption(&option, index);
        // Set for every tab, since the painter keeps the opacity of the one before.
        painter.setOpacity(isTabEnabled(index) ? 1.0 : kDisabledTabOpacity);
        painter.drawControl(QStyle::CE_TabBarTab, option);
    }

    int height_;
};

} // namespace

TabControl::TabControl(int tabHeight, QWidget *parent)
    : QWidget(parent), tabBar_(new FixedHeightTabBar(tabHeight, this)),
      pages_(new QStackedWidget(this))
{
    tabBar_->setExpanding(true);
    tabBar_->setDrawBase(false);
    // Without scroll buttons, tabs too wide for the bar are squeezed and their text elided.
    tabBar_->setUsesScrollButtons(false);
    tabBar_->setElideMode(Qt::ElideRight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tabBar_);
    layout->addWidget(pages_, 1);
    connect(tabBar_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
}

int TabControl::addTab(QWidget *page, const QIcon &icon, const QString &text)
{
    // The page goes in first: adding the first tab emits currentChanged at once, and the stack
    // then already holds its page.
    pages_->addWidget(page);
    return tabBar_->addTab(icon, text);
}

} // namespace pigmora::ui
