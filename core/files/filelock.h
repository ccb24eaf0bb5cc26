#pragma once
// One save of a file at a time. A save holds the lock from the moment it
// looks at the file (Append reads it first) until the new file has taken
// its name, so a second save of the same file waits, and then starts from
// what the first one wrote: two appends at once keep both runs' lines.
//   POSIX: flock on the file itself. A save renames its new file over the
//   locked one, so a run that waited checks that the name still leads to
//   the file it locked, and else locks the new one. Where no file stands
//   yet, the lock is on the folder: nothing is made for it.
//   Windows: a file being replaced may not be held open, so the lock is
//   LockFileEx on NAME.lock beside it, removed when the last save ends.
// File names are UTF-8.
#include <cstdint>
#include <string>

namespace pigmora {

class FileLock {
public:
    // Waits for the lock on the file at path. POSIX: links are followed by
    // the rule of followOutputLinks, and target() is the file they lead to.
    // A folder, a device or a pipe is not locked (a save writes into the
    // last two directly), nor is a file system that has no locks. Throws
    // OutputFileError.
    explicit FileLock(const std::string &path);
    FileLock(FileLock &&other) noexcept;
    FileLock &operator=(FileLock &&) = delete;
    ~FileLock();

    // The file the save replaces.
    const std::string &target() const { return target_; }

private:
    std::string target_;
    std::intptr_t handle_ = -1; // POSIX: a descriptor; Windows: the lock file's slot
};

} // namespace pigmora
