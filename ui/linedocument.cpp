#include "ui/linedocument.h"

#include <algorithm>

namespace pigmora::ui {

void LineDocument::reset(const LineList *lines)
{
    given_ = lines;
    givenCount_ = lines ? qsizetype(lines->count()) : 0;
    runs_.clear();
    if (givenCount_ > 0)
        runs_.push_back({nullptr, 0, givenCount_});
    reindex();
}

void LineDocument::linesAdded(const LineList *lines)
{
    const qsizetype had = givenCount_;
    given_ = lines;
    const qsizetype now = qsizetype(lines->count());
    givenCount_ = now;
    if (now <= had)
        return;
    if (!runs_.empty() && !runs_.back().typed && runs_.back().first + runs_.back().count == had)
        runs_.back().count += now - had;
    else
        runs_.push_back({nullptr, had, now - had});
    reindex();
}

std::size_t LineDocument::runAt(qsizetype index) const
{
    return std::size_t(std::upper_bound(ends_.begin(), ends_.end(), index) - ends_.begin());
}

std::string_view LineDocument::line(qsizetype index) const
{
    const std::size_t r = runAt(index);
    const Run &run = runs_[r];
    const qsizetype at = run.first + index - runStart(r);
    return run.typed ? std::string_view(run.typed->lines[std::size_t(at)]) : (*given_)[at];
}

qsizetype LineDocument::givenLine(qsizetype index) const
{
    if (index < 0 || index >= count())
        return -1;
    const std::size_t r = runAt(index);
    const Run &run = runs_[r];
    return run.typed ? -1 : run.first + index - runStart(r);
}

bool LineDocument::untouched() const
{
    if (runs_.empty())
        return givenCount_ == 0;
    return runs_.size() == 1 && !runs_[0].typed && runs_[0].first == 0 && runs_[0].count == givenCount_;
}

bool LineDocument::sameAs(const LineList &lines) const
{
    if (count() != qsizetype(lines.count()))
        return false;
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        const Run &run = runs_[r];
        const qsizetype start = runStart(r);
        // Lines given that stand where they were given are those lines.
        if (!run.typed && &lines == given_ && run.first == start)
            continue;
        for (qsizetype k = 0; k < run.count; ++k) {
            const std::string_view shown =
                run.typed ? std::string_view(run.typed->lines[std::size_t(run.first + k)]) : (*given_)[run.first + k];
            if (shown != lines[start + k])
                return false;
        }
    }
    return true;
}

LineDocument::Run LineDocument::typedRun(std::vector<std::string> lines) const
{
    auto typed = std::make_shared<TypedLines>();
    typed->findingsBefore.reserve(lines.size() + 1);
    std::uint32_t sum = 0;
    typed->findingsBefore.push_back(0);
    for (const std::string &line : lines) {
        sum += findingsOfTypedLine ? findingsOfTypedLine(line) : 0;
        typed->findingsBefore.push_back(sum);
    }
    const qsizetype n = qsizetype(lines.size());
    typed->lines = std::move(lines);
    return {std::move(typed), 0, n};
}

qsizetype LineDocument::lineCount(const Runs &runs)
{
    qsizetype n = 0;
    for (const Run &run : runs)
        n += run.count;
    return n;
}

std::size_t LineDocument::splitAt(qsizetype index)
{
    if (index >= count())
        return runs_.size();
    const std::size_t r = runAt(index);
    const qsizetype start = runStart(r);
    if (start == index)
        return r;
    Run tail = runs_[r];
    const qsizetype head = index - start;
    runs_[r].count = head;
    tail.first += head;
    tail.count -= head;
    runs_.insert(runs_.begin() + std::ptrdiff_t(r) + 1, tail);
    reindex();
    return r + 1;
}

LineDocument::Runs LineDocument::replace(qsizetype first, qsizetype removed, Runs runs)
{
    first = std::clamp<qsizetype>(first, 0, count());
    removed = std::clamp<qsizetype>(removed, 0, count() - first);
    const std::size_t from = splitAt(first);
    const std::size_t to = splitAt(first + removed);
    Runs out(runs_.begin() + std::ptrdiff_t(from), runs_.begin() + std::ptrdiff_t(to));
    runs_.erase(runs_.begin() + std::ptrdiff_t(from), runs_.begin() + std::ptrdiff_t(to));
    std::erase_if(runs, [](const Run &run) { return run.count == 0; });
    const std::size_t inserted = runs.size();
    runs_.insert(runs_.begin() + std::ptrdiff_t(from), runs.begin(), runs.end());
    mergeAround(from == 0 ? 0 : from - 1, std::min(runs_.size(), from + inserted + 1));
    reindex();
    return out;
}

// Runs that continue each other become one again, so an undo leaves the
// lines given as one run, untouched.
void LineDocument::mergeAround(std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i + 1 < to && i + 1 < runs_.size();) {
        Run &a = runs_[i];
        const Run &b = runs_[i + 1];
        if (a.typed == b.typed && a.first + a.count == b.first) {
            a.count += b.count;
            runs_.erase(runs_.begin() + std::ptrdiff_t(i) + 1);
            --to;
        } else {
            ++i;
        }
    }
}

void LineDocument::reindex()
{
    ends_.resize(runs_.size());
    qsizetype end = 0;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        end += runs_[i].count;
        ends_[i] = end;
    }
}

LineList LineDocument::toLineList() const
{
    LineList out;
    for (const Run &run : runs_)
        for (qsizetype k = 0; k < run.count; ++k)
            out.add(run.typed ? std::string_view(run.typed->lines[std::size_t(run.first + k)]) : (*given_)[run.first + k]);
    return out;
}

} // namespace pigmora::ui
