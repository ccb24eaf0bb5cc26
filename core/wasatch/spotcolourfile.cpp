#include "core/wasatch/spotcolourfile.h"
#include "core/text/encoding.h"
#include "pigmora/errors.h"
#include "core/files/input.h"
#include "core/read/ase.h"
#include "core/check/values.h"
#include "core/wasatch/readback.h"
#include "core/read/filekind.h"
#include "core/model/messages.h"

#include <algorithm>
#include <cstring>

namespace pigmora {

namespace {

// Blocks this large keep the lines in the cache until they are written.
constexpr std::size_t kBlockSize = std::size_t(1) << 18;
// Enough of a file to see its first lines: a spot-colour file is told by them.
constexpr std::size_t kHeadBytes = 4096;

constexpr std::string_view kSpecialPrefix = "SPOTCOLOR_NAME:";
constexpr std::string_view kLabPrefix = "; D50_LAB:";

OutputFileError cannotReadExisting(std::string_view name, const std::string &reason)
{
    return OutputFileError(std::string(name) + ": cannot read the existing file: " + reason);
}

bool isBlankLine(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

std::optional<std::string> formRefusal(const LineList &existing, OutputForm form, std::string_view name);

// What Append finds in the lines it would keep; throws NotASpotColourFileError.
void refuseToAppend(const LineList &existing, OutputForm form, std::string_view name)
{
    // A swatch exchange file has its NUL among its first bytes: it is named
    // for what it is.
    if (const std::optional<std::string_view> looksLike = notASpotColourFile(existing))
        throw NotASpotColourFileError(notASpotColourFileMessage(name, *looksLike));
    // The lines are all there is to keep: a NUL would cut off what follows.
    if (const std::optional<LineList::NulEnd> nul = existing.nulEnd()) {
        const TextEncoding encoding = existing.encoding().value_or(TextEncoding::Utf8);
        throw NotASpotColourFileError(appendCannotKeepMessage(
            name, encoding, nulInExistingFileReason(nul->offset, nul->bytesAfter, encoding)));
    }
    if (std::optional<std::string> refusal = formRefusal(existing, form, name))
        throw NotASpotColourFileError(std::move(*refusal));
}

// Bytes that fail to decode in the encoding their mark names.
NotASpotColourFileError undecodable(std::string_view name, std::string_view firstBytes, const DecodeError &e)
{
    return NotASpotColourFileError(appendCannotKeepMessage(name, detectEncoding(firstBytes).encoding, e.reason()));
}

std::string firstBytesOf(const std::string &path)
{
    std::string head(3, '\0');
    try {
        InputSource source = InputSource::openFile(path);
        head.resize(source.read(head.data(), head.size()));
    } catch (const Error &) {
        head.clear();
    }
    return head;
}

// Lines of an existing file for Append; a missing file is empty.
LineList loadForAppend(const std::string &path, OutputForm form)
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
        throw undecodable(path, firstBytesOf(path), e);
    }
    refuseToAppend(existing, form, path);
    return existing;
}

TextEncoding encodingToKeep(const LineList &existing)
{
    return existing.encoding().value_or(TextEncoding::Utf8);
}

// What the file's kind makes it look like, among the kinds converted.
std::optional<std::string_view> convertedKind(const LineList &lines)
{
    const FileKind kind = detectFileKind(lines);
    if (kind == FileKind::TextTable)
        return kLooksLikeColourTable;
    if (kind == FileKind::Cxf3)
        return kLooksLikeCxf3Document;
    if (kind == FileKind::Cgats)
        return kLooksLikeCgatsFile;
    return std::nullopt;
}

// Whether the first complete non-blank line of a file's first bytes is a
// spot-colour line; nothing when they hold none.
std::optional<bool> startsWithSpotColourLine(std::string_view head)
{
    LineList::Loader loader(0);
    try {
        loader.feed(head);
    } catch (const Error &) {
        return false;
    }
    const LineList &lines = loader.lines();
    for (std::int64_t i = 0; i < lines.count(); ++i) {
        if (!isBlankLine(lines[i]))
            return spotColourLineForm(lines[i]).has_value();
    }
    return std::nullopt;
}

std::optional<std::string_view> colourFileKindAt(const std::string &path)
{
    if (pathKind(path) != PathKind::RegularFile)
        return std::nullopt;
    InputSource source = InputSource::openFile(path);
    std::string head(kHeadBytes, '\0');
    std::size_t got = 0;
    for (std::size_t more; got < head.size() && (more = source.read(head.data() + got, head.size() - got)) > 0;)
        got += more;
    head.resize(got);
    if (isAseFile(head))
        return kLooksLikeAseFile;
    // A file the converter wrote: nearly every one a save replaces.
    if (startsWithSpotColourLine(head).value_or(false))
        return std::nullopt;
    LineList lines;
    lines.loadFrom(source, head);
    return convertedKind(lines);
}

} // namespace

