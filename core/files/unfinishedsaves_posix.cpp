#include "core/files/unfinishedsaves.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <unistd.h>

namespace pigmora {

namespace {

// A slot goes Free -> Filling -> Ready -> Free for each save; a handler takes
// a Ready slot for good, as the process ends after it.
enum State : int { kFree, kFilling, kReady, kTaken };

struct Slot {
    std::atomic<int> state{kFree};
    char name[PATH_MAX];
};

static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only use lock-free atomics");

constexpr int kSlots = 16;
Slot slots[kSlots];

} // namespace

void unfinished::removeAll() noexcept
{
    for (Slot &slot : slots) {
        int ready = kReady;
        if (slot.state.compare_exchange_strong(ready, kTaken))
            ::unlink(slot.name);
    }
}

namespace unfinished {

int addTemporary(const std::string &name) noexcept
{
    if (name.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        int free = kFree;
        if (!slots[i].state.compare_exchange_strong(free, kFilling))
            continue;
        std::memcpy(slots[i].name, name.c_str(), name.size() + 1);
        slots[i].state.store(kReady);
        return i;
    }
    return -1;
}

void removeTemporary(int slot) noexcept
{
    if (slot < 0)
        return;
    // A slot a handler has taken stays so: the process is ending.
    int ready = kReady;
    slots[slot].state.compare_exchange_strong(ready, kFree);
}

} // namespace unfinished

} // namespace pigmora
