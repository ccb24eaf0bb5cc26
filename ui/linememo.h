#pragma once
// A multi-line text view read and written as a list of lines. An empty view
// has no lines (not one empty line).
#include <QPlainTextEdit>
#include <QStringList>
#include <QStringView>

namespace pigmora::ui {

class LineMemo : public QPlainTextEdit {
public:
    explicit LineMemo(QWidget *parent = nullptr);

    qsizetype lineCount() const;
    QStringList lines() const;
    void clearLines();
    // Replaces everything by the lines of text (LF-separated).
    void setText(const QString &text);
    // Adds the LF-separated lines of text after the last line, in one edit.
    void appendText(QStringView text);
};

} // namespace pigmora::ui
