#pragma once
// Writing line files: the byte-order mark of the encoding, then every line
// followed by LF. A regular file is replaced atomically, so a failed or
// interrupted write leaves the previous file exactly as it was; every write
// error, however late, is reported. An existing OUTPUT that is not a regular
// file (a named pipe, a terminal, /dev/stdout) is written into directly, as
// shell redirection does: there is nothing to replace.
#include "conversion/linelist.h"
#include "conversion/textcodec.h"

#include <QByteArray>
#include <QSaveFile>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;

namespace pigmora {

// Whether a line file starts with the byte-order mark of its encoding.
// Spot-colour files always do; reports for other programs do not.
enum class ByteOrderMark { Written, Omitted };

// Encodes lines and hands them on in large blocks. The mark comes first.
class LineEncoder {
public:
    // Writes a block whole or throws OutputFileError.
    using BlockWriter = std::function<void(QByteArrayView block)>;

    LineEncoder(TextEncoding encoding, QIODevice *device,
                ByteOrderMark mark = ByteOrderMark::Written);
    LineEncoder(TextEncoding encoding, BlockWriter write,
                ByteOrderMark mark = ByteOrderMark::Written);
    void addLine(QStringView line); // throws OutputFileError when the device fails
    void flush();

private:
    TextEncoding encoding_;
    BlockWriter write_;
    QByteArray buffer_;
};

// A new file at path, committed only by commit(); dropped otherwise.
class LineFileWriter {
public:
    // throws OutputFileError
    LineFileWriter(const QString &path, TextEncoding encoding,
                   ByteOrderMark mark = ByteOrderMark::Written);
    ~LineFileWriter();
    LineFileWriter(const LineFileWriter &) = delete;
    LineFileWriter &operator=(const LineFileWriter &) = delete;

    void addLine(QStringView line);
    void commit(); // throws OutputFileError

private:
    void writeBlock(QByteArrayView block);
    [[noreturn]] void fail(int error);

    QString path_;
    std::unique_ptr<QSaveFile> file_; // none when writing into a special file
    int fd_ = -1;
    std::unique_ptr<LineEncoder> encoder_;
};

// Whether two paths name one existing file (the same device and inode), so
// links and other spellings of a path are caught.
bool isSameFile(const QString &path, const QString &otherPath);
// Whether standard input reads the existing regular file at path.
bool standardInputIsFile(const QString &path);

// What an existing file that Append must not add to looks like:
// kLooksLikeColourTable when its first line is a colour-table header,
// kLooksLikeCxf3Document for a CxF3 document; nothing otherwise.
std::optional<QStringView> notASpotColourFile(const LineList &existing);

// The special-colour file. With append, the lines of the file already at
// path come first and its encoding is kept; a missing file counts as empty.
// An existing file that cannot be read or decoded, or that is not a regular
// file, throws OutputFileError before anything is written, so its content is
// never lost; one that is no spot-colour file (notASpotColourFile) throws
// NotASpotColourFileError.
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
