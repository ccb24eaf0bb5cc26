#pragma once
// Whether two names reach one file, so that a converter never writes over
// the table it reads, whatever the spelling of the paths (links, "./").
#include <string>

namespace pigmora {

// Whether two paths name one existing file (the same device and inode, or
// on Windows the same volume and file index).
bool isSameFile(const std::string &path, const std::string &otherPath);
// Whether standard input reads the existing regular file at path.
bool standardInputIsFile(const std::string &path);

} // namespace pigmora
