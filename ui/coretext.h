#pragma once
// The window's edge with the core: the core's text is UTF-8, Qt's is UTF-16.
// Only what is shown, measured, copied or edited is widened, a line at a time.
#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

namespace pigmora::ui {

inline QString widened(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// UTF-8 of a text a person may have typed. An edit can leave half of a
// surrogate pair behind; it is written as U+FFFD rather than as bytes no
// decoder accepts.
std::string narrowed(QStringView text);

// A file name as the core takes one.
inline std::string corePath(const QString &path)
{
    return narrowed(path);
}

} // namespace pigmora::ui
