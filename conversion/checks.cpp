/*
 * Judges colour tables and spot-colour lines and puts what it finds into words, changing neither.
 * checkColourTable sends the rows that begin with PANTONE through a RowChecker, which tests their
 * values and notes their names, and looks for repeated names once all rows are in.
 * checkAgainstExistingFile adds to the same TableCheck later and relies on the convertedRows
 * filled there. Findings are kept in row order, those about the whole table in front as row -1,
 * because findingsOf finds them by binary search. Table rows hold the name as word 0 and the
 * values as words 1 to 3; a spot-colour line's values are numbered from 0.
 */
#include "conversion/checks.h"
#include "conversion/texts.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

namespace pigmora {

namespace {

// Indexed like kRanges, with 0 for L*, 1 for a* and 2 for b*, so the two arrays have to keep the
// same order.
constexpr std::array<QStringView, 3> kValueNames = {u"L*", u"a*", u"b*"};

// Both ends belong to the range: an L* of 100 passes and 100.1 is reported. The text repeats the
// limits for messages and has to change with them.
struct Range {
    double low;
    double high;
    QStringView text;
};
// a* and b* are stored as signed bytes by the Lab encodings of colour files.
constexpr std::array<Range, 3> kRanges = {{
    {0, 100, u"0\u2026100"},
    {-128, 127, u"\u2212" u"128\u2026127"},
    {-128, 127, u"\u2212" u"128\u2026127"},
}};

// Only space and tab count. A no-break space stays in the text and makes a number unreadable to
// plainDecimal.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The result is a view into the same characters, so it must not outlive them. A text of blanks
// alone comes back empty.
QStringView trimBlanks(QStringView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

QString quoted(QStringView text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    out += text;
    out += u'"';
    return out;
}

// Names compare as a person reads them: letter case and surrounding blanks ignored.
QString nameKey(QStringView name)
{
    return trimBlanks(name).toString().toCaseFolded();
}

// The same key written into a buffer that is reused, so a million names
// cost no million strings.
void foldName(QStringView name, QString &key)
{
    name = trimBlanks(name);
    // Each character gives exactly one, so the trimmed length is enough, and resizing also drops
    // what a longer earlier name left behind. The pointer is taken afterwards because resizing can
    // move the buffer.
    key.resize(name.size());
    QChar *out = key.data();
    for (QChar c : name) {
        const char16_t u = c.unicode();
        *out++ = u < 0x80 ? QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u) : c.toCaseFolded();
    }
}

// Serves only the hint in a message; nothing is converted by it. "12,5" passes as 12.5, while
// "1,234,567" has two commas and gets no hint.
bool wouldBeNumberWithPoint(QStringView text)
{
    if (text.count(u',') != 1)
        return false;
    QString withPoint = text.toString();
    withPoint.replace(u',', u'.');
    return plainDecimal(withPoint).has_value();
}

// "missing b*" and the like, for a name followed by valueCount values.
QString missingValuesText(qsizetype valueCount)
{
    // The number of values present picks the text. Clamping turns the -1 that missingFieldsText
    // passes for a row without words into 0. Three or more would also read "missing b*", so
    // callers ask only when a value is missing.
    static const std::array<QStringView, 3> missing = {
        u"missing L*, a* and b*", u"missing a* and b*", u"missing b*"};
    return missing[std::size_t(std::clamp<qsizetype>(valueCount, 0, 2))].toString();
}

// The name is one of the words, hence the minus one: two words are a name and L*, which leaves a*
// and b* missing.
QString missingFieldsText(qsizetype wordCount)
{
    return missingValuesText(wordCount - 1) + QStringLiteral(": the conversion stops at this row");
}

// The fields after b*, quoted and listed.
QString extraFieldsList(const WordList &words, qsizetype first)
{
    QString text;
    for (qsizetype i = first; i < words.size(); ++i) {
        if (i > first)
            text += QStringLiteral(", ");
        text += quoted(words[i]);
    }
    return text;
}

// Name and values fill words 0 to 3, so word 4 is the first extra one and a size of 5 means
// exactly one. Callers make sure there are more than four words.
QString extraFieldsText(const WordList &words)
{
    const QString text = extraFieldsList(words, 4);
    return words.size() == 5 ? QStringLiteral("extra field %1 after b* is ignored").arg(text)
                             : QStringLiteral("extra fields %1 after b* are ignored").arg(text);
}

// What is wrong with the value of L* (index 0), a* or b* as it stands in a
// table row: each finding handed to add.
template <typename Add> void valueFindings(QStringView value, std::size_t index, Add &&add)
{
    // text is the number as written, parsed its value.
    const auto checkRange = [&](QStringView text, double parsed) {
        const Range &range = kRanges[index];
        if (parsed < range.low || parsed > range.high)
            add(QStringLiteral("%1 %2 is outside %3").arg(kValueNames[index], trimBlanks(text), range.text));
    };
    if (const std::optional<double> number = plainDecimal(value)) {
        checkRange(value, *number);
        return;
    }
    // An L* of "102,5" gets two findings, one for the rewritten comma and one for the range. The
    // dereference below counts on writtenValue giving text that plainDecimal can read for whatever
    // isDecimalCommaNumber accepts.
    if (isDecimalCommaNumber(value)) {
        const QString written = writtenValue(value);
        add(decimalCommaWrittenMessage(kValueNames[index], value, written));
        checkRange(written, *plainDecimal(written));
        return;
    }
    // The texts go into a single arg() call, so a value that itself contains "%3" is not filled in
    // again.
    add(QStringLiteral("%1 %2 is not a number%3")
            .arg(kValueNames[index], quoted(value),
                 wouldBeNumberWithPoint(value) ? QStringLiteral(" (decimal comma?)") : QString()));
}

// The one order for findings. Sorting, merging and the search in findingsOf all have to use it, or
// the search would miss entries.
bool rowBefore(const Finding &a, const Finding &b)
{
    return a.row < b.row;
}

// Each row's findings stay together, those of `more` after those it had.
void mergeByRow(std::vector<Finding> &findings, std::vector<Finding> &&more)
{
    if (more.empty())
        return;
    // Both lists must already be in row order. On equal rows std::merge takes from the first list,
    // which puts the new findings behind the old ones.
    std::vector<Finding> merged;
    merged.reserve(findings.size() + more.size());
    std::merge(std::make_move_iterator(findings.begin()), std::make_move_iterator(findings.end()),
               std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()),
               std::back_inserter(merged), rowBefore);
    findings = std::move(merged);
}

// Takes rows in ascending order, then answers for repeated names. It holds references, so the
// table, origin and check must outlive it. Its own findings go straight into the check, while
// repeatedNames returns a separate list for the caller to merge.
class RowChecker {
public:
    RowChecker(const LineList &table, OutputForm form, const TableOrigin &origin, TableCheck &check)
        : table_(table), form_(form), origin_(origin), check_(check)
    {
        names_.reserve(std::size_t(table.count()));
    }

