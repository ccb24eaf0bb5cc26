#pragma once
// The colours of converted rows and the report of the converter's --check,
// shared by the converter and the page.
#include "colour/srgb.h"
#include "core/check/checks.h"
#include "pigmora/linelist.h"
#include "core/model/rows.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace pigmora {

// How a row's Lab, as its line writes it, is shown: clipped to sRGB.
struct RowColour {
    colour::Rgb8 rgb;
    bool inGamut = true;
};

// Visits each of rows (colour-table indexes) in order with its words and
// its colour, none when a value is not a number. The words are valid during
// the call only.
using RowColourVisitor =
    std::function<void(std::size_t index, const WordList &words, const std::optional<RowColour> &colour)>;
void forEachRowColour(const LineList &table, std::span<const std::uint32_t> rows, const RowColourVisitor &visit);

// The lines of the --check report, tab-separated: the header line, then for
// each converted row its line, name, L*, a*, b* as written, the measurement
// condition its values came from, #RRGGBB, in or out of sRGB, and its
// findings joined with "; ". Colour and gamut stay empty when a value is not
// a number; the line, for a file without lines (swatch exchange); the
// condition, when the file names none. The caller writes them (UTF-8, no
// mark).
void writeCheckReport(const std::function<void(std::string_view line)> &addLine, const LineList &table,
                      const TableCheck &check, const TableOrigin &origin);

} // namespace pigmora
