// pigmora-convert as a real process on real files.
#include "tests/cli/support.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

using namespace pigmora::test;

namespace {

// The shared input of most tests below, which run the program and compare exit status, messages
// and file bytes with what kCsv or kSpecial prescribe. Two rows leave the plain layout: "note"
// carries no values and must give no output line, and the PANTONE 185 C row has an empty cell
// between two tabs that must be dropped, so that 47.72 is still read as L*. Changing a row means
// changing both expected outputs with it.
const std::string kTable("Name\tL*\ta*\tb*\n"
                        "PANTONE 100 C\t92.8\t-4.05\t61.68\n"
                        "note\n"
                        "PANTONE 185 C\t\t47.72\t70.28\t44.42\n");
// The CSV form of kTable: two lines for four input lines, because the header and the "note" row
// give none. Numbers keep the digits they have in the table.
const std::string kCsv = utf8File({"PANTONE 100 C,92.8,-4.05,61.68", "PANTONE 185 C,47.72,70.28,44.42"});
// The same two colours in the special form, chosen with --form special. The values stay
// comma-separated; the name and the values sit behind their own labels.
const std::string kSpecial = utf8File({"SPOTCOLOR_NAME:PANTONE 100 C; D50_LAB:92.8,-4.05,61.68",
                                      "SPOTCOLOR_NAME:PANTONE 185 C; D50_LAB:47.72,70.28,44.42"});

using ConvertTest = ConverterTest;

// Three runs on one table. The first two leave OUTPUT out, so the form alone decides the file
// name; the third gives a name, which must win over the default while the content stays the same.
TEST_F(ConvertTest, WritesBothFormsUnderTheirDefaultNames)
{
    writeFile(path("table.txt"), kTable);
    ProcessResult csv = run({"table.txt"});
    EXPECT_EQ(csv.exitCode, 0) << csv.err;
    EXPECT_EQ(csv.err, std::string()); // no progress when stderr is not a terminal
    EXPECT_EQ(readFile(path("PANTONE_Color_Database.csv")), kCsv);

    ProcessResult special = run({"--form", "special", "table.txt"});
    EXPECT_EQ(special.exitCode, 0) << special.err;
    EXPECT_EQ(readFile(path("specialColors")), kSpecial);

    // Also covers the "--form=special" spelling, where the run above passes the value as a
    // separate argument.
    ProcessResult named = run({"--form=special", "--quiet", "table.txt", "mine.txt"});
    EXPECT_EQ(named.exitCode, 0);
    EXPECT_EQ(readFile(path("mine.txt")), kSpecial);
}

TEST_F(ConvertTest, StandardInputAndOutput)
{
    // "-" stands for standard input as the first name and for standard output as the second. The
    // table text passed beside the arguments is what the process reads.
    ProcessResult result = run({"-", "-"}, kTable);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, kCsv);
    // With "-" as OUTPUT the default file name must not come into play, so the folder stays empty.
    EXPECT_EQ(files(), std::vector<std::string>());
}

// Names in any script reach the file system whole (on Windows through the
// UTF-16 command line) and are named in UTF-8 in messages.
TEST_F(ConvertTest, NonAsciiFileNames)
{
    const std::string in = "Ürün ß 色.txt";
    const std::string out = "Çıktı 色.csv";
    writeFile(path(in), kTable);
    const ProcessResult result = run({in, out});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(readFile(path(out)), kCsv);
    // The list is compared in order: "Ç" is C3 87 in UTF-8 and "Ü" is C3 9C, so the output name
    // comes before the input name.
    EXPECT_EQ(files(), (std::vector<std::string>{out, in}));

    // Compared as a whole message, so a name that was cut, escaped or re-encoded on its way
    // through the process would show.
    const ProcessResult missing = run({"Ürün ß 色 yok.txt", out});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "pigmora-convert: Ürün ß 色 yok.txt: cannot read: no such file\n");
    // The relative and the full path lead to one file. This has to be recognised with non-ASCII
    // names too, or the run would overwrite its own table.
    const ProcessResult same = run({in, path(in)});
    EXPECT_EQ(same.exitCode, 2);
    EXPECT_TRUE(contains(same.err, "is the same file as INPUT Ürün ß 色.txt")) << same.err;
    EXPECT_EQ(readFile(path(in)), kTable);
}

// One table in one encoding. There is no expected output per case, since all of them must give
// kCsv.
struct EncodingCase {
    const char *name;
    std::string input;
};

// GoogleTest finds this overload through the parameter's namespace and prints the case name with
// it; without it a failing case would be shown as raw bytes of the struct.
void PrintTo(const EncodingCase &c, std::ostream *os) { *os << c.name; }

