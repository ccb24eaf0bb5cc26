#pragma once
// Byte-order marks, strict decoding and encoding of the three text encodings
// our files use. Text inside the program is UTF-8. Decoding never replaces or
// skips: the first invalid byte sequence throws DecodeError with its byte
// offset in the file, the mark included.
#include "pigmora/linelist.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pigmora {


std::string_view byteOrderMark(TextEncoding encoding);

struct DetectedEncoding {
    TextEncoding encoding;
    int markLength; // 0 when the bytes carry no mark
};

// Looks at the first bytes only (three are enough); no mark means UTF-8.
DetectedEncoding detectEncoding(std::string_view firstBytes);

// Checks UTF-8 fed in pieces of any size, so a file can be checked in place
// as it is read: its bytes are its text.
class Utf8Validator {
public:
    // firstByteOffset: where the first fed byte sits in the file (after the mark).
    explicit Utf8Validator(std::int64_t firstByteOffset) : offset_(firstByteOffset) {}

    void feed(std::string_view piece); // throws DecodeError
    void finish();                     // throws when the text ended inside a sequence

private:
    [[noreturn]] void fail(std::int64_t offset) const;

    std::int64_t offset_; // file offset of the next byte to be fed
    unsigned char pending_[4] = {};
    int pendingLength_ = 0;
    std::int64_t pendingOffset_ = 0;
};

// Decodes UTF-16 fed in pieces of any size into UTF-8.
class Utf16Decoder {
public:
    Utf16Decoder(TextEncoding encoding, std::int64_t firstByteOffset)
        : little_(encoding == TextEncoding::Utf16LE), offset_(firstByteOffset) {}

    // Most bytes of UTF-8 that feed() may append for a piece.
    static std::size_t maxTextFor(std::size_t pieceBytes) { return pieceBytes / 2 * 3 + 4; }

    // Appends the piece's text to out; throws DecodeError.
    void feed(std::string_view piece, std::string &out);
    // Writes the piece's text at dest, which holds maxTextFor(piece) bytes;
    // returns one past the last byte written.
    char *feed(std::string_view piece, char *dest);
    void finish(); // throws at a lone byte or a high surrogate left waiting

private:
    bool little_;
    std::int64_t offset_; // file offset of the next byte to be fed
    int oddByte_ = -1;    // the first byte of a unit the next piece completes
    char16_t highSurrogate_ = 0;
    std::int64_t highSurrogateOffset_ = 0;
};

// Decodes a whole byte array: mark detection, then strict decoding into UTF-8.
std::string decodeStrict(std::string_view bytes, TextEncoding *detected = nullptr);

// Appends UTF-8 text in the encoding (no mark). UTF-8 is copied as it is; an
// invalid byte, which no loaded text holds, becomes U+FFFD in UTF-16.
void appendEncoded(std::string_view text, TextEncoding encoding, std::string &out);

// Most bytes appendEncoded writes for text of this many bytes.
inline std::size_t maxEncodedSize(std::size_t textBytes, TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? textBytes : textBytes * 2;
}

// Writes the encoded text at dest, which holds maxEncodedSize() bytes; returns
// one past the last byte written.
char *writeEncoded(std::string_view text, TextEncoding encoding, char *dest);

// Appends the UTF-8 form of a code point.
void appendUtf8(char32_t codePoint, std::string &out);

} // namespace pigmora
