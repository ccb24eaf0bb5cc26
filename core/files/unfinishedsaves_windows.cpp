#include "core/files/unfinishedsaves.h"

#include <windows.h>

#include <mutex>
#include <vector>

namespace pigmora {

namespace {

// A console control handler runs on a thread of its own, so a mutex keeps
// the table whole.
struct Entry {
    std::wstring name; // empty: a free slot
    HANDLE lock = nullptr; // a lock file's, until it is let go of
    // A handler has removed it: the slot stays out of use, as the save that
    // holds it still ends on its own path until the process ends.
    bool handled = false;
};

std::mutex &tableMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<Entry> &table()
{
    static std::vector<Entry> entries;
    return entries;
}

int add(const std::wstring &name, HANDLE lock)
{
    const std::lock_guard<std::mutex> guard(tableMutex());
    std::vector<Entry> &entries = table();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].name.empty()) {
            entries[i] = {name, lock, false};
            return int(i);
        }
    }
    entries.push_back({name, lock, false});
    return int(entries.size() - 1);
}

// Lets go of the lock, then removes the file if no other save has it open:
// one that waits for the lock has, and takes it now. Opening it alone fails
// while another save holds it.
void letGoOfLockFile(Entry &entry)
{
    CloseHandle(entry.lock);
    entry.lock = nullptr;
    const HANDLE last = CreateFileW(entry.name.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (last != INVALID_HANDLE_VALUE)
        CloseHandle(last);
}

} // namespace

void unfinished::removeAll() noexcept
{
    const std::lock_guard<std::mutex> guard(tableMutex());
    for (Entry &entry : table()) {
        if (entry.name.empty() || entry.handled)
            continue;
        // The temporary file is shared for deletion: it goes once the
        // process that writes it has ended.
        if (entry.lock)
            letGoOfLockFile(entry);
        else
            DeleteFileW(entry.name.c_str());
        entry.handled = true;
    }
}

namespace unfinished {

int addTemporary(const std::wstring &name)
{
    return add(name, nullptr);
}

int addLockFile(const std::wstring &name, std::intptr_t handle)
{
    try {
        return add(name, reinterpret_cast<HANDLE>(handle));
    } catch (...) {
        CloseHandle(reinterpret_cast<HANDLE>(handle));
        throw;
    }
}

void releaseLockFile(int slot) noexcept
{
    const std::lock_guard<std::mutex> guard(tableMutex());
    Entry &entry = table()[std::size_t(slot)];
    if (entry.handled)
        return;
    letGoOfLockFile(entry);
    entry.name.clear();
}

void removeTemporary(int slot) noexcept
{
    if (slot < 0)
        return;
    const std::lock_guard<std::mutex> guard(tableMutex());
    Entry &entry = table()[std::size_t(slot)];
    if (!entry.handled)
        entry.name.clear();
}

} // namespace unfinished

} // namespace pigmora
