/*
 * Exercises the writing of spot-colour files on real files in a temporary folder. Expected results
 * are whole byte strings, so the byte order mark, the line breaks and the encoding are pinned
 * exactly. The append tests put a file in place, add the one line "new" and read the outcome back.
 * The failure tests look for the exception and, where an earlier file exists, also check that its
 * bytes are untouched. Two further tests cover telling one file from another and reporting a full
 * disk.
 */
#include "conversion/errors.h"
#include "conversion/spotcolourfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace pigmora;

namespace {

// gtest builds a new fixture object for each test, so each has a folder of its own and fixed names
// such as out.csv cannot clash. QTemporaryDir removes the folder when the fixture is destroyed.
class SpecialColourFileTest : public testing::Test {
protected:
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
    // A file that cannot be opened reads as "<missing>" and not as empty bytes, so an absent file
    // cannot pass for an empty one.
    static QByteArray read(const QString &p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper, not
    // the calling test. The QFile is closed on return, so the bytes are on hand for the code under
    // test.
    static void write(const QString &p, const QByteArray &bytes)
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
};

TEST_F(SpecialColourFileTest, NoLinesGiveTheMarkAlone)
{
    writeSpecialColourFile(path("out.csv"), {}, false);
    EXPECT_EQ(read(path("out.csv")), QByteArray("\xEF\xBB\xBF"));
}

TEST_F(SpecialColourFileTest, ReplacesAnExistingFileWithoutAppend)
{
    // The length is given because the string holds NULs, which would end it early. The old file is
    // UTF-16LE, yet the result is UTF-8: without append, nothing of the old file is kept, not even
    // its encoding.
    write(path("out.csv"), QByteArray("\xFF\xFEo\0l\0d\0", 8));
    writeSpecialColourFile(path("out.csv"), {"n1", "n2"}, false);
    EXPECT_EQ(read(path("out.csv")), QByteArray("\xEF\xBB\xBFn1\nn2\n"));
}

struct AppendCase {
    const char *name;
    QByteArray existing; // "<none>": no file
    QByteArray expected;
};

// gtest finds this by argument-dependent lookup and prints the case's name instead of a dump of
// the struct.
void PrintTo(const AppendCase &c, std::ostream *os) { *os << c.name; }

class AppendTest : public SpecialColourFileTest, public testing::WithParamInterface<AppendCase> {};

TEST_P(AppendTest, MergesTheExistingLinesFirst)
{
    const QString target = path("out.csv");
    // The marker keeps "no file" apart from the empty file, which is really created with zero
    // bytes.
    if (GetParam().existing != "<none>")
        write(target, GetParam().existing);
    writeSpecialColourFile(target, {"new"}, true);
    EXPECT_EQ(read(target), GetParam().expected);
}

// In the CR case the literal is split after the mark because a hex escape swallows every hex digit
// that follows, and "\xBFa" would be one escape. The UTF-16 lengths count the mark and two bytes a
// unit: "o", a break, "new" and a break are 6 units, so 2 + 12 = 14.
const AppendCase kAppendCases[] = {
    {"MissingFileIsCreated", "<none>", "\xEF\xBB\xBFnew\n"},
    {"EmptyFile", "", "\xEF\xBB\xBFnew\n"},
    {"Utf8WithoutMarkGainsTheMark", "old\n", "\xEF\xBB\xBFold\nnew\n"},
    {"MissingFinalBreakIsSupplied", "\xEF\xBB\xBFold", "\xEF\xBB\xBFold\nnew\n"},
    {"CrLfAndCrBecomeLf", "a\r\nb\rc", "\xEF\xBB\xBF" "a\nb\nc\nnew\n"},
    {"Utf16LEStaysUtf16LE", QByteArray("\xFF\xFEo\0\r\0\n\0", 8), QByteArray("\xFF\xFEo\0\n\0n\0e\0w\0\n\0", 14)},
    {"Utf16BEStaysUtf16BE", QByteArray("\xFE\xFF\0o", 4), QByteArray("\xFE\xFF\0o\0\n\0n\0e\0w\0\n", 14)},
};

INSTANTIATE_TEST_SUITE_P(Cases, AppendTest, testing::ValuesIn(kAppendCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SpecialColourFileTest, UndecodableExistingFileIsNeitherMergedNorLost)
{
    // 0xAE on its own is a continuation byte without a lead byte, so this is not valid UTF-8.
    const QByteArray old("old \xAE line\n");
    write(path("out.csv"), old);
    EXPECT_THROW(writeSpecialColourFile(path("out.csv"), {"new"}, true), OutputFileError);
    EXPECT_EQ(read(path("out.csv")), old);
}

// Lines added after a colour table or a CxF3 document would spoil the input
// and make no spot-colour file either.
TEST_F(SpecialColourFileTest, AppendRefusesAFileThatIsNoSpotColourFile)
{
    const struct {
        const char *name;
        QByteArray existing;
        const char *looksLike; // nullptr: a spot-colour file, appended to
    } cases[] = {
        {"colour table", "Name\tL*\ta*\tb*\nPANTONE 1\t1\t2\t3\n", "a PANTONE colour table"},
        {"colour table, header in other case", "\xEF\xBB\xBFname\tl*\tA*\tB*\r\n", "a PANTONE colour table"},
        {"CxF3 document",
         "<?xml version=\"1.0\"?>\n<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\">\n</cc:CxF>\n",
         "a CxF3 document"},
        {"CxF3 root on the first line",
         "<CxF xmlns=\"http://colorexchangeformat.com/CxF3-core\" a=\"1\"></CxF>", "a CxF3 document"},
        {"header further down is a spot-colour file's line", "PANTONE 1,1,2,3\nName\tL*\ta*\tb*\n", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        write(path("out.csv"), c.existing);
        // Only a header on the first line marks a colour table: in this case the same header
        // stands on line two, and appending must work.
        if (!c.looksLike) {
            EXPECT_NO_THROW(writeSpecialColourFile(path("out.csv"), {"new"}, true));
            continue;
        }
        try {
            writeSpecialColourFile(path("out.csv"), {"new"}, true);
            // ADD_FAILURE does not return, so the checks below and the remaining cases still run.
            ADD_FAILURE() << "appended";
        } catch (const NotASpotColourFileError &e) {
            EXPECT_EQ(e.message(), path("out.csv") + QStringLiteral(" looks like ") + QLatin1String(c.looksLike)
                                       + QStringLiteral(", not a spot-colour file: nothing appended to it; "
                                                        "choose the spot-colour file to add to"));
        }
        EXPECT_EQ(read(path("out.csv")), c.existing);
        // The folder must hold nothing but the target, so a refused append may leave no temporary
        // file behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.csv"});
    }
}

TEST_F(SpecialColourFileTest, SameFileWhateverThePathsSpelling)
{
    write(path("in.txt"), "x\n");
    write(path("other.txt"), "x\n");
    ASSERT_TRUE(QFile::link(path("in.txt"), path("symlink.txt")));
    // A hard link is a second name of equal standing, so resolving paths would not reveal that
    // both names lead to one file.
    ASSERT_EQ(::link(QFile::encodeName(path("in.txt")).constData(),
                     QFile::encodeName(path("hardlink.txt")).constData()),
              0);
    const QString in = path("in.txt");
    EXPECT_TRUE(isSameFile(in, in));
    EXPECT_TRUE(isSameFile(in, dir.path() + QStringLiteral("/./in.txt")));
    EXPECT_TRUE(isSameFile(in, path("symlink.txt")));
    EXPECT_TRUE(isSameFile(path("hardlink.txt"), in));
    EXPECT_FALSE(isSameFile(in, path("other.txt"))); // equal bytes, another file
    EXPECT_FALSE(isSameFile(in, path("missing.txt")));
    // A file that does not exist is not the same as anything, not even under an identical path.
    EXPECT_FALSE(isSameFile(path("missing.txt"), path("missing.txt")));
}

TEST_F(SpecialColourFileTest, UnreadableExistingFileIsNeitherMergedNorLost)
{
    // Permission bits do not stop root from reading, so the expected failure would not occur.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    write(path("out.csv"), "old\n");
    QFile::setPermissions(path("out.csv"), QFileDevice::WriteOwner);
    EXPECT_THROW(writeSpecialColourFile(path("out.csv"), {"new"}, true), OutputFileError);
    // Reading must be allowed again, or read() would give "<missing>" instead of the old bytes.
    QFile::setPermissions(path("out.csv"), QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    EXPECT_EQ(read(path("out.csv")), QByteArray("old\n"));
}

TEST_F(SpecialColourFileTest, FailedWriteKeepsThePreviousFile)
{
    // A folder in the way of the target, and a target in a folder that does not exist.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken")));
    EXPECT_THROW(writeSpecialColourFile(path("taken"), {"x"}, false), OutputFileError);
    EXPECT_THROW(writeSpecialColourFile(path("no/such/folder/out.csv"), {"x"}, false), OutputFileError);

    // An abandoned writer (a conversion that failed midway) leaves the old bytes.
    write(path("out.csv"), "old\n");
    {
        // The inner scope matters: the writer has to be destroyed, with a line added and nothing
        // more called, before the file is checked.
        SpecialColourFileWriter writer(path("out.csv"), false);
        writer.addLine(u"half");
    }
    EXPECT_EQ(read(path("out.csv")), QByteArray("old\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.csv"});
}

TEST_F(SpecialColourFileTest, FullDiskReportsAndKeepsNothingHalfWritten)
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    // Writing to /dev/full fails with "no space left". Unbuffered passes that error on at once;
    // otherwise QFile could hold the bytes and report success.
    QFile full(QStringLiteral("/dev/full"));
    ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    LineEncoder encoder(TextEncoding::Utf8, &full);
    // This call stands outside EXPECT_THROW, so the error is expected from flush() and not from
    // adding the line.
    encoder.addLine(u"line");
    EXPECT_THROW(encoder.flush(), OutputFileError);
}

} // namespace
