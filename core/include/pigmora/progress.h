#pragma once
// Progress of a loop over N items: about twenty updates of a 400-pixel bar.
// The step is (N - 1) / 20 truncated toward zero and the first update comes
// at index step + 1, so with N of 20 or less there is one update, at index 1.
#include <cstdint>
#include <functional>

namespace pigmora {

// Receives the bar's new width in pixels at each update.
using ProgressCallback = std::function<void(int width)>;

class ProgressStepper {
public:
    static constexpr int kBarWidth = 400;

    explicit ProgressStepper(std::int64_t itemCount) : step_((itemCount - 1) / 20), next_(step_ + 1) {}

    // Int(index / count * 400), without floating-point rounding.
    static int barWidth(std::int64_t index, std::int64_t count)
    {
        return count > 0 ? int(index * kBarWidth / count) : 0;
    }

    // At an update index: reports the width for count items and moves on.
    void reach(std::int64_t index, std::int64_t count, const ProgressCallback &report)
    {
        if (index != next_)
            return;
        if (report)
            report(barWidth(index, count));
        next_ += step_;
    }

private:
    std::int64_t step_;
    std::int64_t next_;
};

} // namespace pigmora
