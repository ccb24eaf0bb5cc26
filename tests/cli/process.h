#pragma once
// Runs pigmora-convert as a real process in a folder of the test's own.
#include <QByteArray>
#include <QDir>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace pigmora::test {

struct ProcessResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the converter with arguments in workingDir, feeding input on stdin.
ProcessResult runConvert(const QStringList &arguments, const QString &workingDir,
                         const QByteArray &input = {},
                         const QProcessEnvironment &environment =
                             QProcessEnvironment::systemEnvironment());

QByteArray readBytes(const QString &path);
void writeBytes(const QString &path, const QByteArray &bytes);

// The UTF-8 mark followed by each line and LF: what every written file looks like.
QByteArray utf8File(const QList<QByteArray> &lines);

} // namespace pigmora::test
