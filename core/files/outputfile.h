#pragma once
// Writing a file so that nothing is lost on failure. A regular file (or a
// name where none stands yet) gets a temporary file beside it, every write
// checked, its data forced to the disk, and then takes the name in one step:
// a failed or interrupted save leaves the old file exactly as it was. A
// device or a pipe standing at the name is written into directly, as shell
// redirection does: there is nothing to replace. A link is followed, and the
// file it names is the one replaced. File names are UTF-8.
#include <memory>
#include <string>
#include <string_view>

namespace pigmora {

enum class PathKind { None, RegularFile, Folder, SpecialFile };

// What stands at path, links followed.
PathKind pathKind(const std::string &path);

class OutputFile {
public:
    // Throws OutputFileError "PATH: reason" (a folder, a missing folder, no permission).
    explicit OutputFile(const std::string &path);
    ~OutputFile(); // uncommitted: the temporary file goes, the old file stays
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    void write(std::string_view bytes); // throws OutputFileError
    // Forces what was written to the disk without giving it the name yet, so
    // a caller can do other work while the disk is busy and still back out.
    void sync();                        // throws OutputFileError
    void commit();                      // throws OutputFileError; the old file stays on failure

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace pigmora
