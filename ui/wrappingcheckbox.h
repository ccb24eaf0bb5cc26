#pragma once
// A check box whose text breaks between words onto further lines when the
// box is too narrow for it on one line. Its text itself is never changed.
#include <QCheckBox>

namespace pigmora::ui {

class WrappingCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

    bool hasHeightForWidth() const override { return true; }
    // The height that shows the whole text at this width, at least the
    // one-line height.
    int heightForWidth(int width) const override;
    // Where the text is drawn at the box's current size.
    QRect textRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect textRectFor(const QRect &boxRect) const;
};

} // namespace pigmora::ui
