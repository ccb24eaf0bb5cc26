// The core's CxF3 reader on generated documents of 100,000 colour objects:
// as real exports have them (a creation date, Lab values, a CMYK device
// colour, a 31-band spectrum), and carrying only Lab values or only a
// spectrum (goal: the spectra read in no more than 1.3 x the time of the Lab
// values). expat alone is the floor under all of them.
#include "core/read/cxf.h"
#include "core/read/xmlstream.h"
#include "core/text/numbers.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

using namespace pigmora;

namespace {

constexpr int kObjects = 100'000;

enum class Carries { Everything, Lab, Spectrum };

std::string document(Carries carries)
{
    std::mt19937_64 random(7);
    // Two decimals, as instruments write L*a*b*, and for the spectra.
    const auto uniform = [&](double low, double high) {
        return twoDecimals(low + std::uniform_real_distribution<double>(0, 1)(random) * (high - low));
    };
    std::string t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\" "
                    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
                    "\t<cc:Resources>\n\t\t<cc:ObjectCollection>\n";
    for (int i = 0; i < kObjects; ++i) {
        t += "\t\t\t<cc:Object ObjectType=\"Standard\" Name=\"PANTONE " + std::to_string(i / 1000) + "-"
             + std::to_string(i % 1000) + " C\" Id=\"o" + std::to_string(i) + "\">\n";
        if (carries == Carries::Everything)
            t += "\t\t\t\t<cc:CreationDate>2026-01-01T00:00:00Z</cc:CreationDate>\n";
        t += "\t\t\t\t<cc:ColorValues>\n";
        if (carries != Carries::Spectrum)
            t += "\t\t\t\t\t<cc:ColorCIELab ColorSpecification=\"CS1\">\n\t\t\t\t\t\t<cc:L>" + uniform(0, 100)
                 + "</cc:L>\n\t\t\t\t\t\t<cc:A>" + uniform(-128, 127) + "</cc:A>\n\t\t\t\t\t\t<cc:B>"
                 + uniform(-128, 127) + "</cc:B>\n\t\t\t\t\t</cc:ColorCIELab>\n";
        if (carries == Carries::Everything)
            t += "\t\t\t\t\t<cc:ColorCMYK ColorSpecification=\"CS2\">\n\t\t\t\t\t\t<cc:Cyan>" + uniform(0, 100)
                 + "</cc:Cyan>\n\t\t\t\t\t\t<cc:Magenta>" + uniform(0, 100) + "</cc:Magenta>\n\t\t\t\t\t\t<cc:Yellow>"
                 + uniform(0, 100) + "</cc:Yellow>\n\t\t\t\t\t\t<cc:Black>" + uniform(0, 100)
                 + "</cc:Black>\n\t\t\t\t\t</cc:ColorCMYK>\n";
        if (carries != Carries::Lab) {
            t += "\t\t\t\t\t<cc:ReflectanceSpectrum ColorSpecification=\"CS1\" StartWL=\"400\">";
            char value[16];
            for (int band = 0; band < 31; ++band) {
                std::snprintf(value, sizeof value, "%.4f", std::uniform_real_distribution<double>(0, 1)(random));
                t += (band > 0 ? " " : "") + std::string(value);
            }
            t += "</cc:ReflectanceSpectrum>\n";
        }
        t += "\t\t\t\t</cc:ColorValues>\n\t\t\t</cc:Object>\n";
    }
    t += "\t\t</cc:ObjectCollection>\n\t</cc:Resources>\n</cc:CxF>\n";
    return t;
}

void BM_ReadCxF(benchmark::State &state)
{
    const Carries carries = Carries(state.range(0));
    const std::string text = document(carries);
    for (auto _ : state) {
        std::size_t rows = 0;
        readCxF(text, [&](std::string_view row, std::int64_t) { rows += row.size(); });
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
    state.SetLabel(carries == Carries::Everything ? "as exported" : carries == Carries::Lab ? "Lab only" : "spectra only");
}
BENCHMARK(BM_ReadCxF)->Arg(int(Carries::Everything))->Arg(int(Carries::Lab))->Arg(int(Carries::Spectrum))
    ->Unit(benchmark::kMillisecond);

// With the condition order and the Lab against spectrum check on.
void BM_ReadCxFWithChecks(benchmark::State &state)
{
    const std::string text = document(Carries::Everything);
    for (auto _ : state) {
        std::size_t findings = 0;
        readCxF(text, CxfReadOptions{}, [&](const CxfRow &row) { findings += row.findings.size(); });
        benchmark::DoNotOptimize(findings);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_ReadCxFWithChecks)->Unit(benchmark::kMillisecond);

// expat and the reader's bounds, without the reader's rules.
void BM_XmlStreamReader(benchmark::State &state)
{
    const std::string text = document(Carries::Everything);
    for (auto _ : state) {
        XmlHandler nothing;
        XmlStreamReader reader(nothing);
        reader.parse(text);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}
BENCHMARK(BM_XmlStreamReader)->Unit(benchmark::kMillisecond);

} // namespace
