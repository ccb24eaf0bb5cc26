// Reading a generated CxF3 document of 100,000 colour objects, each with a
// spectrum and a device colour besides its Lab values, as real exports have.
#include "conversion/cxf.h"
#include "conversion/filekind.h"
#include "conversion/xmltree.h"

#include <QRandomGenerator>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>

using namespace pigmora;

namespace {

constexpr int kObjects = 100'000;

const QString &cxfDocument()
{
    static const QString text = [] {
        QRandomGenerator random(7);
        const auto uniform = [&](double low, double high) {
            return QString::number(low + random.generateDouble() * (high - low), 'f', 2);
        };
        QString t;
        t.reserve(qsizetype(kObjects) * 960);
        t += QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
            "\t<cc:FileInformation>\n\t\t<cc:Creator>Pigmora benchmark</cc:Creator>\n"
            "\t</cc:FileInformation>\n\t<cc:Resources>\n\t\t<cc:ObjectCollection>\n");
        for (int i = 0; i < kObjects; ++i) {
            QString spectrum;
            for (int band = 0; band < 31; ++band) {
                if (band > 0)
                    spectrum += u' ';
                spectrum += QString::number(random.generateDouble(), 'f', 7);
            }
            t += QStringLiteral(
                     "\t\t\t<cc:Object ObjectType=\"Standard\" Name=\"PANTONE %1-%2 C\" Id=\"o%3\">\n"
                     "\t\t\t\t<cc:CreationDate>2026-01-01T00:00:00Z</cc:CreationDate>\n"
                     "\t\t\t\t<cc:ColorValues>\n"
                     "\t\t\t\t\t<cc:ColorCIELab ColorSpecification=\"CS1\">\n"
                     "\t\t\t\t\t\t<cc:L>%4</cc:L>\n\t\t\t\t\t\t<cc:A>%5</cc:A>\n\t\t\t\t\t\t<cc:B>%6</cc:B>\n"
                     "\t\t\t\t\t</cc:ColorCIELab>\n")
                     .arg(i / 1000).arg(i % 1000).arg(i)
                     .arg(uniform(0, 100), uniform(-128, 127), uniform(-128, 127));
            t += QStringLiteral(
                     "\t\t\t\t\t<cc:ColorCMYK ColorSpecification=\"CS2\">\n"
                     "\t\t\t\t\t\t<cc:Cyan>%1</cc:Cyan>\n\t\t\t\t\t\t<cc:Magenta>%2</cc:Magenta>\n"
                     "\t\t\t\t\t\t<cc:Yellow>%3</cc:Yellow>\n\t\t\t\t\t\t<cc:Black>%4</cc:Black>\n"
                     "\t\t\t\t\t</cc:ColorCMYK>\n"
                     "\t\t\t\t\t<cc:ReflectanceSpectrum ColorSpecification=\"CS1\" StartWL=\"400\">%5"
                     "</cc:ReflectanceSpectrum>\n"
                     "\t\t\t\t</cc:ColorValues>\n\t\t\t</cc:Object>\n")
                     .arg(uniform(0, 100), uniform(0, 100), uniform(0, 100), uniform(0, 100), spectrum);
        }
        t += QStringLiteral("\t\t</cc:ObjectCollection>\n\t</cc:Resources>\n</cc:CxF>\n");
        return t;
    }();
    return text;
}

void setCounters(benchmark::State &state)
{
    state.SetItemsProcessed(state.iterations() * kObjects);
    state.SetBytesProcessed(state.iterations() * cxfDocument().toUtf8().size());
}

void BM_ReadCxF(benchmark::State &state)
{
    const QString &text = cxfDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(readCxF(text));
    setCounters(state);
}
BENCHMARK(BM_ReadCxF)->Unit(benchmark::kMillisecond);

