#pragma once
// A plain rectangle filled with a two-stop linear gradient running left to
// right across its current width; the window's progress bar.
#include <QColor>
#include <QWidget>

namespace pigmora::ui {

class GradientRectangle : public QWidget {
public:
    GradientRectangle(QColor start, QColor stop, QWidget *parent = nullptr);
    QColor startColor() const { return start_; }
    QColor stopColor() const { return stop_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor start_;
    QColor stop_;
};

} // namespace pigmora::ui
