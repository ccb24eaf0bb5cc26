#include "ui/outputbatch.h"
#include "ui/linememo.h"

namespace pigmora::ui {

void OutputBatch::add(QStringView line)
{
    if (!empty_)
        pending_ += u'\n';
    pending_ += line;
    empty_ = false;
}

void OutputBatch::flush()
{
    if (empty_)
        return;
    view_->appendText(pending_);
    pending_.resize(0);
    empty_ = true;
}

} // namespace pigmora::ui
