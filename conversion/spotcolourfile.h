#pragma once
// Writing line files: the byte-order mark of the encoding, then every line
// followed by LF. Files are replaced atomically, so a failed or interrupted
// write leaves the previous file exactly as it was.
#include "conversion/linelist.h"
#include "conversion/textcodec.h"

#include <QByteArray>
#include <QSaveFile>
#include <QStringList>
#include <memory>

class QIODevice;

namespace pigmora {

// Encodes lines into a device in large blocks. The mark is written first.
class LineEncoder {
public:
    LineEncoder(TextEncoding encoding, QIODevice *device);
    void addLine(QStringView line); // throws OutputFileError when the device fails
    void flush();

private:
    TextEncoding encoding_;
    QIODevice *device_;
    QByteArray buffer_;
};

// A new file at path, committed only by commit(); dropped otherwise.
class LineFileWriter {
public:
    LineFileWriter(const QString &path, TextEncoding encoding); // throws OutputFileError
    ~LineFileWriter();
    LineFileWriter(const LineFileWriter &) = delete;
    LineFileWriter &operator=(const LineFileWriter &) = delete;

    void addLine(QStringView line);
    void commit(); // throws OutputFileError

private:
    QString path_;
    std::unique_ptr<QSaveFile> file_;
    std::unique_ptr<LineEncoder> encoder_;
};

// The special-colour file. With append, the lines of the file already at
// path come first and its encoding is kept; a missing file counts as empty.
// An existing file that cannot be read or decoded throws OutputFileError
// before anything is written, so its content is never lost.
class SpecialColourFileWriter {
public:
    SpecialColourFileWriter(const QString &path, bool append);
    void addLine(QStringView line) { writer_->addLine(line); }
    void commit() { writer_->commit(); }
    TextEncoding encoding() const { return encoding_; }

private:
    TextEncoding encoding_ = TextEncoding::Utf8;
    std::unique_ptr<LineFileWriter> writer_;
};

void writeSpecialColourFile(const QString &path, const QStringList &lines, bool append);

} // namespace pigmora
