/*
 * Turns the rows of a colour table into output lines, one row at a time. convertColourTable splits
 * a row into words, builds a line from them and hands it to the sink before it looks at the next
 * row. The words are views into the row, and one word list and one line buffer serve all rows.
 * ensureLinesToWrite applies the same "PANTONE" test without making lines, so a table can be
 * refused beforehand.
 */
#include "conversion/wasatch.h"
#include "conversion/errors.h"

#include <algorithm>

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
        // Steps over the tab that ended the field. A second tab directly after it is skipped like
        // a leading blank, so "A\t\tB" gives two words.
        i = j + 1;
    }
}

bool isDecimalCommaNumber(QStringView value)
{
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    qsizetype i = 0;
    const qsizetype length = value.size();
    if (i < length && (value[i] == u'+' || value[i] == u'-'))
        ++i;
    const qsizetype integerStart = i;
    while (i < length && isDigit(value[i]))
        ++i;
    // The end must be tested before value[i] is read, as a plain "92" stops at its length.
    if (i == integerStart || i == length || value[i] != u',')
        return false;
    const qsizetype fractionStart = ++i;
    while (i < length && isDigit(value[i]))
        ++i;
    // In "-4,05" the comma is at 2, the fraction starts at 3 and i ends at 5, the length. "92,"
    // has no fraction and "1,2,3" stops at its second comma, so both fail.
    return i > fractionStart && i == length;
}

void appendWrittenValue(QString &line, QStringView value)
{
    // value must not be a view into line: appending can move line's storage, and value is read
    // again below. "92,8" appended at 20 gets its point at 22.
    const qsizetype start = line.size();
    line += value;
    // Rewritten in place: the common value costs one copy and one scan.
    if (isDecimalCommaNumber(value))
        line[start + value.indexOf(u',')] = u'.';
}

QString writtenValue(QStringView value)
{
    QString written;
    appendWrittenValue(written, value);
    return written;
}

void appendSpotColourLine(OutputForm form, const WordList &words, QString &line)
{
    // Checked before line is touched, so a failure leaves it unchanged. Three words have the
    // indexes 0 to 2, so the size 3 is also the first missing index.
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
    appendWrittenValue(line, words[1]);
    line += u',';
    appendWrittenValue(line, words[2]);
    line += u',';
    appendWrittenValue(line, words[3]);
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
            // Empties the line but keeps its storage for the next row.
            line.resize(0);
            try {
                appendSpotColourLine(form, words, line);
            } catch (const ListIndexError &e) {
                // Adds the row to the error: three words in table[7] give ShortRowError(3, 7). The
                // sink is called outside the try, so its exceptions pass unchanged.
                throw ShortRowError(e.index(), i);
            }
            sink(line);
            words.clear();
        }
        stepper.reach(i, count, progress);
    }
}

bool hasLinesToWrite(const LineList &table)
{
    // Start row and prefix must match those in convertColourTable, or the answer would not fit
    // what the conversion writes.
    for (qsizetype i = 1; i < table.count(); ++i)
        if (table[i].startsWith(u"PANTONE"))
            return true;
    return false;
}

qsizetype passedOverColours(const LineList &table)
{
    qsizetype passedOver = 0;
    for (qsizetype i = 1; i < table.count(); ++i) {
        const QStringView row = table[i];
        if (row.startsWith(u"PANTONE"))
            continue;
        if (std::any_of(row.begin(), row.end(), [](QChar c) { return c != u' ' && c != u'\t'; }))
            ++passedOver;
    }
    return passedOver;
}

void ensureLinesToWrite(const LineList &table)
{
    // The count is made only when no row qualifies; otherwise the scan stops at the first match.
    if (!hasLinesToWrite(table))
        throw NothingToWriteError(passedOverColours(table));
}

} // namespace pigmora
