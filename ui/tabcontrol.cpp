#include "ui/tabcontrol.h"

#include <QVBoxLayout>

namespace pigmora::ui {

namespace {

class FixedHeightTabBar : public QTabBar {
public:
    FixedHeightTabBar(int height, QWidget *parent) : QTabBar(parent), height_(height) {}

protected:
    QSize tabSizeHint(int index) const override
    {
        return QSize(QTabBar::tabSizeHint(index).width(), height_);
    }

private:
    int height_;
};

} // namespace

TabControl::TabControl(int tabHeight, QWidget *parent)
    : QWidget(parent), tabBar_(new FixedHeightTabBar(tabHeight, this)),
      pages_(new QStackedWidget(this))
{
    tabBar_->setExpanding(true);
    tabBar_->setDrawBase(false);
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
    pages_->addWidget(page);
    return tabBar_->addTab(icon, text);
}

} // namespace pigmora::ui
