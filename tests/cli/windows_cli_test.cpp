// pigmora-convert.exe where Windows differs from Linux: drive letters and
// backslashes, read-only files, files held open, device names and pipes.
#include "core/files/systemerror.h"
#include "core/files/widepath.h"
#include "tests/cli/support.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <future>

using namespace pigmora::test;

namespace {

const std::string kTable("Name\tL*\ta*\tb*\r\nPANTONE 100 C\t92.8\t-4.05\t61.68\r\n"
                         "PANTONE 185 C\t47.72\t70.28\t44.42\r\n");
const std::string kCsv = utf8File({"PANTONE 100 C,92.8,-4.05,61.68", "PANTONE 185 C,47.72,70.28,44.42"});
const std::string kOld = utf8File({"PANTONE OLD,1,2,3"});

// Windows' own words for an error, as the converter quotes them.
std::string windowsWords(DWORD error)
{
    return pigmora::systemErrorText(int(error));
}

using WindowsConvertTest = ConverterTest;

// The test's folder is on the drive of Wine's prefix (C:); the converter is
// given paths in a folder on the build's drive (Z: under Wine), in Windows'
// own spelling.
TEST_F(WindowsConvertTest, DriveLetterAndBackslashes)
{
    const TempDir elsewhere(std::filesystem::absolute(std::filesystem::current_path()));
    writeFile(elsewhere.filePath("in.txt"), kTable);
    std::string folder = elsewhere.path();
    std::replace(folder.begin(), folder.end(), '/', '\\');
    ASSERT_EQ(folder.substr(1, 2), ":\\") << folder;
    const std::string in = folder + "\\in.txt";
    const std::string out = folder + "\\out.csv";

    const ProcessResult result = run({in, out});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(readFile(elsewhere.filePath("out.csv")), kCsv);
    EXPECT_EQ(files(), std::vector<std::string>());

    // Messages name the file as it was given.
    const ProcessResult missing = run({in + "x", out});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "pigmora-convert: " + in + "x: cannot read: no such file\n");
}

// The bytes of the file, as on Linux: no CR before an LF, although the
// table's lines end in CR LF.
TEST_F(WindowsConvertTest, StandardOutputCarriesTheFileUnchanged)
{
    const ProcessResult result = run({"-", "-"}, kTable);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, kCsv);
    EXPECT_FALSE(contains(result.out, "\r"));

    // Messages end in LF alone too.
    const ProcessResult refused = run({"--bogus"});
    EXPECT_EQ(refused.err, "pigmora-convert: unrecognized option '--bogus'\n"
                           "pigmora-convert: try 'pigmora-convert --help'\n");
}

