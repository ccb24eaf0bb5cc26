// pigmora-convert against a disk that fills up, a save that is killed,
// and outputs that are not regular files.
#include "tests/cli/support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace pigmora::test;

namespace {

// Windows lacks what some of these tests need to make their fault happen;
// they say so when skipped there.
#ifdef PIGMORA_FULL_DISK_SHIM
constexpr const char *kFullDiskShim = PIGMORA_FULL_DISK_SHIM;
#else
constexpr const char *kFullDiskShim = "";
constexpr const char *kNoPreload = "a full disk is simulated by preloading a library into the converter "
                                   "(LD_PRELOAD), which Windows cannot";
#endif
#ifdef _WIN32
constexpr const char *kNoTmpfs = "a small real file system is mounted with tmpfs, which Windows lacks";
constexpr const char *kNoFifo = "named pipes in a folder (FIFOs) are Linux's; the Windows tests write "
                                "into \\\\.\\pipe\\ instead";
constexpr const char *kNoDevFiles = "/dev/stdout and /dev/full are Linux's; the Windows tests name NUL "
                                    "and CON instead";
#endif

std::string table(int rows)
{
    std::string text("Name\tL*\ta*\tb*\n");
    for (int i = 0; i < rows; ++i)
        text += "PANTONE " + std::to_string(i) + " C\t" + std::to_string(i % 100) + ".25\t-12.5\t"
                + std::to_string(i % 37) + ".75\n";
    return text;
}

// The file a save must never lose: 300 lines that Append keeps.
std::string oldFile()
{
    std::vector<std::string> lines;
    for (int i = 0; i < 300; ++i)
        lines.push_back("PANTONE OLD " + std::to_string(i) + ",1,2,3");
    return utf8File(lines);
}

#ifndef _WIN32
bool isFifo(const std::string &path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}
#endif

using SaveFaultTest = ConverterTest;

// --- A disk that fills up at a chosen byte ----------------------------------

// What the converter writes: the spot-colour file, appended to, or the
// report of --check, which is saved the same way.
enum class Writes { Conversion, Append, CheckReport };

struct FullDiskCase {
    const char *name;
    int rows;
    Writes writes;
    // Free space, from the size the complete file would have.
    std::int64_t (*space)(std::int64_t completeSize);
};

void PrintTo(const FullDiskCase &c, std::ostream *os) { *os << c.name; }

class FullDiskTest : public SaveFaultTest, public testing::WithParamInterface<FullDiskCase> {
protected:
    void SetUp() override
    {
#ifndef PIGMORA_FULL_DISK_SHIM
        GTEST_SKIP() << kNoPreload;
#endif
    }
    Arguments arguments() const
    {
        switch (GetParam().writes) {
        case Writes::Append:
            return {"--append", "in.txt", "out.csv"};
        case Writes::CheckReport:
            return {"--check", "--quiet", "in.txt", "out.csv"};
        case Writes::Conversion:
            break;
        }
        return {"in.txt", "out.csv"};
    }
    // --check ends in 4 when it has findings: a written report all the same.
    int writtenStatus(const ProcessResult &result) const
    {
        return GetParam().writes == Writes::CheckReport && result.exitCode == 4 ? 0 : result.exitCode;
    }
    // Writes INPUT and the old file at OUTPUT; gives the file a save on an
    // ample disk writes.
    std::string prepare()
    {
        TempDir ample;
        for (const std::string &folder : {ample.path(), dir.path()}) {
            writeFile(folder + "/in.txt", table(GetParam().rows));
            writeFile(folder + "/out.csv", oldFile());
        }
        const ProcessResult result = runConvert(arguments(), ample.path());
        EXPECT_EQ(writtenStatus(result), 0) << result.err;
        return readFile(ample.filePath("out.csv"));
    }
    ProcessResult runWithSpace(std::int64_t space)
    {
        RunOptions options;
        options.environment = {
            {"LD_PRELOAD", kFullDiskShim},
            {"PIGMORA_TEST_DISK_SPACE", std::to_string(space)},
            // A sanitized converter wants its runtime loaded first; the shim comes first here.
            {"ASAN_OPTIONS", std::string(std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "")
                                 + ":verify_asan_link_order=0"},
        };
        return runConvert(arguments(), dir.path(), options);
    }
};

TEST_P(FullDiskTest, EveryWriteErrorKeepsTheOldFileAndNamesTheReason)
{
    const std::string complete = prepare();
    const std::int64_t space = GetParam().space(std::int64_t(complete.size()));
    ASSERT_LT(space, std::int64_t(complete.size()));

    const ProcessResult result = runWithSpace(space);
    EXPECT_EQ(result.exitCode, 3) << result.err;
    EXPECT_TRUE(result.err.starts_with("pigmora-convert: out.csv: ")) << result.err;
    EXPECT_TRUE(contains(result.err, "No space left on device")) << result.err;
    EXPECT_EQ(readFile(path("out.csv")), oldFile());
    EXPECT_EQ(files(), (std::vector<std::string>{"in.txt", "out.csv"}));
}

TEST_P(FullDiskTest, JustEnoughSpaceWritesTheWholeFile)
{
    const std::string complete = prepare();
    const ProcessResult result = runWithSpace(std::int64_t(complete.size()));
    EXPECT_EQ(writtenStatus(result), 0) << result.err;
    EXPECT_EQ(readFile(path("out.csv")), complete);
}

// 40 rows fit in one small write; 20,000 rows take several large ones.
const FullDiskCase kFullDiskCases[] = {
    {"NoSpaceAtAll", 40, Writes::Conversion, [](std::int64_t) { return std::int64_t(0); }},
    {"NoSpaceAtAllAppending", 40, Writes::Append, [](std::int64_t) { return std::int64_t(0); }},
    {"LastByteOfASmallFile", 40, Writes::Conversion, [](std::int64_t size) { return size - 1; }},
    {"LastByteOfASmallFileAppending", 40, Writes::Append, [](std::int64_t size) { return size - 1; }},
    {"MiddleOfALargeFile", 20000, Writes::Conversion, [](std::int64_t size) { return size / 2; }},
    {"MiddleOfALargeFileAppending", 20000, Writes::Append, [](std::int64_t size) { return size / 2; }},
    {"LastPieceOfALargeFile", 20000, Writes::Conversion, [](std::int64_t size) { return size - 100; }},
    {"LastPieceOfALargeFileAppending", 20000, Writes::Append, [](std::int64_t size) { return size - 100; }},
    {"LastByteOfASmallReport", 40, Writes::CheckReport, [](std::int64_t size) { return size - 1; }},
    {"LastPieceOfALargeReport", 20000, Writes::CheckReport, [](std::int64_t size) { return size - 100; }},
};

INSTANTIATE_TEST_SUITE_P(Cases, FullDiskTest, testing::ValuesIn(kFullDiskCases),
                         [](const auto &info) { return std::string(info.param.name); });

// --- A real full file system ------------------------------------------------

struct RealFullDiskCase {
    const char *name;
    int rows;
    bool append;
    const char *size; // of the file system
    std::string old;  // the file at OUTPUT
    bool fill;        // whether a filler takes all the space left
};

void PrintTo(const RealFullDiskCase &c, std::ostream *os) { *os << c.name; }

class RealFullDiskTest : public SaveFaultTest, public testing::WithParamInterface<RealFullDiskCase> {
protected:
#ifndef _WIN32
    void TearDown() override
    {
        if (mounted)
            ::umount(mountPoint.path().c_str());
    }
    TempDir mountPoint;
    bool mounted = false;
#endif
};

TEST_P(RealFullDiskTest, KeepsTheOldFile)
{
#ifdef _WIN32
    GTEST_SKIP() << kNoTmpfs;
#else
    const RealFullDiskCase &c = GetParam();
    const std::string options = std::string("size=") + c.size;
    mounted = ::mount("tmpfs", mountPoint.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (!mounted)
        GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    const std::string out = mountPoint.filePath("out.csv");
    writeFile(out, c.old);
    // Fill what is left; the filler's own write stops at the full disk.
    if (c.fill) {
        const int filler = ::open(mountPoint.filePath("filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(filler, 0);
        const std::string block(4096, '\0');
        while (::write(filler, block.data(), block.size()) == ssize_t(block.size())) {
        }
        ::close(filler);
    }
    writeFile(path("in.txt"), table(c.rows));
    const Arguments arguments = c.append ? Arguments{"--append", "in.txt", out} : Arguments{"in.txt", out};
    const ProcessResult result = runConvert(arguments, dir.path());
    EXPECT_EQ(result.exitCode, 3) << result.err;
    EXPECT_TRUE(contains(result.err, "No space left on device")) << result.err;
    EXPECT_EQ(readFile(out), c.old);
    const std::vector<std::string> expected =
        c.fill ? std::vector<std::string>{"filler", "out.csv"} : std::vector<std::string>{"out.csv"};
    EXPECT_EQ(fileNames(mountPoint.path()), expected);
#endif
}

// A full disk takes the very first byte; 264 KB hold the first large block
// of an 8,300-row file but not the last 8 KB.
const RealFullDiskCase kRealFullDiskCases[] = {
    {"FullDisk", 2, false, "200k", oldFile(), true},
    {"FullDiskAppending", 2, true, "200k", oldFile(), true},
    {"LastPieceDoesNotFit", 8300, false, "264k", "old line,1,2,3\nold line,4,5,6\n", false},
    {"LastPieceDoesNotFitAppending", 8300, true, "264k", "old line,1,2,3\nold line,4,5,6\n", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, RealFullDiskTest, testing::ValuesIn(kRealFullDiskCases),
                         [](const auto &info) { return std::string(info.param.name); });

// --- A save killed at any moment --------------------------------------------

struct KillCase {
    const char *name;
    int delayMs;
};

void PrintTo(const KillCase &c, std::ostream *os) { *os << c.name; }

class KilledSaveTest : public SaveFaultTest, public testing::WithParamInterface<KillCase> {};

TEST_P(KilledSaveTest, LeavesTheOldFileOrTheWholeNewOne)
{
    const std::string input = table(200000);
    writeFile(path("in.txt"), input);
    writeFile(path("out.csv"), oldFile());
    ASSERT_EQ(run({"in.txt", "new.csv"}).exitCode, 0);
    const std::string complete = readFile(path("new.csv"));

    Process process(convertProgram(), {"in.txt", "out.csv"}, dir.path());
    std::this_thread::sleep_for(std::chrono::milliseconds(GetParam().delayMs));
    process.kill();
    process.wait();

    const std::string after = readFile(path("out.csv"));
    EXPECT_TRUE(after == oldFile() || after == complete)
        << "out.csv holds " << after.size() << " bytes: neither the old file (" << oldFile().size()
        << ") nor the new one (" << complete.size() << ")";
}

// The delays spread over reading, converting and writing a 200,000-row table.
const KillCase kKillCases[] = {
    {"AtOnce", 0},        {"After20ms", 20},   {"After50ms", 50},   {"After100ms", 100},
    {"After150ms", 150},  {"After200ms", 200}, {"After300ms", 300}, {"After450ms", 450},
    {"After700ms", 700},
};

INSTANTIATE_TEST_SUITE_P(Cases, KilledSaveTest, testing::ValuesIn(kKillCases),
                         [](const auto &info) { return std::string(info.param.name); });

// --- Outputs that are not regular files -------------------------------------

const std::string kTable("Name\tL*\ta*\tb*\nPANTONE 100 C\t92.8\t-4.05\t61.68\n");
const std::string kCsv = utf8File({"PANTONE 100 C,92.8,-4.05,61.68"});

TEST_F(SaveFaultTest, NamedPipeIsWrittenIntoForItsReader)
{
#ifdef _WIN32
    GTEST_SKIP() << kNoFifo;
#else
    writeFile(path("in.txt"), kTable);
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    auto reader = std::async(std::launch::async, [this] { return readFile(path("pipe")); });
    const ProcessResult result = run({"in.txt", "pipe"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(reader.get(), kCsv);
    EXPECT_TRUE(isFifo(path("pipe")));
    EXPECT_EQ(files(), (std::vector<std::string>{"in.txt", "pipe"}));
#endif
}

TEST_F(SaveFaultTest, DeviceNamesAreWrittenIntoDirectly)
{
#ifdef _WIN32
    GTEST_SKIP() << kNoDevFiles;
#else
    writeFile(path("in.txt"), kTable);
    // Standard output of the converter is a pipe to this test.
    const ProcessResult toStdout = run({"in.txt", "/dev/stdout"});
    EXPECT_EQ(toStdout.exitCode, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, kCsv);

    if (!exists("/dev/full"))
        return;
    const ProcessResult toFull = run({"in.txt", "/dev/full"});
    EXPECT_EQ(toFull.exitCode, 3);
    EXPECT_TRUE(contains(toFull.err, "/dev/full: No space left on device")) << toFull.err;
    struct stat status {};
    ASSERT_EQ(::lstat("/dev/full", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
#endif
}

TEST_F(SaveFaultTest, AppendingToANamedPipeIsRefusedAtOnce)
{
#ifdef _WIN32
    GTEST_SKIP() << kNoFifo;
#else
    writeFile(path("in.txt"), kTable);
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    const ProcessResult result = run({"--append", "in.txt", "pipe"});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_TRUE(contains(result.err, "pipe is not a regular file: cannot append to it")) << result.err;
    EXPECT_TRUE(isFifo(path("pipe")));
#endif
}

} // namespace
