// Many pigmora-convert --append runs onto one file at the same moment: each
// waits for the one before it, so every run's lines are there, whole and in
// their order, after the file's own (on Linux and under Wine alike).
#include "tests/cli/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace pigmora::test;

namespace {

constexpr int kRuns = 8;
constexpr int kRows = 5000; // enough that the runs overlap

std::string rowName(int run, int row)
{
    return "PANTONE R" + std::to_string(run) + "-" + std::to_string(row) + " C";
}

std::string table(int run)
{
    std::string text("Name\tL*\ta*\tb*\n");
    for (int row = 0; row < kRows; ++row)
        text += rowName(run, row) + "\t50\t1.5\t-2.25\n";
    return text;
}

// Which run each block of the file came from, checking that each block is
// one run's rows, whole and in order; the lines before the first block are
// returned in `before`.
std::vector<int> runsInFile(const std::string &file, std::vector<std::string> &before)
{
    std::vector<int> runs;
    int expectedRow = 0;
    std::size_t start = 3; // the mark
    while (start < file.size()) {
        const std::size_t end = file.find('\n', start);
        const std::string line = file.substr(start, end - start);
        start = end == std::string::npos ? file.size() : end + 1;
        int run = -1;
        int row = -1;
        if (std::sscanf(line.c_str(), "PANTONE R%d-%d C,", &run, &row) != 2) {
            EXPECT_TRUE(runs.empty()) << "a line of no run among the runs' lines: " << line;
            before.push_back(line);
            continue;
        }
        if (row == 0) {
            EXPECT_TRUE(runs.empty() || expectedRow == kRows) << "run " << runs.back() << " cut at row " << expectedRow;
            runs.push_back(run);
            expectedRow = 0;
        }
        EXPECT_TRUE(!runs.empty() && run == runs.back() && row == expectedRow)
            << line << " where row " << expectedRow << " of run " << (runs.empty() ? -1 : runs.back()) << " belongs";
        expectedRow = row + 1;
    }
    EXPECT_EQ(expectedRow, kRows) << "the last run cut short";
    return runs;
}

using AppendLockTest = ConverterTest;

TEST_F(AppendLockTest, ManyAppendsAtOnceKeepEveryRunsLines)
{
    for (int run = 0; run < kRuns; ++run)
        writeFile(path("in" + std::to_string(run) + ".txt"), table(run));
    const std::vector<std::string> old{"PANTONE OLD 1,1,2,3", "PANTONE OLD 2,4,5,6"};
    // A file that stands, and one that the first run to get there makes.
    for (const bool existing : {true, false}) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(std::string(existing ? "existing file" : "no file yet") + ", round " + std::to_string(round));
            if (existing)
                writeFile(path("out.csv"), utf8File(old));
            else
                std::filesystem::remove(fsPath(path("out.csv")));
            std::vector<std::unique_ptr<Process>> processes;
            for (int run = 0; run < kRuns; ++run)
                processes.push_back(std::make_unique<Process>(
                    convertProgram(), Arguments{"--quiet", "--append", "in" + std::to_string(run) + ".txt", "out.csv"},
                    dir.path()));
            for (const std::unique_ptr<Process> &process : processes) {
                const ProcessResult result = process->wait();
                EXPECT_EQ(result.exitCode, 0) << result.err;
            }
            std::vector<std::string> before;
            std::vector<int> runs = runsInFile(readFile(path("out.csv")), before);
            EXPECT_EQ(before, existing ? old : std::vector<std::string>());
            std::sort(runs.begin(), runs.end());
            std::vector<int> everyRun(kRuns);
            for (int run = 0; run < kRuns; ++run)
                everyRun[std::size_t(run)] = run;
            EXPECT_EQ(runs, everyRun);
            std::vector<std::string> expectedFiles{"out.csv"};
            for (int run = 0; run < kRuns; ++run)
                expectedFiles.push_back("in" + std::to_string(run) + ".txt");
            std::sort(expectedFiles.begin(), expectedFiles.end());
            EXPECT_EQ(files(), expectedFiles) << "a temporary or lock file left";
        }
    }
}

} // namespace
