// Warnings after a conversion, and --check with its report, as a real process.
#include "tests/cli/support.h"

#include <gtest/gtest.h>

using namespace pigmora::test;

namespace {

// The build sets this folder through a macro, so fixtures are found whatever directory the tests
// are started from.
const std::string kData = PIGMORA_CLI_TEST_DATA;

std::string fixture(const char *name)
{
    return readFile(kData + "/" + name);
}

// The findings of data/check-table.txt, as each run prints them.
std::string warnings(const std::string &input)
{
    const std::string p = "pigmora-convert: warning: " + input + ": ";
    return p + "line 3: L* \"92,8\" written as 92.8\n"
         + p + "line 5: same name as line 2\n"
         + p + "line 6: extra field \"extra\" after b* is ignored\n"
         + p + "line 7: name contains a comma: the CSV line gets extra fields\n"
         + p + "line 8: missing b*: the conversion stops at this row\n"
         + p + "line 11: L* 101 is outside 0\u2026100\n";
}

const std::string kClean("Name\tL*\ta*\tb*\nPANTONE 100 C\t92.8\t-4.05\t61.68\n");

// The conversion stops at the short row of line 8, and --check says so as it does.
const std::string kShortRowRefusal = "pigmora-convert: table.txt: line 8: List index out of bounds (3) (a PANTONE "
                                     "row needs four tab-separated fields)\n";

class CheckCliTest : public ConverterTest {
protected:
    // Each test here starts with this table in its folder, so the expected file lists below
    // include table.txt even where the test does not use it.
    void SetUp() override { writeFile(path("table.txt"), fixture("check-table.txt")); }
};

TEST_F(CheckCliTest, ReportBytesWarningsAndNothingElseWritten)
{
    // The short row makes the run end with 1, the status of a refused conversion, and not 4, the
    // status for findings alone. The report is written whole all the same, and the refusal comes
    // before the warnings on stderr.
    ProcessResult result = run({"--check", "table.txt", "report.tsv"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, std::string());
    EXPECT_EQ(result.err, kShortRowRefusal + warnings("table.txt"));
    EXPECT_EQ(readFile(path("report.tsv")), fixture("check-report.tsv"));
    // The exact list proves that --check leaves no spot-colour file and no temporary file beside
    // the report.
    EXPECT_EQ(files(), (std::vector<std::string>{"report.tsv", "table.txt"}));
}

TEST_F(CheckCliTest, ReportToStandardOutputAndTheSpecialForm)
{
    // The dash in second place sends the report to stdout, so messages must stay on stderr for the
    // bytes to match the fixture.
    ProcessResult csv = run({"--check", "--quiet", "table.txt", "-"});
    EXPECT_EQ(csv.exitCode, 1);
    EXPECT_EQ(csv.err, kShortRowRefusal) << "--quiet silences the warnings, not the refusal";
    EXPECT_EQ(csv.out, fixture("check-report.tsv"));

    // The comma only breaks CSV lines.
    ProcessResult special = run({"--check", "--form", "special", "-", "-"}, fixture("check-table.txt"));
    // Of the two dashes in this run the first is the input, read from stdin, and the second the
    // report. Messages then say "standard input" where a file name would stand.
    EXPECT_EQ(special.exitCode, 1);
    EXPECT_FALSE(contains(special.err, "comma: the CSV line")) << special.err;
    EXPECT_TRUE(contains(special.err, "pigmora-convert: warning: standard input: line 3: "));
    EXPECT_TRUE(contains(special.out, "7\tPANTONE 286, C\t23.42\t22.53\t-66.25\t\t#00309F\tout\t\n"))
        << special.out;
    EXPECT_EQ(files(), std::vector<std::string>{"table.txt"});
}

TEST_F(CheckCliTest, ExitStatus)
{
    // The statuses told apart below: 0 for no findings, 1 for an input that cannot be read or
    // converted, 2 for options that do not go together, 3 for an output that cannot be written, 4
    // for findings alone.
    writeFile(path("clean.txt"), kClean);
    writeFile(path("empty.txt"), "Name\tL*\ta*\tb*\nNote\n");
    writeFile(path("warned.txt"), kClean + "PANTONE 100 C\t1\t2\t3\n");
    std::filesystem::create_directory(fsPath(path("folder")));
    struct Row {
        const char *what;
        Arguments arguments;
        int exitCode;
        std::string err; // the whole of stderr, or its start with "..." at the end
    };
    // Where --quiet is given with findings, the status stays 4 though stderr is empty, so a script
    // can still tell. A refusal is printed even then. The "..." stands where the rest of the
    // message is left open, such as the system's own words for an error.
    const Row rows[] = {
        {"clean", {"--check", "clean.txt"}, 0, "pigmora-convert: clean.txt: 1 colour, no findings\n"},
        {"cleanWithReport", {"--check", "clean.txt", "-"}, 0, "pigmora-convert: clean.txt: 1 colour, no findings\n"},
        {"cleanQuiet", {"--check", "-q", "clean.txt"}, 0, ""},
        {"findings", {"--check", "warned.txt"}, 4, "pigmora-convert: warning: warned.txt: line 3: same name as line 2\n"},
        {"findingsQuiet", {"--check", "--quiet", "warned.txt"}, 4, ""},
        // What the conversion refuses, --check refuses in its words and status.
        {"nothingToWrite", {"--check", "empty.txt"}, 1,
         "pigmora-convert: empty.txt: no colour name begins with \"PANTONE\": nothing to write "
         "(1 colour passed over; only names that begin with \"PANTONE\", in capitals, are converted; "
         "--all-names converts every name)\n"},
        {"shortRowQuiet", {"--check", "--quiet", "table.txt"}, 1, kShortRowRefusal},
        {"missingInput", {"--check", "gone.txt"}, 1, "pigmora-convert: gone.txt: cannot read: ..."},
        {"withAppend", {"--check", "--append", "table.txt", "r.tsv"}, 2,
         "pigmora-convert: --check cannot be combined with --append or --table\n..."},
        {"withTable", {"--check", "--table", "table.txt", "r.tsv"}, 2, "pigmora-convert: --check cannot..."},
        {"reportInMissingFolder", {"--check", "clean.txt", "nowhere/r.tsv"}, 3,
         "pigmora-convert: nowhere/r.tsv: " + missingFolderWords() + "..."},
        {"reportOverAFolder", {"--check", "clean.txt", "folder"}, 3, "pigmora-convert: folder: ..."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        ProcessResult result = run(row.arguments);
        EXPECT_EQ(result.exitCode, row.exitCode) << result.err;
        // The three dots are cut off before comparing: "pigmora-convert: folder: ..." asks only
        // that stderr starts with "pigmora-convert: folder: ". An expected text without them, the
        // empty one included, must match whole.
        if (row.err.ends_with("..."))
            EXPECT_TRUE(result.err.starts_with(row.err.substr(0, row.err.size() - 3))) << result.err;
        else
            EXPECT_EQ(result.err, row.err);
        // Checked after each row, so a refused run that left r.tsv behind would fail under its own
        // name. The list leaves out the folder made above.
        EXPECT_EQ(files(), (std::vector<std::string>{"clean.txt", "empty.txt", "table.txt", "warned.txt"}));
    }
}

TEST_F(CheckCliTest, ConversionWarnsAfterWritingTheSameBytes)
{
    // Drop the short row so the conversion completes.
    std::string table = fixture("check-table.txt");
    table = replaced(table, "PANTONE Short\t50\t0\n", "note\t50\t0\n");
    writeFile(path("table.txt"), table);
    std::string expectedWarnings = warnings("table.txt");
    expectedWarnings = replaced(
        expectedWarnings, "pigmora-convert: warning: table.txt: line 8: missing b*: the conversion stops at this row\n",
        "");

    ProcessResult loud = run({"table.txt", "loud.csv"});
    EXPECT_EQ(loud.exitCode, 0);
    EXPECT_EQ(loud.err, expectedWarnings);
    ProcessResult quiet = run({"--quiet", "table.txt", "quiet.csv"});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.err, std::string());
    const std::string written = readFile(path("loud.csv"));
    EXPECT_EQ(written, readFile(path("quiet.csv")));
    EXPECT_TRUE(written.starts_with("\xEF\xBB\xBFPANTONE 100 C,92.8,-4.05,61.68\nPANTONE 101 C,92.8,-4.05,61.68\n"));
    EXPECT_TRUE(contains(written, "\nPANTONE 286, C,23.42,22.53,-66.25\n"));

    // Standard output carries the file alone.
    ProcessResult piped = run({"table.txt", "-"});
    EXPECT_EQ(piped.exitCode, 0);
    // Equal to the file byte for byte, mark included; the warnings go to stderr, so they cannot
    // get into a pipe.
    EXPECT_EQ(piped.out, written);
    EXPECT_EQ(piped.err, expectedWarnings);
}

TEST_F(CheckCliTest, NoWarningsWhenTheConversionFails)
{
    // This is the table with the short row still in it. Unlike --check, which prints the refusal
    // and the findings, a failed conversion prints the refusal without any warning.
    ProcessResult result = run({"table.txt", "out.csv"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_FALSE(contains(result.err, "warning")) << result.err;
    EXPECT_TRUE(contains(result.err, "line 8: List index out of bounds (3)")) << result.err;
    EXPECT_FALSE(exists(path("out.csv")));
}

TEST_F(CheckCliTest, AppendWarnsAboutNamesAlreadyInTheFile)
{
    writeFile(path("clean.txt"), kClean + "PANTONE 200 C\t1\t2\t3\n");
    // The second name differs from the table's in case only and must still count as the same. The
    // first has no match and must give no warning.
    const std::string existing = utf8File({"PANTONE 300 C,1,2,3", "pantone 100 c,92.8,-4.05,61.68"});
    writeFile(path("out.csv"), existing);
    ProcessResult result = run({"--append", "clean.txt", "out.csv"});
    EXPECT_EQ(result.exitCode, 0);
    // The two line numbers belong to different files: the first is the row in clean.txt, the one
    // in brackets the line in out.csv. The warning does not hold the row back, and the status
    // stays 0.
    EXPECT_EQ(result.err, "pigmora-convert: warning: clean.txt: line 2: \"PANTONE 100 C\" is already "
                          "in the file (line 2)\n");
    // The old bytes stay as they were, and the added lines follow without a second byte-order
    // mark.
    EXPECT_EQ(readFile(path("out.csv")),
              existing + "PANTONE 100 C,92.8,-4.05,61.68\nPANTONE 200 C,1,2,3\n");
}

// Rows a person meant converted but wrote otherwise are counted and named,
// under --check and after a conversion alike; a name as a spreadsheet
// quotes it is read as its text.
TEST_F(CheckCliTest, ColoursPassedOverForTheirNamesAreNamed)
{
    writeFile(path("t.txt"), "Name\tL*\ta*\tb*\n"
                             "PANTONE 100 C\t92.8\t-4.05\t61.68\n"
                             "Pantone 286 C\t23.42\t22.53\t-66.25\n"
                             " PANTONE 802 C\t87\t-80\t70\n"
                             "\"PANTONE 185 C \"\"neu\"\"\"\t47.72\t70.28\t44.42\n"
                             "note: passed over without a word\n");
    const std::string p = "pigmora-convert: warning: t.txt: ";
    const std::string warned =
        p + "2 of 4 colours skipped: their names do not begin with \"PANTONE\"; --all-names converts every name\n"
        + p + "line 3: name \"Pantone 286 C\" does not begin with \"PANTONE\" in capitals: the row is passed over\n"
        + p + "line 4: name \" PANTONE 802 C\" begins with a blank: the row is passed over\n";
    const ProcessResult check = run({"--check", "t.txt", "-"});
    // The same findings give 4 under --check but 0 after a conversion, which did write its file.
    EXPECT_EQ(check.exitCode, 4);
    EXPECT_EQ(check.err, warned);
    EXPECT_TRUE(contains(check.out, "\n5\tPANTONE 185 C \"neu\"\t47.72\t70.28\t44.42\t")) << check.out;

    const ProcessResult converted = run({"t.txt", "-"});
    EXPECT_EQ(converted.exitCode, 0);
    EXPECT_EQ(converted.err, warned);
    EXPECT_EQ(converted.out, utf8File({"PANTONE 100 C,92.8,-4.05,61.68", "PANTONE 185 C \"neu\",47.72,70.28,44.42"}));
}

// What no one sees in a name is named; a report cell a spreadsheet would
// run gets an apostrophe there and says so, while the spot-colour file
// keeps the name as it stands.
TEST_F(CheckCliTest, HiddenCharactersAndFormulaCells)
{
    writeFile(path("t.txt"), "Name\tL*\ta*\tb*\n"
                             "PANTONE \u202Eevil\u202C C\t50\t-0.5\t0\n"
                             "=HYPERLINK(\"http://x\")\t50\t0\t0\n"
                             "PANTONE 2\t50\t@x\t0\n");
    const ProcessResult check = run({"--check", "--all-names", "t.txt", "-"});
    EXPECT_EQ(check.exitCode, 4);
    // Two warnings only: the apostrophe is a matter of the report, so stderr does not mention it.
    EXPECT_EQ(check.err, "pigmora-convert: warning: t.txt: line 2: name holds invisible or direction-control "
                         "characters (U+202E, U+202C): the RIP gets them, no one sees them\n"
                         "pigmora-convert: warning: t.txt: line 4: a* \"@x\" is not a number\n");
    const std::string report = check.out;
    // The a* value -0.5 begins with a minus sign but is a number, so it gets no apostrophe.
    EXPECT_TRUE(contains(report, "\n2\tPANTONE \u202Eevil\u202C C\t50\t-0.5\t0\t")) << report;
    EXPECT_TRUE(contains(report, "\n3\t'=HYPERLINK(\"http://x\")\t50\t0\t0\t\t#777777\tin\tName "
                                 "\"=HYPERLINK(\"http://x\")\" is written with a leading apostrophe in this report: a "
                                 "spreadsheet would run it as a formula\n"))
        << report;
    // With a* unreadable there is no colour to compute, so the sRGB and Gamut cells stay empty.
    // Two findings on one row share the last cell, parted by a semicolon.
    EXPECT_TRUE(contains(report, "\n4\tPANTONE 2\t50\t'@x\t0\t\t\t\ta* \"@x\" is not a number; a* \"@x\" is written "
                                 "with a leading apostrophe in this report: a spreadsheet would run it as a formula\n"))
        << report;

    const ProcessResult converted = run({"--all-names", "--quiet", "t.txt", "-"});
    EXPECT_EQ(converted.exitCode, 0);
    EXPECT_EQ(converted.out, utf8File({"PANTONE \u202Eevil\u202C C,50,-0.5,0", "=HYPERLINK(\"http://x\"),50,0,0",
                                       "PANTONE 2,50,@x,0"}));
}

// The first NUL ends the text; what it cut off is said, counted where the
// size is known.
TEST_F(CheckCliTest, TextAfterANulIsSaidToBeUnread)
{
    // The header takes 14 bytes and the first row 16, so the NUL stands at offset 30 with 16 bytes
    // after it. It is added as a std::string of length 1 because a literal appended as a C string
    // would end at the NUL and lose it.
    const std::string table = "Name\tL*\ta*\tb*\nPANTONE 1\t1\t2\t3\n" + std::string(1, '\0') + "PANTONE 2\t1\t2\t3\n";
    writeFile(path("t.txt"), table);
    const ProcessResult file = run({"--check", "t.txt"});
    EXPECT_EQ(file.exitCode, 4);
    EXPECT_EQ(file.err, "pigmora-convert: warning: t.txt: the text ends at a NUL byte at byte offset 30; the 16 "
                        "bytes after it were not read\n");
    // The size of a pipe is not known beforehand, so this message gives the offset but no count of
    // unread bytes.
    const ProcessResult piped = run({"--check", "-"}, table);
    EXPECT_EQ(piped.exitCode, 4);
    EXPECT_EQ(piped.err, "pigmora-convert: warning: standard input: the text ends at a NUL byte at byte offset 30; "
                         "what follows it was not read\n");
    // The first 31 bytes are offsets 0 to 30, so the NUL is the last byte.
    const ProcessResult endsThere = run({"--check", "-"}, table.substr(0, 31));
    EXPECT_EQ(endsThere.exitCode, 0) << "a NUL that ends the file cuts nothing off";
}

// The line of a CxF3 row is where its object's start tag begins.
TEST_F(CheckCliTest, CxfFindingsNameTheObjectsLine)
{
    const std::string document =
        "<?xml version=\"1.0\"?>\n"
        "<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"\n"
        "><cc:Resources><cc:ObjectCollection>\n"
        "<cc:Object Name=\"Grey\"><cc:ColorValues><cc:ColorCIELab>"
        "<cc:L>50</cc:L><cc:A>0</cc:A><cc:B>0</cc:B></cc:ColorCIELab></cc:ColorValues></cc:Object>\n"
        "<cc:Object\n   Name=\"PANTONE 1 C\">\n"
        "  <cc:ColorValues><cc:ColorCIELab><cc:L>50,5</cc:L><cc:A>0</cc:A><cc:B>0</cc:B>"
        "</cc:ColorCIELab></cc:ColorValues></cc:Object>\n"
        "</cc:ObjectCollection></cc:Resources></cc:CxF>\n";
    writeFile(path("in.cxf"), document);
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
    const std::vector<std::string> found = realFixtures("xrite-colorport-target-144", ".cxf");
    // The skip returns from the test, so front() below is not reached with an empty list.
    if (found.empty())
        GTEST_SKIP() << "no real fixtures at " << sourcePath(PIGMORA_REAL_FIXTURES);
    const std::string input = found.front();
    ProcessResult result = run({"--check", input});
    // With nothing to write the refusal decides the status, 1 and not 4. The 144 names are summed
    // up in one warning instead of being listed one by one.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "pigmora-convert: " + input + ": no colour name begins with \"PANTONE\": nothing to write "
                              "(144 colours passed over; only names that begin with \"PANTONE\", in capitals, are "
                              "converted; --all-names converts every name)\n"
                              "pigmora-convert: warning: " + input + ": 144 of 144 colours skipped: their names do "
                              "not begin with \"PANTONE\"; --all-names converts every name\n");
}

} // namespace
