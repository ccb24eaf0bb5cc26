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

// Builds the output line from the first four words; throws ListIndexError
// naming the first missing index when there are fewer.
void appendSpotColourLine(OutputForm form, const WordList &words, QString &line);

// Receives each output line as soon as it is made; the view is only valid
// during the call.
using LineSink = std::function<void(QStringView line)>;

// One line per table row (line 0 excluded) that begins with "PANTONE".
// A short row throws ShortRowError after the lines before it were delivered.
void convertColourTable(const LineList &table, OutputForm form, const LineSink &sink,
                        const ProgressCallback &progress = {});

} // namespace pigmora
