/*
 * Queues lines until flush() is called; destruction does not flush, so the owner must after its
 * last add().
 */
#include "ui/outputbatch.h"
#include "ui/linememo.h"

namespace pigmora::ui {

void OutputBatch::add(std::string_view line)
{
    pending_.add(line);
}

void OutputBatch::flush()
{
    if (pending_.isEmpty())
        return;
    view_->appendLines(pending_);
    pending_.clear();
}

} // namespace pigmora::ui
