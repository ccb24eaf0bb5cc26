#pragma once
// Characters a text holds that no one sees where it is shown: controls
// (Unicode Cc) and format characters (Cf), which take in zero-width spaces
// and joiners and the marks that turn the direction of text around.
#include <string>
#include <string_view>

namespace pigmora {

// Whether a byte of the text may begin such a character: a control byte or
// one of a sequence beyond ASCII. Most names have none, and need no more.
inline bool mayHoldHiddenCharacters(std::string_view text)
{
    // Without a branch a byte, so the loop runs many bytes at a time.
    bool found = false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        found |= byte < 0x20 || byte >= 0x7F;
    }
    return found;
}

// The hidden characters of UTF-8 text, each once, in the order they come:
// "U+202E, U+202C"; empty when there are none.
std::string hiddenCodePoints(std::string_view text);

} // namespace pigmora
