#pragma once
// Turning the colour table into special-colour lines for the Wasatch RIP.
#include "conversion/linelist.h"
#include "conversion/progress.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <functional>

namespace pigmora {

enum class OutputForm {
    Csv,           // name,L,a,b
    SpecialColours // SPOTCOLOR_NAME:name; D50_LAB:L,a,b  (Wasatch 7.1 and below)
};

using WordList = QList<QStringView>;

// Splits a table line at TAB. Blanks and tabs before a field are dropped,
// blanks inside and after it kept; an empty field gives no word, so later
// fields move up. An empty text leaves the list as it was.
void SplitTextIntoWords(QStringView text, WordList &words);

// A plain number written with a decimal comma: an optional sign, digits,
// one comma, digits ("92,8", "-4,05"). A Lab value never needs a thousands
// separator, so the comma is a decimal one; the RIP would read it as a field
// separator.
bool isDecimalCommaNumber(QStringView value);

// Appends a value as the spot-colour line holds it: a decimal-comma number
// with a point instead of its comma, anything else exactly as it is.
void appendWrittenValue(QString &line, QStringView value);
QString writtenValue(QStringView value);

// Builds the output line from the first four words, the values as
// appendWrittenValue writes them; throws ListIndexError naming the first
// missing index when there are fewer.
void appendSpotColourLine(OutputForm form, const WordList &words, QString &line);

// Receives each output line as soon as it is made; the view is only valid
// during the call.
using LineSink = std::function<void(QStringView line)>;

// One line per table row (line 0 excluded) that begins with "PANTONE".
// A short row throws ShortRowError after the lines before it were delivered.
void convertColourTable(const LineList &table, OutputForm form, const LineSink &sink,
                        const ProgressCallback &progress = {});

// Whether some table row (line 0 excluded) begins with "PANTONE", so the
// conversion gives at least one line.
bool hasLinesToWrite(const LineList &table);
// The colours a conversion passes over: rows after line 0 that hold more than
// blanks and tabs and do not begin with "PANTONE".
qsizetype passedOverColours(const LineList &table);
// Throws NothingToWriteError, with the count of colours passed over, when
// the conversion would give no line: a file holding nothing is never written.
void ensureLinesToWrite(const LineList &table);

} // namespace pigmora
