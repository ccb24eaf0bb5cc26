/*
 * Runs the converter to its end and returns what it gave: the overload with plain input wraps it
 * in RunOptions and calls the other, whose temporary Process is waited for and then destroyed.
 */
#include "tests/cli/process.h"
#include "tests/cli/support.h"

namespace pigmora::test {

std::string convertProgram()
{
    static const std::string program = sourcePath(PIGMORA_CONVERT_PATH);
    return program;
}

ProcessResult runConvert(const Arguments &arguments, const std::string &workingDir, const std::string &input)
{
    RunOptions options;
    options.input = input;
    return runConvert(arguments, workingDir, options);
}

ProcessResult runConvert(const Arguments &arguments, const std::string &workingDir, const RunOptions &options)
{
    return Process(convertProgram(), arguments, workingDir, options).wait();
}

} // namespace pigmora::test
