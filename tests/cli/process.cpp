#include "process.h"

#include <QFile>
#include <QProcess>
#include <stdexcept>

namespace pigmora::test {

ProcessResult runConvert(const QStringList &arguments, const QString &workingDir,
                         const QByteArray &input, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDir);
    process.start(QStringLiteral(PIGMORA_CONVERT_PATH), arguments);
    if (!process.waitForStarted())
        throw std::runtime_error("pigmora-convert did not start");
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(120000);
    ProcessResult result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file");
}

QByteArray utf8File(const QList<QByteArray> &lines)
{
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QByteArray &line : lines)
        bytes += line + '\n';
    return bytes;
}

} // namespace pigmora::test