// ConvertTest brings the folder and the run helpers but no parameter, so WithParamInterface is
// added beside it to make TEST_P and GetParam() work. The other parameterised fixtures below are
// built the same way.
class InputEncodingTest : public ConvertTest, public testing::WithParamInterface<EncodingCase> {};

TEST_P(InputEncodingTest, EveryEncodingConvertsToTheSameBytes)
{
    writeFile(path("in.txt"), GetParam().input);
    ProcessResult result = run({"in.txt", "out.csv"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(readFile(path("out.csv")), kCsv);
}

// Works on single bytes, so it has to run before utf16() and not after: in UTF-16 a line feed
// takes two bytes, and putting one more byte in front of it would shift all code units that
// follow.
std::string crlf(const std::string &bytes) { return replaced(bytes, "\n", "\r\n"); }

// The flag of utf16() picks the byte order, true for little-endian. The array stands after kTable
// because objects in one source file are initialised in the order of their definition, and these
// entries copy from it.
const EncodingCase kEncodingCases[] = {
    {"Utf8NoMark", kTable},
    {"Utf8Mark", "\xEF\xBB\xBF" + kTable},
    {"Utf8CrLf", crlf(kTable)},
    {"Utf16LE", utf16(kTable, true)},
    {"Utf16BECrLf", utf16(crlf(kTable), false)},
};

// The lambda turns the case name into part of the test name, so names must be unique and made of
// letters, digits and underscores. Tables that run inside a plain TEST_F are free of this and use
// phrases.
INSTANTIATE_TEST_SUITE_P(Cases, InputEncodingTest, testing::ValuesIn(kEncodingCases),
                         [](const auto &info) { return std::string(info.param.name); });

// "existing" needs a marker for "no file", because an empty string is a case of its own: a file
// that is there and holds zero bytes.
struct AppendCase {
    const char *name;
    std::string existing; // "<none>": no file yet
    std::string expected;
};

void PrintTo(const AppendCase &c, std::ostream *os) { *os << c.name; }

class AppendTest : public ConvertTest, public testing::WithParamInterface<AppendCase> {};

// The result is compared as a whole file, so the old lines, the encoding, the byte-order mark and
// the line breaks are all checked together with the added line.
TEST_P(AppendTest, MergesTheExistingFileInItsEncoding)
{
    writeFile(path("table.txt"), "Name\tL*\ta*\tb*\nPANTONE 1\t1\t2\t3\n");
    if (GetParam().existing != "<none>")
        writeFile(path("out.csv"), GetParam().existing);
    ProcessResult result = run({"--append", "table.txt", "out.csv"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(readFile(path("out.csv")), GetParam().expected);
}

// What the cases fix: a missing or empty file gives plain UTF-8 output; an old last line without a
// break gets one, so "old,1,2,3" and "PANTONE 1,1,2,3" do not run together; CRLF becomes LF;
// UTF-16 stays UTF-16 in its own byte order. A file holding a byte-order mark and nothing else
// still decides the encoding of the new line.
const AppendCase kAppendCases[] = {
    {"NoFileYet", "<none>", utf8File({"PANTONE 1,1,2,3"})},
    {"EmptyFile", "", utf8File({"PANTONE 1,1,2,3"})},
    {"Utf8NoMarkNoFinalBreak", "old,1,2,3", utf8File({"old,1,2,3", "PANTONE 1,1,2,3"})},
    {"Utf8MarkCrLf", "\xEF\xBB\xBFold,1,2,3\r\n", utf8File({"old,1,2,3", "PANTONE 1,1,2,3"})},
    {"Utf16LE", utf16("old,1,2,3\r\n", true), utf16("old,1,2,3\nPANTONE 1,1,2,3\n", true)},
    {"Utf16BE", utf16("old,1,2,3", false), utf16("old,1,2,3\nPANTONE 1,1,2,3\n", false)},
    {"Utf16MarkAlone", utf16("", true), utf16("PANTONE 1,1,2,3\n", true)},
};

INSTANTIATE_TEST_SUITE_P(Cases, AppendTest, testing::ValuesIn(kAppendCases),
                         [](const auto &info) { return std::string(info.param.name); });

// "message" is searched for anywhere in stderr, so a case can pin a short, telling part or the
// full text including its final line break.
struct FailureCase {
    const char *name;
    std::string input;      // written to in.txt unless "<none>"
    Arguments arguments; // OUTPUT is out.csv unless the case says otherwise
    int exitCode;
    std::string message;    // a part of stderr
};

void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }

class FailureTest : public ConvertTest, public testing::WithParamInterface<FailureCase> {};

// Checks the promise behind every failure: a non-zero status, a reason that starts with the
// program's name, nothing on stdout and no file touched.
TEST_P(FailureTest, ExitsWithTheReasonAndWritesNothing)
{
    const FailureCase &c = GetParam();
    if (c.input != "<none>")
        writeFile(path("in.txt"), c.input);
    // An OUTPUT from an earlier run, present in all cases so that a truncated or replaced file is
    // noticed. The byte AE is not valid UTF-8 at that place, which AppendToUndecodableFile relies
    // on: "previous" fills offsets 0 to 7, so the error is reported at offset 8.
    writeFile(path("out.csv"), "previous\xAE\n");
    ProcessResult result = run(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_TRUE(result.err.starts_with("pigmora-convert: ")) << result.err;
    EXPECT_TRUE(contains(result.err, c.message)) << result.err;
    EXPECT_EQ(result.out, std::string());
    EXPECT_EQ(readFile(path("out.csv")), std::string("previous\xAE\n"));
    // The default name must not appear either, which matters for the cases that name no OUTPUT.
    EXPECT_FALSE(exists(path("PANTONE_Color_Database.csv")));
}

const std::string kShortRow("Name\tL*\ta*\tb*\nPANTONE 1\t1\t2\t3\nPANTONE 2\t1\t\t2\n");

// Status 1 stands for an input that cannot be used, 2 for a command line or an append that is
// refused, 3 for an output that cannot be written. Offsets count bytes from the start of the file.
// InvalidUtf8: the header takes 14 bytes and "PANTONE " 8, hence 22. LoneSurrogateFarIn: the mark
// takes 2 bytes and 1024 units take 2048, hence 2050; kTable must therefore stay within 1024
// bytes. Strings with NUL bytes are given an explicit length, as they would otherwise end at the
// first one.
const FailureCase kFailureCases[] = {
    {"MissingInput", "<none>", {"in.txt", "out.csv"}, 1, "in.txt: cannot read"},
    {"EmptyInput", "", {"in.txt", "out.csv"}, 1,
     "in.txt: neither a PANTONE text table, a CxF3 document, a CGATS measurement file nor an Adobe swatch exchange file"},
    {"UnrecognisedInput", "Colour\tL\ta\tb\nPANTONE 1\t1\t2\t3\n", {"in.txt", "out.csv"}, 1,
     "neither a PANTONE text table, a CxF3 document, a CGATS measurement file nor an Adobe swatch exchange file"},
    {"InvalidUtf8", "Name\tL*\ta*\tb*\nPANTONE \xAE\t1\t2\t3\n", {"in.txt", "out.csv"}, 1,
     "in.txt: invalid UTF-8 byte sequence at byte offset 22"},
    {"OddUtf16", std::string("\xFF\xFEN\0a", 5), {"in.txt", "out.csv"}, 1, "byte offset 4"},
    // Past the decoder's eight bytes at a time: the offset is the unit's own.
    {"LoneSurrogateFarIn", utf16(kTable + std::string(1024 - kTable.size(), 'x'), true) + std::string("\0\xDC", 2),
     {"in.txt", "out.csv"}, 1, "in.txt: unpaired UTF-16 surrogate at byte offset 2050\n"},
    {"Utf16WithoutMark", utf16(kTable, true).substr(2), {"in.txt", "out.csv"}, 1,
     "in.txt: neither a PANTONE text table, a CxF3 document, a CGATS measurement file nor an Adobe swatch exchange "
     "file (the text ends at a NUL byte at byte offset 1; the " + std::to_string(2 * kTable.size() - 2)
         + " bytes after it were not read)\n"},
    {"ShortRow", kShortRow, {"in.txt", "out.csv"}, 1, "in.txt: line 3: List index out of bounds (3)"},
    {"ShortRowToStandardOutput", kShortRow, {"in.txt", "-"}, 1, "List index out of bounds (3)"},
    {"AppendToUndecodableFile", kTable, {"--append", "in.txt", "out.csv"}, 2,
     "pigmora-convert: --append: out.csv cannot be kept whole as UTF-8 text, the encoding its lines are written "
     "back in: invalid UTF-8 byte sequence at byte offset 8; nothing appended to it"},
    {"OutputFolderMissing", kTable, {"in.txt", "no/such/out.csv"}, 3, "no/such/out.csv"},
    {"OutputIsAFolder", kTable, {"in.txt", "."}, 3, "is a folder"},
    {"NoArguments", kTable, {}, 2, "missing INPUT"},
    {"UnknownForm", kTable, {"--form", "pdf", "in.txt"}, 2, "--form must be csv or special"},
    {"UnknownOption", kTable, {"--colour", "in.txt"}, 2, "colour"},
    {"QtOptionsAreNoneOfOurs", kTable, {"--help-all", "in.txt"}, 2, "unrecognized option '--help-all'"},
    {"TooManyArguments", kTable, {"in.txt", "out.csv", "more"}, 2, "too many arguments"},
    {"AppendToStandardOutput", kTable, {"--append", "in.txt", "-"}, 2, "--append"},
};

// The cases share one test body, so a new failure needs an entry in the table and no code, as long
// as it leaves out.csv as it was.
INSTANTIATE_TEST_SUITE_P(Cases, FailureTest, testing::ValuesIn(kFailureCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A table that gives no line writes nothing: an existing file stays as it
// was, with or without --append, and the reason names the colours passed over.
TEST_F(ConvertTest, NothingToWriteKeepsTheExistingFile)
{
    // Sits under the default output name, which the first two cases would write to. A run that
    // opened its output before finding out that it had no lines would empty this file.
    const std::string existing = utf8File({"PANTONE 100 C,92.8,-4.05,61.68", "PANTONE 185 C,47.72,70.28,44.42"});
    // The count in the message covers colours and not lines: the blank line in the first table is
    // left out, giving 2. With no colours at all the hint about --all-names gives way to "the
    // table holds no colours".
    const struct {
        const char *name;
        std::string table;
        Arguments arguments;
        std::string message;
    } cases[] = {
        {"names in other letter case", "Name\tL*\ta*\tb*\nPantone 100 C\t92.8\t-4.05\t61.68\n\n"
                                       "Pantone 185 C\t47.72\t70.28\t44.42\n",
         {"table.txt"},
         "pigmora-convert: table.txt: no colour name begins with \"PANTONE\": nothing to write "
         "(2 colours passed over; only names that begin with \"PANTONE\", in capitals, are converted; "
         "--all-names converts every name)\n"},
        {"append", "Name\tL*\ta*\tb*\n1\t92.8\t-4.05\t61.68\n", {"--append", "table.txt"},
         "pigmora-convert: table.txt: no colour name begins with \"PANTONE\": nothing to write "
         "(1 colour passed over; only names that begin with \"PANTONE\", in capitals, are converted; "
         "--all-names converts every name)\n"},
        {"special form to standard output", "Name\tL*\ta*\tb*\n",
         {"--form", "special", "table.txt", "-"},
         "pigmora-convert: table.txt: no colour name begins with \"PANTONE\": nothing to write "
         "(the table holds no colours)\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path("table.txt"), c.table);
        writeFile(path("PANTONE_Color_Database.csv"), existing);
        const ProcessResult result = run(c.arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, c.message);
        EXPECT_EQ(result.out, std::string());
        EXPECT_EQ(readFile(path("PANTONE_Color_Database.csv")), existing);
        // The last case sends its output to stdout, so this also shows that no further file, such
        // as specialColors, is made on the way.
        EXPECT_EQ(files(),
                  (std::vector<std::string>{"PANTONE_Color_Database.csv", "table.txt"}));
    }
}

TEST_F(ConvertTest, RealCxfDocumentWithNumberedColoursWritesNothing)
{
    // The fixtures may be absent from a checkout. GTEST_SKIP leaves the test at once, so
    // found.front() below is not reached with an empty list.
    const std::vector<std::string> found = realFixtures("xrite-colorport-target-144", ".cxf");
    if (found.empty())
        GTEST_SKIP() << "no real fixtures at " << sourcePath(PIGMORA_REAL_FIXTURES);
    const ProcessResult result = run({found.front()});
    EXPECT_EQ(result.exitCode, 1);
    // The file's path comes before this text and differs between machines, so the search starts at
    // the colon after it.
    EXPECT_TRUE(contains(result.err, ": no colour name begins with \"PANTONE\": nothing to write "
                                    "(144 colours passed over;"))
        << result.err;
    EXPECT_EQ(files(), std::vector<std::string>());
}

// OUTPUT that is INPUT under any spelling is refused before anything is read.
TEST_F(ConvertTest, RefusesToWriteOverItsInput)
{
    writeFile(path("in.txt"), kTable);
    // A second name for the same file. Comparing paths, even fully resolved ones, cannot reveal
    // this; the files themselves have to be compared.
    std::filesystem::create_hard_link(fsPath(path("in.txt")), fsPath(path("hard.txt")));
    // Has to exist for "./sub/../in.txt" to lead anywhere, since POSIX systems look up "sub"
    // before they step back out of it.
    std::filesystem::create_directory(fsPath(path("sub")));
    struct Case {
        const char *name;
        Arguments arguments;
        std::string message;
    };
    // A vector, because each platform adds a case below. The --append, --table and --check entries
    // show that the refusal does not depend on what would be written.
    std::vector<Case> cases = {
        {"same name", {"in.txt", "in.txt"}, "in.txt is the same file as INPUT in.txt"},
        {"another spelling", {"in.txt", "./sub/../in.txt"}, "./sub/../in.txt is the same file as INPUT in.txt"},
        {"hard link", {"hard.txt", "in.txt"}, "in.txt is the same file as INPUT hard.txt"},
        {"absolute path", {"in.txt", path("in.txt")}, "is the same file as INPUT in.txt"},
        {"append", {"--append", "in.txt", "in.txt"}, "in.txt is the same file as INPUT in.txt"},
        {"table", {"--table", "in.txt", "in.txt"}, "in.txt is the same file as INPUT in.txt"},
        {"check report", {"--check", "in.txt", "in.txt"}, "in.txt is the same file as INPUT in.txt"},
    };
    // The names that must be there after each run, in sorted order. The folder "sub" is not among
    // them, as files() is expected to report no folders.
    std::vector<std::string> names{"hard.txt", "in.txt"};
#ifdef _WIN32
    cases.push_back({"other case and backslashes", {"in.txt", ".\\SUB\\..\\IN.TXT"},
                     ".\\SUB\\..\\IN.TXT is the same file as INPUT in.txt"});
#else
    // Symbolic links ask for a privilege on Windows that a user rarely has.
    std::filesystem::create_symlink("in.txt", fsPath(path("link.txt")));
    cases.push_back({"symbolic link", {"link.txt", "in.txt"}, "in.txt is the same file as INPUT link.txt"});
    names.push_back("link.txt");
#endif
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult result = run(c.arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.err.starts_with("pigmora-convert: ")) << result.err;
        EXPECT_TRUE(contains(result.err, c.message)) << result.err;
        // Checked apart from c.message, because the text between the two parts of the sentence is
        // the same for all cases.
        EXPECT_TRUE(contains(result.err, ": writing it would replace the table; nothing written, name "
                                         "another OUTPUT\n"))
            << result.err;
        EXPECT_EQ(readFile(path("in.txt")), kTable);
        EXPECT_EQ(files(), names);
    }

    // Standard input read from the file that OUTPUT names.
    RunOptions fromFile;
    fromFile.inputFile = path("in.txt");
    const ProcessResult result = runConvert({"-", "in.txt"}, dir.path(), fromFile);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(contains(result.err, "in.txt is the same file as INPUT standard input")) << result.err;
    EXPECT_EQ(readFile(path("in.txt")), kTable);
}

// Append adds spot-colour lines of one form to a spot-colour file of that
// form. Onto a colour file they would spoil it, onto the other form's lines
// or a notes file they make no file the RIP reads; a file whose every byte
// cannot be read back would lose the rest. Each is named and kept.
TEST_F(ConvertTest, AppendRefusesWhatItCannotKeepOrWouldSpoil)
{
    writeFile(path("table.txt"), kTable);
    // The messages are put together from these parts: p opens each of them, and the others hold
    // endings that several cases share. Wording changed in the program has to be changed here once
    // per part.
    const std::string p = "pigmora-convert: --append: other.txt ";
    const std::string noSpotColourFile = ", not a spot-colour file: nothing appended to it; choose the spot-colour "
                                         "file to add to\n";
    const std::string kept = " the encoding its lines are written back in: ";
    const std::string keptAfter = "; nothing appended to it, the file is as it was; save it as UTF-8, or as UTF-16 "
                                  "with its byte-order mark, or choose another file\n";
    // In the NUL case the first line takes 16 bytes, so the NUL is at offset 16 and 17 of the 34
    // bytes follow it. In the last case 16 characters become 32 bytes without the mark; the high
    // byte of "P" is a NUL at offset 1, which leaves 30. The "notes" file mentions a PANTONE name
    // and is still refused, since no line has the shape of either form.
    const struct {
        const char *name;
        std::string existing;
        Arguments arguments;
        std::string message;
    } cases[] = {
        {"colour table", "\xEF\xBB\xBFName\tL*\ta*\tb*\r\nPANTONE 1\t1\t2\t3\r\n", {},
         p + "looks like a PANTONE colour table" + noSpotColourFile},
        {"CxF3 document",
         "<?xml version=\"1.0\"?>\n<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\">\n"
         "</cc:CxF>\n",
         {}, p + "looks like a CxF3 document" + noSpotColourFile},
        {"check report", "Line\tName\tL*\ta*\tb*\tCondition\tsRGB\tGamut\tWarnings\n", {},
         p + "looks like a check report (pigmora-convert --check)" + noSpotColourFile},
        {"notes", "Order list\nPANTONE 286 C: 2 kg\n", {},
         p + "holds no spot-colour line of either form (line 1 reads \"Order list\"): it seems to be some other "
             "text file; nothing appended to it; choose the spot-colour file to add to\n"},
        {"CSV lines onto the special form", utf8File({"SPOTCOLOR_NAME:PANTONE 9; D50_LAB:1,2,3"}), {},
         p + "holds spot-colour lines of the special-colours form (Wasatch 7.1 and below), line 1 the first, and the "
             "new lines are of the CSV form: the RIP reads a file of one form; nothing appended to it; choose the "
             "file's form, or another file\n"},
        {"special lines onto CSV", utf8File({"PANTONE 9,1,2,3"}), {"--form", "special"},
         p + "holds spot-colour lines of the CSV form, line 1 the first, and the new lines are of the special-colours "
             "form (Wasatch 7.1 and below): the RIP reads a file of one form; nothing appended to it; choose the "
             "file's form, or another file\n"},
        {"a NUL amid the lines", std::string("PANTONE 9,1,2,3\n\0PANTONE 10,1,2,3\n", 34), {},
         p + "cannot be kept whole as UTF-8 text," + kept
             + "it holds a NUL byte at byte offset 16, and the 17 bytes after it would be lost" + keptAfter},
        {"UTF-16 without its mark", utf16("PANTONE 9,1,2,3\n", true).substr(2), {},
         p + "cannot be kept whole as UTF-8 text," + kept
             + "it holds a NUL byte at byte offset 1, and the 30 bytes after it would be lost (UTF-16 text without "
               "a byte-order mark reads so)" + keptAfter},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path("other.txt"), c.existing);
        Arguments arguments = c.arguments;
        // Put after the case's own options, so an entry lists only what differs, such as --form
        // special.
        arguments.insert(arguments.end(), {"--append", "table.txt", "other.txt"});
        const ProcessResult result = run(arguments);
        EXPECT_EQ(result.exitCode, 2);
        // Compares the start and not the whole, so text after the reason is allowed; the reason
        // itself must match from the first character.
        EXPECT_TRUE(result.err.starts_with(c.message)) << result.err;
        EXPECT_EQ(readFile(path("other.txt")), c.existing);
        EXPECT_EQ(files(), (std::vector<std::string>{"other.txt", "table.txt"}));
    }
}

// A colour file where the output goes is most likely an input: two tables
// given (a shell's *.txt), or the names swapped. Nothing is written over it.
TEST_F(ConvertTest, RefusesToReplaceAColourFile)
{
    // The valid input of all cases. Any refusal below is therefore caused by the file at the
    // output place and not by the table.
    writeFile(path("a.txt"), kTable);
    const std::string cxf = "<?xml version=\"1.0\"?>\n<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\">\n"
                            "</cc:CxF>\n";
    const std::string cgats = "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID\tLAB_L\nEND_DATA_FORMAT\nBEGIN_DATA\n1\t5\nEND_DATA\n";
    const std::string then = ", a colour file to convert: saving ";
    const std::string after = " there would replace it; nothing written, choose another name for the file to save\n";
    // Whether a file may be replaced depends on both sides: a colour table may be replaced by
    // --table output, but not by spot-colour lines or a check report, and a swatch file not even
    // by --table. An existing spot-colour file gives way without a question.
    const struct {
        const char *name;
        std::string existing;
        Arguments arguments;
        std::string message; // empty: replaced
    } cases[] = {
        {"two tables", kTable, {"a.txt", "b.txt"},
         "pigmora-convert: b.txt looks like a PANTONE colour table" + then + "the spot-colour lines" + after},
        {"the names swapped", cxf, {"--form", "special", "a.txt", "b.txt"},
         "pigmora-convert: b.txt looks like a CxF3 document" + then + "the spot-colour lines" + after},
        {"a measurement file as the default name", cgats, {"a.txt"},
         "pigmora-convert: PANTONE_Color_Database.csv looks like a CGATS measurement file" + then
             + "the spot-colour lines" + after},
        {"a check report over a table", kTable, {"--check", "a.txt", "b.txt"},
         "pigmora-convert: b.txt looks like a PANTONE colour table" + then + "the check report" + after},
        {"a table over a swatch file", std::string("ASEF\0\1\0\0\0\0\0\0", 12), {"--table", "a.txt", "b.txt"},
         "pigmora-convert: b.txt looks like an Adobe swatch exchange file" + then + "the colour table" + after},
        {"a table over the table made before", kTable, {"--table", "a.txt", "b.txt"}, ""},
        {"a spot-colour file", utf8File({"PANTONE 1,1,2,3"}), {"a.txt", "b.txt"}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A single argument means that OUTPUT was left out, so the file to protect is the one with
        // the default name. A new case with options but no OUTPUT would not fit this test of the
        // count.
        const std::string target = c.arguments.size() == 1 ? "PANTONE_Color_Database.csv" : "b.txt";
        writeFile(path(target), c.existing);
        const ProcessResult result = run(c.arguments);
        if (c.message.empty()) {
            EXPECT_EQ(result.exitCode, 0) << result.err;
            // Exit status 0 alone would not show that the file was written, so the content has to
            // differ from what was there.
            EXPECT_NE(readFile(path(target)), c.existing);
        } else {
            EXPECT_EQ(result.exitCode, 2);
            EXPECT_TRUE(result.err.starts_with(c.message)) << result.err;
            EXPECT_EQ(readFile(path(target)), c.existing);
        }
        std::vector<std::string> names{"a.txt", target};
        // files() lists names in byte order, where "PANTONE_Color_Database.csv" comes before
        // "a.txt" because capitals sort first, while "b.txt" comes after it.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(files(), names);
        // The target name changes between cases, so one left behind would turn up in the next
        // case's file list.
        std::filesystem::remove(fsPath(path(target)));
    }
}

// A decimal comma would split a value into two fields of the line.
TEST_F(ConvertTest, DecimalCommasAreWrittenAsPoints)
{
    // A lone comma is taken as the decimal sign: "92,8" becomes 92.8. "1,234.5" holds a comma and
    // a point, so it is not converted; it goes out as it stands with a warning, and the run still
    // ends with status 0.
    writeFile(path("table.txt"), "Name\tL*\ta*\tb*\nPANTONE 100 C\t92,8\t-4,05\t61,68\n"
                                  "PANTONE 101 C\t1,234.5\t0\t0\n");
    const ProcessResult csv = run({"table.txt", "-"});
    EXPECT_EQ(csv.exitCode, 0);
    EXPECT_EQ(csv.out, utf8File({"PANTONE 100 C,92.8,-4.05,61.68", "PANTONE 101 C,1,234.5,0,0"}));
    EXPECT_EQ(csv.err, "pigmora-convert: warning: table.txt: line 2: L* \"92,8\" written as 92.8\n"
                       "pigmora-convert: warning: table.txt: line 2: a* \"-4,05\" written as -4.05\n"
                       "pigmora-convert: warning: table.txt: line 2: b* \"61,68\" written as 61.68\n"
                       "pigmora-convert: warning: table.txt: line 3: L* \"1,234.5\" is not a number\n");
    // The same treatment of values is expected in the special form, where they are comma-separated
    // as well.
    const ProcessResult special = run({"--quiet", "--form", "special", "table.txt", "-"});
    EXPECT_EQ(special.out, utf8File({"SPOTCOLOR_NAME:PANTONE 100 C; D50_LAB:92.8,-4.05,61.68",
                                     "SPOTCOLOR_NAME:PANTONE 101 C; D50_LAB:1,234.5,0,0"}));
}

// A message names the file as it is, whatever place markers its name holds.
TEST_F(ConvertTest, FileNamesWithPlaceMarkersAreNamedUnchanged)
{
    // If values were filled into a message one after the other, a "%1" or "%2" inside a file name
    // could be taken for the place of a later value. The names hold several markers, in mixed
    // order, to catch that at different steps.
    const struct {
        const char *name;
        std::string input;
        Arguments arguments;
        std::string message;
    } cases[] = {
        {"short row", kShortRow, {"sh%2rt%1%3.txt", "out.csv"},
         "sh%2rt%1%3.txt: line 3: List index out of bounds (3)"},
        {"unrecognised", "notes\n", {"sh%2rt%1%3.txt", "out.csv"},
         "sh%2rt%1%3.txt: neither a PANTONE text table"},
        {"undecodable", "Name\tL*\ta*\tb*\n\xAE\n", {"sh%2rt%1%3.txt", "out.csv"},
         "sh%2rt%1%3.txt: invalid UTF-8"},
        {"output folder missing", kTable, {"sh%2rt%1%3.txt", "no%1/o%2u%3t.csv"}, "no%1/o%2u%3t.csv"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path("sh%2rt%1%3.txt"), c.input);
        const ProcessResult result = run(c.arguments);
        // The cases fail for different reasons and so with different statuses; the subject here is
        // the name in the message.
        EXPECT_NE(result.exitCode, 0);
        EXPECT_TRUE(contains(result.err, c.message)) << result.err;
    }
}

// So does a colour name in a warning.
TEST_F(ConvertTest, ColourNamesWithPlaceMarkersAreNamedUnchanged)
{
    writeFile(path("in.txt"), "Name\tL*\ta*\tb*\nPANTONE %2 X\t1\t2\t3\n");
    writeFile(path("out.csv"), utf8File({"PANTONE %2 X,1,2,3"}));
    const ProcessResult result = run({"--append", "in.txt", "out.csv"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(contains(result.err, "\"PANTONE %2 X\" is already in the file (line 1)")) << result.err;
}

// The answer is compared by its start, as the help goes on after "Usage: ".
struct InformationCase {
    const char *name;
    Arguments arguments;
    std::string expectedStart;
};

void PrintTo(const InformationCase &c, std::ostream *os) { *os << c.name; }

class InformationTest : public ConvertTest, public testing::WithParamInterface<InformationCase> {};

// Each asks only for information: exit 0, the answer on stdout, no file, even beside an INPUT.
TEST_P(InformationTest, AnswersAndConvertsNothing)
{
    writeFile(path("table.txt"), kTable);
    ProcessResult result = run(GetParam().arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(result.out.starts_with(GetParam().expectedStart)) << result.out;
    EXPECT_EQ(files(), std::vector<std::string>{"table.txt"});
}

const std::string kUsage("Usage: ");
// PIGMORA_VERSION has to be a string literal, since it is joined with its neighbours at compile
// time.
const std::string kVersion("pigmora-convert " PIGMORA_VERSION "\n");

// The Version entry names an existing table as well, which would be converted to the default file
// if the option did not come first.
const InformationCase kInformationCases[] = {
    {"Help", {"--help"}, kUsage},
    {"HelpShort", {"-h"}, kUsage},
    {"Version", {"--version", "table.txt"}, kVersion},
    {"VersionShort", {"-v"}, kVersion},
};

INSTANTIATE_TEST_SUITE_P(Cases, InformationTest, testing::ValuesIn(kInformationCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The usage names the program as people type it, and says what each exit status means.
TEST_F(ConvertTest, HelpNamesTheProgramAndItsExitStatuses)
{
    const ProcessResult result = run({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.out.starts_with("Usage: pigmora-convert [options] INPUT [OUTPUT]\n")) << result.out;
    EXPECT_TRUE(contains(result.out, "  -q, --quiet ")) << result.out;
    EXPECT_TRUE(contains(result.out, "\nExit status:\n  0  written")) << result.out;
    // Matches the failure case above that rejects --help-all: an option that is not accepted must
    // not be offered.
    EXPECT_FALSE(contains(result.out, "help-all")) << result.out;
}

// GNU's words for a command line it cannot read, then where to look.
TEST_F(ConvertTest, CommandLineMistakesInGnuWords)
{
    writeFile(path("table.txt"), kTable);
    // The entries have no name, so the trace shows the joined command line. An unknown long option
    // is named without its value, "--bogus" for "--bogus=1", and in the group "-qx" the blame
    // falls on "x" alone, since "q" is known.
    const struct {
        Arguments arguments;
        std::string firstLine;
    } cases[] = {
        {{"--bogus", "table.txt"}, "pigmora-convert: unrecognized option '--bogus'"},
        {{"--bogus=1", "table.txt"}, "pigmora-convert: unrecognized option '--bogus'"},
        {{"-x", "table.txt"}, "pigmora-convert: invalid option -- 'x'"},
        {{"-qx", "table.txt"}, "pigmora-convert: invalid option -- 'x'"},
        {{"table.txt", "--form"}, "pigmora-convert: option '--form' requires an argument"},
        {{"--quiet=yes", "table.txt"}, "pigmora-convert: option '--quiet' doesn't allow an argument"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(joined(c.arguments, " "));
        const ProcessResult result = run(c.arguments);
        EXPECT_EQ(result.exitCode, 2);
        // An exact comparison: two lines and nothing more, so the full usage text must not be
        // printed for a mistake.
        EXPECT_EQ(result.err, c.firstLine + "\npigmora-convert: try 'pigmora-convert --help'\n");
        EXPECT_EQ(files(), std::vector<std::string>{"table.txt"});
    }
}

// Short options group, options and arguments mix, and "--" ends the options.
TEST_F(ConvertTest, CommandLinesReadTheGnuWay)
{
    writeFile(path("table.txt"), kTable);
    // A real file whose name looks like a group of short options. It can be given as INPUT in this
    // form only after "--".
    writeFile(path("-odd.txt"), kTable);
    // The option stands between the two names, so INPUT and OUTPUT are found by their order among
    // the arguments that are not options.
    EXPECT_EQ(run({"table.txt", "-q", "a.csv"}).exitCode, 0);
    EXPECT_EQ(readFile(path("a.csv")), kCsv);
    EXPECT_EQ(run({"--form=special", "-q", "--", "-odd.txt", "b.txt"}).exitCode, 0);
    EXPECT_EQ(readFile(path("b.txt")), kSpecial);
    // "q" takes no value, so the "v" after it is read as an option of its own and the version is
    // printed even with --quiet set.
    EXPECT_TRUE(run({"-qv"}).out.starts_with(kVersion));
}

} // namespace
