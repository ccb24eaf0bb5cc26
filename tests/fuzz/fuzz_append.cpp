// Append onto any existing file. The first two bytes give the length of the
// existing file's bytes; the rest, split at LF, are the new lines. A failed
// Append leaves the file byte for byte; a successful one holds exactly the
// old lines, then the new ones, in the old file's encoding.
#include "invariant.h"

#include "conversion/errors.h"
#include "conversion/linelist.h"
#include "conversion/spotcolourfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

using namespace pigmora;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Memory-backed when the machine has it: every run writes a file.
    static QTemporaryDir dir(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/pigmora-fuzz-XXXXXX")
                                                      : QDir::tempPath() + QStringLiteral("/pigmora-fuzz-XXXXXX"));
    if (size < 2)
        return 0;
    const std::size_t existingSize = std::min<std::size_t>(data[0] | (data[1] << 8), size - 2);
    const QByteArray existing(reinterpret_cast<const char *>(data) + 2, qsizetype(existingSize));
    const QByteArray rest(reinterpret_cast<const char *>(data) + 2 + existingSize,
                          qsizetype(size - 2 - existingSize));
    const QStringList newLines = rest.isEmpty() ? QStringList() : QString::fromUtf8(rest).split(u'\n');

    const QString path = dir.filePath(QStringLiteral("out.csv"));
    QFile::remove(path);
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(existing) == existing.size());
    }
    try {
        writeSpecialColourFile(path, newLines, true);
    } catch (const OutputFileError &) {
        FUZZ_CHECK(readAll(path) == existing);
        FUZZ_CHECK(QDir(dir.path()).entryList(QDir::Files) == QStringList{QStringLiteral("out.csv")});
        return 0;
    }
    const LineList old = LineList::fromBytes(existing);
    QBuffer expected;
    expected.open(QIODevice::WriteOnly);
    LineEncoder encoder(old.encoding().value_or(TextEncoding::Utf8), &expected);
    for (qsizetype i = 0; i < old.count(); ++i)
        encoder.addLine(old[i]);
    for (const QString &line : newLines)
        encoder.addLine(line);
    encoder.flush();
    FUZZ_CHECK(readAll(path) == expected.data());
    return 0;
}