std::optional<std::string_view> notASpotColourFile(const LineList &existing)
{
    // The header further down is a line someone added to a spot-colour
    // file; its lines say what it is.
    if (existing.indexOf(kHeaderLine) == 0)
        return kLooksLikeColourTable;
    // A measurement or swatch file would be cut at its first NUL, or end up
    // with spot-colour lines after its data: it is not what was meant.
    if (isAseFile(existing.loadedText()))
        return kLooksLikeAseFile;
    const FileKind kind = detectFileKind(existing);
    if (kind == FileKind::Cxf3)
        return kLooksLikeCxf3Document;
    if (kind == FileKind::Cgats)
        return kLooksLikeCgatsFile;
    if (!existing.isEmpty() && existing[0] == kCheckReportHeader)
        return kLooksLikeCheckReport;
    return std::nullopt;
}

std::optional<OutputForm> spotColourLineForm(std::string_view line)
{
    if (line.starts_with(kSpecialPrefix))
        return line.find(kLabPrefix, kSpecialPrefix.size()) != std::string_view::npos
                   ? std::optional(OutputForm::SpecialColours)
                   : std::nullopt;
    if (line.find('\t') != std::string_view::npos)
        return std::nullopt;
    // A name may hold commas; the values never do.
    std::size_t end = line.size();
    for (int value = 0; value < 3; ++value) {
        const std::size_t comma = end == 0 ? std::string_view::npos : line.rfind(',', end - 1);
        if (comma == std::string_view::npos || !plainDecimal(line.substr(comma + 1, end - comma - 1)))
            return std::nullopt;
        end = comma;
    }
    return OutputForm::Csv;
}

std::optional<std::string> appendRefusal(const LineList &existing, OutputForm form, std::string_view name)
{
    if (const std::optional<std::string_view> looksLike = notASpotColourFile(existing))
        return notASpotColourFileMessage(name, *looksLike);
    return formRefusal(existing, form, name);
}

namespace {

// The refusal of appendRefusal that the file's lines give.
std::optional<std::string> formRefusal(const LineList &existing, OutputForm form, std::string_view name)
{
    const OutputForm other = form == OutputForm::Csv ? OutputForm::SpecialColours : OutputForm::Csv;
    bool ownForm = false;
    std::int64_t firstOther = 0;
    for (std::int64_t i = 0; i < existing.count(); ++i) {
        const std::string_view line = existing[i];
        const std::optional<OutputForm> lineForm = spotColourLineForm(line);
        if (lineForm == other)
            return otherFormMessage(name, other, i + 1, form);
        if (lineForm)
            ownForm = true;
        else if (firstOther == 0 && !isBlankLine(line))
            firstOther = i + 1;
    }
    if (!ownForm && firstOther > 0)
        return noSpotColourLinesMessage(name, firstOther, existing[firstOther - 1]);
    return std::nullopt;
}

} // namespace

