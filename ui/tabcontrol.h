#pragma once
// Pages under a row of tabs that share the whole width between them, each
// tab of a fixed height.
#include <QStackedWidget>
#include <QTabBar>
#include <QWidget>

namespace pigmora::ui {

class TabControl : public QWidget {
public:
    TabControl(int tabHeight, QWidget *parent = nullptr);

    int addTab(QWidget *page, const QIcon &icon, const QString &text);
    QTabBar *tabBar() const { return tabBar_; }
    QWidget *page(int index) const { return pages_->widget(index); }
    int currentIndex() const { return tabBar_->currentIndex(); }
    void setCurrentIndex(int index) { tabBar_->setCurrentIndex(index); }

private:
    QTabBar *tabBar_;
    QStackedWidget *pages_;
};

} // namespace pigmora::ui
