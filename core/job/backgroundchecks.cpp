#include "core/job/backgroundchecks.h"

#include <system_error>
#include <thread>

namespace pigmora {

BackgroundChecks::BackgroundChecks(const LineList &table, OutputForm form, const TableOrigin &origin,
                                   const NameRule &names)
    : checker_(table, form, origin, names, kParts)
{
    if (std::thread::hardware_concurrency() > 2)
        startThreads(1);
}

void BackgroundChecks::whileWaiting()
{
    startThreads(2 - int(threads_.size()));
}

std::vector<Finding> BackgroundChecks::findings()
{
    work();
    for (std::future<void> &thread : threads_)
        thread.get();
    return std::move(findings_);
}

void BackgroundChecks::startThreads(int count)
{
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A module built without threads has none to start (and would wait on
    // the one it asked for forever): the caller checks every part.
    (void)count;
#else
    for (int i = 0; i < count; ++i) {
        try {
            threads_.push_back(std::async(std::launch::async, [this] { work(); }));
        } catch (const std::system_error &) {
            return; // no thread to be had: findings() checks what is left
        }
    }
#endif
}

void BackgroundChecks::work()
{
    for (int part; (part = next_.fetch_add(1)) < kParts;) {
        checker_.checkPart(part);
        if (done_.fetch_add(1) + 1 == kParts)
            findings_ = checker_.findings();
    }
}

} // namespace pigmora
