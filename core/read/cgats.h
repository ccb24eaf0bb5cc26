#pragma once
// CGATS.17 / IT8.7 measurement files, as instrument software writes them:
// keyword lines, then BEGIN_DATA_FORMAT field names END_DATA_FORMAT, then
// BEGIN_DATA rows END_DATA. Fields and values are split on blanks (TAB or
// spaces, a run counts as one); a quoted one keeps its blanks and loses its
// quotes. Numbers may have a decimal comma.
//
// A file may hold several data sets, each with the keywords written since
// the previous END_DATA: that is how one file carries a colour measured
// under several ISO 13655 conditions (MEASUREMENT_CONDITION, else a
// MEASUREMENT_SOURCE or FILTER value naming M0-M3).
#include "core/read/importedtable.h"
#include "pigmora/table.h"

#include <optional>
#include <span>
#include <string_view>

namespace pigmora {

// Whether a line BEGIN_DATA_FORMAT stands within the first 200 lines and a
// line BEGIN_DATA after it.
bool isCgatsFile(std::span<const std::string_view> lines);

// The rows of the file's lines (decoded to UTF-8 and split at CR, LF and
// CR LF, as for text tables).
//
// Name: SAMPLE_NAME, else SAMPLE_ID, else SampleID (the first that is not
// empty). Values:
//  - LAB_L LAB_A LAB_B as written, when the data set says they are D50/2°
//    (WEIGHTING_FUNCTION "ILLUMINANT, D50" and "OBSERVER, 2 degree",
//    ILLUMINANT or ILLUMINATION_NAME D50 with OBSERVER or OBSERVER_ANGLE 2,
//    or the identifier CTI3); a finding when its spectrum gives a colour
//    more than 0.5 ΔE*ab away;
//  - else L*a*b* (D50, 2°) of the spectrum (fields nmNNN, SPECTRAL_NM_NNN,
//    SPECTRAL_NNN or SPEC_NNN, or SPECTRAL_NM / SPECTRAL_DEC pairs), written
//    with two decimals; values on a 0-1 scale, or 0-100 when any value of
//    the data set exceeds 1.5 (then a finding says so);
//  - else LAB_* as written when the data set names no illuminant or
//    observer (the CGATS default is D50/2°).
//
// Several data sets holding colours: rows are matched by name (the n-th
// row of a name with the n-th of that name), in the order names first
// appear. Each row takes the data set measured under `chosen`; without a
// choice, or for a name it lacks, the first present of M1, M0, M2, M3, then
// the data sets that name no condition, in file order; a row that does not
// get the condition the others get has a finding saying so. Data sets with
// no colour fields are passed over with a finding.
//
// Findings, never failures: NUMBER_OF_FIELDS or NUMBER_OF_SETS that
// disagree with what was read, a chosen condition the file lacks.
// Throws CgatsReadError naming the line: no data set, a missing
// END_DATA_FORMAT or END_DATA, a row with another number of fields than
// its format, a row without a name, a spectrum that gives no colour, or
// LAB_* under another illuminant or observer with no spectrum.
ImportedTable readCgats(std::span<const std::string_view> lines,
                        std::optional<MeasurementCondition> chosen = std::nullopt);

} // namespace pigmora
