#pragma once
// Runs pigmora-convert as a real process in a folder of the test's own. The
// standard library and the system's own calls only (posix_spawn, or
// CreateProcessW), so that one set of tests drives the Linux program and,
// cross-built and run under Wine, the Windows one.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pigmora::test {

using Arguments = std::vector<std::string>; // UTF-8, as the converter takes them

struct ProcessResult {
    int exitCode = -1; // -1: killed, or stopped after two minutes
    int signal = 0;    // POSIX: the signal that ended it, if one did
    std::string out;
    std::string err;
};

struct RunOptions {
    // Standard input: the bytes of `input`, or the file `inputFile` when it
    // is named, or what `endlessInput` gives until it returns false or the
    // program stops reading.
    std::string input;
    std::string inputFile;
    std::function<bool(std::string &chunk)> endlessInput;
    // Set for the program, on top of the test's own environment.
    std::vector<std::pair<std::string, std::string>> environment;
};

// A program started at once; its output is collected until it ends.
class Process {
public:
    Process(const std::string &program, const Arguments &arguments, const std::string &workingDir,
            const RunOptions &options = {});
    ~Process(); // an unfinished program is killed
    Process(const Process &) = delete;
    Process &operator=(const Process &) = delete;

    void kill();
#ifndef _WIN32
    void signal(int number); // as a terminal, a shutdown or a closed session sends it
#endif
    ProcessResult wait();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The converter's absolute path: the tests give it folders of their own.
std::string convertProgram();

ProcessResult runConvert(const Arguments &arguments, const std::string &workingDir, const std::string &input = {});
ProcessResult runConvert(const Arguments &arguments, const std::string &workingDir, const RunOptions &options);

} // namespace pigmora::test
