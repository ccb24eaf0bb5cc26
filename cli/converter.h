#pragma once
// pigmora-convert: the window's conversion, from a terminal or a script.
// Exit status: 0 written, 1 input problem (a table with nothing to convert
// included), 2 usage error (OUTPUT that is INPUT, --append onto a file that
// is no spot-colour file), 3 output problem; with --check, 0 no findings and
// 4 findings. Nothing reaches OUTPUT unless the status is 0.
#include <string>
#include <vector>

namespace pigmora::cli {

// Runs the converter on its arguments (UTF-8, the program's name left out)
// and returns the exit status. main() and a Windows wmain() only pass them on.
int runConverter(const std::vector<std::string> &arguments);

} // namespace pigmora::cli
