// Any bytes as an opened file: load, classify, read a CxF3 document, convert.
#include "invariant.h"

#include "conversion/cxf.h"
#include "conversion/errors.h"
#include "conversion/filekind.h"
#include "conversion/linelist.h"
#include "conversion/texts.h"
#include "conversion/wasatch.h"

#include <cstddef>
#include <cstdint>

using namespace pigmora;

namespace {

void checkTableRows(const LineList &table)
{
    FUZZ_CHECK(table.count() >= 1 && table[0] == kHeaderLine);
    for (qsizetype i = 1; i < table.count(); ++i) {
        const QStringView row = table[i];
        FUZZ_CHECK(row.count(u'\t') == 3);
        FUZZ_CHECK(!row.contains(u'\n') && !row.contains(u'\r'));
    }
}

// One line per row that begins with PANTONE, in the form's shape.
void checkConversion(const LineList &table)
{
    for (const OutputForm form : {OutputForm::Csv, OutputForm::SpecialColours}) {
        qsizetype lines = 0;
        bool shortRow = false;
        try {
            convertColourTable(table, form, [&](QStringView line) {
                ++lines;
                FUZZ_CHECK(line.startsWith(form == OutputForm::Csv ? u"PANTONE" : u"SPOTCOLOR_NAME:PANTONE"));
                FUZZ_CHECK(!line.contains(u'\n'));
            });
        } catch (const ShortRowError &) {
            shortRow = true;
        }
        qsizetype rows = 0;
        for (qsizetype i = 1; i < table.count(); ++i)
            rows += table[i].startsWith(u"PANTONE") ? 1 : 0;
        FUZZ_CHECK(shortRow ? lines < rows : lines == rows);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    LineList lines;
    try {
        lines.loadFromBytes(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const DecodeError &) {
        return 0;
    } catch (const FileReadError &) {
        return 0;
    }
    // What a load reads, saved and loaded again, gives the same lines.
    const LineList again = LineList::fromBytes(lines.toBytes());
    FUZZ_CHECK(again.count() == lines.count());
    FUZZ_CHECK(again.encoding() == lines.encoding());
    for (qsizetype i = 0; i < lines.count(); ++i)
        FUZZ_CHECK(again[i] == lines[i]);

    const QString kind = validatePantoneFile(lines);
    if (kind == textFile_Type) {
        checkConversion(lines);
    } else if (kind == cxf3_Type) {
        try {
            const LineList table = readCxF(lines.loadedText());
            checkTableRows(table);
            checkConversion(table);
        } catch (const CxfReadError &) {
        }
    } else {
        FUZZ_CHECK(kind == Error_Type);
    }
    return 0;
}