    void checkRow(qsizetype row, const WordList &words)
    {
        // Set before any test, because add() stamps each finding with this row and line.
        row_ = row;
        line_ = origin_.fileLine(row);
        if (words.size() < 4)
            add(missingFieldsText(words.size()));
        // Word i holds value i - 1, so words[1] is L*. A row that is cut short still has the
        // values it does hold checked.
        for (qsizetype i = 1; i < std::min<qsizetype>(words.size(), 4); ++i)
            checkValue(words[i], std::size_t(i - 1));
        if (words.size() > 4)
            add(extraFieldsText(words));
        if (words.isEmpty())
            return;
        const QStringView name = words[0];
        // A comma ends the name in the CSV form, whereas the special-colours form marks its end
        // with a fixed text.
        if (form_ == OutputForm::Csv && name.contains(u','))
            add(QStringLiteral("name contains a comma: the CSV line gets extra fields"));
        remember(name);
    }

    void add(QString text) { check_.findings.push_back({row_, line_, std::move(text)}); }

    void checkValue(QStringView value, std::size_t index)
    {
        valueFindings(value, index, [this](QString text) { add(std::move(text)); });
    }

    void remember(QStringView name)
    {
        // Hash 7 in row 12, for instance, is stored as 7 * 2^32 + 12.
        foldName(name, key_);
        // A 32-bit hash beside a 32-bit row index sorts as one number: equal
        // hashes meet, each group in row order. Rows past 32 bits are left
        // out rather than mistaken for others.
        if (row_ <= qsizetype(std::numeric_limits<quint32>::max()))
            names_.push_back(quint64(quint32(qHash(key_))) << 32 | quint64(row_));
    }

