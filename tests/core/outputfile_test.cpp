// The save's own rules about the file it replaces: one save at a time,
// nothing left behind when the program is ended midway, read-only files,
// owners, and links planted in shared folders.
#include "tests/support/lines.h"
#include "pigmora/errors.h"
#include "core/files/filelock.h"
#include "core/files/outputfile.h"
#include "core/files/outputlinks.h"
#include "core/files/unfinishedsaves.h"
#include "core/wasatch/spotcolourfile.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#define PIGMORA_POSIX_FILES 1
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace pigmora;
using pigmora::test::readFile;
using pigmora::test::writeFile;

namespace {

class OutputFileTest : public testing::Test {
protected:
    std::string path(const char *name) const { return dir.filePath(name); }
    std::vector<std::string> files() const { return test::fileNames(dir.path()); }
    test::TempDir dir;
};

// An append waits for the one under way and starts from what it wrote, on
// a file that stands and on one the first save makes. The second append is
// given time to run ahead; the lock is what keeps it back.
TEST_F(OutputFileTest, AnAppendWaitsForTheOneUnderWay)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the tests' WebAssembly build has no threads to hold a lock from";
#else
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "existing file" : "no file yet");
        std::filesystem::remove(test::fsPath(path("out.csv")));
        if (existing)
            writeFile(path("out.csv"), "\xEF\xBB\xBFPANTONE 1 C,1,2,3\n");
        auto first = std::make_unique<SpecialColourFileWriter>(path("out.csv"), true, OutputForm::Csv);
        first->addLine("PANTONE 2 C,1,2,3");
        std::atomic<bool> secondStarted{false};
        auto second = std::async(std::launch::async, [&] {
            SpecialColourFileWriter writer(path("out.csv"), true, OutputForm::Csv);
            secondStarted = true;
            writer.addLine("PANTONE 3 C,1,2,3");
            writer.commit();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(secondStarted);
        first->commit();
        first.reset();
        second.get();
        EXPECT_EQ(readFile(path("out.csv")), std::string("\xEF\xBB\xBF") + (existing ? "PANTONE 1 C,1,2,3\n" : "") + "PANTONE 2 C,1,2,3\nPANTONE 3 C,1,2,3\n");
        EXPECT_EQ(files(), std::vector<std::string>{"out.csv"});
    }
#endif
}

// Ended by a signal or a console event, a save leaves the old file and
// nothing beside it: what the handlers of the front ends call.
TEST_F(OutputFileTest, UnfinishedSavesAreRemovedForAProgramThatEnds)
{
    writeFile(path("out.csv"), "old\n");
    {
        OutputFile file(path("out.csv"));
        file.write("new\n");
        ASSERT_GT(files().size(), 1u) << "no temporary file beside out.csv";
        unfinished::removeAll();
        EXPECT_THROW(file.commit(), OutputFileError);
    }
    EXPECT_EQ(readFile(path("out.csv")), "old\n");
    EXPECT_EQ(files(), std::vector<std::string>{"out.csv"});
    // A later save is unaffected.
    OutputFile next(path("out.csv"));
    next.write("next\n");
    next.commit();
    EXPECT_EQ(readFile(path("out.csv")), "next\n");
}