std::optional<std::string> replacedFileRefusal(const std::string &path, WrittenFile written)
{
    std::optional<std::string_view> looksLike;
    try {
        looksLike = colourFileKindAt(path);
    } catch (const Error &) {
        return std::nullopt; // the save meets it and says why
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
    if (!looksLike || (written == WrittenFile::ColourTable && *looksLike == kLooksLikeColourTable))
        return std::nullopt;
    return replacesColourFileMessage(path, *looksLike, written);
}

LineEncoder::LineEncoder(TextEncoding encoding, BlockWriter write, ByteOrderMark mark)
    : encoding_(encoding), write_(std::move(write))
{
    // The mark goes into the block ahead of any line, so it leaves with the first flush, even when
    // no line follows.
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
    // Flushing first empties the block, so enlarging it is needed only for a single line bigger
    // than the whole block. Both steps make earlier pointers into the block unusable.
    flush();
    if (block_.size() < bytes)
        block_.resize(bytes);
}

// Lends space for up to bytes of UTF-8 text, which commitLine then takes over. Add nothing to the
// encoder between the two calls, as that could move or reuse the space. Other encodings get a
// scratch buffer, because the text must still be converted.
char *LineEncoder::lineRoom(std::size_t bytes)
{
    if (encoding_ != TextEncoding::Utf8) {
        scratch_.resize(bytes);
        return scratch_.data();
    }
    // The extra byte is for the LF that commitLine writes without checking for room.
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
    // writeEncoded is given no end of buffer, so room for the largest possible encoding of the
    // line and its LF is secured beforehand.
    makeRoom(maxEncodedSize(line.size() + 1, encoding_));
    char *end = writeEncoded(line, encoding_, block_.data() + used_);
    end = writeEncoded("\n", encoding_, end);
    used_ = std::size_t(end - block_.data());
    // Compared with the constant rather than the block's current size, so a block once enlarged
    // for a long line does not hold back more data afterwards.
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

// The callback captures this, so the object must stay at its address for as long as the encoder is
// used.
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
    // Without this flush the lines still in the block would be missing from the committed file.
    encoder_.flush();
    file_.commit();
}

SpecialColourFileWriter::SpecialColourFileWriter(const std::string &path, bool append, OutputForm form)
{
    // Before the read: a run that appends meanwhile would be lost otherwise.
    FileLock lock(path);
    if (append)
        existing_ = loadForAppend(path, form);
    else if (std::optional<std::string> refusal = replacedFileRefusal(path, WrittenFile::SpotColourFile))
        throw ReplacesColourFileError(std::move(*refusal));
    encoding_ = encodingToKeep(existing_);
    writer_ = std::make_unique<LineFileWriter>(path, encoding_, std::move(lock));
    for (std::int64_t i = 0; i < existing_.count(); ++i)
        writer_->addLine(existing_[i]);
}

LineList existingSpotColourFile(std::string_view bytes, std::string_view name, OutputForm form)
{
    LineList existing;
    try {
        existing.loadFromBytes(bytes);
    } catch (const FileReadError &e) {
        throw cannotReadExisting(name, e.reason());
    } catch (const DecodeError &e) {
        throw undecodable(name, bytes.substr(0, 3), e);
    }
    refuseToAppend(existing, form, name);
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
        // Lines waiting in the encoder must go out first, or the text appended directly would land
        // ahead of them. That text is copied as it stands, so each line has to bring its own LF.
        encoder_.flush();
        bytes_.append(lines);
        return;
    }
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        encoder_.addLine(lines.substr(0, end));
        // "a\nb\n" adds "a", then "b", and stops; a last piece without LF is taken whole.
        lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
    }
}

void SpecialColourFileBytes::reserve(std::size_t bytes)
{
    // The argument counts bytes still to come, on top of those already held.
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
    // Moves the result out, so this is the last call to make on the object.
    return std::move(bytes_);
}

} // namespace pigmora
