/*
 * Walks an output path link by link to the name a save then replaces. mayFollowLink is asked
 * before a link's target is read, and its refusal ends the walk with OutputFileError. Nothing on
 * disk is changed.
 */
#include "pigmora/errors.h"
#include "core/files/outputlinks.h"

#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pigmora {

namespace {

std::string refusal(const std::string &path, const std::string &link, const std::string &folder)
{
    const std::string what = link == path ? "is a link" : "leads to the link " + link + ",";
    return path + ": " + what + " made by another user in " + folder
           + ", a shared folder anyone may write to: it is not followed, as it could make the save replace "
             "a file of yours; nothing written; name another OUTPUT, or ask the link's owner to remove it";
}

} // namespace

std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // In /name nothing stands before the slash, so the root is given instead of an empty string.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string followOutputLinks(const std::string &path)
{
    std::string current = path;
    std::vector<char> target(4096);
    for (int depth = 0; depth < 128; ++depth) {
        struct stat link {};
        // A missing name ends the walk too, so a dangling link yields the name it points to.
        if (::lstat(current.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
            return current;
        const std::string folder = folderOf(current);
        struct stat place {};
        if (::stat(folder.c_str(), &place) == 0
            && !mayFollowLink({unsigned(link.st_uid), unsigned(place.st_uid), unsigned(place.st_mode),
                               unsigned(::geteuid())}))
            throw OutputFileError(refusal(path, current, folder));
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        // readlink cuts a long target without an error, so a completely filled buffer is treated
        // as cut.
        if (length < 0 || std::size_t(length) >= target.size())
            return path;
        std::string next(target.data(), std::size_t(length));
        // A relative target counts from the link's folder: /a/b pointing to c gives /a/c.
        if (!next.starts_with('/') && current.find('/') != std::string::npos)
            next = current.substr(0, current.rfind('/') + 1) + next;
        current = std::move(next);
    }
    return path; // a loop of links: let the save fail on the name as given
}

} // namespace pigmora
