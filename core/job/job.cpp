#include "pigmora/job.h"
#include "colour/srgb.h"
#include "core/check/checkreport.h"
#include "core/check/checks.h"
#include "core/files/input.h"
#include "core/files/samefile.h"
#include "core/files/unfinishedsaves.h"
#include "core/job/backgroundchecks.h"
#include "core/job/targets.h"
#include "core/model/rows.h"
#include "core/model/findings.h"
#include "core/model/messages.h"
#include "core/read/ase.h"
#include "core/read/colourfile.h"
#include "core/text/casefold.h"
#include "core/wasatch/conversion.h"
#include "core/wasatch/readback.h"
#include "core/wasatch/spotcolourfile.h"
#include "pigmora/errors.h"

#include <algorithm>
#include <new>

namespace pigmora {

namespace {

constexpr std::string_view kStandardInput = "standard input";

std::string outputName(const std::string &path)
{
    return path == "-" ? "standard output" : path;
}

Problem problem(ProblemKind kind, ProblemCause cause, std::string text, std::string message = {})
{
    return Problem{kind, cause, std::move(text), std::move(message)};
}

// Called in a catch block: the problem of a save that failed.
Problem saveProblem(const std::string &path)
{
    try {
        throw;
    } catch (const NotASpotColourFileError &e) {
        return problem(ProblemKind::Usage, ProblemCause::AppendRefused, e.message(), outputFileErrorMessage());
    } catch (const ReplacesColourFileError &e) {
        return problem(ProblemKind::Usage, ProblemCause::ReplacesColourFile, e.message(), outputFileErrorMessage());
    } catch (const OutputFileError &e) {
        return problem(ProblemKind::Output, ProblemCause::NotWritten, e.message(), outputFileErrorMessage());
    } catch (const std::bad_alloc &) {
        return problem(ProblemKind::Output, ProblemCause::OutOfMemory,
                       outputName(path) + ": cannot write: not enough memory", outputFileErrorMessage());
    }
}

// A converted row with fewer than four fields: the box of a front end that
// shows one keeps the word list's own words over the converter's line.
Problem shortRowProblem(std::string_view inputName, const TableOrigin &origin, const ShortRowError &e,
                        const NameRule &names)
{
    return problem(ProblemKind::Input, ProblemCause::ShortRow,
                   shortRowText(inputName, origin.place(e.tableLine()), e, names), e.message());
}

// Called in a catch block: the problem of a save of lines a person saw, in
// the words the window shows under its output-file message.
Problem shownLinesSaveProblem(OutputForm form, bool append)
{
    std::string text = outputProblemText(form, append);
    ProblemKind kind = ProblemKind::Output;
    ProblemCause cause = ProblemCause::NotWritten;
    try {
        throw;
    } catch (const NotASpotColourFileError &) {
        kind = ProblemKind::Usage;
        cause = ProblemCause::AppendRefused;
    } catch (const ReplacesColourFileError &) {
        kind = ProblemKind::Usage;
        cause = ProblemCause::ReplacesColourFile;
    } catch (const std::bad_alloc &) {
        cause = ProblemCause::OutOfMemory;
    } catch (...) {
    }
    return problem(kind, cause, std::move(text), outputFileErrorMessage());
}

} // namespace

void removeUnfinishedSaves() noexcept
{
    unfinished::removeAll();
}

std::optional<Problem> outputRefusal(const std::string &inputPath, const Output &output)
{
    if (output.path.empty() || output.path == "-")
        return std::nullopt;
    // Writing over the input would lose the table the output is made from;
    // the atomic replace reads it whole first, so nothing else would stop it.
    const bool same = inputPath == "-" ? standardInputIsFile(output.path) : isSameFile(output.path, inputPath);
    if (same)
        return problem(ProblemKind::Usage, ProblemCause::SameFile,
                       sameFileMessage(output.path, inputPath == "-" ? kStandardInput : inputPath));
    // A colour file at OUTPUT is most likely an input named in its place:
    // two tables given, or the two names swapped.
    if (output.append)
        return std::nullopt;
    if (std::optional<std::string> refusal = replacedFileRefusal(output.path, output.written))
        return problem(ProblemKind::Usage, ProblemCause::ReplacesColourFile, std::move(*refusal),
                       outputFileErrorMessage());
    return std::nullopt;
}

// A file read as it arrives.
struct Job::Arriving {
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
    // row, where plan() says why.
    bool ahead = false;
    std::optional<ConvertedRowTest> converted;
    std::optional<SpecialColourFileBytes> file; // in place: its encoder writes into it
    std::size_t linesAt = 0;
    std::int64_t nextRow = 1;
    std::int64_t lineCount = 0;

