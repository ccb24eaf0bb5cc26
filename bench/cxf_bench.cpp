// Reading a generated CxF3 document of 100,000 colour objects, each with a
// spectrum and a device colour besides its Lab values, as real exports have.
#include "core/table/cxftable.h"
#include "core/table/filekind.h"
#include "core/text/decimal.h"
#include "core/text/linelist.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

using namespace pigmora;

namespace {

constexpr int kObjects = 100'000;

const std::string &cxfDocument()
{
    static const std::string text = [] {
        std::mt19937 random(7);
        std::uniform_real_distribution<double> unit(0, 1);
        const auto uniform = [&](double low, double high) { return formatFixed(low + unit(random) * (high - low), 2); };
        std::string t;
        t.reserve(std::size_t(kObjects) * 960);
        t += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\" "
             "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
             "\t<cc:FileInformation>\n\t\t<cc:Creator>Pigmora benchmark</cc:Creator>\n"
             "\t</cc:FileInformation>\n\t<cc:Resources>\n\t\t<cc:ObjectCollection>\n";
        for (int i = 0; i < kObjects; ++i) {
            std::string spectrum;
            for (int band = 0; band < 31; ++band) {
                if (band > 0)
                    spectrum += ' ';
                spectrum += formatFixed(unit(random), 7);
            }
            t += "\t\t\t<cc:Object ObjectType=\"Standard\" Name=\"PANTONE " + std::to_string(i / 1000) + "-"
                 + std::to_string(i % 1000) + " C\" Id=\"o" + std::to_string(i) + "\">\n"
                 "\t\t\t\t<cc:CreationDate>2026-01-01T00:00:00Z</cc:CreationDate>\n"
                 "\t\t\t\t<cc:ColorValues>\n"
                 "\t\t\t\t\t<cc:ColorCIELab ColorSpecification=\"CS1\">\n"
                 "\t\t\t\t\t\t<cc:L>" + uniform(0, 100) + "</cc:L>\n\t\t\t\t\t\t<cc:A>" + uniform(-128, 127)
                 + "</cc:A>\n\t\t\t\t\t\t<cc:B>" + uniform(-128, 127) + "</cc:B>\n"
                 "\t\t\t\t\t</cc:ColorCIELab>\n"
                 "\t\t\t\t\t<cc:ColorCMYK ColorSpecification=\"CS2\">\n"
                 "\t\t\t\t\t\t<cc:Cyan>" + uniform(0, 100) + "</cc:Cyan>\n\t\t\t\t\t\t<cc:Magenta>" + uniform(0, 100)
                 + "</cc:Magenta>\n\t\t\t\t\t\t<cc:Yellow>" + uniform(0, 100) + "</cc:Yellow>\n\t\t\t\t\t\t<cc:Black>"
                 + uniform(0, 100) + "</cc:Black>\n"
                 "\t\t\t\t\t</cc:ColorCMYK>\n"
                 "\t\t\t\t\t<cc:ReflectanceSpectrum ColorSpecification=\"CS1\" StartWL=\"400\">" + spectrum
                 + "</cc:ReflectanceSpectrum>\n"
                 "\t\t\t\t</cc:ColorValues>\n\t\t\t</cc:Object>\n";
        }
        t += "\t\t</cc:ObjectCollection>\n\t</cc:Resources>\n</cc:CxF>\n";
        return t;
    }();
    return text;
}

void BM_ReadCxF(benchmark::State &state)
{
    const std::string &text = cxfDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(readCxfTable(text));
    state.SetItemsProcessed(state.iterations() * kObjects);
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}
BENCHMARK(BM_ReadCxF)->Unit(benchmark::kMillisecond);

// The same objects carrying only a 31-band spectrum (every row computed
// under D50/2°), or only their Lab values. Goal: the spectra read in no more
// than 1.3 x the time of the Lab values.
std::string singleColourDocument(bool spectra)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0, 1);
    std::string t;
    t.reserve(std::size_t(kObjects) * (spectra ? 400 : 300));
    t += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\">\n"
         "\t<cc:Resources>\n\t\t<cc:ObjectCollection>\n";
    for (int i = 0; i < kObjects; ++i) {
        t += "\t\t\t<cc:Object ObjectType=\"Standard\" Name=\"PANTONE " + std::to_string(i / 1000) + "-"
             + std::to_string(i % 1000) + " C\" Id=\"o" + std::to_string(i) + "\">\n\t\t\t\t<cc:ColorValues>\n";
        if (spectra) {
            t += "\t\t\t\t\t<cc:ReflectanceSpectrum StartWL=\"400\">";
            for (int band = 0; band < 31; ++band) {
                if (band > 0)
                    t += ' ';
                t += formatFixed(unit(random), 4);
            }
            t += "</cc:ReflectanceSpectrum>\n";
        } else {
            t += "\t\t\t\t\t<cc:ColorCIELab>\n\t\t\t\t\t\t<cc:L>" + formatFixed(unit(random) * 100, 2)
                 + "</cc:L>\n\t\t\t\t\t\t<cc:A>" + formatFixed(unit(random) * 255 - 128, 2)
                 + "</cc:A>\n\t\t\t\t\t\t<cc:B>" + formatFixed(unit(random) * 255 - 128, 2)
                 + "</cc:B>\n\t\t\t\t\t</cc:ColorCIELab>\n";
        }
        t += "\t\t\t\t</cc:ColorValues>\n\t\t\t</cc:Object>\n";
    }
    t += "\t\t</cc:ObjectCollection>\n\t</cc:Resources>\n</cc:CxF>\n";
    return t;
}

void BM_ReadCxFSingleColour(benchmark::State &state)
{
    const std::string text = singleColourDocument(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(readCxfTable(text));
    state.SetItemsProcessed(state.iterations() * kObjects);
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
    state.SetLabel(state.range(0) != 0 ? "spectra only" : "Lab only");
}
BENCHMARK(BM_ReadCxFSingleColour)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The root start tag carries a second attribute, so the exact-line test
// fails on every line and the document element decides.
void BM_ClassifyCxF(benchmark::State &state)
{
    const LineList lines = LineList::fromBytes(cxfDocument());
    for (auto _ : state)
        benchmark::DoNotOptimize(validatePantoneFile(lines));
    state.SetItemsProcessed(state.iterations() * lines.count());
}
BENCHMARK(BM_ClassifyCxF)->Unit(benchmark::kMillisecond);

} // namespace
