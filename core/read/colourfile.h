#pragma once
// One way to read a colour file of any kind: a PANTONE text table, a CxF3
// document, a CGATS measurement file or an Adobe swatch exchange file. The
// result is the colour table every front end converts and checks, where
// each row came from, and what the reader noticed. The window, the
// converter and the page all read through here, so a file reads the same
// in each.
#include "pigmora/progress.h"
#include "pigmora/table.h"
#include "pigmora/table.h"
#include "pigmora/linelist.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pigmora {

class InputSource;

struct ColourFileOptions {
    // The measurement condition asked for (CxF3 and CGATS). Without one,
    // or for a colour that lacks it: M1, else M0, M2, M3, else the values
    // that name none.
    std::optional<MeasurementCondition> condition;
    // CxF3 only: the bar's width over the collection's child nodes, and
    // before that over the share of the document parsed.
    ProgressCallback progress;
    ProgressCallback parsing;
};

struct ColourFile {
    // FileKind::TextTable, FileKind::Cxf3, FileKind::Cgats, FileKind::Ase, or FileKind::None when
    // the file is none of them (then the rest is empty, but for the finding
    // of a NUL that ended the text with bytes after it: see origin).
    FileKind kind = FileKind::None;
    // The header line, then one row per colour: name TAB L TAB a TAB b. A
    // text table is the file's lines as they are.
    LineList table;
    // Where each row came from (file line or byte offset), the condition
    // its values were measured under, and the reader's findings (a chosen
    // condition the file lacks among them; first, when a NUL ended the text
    // before the file's end, how many bytes after it were not read).
    TableOrigin origin;
    // The measurement conditions the file holds, M0 to M3 in that order: a
    // choice is worth offering when there are two or more.
    std::vector<MeasurementCondition> conditions;
    // The one the table was read under, when the file holds any: the one
    // asked for if held, else the first held of M1, M0, M2, M3.
    std::optional<MeasurementCondition> condition;
};

// The bytes of a file, whole, as read from disk or handed to the page. A
// text file's bytes are read as the line list reads them (the mark, strict
// decoding, the first NUL ending the text); a swatch exchange file is told
// by its first bytes, "ASEF", before that. No file is touched.
// Throws DecodeError, CxfReadError, CgatsReadError, AseReadError: each an
// input problem, its message saying where.
ColourFile readColourBytes(std::string_view bytes, const ColourFileOptions &options = {});

// The same for bytes already loaded as lines (LineList::Loader), when they
// do not begin as a swatch exchange file does.
ColourFile readColourLines(LineList lines, const ColourFileOptions &options = {});

// The same from a file or standard input, read once. Throws FileReadError
// too (also past inputSizeLimit()).
ColourFile readColourFile(InputSource &source, const ColourFileOptions &options = {});
ColourFile readColourFile(const std::string &path, const ColourFileOptions &options = {});

} // namespace pigmora