// The kernel's rule for links in shared folders (fs.protected_symlinks).
TEST(OutputLinks, FollowedWhereTheKernelWouldFollowThem)
{
    constexpr unsigned kMe = 1000, kOther = 1001, kRoot = 0;
    const struct {
        const char *name;
        LinkPlace place;
        bool followed;
    } cases[] = {
        {"mine in /tmp", {kMe, kRoot, 01777, kMe}, true},
        {"another user's in /tmp", {kOther, kRoot, 01777, kMe}, false},
        {"another user's in /tmp, followed by root", {kOther, kRoot, 01777, kRoot}, false},
        {"the shared folder's owner's", {kOther, kOther, 01777, kMe}, true},
        {"another user's in a folder not sticky", {kOther, kRoot, 0777, kMe}, true},
        {"another user's in a sticky folder only its group may write to", {kOther, kRoot, 01775, kMe}, true},
        {"another user's in a folder of mine", {kOther, kMe, 0755, kMe}, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mayFollowLink(c.place), c.followed) << c.name;
}

#ifdef PIGMORA_POSIX_FILES
// A person's own file is not replaced through a link that someone else
// planted in a shared folder; links the rule allows are followed as before.
TEST_F(OutputFileTest, ALinkOfAnotherUserInASharedFolderIsNotFollowed)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a link of another user can be made by root only; the rule itself is tested "
                        "by OutputLinks.FollowedWhereTheKernelWouldFollowThem";
    constexpr uid_t kOther = 54321;
    const std::string shared = path("shared");
    ASSERT_TRUE(std::filesystem::create_directory(test::fsPath(shared)));
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    writeFile(path("important.csv"), "mine\n");
    const std::string link = shared + "/PANTONE_Color_Database.csv";
    ASSERT_EQ(::symlink(path("important.csv").c_str(), link.c_str()), 0);

    ASSERT_EQ(::lchown(link.c_str(), kOther, kOther), 0);
    for (const bool append : {false, true}) {
        try {
            test::writeSpecialColourFile(link, {"new"}, append);
            ADD_FAILURE() << "followed";
        } catch (const OutputFileError &e) {
            EXPECT_EQ(e.message(), link + ": is a link made by another user in " + shared
                                       + ", a shared folder anyone may write to: it is not followed, as it "
                                         "could make the save replace a file of yours; nothing written; name "
                                         "another OUTPUT, or ask the link's owner to remove it");
        }
    }
    // Further down a chain of links too.
    const std::string mine = path("mine.csv");
    ASSERT_EQ(::symlink(link.c_str(), mine.c_str()), 0);
    try {
        test::writeSpecialColourFile(mine, {"new"}, false);
        ADD_FAILURE() << "followed";
    } catch (const OutputFileError &e) {
        EXPECT_TRUE(e.message().starts_with(mine + ": leads to the link " + link + ", made by another user in "))
            << e.message();
    }
    EXPECT_EQ(readFile(path("important.csv")), "mine\n");
    EXPECT_EQ(test::fileNames(shared), std::vector<std::string>{"PANTONE_Color_Database.csv"});

    // The folder's owner's link, and the follower's own, are followed.
    ASSERT_EQ(::chown(shared.c_str(), kOther, kOther), 0);
    test::writeSpecialColourFile(link, {"owner's"}, false);
    EXPECT_EQ(readFile(path("important.csv")), "\xEF\xBB\xBFowner's\n");
    ASSERT_EQ(::chown(shared.c_str(), 0, 0), 0);
    ASSERT_EQ(::lchown(link.c_str(), 0, 0), 0);
    test::writeSpecialColourFile(link, {"own"}, false);
    EXPECT_EQ(readFile(path("important.csv")), "\xEF\xBB\xBFown\n");
    EXPECT_TRUE(std::filesystem::is_symlink(test::fsPath(link)));
}

// Refused as Windows refuses it, before anything is read or written.
TEST_F(OutputFileTest, AReadOnlyFileIsRefused)
{
    writeFile(path("out.csv"), "PANTONE 1 C,1,2,3\n");
    ASSERT_EQ(::chmod(path("out.csv").c_str(), 0444), 0);
    for (const bool append : {false, true}) {
        try {
            test::writeSpecialColourFile(path("out.csv"), {"new"}, append);
            ADD_FAILURE() << "replaced";
        } catch (const OutputFileError &e) {
            EXPECT_EQ(e.message(), path("out.csv") + ": Permission denied: the file is read-only and stays as it "
                                                     "was; make it writable (chmod u+w) or name another OUTPUT");
        }
    }
    EXPECT_EQ(readFile(path("out.csv")), "PANTONE 1 C,1,2,3\n");
    EXPECT_EQ(files(), std::vector<std::string>{"out.csv"});
}

TEST_F(OutputFileTest, AReplacedFileKeepsItsOwnerGroupAndMode)
{
    writeFile(path("out.csv"), "old\n");
    // Root may give the file to anyone; another user's run shows its own owner kept.
    if (geteuid() == 0) {
        ASSERT_EQ(::chown(path("out.csv").c_str(), 54321, 54322), 0);
    }
    ASSERT_EQ(::chmod(path("out.csv").c_str(), 02640), 0);
    struct stat before {};
    ASSERT_EQ(::stat(path("out.csv").c_str(), &before), 0);
    test::writeSpecialColourFile(path("out.csv"), {"new"}, false);
    struct stat after {};
    ASSERT_EQ(::stat(path("out.csv").c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced in place";
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
}
#endif

} // namespace
