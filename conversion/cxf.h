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
// XML, no element at all, or a named object whose colour cannot be read.
class CxfReadError : public Error {
public:
    using Error::Error;
};

// The header line, then name TAB L TAB A TAB B for each named object of
// Resources/ObjectCollection in document order; a TAB, CR or LF inside a
// name or value becomes a blank. Progress runs over the collection's child
// nodes.
//
// Which values a row gets, looking at the ColorCIELab and ReflectanceSpectrum
// children of the object's ColorValues and at the ColorSpecification each
// refers to (by Id, in Resources/ColorSpecificationCollection):
//  1. the first ColorCIELab whose TristimulusSpec says D50 and 2_Degree, as written;
//  2. else the first ColorCIELab declared under no other illuminant or observer;
//  3. else L*a*b* (D50, 2°) computed from the first ReflectanceSpectrum,
//     written with two decimals;
//  4. else the first ColorCIELab.
// Throws CxfReadError: not well-formed XML (with line and column), entity
// references that expand too far, a named object without an L, A or B value
// (naming the object and the value), or a spectrum that gives no colour
// (naming the object and what is wrong with it).
// objectLines, when given, receives one entry per table line: 0 for the
// header, then the document line (from 1) where the start tag of each row's
// object begins.
// parsing, when given, hears first the bar's width by the share of the
// document parsed (each time it grows), so a large document's bar moves
// before the collection's steps begin.
LineList readCxF(QStringView documentText, const ProgressCallback &progress = {},
                 std::vector<qint64> *objectLines = nullptr, const ProgressCallback &parsing = {});

// Loads the file afresh with the line-list rules, then reads it.
LineList readCxFFile(const QString &path, const ProgressCallback &progress = {},
                     std::vector<qint64> *objectLines = nullptr,
                     const ProgressCallback &parsing = {});

// Whether the document element is CxF in the CxF3-core namespace (compared
// ignoring ASCII case). Reads no further than the first start tag.
bool isCxf3Document(QStringView documentText);

} // namespace pigmora
