#include "conversion/wasatch.h"
#include "conversion/errors.h"

namespace pigmora {

namespace {
// Views, not literals: a literal appended to a QString is made a QString first.
constexpr QStringView kSpotColorNamePrefix = u"SPOTCOLOR_NAME:";
constexpr QStringView kLabPrefix = u"; D50_LAB:";
} // namespace

void SplitTextIntoWords(QStringView text, WordList &words)
{
    if (text.isEmpty())
        return;
    words.clear();
    const qsizetype length = text.size();
    qsizetype i = 0;
    while (i < length) {
        while (i < length && (text[i] == u' ' || text[i] == u'\t'))
            ++i;
        if (i >= length)
            break;
        qsizetype j = i + 1;
        while (j < length && text[j] != u'\t')
            ++j;
        words.append(text.sliced(i, j - i));
        i = j + 1;
    }
}

void appendSpotColourLine(OutputForm form, const WordList &words, QString &line)
{
    if (words.size() < 4)
        throw ListIndexError(words.size());
    if (form == OutputForm::Csv) {
        line += words[0];
        line += u',';
    } else {
        line += kSpotColorNamePrefix;
        line += words[0];
        line += kLabPrefix;
    }
    line += words[1];
    line += u',';
    line += words[2];
    line += u',';
    line += words[3];
}

void convertColourTable(const LineList &table, OutputForm form, const LineSink &sink,
                        const ProgressCallback &progress)
{
    const qsizetype count = table.count();
    ProgressStepper stepper(count);
    WordList words;
    QString line;
    for (qsizetype i = 1; i < count; ++i) {
        const QStringView row = table[i];
        if (row.startsWith(u"PANTONE")) {
            SplitTextIntoWords(row, words);
            line.resize(0);
            try {
                appendSpotColourLine(form, words, line);
            } catch (const ListIndexError &e) {
                throw ShortRowError(e.index(), i);
            }
            sink(line);
            words.clear();
        }
        stepper.reach(i, count, progress);
    }
}

} // namespace pigmora
