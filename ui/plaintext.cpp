/*
 * Wraps markup-like tooltip text in escaped HTML, whose pre style keeps blanks and prevents
 * wrapping.
 */
#include "ui/plaintext.h"

#include <QTextDocument>

namespace pigmora::ui {

QString plainToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace pigmora::ui
