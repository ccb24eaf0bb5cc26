/*
 * Writes lines in a chosen encoding to a file, and decides beforehand whether an existing file may
 * be appended to. When appending, SpecialColourFileWriter loads the old lines first, then opens a
 * LineFileWriter in their encoding and copies them in ahead of the new ones. Lines gather as
 * encoded bytes in LineEncoder, which passes blocks to writeBlock and so to the file descriptor.
 * Regular and new files are written through a QSaveFile and replaced only by commit, so leaving
 * without it keeps the old file.
 */
#include "conversion/spotcolourfile.h"
#include "conversion/errors.h"
#include "conversion/filekind.h"
#include "conversion/texts.h"

#include <QFile>
#include <QIODevice>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace pigmora {

namespace {

constexpr qsizetype kFlushThreshold = 1 << 18;

enum class ExistingPath { None, RegularFile, Folder, SpecialFile };

// What stands at path, links followed.
ExistingPath existingPath(const QString &path)
{
    struct stat status {};
    // Any failure of stat counts as None, a denied folder as well as a missing file; the open that
    // follows reports the cause.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return ExistingPath::None;
    if (S_ISREG(status.st_mode))
        return ExistingPath::RegularFile;
    return S_ISDIR(status.st_mode) ? ExistingPath::Folder : ExistingPath::SpecialFile;
}

QString systemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Lines of an existing file for Append; a missing file is empty.
LineList loadForAppend(const QString &path)
{
    // Opening a named pipe for reading would wait for a writer forever.
    if (existingPath(path) == ExistingPath::SpecialFile)
        throw OutputFileError(
            QStringLiteral("%1 is not a regular file: cannot append to it").arg(path));
    LineList existing;
    try {
        existing.loadFromFile(path);
    } catch (const FileReadError &e) {
        // The list returned here was never loaded, so it has no encoding and the new file becomes
        // UTF-8.
        if (e.notFound())
            return existing;
        throw OutputFileError(
            QStringLiteral("%1: cannot read the existing file: %2").arg(path, e.reason()));
    } catch (const DecodeError &e) {
        throw OutputFileError(
            QStringLiteral("%1: cannot read the existing file: %2").arg(path, e.reason()));
    }
    if (const std::optional<QStringView> looksLike = notASpotColourFile(existing))
        throw NotASpotColourFileError(notASpotColourFileMessage(path, *looksLike));
    return existing;
}

} // namespace