    // Rows whose names came before, in row order. Sorting one small number
    // per name keeps a million names to little memory and no string each; a
    // name is read again from its row only when two hashes meet.
    std::vector<Finding> repeatedNames()
    {
        std::sort(names_.begin(), names_.end());
        std::vector<Finding> found;
        WordList words;
        QString otherKey;
        const auto hashOf = [](quint64 n) { return n >> 32; };
        const auto rowOf = [](quint64 n) { return qsizetype(n & 0xFFFFFFFFu); };
        // Each round handles one run of equal hashes, from names_[group] up to names_[end - 1]. A
        // run of one leaves the inner loops nothing to do.
        for (std::size_t group = 0; group < names_.size();) {
            std::size_t end = group + 1;
            while (end < names_.size() && hashOf(names_[end]) == hashOf(names_[group]))
                ++end;
            for (std::size_t i = group + 1; i < end; ++i) {
                const qsizetype row = rowOf(names_[i]);
                SplitTextIntoWords(table_[row], words);
                // The key has to be built here, before the loop below refills words with an
                // earlier row.
                foldName(words[0], key_);
                // Different names can share a hash, so the folded names decide. The search starts
                // at the front of the run: if rows 3, 8 and 12 share a name, both 8 and 12 point
                // to row 3, and the break keeps it to one finding per row.
                for (std::size_t j = group; j < i; ++j) {
                    const qsizetype earlier = rowOf(names_[j]);
                    SplitTextIntoWords(table_[earlier], words);
                    foldName(words[0], otherKey);
                    if (otherKey == key_) {
                        found.push_back({row, origin_.fileLine(row),
                                         QStringLiteral("same name as line %1")
                                             .arg(origin_.fileLine(earlier))});
                        break;
                    }
                }
            }
            group = end;
        }
        // The groups came in hash order, but mergeByRow needs row order.
        std::sort(found.begin(), found.end(), rowBefore);
        return found;
    }

private:
    const LineList &table_;
    OutputForm form_;
    const TableOrigin &origin_;
    TableCheck &check_;
    std::vector<quint64> names_;
    // Working space for foldName, kept as a member so that its memory serves the next name too.
    QString key_;
    qsizetype row_ = 0;
    qint64 line_ = 0;
};

// The name an existing special-colour line gives its colour, as the RIP
// reads it: the special-colours form between its two fixed texts, the CSV
// form up to its first comma.
std::optional<QStringView> existingName(QStringView line)
{
    constexpr QStringView kSpecialPrefix = u"SPOTCOLOR_NAME:";
    constexpr QStringView kLabPrefix = u"; D50_LAB:";
    if (line.startsWith(kSpecialPrefix)) {
        // Searched from the end, so a name that itself contains "; D50_LAB:" stays whole. In
        // "SPOTCOLOR_NAME:Red; D50_LAB:50,60,40" the prefix is 15 long and end is 18, which leaves
        // the three letters of "Red". A missing text gives -1 and fails the next test.
        const qsizetype end = line.lastIndexOf(kLabPrefix);
        if (end < kSpecialPrefix.size())
            return std::nullopt;
        return line.sliced(kSpecialPrefix.size(), end - kSpecialPrefix.size());
    }
    const qsizetype comma = line.indexOf(u',');
    if (comma < 0)
        return std::nullopt;
    return line.first(comma);
}

} // namespace

std::span<const Finding> TableCheck::findingsOf(qsizetype row) const
{
    // Only the row matters in the probe, since rowBefore compares nothing else. The span points
    // into findings and becomes invalid once findings are added; a row without any gives an empty
    // span.
    const Finding probe{row, 0, {}};
    const auto [first, last] = std::equal_range(findings.begin(), findings.end(), probe, rowBefore);
    return {first, last};
}

