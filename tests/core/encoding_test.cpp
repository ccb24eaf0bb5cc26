/*
 * Checks that UTF-8 and UTF-16 bytes decode to the expected text or fail at the expected byte, and
 * that encoded text decodes back unchanged. The decoding cases sit in one table, and a single
 * parameterised test runs each of them twice: as a whole buffer, then one byte at a time through
 * the streaming classes. Both routes are held to the same expected text or error offset. The
 * encoding tests go the other way, from UTF-8 text to bytes.
 */
#include "pigmora/errors.h"
#include "core/text/encoding.h"

#include <gtest/gtest.h>

using namespace pigmora;

namespace {

struct DecodeCase {
    const char *name;
    std::string bytes;
    std::string text;          // expected, in UTF-8, when errorOffset < 0
    std::int64_t errorOffset;  // expected DecodeError offset, or -1
    // Compared only for cases that decode; a failing case is judged by its offset alone.
    TextEncoding encoding;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the bytes
// of the struct.
void PrintTo(const DecodeCase &c, std::ostream *os) { *os << c.name; }

// Takes ints because a braced list of char would reject values such as 0xEF as narrowing where
// char is signed. Zero bytes are kept too, which the UTF-16 cases need.
std::string raw(std::initializer_list<int> bytes)
{
    std::string out;
    for (int b : bytes)
        out.push_back(char(b));
    return out;
}

class DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, WholeAndByteByByteAgree)
{
    const DecodeCase &c = GetParam();
    // Whole buffer.
    if (c.errorOffset < 0) {
        TextEncoding detected;
        EXPECT_EQ(decodeStrict(c.bytes, &detected), c.text);
        EXPECT_EQ(detected, c.encoding);
    } else {
        try {
            decodeStrict(c.bytes);
            // FAIL returns from the test body, so the byte-by-byte half does not run after this.
            FAIL() << "decoded invalid bytes";
        } catch (const DecodeError &e) {
            EXPECT_EQ(e.byteOffset(), c.errorOffset) << e.what();
        }
    }
    // One byte at a time: piece edges must not change the outcome.
    const DetectedEncoding found = detectEncoding(c.bytes);
    // The streaming classes get the body without its mark, and the mark's length as their starting
    // offset, so that errors count from the start of the buffer. In LoneContinuation the bad byte
    // is at 1 in the body, and 3 + 1 gives the expected 4.
    const std::string_view body = std::string_view(c.bytes).substr(std::size_t(found.markLength));
    std::string out;
    try {
        if (found.encoding == TextEncoding::Utf8) {
            Utf8Validator validator(found.markLength);
            for (std::size_t i = 0; i < body.size(); ++i)
                validator.feed(body.substr(i, 1));
            // A sequence cut off by the end of input shows only here, since more bytes could still
            // have followed the last feed.
            validator.finish();
            // The validator gives no output of its own; valid UTF-8 is already the text.
            out = body;
        } else {
            Utf16Decoder decoder(found.encoding, found.markLength);
            for (std::size_t i = 0; i < body.size(); ++i)
                decoder.feed(body.substr(i, 1), out);
            decoder.finish();
        }
        // Reached only when nothing was thrown, so a case that expects an error fails here.
        EXPECT_LT(c.errorOffset, 0);
        EXPECT_EQ(out, c.text);
    } catch (const DecodeError &e) {
        // A case that should decode has -1 here, which makes an unexpected error fail too.
        EXPECT_EQ(e.byteOffset(), c.errorOffset) << e.what();
    }
}

// Offsets name the first byte of the bad sequence or unit, with the mark counted. Nine UTF-16
// units after a two-byte mark put the lone surrogate at 2 + 9 * 2 = 20.
const DecodeCase kDecodeCases[] = {
    {"EmptyIsUtf8", {}, {}, -1, TextEncoding::Utf8},
    {"PlainAscii", "Name\tL*", "Name\tL*", -1, TextEncoding::Utf8},
    {"Utf8MarkDropped", raw({0xEF, 0xBB, 0xBF, 'A'}), "A", -1, TextEncoding::Utf8},
    {"SecondMarkKeptAsText", raw({0xEF, 0xBB, 0xBF, 0xEF, 0xBB, 0xBF}), "\uFEFF", -1, TextEncoding::Utf8},
    {"Utf8MultiByte", raw({'a', 0xC2, 0xAE, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x8E, 0xA8}),
     "a\u00AE\u20AC\U0001F3A8", -1, TextEncoding::Utf8},
    {"Windows1252RegisteredSign", raw({'P', 0xAE, 'x'}), {}, 1, TextEncoding::Utf8},
    {"OverlongSlash", raw({'a', 'b', 0xC0, 0xAF}), {}, 2, TextEncoding::Utf8},
    {"EncodedSurrogate", raw({0xED, 0xA0, 0x80}), {}, 0, TextEncoding::Utf8},
    {"BeyondUnicode", raw({0xF4, 0x90, 0x80, 0x80}), {}, 0, TextEncoding::Utf8},
    {"TruncatedAtEnd", raw({'x', 0xE2, 0x82}), {}, 1, TextEncoding::Utf8},
    {"LoneContinuation", raw({0xEF, 0xBB, 0xBF, 'a', 0x80}), {}, 4, TextEncoding::Utf8},
    // Past the sixteen-byte runs the ASCII scan takes at once.
    {"InvalidAfterLongAscii", std::string(37, 'a') + raw({0xFF}), {}, 37, TextEncoding::Utf8},
    {"Utf16LE", raw({0xFF, 0xFE, 'A', 0, 0xAE, 0, 0x3C, 0xD8, 0xA8, 0xDF}), "A\u00AE\U0001F3A8", -1,
     TextEncoding::Utf16LE},
    {"Utf16BE", raw({0xFE, 0xFF, 0, 'A', 0x20, 0xAC}), "A\u20AC", -1, TextEncoding::Utf16BE},
    {"Utf16LEAsciiRunThenSurrogates",
     raw({0xFF, 0xFE, 'a', 0, 'b', 0, 'c', 0, 'd', 0, 'e', 0, 0x3C, 0xD8, 0xA8, 0xDF, 'f', 0}),
     "abcde\U0001F3A8f", -1, TextEncoding::Utf16LE},
    {"Utf16OddByteCount", raw({0xFF, 0xFE, 'A', 0, 'B'}), {}, 4, TextEncoding::Utf16LE},
    // After units read eight bytes at a time: the offset is still the unit's.
    {"Utf16LoneSurrogateAfterAsciiRuns",
     raw({0xFF, 0xFE, 'a', 0, 'b', 0, 'c', 0, 'd', 0, 'e', 0, 'f', 0, 'g', 0, 'h', 0, 'i', 0, 0x00, 0xDC}), {}, 20,
     TextEncoding::Utf16LE},
    {"Utf16BEHighSurrogateAfterAsciiRuns",
     raw({0xFE, 0xFF, 0, 'a', 0, 'b', 0, 'c', 0, 'd', 0xD8, 0x3C, 0, 'e'}), {}, 10, TextEncoding::Utf16BE},
    {"Utf16LoneHighSurrogate", raw({0xFF, 0xFE, 0x3C, 0xD8, 'A', 0}), {}, 2, TextEncoding::Utf16LE},
    {"Utf16HighSurrogateAtEnd", raw({0xFE, 0xFF, 0, 'A', 0xD8, 0x3C}), {}, 4, TextEncoding::Utf16BE},
    {"Utf16LoneLowSurrogate", raw({0xFE, 0xFF, 0xDF, 0xA8}), {}, 2, TextEncoding::Utf16BE},
};

INSTANTIATE_TEST_SUITE_P(Cases, DecodeTest, testing::ValuesIn(kDecodeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(EncodeTest, RoundTripsEveryEncoding)
{
    // The last three characters take two, three and four bytes in UTF-8, and the final one needs a
    // surrogate pair in UTF-16.
    const std::string text = "PANTONE 100 C,\u00AE\u20AC\U0001F3A8";
    for (TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
        std::string bytes(byteOrderMark(encoding));
        appendEncoded(text, encoding, bytes);
        TextEncoding detected;
        EXPECT_EQ(decodeStrict(bytes, &detected), text);
        EXPECT_EQ(detected, encoding);
    }
}

TEST(EncodeTest, InvalidUtf8BecomesReplacementCharacterInUtf16)
{
    std::string bytes;
    appendEncoded("a\xFF", TextEncoding::Utf16BE, bytes);
    // The length is given because the expected bytes begin with a zero, which would otherwise end
    // the string at once. The invalid byte comes out as FF FD, U+FFFD in big-endian order.
    EXPECT_EQ(bytes, std::string("\0a\xFF\xFD", 4));
}

} // namespace
