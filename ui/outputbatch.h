#pragma once
// Collects output lines and hands them to the view many at a time: one edit
// of the view per batch instead of one per line.
#include "pigmora/linelist.h"

#include <string_view>

namespace pigmora::ui {

class LineMemo;

class OutputBatch {
public:
    explicit OutputBatch(LineMemo *view) : view_(view) {}
    void add(std::string_view line);
    void flush();

private:
    LineMemo *view_;
    LineList pending_;
};

} // namespace pigmora::ui
