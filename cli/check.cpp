#include "cli/check.h"
#include "colour/srgb.h"
#include "conversion/errors.h"
#include "conversion/textcodec.h"
#include "conversion/wasatch.h"


#include <cstdio>

namespace pigmora::cli {

namespace {

constexpr QStringView kReportHeader = u"Line\tName\tL*\ta*\tb*\tsRGB\tGamut\tWarnings";
// Rows are coloured this many at a time: one call into LittleCMS for many
// colours costs far less than one each, and memory stays small.
constexpr std::size_t kRowsPerBlock = 4096;
constexpr qsizetype kFlushBytes = 1 << 20;

void appendHex(QString &line, const colour::Rgb8 &rgb)
{
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    line += u'#';
    for (std::uint8_t channel : rgb) {
        line += QChar(kDigits[channel >> 4]);
        line += QChar(kDigits[channel & 0xF]);
    }
}

} // namespace

void printFindings(const QString &programName, const QString &inputName,
                   const std::vector<Finding> &findings)
{
    QString text;
    QByteArray bytes;
    const QString prefix = programName + QStringLiteral(": warning: ") + inputName
                           + QStringLiteral(": ");
    for (const Finding &finding : findings) {
        text = prefix;
        if (finding.line > 0)
            text += QStringLiteral("line %1: ").arg(finding.line);
        text += finding.text;
        text += u'\n';
        bytes += text.toLocal8Bit();
        if (bytes.size() >= kFlushBytes) {
            std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
            bytes.resize(0);
        }
    }
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void writeCheckReport(const std::function<void(QStringView line)> &addLine, const LineList &table,
                      const TableCheck &check, const TableOrigin &origin)
{
    QString line;
    addLine(kReportHeader);

    std::vector<WordList> words(kRowsPerBlock);
    std::vector<colour::Lab> labs;
    std::vector<colour::Rgb> colours;
    std::vector<bool> numeric(kRowsPerBlock);
    const std::vector<qsizetype> &rows = check.convertedRows;
    for (std::size_t first = 0; first < rows.size(); first += kRowsPerBlock) {
        const std::size_t count = std::min(kRowsPerBlock, rows.size() - first);
        labs.clear();
        for (std::size_t i = 0; i < count; ++i) {
            SplitTextIntoWords(table[rows[first + i]], words[i]);
            const std::optional<colour::Lab> lab = rowLab(words[i]);
            numeric[i] = lab.has_value();
            if (lab)
                labs.push_back(*lab);
        }
        colours.resize(labs.size());
        colour::srgbFromLab(labs, colours);

        std::size_t coloured = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const qsizetype row = rows[first + i];
            const WordList &w = words[i];
            line.resize(0);
            line += QString::number(origin.fileLine(row));
            for (qsizetype field = 0; field < 4; ++field) {
                line += u'\t';
                if (field >= w.size())
                    continue;
                if (field == 0)
                    line += w[field];
                else
                    appendWrittenValue(line, w[field]);
            }
            line += u'\t';
            if (numeric[i]) {
                const colour::Rgb &rgb = colours[coloured++];
                appendHex(line, colour::clippedRgb8(rgb));
                line += colour::inSrgbGamut(rgb) ? u"\tin" : u"\tout";
            } else {
                line += u'\t';
            }
            line += u'\t';
            bool firstFinding = true;
            for (const Finding &finding : check.findingsOf(row)) {
                if (!firstFinding)
                    line += u"; ";
                line += finding.text;
                firstFinding = false;
            }
            addLine(line);
        }
    }
}

} // namespace pigmora::cli
