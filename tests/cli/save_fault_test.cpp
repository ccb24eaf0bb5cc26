// pigmora-convert against a disk that fills up, a save that is killed,
// and outputs that are not regular files.
#include "process.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <future>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pigmora::test;

namespace {

QByteArray table(int rows)
{
    QByteArray text("Name\tL*\ta*\tb*\n");
    for (int i = 0; i < rows; ++i)
        text += "PANTONE " + QByteArray::number(i) + " C\t" + QByteArray::number(i % 100)
                + ".25\t-12.5\t" + QByteArray::number(i % 37) + ".75\n";
    return text;
}

// The file a save must never lose: 300 lines that Append keeps.
QByteArray oldFile()
{
    QList<QByteArray> lines;
    for (int i = 0; i < 300; ++i)
        lines.append("PANTONE OLD " + QByteArray::number(i) + ",1,2,3");
    return utf8File(lines);
}

bool isFifo(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

class SaveFaultTest : public testing::Test {
protected:
    QString path(const QString &name) const { return dir.filePath(name); }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::System); }
    QTemporaryDir dir;
};

// --- A disk that fills up at a chosen byte ----------------------------------

// What the converter writes: the spot-colour file, appended to, or the
// report of --check, which is saved the same way.
enum class Writes { Conversion, Append, CheckReport };

struct FullDiskCase {
    const char *name;
    int rows;
    Writes writes;
    // Free space, from the size the complete file would have.
    qint64 (*space)(qint64 completeSize);
};

void PrintTo(const FullDiskCase &c, std::ostream *os) { *os << c.name; }

class FullDiskTest : public SaveFaultTest, public testing::WithParamInterface<FullDiskCase> {
protected:
    QStringList arguments() const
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
        return GetParam().writes == Writes::CheckReport && result.exitCode == 4 ? 0
                                                                                 : result.exitCode;
    }
    // The file a save on an ample disk writes.
    QByteArray completeFile()
    {
        QTemporaryDir ample;
        writeBytes(ample.filePath("in.txt"), table(GetParam().rows));
        writeBytes(ample.filePath("out.csv"), oldFile());
        const ProcessResult result = runConvert(arguments(), ample.path());
        EXPECT_EQ(writtenStatus(result), 0) << result.err.constData();
        return readBytes(ample.filePath("out.csv"));
    }
    ProcessResult runWithSpace(qint64 space)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LD_PRELOAD", PIGMORA_FULL_DISK_SHIM);
        environment.insert("PIGMORA_TEST_DISK_SPACE", QString::number(space));
        // A sanitized converter wants its runtime loaded first; the shim comes first here.
        environment.insert("ASAN_OPTIONS",
                           environment.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
        return runConvert(arguments(), dir.path(), {}, environment);
    }
};

TEST_P(FullDiskTest, EveryWriteErrorKeepsTheOldFileAndNamesTheReason)
{
    const QByteArray complete = completeFile();
    writeBytes(path("in.txt"), table(GetParam().rows));
    writeBytes(path("out.csv"), oldFile());
    const qint64 space = GetParam().space(complete.size());
    ASSERT_LT(space, complete.size());

    const ProcessResult result = runWithSpace(space);
    EXPECT_EQ(result.exitCode, 3) << result.err.constData();
    EXPECT_TRUE(result.err.startsWith("pigmora-convert: out.csv: "))
        << result.err.constData();
    EXPECT_TRUE(result.err.contains("No space left on device")) << result.err.constData();
    EXPECT_EQ(readBytes(path("out.csv")), oldFile());
    EXPECT_EQ(files(), (QStringList{"in.txt", "out.csv"}));
}

TEST_P(FullDiskTest, JustEnoughSpaceWritesTheWholeFile)
{
    const QByteArray complete = completeFile();
    writeBytes(path("in.txt"), table(GetParam().rows));
    writeBytes(path("out.csv"), oldFile());
    const ProcessResult result = runWithSpace(complete.size());
    EXPECT_EQ(writtenStatus(result), 0) << result.err.constData();
    EXPECT_EQ(readBytes(path("out.csv")), complete);
}

// 40 rows fit in one small write; 20,000 rows take several large ones.
const FullDiskCase kFullDiskCases[] = {
    {"NoSpaceAtAll", 40, Writes::Conversion, [](qint64) { return qint64(0); }},
    {"NoSpaceAtAllAppending", 40, Writes::Append, [](qint64) { return qint64(0); }},
    {"LastByteOfASmallFile", 40, Writes::Conversion, [](qint64 size) { return size - 1; }},
    {"LastByteOfASmallFileAppending", 40, Writes::Append, [](qint64 size) { return size - 1; }},
    {"MiddleOfALargeFile", 20000, Writes::Conversion, [](qint64 size) { return size / 2; }},
    {"MiddleOfALargeFileAppending", 20000, Writes::Append, [](qint64 size) { return size / 2; }},
    {"LastPieceOfALargeFile", 20000, Writes::Conversion, [](qint64 size) { return size - 100; }},
    {"LastPieceOfALargeFileAppending", 20000, Writes::Append, [](qint64 size) { return size - 100; }},
    {"LastByteOfASmallReport", 40, Writes::CheckReport, [](qint64 size) { return size - 1; }},
    {"LastPieceOfALargeReport", 20000, Writes::CheckReport, [](qint64 size) { return size - 100; }},
};

INSTANTIATE_TEST_SUITE_P(Cases, FullDiskTest, testing::ValuesIn(kFullDiskCases),
                         [](const auto &info) { return std::string(info.param.name); });

// --- A real full file system ------------------------------------------------

