#pragma once
// Reading a CxF3 colour document into a colour table.
#include "conversion/errors.h"
#include "conversion/linelist.h"
#include "conversion/progress.h"

#include <QString>
#include <QStringView>
#include <vector>

namespace pigmora {

// The document could not be read as a CxF3 colour table: not well-formed
// XML, no element at all, or a named object without L, A or B values.
class CxfReadError : public Error {
public:
    using Error::Error;
};

// The header line, then name TAB L TAB A TAB B for each named object of
// Resources/ObjectCollection in document order; a TAB, CR or LF inside a
// name or value becomes a blank. Progress runs over the collection's child
// nodes. Throws CxfReadError: not well-formed XML (with line and column),
// entity references that expand too far, or a named object without an L, A
// or B value (naming the object and the value).
// objectLines, when given, receives one entry per table line: 0 for the
// header, then the document line (from 1) of each row's object.
LineList readCxF(QStringView documentText, const ProgressCallback &progress = {},
                 std::vector<qint64> *objectLines = nullptr);

// Loads the file afresh with the line-list rules, then reads it.
LineList readCxFFile(const QString &path, const ProgressCallback &progress = {},
                     std::vector<qint64> *objectLines = nullptr);

// Whether the document element is CxF in the CxF3-core namespace (compared
// ignoring ASCII case). Reads no further than the first start tag.
bool isCxf3Document(QStringView documentText);

} // namespace pigmora
