/*
 * Writes spot-colour files into a folder of the test's own and compares them byte by byte with
 * what was expected. Without append the new lines replace the file; with append the existing lines
 * are read first, and the whole is written again in the encoding found. A write that cannot be
 * completed must throw and leave the old bytes in place, so most failure tests read the file again
 * afterwards. Links, permissions and devices are checked on POSIX systems only. The last part also
 * checks how isSameFile recognises one file under several paths.
 */
#include "core/errors.h"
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

class SpecialColourFileTest : public testing::Test {
protected:
    std::string path(const char *name) const { return dir.filePath(name); }
    // Lists everything in the folder, so a temporary file left behind by a save shows up in a
    // comparison. The names are sorted because a directory iterator gives them in no particular
    // order.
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
    writeSpecialColourFile(path("out.csv"), {}, false);
    EXPECT_EQ(readFile(path("out.csv")), "\xEF\xBB\xBF");
}

#ifdef PIGMORA_POSIX_FILES
TEST_F(SpecialColourFileTest, ReplacesAnExistingFileWithoutAppendKeepingItsPermissions)
{
    // The old file is UTF-16LE, yet the result is UTF-8 with its mark: without append nothing of
    // the old content counts, not even its encoding.
    writeFile(path("out.csv"), std::string("\xFF\xFEo\0l\0d\0", 8));
    ASSERT_EQ(::chmod(path("out.csv").c_str(), 0640), 0);
    writeSpecialColourFile(path("out.csv"), {"n1", "n2"}, false);
    EXPECT_EQ(readFile(path("out.csv")), "\xEF\xBB\xBFn1\nn2\n");
    // The word struct is needed here, since the function stat hides the type of the same name.
    struct stat status {};
    ASSERT_EQ(::stat(path("out.csv").c_str(), &status), 0);
    // st_mode also holds the file type; the mask leaves the permission bits.
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}
#endif

#ifdef PIGMORA_POSIX_FILES
TEST_F(SpecialColourFileTest, ALinkKeepsPointingAtTheReplacedFile)
{
    writeFile(path("real.csv"), "old\n");
    // The target is relative to the link's own folder. A save that put its new file in place of
    // link.csv would turn the link into a plain file and leave real.csv with the old line, which
    // the two checks below would notice.
    ASSERT_EQ(::symlink("real.csv", path("link.csv").c_str()), 0);
    writeSpecialColourFile(path("link.csv"), {"new"}, false);
    EXPECT_EQ(readFile(path("real.csv")), "\xEF\xBB\xBFnew\n");
    EXPECT_TRUE(std::filesystem::is_symlink(path("link.csv")));
}
#endif

struct AppendCase {
    const char *name;
    std::string existing; // "<none>": no file
    std::string expected;
};

void PrintTo(const AppendCase &c, std::ostream *os) { *os << c.name; }

// Takes the folder and helpers from the plain fixture and adds the parameter through
// WithParamInterface, because TestWithParam would bring in a second testing::Test base.
class AppendTest : public SpecialColourFileTest, public testing::WithParamInterface<AppendCase> {};

TEST_P(AppendTest, MergesTheExistingLinesFirst)
{
    const std::string target = path("out.csv");
    if (GetParam().existing != "<none>")
        writeFile(target, GetParam().existing);
    writeSpecialColourFile(target, {"new"}, true);
    EXPECT_EQ(readFile(target), GetParam().expected);
}

// The file is rewritten as a whole, not extended at its end: old line breaks become LF, a missing
// last break is added, and UTF-8 gains its mark. In the UTF-16 cases the new line has to follow
// the file's encoding, so "old text o, new line new" comes to 2 bytes of mark and 6 units of 2
// bytes, 14 in all.
const AppendCase kAppendCases[] = {
    {"MissingFileIsCreated", "<none>", "\xEF\xBB\xBFnew\n"},
    {"EmptyFile", "", "\xEF\xBB\xBFnew\n"},
    {"Utf8WithoutMarkGainsTheMark", "old\n", "\xEF\xBB\xBFold\nnew\n"},
    {"MissingFinalBreakIsSupplied", "\xEF\xBB\xBFold", "\xEF\xBB\xBFold\nnew\n"},
    {"CrLfAndCrBecomeLf", "a\r\nb\rc", "\xEF\xBB\xBF" "a\nb\nc\nnew\n"},
    {"Utf16LEStaysUtf16LE", std::string("\xFF\xFEo\0\r\0\n\0", 8), std::string("\xFF\xFEo\0\n\0n\0e\0w\0\n\0", 14)},
    {"Utf16BEStaysUtf16BE", std::string("\xFE\xFF\0o", 4), std::string("\xFE\xFF\0o\0\n\0n\0e\0w\0\n", 14)},
};

