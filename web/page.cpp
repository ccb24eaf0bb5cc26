#include "web/page.h"
#include "colour/srgb.h"
#include "core/errors.h"
#include "core/table/checkreport.h"
#include "core/table/cxftable.h"
#include "core/table/filekind.h"
#include "core/texts.h"
#include "core/wasatch/spotcolourfile.h"

namespace pigmora::page {

namespace {

// The one place the page reads a colour file, composed as the converter
// reads its input; nothing when the file is of no kind it takes.
std::optional<LineList> readColourFile(std::string_view bytes, TableOrigin &origin,
                                       const ProgressCallback &progress)
{
    LineList lines = LineList::fromBytes(bytes);
    const std::string_view kind = validatePantoneFile(lines);
    if (kind == textFile_Type)
        return lines;
    if (kind != cxf3_Type)
        return std::nullopt;
    origin.cxf3 = true;
    lines.forgetLines();
    return readCxfTable(lines.loadedText(), progress, &origin.lines, progress);
}

std::string_view formFileName(OutputForm form)
{
    return form == OutputForm::Csv ? kCsvFileName : kSpecialColorsFileName;
}

} // namespace

Opened Workbench::open(std::string_view bytes, std::string_view name, const ProgressCallback &progress)
{
    table_ = LineList();
    origin_ = TableOrigin();
    name_ = name;
    check_ = TableCheck();
    swatchFlags_.clear();
    swatchColours_.clear();

    Opened opened;
    try {
        TableOrigin origin;
        std::optional<LineList> table = readColourFile(bytes, origin, progress);
        if (!table) {
            opened.status = Opened::Unrecognised;
            opened.problem.message = notATableMessage(name);
            return opened;
        }
        table_ = std::move(*table);
        origin_ = std::move(origin);
        opened.status = Opened::Table;
        opened.cxf3 = origin_.cxf3;
    } catch (...) {
        opened.status = Opened::Failed;
        opened.problem = {inputFileErrorMessage(), inputProblemText(name)};
    }
    return opened;
}

void Workbench::check(OutputForm form)
{
    checkedForm_ = form;
    check_ = checkColourTable(table_, form, origin_);
    swatchFlags_.assign(std::size_t(table_.count()), 0);
    swatchColours_.assign(std::size_t(table_.count()) * 3, 0);
    const std::vector<std::uint32_t> &rows = check_.convertedRows;
    forEachRowColour(table_, rows, [&](std::size_t index, const WordList &, const std::optional<RowColour> &colour) {
        const std::uint32_t row = rows[index];
        std::uint8_t flags = kConvertedRow;
        if (check_.hasFindings(row))
            flags |= kHasFindings;
        if (colour) {
            flags |= kColour;
            if (!colour->inGamut)
                flags |= kOutOfGamut;
            if (colour::blackStandsOut(colour->rgb))
                flags |= kDarkMark;
            std::copy(colour->rgb.begin(), colour->rgb.end(), swatchColours_.begin() + std::ptrdiff_t(row) * 3);
        }
        swatchFlags_[row] = flags;
    });
}

Conversion Workbench::convert(OutputForm form, const std::optional<Existing> &existing,
                              const ProgressCallback &progress) const
{
    Conversion out;
    out.fileName = existing ? existing->name : formFileName(form);
    const auto failed = [&out](Problem problem) {
        Conversion nothing;
        nothing.problem = std::move(problem);
        nothing.fileName = std::move(out.fileName);
        return nothing;
    };
    try {
        ensureLinesToWrite(table_);
    } catch (const NothingToWriteError &e) {
        // The converter's line: it names the table, which the page shows no label of.
        return failed(Problem{name_ + ": " + e.message(), {}});
    }
    const bool append = existing.has_value();
    try {
        LineList existingLines;
        if (existing)
            existingLines = existingSpotColourFile(existing->bytes, existing->name);
        out.existingLineCount = existingLines.count();
        SpecialColourFileBytes file(existingLines);
        LineEncoder shown(
            TextEncoding::Utf8, [&out](std::string_view block) { out.lines.append(block); }, ByteOrderMark::Omitted);
        try {
            convertColourTable(
                table_, form,
                [&](std::string_view line) {
                    shown.addLine(line);
                    file.addLine(line);
                    ++out.lineCount;
                },
                progress);
        } catch (const ShortRowError &e) {
            return failed(Problem{shortRowText(name_, e), {}});
        }
        shown.flush();
        out.fileBytes = file.take();
        out.findings = form == checkedForm_ ? check_.findings : colourTableFindings(table_, form, origin_);
        if (append)
            checkAgainstExistingFile(out.findings, table_, origin_, existingLines);
    } catch (...) {
        // The window's words: its output-file message over the reason.
        const std::string reason = outputProblemText(form, append);
        return failed(Problem{outputFileErrorMessage(), reason});
    }
    return out;
}

std::string Workbench::checkReport() const
{
    std::string report;
    LineEncoder encoder(
        TextEncoding::Utf8, [&report](std::string_view block) { report.append(block); }, ByteOrderMark::Omitted);
    writeCheckReport([&encoder](std::string_view line) { encoder.addLine(line); }, table_, check_, origin_);
    encoder.flush();
    return report;
}

} // namespace pigmora::page
