/*
 * Lays out and paints a check box label with word wrap. Measuring and painting share the style's
 * contents rectangle and one set of text flags, so for the same width both break the lines alike.
 */
#include "ui/wrappingcheckbox.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace pigmora::ui {

namespace {
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
} // namespace

QRect WrappingCheckBox::textRectFor(const QRect &boxRect) const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect = boxRect;
    return style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
}

QRect WrappingCheckBox::textRect() const
{
    return textRectFor(rect());
}

int WrappingCheckBox::heightForWidth(int width) const
{
    const QRect area = textRectFor(QRect(0, 0, width, sizeHint().height()));
    // The height of 1 << 16 leaves room for many lines, so the width alone decides the breaks and
    // the result is the full wrapped height.
    const QRect needed = fontMetrics().boundingRect(QRect(0, 0, area.width(), 1 << 16), kTextFlags, text());
    return qMax(sizeHint().height(), needed.height() + 2);
}

void WrappingCheckBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString label = option.text;
    // The style draws the box alone; the text follows with word wrap.
    option.text.clear();
    painter.drawControl(QStyle::CE_CheckBox, option);
    option.text = label;
    style()->drawItemText(&painter, textRect(), kTextFlags, palette(), isEnabled(), label,
                          QPalette::WindowText);
}

} // namespace pigmora::ui