    Arriving(std::size_t size, std::string_view name) : loader(std::int64_t(size), std::string(name)) {}
};

// About this many rows a step: a few milliseconds.
constexpr std::int64_t kRowsPerCheckStep = 4096;

struct Job::Checking {
    TableChecker checker;
    int nextPart = 0;
    bool foundAll = false;      // the findings and the converted rows are in check_
    std::size_t nextColour = 0; // the next converted row to colour

    Checking(const LineList &table, OutputForm form, const TableOrigin &origin, const NameRule &names)
        : checker(table, form, origin, names, int(std::max<std::int64_t>(1, table.count() / kRowsPerCheckStep)))
    {
    }
};

Job::Job(JobOptions options) : options_(std::move(options)) {}

Job::~Job() = default;

void Job::choose(OutputForm form, NameRule names)
{
    options_.form = form;
    options_.names = names;
    checking_.reset();
    checked_ = false;
    check_ = TableCheck();
    ahead_.reset();
}

void Job::forgetTable()
{
    arriving_.reset();
    ahead_.reset();
    checking_.reset(); // it holds on to the table
    checked_ = false;
    kind_ = FileKind::None;
    table_ = LineList();
    origin_ = TableOrigin();
    conditions_.clear();
    condition_.reset();
    check_ = TableCheck();
    swatchFlags_.clear();
    swatchColours_.clear();
}

std::optional<Problem> Job::open(const std::string &path, const ProgressCallback &progress)
{
    return open(path, path == "-" ? std::string(kStandardInput) : path, progress);
}

std::optional<Problem> Job::open(const std::string &path, std::string name, const ProgressCallback &progress)
{
    path_ = path;
    std::string().swap(bytes_);
    name_ = std::move(name);
    return read(progress);
}

std::optional<Problem> Job::openBytes(std::string bytes, std::string name, const ProgressCallback &progress)
{
    path_.clear();
    bytes_ = std::move(bytes);
    name_ = std::move(name);
    return read(progress);
}

std::optional<Problem> Job::reread(std::optional<MeasurementCondition> condition, const ProgressCallback &progress)
{
    options_.condition = condition;
    return read(progress);
}

std::optional<Problem> Job::read(const ProgressCallback &progress, LineList *lines)
{
    forgetTable();
    try {
        ColourFileOptions reading;
        reading.condition = options_.condition;
        reading.progress = progress;
        reading.parsing = progress;
        ColourFile file;
        if (lines) {
            file = readColourLines(std::move(*lines), reading);
        } else if (path_ == "-") {
            InputSource in = InputSource::standardInput(name_);
            file = readColourFile(in, reading);
        } else if (!path_.empty()) {
            file = readColourFile(path_, reading);
        } else {
            file = readColourBytes(bytes_, reading);
        }
        if (file.kind == FileKind::None) {
            // A NUL that ended the text early is the likeliest reason.
            std::string reason(kNotAColourFile);
            for (const Finding &finding : file.origin.readerFindings)
                reason += " (" + finding.text + ")";
            return problem(ProblemKind::Input, ProblemCause::NotAColourFile, name_ + ": " + reason,
                           notATableMessage(name_));
        }
        kind_ = file.kind;
        table_ = std::move(file.table);
        origin_ = std::move(file.origin);
        conditions_ = std::move(file.conditions);
        condition_ = file.condition;
    } catch (...) {
        forgetTable();
        const bool memory = [] {
            try {
                throw;
            } catch (const std::bad_alloc &) {
                return true;
            } catch (...) {
                return false;
            }
        }();
        return problem(ProblemKind::Input, memory ? ProblemCause::OutOfMemory : ProblemCause::Unreadable,
                       inputProblemText(name_), inputFileErrorMessage());
    }
    return std::nullopt;
}

void Job::beginOpen(std::string name, std::size_t size, bool convertAhead)
{
    forgetTable();
    path_.clear();
    name_ = std::move(name);
    // The room of a larger file before is given back first: kept, it would
    // be memory the rest of this one's reading could not have.
    std::string().swap(bytes_);
    bytes_.assign(size, '\0');
    arriving_ = std::make_unique<Arriving>(size, name_);
    arriving_->ahead = convertAhead;
}

std::span<char> Job::arrivingRoom()
{
    return bytes_;
}

void Job::arrived(std::size_t bytes)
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

const LineList *Job::arrivingTable() const
{
    const Arriving *const a = arriving_.get();
    return a && !a->whole && a->headerIn ? &a->loader.lines() : nullptr;
}

// Looks for the header line among the lines that came since the last call,
// and once it is in, converts their rows.
void Job::makeLinesAhead(Arriving &a, const LineList &lines)
{
    while (!a.headerIn && a.headerSearched < lines.count())
        a.headerIn = equalIgnoringCase(lines[a.headerSearched++], kHeaderLine);
    if (!a.ahead || !a.headerIn)
        return;
    try {
        if (!a.converted) {
            a.converted.emplace(lines, options_.names);
            a.file.emplace();
            // Room for every line at once: a CSV line is at most its row, a
            // special-colours line adds its fixed texts to it.
            const std::size_t size = bytes_.size();
            a.file->reserve(options_.form == OutputForm::Csv ? size + size / 8 + 64 : size * 2 + 64);
            a.linesAt = a.file->size();
        }
        a.lineCount += convertColourRows(lines, a.nextRow, lines.count(), *a.converted, options_.form, a.file->sink());
        a.nextRow = lines.count();
    } catch (...) {
        // plan() makes them, or says why it cannot; the room goes back
        // meanwhile, for a table that ran out of memory.
        a.ahead = false;
        a.file.reset();
    }
}

std::optional<Problem> Job::finishOpen(const ProgressCallback &progress)
{
    arrived(bytes_.size());
    const std::unique_ptr<Arriving> a = std::move(arriving_);
    // A file of fewer bytes than tell a swatch exchange file was never fed.
    if (!a || a->whole || a->fed < bytes_.size())
        return read(progress);
    LineList lines;
    try {
        lines = a->loader.finish();
    } catch (...) {
        return read(progress); // in the words of a failure there
    }
    std::optional<Problem> failed = read(progress, &lines);
    if (failed || kind_ != FileKind::TextTable || !a->ahead)
        return failed;
    // The last line, and all of them when the header line was that one.
    makeLinesAhead(*a, table_);
    if (!a->ahead || a->lineCount == 0)
        return std::nullopt; // plan() says why there is nothing to write
    Planned planned;
    planned.fileName = proposedFileName(options_.form);
    planned.lineCount = a->lineCount;
    planned.linesInFile = true;
    planned.linesAt = a->linesAt;
    planned.fileBytes = a->file->take();
    ahead_ = std::move(planned);
    return std::nullopt;
}

const TableCheck &Job::check()
{
    if (checked_ && !checking_)
        return check_;
    checking_.reset();
    // At once, in one part and without the swatches' colours, which only a
    // view asks for (stepCheck makes them).
    check_ = checkColourTable(table_, options_.form, origin_, options_.names);
    checked_ = true;
    return check_;
}

TableCheck Job::takeCheck()
{
    check();
    TableCheck taken = std::move(check_);
    check_ = TableCheck();
    checked_ = false;
    return taken;
}

void Job::beginCheck()
{
    check_ = TableCheck();
    checked_ = false;
    swatchFlags_.assign(std::size_t(table_.count()), 0);
    swatchColours_.assign(std::size_t(table_.count()) * 3, 0);
    checking_ = std::make_unique<Checking>(table_, options_.form, origin_, options_.names);
}

bool Job::stepCheck()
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
        check_.convertedRows = convertedRows(table_, options_.names);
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
    checked_ = true;
    return true;
}