// The same objects carrying only a 31-band spectrum (every row computed
// under D50/2°), or only their Lab values. Goal: the spectra read in no more
// than 1.3 x the time of the Lab values.
QString singleColourDocument(bool spectra)
{
    QRandomGenerator random(11);
    QString t;
    t.reserve(qsizetype(kObjects) * (spectra ? 400 : 300));
    t += QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\">\n"
        "\t<cc:Resources>\n\t\t<cc:ObjectCollection>\n");
    for (int i = 0; i < kObjects; ++i) {
        t += QStringLiteral("\t\t\t<cc:Object ObjectType=\"Standard\" Name=\"PANTONE %1-%2 C\" Id=\"o%3\">\n"
                            "\t\t\t\t<cc:ColorValues>\n")
                 .arg(i / 1000).arg(i % 1000).arg(i);
        if (spectra) {
            t += QStringLiteral("\t\t\t\t\t<cc:ReflectanceSpectrum StartWL=\"400\">");
            for (int band = 0; band < 31; ++band) {
                if (band > 0)
                    t += u' ';
                t += QString::number(random.generateDouble(), 'f', 4);
            }
            t += QStringLiteral("</cc:ReflectanceSpectrum>\n");
        } else {
            t += QStringLiteral("\t\t\t\t\t<cc:ColorCIELab>\n\t\t\t\t\t\t<cc:L>%1</cc:L>\n"
                                "\t\t\t\t\t\t<cc:A>%2</cc:A>\n\t\t\t\t\t\t<cc:B>%3</cc:B>\n"
                                "\t\t\t\t\t</cc:ColorCIELab>\n")
                     .arg(QString::number(random.generateDouble() * 100, 'f', 2),
                          QString::number(random.generateDouble() * 255 - 128, 'f', 2),
                          QString::number(random.generateDouble() * 255 - 128, 'f', 2));
        }
        t += QStringLiteral("\t\t\t\t</cc:ColorValues>\n\t\t\t</cc:Object>\n");
    }
    t += QStringLiteral("\t\t</cc:ObjectCollection>\n\t</cc:Resources>\n</cc:CxF>\n");
    return t;
}

void BM_ReadCxFSingleColour(benchmark::State &state)
{
    const QString text = singleColourDocument(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(readCxF(text));
    state.SetItemsProcessed(state.iterations() * kObjects);
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
    state.SetLabel(state.range(0) != 0 ? "spectra only" : "Lab only");
}
BENCHMARK(BM_ReadCxFSingleColour)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The XML reader alone, the floor under readCxF.
void BM_XmlStreamReaderTokens(benchmark::State &state)
{
    const QString &text = cxfDocument();
    for (auto _ : state) {
        QXmlStreamReader reader;
        XmlTextFeeder feeder(text, reader);
        qsizetype tokens = 0;
        while (feeder.readNext() != QXmlStreamReader::EndDocument) {
            if (reader.hasError())
                std::abort();
            ++tokens;
        }
        benchmark::DoNotOptimize(tokens);
    }
    setCounters(state);
}
BENCHMARK(BM_XmlStreamReaderTokens)->Unit(benchmark::kMillisecond);

// Every node kept, for comparison with the reader's trimmed tree.
void BM_XmlTreeWhole(benchmark::State &state)
{
    const QString &text = cxfDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(XmlTree::parse(text));
    setCounters(state);
}
BENCHMARK(BM_XmlTreeWhole)->Unit(benchmark::kMillisecond);

// The root start tag carries a second attribute, so the exact-line test
// fails on every line and the document element decides.
void BM_ClassifyCxF(benchmark::State &state)
{
    const LineList lines = LineList::fromBytes(cxfDocument().toUtf8());
    for (auto _ : state)
        benchmark::DoNotOptimize(validatePantoneFile(lines));
    state.SetItemsProcessed(state.iterations() * lines.count());
}
BENCHMARK(BM_ClassifyCxF)->Unit(benchmark::kMillisecond);

} // namespace
