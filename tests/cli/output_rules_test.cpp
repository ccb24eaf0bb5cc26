// pigmora-convert and the files around a save: a read-only OUTPUT, the
// owner of a replaced file, a link planted in a shared folder, and an INPUT
// that changes while it is read. Windows has its own read-only case in
// windows_cli_test.cpp; the others need what Linux alone has here.
#include "tests/cli/support.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace pigmora::test;

namespace {

const std::string kTable("Name\tL*\ta*\tb*\nPANTONE 100 C\t92.8\t-4.05\t61.68\n"
                         "PANTONE 185 C\t47.72\t70.28\t44.42\n");
const std::string kOld = utf8File({"PANTONE OLD,1,2,3"});

#ifdef _WIN32
constexpr const char *kPosixOnly = "file modes, owners and links are POSIX's; the Windows read-only case is "
                                   "WindowsConvertTest.ReadOnlyFileIsKept";
#endif

using OutputRulesTest = ConverterTest;

TEST_F(OutputRulesTest, ReadOnlyOutputIsRefused)
{
#ifdef _WIN32
    GTEST_SKIP() << kPosixOnly;
#else
    writeFile(path("in.txt"), kTable);
    writeFile(path("out.csv"), kOld);
    ASSERT_EQ(::chmod(path("out.csv").c_str(), 0444), 0);
    for (const Arguments &arguments : {Arguments{"in.txt", "out.csv"}, Arguments{"--append", "in.txt", "out.csv"}}) {
        SCOPED_TRACE(joined(arguments, " "));
        const ProcessResult result = run(arguments);
        EXPECT_EQ(result.exitCode, 3);
        EXPECT_EQ(result.err, "pigmora-convert: out.csv: Permission denied: the file is read-only and stays as it "
                              "was; make it writable (chmod u+w) or name another OUTPUT\n");
        EXPECT_EQ(readFile(path("out.csv")), kOld);
        EXPECT_EQ(files(), (std::vector<std::string>{"in.txt", "out.csv"}));
    }
#endif
}

TEST_F(OutputRulesTest, ReplacedFileKeepsItsOwnerGroupAndMode)
{
#ifdef _WIN32
    GTEST_SKIP() << kPosixOnly;
#else
    writeFile(path("in.txt"), kTable);
    writeFile(path("out.csv"), kOld);
    // As root the file is another user's, as in a shared hot folder; as
    // anyone else the test's own.
    if (geteuid() == 0) {
        ASSERT_EQ(::chown(path("out.csv").c_str(), 54321, 54322), 0);
    }
    ASSERT_EQ(::chmod(path("out.csv").c_str(), 0664), 0);
    struct stat before {};
    ASSERT_EQ(::stat(path("out.csv").c_str(), &before), 0);
    const ProcessResult result = run({"--append", "in.txt", "out.csv"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    struct stat after {};
    ASSERT_EQ(::stat(path("out.csv").c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0664u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
#endif
}

// Another user's link PANTONE_Color_Database.csv -> ~/important.csv in a
// sticky folder anyone may write to: the run with the default name in that
// folder must not replace important.csv.
TEST_F(OutputRulesTest, LinkOfAnotherUserInASharedFolderIsNotFollowed)
{
#ifdef _WIN32
    GTEST_SKIP() << kPosixOnly;
#else
    if (geteuid() != 0)
        GTEST_SKIP() << "a link of another user can be made by root only; the rule itself is tested by "
                        "core_tests' OutputLinks.FollowedWhereTheKernelWouldFollowThem";
    const std::string shared = path("shared");
    ASSERT_TRUE(std::filesystem::create_directory(fsPath(shared)));
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    writeFile(shared + "/table.txt", kTable);
    writeFile(path("important.csv"), kOld);
    const std::string link = shared + "/PANTONE_Color_Database.csv";
    ASSERT_EQ(::symlink(path("important.csv").c_str(), link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), 54321, 54321), 0);

    for (const Arguments &arguments : {Arguments{"table.txt"}, Arguments{"--append", "table.txt"}}) {
        SCOPED_TRACE(joined(arguments, " "));
        const ProcessResult result = runConvert(arguments, shared);
        EXPECT_EQ(result.exitCode, 3);
        EXPECT_EQ(result.err, "pigmora-convert: PANTONE_Color_Database.csv: is a link made by another user in ., "
                              "a shared folder anyone may write to: it is not followed, as it could make the save "
                              "replace a file of yours; nothing written; name another OUTPUT, or ask the link's "
                              "owner to remove it\n");
        EXPECT_EQ(readFile(path("important.csv")), kOld);
        EXPECT_EQ(fileNames(shared), (std::vector<std::string>{"PANTONE_Color_Database.csv", "table.txt"}));
    }
    // The follower's own link is followed.
    ASSERT_EQ(::lchown(link.c_str(), 0, 0), 0);
    const ProcessResult own = runConvert({"table.txt"}, shared);
    EXPECT_EQ(own.exitCode, 0) << own.err;
    EXPECT_EQ(readFile(path("important.csv")), utf8File({"PANTONE 100 C,92.8,-4.05,61.68",
                                                         "PANTONE 185 C,47.72,70.28,44.42"}));
#endif
}

struct ChangeCase {
    const char *name;
    const char *change; // what the preloaded seam does once the first piece is read
    bool standardInput;
};

void PrintTo(const ChangeCase &c, std::ostream *os) { *os << c.name; }

class InputChangeTest : public OutputRulesTest, public testing::WithParamInterface<ChangeCase> {};

// A table still being copied in, or cut, as it is converted: refused as an
// input problem, and nothing written.
TEST_P(InputChangeTest, InputThatChangesWhileReadIsRefused)
{
#ifndef PIGMORA_FILE_SEAMS_SHIM
    GTEST_SKIP() << "the file is changed by a library preloaded into the converter (LD_PRELOAD), which Windows "
                    "cannot; core_tests' ColourFileSources.AFileThatChangesWhileItIsReadIsRefused covers Windows";
#else
    std::string table("Name\tL*\ta*\tb*\n");
    for (int i = 0; i < 20000; ++i)
        table += "PANTONE " + std::to_string(i) + " C\t50\t1.5\t-33.75123456789\n";
    writeFile(path("in.txt"), table);
    writeFile(path("out.csv"), kOld);
    RunOptions options;
    options.environment = preloaded(PIGMORA_FILE_SEAMS_SHIM, {{"PIGMORA_TEST_CHANGE_FILE", path("in.txt")},
                                                              {"PIGMORA_TEST_CHANGE", GetParam().change}});
    if (GetParam().standardInput)
        options.inputFile = path("in.txt");
    const std::string input = GetParam().standardInput ? "-" : "in.txt";
    const ProcessResult result = runConvert({input, "out.csv"}, dir.path(), options);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "pigmora-convert: " + std::string(GetParam().standardInput ? "standard input" : "in.txt")
                              + " changed while it was read: try again once it is complete\n");
    EXPECT_EQ(readFile(path("out.csv")), kOld);
    EXPECT_EQ(files(), (std::vector<std::string>{"in.txt", "out.csv"}));
#endif
}

const ChangeCase kChangeCases[] = {
    {"Grows", "grow", false},
    {"IsCut", "cut", false},
    {"IsRewrittenInPlace", "touch", false},
    {"GrowsAsStandardInput", "grow", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, InputChangeTest, testing::ValuesIn(kChangeCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