std::optional<Problem> Job::refusal() const
{
    if (!check_.refusal)
        return std::nullopt;
    return problem(ProblemKind::Input,
                   check_.refusal->row < 0 ? ProblemCause::NothingToWrite : ProblemCause::ShortRow,
                   conversionRefusalText(name_, origin_, *check_.refusal));
}

std::string Job::placedText(const Finding &finding) const
{
    const std::string place = origin_.place(finding);
    return place.empty() ? finding.text : place + ": " + finding.text;
}

std::string Job::noFindingsText() const
{
    const std::size_t colours = check_.convertedRows.size();
    return name_ + ": " + std::to_string(colours) + (colours == 1 ? " colour" : " colours") + ", no findings";
}

std::string Job::checkReport()
{
    check();
    std::string report;
    LineEncoder encoder(
        TextEncoding::Utf8, [&report](std::string_view block) { report.append(block); }, ByteOrderMark::Omitted);
    writeCheckReport([&encoder](std::string_view line) { encoder.addLine(line); }, table_, check_, origin_);
    encoder.flush();
    return report;
}

std::optional<Problem> Job::saveCheckReport(const std::string &path)
{
    check();
    // The report is saved like a spot-colour file (atomically, every write
    // error seen), only without the byte-order mark.
    try {
        const std::unique_ptr<OutputTarget> target = lineFileTarget(path, ByteOrderMark::Omitted);
        writeCheckReport([&](std::string_view line) { target->addLine(line); }, table_, check_, origin_);
        target->commit();
    } catch (...) {
        return saveProblem(path);
    }
    return std::nullopt;
}