struct RealFullDiskCase {
    const char *name;
    int rows;
    bool append;
    const char *size; // of the file system
    QByteArray old;   // the file at OUTPUT
    bool fill;        // whether a filler takes all the space left
};

void PrintTo(const RealFullDiskCase &c, std::ostream *os) { *os << c.name; }

class RealFullDiskTest : public SaveFaultTest,
                         public testing::WithParamInterface<RealFullDiskCase> {
protected:
    void TearDown() override
    {
        if (mounted)
            ::umount(QFile::encodeName(mountPoint.path()).constData());
    }
    QTemporaryDir mountPoint;
    bool mounted = false;
};

TEST_P(RealFullDiskTest, KeepsTheOldFile)
{
    const RealFullDiskCase &c = GetParam();
    const QByteArray options = QByteArray("size=") + c.size;
    mounted = ::mount("tmpfs", QFile::encodeName(mountPoint.path()).constData(), "tmpfs", 0,
                      options.constData())
              == 0;
    if (!mounted)
        GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    const QString out = mountPoint.filePath("out.csv");
    writeBytes(out, c.old);
    // Fill what is left; the filler's own write stops at the full disk.
    QFile filler(mountPoint.filePath("filler"));
    if (c.fill) {
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, '\0');
        while (filler.write(block) == block.size()) {
        }
    }
    writeBytes(path("in.txt"), table(c.rows));
    const QStringList arguments = c.append ? QStringList{"--append", "in.txt", out}
                                           : QStringList{"in.txt", out};
    const ProcessResult result = runConvert(arguments, dir.path());
    EXPECT_EQ(result.exitCode, 3) << result.err.constData();
    EXPECT_TRUE(result.err.contains("No space left on device")) << result.err.constData();
    EXPECT_EQ(readBytes(out), c.old);
    const QStringList expected = c.fill ? QStringList{"filler", "out.csv"} : QStringList{"out.csv"};
    EXPECT_EQ(QDir(mountPoint.path()).entryList(QDir::Files), expected);
}

// A full disk takes the very first byte; 264 KB hold the first large block
// of an 8,300-row file but not the last 8 KB.
const RealFullDiskCase kRealFullDiskCases[] = {
    {"FullDisk", 2, false, "200k", oldFile(), true},
    {"FullDiskAppending", 2, true, "200k", oldFile(), true},
    {"LastPieceDoesNotFit", 8300, false, "264k", "old line 1\nold line 2\n", false},
    {"LastPieceDoesNotFitAppending", 8300, true, "264k", "old line 1\nold line 2\n", false},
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
    const QByteArray input = table(200000);
    writeBytes(path("in.txt"), input);
    writeBytes(path("out.csv"), oldFile());
    ASSERT_EQ(runConvert({"in.txt", "new.csv"}, dir.path()).exitCode, 0);
    const QByteArray complete = readBytes(path("new.csv"));

    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(PIGMORA_CONVERT_PATH, {"in.txt", "out.csv"});
    ASSERT_TRUE(process.waitForStarted());
    QThread::msleep(GetParam().delayMs);
    ::kill(pid_t(process.processId()), SIGKILL);
    process.waitForFinished(120000);

    const QByteArray after = readBytes(path("out.csv"));
    EXPECT_TRUE(after == oldFile() || after == complete)
        << "out.csv holds " << after.size() << " bytes: neither the old file ("
        << oldFile().size() << ") nor the new one (" << complete.size() << ")";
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

const QByteArray kTable("Name\tL*\ta*\tb*\nPANTONE 100 C\t92.8\t-4.05\t61.68\n");
const QByteArray kCsv = utf8File({"PANTONE 100 C,92.8,-4.05,61.68"});

TEST_F(SaveFaultTest, NamedPipeIsWrittenIntoForItsReader)
{
    writeBytes(path("in.txt"), kTable);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    auto reader = std::async(std::launch::async, [this] {
        QFile pipe(path("pipe"));
        return pipe.open(QIODevice::ReadOnly) ? pipe.readAll() : QByteArray("<cannot open>");
    });
    const ProcessResult result = runConvert({"in.txt", "pipe"}, dir.path());
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_EQ(reader.get(), kCsv);
    EXPECT_TRUE(isFifo(path("pipe")));
    EXPECT_EQ(files(), (QStringList{"in.txt", "pipe"}));
}

TEST_F(SaveFaultTest, DeviceNamesAreWrittenIntoDirectly)
{
    writeBytes(path("in.txt"), kTable);
    // Standard output of the converter is a pipe to this test.
    const ProcessResult toStdout = runConvert({"in.txt", "/dev/stdout"}, dir.path());
    EXPECT_EQ(toStdout.exitCode, 0) << toStdout.err.constData();
    EXPECT_EQ(toStdout.out, kCsv);

    if (!QFile::exists("/dev/full"))
        return;
    const ProcessResult toFull = runConvert({"in.txt", "/dev/full"}, dir.path());
    EXPECT_EQ(toFull.exitCode, 3);
    EXPECT_TRUE(toFull.err.contains("/dev/full: No space left on device")) << toFull.err.constData();
    struct stat status {};
    ASSERT_EQ(::lstat("/dev/full", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
}

TEST_F(SaveFaultTest, AppendingToANamedPipeIsRefusedAtOnce)
{
    writeBytes(path("in.txt"), kTable);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    const ProcessResult result = runConvert({"--append", "in.txt", "pipe"}, dir.path());
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_TRUE(result.err.contains("pipe is not a regular file: cannot append to it"))
        << result.err.constData();
    EXPECT_TRUE(isFifo(path("pipe")));
}

} // namespace