bool isSameFile(const QString &path, const QString &otherPath)
{
    struct stat one {};
    struct stat other {};
    // Device and inode together identify a file, so two hard links, or a link and its target,
    // match even though their paths differ. A path that cannot be examined matches nothing.
    return ::stat(QFile::encodeName(path).constData(), &one) == 0
           && ::stat(QFile::encodeName(otherPath).constData(), &other) == 0
           && one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

bool standardInputIsFile(const QString &path)
{
    struct stat input {};
    struct stat file {};
    return ::fstat(STDIN_FILENO, &input) == 0 && S_ISREG(input.st_mode)
           && ::stat(QFile::encodeName(path).constData(), &file) == 0
           && input.st_dev == file.st_dev && input.st_ino == file.st_ino;
}

std::optional<QStringView> notASpotColourFile(const LineList &existing)
{
    // Only a header on the first line counts here. validatePantoneFile finds it on any line, so
    // its text-table answer is not used below.
    if (existing.indexOf(kHeaderLine) == 0)
        return kLooksLikeColourTable;
    if (validatePantoneFile(existing) == cxf3_Type)
        return kLooksLikeCxf3Document;
    return std::nullopt;
}

LineEncoder::LineEncoder(TextEncoding encoding, QIODevice *device, ByteOrderMark mark)
    : LineEncoder(
          encoding,
          [device](QByteArrayView block) {
              // A short write counts as a failure too, since the rest of the block would be lost.
              if (device->write(block.data(), block.size()) != block.size())
                  throw OutputFileError(device->errorString());
          },
          mark)
{
}

LineEncoder::LineEncoder(TextEncoding encoding, BlockWriter write, ByteOrderMark mark)
    : encoding_(encoding), write_(std::move(write))
{
    // The slack above the threshold lets the line that crosses it fit, as a rule, without a
    // reallocation. The mark waits in the buffer too, so flush writes it even when no line was
    // added.
    buffer_.reserve(kFlushThreshold + 4096);
    if (mark == ByteOrderMark::Written)
        buffer_.append(byteOrderMark(encoding));
}

void LineEncoder::addLine(QStringView line)
{
    appendEncoded(line, encoding_, buffer_);
    appendEncoded(u"\n", encoding_, buffer_);
    // Tested after the whole line is in, so a block ends at a line's end and may exceed the
    // threshold.
    if (buffer_.size() >= kFlushThreshold)
        flush();
}

void LineEncoder::flush()
{
    if (buffer_.isEmpty())
        return;
    write_(buffer_);
    // Unlike clear(), this keeps the reserved memory for the next block.
    buffer_.resize(0);
}

LineFileWriter::LineFileWriter(const QString &path, TextEncoding encoding, ByteOrderMark mark)
    : path_(path)
{
    switch (existingPath(path)) {
    case ExistingPath::Folder:
        throw OutputFileError(QStringLiteral("%1: is a folder").arg(path));
    case ExistingPath::SpecialFile:
        // A named pipe waits here for its reader, as shell redirection does.
        do {
            // There is no O_CREAT, as the path already exists, and O_NOCTTY keeps a terminal
            // device from becoming the controlling one.
            fd_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        } while (fd_ < 0 && errno == EINTR);
        if (fd_ < 0)
            fail(errno);
        break;
    case ExistingPath::None:
    case ExistingPath::RegularFile:
        file_ = std::make_unique<QSaveFile>(path);
        if (!file_->open(QIODevice::WriteOnly))
            throw OutputFileError(QStringLiteral("%1: %2").arg(path, file_->errorString()));
        // The bytes bypass QSaveFile's own buffer: its commit writes what is
        // left there without reporting a failure, and a short write loses the
        // system's reason. Our writes see every error with its cause.
        fd_ = file_->handle();
        break;
    }
    // The callback holds this, so the writer must stay at one address while the encoder lives.
    encoder_ = std::make_unique<LineEncoder>(
        encoding, [this](QByteArrayView block) { writeBlock(block); }, mark);
}

LineFileWriter::~LineFileWriter()
{
    // With a QSaveFile the descriptor belongs to it and must not be closed here. After a
    // successful commit neither branch has anything left to do.
    if (file_) {
        if (file_->isOpen())
            file_->cancelWriting(); // QSaveFile removes its temporary file
    } else if (fd_ >= 0) {
        ::close(fd_);
    }
}

void LineFileWriter::writeBlock(QByteArrayView block)
{
    const char *data = block.data();
    qsizetype left = block.size();
    while (left > 0) {
        // The system may take only part of a block: if 65536 of 262144 bytes go out, the loop
        // comes round with 196608 left.
        const ssize_t written = ::write(fd_, data, std::size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        // Treated as a full disk, because going round again without progress might never end.
        if (written == 0)
            fail(ENOSPC);
        data += written;
        left -= written;
    }
}

void LineFileWriter::fail(int error)
{
    // Once cancelled, the QSaveFile can no longer replace the target, even if commit is called
    // later.
    if (file_)
        file_->cancelWriting();
    throw OutputFileError(QStringLiteral("%1: %2").arg(path_, systemErrorText(error)));
}

void LineFileWriter::addLine(QStringView line)
{
    encoder_->addLine(line);
}

void LineFileWriter::commit()
{
    // The encoder still holds the last block, which must reach the descriptor before it is closed
    // or synced.
    encoder_->flush();
    if (!file_) {
        // Gives up fd_ before closing, so the destructor cannot close the same number again when
        // fail throws.
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0 && errno != EINTR)
            fail(errno);
        return;
    }
    // Some file systems report a full disk or a failed device only when the
    // data reaches it; the old file must stay until the new one is safe.
    if (::fsync(fd_) != 0 && errno != EINVAL)
        fail(errno);
    // Puts the finished file in the target's place, after fsync has had its chance to report an
    // error.
    if (!file_->commit())
        throw OutputFileError(QStringLiteral("%1: %2").arg(path_, file_->errorString()));
}

SpecialColourFileWriter::SpecialColourFileWriter(const QString &path, bool append)
{
    // The old file is read completely before the writer opens the path, so a refused or unreadable
    // file throws with nothing written.
    LineList existing;
    if (append)
        existing = loadForAppend(path);
    encoding_ = existing.encoding().value_or(TextEncoding::Utf8);
    writer_ = std::make_unique<LineFileWriter>(path, encoding_);
    // Each copied line is written with LF, so CR LF endings change and an unfinished last line
    // gains an ending.
    for (qsizetype i = 0; i < existing.count(); ++i)
        writer_->addLine(existing[i]);
}

void writeSpecialColourFile(const QString &path, const QStringList &lines, bool append)
{
    // If adding a line throws, the writer is destroyed uncommitted.
    SpecialColourFileWriter writer(path, append);
    for (const QString &line : lines)
        writer.addLine(line);
    writer.commit();
}

} // namespace pigmora
