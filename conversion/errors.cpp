/*
 * Builds each failure's message once, at construction, and keeps it beside the typed fields, so
 * what() only hands out stored UTF-8 bytes.
 */
#include "conversion/errors.h"
#include "conversion/texts.h"

namespace pigmora {

// Converts message_, not the parameter, which is already moved from; this needs message_ declared
// before utf8_.
Error::Error(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

// The base is initialised first, so path is still whole when the message is joined.
FileReadError::FileReadError(QString path, QString reason, bool notFound)
    : Error(path + QStringLiteral(": ") + reason),
      path_(std::move(path)), reason_(std::move(reason)), notFound_(notFound) {}

DecodeError::DecodeError(QString reason, qint64 byteOffset)
    : Error(reason), reason_(std::move(reason)), byteOffset_(byteOffset) {}

ListIndexError::ListIndexError(qsizetype index)
    : Error(QStringLiteral("List index out of bounds (%1)").arg(index)), index_(index) {}

ShortRowError::ShortRowError(qsizetype missingIndex, qsizetype tableLine)
    : ListIndexError(missingIndex), tableLine_(tableLine) {}

OutputFileError::OutputFileError(QString reason) : Error(std::move(reason)) {}

NothingToWriteError::NothingToWriteError(qsizetype passedOver)
    : Error(nothingToWriteMessage(passedOver)), passedOver_(passedOver) {}

} // namespace pigmora
