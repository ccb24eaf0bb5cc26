#pragma once
// The links a save follows to the file it replaces. The save resolves the
// links at OUTPUT itself, to put its temporary file beside the real file, so
// the kernel's protection against links planted in shared folders
// (fs.protected_symlinks) never sees them: the same rule is kept here.
#include <string>

namespace pigmora {

// Where a link stands, and who follows it (POSIX user ids, mode bits).
struct LinkPlace {
    unsigned linkOwner;
    unsigned folderOwner;
    unsigned folderMode;
    unsigned follower;
};

// What the kernel allows: a link in a folder that anyone may write to and
// that has the sticky bit (/tmp, a shared hot folder) is followed only when
// it belongs to the follower or to the folder's owner; elsewhere, always.
bool mayFollowLink(const LinkPlace &place);

#ifndef _WIN32
// The folder a path names a file in: "." for a bare name.
std::string folderOf(const std::string &path);

// The file a chain of links at path ends at (at most 128 of them), or path
// itself. Throws OutputFileError naming the link mayFollowLink refuses,
// and what to do.
std::string followOutputLinks(const std::string &path);
#endif

} // namespace pigmora
