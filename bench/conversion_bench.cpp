// Load, classify, convert and save on a generated table of a million rows.
#include "conversion/checks.h"
#include "conversion/filekind.h"
#include "conversion/linelist.h"
#include "conversion/spotcolourfile.h"
#include "conversion/wasatch.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace pigmora;

namespace {

constexpr int kRows = 1'000'000;

// The table file, written once for all benchmarks of the run.
const QString &tablePath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("table.txt"));
        QFile file(p);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        QByteArray bytes("Name\tL*\ta*\tb*\n");
        for (int i = 0; i < kRows; ++i)
            bytes += QStringLiteral("PANTONE %1-%2 C\t%3\t%4\t%5\n")
                         .arg(i / 1000).arg(i % 1000)
                         .arg((i % 10000) / 100.0, 0, 'f', 2)
                         .arg((i % 256) - 128.0 + 0.25, 0, 'f', 2)
                         .arg(127.0 - (i % 256) - 0.5, 0, 'f', 2)
                         .toUtf8();
        file.write(bytes);
        return p;
    }();
    return path;
}

void BM_Load(benchmark::State &state)
{
    const QString &path = tablePath();
    for (auto _ : state)
        benchmark::DoNotOptimize(LineList::fromFile(path));
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_Classify(benchmark::State &state)
{
    const LineList table = LineList::fromFile(tablePath());
    // Worst case: no header anywhere, so every line is compared for both tests.
    LineList headless;
    for (qsizetype i = 1; i < table.count(); ++i)
        headless.add(table[i]);
    for (auto _ : state)
        benchmark::DoNotOptimize(validatePantoneFile(state.range(0) ? headless : table));
}
BENCHMARK(BM_Classify)->Arg(0)->Arg(1)->ArgNames({"headless"})->Unit(benchmark::kMillisecond);

void BM_Convert(benchmark::State &state)
{
    const LineList table = LineList::fromFile(tablePath());
    const auto form = state.range(0) ? OutputForm::SpecialColours : OutputForm::Csv;
    for (auto _ : state) {
        qsizetype total = 0;
        convertColourTable(table, form, [&](QStringView line) { total += line.size(); });
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * table.count());
}
BENCHMARK(BM_Convert)->Arg(0)->Arg(1)->ArgNames({"special"})->Unit(benchmark::kMillisecond);

// The checks beside the conversion: the window runs them on every open.
void BM_Check(benchmark::State &state)
{
    const LineList table = LineList::fromFile(tablePath());
    for (auto _ : state)
        benchmark::DoNotOptimize(checkColourTable(table, OutputForm::Csv));
    state.SetItemsProcessed(state.iterations() * table.count());
}
BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State &state)
{
    const LineList table = LineList::fromFile(tablePath());
    QStringList lines;
    convertColourTable(table, OutputForm::Csv, [&](QStringView line) { lines.append(line.toString()); });
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.csv"));
    for (auto _ : state)
        writeSpecialColourFile(out, lines, false);
    state.SetBytesProcessed(state.iterations() * QFile(out).size());
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
