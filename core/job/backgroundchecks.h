#pragma once
// The checks of a table beside its conversion and save, in parts, each taken
// by whichever thread is free. Beside the conversion they run only where a
// core is spare: on two cores they took the conversion's time, for its
// writes into the page cache are processor work too, and the conversion
// ended as late as the checks. While the disk takes the data two threads
// check, and the caller at the end. The thread that checks the last part
// searches the names for repeats.
#include "core/check/checks.h"

#include <atomic>
#include <future>
#include <vector>

namespace pigmora {

class BackgroundChecks {
public:
    // The table, origin and rule must outlive the checks.
    BackgroundChecks(const LineList &table, OutputForm form, const TableOrigin &origin, const NameRule &names);

    // The conversion is done and its thread waits for the disk.
    void whileWaiting();

    // Once: what colourTableFindings gives.
    std::vector<Finding> findings();

private:
    // Enough parts that two threads end together, few enough that each is
    // thousands of rows on a large table.
    static constexpr int kParts = 16;

    void startThreads(int count);
    void work();

    TableChecker checker_;
    std::atomic<int> next_{0};
    std::atomic<int> done_{0};
    std::vector<Finding> findings_;
    // Last, so that they are waited for before the rest goes.
    std::vector<std::future<void>> threads_;
};

} // namespace pigmora
