#pragma once
// What a save leaves beside its file until it ends (the temporary file; on
// Windows also the lock file), so that a signal or a console event that
// ends the program can remove it first. OutputFile and FileLock put their
// files here; a front end's handler calls removeUnfinishedSaves()
// (pigmora/job.h), which calls unfinished::removeAll().
#include <cstdint>
#include <string>

namespace pigmora {


namespace unfinished {

// Removes the temporary file of every save under way, which can then no
// longer take its name: only for a process that is about to end. POSIX:
// async-signal-safe (atomics and unlink alone), for a signal handler.
// Windows: for a console control handler, which runs on a thread of its own;
// it also lets go of the saves' locks and removes their lock files.
void removeAll() noexcept;

#ifdef _WIN32
// Throws std::bad_alloc.
int addTemporary(const std::wstring &name);
// The table holds the lock file's handle from here on; releaseLockFile lets
// go of the lock and removes the file unless another save waits for it.
int addLockFile(const std::wstring &name, std::intptr_t handle);
void releaseLockFile(int slot) noexcept;
#else
// A fixed table, as a signal handler may not take locks: a name that does
// not fit, or a save beyond the table's few at once, is not registered (-1)
// and is removed on the ordinary paths only.
int addTemporary(const std::string &name) noexcept;
#endif
// The file has its name, or is gone.
void removeTemporary(int slot) noexcept;

} // namespace unfinished

} // namespace pigmora
