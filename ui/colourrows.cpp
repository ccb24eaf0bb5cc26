/*
 * Turns a view's line into what its gutter and tooltip show. A line is first resolved to a table
 * row, that row's text is split into words, and the words give the colour and the values. A line
 * read back from the output brings both ready and joins at the same two helpers, swatchOf and
 * describe. Nothing is kept between calls, so each swatch or tooltip splits its row again. The
 * lookups bisect the check's converted rows, which therefore have to be in ascending order.
 */
#include "ui/colourrows.h"
#include "ui/coretext.h"

#include <algorithm>
#include <array>

namespace pigmora::ui {

namespace {

constexpr std::array<QStringView, 3> kValueNames = {u"L*", u"a*", u"b*"};

// A minus sign reads better than a hyphen beside the other values.
QString shownValue(QStringView value)
{
    // An empty value passes through: startsWith is false for it, so text[0] is not touched.
    QString text = value.trimmed().toString();
    if (text.startsWith(u'-'))
        text[0] = QChar(0x2212);
    return text;
}

QString hexColour(const ShownColour &colour)
{
    // Each channel is padded to two digits, so 254, 235, 110 gives #FEEB6E.
    return QStringLiteral("#%1%2%3")
        .arg(colour.rgb[0], 2, 16, QLatin1Char('0'))
        .arg(colour.rgb[1], 2, 16, QLatin1Char('0'))
        .arg(colour.rgb[2], 2, 16, QLatin1Char('0'))
        .toUpper();
}

Swatch swatchOf(const std::optional<ShownColour> &colour, bool warning)
{
    Swatch swatch;
    swatch.warning = warning;
    // Without a colour there is no gamut to judge, so outOfGamut keeps its default; the warning is
    // already set.
    if (!colour) {
        swatch.kind = Swatch::Hatched;
        return swatch;
    }
    swatch.kind = Swatch::Colour;
    swatch.colour = QColor(colour->rgb[0], colour->rgb[1], colour->rgb[2]);
    swatch.outOfGamut = !colour->inGamut;
    return swatch;
}

// "L* 92.8  a* −4.05  b* 61.68  →  #FEEB6E", the gamut, then each finding.
QString describe(const QStringList &values, const std::optional<ShownColour> &colour, const QStringList &findings)
{
    // Words past the third value are ignored, and a short row simply shows fewer parts.
    QStringList parts;
    for (qsizetype i = 0; i < std::min<qsizetype>(values.size(), 3); ++i)
        parts.append(kValueNames[std::size_t(i)].toString() + u' ' + shownValue(values[i]));
    QString text = parts.join(QStringLiteral("  "));
    QStringList lines;
    if (colour) {
        text += QStringLiteral("  \u2192  ") + hexColour(*colour);
        lines.append(text);
        if (!colour->inGamut)
            lines.append(QStringLiteral("outside sRGB: shown clipped"));
    } else {
        lines.append(text);
    }
    lines.append(findings);
    return lines.join(u'\n');
}

} // namespace

qsizetype ColourRows::rowOf(View view, qsizetype line) const
{
    if (line < 0)
        return -1;
    if (view == View::Output) {
        const auto &rows = check_.convertedRows;
        return std::size_t(line) < rows.size() ? rows[std::size_t(line)] : -1;
    }
    // The rows the name rule took, whichever rule that was.
    const auto &rows = check_.convertedRows;
    return std::binary_search(rows.begin(), rows.end(), std::uint32_t(line)) ? line : -1;
}

Swatch ColourRows::swatch(View view, qsizetype line) const
{
    const qsizetype row = rowOf(view, line);
    if (row < 0)
        return {};
    WordList words;
    SplitTextIntoWords(table()[row], words);
    return swatchOf(rowColour(words), check_.hasFindings(row));
}

QString ColourRows::toolTip(View view, qsizetype line) const
{
    const qsizetype row = rowOf(view, line);
    if (row < 0)
        return {};
    WordList words;
    SplitTextIntoWords(table()[row], words);
    QStringList values;
    // Starts at 1 so that the row's first word does not take the place of L*.
    for (std::size_t i = 1; i < words.size(); ++i)
        values.append(widened(writtenValue(words[i])));
    QStringList findings;
    for (const Finding &finding : check_.findingsOf(row))
        findings.append(widened(finding.text));
    return describe(values, rowColour(words), findings);
}

Swatch lineSwatch(const ReadBackLine &line)
{
    if (!line.colourLine)
        return {};
    return swatchOf(line.colour, !line.findings.empty());
}

QString lineToolTip(const ReadBackLine &line)
{
    if (!line.colourLine)
        return {};
    QStringList values;
    for (std::string_view value : line.values)
        values.append(widened(value));
    QStringList findings;
    for (const std::string &finding : line.findings)
        findings.append(widened(finding));
    return describe(values, line.colour, findings);
}

std::optional<ViewFinding> ColourRows::refusal(View view) const
{
    if (view != View::Table || !check_.refusal)
        return std::nullopt;
    return ViewFinding{qsizetype(check_.refusal->row), widened(job_->placedText(*check_.refusal))};
}

qsizetype ColourRows::viewLineOf(View view, const Finding &finding) const
{
    // Answered before the search, since a finding without a row has no line in either view.
    if (finding.row < 0)
        return -1;
    if (view == View::Table)
        return finding.row;
    const auto &rows = check_.convertedRows;
    const auto it = std::lower_bound(rows.begin(), rows.end(), finding.row);
    return it != rows.end() && *it == finding.row ? it - rows.begin() : -1;
}

std::vector<ViewFinding> ColourRows::findings(View view) const
{
    std::vector<ViewFinding> out;
    out.reserve(check_.findings.size());
    // Findings without a line in this view stay in the list with -1, which keeps its size equal to
    // findingCount().
    for (const Finding &finding : check_.findings)
        out.push_back({viewLineOf(view, finding), widened(job_->placedText(finding))});
    return out;
}

} // namespace pigmora::ui
