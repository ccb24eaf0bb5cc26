#pragma once
// A spot-colour line read back as the RIP reads it, and what the checks
// find in it: a line a person typed into the window's output view, or the
// lines of the file Append adds to.
#include "colour/lab.h"
#include "core/model/rows.h"
#include "pigmora/linelist.h"
#include "pigmora/table.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pigmora {

// Append: rows whose names the existing special-colour file already holds
// (either form), added to the findings in table order.
void checkAgainstExistingFile(std::vector<Finding> &findings, const LineList &table,
                              const TableOrigin &origin, const LineList &existingFile,
                              const NameRule &names = {});

// A line of a spot-colour file read back as the RIP reads it: the name, and
// the values after it. The special-colours form's name runs from its prefix
// to "; D50_LAB:", the CSV form's to its first comma; the values are
// separated by commas.
struct SpotColourLine {
    std::string_view name;
    WordList values;
};
// Nothing for a line of blanks alone.
std::optional<SpotColourLine> readSpotColourLine(std::string_view line);

// What the checks find in one spot-colour line, as a person may have typed
// it into the window's output view: values that are no numbers or out of
// range, missing or extra values. lab holds the colour when all three values
// are numbers.
struct LineCheck {
    std::optional<SpotColourLine> line; // nothing for a blank line
    std::optional<colour::Lab> lab;
    std::vector<std::string> findings;
};
LineCheck checkSpotColourLine(std::string_view line);

} // namespace pigmora
