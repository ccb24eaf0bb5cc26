#pragma once
// The lines a view shows and a person edits, without a copy of them: the
// lines given (the core's list, shared) stand as they are, and what a
// person changed is kept apart, in runs of lines of its own. A view of a
// million lines costs what its changes cost, not what its lines cost; an
// undo puts the runs that an edit took out back in.
#include "pigmora/linelist.h"

#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pigmora::ui {

class LineDocument {
public:
    // Lines a person typed or changed, with the number of findings each
    // has, summed, so the findings of any stretch of them are counted at once.
    struct TypedLines {
        std::vector<std::string> lines;
        std::vector<std::uint32_t> findingsBefore; // one more than lines
    };
    // Consecutive lines: of the lines given (typed is null), or typed.
    struct Run {
        std::shared_ptr<const TypedLines> typed;
        qsizetype first = 0;
        qsizetype count = 0;
    };
    using Runs = std::vector<Run>;

    // How many findings a typed line has; none when not set.
    std::function<std::uint32_t(std::string_view)> findingsOfTypedLine;

    // Shows lines, which must outlive the document or the next call, as they are.
    void reset(const LineList *lines);
    // The lines given grew at their end, or were copied with more lines to
    // lines: the new ones stand after the last line shown.
    void linesAdded(const LineList *lines);

    qsizetype count() const { return ends_.empty() ? 0 : ends_.back(); }
    std::string_view line(qsizetype index) const;
    // The index among the lines given of the line shown at index, or -1 for
    // a line a person typed or changed.
    qsizetype givenLine(qsizetype index) const;
    // The lines given, all of them, in order, and nothing else.
    bool untouched() const;
    // Whether the lines shown are these, line for line.
    bool sameAs(const LineList &lines) const;

    Run typedRun(std::vector<std::string> lines) const;
    // Replaces `removed` lines from `first` with the lines of runs; returns
    // the runs taken out.
    Runs replace(qsizetype first, qsizetype removed, Runs runs);
    static qsizetype lineCount(const Runs &runs);

    const Runs &runs() const { return runs_; }
    // The index of the first line of run i.
    qsizetype runStart(std::size_t i) const { return i == 0 ? 0 : ends_[i - 1]; }
    LineList toLineList() const;

private:
    std::size_t runAt(qsizetype index) const;
    // The index of the run that starts at index, splitting the one that holds it.
    std::size_t splitAt(qsizetype index);
    void mergeAround(std::size_t from, std::size_t to);
    void reindex();

    const LineList *given_ = nullptr;
    qsizetype givenCount_ = 0; // the lines given so far
    Runs runs_;
    std::vector<qsizetype> ends_; // the line after the last of each run
};

} // namespace pigmora::ui
