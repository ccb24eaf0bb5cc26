#pragma once
// Writing line files: the byte-order mark of the encoding, then every line
// followed by LF, saved through OutputFile (atomic for a regular file, every
// write error reported; a device or pipe written into directly).
#include "core/files/outputfile.h"
#include "core/text/encoding.h"
#include "core/text/linelist.h"
#include "core/wasatch/wasatch.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pigmora {

// Whether a line file starts with the byte-order mark of its encoding.
// Spot-colour files always do; reports for other programs do not.
enum class ByteOrderMark { Written, Omitted };

// Encodes lines and hands them on in large blocks. The mark comes first.
class LineEncoder final : public LineBlockSink {
public:
    // Writes a block whole or throws OutputFileError.
    using BlockWriter = std::function<void(std::string_view block)>;

    LineEncoder(TextEncoding encoding, BlockWriter write, ByteOrderMark mark = ByteOrderMark::Written);
    void addLine(std::string_view line); // throws OutputFileError when the writer fails
    void flush();

    char *lineRoom(std::size_t bytes) override;
    void commitLine(char *end) override;

private:
    void makeRoom(std::size_t bytes);

    TextEncoding encoding_;
    BlockWriter write_;
    std::string block_;   // [0, used_) holds encoded bytes waiting to be written
    std::size_t used_ = 0;
    std::string scratch_; // a line waiting to be encoded into UTF-16
};

// A new file at path, committed only by commit(); dropped otherwise.
class LineFileWriter {
public:
    // throws OutputFileError
    LineFileWriter(const std::string &path, TextEncoding encoding,
                   ByteOrderMark mark = ByteOrderMark::Written);
    // With the file's lock taken already (see OutputFile).
    LineFileWriter(const std::string &path, TextEncoding encoding, FileLock lock);

    void addLine(std::string_view line) { encoder_.addLine(line); }
    LineBlockSink &sink() { return encoder_; }
    void sync();   // throws OutputFileError; see OutputFile::sync()
    void commit(); // throws OutputFileError

private:
    OutputFile file_;
    LineEncoder encoder_;
};

// What an existing file that Append must not add to looks like:
// kLooksLikeColourTable when its first line is a colour-table header,
// kLooksLikeCxf3Document, kLooksLikeCgatsFile or kLooksLikeAseFile for a
// file of those kinds; nothing otherwise.
std::optional<std::string_view> notASpotColourFile(const LineList &existing);

// The special-colour file. With append, the lines of the file already at
// path come first and its encoding is kept; a missing file counts as empty.
// The file's lock is held from before that read until commit() (FileLock),
// so appends at the same moment follow one another.
// An existing file that cannot be read or decoded, or that is not a regular
// file, throws OutputFileError before anything is written, so its content is
// never lost; one that is no spot-colour file (notASpotColourFile) throws
// NotASpotColourFileError.
class SpecialColourFileWriter {
public:
    SpecialColourFileWriter(const std::string &path, bool append);
    void addLine(std::string_view line) { writer_->addLine(line); }
    LineBlockSink &sink() { return writer_->sink(); }
    void sync() { writer_->sync(); }
    void commit() { writer_->commit(); }
    TextEncoding encoding() const { return encoding_; }
    // The lines that were in the file (Append only).
    const LineList &existingLines() const { return existing_; }

private:
    LineList existing_;
    TextEncoding encoding_ = TextEncoding::Utf8;
    std::unique_ptr<LineFileWriter> writer_;
};

// The same file in memory, for a front end that has bytes and no paths
// (the page). existingSpotColourFile reads the file Append adds to from its
// bytes: a decoding failure throws OutputFileError, a file that is no
// spot-colour file NotASpotColourFileError, each naming `name`.
LineList existingSpotColourFile(std::string_view bytes, std::string_view name);

class SpecialColourFileBytes {
public:
    // existing: the lines Append keeps, written first in their encoding;
    // an empty list for a new file.
    explicit SpecialColourFileBytes(const LineList &existing = {});
    void addLine(std::string_view line) { encoder_.addLine(line); }
    // Lines already in UTF-8, each ended by LF: taken as they are when the
    // file is UTF-8, else encoded line by line.
    void addUtf8Lines(std::string_view lines);
    LineBlockSink &sink() { return encoder_; }
    TextEncoding encoding() const { return encoding_; }
    // Room for about this many more bytes, so a large file is not moved
    // as it grows.
    void reserve(std::size_t bytes);
    // The bytes so far, those the encoder holds included.
    std::size_t size();
    // The file's bytes, mark first; the object is spent afterwards.
    std::string take();

private:
    TextEncoding encoding_;
    std::string bytes_;
    LineEncoder encoder_;
};

void writeSpecialColourFile(const std::string &path, const std::vector<std::string> &lines, bool append);

} // namespace pigmora