TEST_F(WindowsConvertTest, ReadOnlyFileIsKept)
{
    writeFile(path("in.txt"), kTable);
    writeFile(path("out.csv"), kOld);
    ASSERT_TRUE(SetFileAttributesW(pigmora::widen(path("out.csv")).c_str(), FILE_ATTRIBUTE_READONLY));
    for (const Arguments &arguments : {Arguments{"in.txt", "out.csv"}, Arguments{"--append", "in.txt", "out.csv"}}) {
        SCOPED_TRACE(joined(arguments, " "));
        const ProcessResult result = run(arguments);
        EXPECT_EQ(result.exitCode, 3);
        EXPECT_EQ(result.err, "pigmora-convert: out.csv: " + windowsWords(ERROR_ACCESS_DENIED)
                                  + ": the file is read-only and stays as it was; clear its read-only attribute "
                                    "(attrib -r) or name another OUTPUT\n");
        EXPECT_EQ(readFile(path("out.csv")), kOld);
        EXPECT_EQ(files(), (std::vector<std::string>{"in.txt", "out.csv"}));
    }
    SetFileAttributesW(pigmora::widen(path("out.csv")).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A hidden file stays hidden once replaced, as Linux keeps a file's mode.
TEST_F(WindowsConvertTest, ReplacedFileKeepsBeingHidden)
{
    writeFile(path("in.txt"), kTable);
    writeFile(path("out.csv"), kOld);
    const std::wstring out = pigmora::widen(path("out.csv"));
    ASSERT_TRUE(SetFileAttributesW(out.c_str(), FILE_ATTRIBUTE_HIDDEN));
    const ProcessResult result = run({"in.txt", "out.csv"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(readFile(path("out.csv")), kCsv);
    EXPECT_TRUE(GetFileAttributesW(out.c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

// Another program holds the file open and lets nobody delete or replace it.
TEST_F(WindowsConvertTest, FileHeldOpenElsewhereIsKept)
{
    writeFile(path("in.txt"), kTable);
    writeFile(path("out.csv"), kOld);
    const HANDLE held = CreateFileW(pigmora::widen(path("out.csv")).c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const ProcessResult replace = run({"in.txt", "out.csv"});
    const ProcessResult append = run({"--append", "in.txt", "out.csv"});
    CloseHandle(held);

    EXPECT_EQ(replace.exitCode, 3);
    EXPECT_TRUE(replace.err.starts_with("pigmora-convert: out.csv: ")) << replace.err;
    EXPECT_TRUE(replace.err.ends_with(": the file stays as it was; if another program has it open, close it there "
                                      "and try again, or name another OUTPUT\n"))
        << replace.err;
    // Append cannot even read the file it would add to.
    EXPECT_EQ(append.exitCode, 3);
    EXPECT_EQ(append.err, "pigmora-convert: out.csv: cannot read the existing file: "
                              + windowsWords(ERROR_SHARING_VIOLATION) + "\n");
    EXPECT_EQ(readFile(path("out.csv")), kOld);
    EXPECT_EQ(files(), (std::vector<std::string>{"in.txt", "out.csv"}));
}

TEST_F(WindowsConvertTest, MissingFolderIsNamed)
{
    writeFile(path("in.txt"), kTable);
    const ProcessResult result = run({"in.txt", "no\\such\\out.csv"});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.err, "pigmora-convert: no\\such\\out.csv: " + windowsWords(ERROR_PATH_NOT_FOUND)
                              + ": nothing written; name an OUTPUT in a folder that exists\n");
    EXPECT_EQ(files(), std::vector<std::string>{"in.txt"});
}

// Device names are written into as they are, never replaced; Append refuses them.
TEST_F(WindowsConvertTest, DeviceNames)
{
    writeFile(path("in.txt"), kTable);
    for (const char *device : {"NUL", "nul", "nul.csv"}) {
        SCOPED_TRACE(device);
        const ProcessResult written = run({"in.txt", device});
        EXPECT_EQ(written.exitCode, 0) << written.err;
        EXPECT_EQ(written.err, "");

        const ProcessResult appended = run({"--append", "in.txt", device});
        EXPECT_EQ(appended.exitCode, 3);
        EXPECT_EQ(appended.err, "pigmora-convert: " + std::string(device)
                                    + " is not a regular file: cannot append to it\n");
    }
    EXPECT_EQ(files(), std::vector<std::string>{"in.txt"});

    // CON is the console; a program whose output goes to pipes, as here, has
    // none. Append refuses it all the same, by its name.
    const ProcessResult appendedToConsole = run({"--append", "in.txt", "CON"});
    EXPECT_EQ(appendedToConsole.exitCode, 3);
    EXPECT_EQ(appendedToConsole.err, "pigmora-convert: CON is not a regular file: cannot append to it\n");
    const ProcessResult console = run({"in.txt", "CON"});
    if (console.exitCode == 0) {
        EXPECT_EQ(console.err, "");
    } else {
        EXPECT_EQ(console.exitCode, 3);
        EXPECT_TRUE(console.err.starts_with("pigmora-convert: CON: ")) << console.err;
        EXPECT_TRUE(console.err.ends_with(": nothing written; name a file as OUTPUT instead\n")) << console.err;
    }
    EXPECT_EQ(files(), std::vector<std::string>{"in.txt"});
}

// A pipe's one connection goes to the write itself: nothing else opens it
// first (the check that OUTPUT is not INPUT included).
TEST_F(WindowsConvertTest, NamedPipeIsWrittenIntoForItsReader)
{
    writeFile(path("in.txt"), kTable);
    const std::string name = "\\\\.\\pipe\\pigmora-test-" + std::to_string(GetCurrentProcessId());
    const HANDLE pipe = CreateNamedPipeW(pigmora::widen(name).c_str(), PIPE_ACCESS_INBOUND,
                                         PIPE_TYPE_BYTE | PIPE_WAIT, 1, 65536, 65536, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    auto reader = std::async(std::launch::async, [pipe] {
        std::string bytes;
        if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED)
            return std::string("<no connection>");
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
            bytes.append(buffer, got);
        return bytes;
    });
    const ProcessResult result = run({"in.txt", name});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(reader.get(), kCsv);
    CloseHandle(pipe);
}

} // namespace
