#pragma once
// Failures of the core library. Each carries a user-readable message in
// UTF-8; callers that need detail (the converter, the page) read the typed
// fields.
#include <cstdint>
#include <exception>
#include <string>

namespace pigmora {

class Error : public std::exception {
public:
    explicit Error(std::string message) : message_(std::move(message)) {}
    const std::string &message() const noexcept { return message_; }
    const char *what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// The file could not be opened or read (missing, no permission, I/O error,
// larger than the input size limit).
class FileReadError : public Error {
public:
    FileReadError(std::string path, std::string reason, bool notFound);
    const std::string &path() const noexcept { return path_; }
    const std::string &reason() const noexcept { return reason_; }
    bool notFound() const noexcept { return notFound_; }

private:
    std::string path_;
    std::string reason_;
    bool notFound_;
};

// A regular file's size or modification time changed while it was read: it
// is still being written, or was cut, so what was read is not the file.
// "NAME changed while it was read: try again once it is complete".
class InputChangedError : public Error {
public:
    explicit InputChangedError(const std::string &name);
};

// The bytes are not valid in the encoding their byte-order mark names.
// The offset counts bytes from the start of the file, the mark included.
class DecodeError : public Error {
public:
    DecodeError(std::string reason, std::int64_t byteOffset);
    const std::string &reason() const noexcept { return reason_; }
    std::int64_t byteOffset() const noexcept { return byteOffset_; }

private:
    std::string reason_;
    std::int64_t byteOffset_;
};

// Reading past the end of a word list: "List index out of bounds (%d)".
class ListIndexError : public Error {
public:
    explicit ListIndexError(std::int64_t index);
    std::int64_t index() const noexcept { return index_; }

private:
    std::int64_t index_;
};

// A "PANTONE" row with fewer than four words. The message stays the word
// list's own; tableLine is the colour-table index of the row.
class ShortRowError : public ListIndexError {
public:
    ShortRowError(std::int64_t missingIndex, std::int64_t tableLine)
        : ListIndexError(missingIndex), tableLine_(tableLine) {}
    std::int64_t tableLine() const noexcept { return tableLine_; }

private:
    std::int64_t tableLine_;
};

// The special-colour file could not be written, or the existing file that
// Append must merge could not be read.
class OutputFileError : public Error {
public:
    using Error::Error;
};

// Append was asked to add to a file it must not add to: one that is not a
// spot-colour file (a colour table, a CxF3 document, a notes file), one whose
// lines are of the other form, or one it cannot keep whole (a NUL in it,
// bytes invalid in its encoding). The file was left as it was.
class NotASpotColourFileError : public OutputFileError {
public:
    using OutputFileError::OutputFileError;
};

// A save would replace a colour file of a kind the converter reads (a colour
// table, a CxF3 document, a CGATS file, a swatch exchange file): most likely
// the file meant as input, or two inputs given. Nothing was written.
class ReplacesColourFileError : public OutputFileError {
public:
    using OutputFileError::OutputFileError;
};

struct NameRule;

// No row of the colour table becomes a line, so there is nothing to write.
class NothingToWriteError : public Error {
public:
    explicit NothingToWriteError(std::int64_t passedOver);
    // Worded for the rule that passed the rows over (core/wasatch/conversion.h).
    NothingToWriteError(std::int64_t passedOver, const NameRule &names);
    std::int64_t passedOver() const noexcept { return passedOver_; }

private:
    std::int64_t passedOver_;
};

} // namespace pigmora
