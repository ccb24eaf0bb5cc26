#include "web/page.h"
#include "colour/srgb.h"
#include "core/errors.h"
#include "core/table/checkreport.h"
#include "core/table/colourfile.h"
#include "core/table/filekind.h"
#include "core/texts.h"
#include "core/wasatch/spotcolourfile.h"

#include <algorithm>

namespace pigmora::page {

namespace {

std::string_view formFileName(OutputForm form)
{
    return form == OutputForm::Csv ? kCsvFileName : kSpecialColorsFileName;
}

NameRule nameRule(bool allNames)
{
    return {allNames, kAllNamesHint};
}

} // namespace

Opened Workbench::open(std::string bytes, std::string_view name, std::optional<MeasurementCondition> condition,
                       const ProgressCallback &progress)
{
    bytes_ = std::move(bytes);
    name_ = name;
    return reread(condition, progress);
}

Opened Workbench::reread(std::optional<MeasurementCondition> condition, const ProgressCallback &progress)
{
    table_ = LineList();
    origin_ = TableOrigin();
    check_ = TableCheck();
    swatchFlags_.clear();
    swatchColours_.clear();

    Opened opened;
    try {
        ColourFileOptions options;
        options.condition = condition;
        options.progress = progress;
        options.parsing = progress;
        ColourFile file = readColourBytes(bytes_, options);
        if (file.kind == Error_Type) {
            opened.status = Opened::Unrecognised;
            opened.problem.message = notATableMessage(name_);
            return opened;
        }
        table_ = std::move(file.table);
        origin_ = std::move(file.origin);
        opened.status = Opened::Table;
        opened.kind = file.kind;
        opened.conditions = std::move(file.conditions);
        opened.condition = file.condition;
    } catch (...) {
        opened.status = Opened::Failed;
        opened.problem = {inputFileErrorMessage(), inputProblemText(name_)};
    }
    return opened;
}

void Workbench::check(OutputForm form, bool allNames)
{
    checkedForm_ = form;
    checkedAllNames_ = allNames;
    check_ = checkColourTable(table_, form, origin_, nameRule(allNames));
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

Conversion Workbench::convert(OutputForm form, bool allNames, const std::optional<Existing> &existing,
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
    const NameRule names = nameRule(allNames);
    try {
        ensureLinesToWrite(table_, names);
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
                progress, names);
        } catch (const ShortRowError &e) {
            return failed(Problem{shortRowText(name_, origin_.place(e.tableLine()), e, names), {}});
        }
        shown.flush();
        out.fileBytes = file.take();
        out.findings = form == checkedForm_ && allNames == checkedAllNames_
                           ? check_.findings
                           : colourTableFindings(table_, form, origin_, names);
        if (append)
            checkAgainstExistingFile(out.findings, table_, origin_, existingLines, names);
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
