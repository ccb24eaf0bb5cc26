// The core's letter case against Qt's, which the window uses: for every code
// point, its folding, and whether it equals its case partners and neighbours.
#include "core/text/casefold.h"
#include "core/text/encoding.h"

#include <QChar>
#include <QString>
#include <gtest/gtest.h>

using namespace pigmora;

namespace {

std::string utf8(char32_t cp)
{
    std::string text;
    appendUtf8(cp, text);
    return text;
}

// Not QString::fromUcs4, which takes a leading U+FEFF for a byte-order mark.
QString qt(char32_t cp)
{
    if (cp < 0x10000)
        return QString(QChar(char16_t(cp)));
    const QChar pair[] = {QChar(QChar::highSurrogate(cp)), QChar(QChar::lowSurrogate(cp))};
    return QString(pair, 2);
}

bool isSurrogate(char32_t cp)
{
    return cp >= 0xD800 && cp <= 0xDFFF;
}

TEST(CaseFoldQtTest, EveryCodePointFoldsAsQtFoldsIt)
{
    int differences = 0;
    for (char32_t cp = 0; cp <= 0x10FFFF && differences < 20; ++cp) {
        if (isSurrogate(cp))
            continue;
        const QString folded = qt(cp).toCaseFolded();
        std::string ours;
        appendCaseFolded(utf8(cp), ours);
        // Qt's QChar folds unit by unit: beyond the BMP a surrogate stays as it is.
        std::string bmpOnly;
        appendCaseFoldedBmp(utf8(cp), bmpOnly);
        QString unitwise = qt(cp);
        for (QChar &c : unitwise)
            c = c.toCaseFolded();
        if (foldCase(cp) != QChar::toCaseFolded(cp) || ours != folded.toStdString()
            || bmpOnly != unitwise.toStdString()) {
            ADD_FAILURE() << "U+" << std::hex << unsigned(cp);
            ++differences;
        }
    }
}

TEST(CaseFoldQtTest, EqualityAgreesWithQtsCaseInsensitiveCompare)
{
    int differences = 0;
    for (char32_t cp = 0; cp <= 0x10FFFF && differences < 20; ++cp) {
        if (isSurrogate(cp))
            continue;
        const char32_t others[] = {cp, QChar::toLower(cp), QChar::toUpper(cp), QChar::toTitleCase(cp),
                                   QChar::toCaseFolded(cp), cp + 1, cp == 0 ? 0 : cp - 1};
        for (const char32_t other : others) {
            if (other > 0x10FFFF || isSurrogate(other))
                continue;
            const std::string a = "x" + utf8(cp) + "y";
            const std::string b = "X" + utf8(other) + "Y";
            const bool qtEqual = QString::compare(QString::fromStdString(a), QString::fromStdString(b),
                                                  Qt::CaseInsensitive) == 0;
            if (equalIgnoringCase(a, b) != qtEqual) {
                ADD_FAILURE() << "U+" << std::hex << unsigned(cp) << " against U+" << unsigned(other);
                ++differences;
            }
        }
    }
}

} // namespace