// Accepts an optional sign, digits and at most one point, with blanks around them. "5." and ".5"
// are numbers; a lone point, an exponent or a comma is not.
std::optional<double> plainDecimal(QStringView text)
{
    text = trimBlanks(text);
    if (text.isEmpty())
        return std::nullopt;
    const bool negative = text.front() == u'-';
    const qsizetype start = (negative || text.front() == u'+') ? 1 : 0;
    // Up to 19 digits fit a 64-bit integer; Lab values have a handful.
    std::uint64_t digits = 0;
    int digitCount = 0;
    int fractionDigits = 0;
    bool point = false;
    for (qsizetype i = start; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            // Digits past the 19th are left out so that the integer cannot overflow. They are
            // still counted, which sends the number down the long route below.
            if (digitCount < 19)
                digits = digits * 10 + (c - u'0');
            ++digitCount;
            if (point)
                ++fractionDigits;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (digitCount == 0)
        return std::nullopt;
    // An integer and a power of ten both exact in a double give a correctly
    // rounded quotient; longer numbers take the general route.
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    double value = 0;
    // "92.80" becomes 9280 with two fraction digits, and 9280 / 100 gives 92.8.
    if (digitCount <= 15 && fractionDigits <= 15) {
        value = double(digits) / kPowersOfTen[fractionDigits];
    } else {
        // The loop let through only digits and a point, so Latin-1 loses nothing. The sign is left
        // off because from_chars takes no plus; it is put back at the end. A number too large for
        // a double is returned as none.
        const QByteArray ascii = text.sliced(start).toLatin1();
        const auto [end, error] = std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), value);
        if (error != std::errc() || end != ascii.constData() + ascii.size())
            return std::nullopt;
    }
    return negative ? -value : value;
}

// Reads a table value as the conversion writes it, so "92,8" counts as 92.8.
std::optional<double> writtenNumber(QStringView value)
{
    if (const std::optional<double> number = plainDecimal(value))
        return number;
    if (isDecimalCommaNumber(value))
        return plainDecimal(writtenValue(value));
    return std::nullopt;
}

// One unreadable value means no colour at all. Extra words are ignored, and values outside their
// range come back unchanged, since valueFindings is what judges ranges.
std::optional<colour::Lab> rowLab(const WordList &words)
{
    if (words.size() < 4)
        return std::nullopt;
    const std::optional<double> L = writtenNumber(words[1]);
    const std::optional<double> a = writtenNumber(words[2]);
    const std::optional<double> b = writtenNumber(words[3]);
    if (!L || !a || !b)
        return std::nullopt;
    return colour::Lab{*L, *a, *b};
}

std::optional<colour::Lab> rowLab(QStringView row)
{
    WordList words;
    SplitTextIntoWords(row, words);
    return rowLab(words);
}

TableCheck checkColourTable(const LineList &table, OutputForm form, const TableOrigin &origin)
{
    TableCheck check;
    const qsizetype count = table.count();
    check.convertedRows.reserve(std::size_t(count));
    qsizetype named = 0;
    {
        RowChecker checker(table, form, origin, check);
        WordList words;
        // Row 0 is the header. The test for PANTONE looks at the raw row, so a leading blank or a
        // lower-case name is passed over.
        for (qsizetype row = 1; row < count; ++row) {
            const QStringView text = table[row];
            if (!text.startsWith(u"PANTONE"))
                continue;
            check.convertedRows.push_back(row);
            SplitTextIntoWords(text, words);
            checker.checkRow(row, words);
        }
        // Done after the loop, when a name can be compared with all the others and the row
        // findings are complete and in order.
        mergeByRow(check.findings, checker.repeatedNames());
        // Every row but the header counts as a colour, and max keeps an empty table from giving
        // -1. With ten colours and eight converted, the message below says 2 of 10.
        named = std::max<qsizetype>(count - 1, 0);
    }

    std::vector<Finding> whole;
    const auto skipped = named - qsizetype(check.convertedRows.size());
    if (origin.cxf3 && skipped > 0)
        whole.push_back(
            {-1, 0,
             skipped == 1
                 ? QStringLiteral("1 of %1 colours skipped: its name does not begin with \"PANTONE\"")
                       .arg(named)
                 : QStringLiteral("%1 of %2 colours skipped: their names do not begin with \"PANTONE\"")
                       .arg(QString::number(skipped), QString::number(named))});
    if (check.convertedRows.empty())
        whole.push_back({-1, 0, nothingToWriteMessage(passedOverColours(table))});
    // These carry row -1, so putting them in front keeps the row order that findingsOf needs.
    check.findings.insert(check.findings.begin(), std::make_move_iterator(whole.begin()),
                          std::make_move_iterator(whole.end()));
    return check;
}

