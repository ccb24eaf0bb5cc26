/*
 * Checks that text split into lines comes out the same whichever way it arrives: as whole bytes,
 * fed to a loader in pieces, or read from a file. One table of split cases drives both the whole
 * load and the piecewise load, and the file tests use the in-memory result as their reference.
 * Around that, the tests pin what a list remembers from a load (its encoding, its decoded text,
 * the place of a NUL that ended it) and how added, cleared or forgotten lines affect each of
 * these. The last tests cover the input size limit and failed loads, after which the list must
 * still hold its earlier lines.
 */
#include "pigmora/errors.h"
#include "tests/support/lines.h"
#include "core/text/encoding.h"
#include "pigmora/linelist.h"
#include "testfiles.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace pigmora;
using pigmora::test::TempDir;
using Lines = std::vector<std::string>;

namespace {

// One input and the lines it must give. The name becomes part of the test's name, where GoogleTest
// takes only letters, digits and underscores.
struct SplitCase {
    const char *name;
    std::string bytes;
    Lines lines;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SplitCase. Without it a failure would print the raw bytes of the case.
void PrintTo(const SplitCase &c, std::ostream *os) { *os << c.name; }

class LineSplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(LineSplitTest, GivesTheLines)
{
    EXPECT_EQ(test::toStrings(LineList::fromBytes(GetParam().bytes)), GetParam().lines);
}

// Inputs holding a zero byte pass their length to std::string, because the constructor from a
// plain literal stops at the first NUL. In the last case the bytes 41 00 00 41 are the units 0041
// and 4100: the two zeros side by side belong to different units, so a search for NUL must step by
// whole units.
const SplitCase kSplitCases[] = {
    {"EmptyFile", "", {}},
    {"OnlyALineBreak", "\n", {""}},
    {"LfEnds", "a\nb\n", {"a", "b"}},
    {"CrLfEnds", "a\r\nb\r\n", {"a", "b"}},
    {"CrEnds", "a\rb\r", {"a", "b"}},
    {"MixedEndsNoFinalBreak", "a\r\n\rb\nc", {"a", "", "b", "c"}},
    {"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
    {"EmptyLinesBetweenCrLf", "\r\n\r\n\r\nx", {"", "", "", "x"}},
    {"BlanksAndTabsKept", " a\t \t", {" a\t \t"}},
    {"LongLinesPastTheSixteenByteScan", std::string(40, 'a') + "\r\n" + std::string(17, 'b'),
     {std::string(40, 'a'), std::string(17, 'b')}},
    {"NulEndsTheText", std::string("a\nb\0c\nd\n", 8), {"a", "b"}},
    {"NulAtLineStart", std::string("a\n\0b", 4), {"a"}},
    {"MarkNotInFirstLine", "\xEF\xBB\xBFName\n", {"Name"}},
    {"Utf16LELines", std::string("\xFF\xFEx\0\r\0\n\0y\0", 10), {"x", "y"}},
    {"Utf16TextBecomesUtf8", std::string("\xFE\xFF\0\xE9\x20\xAC", 6), {"\u00E9\u20AC"}},
    {"BytesAfterTheNulAreNeitherReadNorChecked", std::string("a\nb\0\xFF\xFE", 6), {"a", "b"}},
    {"Utf16NulUnitEndsTheText", std::string("\xFF\xFEx\0\0\0\0\xDC", 8), {"x"}},
    {"Utf16ZeroBytesOfTwoUnitsAreNoNul", std::string("\xFF\xFE" "A\0\0A", 6), {"A\u4100"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, LineSplitTest, testing::ValuesIn(kSplitCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The text of a load in pieces, or what it threw.
std::string loadedInPieces(std::string_view bytes, std::size_t piece)
{
    // A failure is turned into text as well, so that a load that throws can be compared with one
    // that succeeds, offset and reason included.
    try {
        LineList::Loader loader(std::int64_t(bytes.size()));
        // Empty input feeds nothing at all, so finish() must also work on a loader that was given
        // no bytes.
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            loader.feed(bytes.substr(at, piece));
        const LineList list = loader.finish();
        std::string nul;
        if (const std::optional<LineList::NulEnd> end = list.nulEnd())
            nul = " NUL at " + std::to_string(end->offset) + ", " + std::to_string(end->bytesAfter) + " after";
        // The encoding is part of the result because a mark cut between two pieces could leave the
        // lines right and the encoding wrong. Little-endian and big-endian are not told apart
        // here.
        return test::joined(list, '|') + (list.encoding() == TextEncoding::Utf8 ? " utf-8" : " utf-16") + nul;
    } catch (const DecodeError &e) {
        return "DecodeError at " + std::to_string(e.byteOffset()) + ": " + e.reason();
    }
}

// A file handed over in pieces of any size loads as it does whole: marks,
// breaks, NULs and sequences cut between two pieces.
TEST_P(LineSplitTest, AlsoInPieces)
{
    // The reference is the whole input fed as one piece; max() keeps the piece size above zero for
    // the empty case.
    const std::string whole = loadedInPieces(GetParam().bytes, std::max<std::size_t>(GetParam().bytes.size(), 1));
    // Pieces of 1 cut every CR LF and every multi-byte sequence. Pieces of 3 hand over a UTF-8
    // mark whole, while 1 and 2 split it.
    for (const std::size_t piece : {1, 2, 3, 5})
        EXPECT_EQ(loadedInPieces(GetParam().bytes, piece), whole) << "pieces of " << piece;
}

// What a NUL cut off is known: where it stood in the file, and how many
// bytes came after it when the size is known.
TEST(LineListTest, TheNulThatEndsTheTextIsPlaced)
{
    // Offsets count from the start of the file, mark included: in EF BB BF 61 00 the NUL is at 4.
    // In UTF-16 the NUL is a unit of two bytes, so with 8 bytes and the NUL at 4, 8 - 6 = 2 bytes
    // come after it.
    const struct {
        std::string bytes;
        std::optional<std::int64_t> offset;
        std::int64_t bytesAfter;
    } cases[] = {
        {"a\nb\n", std::nullopt, 0},
        {std::string("a\nb\0c\nd\n", 8), 3, 4},
        {std::string("\xEF\xBB\xBF" "a\0", 5), 4, 0},
        {std::string("\xFF\xFEx\0\0\0\0\xDC", 8), 4, 2},
        {std::string("\0", 1), 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        const std::optional<LineList::NulEnd> end = LineList::fromBytes(c.bytes).nulEnd();
        // Has to be an ASSERT: the lines below dereference c.offset, which is empty when no NUL is
        // expected.
        ASSERT_EQ(end.has_value(), c.offset.has_value());
        if (!end)
            continue;
        EXPECT_EQ(end->offset, *c.offset);
        EXPECT_EQ(end->bytesAfter, c.bytesAfter);
    }
    // Handed over without a size, the bytes after it are not counted.
    LineList::Loader loader;
    loader.feed(std::string("a\0bc", 4));
    const LineList unsized = loader.finish();
    ASSERT_TRUE(unsized.nulEnd());
    // -1 stands for an unknown count, which keeps it apart from 0, a NUL that was the last byte.
    EXPECT_EQ(unsized.nulEnd()->bytesAfter, -1);
}

TEST(LineListLoaderTest, FailuresInPiecesAsWhole)
{
    // A lead byte with nothing after it, a three-byte sequence broken off by a z, and a high
    // surrogate followed by an ordinary A. Each is found only on looking past the bad start, which
    // may lie in the next piece.
    for (const std::string &bytes : {std::string("ok\n\xC3"), std::string("a\xE2\x82z\n"),
                                    std::string("\xFF\xFE\x00\xD8\x41\x00", 6)}) {
        const std::string whole = loadedInPieces(bytes, bytes.size());
        // Without this check the comparison below would also pass if both ways of loading wrongly
        // succeeded.
        EXPECT_TRUE(whole.starts_with("DecodeError")) << whole;
        for (const std::size_t piece : {1, 2, 4})
            EXPECT_EQ(loadedInPieces(bytes, piece), whole);
    }
}

// Meanwhile the lines that have ended can be read; one whose break may
// still be half of a CR LF counts as ended.
TEST(LineListLoaderTest, LinesCompleteSoFar)
{
    LineList::Loader loader;
    loader.feed("\xEF\xBB\xBFName\tL*\nPANTONE 1\r");
    EXPECT_EQ(test::toStrings(loader.lines()), (Lines{"Name\tL*", "PANTONE 1"}));
    // The LF completes the CR LF begun in the piece before and must not add an empty line. PANTONE
    // 2 has no break yet, so it is held back.
    loader.feed("\nPANTONE 2");
    EXPECT_EQ(test::toStrings(loader.lines()), (Lines{"Name\tL*", "PANTONE 1"}));
    // The first CR ends PANTONE 2 and the second ends an empty line. As the text then stops right
    // after a break, finish() has no further line to add.
    loader.feed("\r\r");
    EXPECT_EQ(test::toStrings(loader.lines()), (Lines{"Name\tL*", "PANTONE 1", "PANTONE 2", ""}));
    EXPECT_EQ(test::toStrings(loader.finish()), (Lines{"Name\tL*", "PANTONE 1", "PANTONE 2", ""}));
}

TEST(LineListTest, IndexOfComparesWholeLinesIgnoringCase)
{
    const LineList list = test::linesOf({"intro", "NAME\tl*\tA*\tB*", "Name\tL*\ta*\tb*"});
    EXPECT_EQ(list.indexOf("Name\tL*\ta*\tb*"), 1);
    EXPECT_EQ(list.indexOf("Name"), -1);
    EXPECT_EQ(test::linesOf({"Name\tL*\ta*\tb* "}).indexOf("Name\tL*\ta*\tb*"), -1);
    EXPECT_EQ(test::linesOf({"\u00C9t\u00E9"}).indexOf("\u00E9T\u00C9"), 0);
    // Case is folded but accents are not dropped.
    EXPECT_EQ(test::linesOf({"Ete"}).indexOf("\u00C9te"), -1);
    // Folding may change a character's length in UTF-8: the Kelvin sign is a k.
    EXPECT_EQ(test::linesOf({"\u212Aelvin"}).indexOf("kELVIN"), 0);
}

TEST(LineListTest, AtOutsideTheListThrowsTheIndexError)
{
    const LineList list = test::linesOf({"a", "b", "c"});
    EXPECT_EQ(list.at(2), "c");
    try {
        (void)list.at(3);
        // FAIL() returns from the test rather than throwing, so the handler below does not catch
        // it.
        FAIL();
    } catch (const ListIndexError &e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (3)");
    }
}

TEST(LineListTest, BytesCarryTheRememberedEncodingAndLfAfterEveryLine)
{
    EXPECT_EQ(test::linesOf({"a", "b"}).toBytes(), "\xEF\xBB\xBF" "a\nb\n");
    // An empty list still writes its mark, and a list that was not loaded writes UTF-8.
    EXPECT_EQ(LineList().toBytes(), "\xEF\xBB\xBF");
    EXPECT_EQ(LineList::fromBytes("a\r\nb").toBytes(), "\xEF\xBB\xBF" "a\nb\n");
    const std::string utf16be("\xFE\xFF\0a\0\r\0b", 8);
    EXPECT_EQ(LineList::fromBytes(utf16be).toBytes(), std::string("\xFE\xFF\0a\0\n\0b\0\n", 10));
    LineList loaded = LineList::fromBytes(std::string("\xFF\xFEz\0", 4));
    // clear() drops the lines but keeps the encoding of the load, so the new line is written as
    // UTF-16 little-endian.
    loaded.clear();
    loaded.add("q");
    EXPECT_EQ(loaded.toBytes(), std::string("\xFF\xFEq\0\n\0", 6));
}

TEST(LineListTest, LinesAddedAfterALoadFollowItsLines)
{
    // Whatever ended the loaded text (a CR, a NUL, nothing), added lines stand apart.
    for (const std::string &bytes : {std::string("a\r"), std::string("a\n\0", 3), std::string("a"),
                                    std::string("a\r\n\r")}) {
        LineList list = LineList::fromBytes(bytes);
        const Lines loaded = test::toStrings(list);
        // The added line contains breaks of its own and must stay one line: add() does not split,
        // unlike a load.
        list.add("\nb\r");
        list.add("");
        Lines expected = loaded;
        expected.push_back("\nb\r");
        expected.push_back("");
        EXPECT_EQ(test::toStrings(list), expected);
        // The loaded text stays as it was read, up to and including the NUL, whatever is added
        // later.
        EXPECT_EQ(list.loadedText(), bytes);
        const LineList copy = list;
        EXPECT_EQ(test::toStrings(copy), expected);
    }
}

TEST(LineListTest, ForgettingTheLinesKeepsTheText)
{
    LineList list = LineList::fromBytes(std::string("a\r\nb\0c", 6));
    list.forgetLines();
    EXPECT_EQ(list.count(), 0);
    // The text runs to the NUL and includes it; the c after it is dropped, which leaves 5 of the 6
    // bytes.
    EXPECT_EQ(list.loadedText(), std::string("a\r\nb\0", 5));
    list.add("x");
    EXPECT_EQ(test::toStrings(list), Lines{"x"});
    EXPECT_EQ(list.loadedText(), std::string("a\r\nb\0", 5));
}

// Gives each test a temporary folder of its own; write() returns the path so that it can be passed
// straight to a load.
class LineListFileTest : public testing::Test {
protected:
    std::string write(const std::string &name, const std::string &bytes)
    {
        const std::string path = dir.filePath(name);
        test::writeFile(path, bytes);
        return path;
    }
    TempDir dir;
};

TEST_F(LineListFileTest, LargeFileDecodesAcrossReadChunks)
{
    // Multi-byte characters straddle the read boundaries at every phase.
    for (const bool utf16 : {false, true}) {
        std::string text;
        while (text.size() < 3 * (1 << 20))
            text += "PANTONE \u20AC\U0001F3A8 \u00AE\t1\t2\t3\r\n";
        std::string bytes;
        if (utf16) {
            bytes = "\xFF\xFE";
            appendEncoded(text, TextEncoding::Utf16LE, bytes);
        } else {
            bytes = "\xEF\xBB\xBF" + text;
        }
        const LineList fromFile = LineList::fromFile(write("big.txt", bytes));
        const LineList fromBytes = LineList::fromBytes(bytes);
        EXPECT_EQ(fromFile.count(), fromBytes.count());
        EXPECT_EQ(test::joined(fromFile, '\n'), test::joined(fromBytes, '\n'));
        EXPECT_EQ(fromFile.toBytes(), fromBytes.toBytes());
        // The loaded text is UTF-8 without the mark for both encodings, with its CR LF breaks as
        // they were.
        EXPECT_EQ(fromFile.loadedText(), text);
    }
}

TEST_F(LineListFileTest, LineEndsOnReadBoundariesSplitAsInMemory)
{
    // A CR LF pair or a NUL that straddles a read boundary, wherever the boundary falls.
    for (std::size_t at : {(1u << 18) - 1, 1u << 18, (1u << 18) + 1, (1u << 18) + 2, (1u << 18) + 3, (1u << 20) + 2}) {
        // The three endings put a CR LF pair, two lone CRs and a NUL at the chosen offset. The
        // expected lines come from the in-memory split.
        for (const std::string &end : {std::string("\r\nb\r"), std::string("\r\rb"), std::string("\0\nb", 3)}) {
            const std::string bytes = std::string(at, 'a') + end;
            const LineList fromFile = LineList::fromFile(write("edge.txt", bytes));
            EXPECT_EQ(test::toStrings(fromFile), test::toStrings(LineList::fromBytes(bytes))) << "at " << at;
        }
    }
}

TEST_F(LineListFileTest, Utf16NulOnAReadBoundaryEndsTheText)
{
    // Reads start after the first three bytes, so the mark and one text byte
    // come first and a unit may straddle the boundary. A lone low surrogate
    // after the NUL would fail the load if it were read.
    for (std::size_t units : {(1u << 17) - 2, (1u << 17) - 1, 1u << 17, (1u << 17) + 1}) {
        std::string bytes("\xFF\xFE");
        for (std::size_t i = 0; i < units; ++i)
            bytes += std::string("a\0", 2);
        // A NUL unit, then the lone low surrogate DC00, whose two bytes are the ones counted as
        // coming after.
        bytes += std::string("\0\0\0\xDC", 4);
        const LineList list = LineList::fromFile(write("ends-at-nul.txt", bytes));
        EXPECT_EQ(test::toStrings(list), Lines{std::string(units, 'a')}) << units << " units";
        ASSERT_TRUE(list.nulEnd());
        EXPECT_EQ(list.nulEnd()->offset, std::int64_t(2 + 2 * units));
        EXPECT_EQ(list.nulEnd()->bytesAfter, 2);
    }
}

struct LimitCase {
    const char *name;
    std::string bytes;
    bool fits;
};

void PrintTo(const LimitCase &c, std::ostream *os) { *os << c.name; }

class InputSizeLimitTest : public LineListFileTest, public testing::WithParamInterface<LimitCase> {
protected:
    // The limit is read from the environment, which the whole process shares, so TearDown takes it
    // away again for the tests that follow.
    void SetUp() override { test::setEnvironment("PIGMORA_MAX_INPUT_BYTES", "16"); }
    void TearDown() override { test::setEnvironment("PIGMORA_MAX_INPUT_BYTES", nullptr); }
};

TEST_P(InputSizeLimitTest, MoreBytesBeforeTheNulAreRefused)
{
    const LimitCase &c = GetParam();
    const std::string path = write("in.txt", c.bytes);
    for (const bool fromFile : {true, false}) {
        // The list starts with a line of its own, to show that a refused load leaves it in place.
        LineList list = test::linesOf({"kept"});
        try {
            fromFile ? list.loadFromFile(path) : list.loadFromBytes(c.bytes);
            EXPECT_TRUE(c.fits) << "from file: " << fromFile;
        } catch (const FileReadError &e) {
            EXPECT_FALSE(c.fits) << "from file: " << fromFile;
            EXPECT_EQ(e.reason(), "too large: more than 16 bytes, the input size limit");
            EXPECT_EQ(test::toStrings(list), Lines{"kept"});
        }
    }
}

// The limit counts bytes of the file, mark included: 3 + 14 = 17 is one too many. A NUL found
// within the first 16 bytes ends the count, so 109 bytes with a NUL at offset 8 fit, while a NUL
// at offset 16 comes too late.
const LimitCase kLimitCases[] = {
    {"ExactlyTheLimit", "0123456789abcdef", true},
    {"OneByteOver", "0123456789abcdefg", false},
    {"TheMarkCounts", "\xEF\xBB\xBF" "0123456789abcd", false},
    {"NulWithinTheLimit", std::string("01234567\0", 9) + std::string(100, 'x'), true},
    {"NulJustPastTheLimit", std::string("0123456789abcdef\0", 17), false},
    {"Utf16BytesCount", std::string("\xFF\xFE") + std::string(14, 'a') + "b", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, InputSizeLimitTest, testing::ValuesIn(kLimitCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(LineListFileTest, LoadFailuresLeaveTheListAsItWas)
{
    LineList list = test::linesOf({"kept"});
    try {
        list.loadFromFile(dir.filePath("absent.txt"));
        FAIL();
    } catch (const FileReadError &e) {
        EXPECT_TRUE(e.notFound());
        EXPECT_EQ(e.reason(), "no such file");
    }
    try {
        list.loadFromFile(write("bad.txt", "ok\nP\xAE\n"));
        FAIL();
    } catch (const DecodeError &e) {
        // The offset is into the file, not the line: o, k, LF and P take 0 to 3, so the bad byte
        // is at 4.
        EXPECT_EQ(e.byteOffset(), 4);
    }
    EXPECT_EQ(test::toStrings(list), Lines{"kept"});
    try {
        list.loadFromFile(dir.path());
        FAIL();
    } catch (const FileReadError &e) {
        EXPECT_EQ(e.reason(), "is a folder");
    }
}

} // namespace