std::optional<Problem> Job::saveTable(const std::string &path)
{
    try {
        const std::unique_ptr<OutputTarget> target = lineFileTarget(path, ByteOrderMark::Written);
        for (std::int64_t i = 0; i < table_.count(); ++i)
            target->addLine(table_[i]);
        target->sync();
        target->commit();
    } catch (...) {
        return saveProblem(path);
    }
    return std::nullopt;
}

Saved Job::save(const Output &output, const ProgressCallback &progress, bool withFindings)
{
    Saved saved;
    const NameRule &names = options_.names;
    try {
        ensureLinesToWrite(table_, names);
    } catch (const NothingToWriteError &e) {
        saved.problem = problem(ProblemKind::Input, ProblemCause::NothingToWrite, name_ + ": " + e.message());
        return saved;
    }
    try {
        // The checks only read the table: they run beside the conversion and
        // the save, and what they find is handed back once the file is safe.
        std::optional<BackgroundChecks> checking;
        if (withFindings)
            checking.emplace(table_, options_.form, origin_, names);
        const std::unique_ptr<OutputTarget> target = spotColourTarget(output, options_.form);
        try {
            saved.lineCount = convertColourTable(table_, options_.form, target->sink(), progress, names);
        } catch (const ShortRowError &e) {
            saved.problem = shortRowProblem(name_, origin_, e, names);
            return saved;
        }
        // While the disk takes the data, the checks finish; the file takes
        // its name only when they have, so their failure still leaves the
        // old file as it was.
        if (checking)
            checking->whileWaiting();
        target->sync();
        if (const LineList *existing = target->existingLines())
            saved.existingLineCount = existing->count();
        if (checking) {
            saved.findings = checking->findings();
            if (const LineList *existing = target->existingLines())
                checkAgainstExistingFile(saved.findings, table_, origin_, *existing, names);
        }
        target->commit();
    } catch (...) {
        saved = Saved();
        saved.problem = saveProblem(output.path);
    }
    return saved;
}

