#include "web/page.h"
#include "colour/srgb.h"
#include "pigmora/errors.h"
#include "core/read/ase.h"
#include "core/check/checkreport.h"
#include "core/wasatch/readback.h"
#include "core/read/colourfile.h"
#include "core/read/filekind.h"
#include "core/text/casefold.h"
#include "core/model/messages.h"
#include "core/wasatch/spotcolourfile.h"

#include <algorithm>
#include <new>
#include <span>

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
    return read([this](const ColourFileOptions &options) { return readColourBytes(bytes_, options); }, condition,
                progress);
}

void Workbench::forgetTable()
{
    arriving_.reset();
    ahead_.reset();
    checking_.reset(); // it holds on to the table
    table_ = LineList();
    origin_ = TableOrigin();
    check_ = TableCheck();
    swatchFlags_.clear();
    swatchColours_.clear();
}

Opened Workbench::read(const std::function<ColourFile(const ColourFileOptions &)> &readFile,
                       std::optional<MeasurementCondition> condition, const ProgressCallback &progress)
{
    forgetTable();

    Opened opened;
    try {
        ColourFileOptions options;
        options.condition = condition;
        options.progress = progress;
        options.parsing = progress;
        ColourFile file = readFile(options);
        if (file.kind == FileKind::None) {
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
    } catch (const std::bad_alloc &) {
        throw;
    } catch (...) {
        opened.status = Opened::Failed;
        opened.problem = {inputFileErrorMessage(), inputProblemText(name_)};
    }
    return opened;
}

struct Workbench::Arriving {
    LineList::Loader loader;
    std::size_t fed = 0; // the bytes of bytes_ the loader has
    // Read whole at the end instead: a swatch exchange file, which is no
    // text, or a file the loader failed on, whose reason the whole read gives.
    bool whole = false;

    // Whether the header line is in, which makes the file a text table
    // (unless it fails) and settles the name rule; the lines searched.
    bool headerIn = false;
    std::int64_t headerSearched = 0;

    // The lines made ahead, once the header line is in; dropped at a short
    // row, where convert() says why.
    std::optional<Ahead> ahead;
    std::optional<ConvertedRowTest> converted;
    std::optional<SpecialColourFileBytes> file; // in place: its encoder writes into it
    std::size_t linesAt = 0;
    std::int64_t nextRow = 1;
    std::int64_t lineCount = 0;

    Arriving(std::size_t size, std::string_view name) : loader(std::int64_t(size), std::string(name)) {}
};

void Workbench::beginOpen(std::string_view name, std::size_t size, std::optional<Ahead> ahead)
{
    forgetTable();
    name_ = name;
    // The room of a larger file before is given back first: kept, it would
    // be memory the rest of this one's reading could not have.
    std::string().swap(bytes_);
    bytes_.assign(size, '\0');
    arriving_ = std::make_shared<Arriving>(size, name);
    arriving_->ahead = ahead;
}

void Workbench::arrived(std::size_t bytes)
{
    Arriving *const a = arriving_.get();
    if (!a || a->whole)
        return;
    bytes = std::min(bytes, bytes_.size());
    // The first four bytes tell a swatch exchange file.
    constexpr std::size_t kSignatureBytes = 4;
    if (a->fed == 0) {
        if (bytes < kSignatureBytes)
            return;
        if (isAseFile(std::string_view(bytes_).substr(0, kSignatureBytes))) {
            a->whole = true;
            return;
        }
    }
    try {
        a->loader.feed(std::string_view(bytes_).substr(a->fed, bytes - a->fed));
        a->fed = bytes;
    } catch (const std::bad_alloc &) {
        throw; // read whole, it would run out again
    } catch (...) {
        a->whole = true;
        return;
    }
    makeLinesAhead(*a, a->loader.lines());
}

const LineList *Workbench::arrivingTable() const
{
    const Arriving *const a = arriving_.get();
    return a && !a->whole && a->headerIn ? &a->loader.lines() : nullptr;
}

// Looks for the header line among the lines that came since the last call,
// and once it is in, converts their rows.
void Workbench::makeLinesAhead(Arriving &a, const LineList &lines)
{
    while (!a.headerIn && a.headerSearched < lines.count())
        a.headerIn = equalIgnoringCase(lines[a.headerSearched++], kHeaderLine);
    if (!a.ahead || !a.headerIn)
        return;
    try {
        if (!a.converted) {
            a.converted.emplace(lines, nameRule(a.ahead->allNames));
            a.file.emplace();
            // Room for every line at once: a CSV line is at most its row, a
            // special-colours line adds its fixed texts to it.
            const std::size_t size = bytes_.size();
            a.file->reserve(a.ahead->form == OutputForm::Csv ? size + size / 8 + 64 : size * 2 + 64);
            a.linesAt = a.file->size();
        }
        a.lineCount += convertColourRows(lines, a.nextRow, lines.count(), *a.converted, a.ahead->form, a.file->sink());
        a.nextRow = lines.count();
    } catch (...) {
        // convert() makes them, or says why it cannot; the room goes back
        // meanwhile, for a table that ran out of memory.
        a.ahead.reset();
        a.file.reset();
    }
}

Opened Workbench::finishOpen(std::optional<MeasurementCondition> condition, const ProgressCallback &progress)
{
    arrived(bytes_.size());
    const std::shared_ptr<Arriving> a = std::move(arriving_);
    // A file of fewer bytes than tell a swatch exchange file was never fed.
    if (!a || a->whole || a->fed < bytes_.size())
        return reread(condition, progress);
    LineList lines;
    try {
        lines = a->loader.finish();
    } catch (...) {
        return reread(condition, progress); // in the words of a failure there
    }
    Opened opened = read([&lines](const ColourFileOptions &options) { return readColourLines(std::move(lines), options); },
                         condition, progress);
    if (opened.status != Opened::Table || opened.kind != FileKind::TextTable || !a->ahead)
        return opened;
    // The last line, and all of them when the header line was that one.
    makeLinesAhead(*a, table_);
    if (!a->ahead || a->lineCount == 0)
        return opened; // convert() says why there is nothing to write
    Conversion conversion;
    conversion.fileName = formFileName(a->ahead->form);
    conversion.lineCount = a->lineCount;
    conversion.linesInFile = true;
    conversion.linesAt = a->linesAt;
    conversion.fileBytes = a->file->take();
    ahead_ = ConversionAhead{*a->ahead, std::move(conversion)};
    return opened;
}

std::optional<Conversion> Workbench::takeConversionAhead(OutputForm form, bool allNames)
{
    if (!ahead_ || ahead_->options.form != form || ahead_->options.allNames != allNames)
        return std::nullopt;
    std::optional<Conversion> taken = std::move(ahead_->conversion);
    ahead_.reset();
    return taken;
}

// About this many rows a step: a few milliseconds.
constexpr std::int64_t kRowsPerCheckStep = 4096;

struct Workbench::Checking {
    NameRule names;
    TableChecker checker;
    int nextPart = 0;
    bool foundAll = false;        // the findings and the converted rows are in check_
    std::size_t nextColour = 0;   // the next converted row to colour

    // names is declared before checker because members are initialised in that order and checker
    // is built from it. The table's size sets the number of parts asked for: 10,000 rows give
    // 10,000 / 4096 = 2, and fewer than 4096 give 0, raised to 1.
    Checking(const LineList &table, OutputForm form, const TableOrigin &origin, bool allNames)
        : names(nameRule(allNames)),
          checker(table, form, origin, names, int(std::max<std::int64_t>(1, table.count() / kRowsPerCheckStep)))
    {
    }
};

void Workbench::check(OutputForm form, bool allNames)
{
    beginCheck(form, allNames);
    while (!stepCheck()) {
    }
}

void Workbench::beginCheck(OutputForm form, bool allNames)
{
    check_ = TableCheck();
    // One flag byte and three colour bytes for each table line, all zero. Rows that are not
    // converted keep these zeros, since stepCheck() writes converted rows alone.
    swatchFlags_.assign(std::size_t(table_.count()), 0);
    swatchColours_.assign(std::size_t(table_.count()) * 3, 0);
    checking_ = std::make_shared<Checking>(table_, form, origin_, allNames);
}

bool Workbench::stepCheck()
{
    if (!checking_)
        return true;
    Checking &c = *checking_;
    if (c.nextPart < c.checker.parts()) {
        c.checker.checkPart(c.nextPart++);
        return false;
    }
    if (!c.foundAll) {
        check_.findings = c.checker.findings();
        check_.refusal = c.checker.refusal();
        check_.convertedRows = convertedRows(table_, c.names);
        c.foundAll = true;
        return false;
    }
    const std::vector<std::uint32_t> &rows = check_.convertedRows;
    const std::size_t first = c.nextColour;
    const std::size_t count = std::min<std::size_t>(rows.size() - first, kRowsPerCheckStep);
    const std::span<const std::uint32_t> step(rows.data() + first, count);
    forEachRowColour(table_, step, [&](std::size_t index, const WordList &, const std::optional<RowColour> &colour) {
        const std::uint32_t row = step[index];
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
    c.nextColour += count;
    if (c.nextColour < rows.size())
        return false;
    checking_.reset();
    return true;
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
            existingLines = existingSpotColourFile(existing->bytes, existing->name, form);
        out.existingLineCount = existingLines.count();
        // The lines are made by the path the converter writes its files by,
        // once: into the file when it is UTF-8, where the view finds them too.
        // Room for them at once: a CSV line is as long as its row, a
        // special-colours line adds its two fixed texts. (Too little, and the
        // room is moved as it grows: for a moment twice the file, which a
        // large table in the browser has no memory for.)
        const std::size_t perLine = form == OutputForm::Csv ? 2 : 26;
        const std::size_t expected = table_.loadedText().size() + std::size_t(table_.count()) * perLine;
        SpecialColourFileBytes file(existingLines);
        std::string &ownLines = out.ownLines;
        LineEncoder shown(
            TextEncoding::Utf8, [&ownLines](std::string_view block) { ownLines.append(block); },
            ByteOrderMark::Omitted);
        out.linesInFile = file.encoding() == TextEncoding::Utf8;
        if (out.linesInFile) {
            file.reserve(expected);
            out.linesAt = file.size();
        } else {
            ownLines.reserve(expected);
        }
        try {
            out.lineCount = convertColourTable(table_, form, out.linesInFile ? file.sink() : shown, progress, names);
        } catch (const ShortRowError &e) {
            return failed(Problem{shortRowText(name_, origin_.place(e.tableLine()), e, names), {}});
        }
        if (!out.linesInFile) {
            shown.flush();
            file.addUtf8Lines(ownLines);
        }
        out.fileBytes = file.take();
        if (append)
            checkAgainstExistingFile(out.findings, table_, origin_, existingLines, names);
    } catch (const std::bad_alloc &) {
        throw;
    } catch (...) {
        // The window's words: its output-file message over the reason.
        const std::string reason = outputProblemText(form, append);
        return failed(Problem{outputFileErrorMessage(), reason});
    }
    return out;
}

std::optional<std::string> Workbench::refusalText() const
{
    if (!check_.refusal)
        return std::nullopt;
    return conversionRefusalText(name_, origin_, *check_.refusal);
}

std::string Workbench::checkReport() const
{
    std::string report;
    LineEncoder encoder(
        TextEncoding::Utf8, [&report](std::string_view block) { report.append(block); }, ByteOrderMark::Omitted);
    writeCheckReport([&encoder](std::string_view line) { encoder.addLine(line); }, table_, check_, origin_);
    // Text still held by the encoder reaches report through this flush, so it has to come before
    // the return.
    encoder.flush();
    return report;
}

} // namespace pigmora::page
