// The page's steps on the core, natively, so the time a step takes in the
// browser can be set against what the core alone needs for it: reading the
// file, the checks and swatch colours of every row, the conversion.
// Usage: pigmora_page_steps TABLE [ROUNDS]
#include "web/page.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: pigmora_page_steps TABLE [ROUNDS]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary | std::ios::ate);
    std::string bytes(in ? std::size_t(in.tellg()) : 0, '\0');
    if (!in || !in.seekg(0).read(bytes.data(), std::streamsize(bytes.size()))) {
        std::fprintf(stderr, "pigmora_page_steps: cannot read %s\n", argv[1]);
        return 1;
    }
    const int rounds = argc == 3 ? std::max(1, std::atoi(argv[2])) : 5;
    std::vector<double> opened, checked, converted;
    std::size_t lines = 0;
    for (int round = 0; round < rounds; ++round) {
        pigmora::page::Workbench bench;
        auto start = Clock::now();
        if (bench.open(bytes, "table.txt").status != pigmora::page::Opened::Table) {
            std::fprintf(stderr, "pigmora_page_steps: %s is no colour table\n", argv[1]);
            return 1;
        }
        opened.push_back(millisecondsSince(start));
        start = Clock::now();
        bench.check(pigmora::OutputForm::Csv);
        checked.push_back(millisecondsSince(start));
        start = Clock::now();
        const pigmora::page::Conversion conversion = bench.convert(pigmora::OutputForm::Csv, false, {});
        converted.push_back(millisecondsSince(start));
        lines = std::size_t(conversion.lineCount);
    }
    std::printf("open %.1f ms, check %.1f ms, convert %.1f ms (%zu lines; medians of %d)\n", median(opened),
                median(checked), median(converted), lines, rounds);
    return 0;
}
