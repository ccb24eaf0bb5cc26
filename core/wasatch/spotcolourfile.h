#pragma once
// Writing line files: the byte-order mark of the encoding, then every line
// followed by LF, saved through OutputFile (atomic for a regular file, every
// write error reported; a device or pipe written into directly).
#include "core/files/outputfile.h"
#include "core/text/encoding.h"
#include "pigmora/linelist.h"
#include "core/wasatch/conversion.h"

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
// kLooksLikeCxf3Document, kLooksLikeCgatsFile or kLooksLikeAseFile
// for a file of those kinds, kLooksLikeCheckReport when its first line is
// the check report's header; nothing otherwise.
std::optional<std::string_view> notASpotColourFile(const LineList &existing);

// The form of a spot-colour line: the special-colours form's
// "SPOTCOLOR_NAME:" name "; D50_LAB:" values, or the CSV form's name and
// three numbers after its last three commas, with no tab (no line of either
// form holds one). Nothing for any other line.
std::optional<OutputForm> spotColourLineForm(std::string_view line);

// Why Append must not add lines of `form` to the existing file, in words
// that name it (`name`) and say what to do; nothing when it may. The lines
// already in the file say its form: a file of the other form's lines is
// refused (otherFormMessage), and so is one whose non-blank lines are no
// spot-colour lines at all (noSpotColourLinesMessage), or that looks like
// another kind of file (notASpotColourFile). A file of blank lines alone,
// or none, takes either form.
std::optional<std::string> appendRefusal(const LineList &existing, OutputForm form, std::string_view name);


// Why a save must not replace the file at path, or nothing. A file that
// reads as one of the kinds converted (a colour table, a CxF3 document, a
// CGATS file, a swatch exchange file: the kinds readColourFile tells) is
// most likely the input itself or a second input: the words name what it
// looks like and what to do (replacesColourFileMessage). A colour table is
// what ColourTable writes, and is replaced then. Only a regular file is
// looked at (a pipe or a device is never opened), and one that cannot be
// read is left for the save to report. A file whose first non-blank line is
// a spot-colour line is told by its first bytes; any other is read whole.
std::optional<std::string> replacedFileRefusal(const std::string &path, WrittenFile written);

// The special-colour file, its new lines of `form`. With append, the lines
// of the file already at path come first and its encoding is kept; a
// missing file counts as empty. Nothing is written, and the file keeps its
// content, when the existing file cannot be read (OutputFileError, also
// when it is no regular file), when it cannot be kept whole as text in its
// encoding (a NUL in it, bytes invalid in it) or appendRefusal refuses it
// (NotASpotColourFileError). Without append, a file that
// replacedFileRefusal refuses throws ReplacesColourFileError. The file's
// lock is held from before that read until commit() (FileLock), so appends
// at the same moment follow one another.
class SpecialColourFileWriter {
public:
    SpecialColourFileWriter(const std::string &path, bool append, OutputForm form);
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
// (the page). existingSpotColourFile reads the file Append adds lines of
// `form` to from its bytes, by the rules of SpecialColourFileWriter: a file
// it cannot keep whole or that appendRefusal refuses throws
// NotASpotColourFileError naming `name`.
LineList existingSpotColourFile(std::string_view bytes, std::string_view name, OutputForm form);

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

} // namespace pigmora
