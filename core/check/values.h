#pragma once
// What a value of a row, or of a spot-colour line, is found to be: a number
// within its range, a number written with a decimal comma, or no number; and
// the texts of the findings about missing, extra and hidden parts.
#include "colour/lab.h"
#include "core/model/rows.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pigmora {

// A plain decimal number: an optional sign, digits with at most one point,
// blanks around allowed; no exponent, no thousands separator.
std::optional<double> plainDecimal(std::string_view text);

// The number a value is written as: a plain decimal number, or a number
// written with a decimal comma, which the line holds with a point.
std::optional<double> writtenNumber(std::string_view value);

// The L*, a* and b* of a table row as its line is written, when it has four
// fields and all three are written as numbers.
std::optional<colour::Lab> rowLab(std::string_view row);
std::optional<colour::Lab> rowLab(const WordList &words);

// What is wrong with the value of L* (index 0), a* or b* as it stands,
// added to found. A table row's values and a typed line's are judged alike.
void valueFindings(std::string_view value, std::size_t index, std::vector<std::string> &found);

// "missing b*" and the like, for a name followed by valueCount values.
std::string missingValuesText(std::size_t valueCount);
// "extra field "3"" or "extra fields "4", "5"": the words from first on.
std::string extraFieldsList(const WordList &words, std::size_t first);
// The hidden characters of a name, as a finding's text; empty when it has none.
std::string hiddenCharactersFinding(std::string_view name);

} // namespace pigmora
