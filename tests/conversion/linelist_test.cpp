/*
 * Checks how a list of lines is split from bytes, searched, written back and loaded from a file.
 * Loading takes the encoding from the byte-order mark, ends the text at the first NUL and splits
 * at LF, CR or CR LF; the list remembers the encoding for toBytes. The file tests compare with the
 * in-memory load of the same bytes or with a known result, at lengths chosen around read
 * boundaries. The rest cover the input size limit and failed loads, which must leave the list
 * unchanged.
 */
#include "conversion/errors.h"
#include "conversion/linelist.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pigmora;

namespace {

struct SplitCase {
    const char *name;
    QByteArray bytes;
    QStringList lines;
};

void PrintTo(const SplitCase &c, std::ostream *os) { *os << c.name; }

class LineSplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(LineSplitTest, GivesTheLines)
{
    EXPECT_EQ(LineList::fromBytes(GetParam().bytes).toStringList(), GetParam().lines);
}

// A final line break does not open another line, so an empty file gives no lines and a lone break
// gives one empty line. Bytes with an embedded NUL need an explicit length, because QByteArray
// would otherwise stop at the first NUL of the literal. In the last case the bytes 41 00 00 41
// have two zeros in a row, but they belong to the units 0041 and 4100, so no unit is NUL.
const SplitCase kSplitCases[] = {
    {"EmptyFile", "", {}},
    {"OnlyALineBreak", "\n", {QString()}},
    {"LfEnds", "a\nb\n", {"a", "b"}},
    {"CrLfEnds", "a\r\nb\r\n", {"a", "b"}},
    {"CrEnds", "a\rb\r", {"a", "b"}},
    {"MixedEndsNoFinalBreak", "a\r\n\rb\nc", {"a", "", "b", "c"}},
    {"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
    {"BlanksAndTabsKept", " a\t \t", {" a\t \t"}},
    {"NulEndsTheText", QByteArray("a\nb\0c\nd\n", 8), {"a", "b"}},
    {"NulAtLineStart", QByteArray("a\n\0b", 4), {"a"}},
    {"MarkNotInFirstLine", "\xEF\xBB\xBFName\n", {"Name"}},
    {"Utf16LELines", QByteArray("\xFF\xFEx\0\r\0\n\0y\0", 10), {"x", "y"}},
    {"BytesAfterTheNulAreNeitherReadNorChecked", QByteArray("a\nb\0\xFF\xFE", 6), {"a", "b"}},
    {"Utf16NulUnitEndsTheText", QByteArray("\xFF\xFEx\0\0\0\0\xDC", 8), {"x"}},
    {"Utf16ZeroBytesOfTwoUnitsAreNoNul", QByteArray("\xFF\xFE" "A\0\0A", 6), {QString::fromUtf16(u"A\u4100")}},
};

INSTANTIATE_TEST_SUITE_P(Cases, LineSplitTest, testing::ValuesIn(kSplitCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LineListTest, IndexOfComparesWholeLinesIgnoringCase)
{
    // Index 1 wins over the exact spelling at 2, since case is ignored and the first match counts.
    // Case folding reaches beyond ASCII, but accents still make a difference.
    const LineList list = LineList::fromLines({"intro", "NAME\tl*\tA*\tB*", "Name\tL*\ta*\tb*"});
    EXPECT_EQ(list.indexOf(u"Name\tL*\ta*\tb*"), 1);
    EXPECT_EQ(list.indexOf(u"Name"), -1);
    EXPECT_EQ(LineList::fromLines({"Name\tL*\ta*\tb* "}).indexOf(u"Name\tL*\ta*\tb*"), -1);
    EXPECT_EQ(LineList::fromLines({QString::fromUtf8("\u00C9t\u00E9")}).indexOf(QString::fromUtf8("\u00E9T\u00C9")), 0);
    EXPECT_EQ(LineList::fromLines({QString::fromUtf8("Ete")}).indexOf(QString::fromUtf8("\u00C9te")), -1);
}

TEST(LineListTest, AtOutsideTheListThrowsTheIndexError)
{
    const LineList list = LineList::fromLines({"a", "b", "c"});
    EXPECT_EQ(list.at(2), u"c");
    try {
        (void)list.at(3);
        FAIL();
    } catch (const ListIndexError &e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (3)");
    }
}

TEST(LineListTest, BytesCarryTheRememberedEncodingAndLfAfterEveryLine)
{
    EXPECT_EQ(LineList::fromLines({"a", "b"}).toBytes(), QByteArray("\xEF\xBB\xBF" "a\nb\n"));
    EXPECT_EQ(LineList().toBytes(), QByteArray("\xEF\xBB\xBF"));
    EXPECT_EQ(LineList::fromBytes("a\r\nb").toBytes(), QByteArray("\xEF\xBB\xBF" "a\nb\n"));
    const QByteArray utf16be("\xFE\xFF\0a\0\r\0b", 8);
    EXPECT_EQ(LineList::fromBytes(utf16be).toBytes(), QByteArray("\xFE\xFF\0a\0\n\0b\0\n", 10));
    // clear drops the lines but keeps the encoding, so a list loaded as UTF-16LE still writes that
    // mark and two-byte units.
    LineList loaded = LineList::fromBytes(QByteArray("\xFF\xFEz\0", 4));
    loaded.clear();
    loaded.add(u"q");
    EXPECT_EQ(loaded.toBytes(), QByteArray("\xFF\xFEq\0\n\0", 6));
}

class LineListFileTest : public testing::Test {
protected:
    // Uses EXPECT because ASSERT cannot return from a function that has a result. The file closes,
    // and so flushes, when the QFile goes out of scope.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(LineListFileTest, LargeFileDecodesAcrossReadChunks)
{
    // Multi-byte characters straddle the 1 MiB read boundaries at every phase.
    QByteArray bytes("\xEF\xBB\xBF");
    while (bytes.size() < 3 * (1 << 20))
        bytes += "PANTONE \xE2\x82\xAC\xF0\x9F\x8E\xA8 \xC2\xAE\t1\t2\t3\r\n";
    const LineList fromFile = LineList::fromFile(write("big.txt", bytes));
    const LineList fromBytes = LineList::fromBytes(bytes);
    EXPECT_EQ(fromFile.count(), fromBytes.count());
    EXPECT_EQ(fromFile.join(u'\n'), fromBytes.join(u'\n'));
    EXPECT_EQ(fromFile.toBytes(), fromBytes.toBytes());
}

TEST_F(LineListFileTest, LineEndsOnReadBoundariesSplitAsInMemory)
{
    // A CR LF pair or a NUL that straddles a read boundary, wherever the boundary falls.
    for (qsizetype at : {(1 << 18) - 1, 1 << 18, (1 << 18) + 1, (1 << 18) + 2, (1 << 18) + 3, (1 << 20) + 2}) {
        // A CR at the end of one read must take an LF at the start of the next as part of the same
        // break, while a second CR is a break of its own.
        for (const QByteArray &end : {QByteArray("\r\nb\r"), QByteArray("\r\rb"), QByteArray("\0\nb", 3)}) {
            const QByteArray bytes = QByteArray(at, 'a') + end;
            const LineList fromFile = LineList::fromFile(write("edge.txt", bytes));
            EXPECT_EQ(fromFile.toStringList(), LineList::fromBytes(bytes).toStringList())
                << "at " << at << " with " << end.toHex().constData();
        }
    }
}

TEST_F(LineListFileTest, Utf16NulOnAReadBoundaryEndsTheText)
{
    // Reads start after the first three bytes, so the mark and one text byte
    // come first and a unit may straddle the boundary. A lone low surrogate
    // after the NUL would fail the load if it were read.
    for (qsizetype units : {(1 << 17) - 2, (1 << 17) - 1, 1 << 17, (1 << 17) + 1}) {
        // The mark and two bytes per unit put the NUL at offsets 262142, 262144, 262146 and
        // 262148, around the 256 KiB boundary.
        QByteArray bytes("\xFF\xFE");
        for (qsizetype i = 0; i < units; ++i)
            bytes += QByteArray("a\0", 2);
        bytes += QByteArray("\0\0\0\xDC", 4);
        const LineList list = LineList::fromFile(write("nul.txt", bytes));
        EXPECT_EQ(list.toStringList(), QStringList{QString(units, u'a')}) << units << " units";
    }
}

struct LimitCase {
    const char *name;
    QByteArray bytes;
    bool fits;
};

void PrintTo(const LimitCase &c, std::ostream *os) { *os << c.name; }

// WithParamInterface is used because the base already derives from testing::Test. The limit is set
// in the environment of the whole process, so TearDown removes it again for the tests that follow.
class InputSizeLimitTest : public LineListFileTest, public testing::WithParamInterface<LimitCase> {
protected:
    void SetUp() override { qputenv("PIGMORA_MAX_INPUT_BYTES", "16"); }
    void TearDown() override { qunsetenv("PIGMORA_MAX_INPUT_BYTES"); }
};

TEST_P(InputSizeLimitTest, MoreBytesBeforeTheNulAreRefused)
{
    const LimitCase &c = GetParam();
    const QString path = write("in.txt", c.bytes);
    for (const bool fromFile : {true, false}) {
        LineList list = LineList::fromLines({"kept"});
        try {
            fromFile ? list.loadFromFile(path) : list.loadFromBytes(c.bytes);
            EXPECT_TRUE(c.fits) << "from file: " << fromFile;
        } catch (const FileReadError &e) {
            EXPECT_FALSE(c.fits) << "from file: " << fromFile;
            EXPECT_EQ(e.reason(), QStringLiteral("too large: more than 16 bytes, the input size limit"));
            EXPECT_EQ(list.toStringList(), QStringList{"kept"});
        }
    }
}

// The mark takes 3 bytes, so 3 + 14 = 17 is refused. A NUL within the first 16 bytes ends the
// count, whatever follows it; after 16 characters it is the 17th byte itself, and the load is
// refused.
const LimitCase kLimitCases[] = {
    {"ExactlyTheLimit", "0123456789abcdef", true},
    {"OneByteOver", "0123456789abcdefg", false},
    {"TheMarkCounts", "\xEF\xBB\xBF" "0123456789abcd", false},
    {"NulWithinTheLimit", QByteArray("01234567\0", 9) + QByteArray(100, 'x'), true},
    {"NulJustPastTheLimit", QByteArray("0123456789abcdef\0", 17), false},
};

INSTANTIATE_TEST_SUITE_P(Cases, InputSizeLimitTest, testing::ValuesIn(kLimitCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(LineListFileTest, LoadFailuresLeaveTheListAsItWas)
{
    LineList list = LineList::fromLines({"kept"});
    try {
        list.loadFromFile(dir.filePath("absent.txt"));
        FAIL();
    } catch (const FileReadError &e) {
        EXPECT_TRUE(e.notFound());
    }
    try {
        list.loadFromFile(write("bad.txt", "ok\nP\xAE\n"));
        FAIL();
    } catch (const DecodeError &e) {
        // Offset 4 is the lone AE byte after o, k, LF and P. The line before it decodes well, yet
        // it must not reach the list.
        EXPECT_EQ(e.byteOffset(), 4);
    }
    EXPECT_EQ(list.toStringList(), QStringList{"kept"});
    EXPECT_THROW(list.loadFromFile(dir.path()), FileReadError);
}

} // namespace
