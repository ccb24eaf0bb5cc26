#pragma once
// The two forms of the spot-colour lines, the rule that says which table
// rows become lines, a line read back as the RIP reads it, and what a save
// writes.
#include "pigmora/linelist.h"
#include "pigmora/table.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pigmora {

enum class OutputForm {
    Csv,           // name,L,a,b
    SpecialColours // SPOTCOLOR_NAME:name; D50_LAB:L,a,b  (Wasatch 7.1 and below)
};

// How messages name a form: "the CSV form", "the special-colours form
// (Wasatch 7.1 and below)".
std::string_view formName(OutputForm form);
// The file name a save of the form proposes: "PANTONE_Color_Database.csv",
// "specialColors".
std::string_view proposedFileName(OutputForm form);

// Which table rows become lines. By default those whose names begin with
// "PANTONE" (in capitals, at the first character), the colours the RIP's
// PANTONE library knows. With allNames also every other row below the
// header line whose name (its first field, up to the first TAB) holds more
// than blanks: house colours and measured inks have names of their own.
// Lines above the header of a text table are notes, never colours.
// hint tells a person how to have every name converted, where rows are
// passed over for their names (the converter's option, the window's box);
// the rule itself never reads it.
struct NameRule {
    bool allNames = false;
    std::string_view hint;
};

// Whether the rule makes a line of the table's row (a colour-table index;
// never of line 0, the header).
bool takesRow(const LineList &table, std::int64_t row, const NameRule &names);

// A spot-colour line read back as the RIP reads it, as a person may have
// typed it: its values after the name (separated by commas; the CSV form's
// name runs to its first comma, the special-colours form's to "; D50_LAB:"),
// what the RIP would take wrongly in it, and its colour.
struct ReadBackLine {
    bool colourLine = false; // false for a line of blanks alone: no colour, and no save writes it
    WordList values;         // views into the line
    std::vector<std::string> findings;
    std::optional<ShownColour> colour; // when its three values are plain numbers
};
ReadBackLine readBack(std::string_view line);
// Its findings alone, without the colour: a view counts them for every line
// a person types or pastes.
std::vector<std::string> readBackFindings(std::string_view line);

// What a save writes, for the refusal to replace a colour file.
enum class WrittenFile {
    SpotColourFile, // spot-colour lines, either form
    CheckReport,    // the converter's --check report
    ColourTable,    // the colour table itself (the converter's --table)
};

} // namespace pigmora