// Splits without judging. A line with no separator becomes a name without values, so that
// checkSpotColourLine can report them as missing; existingName gives no name for such a line.
std::optional<SpotColourLine> readSpotColourLine(QStringView line)
{
    if (trimBlanks(line).isEmpty())
        return std::nullopt;
    constexpr QStringView kSpecialPrefix = u"SPOTCOLOR_NAME:";
    constexpr QStringView kLabPrefix = u"; D50_LAB:";
    SpotColourLine read;
    QStringView values;
    bool hasValues = false;
    if (line.startsWith(kSpecialPrefix)) {
        const qsizetype end = line.lastIndexOf(kLabPrefix);
        hasValues = end >= kSpecialPrefix.size();
        read.name = hasValues ? line.sliced(kSpecialPrefix.size(), end - kSpecialPrefix.size())
                              : line.sliced(kSpecialPrefix.size());
        if (hasValues)
            values = line.sliced(end + kLabPrefix.size());
    } else {
        const qsizetype comma = line.indexOf(u',');
        hasValues = comma >= 0;
        read.name = hasValues ? line.first(comma) : line;
        if (hasValues)
            values = line.sliced(comma + 1);
    }
    // Empty parts are kept: "Red,50,,40" gives 50, an empty text and 40, so the last value is not
    // taken for a*.
    if (hasValues)
        for (QStringView value : values.tokenize(u','))
            read.values.append(value);
    return read;
}

LineCheck checkSpotColourLine(QStringView text)
{
    LineCheck check;
    check.line = readSpotColourLine(text);
    if (!check.line)
        return check;
    // The comma separates fields here and cannot be a decimal sign: "Red,92,8,5,6" reads as L* 92,
    // a* 8, b* 5 and an extra field 6.
    const WordList &values = check.line->values;
    const auto add = [&](QString finding) { check.findings.push_back(std::move(finding)); };
    for (qsizetype i = 0; i < std::min<qsizetype>(values.size(), 3); ++i)
        valueFindings(values[i], std::size_t(i), add);
    if (values.size() < 3)
        add(missingValuesText(values.size()));
    if (values.size() > 3) {
        const QString extra = extraFieldsList(values, 3);
        add(values.size() == 4 ? QStringLiteral("extra field %1 after b*").arg(extra)
                               : QStringLiteral("extra fields %1 after b*").arg(extra));
    }
    // Extra fields do not prevent a colour; the first three values only have to be readable, even
    // if out of range.
    if (values.size() >= 3) {
        const std::optional<double> L = plainDecimal(values[0]);
        const std::optional<double> a = plainDecimal(values[1]);
        const std::optional<double> b = plainDecimal(values[2]);
        if (L && a && b)
            check.lab = colour::Lab{*L, *a, *b};
    }
    return check;
}

void checkAgainstExistingFile(TableCheck &check, const LineList &table, const TableOrigin &origin,
                              const LineList &existingFile)
{
    QHash<QString, qint64> existing;
    for (qsizetype i = 0; i < existingFile.count(); ++i)
        if (const std::optional<QStringView> name = existingName(existingFile[i])) {
            // A name not met before is created with 0, which is no line number as lines count from
            // 1. Only then is the line stored, so a name that occurs twice keeps its first line.
            qint64 &firstLine = existing[nameKey(*name)];
            if (firstLine == 0)
                firstLine = i + 1;
        }
    if (existing.isEmpty())
        return;

    std::vector<Finding> found;
    WordList words;
    // convertedRows is in ascending order, so the findings collected here are ready for mergeByRow
    // without sorting.
    for (qsizetype row : check.convertedRows) {
        SplitTextIntoWords(table[row], words);
        if (words.isEmpty())
            continue;
        const auto it = existing.constFind(nameKey(words[0]));
        if (it != existing.constEnd())
            found.push_back({row, origin.fileLine(row),
                             // One arg(): a name holding "%2" stays as it is.
                             QStringLiteral("%1 is already in the file (line %2)")
                                 .arg(quoted(words[0]), QString::number(*it))});
    }
    mergeByRow(check.findings, std::move(found));
}

} // namespace pigmora