INSTANTIATE_TEST_SUITE_P(Cases, AppendTest, testing::ValuesIn(kAppendCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SpecialColourFileTest, UndecodableExistingFileIsNeitherMergedNorLost)
{
    // A lone 0xAE is not valid UTF-8. The existing text has to be decoded before anything is
    // written, or the old line would be gone by the time the error is found.
    const std::string old("old \xAE line\n");
    writeFile(path("out.csv"), old);
    EXPECT_THROW(writeSpecialColourFile(path("out.csv"), {"new"}, true), OutputFileError);
    EXPECT_EQ(readFile(path("out.csv")), old);
}

#ifdef PIGMORA_POSIX_FILES
TEST_F(SpecialColourFileTest, UnreadableExistingFileIsNeitherMergedNorLost)
{
    // Permission bits do not stop root from reading, so the append would succeed and the test
    // would fail for no reason of the code's.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    // Mode 0200 allows writing but not reading. The file could be overwritten, so it is the failed
    // read that has to stop the append. The mode is set back below for the test's own reading.
    writeFile(path("out.csv"), "old\n");
    ::chmod(path("out.csv").c_str(), 0200);
    EXPECT_THROW(writeSpecialColourFile(path("out.csv"), {"new"}, true), OutputFileError);
    ::chmod(path("out.csv").c_str(), 0600);
    EXPECT_EQ(readFile(path("out.csv")), "old\n");
}
#endif

TEST_F(SpecialColourFileTest, FailedWriteKeepsThePreviousFile)
{
    // A folder in the way of the target, and a target in a folder that does not exist.
    ASSERT_TRUE(std::filesystem::create_directory(path("taken")));
    // The path exists but is a folder, which cannot be replaced by a file.
    EXPECT_THROW(writeSpecialColourFile(path("taken"), {"x"}, false), OutputFileError);
    try {
        writeSpecialColourFile(path("no/such/folder/out.csv"), {"x"}, false);
        FAIL();
    } catch (const OutputFileError &e) {
        // The system's own words follow the name.
        EXPECT_TRUE(e.message().starts_with(path("no/such/folder/out.csv") + ": ")) << e.message();
#ifdef PIGMORA_POSIX_FILES
        EXPECT_EQ(e.message(), path("no/such/folder/out.csv") + ": No such file or directory");
#endif
    }

    // An abandoned writer (a conversion that failed midway) leaves the old bytes.
    writeFile(path("out.csv"), "old\n");
    {
        // The inner block ends the writer's life before the file is read. The line was added but
        // the writer was never told to finish, so its destructor must not put "half" in place of
        // the old content.
        SpecialColourFileWriter writer(path("out.csv"), false);
        writer.addLine("half");
    }
    EXPECT_EQ(readFile(path("out.csv")), "old\n");
    // No temporary file may remain, neither from the abandoned writer nor from the two failed
    // saves. The extra parentheses keep the preprocessor from splitting the macro's argument at
    // the comma in the braces.
    EXPECT_EQ(files(), (std::vector<std::string>{"out.csv", "taken"}));
}

// Lines added after a colour table, a CxF3 document or a measurement file
// would spoil the input and make no spot-colour file either; a swatch
// exchange file would also lose everything after its first NUL.
TEST_F(SpecialColourFileTest, AppendRefusesAFileThatIsNoSpotColourFile)
{
    // The same header line decides both ways: as the first line, in any case and after a mark, it
    // makes a colour table, but on the second line it is ordinary content and the append goes
    // through.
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
        // Truncates what the case before left, so one path serves for all of them.
        writeFile(path("out.csv"), c.existing);
        if (!c.looksLike) {
            EXPECT_NO_THROW(writeSpecialColourFile(path("out.csv"), {"new"}, true));
            continue;
        }
        try {
            writeSpecialColourFile(path("out.csv"), {"new"}, true);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "appended";
        } catch (const NotASpotColourFileError &e) {
            EXPECT_EQ(e.message(), path("out.csv") + " looks like " + c.looksLike
                                       + ", not a spot-colour file: nothing appended to it; "
                                         "choose the spot-colour file to add to");
        }
        EXPECT_EQ(readFile(path("out.csv")), c.existing);
        EXPECT_EQ(files(), std::vector<std::string>{"out.csv"});
    }
}

#ifdef PIGMORA_POSIX_FILES
TEST_F(SpecialColourFileTest, SameFileWhateverThePathsSpelling)
{
    writeFile(path("in.txt"), "x\n");
    writeFile(path("other.txt"), "x\n");
    ASSERT_EQ(::symlink(path("in.txt").c_str(), path("symlink.txt").c_str()), 0);
    // A hard link is a second name for the same file with no target to resolve, so comparing
    // resolved paths would not be enough to recognise it.
    ASSERT_EQ(::link(path("in.txt").c_str(), path("hardlink.txt").c_str()), 0);
    const std::string in = path("in.txt");
    EXPECT_TRUE(isSameFile(in, in));
    EXPECT_TRUE(isSameFile(in, dir.path() + "/./in.txt"));
    EXPECT_TRUE(isSameFile(in, path("symlink.txt")));
    EXPECT_TRUE(isSameFile(path("hardlink.txt"), in));
    EXPECT_FALSE(isSameFile(in, path("other.txt"))); // equal bytes, another file
    EXPECT_FALSE(isSameFile(in, path("missing.txt")));
    // A missing file is not the same as anything, not even under an identical path.
    EXPECT_FALSE(isSameFile(path("missing.txt"), path("missing.txt")));
}
#endif

#ifdef PIGMORA_POSIX_FILES
TEST_F(SpecialColourFileTest, FullDeviceReportsTheReason)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    try {
        // Opening this Linux device succeeds and writing to it fails for lack of space, so the
        // error arises only once bytes are really sent out. The message must carry that reason.
        writeSpecialColourFile("/dev/full", {"line"}, false);
        FAIL();
    } catch (const OutputFileError &e) {
        EXPECT_EQ(e.message(), "/dev/full: No space left on device");
    }
    // Append reads the target first, and this device yields zero bytes without end, so the reading
    // must not wait for the end of the file. Only the type of the error is checked here.
    EXPECT_THROW(writeSpecialColourFile("/dev/full", {"line"}, true), OutputFileError);
}
#endif

} // namespace
