#include "pigmora/errors.h"
#include "core/files/outputfile.h"
#include "core/files/systemerror.h"
#include "core/files/unfinishedsaves.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace pigmora {

namespace {

[[noreturn]] void fail(const std::string &path, int error)
{
    throw OutputFileError(path + ": " + systemErrorText(error));
}

// Windows refuses to replace a read-only file, and a rename here would
// replace it all the same: it is refused alike, in the same words. Read-only
// is a file without any write permission (root is refused too, as an
// administrator is on Windows), or one this user may not write to.
void refuseReadOnly(const std::string &path, const std::string &target, const struct stat &status)
{
    const bool noWritePermission = (status.st_mode & 0222) == 0;
    if (!noWritePermission && (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0 || errno != EACCES))
        return;
    const bool others = !noWritePermission && status.st_uid != ::geteuid();
    throw OutputFileError(path + ": " + systemErrorText(EACCES) + ": the file is read-only and stays as it was; "
                          + (others ? "it belongs to another user: ask them to make it writable for you, or name "
                                      "another OUTPUT"
                                    : "make it writable (chmod u+w) or name another OUTPUT"));
}

// A new file beside target named target.XXXXXX; its descriptor. The name is
// in the table of unfinished saves before the file exists, so that no
// signal finds a file of ours that it does not know.
int createTemporary(const std::string &target, mode_t mode, std::string &name, int &slot)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<int> pick(0, int(sizeof kLetters) - 2);
    for (int attempt = 0;; ++attempt) {
        name = target + '.';
        for (int i = 0; i < 6; ++i)
            name += kLetters[pick(random)];
        slot = unfinished::addTemporary(name);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0)
            return fd;
        const int error = errno;
        unfinished::removeTemporary(slot);
        slot = -1;
        errno = error;
        if ((errno != EEXIST && errno != EINTR) || attempt == 100)
            return fd;
    }
}

} // namespace

struct OutputFile::Impl {
    std::string path;      // as given, for messages
    std::string temporary; // empty when writing into a special file
    std::string target;    // the name the temporary file takes
    std::optional<FileLock> lock;
    int slot = -1; // in the table of unfinished saves
    int fd = -1;
    bool committed = false;

    void discard()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        if (!temporary.empty())
            ::unlink(temporary.c_str());
        unfinished::removeTemporary(slot);
        slot = -1;
    }

    [[noreturn]] void failAndDiscard(int error)
    {
        discard();
        fail(path, error);
    }

    // The new file is the old one's as far as this process may make it so:
    // its owner and group (the owner needs root; the group, membership),
    // then its mode, which a change of owner would clear set-id bits of.
    void keepOwnerAndMode(const struct stat &old)
    {
        const auto ignorable = [](int error) { return error == EPERM || error == EINVAL || error == EOPNOTSUPP; };
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            if (!ignorable(errno))
                failAndDiscard(errno);
            if (::fchown(fd, uid_t(-1), old.st_gid) != 0 && !ignorable(errno))
                failAndDiscard(errno);
        }
        if (::fchmod(fd, old.st_mode & 07777) != 0)
            failAndDiscard(errno);
    }
};

PathKind pathKind(const std::string &path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return PathKind::None;
    if (S_ISREG(status.st_mode))
        return PathKind::RegularFile;
    return S_ISDIR(status.st_mode) ? PathKind::Folder : PathKind::SpecialFile;
}

OutputFile::OutputFile(const std::string &path) : OutputFile(path, FileLock(path)) {}

OutputFile::OutputFile(const std::string &path, FileLock lock) : impl_(std::make_unique<Impl>())
{
    Impl &d = *impl_;
    d.path = path;
    struct stat status {};
    bool exists = ::stat(path.c_str(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode))
        throw OutputFileError(path + ": is a folder");
    if (exists && !S_ISREG(status.st_mode)) {
        // A named pipe waits here for its reader, as shell redirection does.
        do {
            d.fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        } while (d.fd < 0 && errno == EINTR);
        if (d.fd < 0)
            fail(path, errno);
        return;
    }
    d.lock.emplace(std::move(lock));
    d.target = d.lock->target();
    exists = ::stat(d.target.c_str(), &status) == 0;
    if (exists)
        refuseReadOnly(path, d.target, status);
    // Until it has the old file's permissions, nobody else may read the new one.
    d.fd = createTemporary(d.target, exists ? 0600 : 0666, d.temporary, d.slot);
    if (d.fd < 0) {
        const int error = errno;
        d.temporary.clear();
        fail(path, error);
    }
    if (exists)
        d.keepOwnerAndMode(status);
}

OutputFile::~OutputFile()
{
    if (!impl_->committed)
        impl_->discard();
}

void OutputFile::write(std::string_view bytes)
{
    Impl &d = *impl_;
    const char *data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(d.fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            d.failAndDiscard(errno);
        }
        if (written == 0)
            d.failAndDiscard(ENOSPC);
        data += written;
        left -= std::size_t(written);
    }
}

void OutputFile::sync()
{
    Impl &d = *impl_;
    // Some file systems report a full disk or a failed device only when the
    // data reaches it; the old file must stay until the new one is safe.
    if (!d.temporary.empty() && ::fsync(d.fd) != 0 && errno != EINVAL)
        d.failAndDiscard(errno);
}

void OutputFile::commit()
{
    Impl &d = *impl_;
    if (d.temporary.empty()) {
        const int fd = d.fd;
        d.fd = -1;
        d.committed = true;
        if (::close(fd) != 0 && errno != EINTR)
            fail(d.path, errno);
        return;
    }
    sync(); // quick when sync() has been called already
    const int fd = d.fd;
    d.fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        d.failAndDiscard(errno);
    if (::rename(d.temporary.c_str(), d.target.c_str()) != 0)
        d.failAndDiscard(errno);
    d.committed = true;
    unfinished::removeTemporary(d.slot);
    d.slot = -1;
    d.lock.reset();
}

} // namespace pigmora
