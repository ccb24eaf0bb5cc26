#pragma once
// Writing a file so that nothing is lost on failure. A regular file (or a
// name where none stands yet) gets a temporary file beside it, every write
// checked, its data forced to the disk, and then takes the name in one step:
// a failed or interrupted save leaves the old file exactly as it was, and a
// signal or console event that ends the program removes the temporary file
// first (unfinished::removeAll, core/files/unfinishedsaves.h). One save of
// a file runs at a time (FileLock). A read-only file is refused before
// anything is written; a replaced file keeps its mode, and on POSIX its
// owner and group where the process may set them. A device or a pipe
// standing at the name is written into directly, as shell redirection does:
// there is nothing to replace. A link is followed, and the file it names is
// the one replaced, except a link of another user in a shared folder
// (core/files/outputlinks.h). File names are UTF-8.
#include "core/files/filelock.h"

#include <memory>
#include <string>
#include <string_view>

namespace pigmora {

enum class PathKind { None, RegularFile, Folder, SpecialFile };

// What stands at path, links followed.
PathKind pathKind(const std::string &path);

class OutputFile {
public:
    // Takes the file's lock first, waiting while another save holds it.
    // Throws OutputFileError "PATH: reason" (a folder, a missing folder, no
    // permission, a read-only file, a link refused).
    explicit OutputFile(const std::string &path);
    // With the lock taken already, as Append takes it before it reads the file.
    OutputFile(const std::string &path, FileLock lock);
    ~OutputFile(); // uncommitted: the temporary file goes, the old file stays
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    void write(std::string_view bytes); // throws OutputFileError
    // Forces what was written to the disk without giving it the name yet, so
    // a caller can do other work while the disk is busy and still back out.
    void sync();                        // throws OutputFileError
    // The lock goes with the old file's name.
    void commit();                      // throws OutputFileError; the old file stays on failure

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace pigmora
