#pragma once
// A one-line label that may be given less room than its text needs: it
// then shows the text cut in the middle, with an ellipsis, and the whole
// text in its tooltip unless it was given one of its own. text() is always
// the whole text. Shown as plain text, never as markup.
#include <QLabel>

namespace pigmora::ui {

class FittedLabel : public QLabel {
public:
    explicit FittedLabel(const QString &text, QWidget *parent = nullptr);
    // Whether the text is shown whole.
    bool whole() const;
    // The whole text's size in the label's font as it is now.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
};

} // namespace pigmora::ui
