/*
 * Pins strict decoding of UTF-8 and UTF-16 and the encoding back to bytes. Each decoding case runs
 * twice, once over the whole buffer and once byte by byte, and both runs must give the same text
 * or the same error offset. The encoding tests send text through the encoder and decoder and check
 * what becomes of a lone surrogate.
 */
#include "conversion/errors.h"
#include "conversion/textcodec.h"

#include <gtest/gtest.h>

using namespace pigmora;

namespace {

struct DecodeCase {
    const char *name;
    QByteArray bytes;
    QString text;          // expected when errorOffset < 0
    qint64 errorOffset;    // expected DecodeError offset, or -1
    // Compared only where decoding succeeds; the failing cases do not check it.
    TextEncoding encoding;
};

void PrintTo(const DecodeCase &c, std::ostream *os) { *os << c.name; }

// Taking ints lets bytes above 0x7F and zeros be listed plainly, without narrowing errors or a
// string that ends at a NUL.
QByteArray raw(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (int b : bytes)
        out.append(char(b));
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
            FAIL() << "decoded invalid bytes";
        } catch (const DecodeError &e) {
            EXPECT_EQ(e.byteOffset(), c.errorOffset) << e.what();
        }
    }
    // One byte at a time: chunk edges must not change the outcome.
    const DetectedEncoding found = detectEncoding(c.bytes);
    // The mark is skipped by the loop, but its length is handed over so that offsets still count
    // from the start of the input: in LoneContinuation, 3 mark bytes and "a" put the bad byte at
    // 4.
    StrictDecoder decoder(found.encoding, found.markLength);
    // One byte yields at most one UTF-16 unit, so the input's size is enough for the text; the 8
    // extra units are headroom.
    std::u16string out(std::size_t(c.bytes.size() + 8), u'\0');
    char16_t *end = out.data();
    try {
        for (qsizetype i = found.markLength; i < c.bytes.size(); ++i)
            end = decoder.decode(QByteArrayView(c.bytes).sliced(i, 1), end);
        // Only the end of input shows that a sequence was cut off. In TruncatedAtEnd the bytes E2
        // 82 could still be completed, so the error, at offset 1, cannot come before this call.
        decoder.finish();
        EXPECT_LT(c.errorOffset, 0);
        EXPECT_EQ(QStringView(out.data(), end - out.data()), c.text);
    } catch (const DecodeError &e) {
        EXPECT_EQ(e.byteOffset(), c.errorOffset) << e.what();
    }
}

// The offset is that of the first byte of the faulty sequence, mark included. Utf16OddByteCount
// has 2 mark bytes and one whole unit, so the stray byte is at 4. In Utf16LE, 3C D8 A8 DF is the
// pair D83C DFA8, which is U+1F3A8.
const DecodeCase kDecodeCases[] = {
    {"EmptyIsUtf8", {}, {}, -1, TextEncoding::Utf8},
    {"PlainAscii", "Name\tL*", QStringLiteral("Name\tL*"), -1, TextEncoding::Utf8},
    {"Utf8MarkDropped", raw({0xEF, 0xBB, 0xBF, 'A'}), QStringLiteral("A"), -1, TextEncoding::Utf8},
    {"SecondMarkKeptAsText", raw({0xEF, 0xBB, 0xBF, 0xEF, 0xBB, 0xBF}), QString(QChar(0xFEFF)), -1,
     TextEncoding::Utf8},
    {"Utf8MultiByte", raw({'a', 0xC2, 0xAE, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x8E, 0xA8}),
     QString::fromUtf8("a\u00AE\u20AC\U0001F3A8"), -1, TextEncoding::Utf8},
    {"Windows1252RegisteredSign", raw({'P', 0xAE, 'x'}), {}, 1, TextEncoding::Utf8},
    {"OverlongSlash", raw({'a', 'b', 0xC0, 0xAF}), {}, 2, TextEncoding::Utf8},
    {"EncodedSurrogate", raw({0xED, 0xA0, 0x80}), {}, 0, TextEncoding::Utf8},
    {"BeyondUnicode", raw({0xF4, 0x90, 0x80, 0x80}), {}, 0, TextEncoding::Utf8},
    {"TruncatedAtEnd", raw({'x', 0xE2, 0x82}), {}, 1, TextEncoding::Utf8},
    {"LoneContinuation", raw({0xEF, 0xBB, 0xBF, 'a', 0x80}), {}, 4, TextEncoding::Utf8},
    {"Utf16LE", raw({0xFF, 0xFE, 'A', 0, 0xAE, 0, 0x3C, 0xD8, 0xA8, 0xDF}),
     QString::fromUtf8("A\u00AE\U0001F3A8"), -1, TextEncoding::Utf16LE},
    {"Utf16BE", raw({0xFE, 0xFF, 0, 'A', 0x20, 0xAC}), QString::fromUtf8("A\u20AC"), -1,
     TextEncoding::Utf16BE},
    {"Utf16OddByteCount", raw({0xFF, 0xFE, 'A', 0, 'B'}), {}, 4, TextEncoding::Utf16LE},
    {"Utf16LoneHighSurrogate", raw({0xFF, 0xFE, 0x3C, 0xD8, 'A', 0}), {}, 2, TextEncoding::Utf16LE},
    {"Utf16HighSurrogateAtEnd", raw({0xFE, 0xFF, 0, 'A', 0xD8, 0x3C}), {}, 4, TextEncoding::Utf16BE},
    {"Utf16LoneLowSurrogate", raw({0xFE, 0xFF, 0xDF, 0xA8}), {}, 2, TextEncoding::Utf16BE},
};

INSTANTIATE_TEST_SUITE_P(Cases, DecodeTest, testing::ValuesIn(kDecodeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(EncodeTest, RoundTripsEveryEncoding)
{
    // The text holds characters of one, two, three and four UTF-8 bytes; the last also needs a
    // surrogate pair in UTF-16.
    const QString text = QString::fromUtf8("PANTONE 100 C,\u00AE\u20AC\U0001F3A8");
    for (TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
        // appendEncoded adds no mark of its own, and detection needs one to recognise UTF-16, so
        // the mark goes in first.
        QByteArray bytes(byteOrderMark(encoding).toByteArray());
        appendEncoded(text, encoding, bytes);
        TextEncoding detected;
        EXPECT_EQ(decodeStrict(bytes, &detected), text);
        EXPECT_EQ(detected, encoding);
    }
}

TEST(EncodeTest, UnpairedSurrogateBecomesReplacementCharacter)
{
    QString text = QStringLiteral("a");
    text.append(QChar(0xD800));
    QByteArray bytes;
    appendEncoded(text, TextEncoding::Utf8, bytes);
    // EF BF BD is U+FFFD. Encoding replaces what it cannot represent, whereas decoding throws.
    EXPECT_EQ(bytes, QByteArray("a\xEF\xBF\xBD"));
}

} // namespace
