/*
 * Compares the device and inode numbers that stat and fstat report, so two spellings of one path
 * match; a call that fails gives false.
 */
#include "core/files/samefile.h"

#include <sys/stat.h>
#include <unistd.h>

namespace pigmora {

bool isSameFile(const std::string &path, const std::string &otherPath)
{
    struct stat one {};
    struct stat other {};
    return ::stat(path.c_str(), &one) == 0 && ::stat(otherPath.c_str(), &other) == 0
           && one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

bool standardInputIsFile(const std::string &path)
{
    struct stat input {};
    struct stat file {};
    // A pipe or terminal on standard input is no regular file, so it gives false before path is
    // looked up.
    return ::fstat(STDIN_FILENO, &input) == 0 && S_ISREG(input.st_mode) && ::stat(path.c_str(), &file) == 0
           && input.st_dev == file.st_dev && input.st_ino == file.st_ino;
}

} // namespace pigmora
