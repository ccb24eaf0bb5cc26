#include "core/wasatch/spotcolourfile.h"
#include "core/errors.h"
#include "core/table/ase.h"
#include "core/table/filekind.h"
#include "core/texts.h"

#include <algorithm>
#include <cstring>

namespace pigmora {

namespace {

// Blocks this large keep the lines in the cache until they are written.
constexpr std::size_t kBlockSize = std::size_t(1) << 18;

OutputFileError cannotReadExisting(std::string_view name, const std::string &reason)
{
    return OutputFileError(std::string(name) + ": cannot read the existing file: " + reason);
}

void refuseNoSpotColourFile(const LineList &existing, std::string_view name)
{
    if (const std::optional<std::string_view> looksLike = notASpotColourFile(existing))
        throw NotASpotColourFileError(notASpotColourFileMessage(name, *looksLike));
}

// Lines of an existing file for Append; a missing file is empty.
LineList loadForAppend(const std::string &path)
{
    // Opening a named pipe for reading would wait for a writer forever.
    if (pathKind(path) == PathKind::SpecialFile)
        throw OutputFileError(path + " is not a regular file: cannot append to it");
    LineList existing;
    try {
        existing.loadFromFile(path);
    } catch (const FileReadError &e) {
        if (e.notFound())
            return existing;
        throw cannotReadExisting(path, e.reason());
    } catch (const DecodeError &e) {
        throw cannotReadExisting(path, e.reason());
    }
    refuseNoSpotColourFile(existing, path);
    return existing;
}

TextEncoding encodingToKeep(const LineList &existing)
{
    return existing.encoding().value_or(TextEncoding::Utf8);
}

} // namespace

std::optional<std::string_view> notASpotColourFile(const LineList &existing)
{
    if (existing.indexOf(kHeaderLine) == 0)
        return kLooksLikeColourTable;
    // A measurement or swatch file would be cut at its first NUL, or end up
    // with spot-colour lines after its data: it is not what was meant.
    if (isAseFile(existing.loadedText()))
        return kLooksLikeAseFile;
    const std::string_view kind = validatePantoneFile(existing);
    if (kind == cxf3_Type)
        return kLooksLikeCxf3Document;
    if (kind == cgats_Type)
        return kLooksLikeCgatsFile;
    return std::nullopt;
}

LineEncoder::LineEncoder(TextEncoding encoding, BlockWriter write, ByteOrderMark mark)
    : encoding_(encoding), write_(std::move(write))
{
    block_.resize(kBlockSize);
    if (mark == ByteOrderMark::Written) {
        const std::string_view bom = byteOrderMark(encoding);
        std::memcpy(block_.data(), bom.data(), bom.size());
        used_ = bom.size();
    }
}

void LineEncoder::makeRoom(std::size_t bytes)
{
    if (block_.size() - used_ >= bytes)
        return;
    flush();
    if (block_.size() < bytes)
        block_.resize(bytes);
}

char *LineEncoder::lineRoom(std::size_t bytes)
{
    if (encoding_ != TextEncoding::Utf8) {
        scratch_.resize(bytes);
        return scratch_.data();
    }
    makeRoom(bytes + 1);
    return block_.data() + used_;
}

void LineEncoder::commitLine(char *end)
{
    if (encoding_ != TextEncoding::Utf8) {
        addLine({scratch_.data(), std::size_t(end - scratch_.data())});
        return;
    }
    *end++ = '\n';
    used_ = std::size_t(end - block_.data());
    if (used_ >= kBlockSize)
        flush();
}

void LineEncoder::addLine(std::string_view line)
{
    makeRoom(maxEncodedSize(line.size() + 1, encoding_));
    char *end = writeEncoded(line, encoding_, block_.data() + used_);
    end = writeEncoded("\n", encoding_, end);
    used_ = std::size_t(end - block_.data());
    if (used_ >= kBlockSize)
        flush();
}

void LineEncoder::flush()
{
    if (used_ == 0)
        return;
    write_({block_.data(), used_});
    used_ = 0;
}

LineFileWriter::LineFileWriter(const std::string &path, TextEncoding encoding, ByteOrderMark mark)
    : file_(path), encoder_(encoding, [this](std::string_view block) { file_.write(block); }, mark)
{
}

LineFileWriter::LineFileWriter(const std::string &path, TextEncoding encoding, FileLock lock)
    : file_(path, std::move(lock)), encoder_(encoding, [this](std::string_view block) { file_.write(block); })
{
}

void LineFileWriter::sync()
{
    encoder_.flush();
    file_.sync();
}

void LineFileWriter::commit()
{
    encoder_.flush();
    file_.commit();
}

SpecialColourFileWriter::SpecialColourFileWriter(const std::string &path, bool append)
{
    // Before the read: a run that appends meanwhile would be lost otherwise.
    FileLock lock(path);
    if (append)
        existing_ = loadForAppend(path);
    encoding_ = encodingToKeep(existing_);
    writer_ = std::make_unique<LineFileWriter>(path, encoding_, std::move(lock));
    for (std::int64_t i = 0; i < existing_.count(); ++i)
        writer_->addLine(existing_[i]);
}

LineList existingSpotColourFile(std::string_view bytes, std::string_view name)
{
    LineList existing;
    try {
        existing.loadFromBytes(bytes);
    } catch (const FileReadError &e) {
        throw cannotReadExisting(name, e.reason());
    } catch (const DecodeError &e) {
        throw cannotReadExisting(name, e.reason());
    }
    refuseNoSpotColourFile(existing, name);
    return existing;
}

SpecialColourFileBytes::SpecialColourFileBytes(const LineList &existing)
    : encoding_(encodingToKeep(existing)),
      encoder_(encoding_, [this](std::string_view block) { bytes_.append(block); })
{
    for (std::int64_t i = 0; i < existing.count(); ++i)
        encoder_.addLine(existing[i]);
}

void SpecialColourFileBytes::addUtf8Lines(std::string_view lines)
{
    if (encoding_ == TextEncoding::Utf8) {
        encoder_.flush();
        bytes_.append(lines);
        return;
    }
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        encoder_.addLine(lines.substr(0, end));
        lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
    }
}

void SpecialColourFileBytes::reserve(std::size_t bytes)
{
    bytes_.reserve(size() + bytes);
}

std::size_t SpecialColourFileBytes::size()
{
    encoder_.flush();
    return bytes_.size();
}

std::string SpecialColourFileBytes::take()
{
    encoder_.flush();
    return std::move(bytes_);
}

void writeSpecialColourFile(const std::string &path, const std::vector<std::string> &lines, bool append)
{
    SpecialColourFileWriter writer(path, append);
    for (const std::string &line : lines)
        writer.addLine(line);
    writer.commit();
}

} // namespace pigmora
