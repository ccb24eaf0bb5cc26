#pragma once
// The two forms of the spot-colour lines, the rule that says which table
// rows become lines, and what a save writes.
#include <string_view>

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

// What a save writes, for the refusal to replace a colour file.
enum class WrittenFile {
    SpotColourFile, // spot-colour lines, either form
    CheckReport,    // the converter's --check report
    ColourTable,    // the colour table itself (the converter's --table)
};

} // namespace pigmora
