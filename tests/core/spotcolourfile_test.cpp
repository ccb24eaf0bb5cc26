/*
 * Checks what a save of spot-colour lines does to the file already at its target: replace it,
 * append to it or refuse it. Most tests write a file, attempt a save, and then compare the bytes
 * and the folder's listing, so that a refusal has to leave the old file intact and no temporary
 * file beside it. Appending is run through two routes, the writer on disk and the merge in memory,
 * which must give the same bytes and the same messages apart from the file's name. Tables of cases
 * fix which existing contents are accepted and the exact words of each refusal. The remaining
 * tests cover links, permissions, failed writes and whether two paths name one file.
 */
#include "pigmora/errors.h"
#include "tests/support/lines.h"
#include "core/files/samefile.h"
#include "core/wasatch/spotcolourfile.h"
#include "testfiles.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

// Permissions, links and devices are the POSIX save's; Windows and the page
// have none of them to keep.
#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#define PIGMORA_POSIX_FILES 1
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace pigmora;
using pigmora::test::readFile;
using pigmora::test::writeFile;

namespace {

// Each test gets its own temporary folder.
class SpecialColourFileTest : public testing::Test {
protected:
    std::string path(const char *name) const { return dir.filePath(name); }
    // Sorted because a directory iterator gives entries in no specified order. Tests compare the
    // list with the names they made, so a temporary file left behind by a save shows up as an
    // extra name.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    test::TempDir dir;
};

TEST_F(SpecialColourFileTest, NoLinesGiveTheMarkAlone)
{
    // Even without lines the file is made, holding the UTF-8 mark and no line break.
    test::writeSpecialColourFile(path("out.csv"), {}, false);
    EXPECT_EQ(readFile(path("out.csv")), "\xEF\xBB\xBF");
}

#ifdef PIGMORA_POSIX_FILES
TEST_F(SpecialColourFileTest, ReplacesAnExistingFileWithoutAppendKeepingItsPermissions)
{
    // The old file is UTF-16 and the new one comes out as UTF-8: without append nothing is taken
    // over from the old contents, their encoding included. The mode 0640 is kept all the same.
    writeFile(path("out.csv"), std::string("\xFF\xFEo\0l\0d\0", 8));
    ASSERT_EQ(::chmod(path("out.csv").c_str(), 0640), 0);
    test::writeSpecialColourFile(path("out.csv"), {"n1", "n2"}, false);
    EXPECT_EQ(readFile(path("out.csv")), "\xEF\xBB\xBFn1\nn2\n");
    struct stat status {};
    ASSERT_EQ(::stat(path("out.csv").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}
#endif

#ifdef PIGMORA_POSIX_FILES
TEST_F(SpecialColourFileTest, ALinkKeepsPointingAtTheReplacedFile)
{
    writeFile(path("real.csv"), "P,1,2,3\n");
    // The link's target is relative, so it has to be resolved from the folder of the link and not
    // from the working directory of the test.
    ASSERT_EQ(::symlink("real.csv", path("link.csv").c_str()), 0);
    test::writeSpecialColourFile(path("link.csv"), {"new"}, false);
    EXPECT_EQ(readFile(path("real.csv")), "\xEF\xBB\xBFnew\n");
    // A save that replaced the link itself would leave a plain file here and the old bytes in
    // real.csv.
    EXPECT_TRUE(std::filesystem::is_symlink(path("link.csv")));
}
#endif

// ASCII as UTF-16 units, without a mark.
std::string utf16(std::string_view ascii, bool little)
{
    std::string out;
    // The braces build a string of two characters, so the zero byte is kept: o becomes 6F 00 in
    // little-endian order and 00 6F in big-endian.
    for (const char c : ascii)
        out += little ? std::string{c, '\0'} : std::string{'\0', c};
    return out;
}

// A file before and after the line "new" is appended. An absent file and an empty one are separate
// cases, since an empty string is a valid content.
struct AppendCase {
    const char *name;
    std::string existing; // "<none>": no file
    std::string expected;
};

void PrintTo(const AppendCase &c, std::ostream *os) { *os << c.name; }

// Carries one table through two tests, one that appends on disk and one that merges in memory, so
// the two routes cannot drift apart unnoticed.
class AppendTest : public SpecialColourFileTest, public testing::WithParamInterface<AppendCase> {};

TEST_P(AppendTest, MergesTheExistingLinesFirst)
{
    const std::string target = path("out.csv");
    if (GetParam().existing != "<none>")
        writeFile(target, GetParam().existing);
    test::writeSpecialColourFile(target, {"new"}, true);
    EXPECT_EQ(readFile(target), GetParam().expected);
}

// Appending rewrites the old lines in the encoding of their file, with an LF after each. In the CR
// LF case the CR LF ends the first line and the lone CR ends an empty one, which is kept; the
// blanks around the fields are kept too. The last case shows that a heading does not spoil a file
// that also holds a spot-colour line.
const AppendCase kAppendCases[] = {
    {"MissingFileIsCreated", "<none>", "\xEF\xBB\xBFnew\n"},
    {"EmptyFile", "", "\xEF\xBB\xBFnew\n"},
    {"MarkAlone", "\xEF\xBB\xBF", "\xEF\xBB\xBFnew\n"},
    {"Utf8WithoutMarkGainsTheMark", "P,1,2,3\n", "\xEF\xBB\xBFP,1,2,3\nnew\n"},
    {"MissingFinalBreakIsSupplied", "\xEF\xBB\xBFP,1,2,3", "\xEF\xBB\xBFP,1,2,3\nnew\n"},
    {"CrLfAndCrBecomeLf", "a,1,2,3\r\n\r b, c,-1, 2.5 ,+3", "\xEF\xBB\xBF" "a,1,2,3\n\n b, c,-1, 2.5 ,+3\nnew\n"},
    {"Utf16LEStaysUtf16LE", "\xFF\xFE" + utf16("o,1,2,3\r\n", true), "\xFF\xFE" + utf16("o,1,2,3\nnew\n", true)},
    {"Utf16BEStaysUtf16BE", "\xFE\xFF" + utf16("o,1,2,3", false), "\xFE\xFF" + utf16("o,1,2,3\nnew\n", false)},
    {"ALineOfNoFormAmongTheFilesOwn", "Colours of 2024\nP,1,2,3\n", "\xEF\xBB\xBF" "Colours of 2024\nP,1,2,3\nnew\n"},
};

// The page merges bytes it was handed, without a file system.
TEST_P(AppendTest, MergesTheSameInMemory)
{
    // A list left empty stands for the file that does not exist, matching the case on disk where
    // nothing is written beforehand.
    LineList existing;
    if (GetParam().existing != "<none>")
        existing = existingSpotColourFile(GetParam().existing, "out.csv", OutputForm::Csv);
    SpecialColourFileBytes file(existing);
    file.addLine("new");
    EXPECT_EQ(file.take(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AppendTest, testing::ValuesIn(kAppendCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Append rewrites the whole file: what it cannot read back whole in the
// encoding it writes it in would be lost, so the file is refused and kept.
TEST_F(SpecialColourFileTest, AppendRefusesAFileItCannotKeepWhole)
{
    // The expected messages are put together from these parts, with the file's name in front and
    // the reason of the case in the middle.
    const std::string kept = " cannot be kept whole as ";
    const std::string after = "; nothing appended to it, the file is as it was; save it as UTF-8, or as UTF-16 "
                              "with its byte-order mark, or choose another file";
    // Offsets count from the start of the file, mark included. In the first case P,1,2,3 and its
    // LF take bytes 0 to 7, the NUL is at 8, and 16 - 9 = 7 bytes follow. Unmarked UTF-16 is read
    // as UTF-8, so the zero half of its first character is the NUL: at 1 in little-endian order,
    // at 0 in big-endian. With a mark, 2 + 16 = 18 is the offset of the NUL unit, and the x after
    // it makes 2 bytes.
    const struct {
        const char *name;
        std::string existing;
        std::string reason; // after "out.csv cannot be kept whole as "
    } cases[] = {
        {"a NUL amid the lines", std::string("P,1,2,3\n\0Q,4,5,6\n", 16),
         "UTF-8 text, the encoding its lines are written back in: it holds a NUL byte at byte offset 8, and the "
         "7 bytes after it would be lost"},
        {"a NUL at the end", std::string("\xEF\xBB\xBFP,1,2,3\n\0", 12),
         "UTF-8 text, the encoding its lines are written back in: it ends with a NUL byte at byte offset 11, "
         "which would be lost"},
        {"UTF-16 without a mark", utf16("PANTONE 1,1,2,3\n", true),
         "UTF-8 text, the encoding its lines are written back in: it holds a NUL byte at byte offset 1, and the "
         "30 bytes after it would be lost (UTF-16 text without a byte-order mark reads so)"},
        {"UTF-16 big-endian without a mark", utf16("P,1,2,3\n", false),
         "UTF-8 text, the encoding its lines are written back in: it holds a NUL byte at byte offset 0, and the "
         "15 bytes after it would be lost (UTF-16 text without a byte-order mark reads so)"},
        {"a NUL unit in UTF-16", "\xFF\xFE" + utf16("P,1,2,3\n", true) + std::string(2, '\0') + utf16("x", true),
         "UTF-16 little-endian text, the encoding its lines are written back in: it holds a NUL byte at byte "
         "offset 18, and the 2 bytes after it would be lost"},
        {"bytes invalid in UTF-8", "P,1,2,3\n\xAE\n",
         "UTF-8 text, the encoding its lines are written back in: invalid UTF-8 byte sequence at byte offset 8"},
        {"a lone byte in UTF-16", "\xFE\xFF" + utf16("P,1,2,3", false) + "\n",
         "UTF-16 big-endian text, the encoding its lines are written back in: odd number of bytes in UTF-16 "
         "text: a lone byte at byte offset 16"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path("out.csv"), c.existing);
        try {
            test::writeSpecialColourFile(path("out.csv"), {"new"}, true);
            ADD_FAILURE() << "appended";
        } catch (const NotASpotColourFileError &e) {
            // The writer names the full path it was given, while the merge below uses the bare
            // name passed to it; the rest of the message is the same.
            EXPECT_EQ(e.message(), path("out.csv") + kept + c.reason + after);
        }
        EXPECT_EQ(readFile(path("out.csv")), c.existing);
        EXPECT_EQ(files(), std::vector<std::string>{"out.csv"});
        try {
            existingSpotColourFile(c.existing, "out.csv", OutputForm::Csv);
            ADD_FAILURE() << "merged in memory";
        } catch (const NotASpotColourFileError &e) {
            EXPECT_EQ(e.message(), "out.csv" + kept + c.reason + after);
        }
    }
}

// The lines already in the file say its form; a file of another kind of
// text is no file to add spot-colour lines to.
TEST_F(SpecialColourFileTest, AppendTakesTheFilesOwnFormOnly)
{
    const std::string special = "SPOTCOLOR_NAME:PANTONE 1; D50_LAB:1,2,3";
    const std::string csv = "PANTONE 1,1,2,3";
    const std::string nothing = "; nothing appended to it; ";
    const struct {
        const char *name;
        std::string existing;
        OutputForm form;
        std::string message; // after "out.csv "; empty when it is appended to
    } cases[] = {
        {"CSV onto special", "\n" + special + "\n", OutputForm::Csv,
         "holds spot-colour lines of the special-colours form (Wasatch 7.1 and below), line 2 the first, and the "
         "new lines are of the CSV form: the RIP reads a file of one form" + nothing + "choose the file's form, or "
         "another file"},
        {"special onto CSV", csv + "\n" + special + "\n", OutputForm::SpecialColours,
         "holds spot-colour lines of the CSV form, line 1 the first, and the new lines are of the special-colours "
         "form (Wasatch 7.1 and below): the RIP reads a file of one form" + nothing + "choose the file's form, or "
         "another file"},
        {"notes", "\nMeeting notes, Tuesday: order PANTONE 286 C and the rest of the list\n", OutputForm::Csv,
         "holds no spot-colour line of either form (line 2 reads \"Meeting notes, Tuesday: order PANTONE 28...\"): "
         "it seems to be some other text file" + nothing + "choose the spot-colour file to add to"},
        {"the check report", "Line\tName\tL*\ta*\tb*\tCondition\tsRGB\tGamut\tWarnings\n2\tPANTONE 1\t1\t2\t3\t\t#\tin\t\n",
         OutputForm::Csv,
         "looks like a check report (pigmora-convert --check), not a spot-colour file: nothing appended to it; "
         "choose the spot-colour file to add to"},
        {"special onto special", special + "\n", OutputForm::SpecialColours, ""},
        {"blank lines take either form", " \n\t\n", OutputForm::SpecialColours, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path("out.csv"), c.existing);
        // The same rule asked directly: it returns the message instead of throwing, and nothing
        // when the lines may be appended.
        const std::optional<std::string> refusal =
            appendRefusal(LineList::fromBytes(c.existing), c.form, "out.csv");
        // value_or makes an accepted file compare as an empty string, which is how the table marks
        // it.
        EXPECT_EQ(refusal.value_or(""), c.message.empty() ? "" : "out.csv " + c.message);
        if (c.message.empty()) {
            EXPECT_NO_THROW(test::writeSpecialColourFile(path("out.csv"), {"new"}, true, c.form));
            continue;
        }
        // The wording is already compared above, so here the type of the exception is enough for
        // both routes.
        EXPECT_THROW(test::writeSpecialColourFile(path("out.csv"), {"new"}, true, c.form), NotASpotColourFileError);
        EXPECT_THROW(existingSpotColourFile(c.existing, "out.csv", c.form), NotASpotColourFileError);
        EXPECT_EQ(readFile(path("out.csv")), c.existing);
    }
}

TEST(SpotColourLineFormTest, TellsTheFormsFromOtherText)
{
    // A CSV line is read from its end: the last three fields must be numbers and what comes before
    // them is the name, which may contain commas. With only two numbers the name itself would fall
    // among the three fields, so the line has no form. The special-colours form is told by its two
    // labels, not by its values: D50_LAB:x still counts, but a line without D50_LAB does not.
    const struct {
        std::string_view line;
        std::optional<OutputForm> form;
    } cases[] = {
        {"PANTONE 100 C,92.8,-4.05,61.68", OutputForm::Csv},
        {"PANTONE 286, C,23.42,22.53,-66.25", OutputForm::Csv}, // a comma in the name
        {"SPOTCOLOR_NAME:PANTONE 100 C; D50_LAB:92.8,-4.05,61.68", OutputForm::SpecialColours},
        {"SPOTCOLOR_NAME:odd; D50_LAB:x", OutputForm::SpecialColours},
        {"SPOTCOLOR_NAME:PANTONE 100 C", std::nullopt},
        {"PANTONE 100 C,92.8,-4.05", std::nullopt},
        {"PANTONE 100 C,92.8,n/a,61.68", std::nullopt},
        {"3\tPANTONE 1,2\t1\t2,3", std::nullopt},
        {"Dear all, the colours, as agreed", std::nullopt},
        {",,,", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(spotColourLineForm(c.line), c.form);
    }
}

// A colour file named where the output goes is most likely an input: two
// tables given, or the names swapped. A spot-colour file is replaced.
TEST_F(SpecialColourFileTest, RefusesToReplaceAColourFile)
{
    const std::string cxf =
        "<?xml version=\"1.0\"?>\n<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"\n</cc:CxF>\n";
    // One line of 6000 characters, used to push a table's header far from the start of the file,
    // and alone as a text that is no colour file.
    const std::string notes(6000, 'n');
    // Whether a file may be replaced depends on what is about to be written as well as on what is
    // there: a table gives way to a table, but not to spot-colour lines or a report. In the
    // spot-colour file the table header comes after a spot-colour line and so does not count.
    // Bytes that cannot be decoded are not recognised as a table, even with the header in front of
    // them, and do not hold up the save.
    const struct {
        const char *name;
        std::string existing;  // "<none>": no file
        WrittenFile written;
        const char *looksLike; // nullptr: replaced
    } cases[] = {
        {"colour table", "Name\tL*\ta*\tb*\nPANTONE 1\t1\t2\t3\n", WrittenFile::SpotColourFile,
         "a PANTONE colour table"},
        {"colour table, its header far down", notes + "\nName\tL*\ta*\tb*\n", WrittenFile::CheckReport,
         "a PANTONE colour table"},
        {"UTF-16 colour table", "\xFF\xFE" + utf16("Name\tL*\ta*\tb*\n", true), WrittenFile::SpotColourFile,
         "a PANTONE colour table"},
        {"CxF3 document", cxf, WrittenFile::SpotColourFile, "a CxF3 document"},
        {"CxF3 document under --table", cxf, WrittenFile::ColourTable, "a CxF3 document"},
        {"CGATS file", "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID\nEND_DATA_FORMAT\nBEGIN_DATA\n1\nEND_DATA\n",
         WrittenFile::SpotColourFile, "a CGATS measurement file"},
        {"swatch exchange file", std::string("ASEF\0\1\0\0\0\0\0\0", 12), WrittenFile::CheckReport,
         "an Adobe swatch exchange file"},
        {"a table is what --table writes", "Name\tL*\ta*\tb*\n", WrittenFile::ColourTable, nullptr},
        {"spot-colour file", "\xEF\xBB\xBF\nPANTONE 1,1,2,3\nName\tL*\ta*\tb*\n", WrittenFile::SpotColourFile, nullptr},
        {"a report", "Line\tName\tL*\ta*\tb*\tCondition\tsRGB\tGamut\tWarnings\n", WrittenFile::CheckReport, nullptr},
        {"notes", notes, WrittenFile::SpotColourFile, nullptr},
        {"undecodable", "Name\tL*\ta*\tb*\n\xAE\n", WrittenFile::SpotColourFile, nullptr},
        {"empty", "", WrittenFile::SpotColourFile, nullptr},
        {"no file", "<none>", WrittenFile::SpotColourFile, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The path is shared by the cases, so the file of the case before must go; otherwise "no
        // file" would find one.
        std::filesystem::remove(path("out.csv"));
        if (c.existing != "<none>")
            writeFile(path("out.csv"), c.existing);
        // Only asks whether the file may be replaced; the save itself is tried further down.
        const std::optional<std::string> refusal = replacedFileRefusal(path("out.csv"), c.written);
        if (!c.looksLike) {
            EXPECT_EQ(refusal, std::nullopt);
            continue;
        }
        // The message names what was going to be saved, so it differs with the kind of file
        // written.
        const std::string what = c.written == WrittenFile::CheckReport ? "the check report"
                                 : c.written == WrittenFile::ColourTable ? "the colour table"
                                                                         : "the spot-colour lines";
        EXPECT_EQ(refusal.value_or(""), path("out.csv") + " looks like " + c.looksLike
                                            + ", a colour file to convert: saving " + what
                                            + " there would replace it; nothing written, choose another name for "
                                              "the file to save");
        // The helper writes spot-colour lines, so the other two kinds can only be checked through
        // the question above.
        if (c.written == WrittenFile::SpotColourFile) {
            EXPECT_THROW(test::writeSpecialColourFile(path("out.csv"), {"new"}, false), ReplacesColourFileError);
            EXPECT_EQ(readFile(path("out.csv")), c.existing);
            EXPECT_EQ(files(), std::vector<std::string>{"out.csv"});
        }
    }
}

#ifdef PIGMORA_POSIX_FILES
TEST_F(SpecialColourFileTest, UnreadableExistingFileIsNeitherMergedNorLost)
{
    // Permission bits do not stop root from reading, so the append would not fail as expected.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    writeFile(path("out.csv"), "P,1,2,3\n");
    ::chmod(path("out.csv").c_str(), 0200);
    // With mode 0200 the file can be written but not read. An append that took this for an empty
    // file would replace the old lines with the new one alone. The mode has to be changed back
    // before the test can read the file.
    EXPECT_THROW(test::writeSpecialColourFile(path("out.csv"), {"new"}, true), OutputFileError);
    ::chmod(path("out.csv").c_str(), 0600);
    EXPECT_EQ(readFile(path("out.csv")), "P,1,2,3\n");
}
#endif

TEST_F(SpecialColourFileTest, FailedWriteKeepsThePreviousFile)
{
    // A folder in the way of the target, and a target in a folder that does not exist.
    ASSERT_TRUE(std::filesystem::create_directory(path("taken")));
    // The target is itself a folder, which must not be replaced.
    EXPECT_THROW(test::writeSpecialColourFile(path("taken"), {"x"}, false), OutputFileError);
    try {
        // Missing folders on the way to the target are not created; the save fails instead.
        test::writeSpecialColourFile(path("no/such/folder/out.csv"), {"x"}, false);
        FAIL();
    } catch (const OutputFileError &e) {
        // The system's own words follow the name.
        EXPECT_TRUE(e.message().starts_with(path("no/such/folder/out.csv") + ": ")) << e.message();
#ifdef PIGMORA_POSIX_FILES
        // The exact words come from the system, so they are compared on POSIX only; elsewhere the
        // file's name in front is all that is checked.
        EXPECT_EQ(e.message(), path("no/such/folder/out.csv") + ": No such file or directory");
#endif
    }

    // An abandoned writer (a conversion that failed midway) leaves the old bytes.
    writeFile(path("out.csv"), "old\n");
    {
        // The writer goes out of scope without commit(). Only a commit puts the new file in place,
        // so the line added here must vanish along with any temporary file.
        SpecialColourFileWriter writer(path("out.csv"), false, OutputForm::Csv);
        writer.addLine("half");
    }
    EXPECT_EQ(readFile(path("out.csv")), "old\n");
    // "taken" is the folder made at the start of the test; nothing else may have been added.
    EXPECT_EQ(files(), (std::vector<std::string>{"out.csv", "taken"}));
}

// Lines added after a colour table, a CxF3 document or a measurement file
// would spoil the input and make no spot-colour file either; a swatch
// exchange file would also lose everything after its first NUL.
TEST_F(SpecialColourFileTest, AppendRefusesAFileThatIsNoSpotColourFile)
{
    // The header of a colour table is matched without regard to case and behind a mark, but it
    // counts only when no spot-colour line comes before it, as the last case shows. The swatch
    // file contains NUL bytes, yet it has to be reported for what it is and not with the message
    // about bytes that would be lost.
    const struct {
        const char *name;
        std::string existing;
        const char *looksLike; // nullptr: a spot-colour file, appended to
    } cases[] = {
        {"colour table", "Name\tL*\ta*\tb*\nPANTONE 1\t1\t2\t3\n", "a PANTONE colour table"},
        {"colour table, header in other case", "\xEF\xBB\xBFname\tl*\tA*\tB*\r\n", "a PANTONE colour table"},
        {"CxF3 document",
         "<?xml version=\"1.0\"?>\n<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"\n</cc:CxF>\n",
         "a CxF3 document"},
        {"CxF3 root on the first line",
         "<CxF xmlns=\"http://colorexchangeformat.com/CxF3-core\" a=\"1\"></CxF>", "a CxF3 document"},
        {"CGATS file", "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID\nEND_DATA_FORMAT\nBEGIN_DATA\n1\nEND_DATA\n",
         "a CGATS measurement file"},
        {"swatch exchange file", std::string("ASEF\0\1\0\0\0\0\0\0", 12), "an Adobe swatch exchange file"},
        {"header further down is a spot-colour file's line", "PANTONE 1,1,2,3\nName\tL*\ta*\tb*\n", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path("out.csv"), c.existing);
        if (!c.looksLike) {
            // An accepted file must pass both routes, on disk and in memory.
            EXPECT_NO_THROW(test::writeSpecialColourFile(path("out.csv"), {"new"}, true));
            EXPECT_NO_THROW(existingSpotColourFile(c.existing, "out.csv", OutputForm::Csv));
            continue;
        }
        try {
            // The merge is tried first and works on the bytes alone, so the file written above is
            // still untouched when the append on disk is tried.
            existingSpotColourFile(c.existing, "out.csv", OutputForm::Csv);
            ADD_FAILURE() << "taken in memory";
        } catch (const NotASpotColourFileError &e) {
            EXPECT_EQ(e.message(), std::string("out.csv looks like ") + c.looksLike
                                       + ", not a spot-colour file: nothing appended to it; "
                                         "choose the spot-colour file to add to");
        }
        try {
            test::writeSpecialColourFile(path("out.csv"), {"new"}, true);
            ADD_FAILURE() << "appended";
        } catch (const NotASpotColourFileError &e) {
            EXPECT_EQ(e.message(), path("out.csv") + " looks like " + c.looksLike
                                       + ", not a spot-colour file: nothing appended to it; "
                                         "choose the spot-colour file to add to");
        }
        // Checked after both attempts: the refusal must come before anything is written.
        EXPECT_EQ(readFile(path("out.csv")), c.existing);
        EXPECT_EQ(files(), std::vector<std::string>{"out.csv"});
    }
}

#ifdef PIGMORA_POSIX_FILES
// Sameness is a matter of which file a path leads to, not of its spelling or the bytes in it.
// Symbolic links are followed, and a hard link is a second name of the same file.
TEST_F(SpecialColourFileTest, SameFileWhateverThePathsSpelling)
{
    writeFile(path("in.txt"), "x\n");
    writeFile(path("other.txt"), "x\n");
    ASSERT_EQ(::symlink(path("in.txt").c_str(), path("symlink.txt").c_str()), 0);
    ASSERT_EQ(::link(path("in.txt").c_str(), path("hardlink.txt").c_str()), 0);
    const std::string in = path("in.txt");
    EXPECT_TRUE(isSameFile(in, in));
    EXPECT_TRUE(isSameFile(in, dir.path() + "/./in.txt"));
    EXPECT_TRUE(isSameFile(in, path("symlink.txt")));
    EXPECT_TRUE(isSameFile(path("hardlink.txt"), in));
    EXPECT_FALSE(isSameFile(in, path("other.txt"))); // equal bytes, another file
    EXPECT_FALSE(isSameFile(in, path("missing.txt")));
    // A path that leads to no file is not the same as anything, not even itself, so equal spelling
    // alone must not be enough for a yes.
    EXPECT_FALSE(isSameFile(path("missing.txt"), path("missing.txt")));
}
#endif

#ifdef PIGMORA_POSIX_FILES
TEST_F(SpecialColourFileTest, FullDeviceReportsTheReason)
{
    // Linux provides this device; each write to it fails as if the disk were full.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    try {
        test::writeSpecialColourFile("/dev/full", {"line"}, false);
        FAIL();
    } catch (const OutputFileError &e) {
        // The failure has to carry the system's reason through to the message and not be lost when
        // the file is closed.
        EXPECT_EQ(e.message(), "/dev/full: No space left on device");
    }
    // Reading this device gives zero bytes without end, so an append that tried to read the old
    // contents to their end would not return.
    EXPECT_THROW(test::writeSpecialColourFile("/dev/full", {"line"}, true), OutputFileError);
}
#endif

} // namespace
