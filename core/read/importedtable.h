#pragma once
// What a reader of a measurement or swatch file gives: colour-table rows in
// file order, with where each came from and what the reader noticed, so the
// checks and the report can name the file's own lines (or byte offsets).
#include "pigmora/errors.h"
#include "pigmora/table.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pigmora {

struct ImportedRow {
    // As the row's fields are written: no TAB, CR or LF (each became a blank).
    std::string name, L, a, b;
    std::int64_t line = 0;        // file line from 1 (CGATS); 0 where files have no lines
    std::int64_t byteOffset = -1; // start of the row's block (ASE); -1 where files have lines
    std::optional<MeasurementCondition> condition; // what the values were measured under, if the file says
    std::vector<std::string> findings;             // this row's own, e.g. Lab that differs from its spectrum
};

struct ImportedFinding {
    std::int64_t line = 0; // file line from 1 it is about; 0 for the file as a whole
    std::string text;
};

struct ImportedTable {
    std::vector<ImportedRow> rows;
    std::vector<ImportedFinding> findings; // about the file, not one row
    // The measurement conditions the file names, in file order: a choice is
    // worth offering only when there are two or more.
    std::vector<MeasurementCondition> conditions;
};

// name TAB L TAB a TAB b: the row as a colour-table line.
std::string colourTableLine(const ImportedRow &row);

// The file cannot be read as a CGATS measurement file.
class CgatsReadError : public Error {
public:
    CgatsReadError(std::int64_t line, std::string reason);
    std::int64_t line() const noexcept { return line_; } // from 1; 0 for the file as a whole
    const std::string &reason() const noexcept { return reason_; }

private:
    std::int64_t line_;
    std::string reason_;
};

// The bytes are not a complete, consistent swatch exchange file.
class AseReadError : public Error {
public:
    AseReadError(std::int64_t byteOffset, std::string reason);
    std::int64_t byteOffset() const noexcept { return byteOffset_; }
    const std::string &reason() const noexcept { return reason_; }

private:
    std::int64_t byteOffset_;
    std::string reason_;
};

} // namespace pigmora