Converted Job::convert(const LineCallback &line, const ProgressCallback &progress)
{
    Converted out;
    const NameRule &names = options_.names;
    try {
        ensureLinesToWrite(table_, names);
    } catch (const NothingToWriteError &e) {
        out.refusal = Finding{-1, 0, e.message()};
        out.problem = problem(ProblemKind::Input, ProblemCause::NothingToWrite, name_ + ": " + e.message());
        return out;
    }
    try {
        convertColourTable(
            table_, options_.form,
            [&](std::string_view made) {
                ++out.lineCount;
                line(made);
            },
            progress, names);
    } catch (const ShortRowError &e) {
        const std::int64_t row = e.tableLine();
        out.refusal = Finding{row, origin_.fileLine(row), shortRowReason(e.index(), names)};
        out.problem = shortRowProblem(name_, origin_, e, names);
    }
    return out;
}

Saved Job::saveLines(const Output &output, const LineList &lines, bool withFindings)
{
    Saved saved;
    const OutputForm form = options_.form;
    try {
        std::optional<BackgroundChecks> checking;
        if (withFindings)
            checking.emplace(table_, form, origin_, options_.names);
        const std::unique_ptr<OutputTarget> target = spotColourTarget(output, form);
        for (std::int64_t i = 0; i < lines.count(); ++i) {
            // The RIP reads nothing in it, and a person who ends the view
            // with Enter means no line by it.
            if (trimBlanks(lines[i]).empty())
                continue;
            target->addLine(lines[i]);
            ++saved.lineCount;
        }
        if (checking)
            checking->whileWaiting();
        target->sync();
        const LineList *existing = target->existingLines();
        if (existing)
            saved.existingLineCount = existing->count();
        if (checking) {
            saved.findings = checking->findings();
            if (existing)
                checkAgainstExistingFile(saved.findings, table_, origin_, *existing, options_.names);
        }
        target->commit();
    } catch (...) {
        saved = Saved();
        saved.problem = shownLinesSaveProblem(form, output.append);
    }
    return saved;
}

Planned Job::plan(const std::optional<ExistingFile> &existing, const ProgressCallback &progress)
{
    if (!existing && ahead_) {
        Planned planned = std::move(*ahead_);
        ahead_.reset();
        return planned;
    }
    const OutputForm form = options_.form;
    const NameRule &names = options_.names;
    Planned out;
    out.fileName = existing ? std::string(existing->name) : std::string(proposedFileName(form));
    const auto failed = [&out](Problem why) {
        Planned nothing;
        nothing.problem = std::move(why);
        nothing.fileName = std::move(out.fileName);
        return nothing;
    };
    try {
        ensureLinesToWrite(table_, names);
    } catch (const NothingToWriteError &e) {
        return failed(problem(ProblemKind::Input, ProblemCause::NothingToWrite, name_ + ": " + e.message()));
    }
    const bool append = existing.has_value();
    try {
        LineList existingLines;
        if (existing)
            existingLines = existingSpotColourFile(existing->bytes, existing->name, form);
        out.existingLineCount = existingLines.count();
        // The lines are made by the path the files are written by, once:
        // into the file when it is UTF-8, where a view finds them too. Room
        // for them at once: a CSV line is as long as its row, a
        // special-colours line adds its two fixed texts. (Too little, and
        // the room is moved as it grows: for a moment twice the file, which a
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
            return failed(shortRowProblem(name_, origin_, e, names));
        }
        if (!out.linesInFile) {
            shown.flush();
            file.addUtf8Lines(ownLines);
        }
        out.fileBytes = file.take();
        if (append)
            checkAgainstExistingFile(out.findings, table_, origin_, existingLines, names);
    } catch (const NotASpotColourFileError &e) {
        return failed(problem(ProblemKind::Usage, ProblemCause::AppendRefused, outputProblemText(form, append),
                              outputFileErrorMessage()));
    } catch (const std::bad_alloc &) {
        return failed(problem(ProblemKind::Output, ProblemCause::OutOfMemory, outputProblemText(form, append),
                              outputFileErrorMessage()));
    } catch (...) {
        return failed(problem(ProblemKind::Output, ProblemCause::NotWritten, outputProblemText(form, append),
                              outputFileErrorMessage()));
    }
    return out;
}

} // namespace pigmora
