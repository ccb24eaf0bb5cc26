// Load, classify, convert, check and save on a generated table of a million rows.
#include "core/check/checks.h"
#include "core/read/filekind.h"
#include "core/text/numbers.h"
#include "pigmora/linelist.h"
#include "core/wasatch/spotcolourfile.h"
#include "core/wasatch/conversion.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace pigmora;

namespace {

constexpr int kRows = 1'000'000;

// A folder of the run's own, removed at exit.
const std::string &folder()
{
    static const std::string path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "pigmora-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        std::atexit([] { std::filesystem::remove_all(folder()); });
        return pattern;
    }();
    return path;
}

// The table file, written once for all benchmarks of the run.
const std::string &tablePath()
{
    static const std::string path = [] {
        const std::string p = folder() + "/table.txt";
        std::string bytes = "Name\tL*\ta*\tb*\n";
        for (int i = 0; i < kRows; ++i)
            bytes += "PANTONE " + std::to_string(i / 1000) + "-" + std::to_string(i % 1000) + " C\t"
                     + twoDecimals((i % 10000) / 100.0) + "\t" + twoDecimals((i % 256) - 128.0 + 0.25)
                     + "\t" + twoDecimals(127.0 - (i % 256) - 0.5) + "\n";
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }();
    return path;
}

std::int64_t fileSize(const std::string &path)
{
    return std::int64_t(std::filesystem::file_size(path));
}

void BM_Load(benchmark::State &state)
{
    const std::string &path = tablePath();
    for (auto _ : state)
        benchmark::DoNotOptimize(LineList::fromFile(path));
    state.SetBytesProcessed(state.iterations() * fileSize(path));
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_Classify(benchmark::State &state)
{
    const LineList table = LineList::fromFile(tablePath());
    // Worst case: no header anywhere, so every line is compared for both tests.
    LineList headless;
    for (std::int64_t i = 1; i < table.count(); ++i)
        headless.add(table[i]);
    for (auto _ : state)
        benchmark::DoNotOptimize(detectFileKind(state.range(0) ? headless : table));
}
BENCHMARK(BM_Classify)->Arg(0)->Arg(1)->ArgNames({"headless"})->Unit(benchmark::kMillisecond);

// Into the blocks a spot-colour file is written in, as the converter does.
void BM_Convert(benchmark::State &state)
{
    const LineList table = LineList::fromFile(tablePath());
    const auto form = state.range(0) ? OutputForm::SpecialColours : OutputForm::Csv;
    for (auto _ : state) {
        std::size_t total = 0;
        LineEncoder encoder(TextEncoding::Utf8, [&](std::string_view block) { total += block.size(); });
        convertColourTable(table, form, encoder);
        encoder.flush();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * table.count());
}
BENCHMARK(BM_Convert)->Arg(0)->Arg(1)->ArgNames({"special"})->Unit(benchmark::kMillisecond);

// The checks beside the conversion: the converter's warnings and the window's marks.
void BM_Check(benchmark::State &state)
{
    const LineList table = LineList::fromFile(tablePath());
    for (auto _ : state)
        benchmark::DoNotOptimize(colourTableFindings(table, OutputForm::Csv));
    state.SetItemsProcessed(state.iterations() * table.count());
}
BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State &state)
{
    const LineList table = LineList::fromFile(tablePath());
    const std::string out = folder() + "/out.csv";
    for (auto _ : state) {
        SpecialColourFileWriter writer(out, false, OutputForm::Csv);
        convertColourTable(table, OutputForm::Csv, writer.sink());
        writer.commit();
    }
    state.SetBytesProcessed(state.iterations() * fileSize(out));
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
