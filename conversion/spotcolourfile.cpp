#include "conversion/spotcolourfile.h"
#include "conversion/errors.h"

#include <QFileInfo>
#include <QIODevice>

namespace pigmora {

namespace {

constexpr qsizetype kFlushThreshold = 1 << 18;

// Lines of an existing file for Append; a missing file is empty.
LineList loadForAppend(const QString &path)
{
    LineList existing;
    try {
        existing.loadFromFile(path);
    } catch (const FileReadError &e) {
        if (e.notFound())
            return existing;
        throw OutputFileError(
            QStringLiteral("%1: cannot read the existing file: %2").arg(path, e.reason()));
    } catch (const DecodeError &e) {
        throw OutputFileError(
            QStringLiteral("%1: cannot read the existing file: %2").arg(path, e.reason()));
    }
    return existing;
}

} // namespace

LineEncoder::LineEncoder(TextEncoding encoding, QIODevice *device)
    : encoding_(encoding), device_(device)
{
    buffer_.reserve(kFlushThreshold + 4096);
    buffer_.append(byteOrderMark(encoding));
}

void LineEncoder::addLine(QStringView line)
{
    appendEncoded(line, encoding_, buffer_);
    appendEncoded(u"\n", encoding_, buffer_);
    if (buffer_.size() >= kFlushThreshold)
        flush();
}

void LineEncoder::flush()
{
    if (buffer_.isEmpty())
        return;
    if (device_->write(buffer_) != buffer_.size())
        throw OutputFileError(device_->errorString());
    buffer_.resize(0);
}

LineFileWriter::LineFileWriter(const QString &path, TextEncoding encoding)
    : path_(path), file_(std::make_unique<QSaveFile>(path))
{
    if (QFileInfo(path).isDir())
        throw OutputFileError(QStringLiteral("%1: is a folder").arg(path));
    if (!file_->open(QIODevice::WriteOnly))
        throw OutputFileError(QStringLiteral("%1: %2").arg(path, file_->errorString()));
    encoder_ = std::make_unique<LineEncoder>(encoding, file_.get());
}

LineFileWriter::~LineFileWriter()
{
    if (file_ && file_->isOpen())
        file_->cancelWriting();
}

void LineFileWriter::addLine(QStringView line)
{
    try {
        encoder_->addLine(line);
    } catch (const OutputFileError &e) {
        throw OutputFileError(QStringLiteral("%1: %2").arg(path_, e.message()));
    }
}

void LineFileWriter::commit()
{
    try {
        encoder_->flush();
    } catch (const OutputFileError &e) {
        file_->cancelWriting();
        throw OutputFileError(QStringLiteral("%1: %2").arg(path_, e.message()));
    }
    if (!file_->commit())
        throw OutputFileError(QStringLiteral("%1: %2").arg(path_, file_->errorString()));
}

SpecialColourFileWriter::SpecialColourFileWriter(const QString &path, bool append)
{
    LineList existing;
    if (append)
        existing = loadForAppend(path);
    encoding_ = existing.encoding().value_or(TextEncoding::Utf8);
    writer_ = std::make_unique<LineFileWriter>(path, encoding_);
    for (qsizetype i = 0; i < existing.count(); ++i)
        writer_->addLine(existing[i]);
}

void writeSpecialColourFile(const QString &path, const QStringList &lines, bool append)
{
    SpecialColourFileWriter writer(path, append);
    for (const QString &line : lines)
        writer.addLine(line);
    writer.commit();
}

} // namespace pigmora
