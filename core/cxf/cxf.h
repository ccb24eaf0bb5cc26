#pragma once
// Reading a CxF3 colour document into the rows of a colour table.
#include "core/errors.h"
#include "core/progress.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace pigmora {

inline constexpr std::string_view kCxf3CoreNamespace = "http://colorexchangeformat.com/CxF3-core";

// The document could not be read as a CxF3 colour table: not well-formed
// XML (naming the line and column), past one of the reader's bounds, or a
// named object whose colour cannot be read (naming the line and object).
class CxfReadError : public Error {
public:
    using Error::Error;
};

// Receives each named object's row (name TAB L TAB A TAB B in UTF-8; a TAB,
// CR or LF inside a field already turned into a blank) and the document line
// (from 1) where that object's start tag begins, in document order. The view
// is valid during the call only.
using CxfRowSink = std::function<void(std::string_view row, std::int64_t line)>;

// One row for each named object of Resources/ObjectCollection, in document
// order; the header line is the caller's. Progress runs over the
// collection's child nodes, named or not; parsing, when given, first hears
// the bar's width by the share of the document parsed, each time it grows.
//
// Which values a row gets, looking at the ColorCIELab and ReflectanceSpectrum
// children of the object's ColorValues and at the ColorSpecification each
// refers to (by Id, in Resources/ColorSpecificationCollection, before or
// after the objects):
//  1. the first ColorCIELab whose TristimulusSpec says D50 and 2_Degree, as written;
//  2. else the first ColorCIELab declared under no other illuminant or observer;
//  3. else L*a*b* (D50, 2°) computed from the first ReflectanceSpectrum,
//     written with two decimals;
//  4. else the first ColorCIELab.
// Elements are found as the first child whose full or local name matches,
// in the namespace of their parent when it has one (compared ignoring ASCII
// case); an object is named by an unprefixed attribute "Name".
//
// documentText: the loaded text in UTF-8 exactly as the line list holds it
// (up to and including the NUL that ended it, if one did), whatever its XML
// declaration says. Throws CxfReadError: a malformed document before any
// row, an object that cannot be read after the rows before it.
void readCxF(std::string_view documentText, const CxfRowSink &rows, const ProgressCallback &progress = {},
             const ProgressCallback &parsing = {});

// Whether the document element is CxF in the CxF3-core namespace (compared
// ignoring ASCII case). Reads no further than the first start tag.
bool isCxf3Document(std::string_view documentText);

} // namespace pigmora
