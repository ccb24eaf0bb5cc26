#pragma once
// Failures of the conversion library. Each carries a user-readable message;
// callers that need detail (the command-line converter) read the typed fields.
#include <QString>
#include <QByteArray>
#include <exception>

namespace pigmora {

class Error : public std::exception {
public:
    explicit Error(QString message);
    const QString &message() const noexcept { return message_; }
    const char *what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// The file could not be opened or read (missing, no permission, I/O error).
class FileReadError : public Error {
public:
    FileReadError(QString path, QString reason, bool notFound);
    const QString &path() const noexcept { return path_; }
    const QString &reason() const noexcept { return reason_; }
    bool notFound() const noexcept { return notFound_; }

private:
    QString path_;
    QString reason_;
    bool notFound_;
};

// The bytes are not valid in the encoding their byte-order mark names.
// The offset counts bytes from the start of the file, the mark included.
class DecodeError : public Error {
public:
    DecodeError(QString reason, qint64 byteOffset);
    const QString &reason() const noexcept { return reason_; }
    qint64 byteOffset() const noexcept { return byteOffset_; }

private:
    QString reason_;
    qint64 byteOffset_;
};

// Reading past the end of a word list: "List index out of bounds (%d)".
class ListIndexError : public Error {
public:
    explicit ListIndexError(qsizetype index);
    qsizetype index() const noexcept { return index_; }

private:
    qsizetype index_;
};

// A "PANTONE" row with fewer than four words. The message stays the word
// list's own; tableLine is the colour-table index of the row.
class ShortRowError : public ListIndexError {
public:
    ShortRowError(qsizetype missingIndex, qsizetype tableLine);
    qsizetype tableLine() const noexcept { return tableLine_; }

private:
    qsizetype tableLine_;
};

// The special-colour file could not be written, or the existing file that
// Append must merge could not be read.
class OutputFileError : public Error {
public:
    explicit OutputFileError(QString reason);
};

// Append was asked to add to a file that is not a spot-colour file (a
// colour table, a CxF3 document); the file was left as it was.
class NotASpotColourFileError : public OutputFileError {
public:
    using OutputFileError::OutputFileError;
};

// No row of the colour table becomes a line, so there is nothing to write.
class NothingToWriteError : public Error {
public:
    explicit NothingToWriteError(qsizetype passedOver);
    qsizetype passedOver() const noexcept { return passedOver_; }

private:
    qsizetype passedOver_;
};

} // namespace pigmora
