#pragma once
// What a save leaves beside its file until it ends (the temporary file; on
// Windows also the lock file), so that a signal or a console event that
// ends the program can remove it first. OutputFile and FileLock put their
// files here; a front end's handler calls removeUnfinishedSaves().
#include <cstdint>
#include <string>

namespace pigmora {

// Removes the temporary file of every save under way, which can then no
// longer take its name: only for a process that is about to end. POSIX:
// async-signal-safe (atomics and unlink alone), for a signal handler.
// Windows: for a console control handler, which runs on a thread of its own;
// it also lets go of the saves' locks and removes their lock files.
void removeUnfinishedSaves() noexcept;

namespace unfinished {

// A fixed table: a name that does not fit, or a save beyond the table's
// few at once, is not registered (-1) and is only removed on the ordinary
// paths.
#ifdef _WIN32
int addTemporary(const std::wstring &name) noexcept;
// The lock file's handle is the table's until takeLockFile gives it back
// (or nothing, once a handler has let go of it).
int addLockFile(const std::wstring &name, std::intptr_t handle) noexcept;
std::intptr_t takeLockFile(int slot) noexcept;
#else
int addTemporary(const std::string &name) noexcept;
#endif
// The file has its name or is gone.
void removeTemporary(int slot) noexcept;

} // namespace unfinished

} // namespace pigmora
