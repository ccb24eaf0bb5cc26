// Warnings after a conversion, and --check with its report, as a real process.
#include "process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pigmora::test;

namespace {

const QString kData = QStringLiteral(PIGMORA_CLI_TEST_DATA);

QByteArray fixture(const char *name)
{
    return readBytes(kData + u'/' + QLatin1String(name));
}

// The findings of data/check-table.txt, as each run prints them.
QByteArray warnings(const QByteArray &input)
{
    const QByteArray p = "pigmora-convert: warning: " + input + ": ";
    return p + "line 3: L* \"92,8\" written as 92.8\n"
         + p + "line 5: same name as line 2\n"
         + p + "line 6: extra field \"extra\" after b* is ignored\n"
         + p + "line 7: name contains a comma: the CSV line gets extra fields\n"
         + p + "line 8: missing b*: the conversion stops at this row\n"
         + p + "line 11: L* 101 is outside 0\u2026100\n";
}

const QByteArray kClean("Name\tL*\ta*\tb*\nPANTONE 100 C\t92.8\t-4.05\t61.68\n");

class CheckCliTest : public testing::Test {
protected:
    void SetUp() override { writeBytes(path("table.txt"), fixture("check-table.txt")); }
    QString path(const QString &name) const { return dir.filePath(name); }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
    ProcessResult run(const QStringList &arguments, const QByteArray &input = {})
    {
        return runConvert(arguments, dir.path(), input);
    }
    QTemporaryDir dir;
};

TEST_F(CheckCliTest, ReportBytesWarningsAndNothingElseWritten)
{
    ProcessResult result = run({"--check", "table.txt", "report.tsv"});
    EXPECT_EQ(result.exitCode, 4);
    EXPECT_EQ(result.out, QByteArray());
    EXPECT_EQ(result.err, warnings("table.txt"));
    EXPECT_EQ(readBytes(path("report.tsv")), fixture("check-report.tsv"));
    EXPECT_EQ(files(), (QStringList{"report.tsv", "table.txt"}));
}

TEST_F(CheckCliTest, ReportToStandardOutputAndTheSpecialForm)
{
    ProcessResult csv = run({"--check", "--quiet", "table.txt", "-"});
    EXPECT_EQ(csv.exitCode, 4);
    EXPECT_EQ(csv.err, QByteArray());
    EXPECT_EQ(csv.out, fixture("check-report.tsv"));

    // The comma only breaks CSV lines.
    ProcessResult special = run({"--check", "--form", "special", "-", "-"}, fixture("check-table.txt"));
    EXPECT_EQ(special.exitCode, 4);
    EXPECT_FALSE(special.err.contains("comma: the CSV line")) << special.err.constData();
    EXPECT_TRUE(special.err.contains("pigmora-convert: warning: standard input: line 3: "));
    EXPECT_TRUE(special.out.contains("7\tPANTONE 286, C\t23.42\t22.53\t-66.25\t\t#00309F\tout\t\n"))
        << special.out.constData();
    EXPECT_EQ(files(), QStringList{"table.txt"});
}

TEST_F(CheckCliTest, ExitStatus)
{
    writeBytes(path("clean.txt"), kClean);
    writeBytes(path("empty.txt"), "Name\tL*\ta*\tb*\nNote\n");
    QDir(dir.path()).mkdir("folder");
    struct Row {
        const char *what;
        QStringList arguments;
        int exitCode;
        QByteArray err; // the whole of stderr, or its start with "..." at the end
    };
    const Row rows[] = {
        {"clean", {"--check", "clean.txt"}, 0, "pigmora-convert: clean.txt: 1 colour, no findings\n"},
        {"cleanWithReport", {"--check", "clean.txt", "-"}, 0, "pigmora-convert: clean.txt: 1 colour, no findings\n"},
        {"cleanQuiet", {"--check", "-q", "clean.txt"}, 0, ""},
        {"findingsQuiet", {"--check", "--quiet", "table.txt"}, 4, ""},
        {"wholeTable", {"--check", "empty.txt"}, 4,
         "pigmora-convert: warning: empty.txt: no colour name begins with \"PANTONE\": nothing to write "
         "(1 colour passed over; only names that begin with \"PANTONE\", in capitals, are converted; "
         "--all-names converts every name)\n"},
        {"missingInput", {"--check", "gone.txt"}, 1, "pigmora-convert: gone.txt: cannot read: ..."},
        {"withAppend", {"--check", "--append", "table.txt", "r.tsv"}, 2,
         "pigmora-convert: --check cannot be combined with --append or --table\n..."},
        {"withTable", {"--check", "--table", "table.txt", "r.tsv"}, 2, "pigmora-convert: --check cannot..."},
        {"reportInMissingFolder", {"--check", "clean.txt", "nowhere/r.tsv"}, 3,
         "pigmora-convert: nowhere/r.tsv: No such file or directory..."},
        {"reportOverAFolder", {"--check", "clean.txt", "folder"}, 3, "pigmora-convert: folder: ..."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        ProcessResult result = run(row.arguments);
        EXPECT_EQ(result.exitCode, row.exitCode) << result.err.constData();
        if (row.err.endsWith("..."))
            EXPECT_TRUE(result.err.startsWith(row.err.chopped(3))) << result.err.constData();
        else
            EXPECT_EQ(result.err, row.err);
        EXPECT_EQ(files(), (QStringList{"clean.txt", "empty.txt", "table.txt"}));
    }
}

TEST_F(CheckCliTest, ConversionWarnsAfterWritingTheSameBytes)
{
    // Drop the short row so the conversion completes.
    QByteArray table = fixture("check-table.txt");
    table.replace("PANTONE Short\t50\t0\n", "note\t50\t0\n");
    writeBytes(path("table.txt"), table);
    QByteArray expectedWarnings = warnings("table.txt");
    expectedWarnings.replace(
        "pigmora-convert: warning: table.txt: line 8: missing b*: the conversion stops at this row\n", "");

    ProcessResult loud = run({"table.txt", "loud.csv"});
    EXPECT_EQ(loud.exitCode, 0);
    EXPECT_EQ(loud.err, expectedWarnings);
    ProcessResult quiet = run({"--quiet", "table.txt", "quiet.csv"});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.err, QByteArray());
    const QByteArray written = readBytes(path("loud.csv"));
    EXPECT_EQ(written, readBytes(path("quiet.csv")));
    EXPECT_TRUE(written.startsWith("\xEF\xBB\xBFPANTONE 100 C,92.8,-4.05,61.68\nPANTONE 101 C,92.8,-4.05,61.68\n"));
    EXPECT_TRUE(written.contains("\nPANTONE 286, C,23.42,22.53,-66.25\n"));

    // Standard output carries the file alone.
    ProcessResult piped = run({"table.txt", "-"});
    EXPECT_EQ(piped.exitCode, 0);
    EXPECT_EQ(piped.out, written);
    EXPECT_EQ(piped.err, expectedWarnings);
}

TEST_F(CheckCliTest, NoWarningsWhenTheConversionFails)
{
    ProcessResult result = run({"table.txt", "out.csv"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_FALSE(result.err.contains("warning")) << result.err.constData();
    EXPECT_TRUE(result.err.contains("line 8: List index out of bounds (3)")) << result.err.constData();
    EXPECT_FALSE(QFile::exists(path("out.csv")));
}

TEST_F(CheckCliTest, AppendWarnsAboutNamesAlreadyInTheFile)
{
    writeBytes(path("clean.txt"), kClean + "PANTONE 200 C\t1\t2\t3\n");
    const QByteArray existing = utf8File({"PANTONE 300 C,1,2,3", "pantone 100 c,92.8,-4.05,61.68"});
    writeBytes(path("out.csv"), existing);
    ProcessResult result = run({"--append", "clean.txt", "out.csv"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "pigmora-convert: warning: clean.txt: line 2: \"PANTONE 100 C\" is already "
                          "in the file (line 2)\n");
    EXPECT_EQ(readBytes(path("out.csv")),
              existing + "PANTONE 100 C,92.8,-4.05,61.68\nPANTONE 200 C,1,2,3\n");
}

// The line of a CxF3 row is where its object's start tag begins.
TEST_F(CheckCliTest, CxfFindingsNameTheObjectsLine)
{
    const QByteArray document =
        "<?xml version=\"1.0\"?>\n"
        "<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"\n"
        "><cc:Resources><cc:ObjectCollection>\n"
        "<cc:Object Name=\"Grey\"><cc:ColorValues><cc:ColorCIELab>"
        "<cc:L>50</cc:L><cc:A>0</cc:A><cc:B>0</cc:B></cc:ColorCIELab></cc:ColorValues></cc:Object>\n"
        "<cc:Object\n   Name=\"PANTONE 1 C\">\n"
        "  <cc:ColorValues><cc:ColorCIELab><cc:L>50,5</cc:L><cc:A>0</cc:A><cc:B>0</cc:B>"
        "</cc:ColorCIELab></cc:ColorValues></cc:Object>\n"
        "</cc:ObjectCollection></cc:Resources></cc:CxF>\n";
    writeBytes(path("in.cxf"), document);
    ProcessResult result = run({"--check", "in.cxf", "-"});
    EXPECT_EQ(result.exitCode, 4);
    EXPECT_EQ(result.err,
              "pigmora-convert: warning: in.cxf: 1 of 2 colours skipped: its name does not begin "
              "with \"PANTONE\"; --all-names converts every name\n"
              "pigmora-convert: warning: in.cxf: line 5: L* \"50,5\" written as 50.5\n");
    // The start tag begins on line 5 and ends on line 6.
    EXPECT_EQ(result.out, "Line\tName\tL*\ta*\tb*\tCondition\tsRGB\tGamut\tWarnings\n"
                          "5\tPANTONE 1 C\t50.5\t0\t0\t\t#787878\tin\tL* \"50,5\" written as 50.5\n");
}

TEST_F(CheckCliTest, RealDocumentWithoutPantoneNames)
{
    const QDir real(QStringLiteral(PIGMORA_REAL_FIXTURES));
    const QStringList found = real.entryList({"xrite-colorport-target-144*.cxf"}, QDir::Files);
    if (found.isEmpty())
        GTEST_SKIP() << "no real fixtures at " << real.path().toStdString();
    const QString input = real.filePath(found.first());
    ProcessResult result = run({"--check", input});
    EXPECT_EQ(result.exitCode, 4);
    const QByteArray p = "pigmora-convert: warning: " + input.toUtf8() + ": ";
    EXPECT_EQ(result.err, p + "144 of 144 colours skipped: their names do not begin with \"PANTONE\"; "
                                  "--all-names converts every name\n"
                              + p + "no colour name begins with \"PANTONE\": nothing to write (144 colours "
                                    "passed over; only names that begin with \"PANTONE\", in capitals, are "
                                    "converted; --all-names converts every name)\n");
}

} // namespace
