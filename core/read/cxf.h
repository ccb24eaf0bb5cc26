#pragma once
// Reading a CxF3 colour document into the rows of a colour table.
#include "pigmora/errors.h"
#include "pigmora/progress.h"
#include "pigmora/table.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// Reading with a measurement condition and the reader's findings, as the
// CGATS reader does (core/read/cgats.h).
//
// A value's condition (ISO 13655) is the one its ColorSpecification names
// in MeasurementSpec/Device/DeviceIllumination ("M0_Incandescent",
// "M1_Daylight", "M2_UVExcluded", "M3_Polarized"); else M2 when its
// DeviceFilter is "Filter_UVExcluded"; else the one the object's ObjectType
// names ("M1_Measurement" and the like); else it has none.
//
// The condition wanted is the one asked for when the document holds it,
// else the first of kDefaultConditionOrder (M1, M0, M2, M3) it holds. Each
// object is read from its values under that condition, by rules 1 to 4
// above; an object without them is read from its values under the first of
// the default order it has, else from those that name none, and gets a
// finding ("no M1 measurement of this colour: M0 used"). No condition is
// wanted when the document holds none, or when none is asked for and
// conditionOrder is off: then every object is read from all its values.
struct CxfReadOptions {
    std::optional<MeasurementCondition> condition; // asked for
    bool conditionOrder = true; // wanting the default order's first when none is asked for
    // A finding when a row takes a written Lab (rule 1 or 2) and the first
    // spectrum among the same values gives a colour more than
    // kLabSpectrumToleranceDeltaE away (labSpectrumFinding,
    // core/read/labcheck.h). The written Lab is still the row's.
    bool compareLabWithSpectrum = true;
};

struct CxfRow {
    std::string_view text; // as CxfRowSink receives it
    std::int64_t line;
    // Of the values the row was read from; none when they name none.
    std::optional<MeasurementCondition> condition;
    // Sentences without the line or the name: "Lab 43 56 16 differs from its
    // spectrum's 43.56 56.33 16.75 by ΔE 0.9".
    std::span<const std::string> findings;
};
using CxfDetailedRowSink = std::function<void(const CxfRow &row)>;

struct CxfDocumentFacts {
    // The conditions the named objects' values are measured under, in the
    // order M0 to M3: a choice is worth offering only when there are two or
    // more.
    std::vector<MeasurementCondition> conditions;
    // About the document, not one row: "the file holds no M3 measurements:
    // M1 used".
    std::vector<std::string> findings;
};

// Rows as readCxF gives them, read as options say, with their conditions
// and findings (valid during the call only). With CxfReadOptions{
// std::nullopt, false, false} the rows are readCxF's.
CxfDocumentFacts readCxF(std::string_view documentText, const CxfReadOptions &options, const CxfDetailedRowSink &rows,
                         const ProgressCallback &progress = {}, const ProgressCallback &parsing = {});

// Whether the document element is CxF in the CxF3-core namespace (compared
// ignoring ASCII case). Reads no further than the first start tag.
bool isCxf3Document(std::string_view documentText);

} // namespace pigmora
