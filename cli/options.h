#pragma once
// The converter's command line, read the GNU way: long options with their
// value after '=' or as the next argument, short options that can be grouped
// (-qh), options and arguments in any order, "--" ending the options.
#include "pigmora/lineforms.h"
#include "pigmora/table.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pigmora::cli {

inline constexpr const char *kProgramName = "pigmora-convert";
// Where rows are passed over for their names, how to have them all.
inline constexpr std::string_view kAllNamesHint = "--all-names converts every name";

enum ExitStatus {
    kWritten = 0,
    kInputProblem = 1,
    kUsageError = 2,
    kOutputProblem = 3,
    kFindings = 4, // --check only
};

struct Options {
    OutputForm form = OutputForm::Csv;
    bool append = false;
    bool quiet = false;
    bool table = false;
    bool check = false;
    bool allNames = false;
    std::optional<MeasurementCondition> condition;
    std::string input;
    std::string output; // with --check, empty when no report is asked for
};

// Fills options from the arguments (the program's name left out), or prints
// the help, the version or the usage error and returns the exit status to
// end with.
std::optional<int> parseOptions(const std::vector<std::string> &arguments, Options &options);

// "pigmora-convert: TEXT" on standard error.
void printError(const std::string &text);
// The error, then where to look for help; returns kUsageError.
int usageError(const std::string &text);

} // namespace pigmora::cli
