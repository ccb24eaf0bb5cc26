#pragma once
// Progress of a long step, as items done of all: the rows converted, the
// collection's objects read, a document's bytes parsed. A front end turns it
// into what it shows (the window a bar's width, the converter a percentage).
#include <cstdint>
#include <functional>

namespace pigmora {

using ProgressCallback = std::function<void(std::int64_t done, std::int64_t total)>;

// About twenty reports over a loop of N items: the step is (N - 1) / 20
// truncated toward zero and the first report comes at index step + 1, so
// with N of 20 or less there is one, at index 1.
class ProgressStepper {
public:
    explicit ProgressStepper(std::int64_t itemCount) : step_((itemCount - 1) / 20), next_(step_ + 1) {}

    // At a report index: reports index of count and moves on.
    void reach(std::int64_t index, std::int64_t count, const ProgressCallback &report)
    {
        if (index != next_)
            return;
        if (report)
            report(index, count);
        next_ += step_;
    }

private:
    std::int64_t step_;
    std::int64_t next_;
};

} // namespace pigmora
