#pragma once
// Letter case ignored as the window's Qt ignores it: simple case folding, one
// code point at a time (tools/generate_casefold_table.cpp makes the table).
#include <string>
#include <string_view>

namespace pigmora {

// The simple case folding of a code point; itself when it has none.
char32_t foldCase(char32_t codePoint);

// Whether two UTF-8 texts are equal once every code point is folded.
bool equalIgnoringCase(std::string_view a, std::string_view b);

// Appends the text with every code point folded.
void appendCaseFolded(std::string_view text, std::string &out);

// Appends the text with the code points of the Basic Multilingual Plane
// folded and those beyond it kept, as folding UTF-16 unit by unit does: the
// repeated-name check has always compared names that way.
void appendCaseFoldedBmp(std::string_view text, std::string &out);

} // namespace pigmora
