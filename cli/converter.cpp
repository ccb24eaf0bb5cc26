#include "cli/converter.h"
#include "cli/check.h"
#include "cli/options.h"
#include "cli/terminal.h"
#include "pigmora/errors.h"
#include "core/files/input.h"
#include "core/files/samefile.h"
#include "core/model/messages.h"
#include "core/check/checkreport.h"
#include "core/check/checks.h"
#include "core/wasatch/readback.h"
#include "core/read/colourfile.h"
#include "core/read/filekind.h"
#include "pigmora/linelist.h"
#include "core/wasatch/spotcolourfile.h"
#include "core/wasatch/conversion.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

namespace pigmora::cli {

namespace {

std::string inputName(const Options &options)
{
    return options.input == "-" ? "standard input" : options.input;
}

std::string outputName(const Options &options)
{
    return options.output == "-" ? "standard output" : options.output;
}

// Writing over the input would lose the table the output is made from; the
// atomic replace reads it whole first, so nothing else would stop it.
std::optional<std::string> sameFileRefusal(const Options &options)
{
    if (options.output.empty() || options.output == "-")
        return std::nullopt;
    const bool same = options.input == "-" ? standardInputIsFile(options.output)
                                           : isSameFile(options.output, options.input);
    if (!same)
        return std::nullopt;
    return sameFileMessage(options.output, inputName(options));
}

// An OUTPUT or REPORT that is a colour file is most likely an input named
// in its place: two tables given, or the two names swapped.
std::optional<std::string> colourFileRefusal(const Options &options)
{
    if (options.output.empty() || options.output == "-" || options.append)
        return std::nullopt;
    const WrittenFile written = options.check   ? WrittenFile::CheckReport
                                : options.table ? WrittenFile::ColourTable
                                                : WrittenFile::SpotColourFile;
    return replacedFileRefusal(options.output, written);
}

NameRule nameRule(const Options &options)
{
    return {options.allNames, kAllNamesHint};
}

// Progress goes to a terminal only, so scripts and logs stay clean.
ProgressCallback progressReporter(const Options &options, const char *stage)
{
    if (options.quiet || !standardErrorIsTerminal())
        return {};
    return [stage](std::int64_t done, std::int64_t total) {
        std::fprintf(stderr, "\r%s: %s %3d%%", kProgramName, stage, int(done * 100 / total));
        std::fflush(stderr);
    };
}

void endProgressLine(const Options &options)
{
    if (!options.quiet && standardErrorIsTerminal())
        std::fputs("\r\033[K", stderr);
}

// The colour table of the input, read exactly as the window reads it;
// nothing when the input is a problem, which has been reported.
std::optional<ColourFile> readInput(const Options &options)
{
    const std::string name = inputName(options);
    try {
        ColourFileOptions reading;
        reading.condition = options.condition;
        reading.progress = progressReporter(options, "reading");
        ColourFile file;
        if (options.input == "-") {
            InputSource in = InputSource::standardInput(name);
            file = readColourFile(in, reading);
        } else {
            file = readColourFile(options.input, reading);
        }
        endProgressLine(options);
        if (file.kind != FileKind::None)
            return file;
        // A NUL that ended the text early is the likeliest reason.
        std::string reason(kNotAColourFile);
        for (const Finding &finding : file.origin.readerFindings)
            reason += " (" + finding.text + ")";
        printError(name + ": " + reason);
    } catch (...) {
        endProgressLine(options);
        // The window shows the same words under its input-file message.
        printError(inputProblemText(name));
    }
    return std::nullopt;
}

int shortRow(const Options &options, const TableOrigin &origin, const ShortRowError &e)
{
    endProgressLine(options);
    printError(shortRowText(inputName(options), origin.place(e.tableLine()), e, nameRule(options)));
    return kInputProblem;
}

// Where the lines go. Standard output gets nothing before commit, so a
// failed run leaves it as untouched as a file.
class OutputTarget {
public:
    virtual ~OutputTarget() = default;
    virtual LineBlockSink &sink() = 0;
    virtual void addLine(std::string_view line) = 0;
    virtual void sync() {}     // throws OutputFileError
    virtual void commit() = 0; // throws OutputFileError
    // The lines of the file that Append keeps; none otherwise.
    virtual const LineList *existingLines() const { return nullptr; }
};

class FileTarget final : public OutputTarget {
public:
    FileTarget(const std::string &path, bool append, OutputForm form) : writer_(path, append, form), append_(append)
    {
    }
    LineBlockSink &sink() override { return writer_.sink(); }
    void addLine(std::string_view line) override { writer_.addLine(line); }
    void sync() override { writer_.sync(); }
    void commit() override { writer_.commit(); }
    const LineList *existingLines() const override { return append_ ? &writer_.existingLines() : nullptr; }

private:
    SpecialColourFileWriter writer_;
    bool append_;
};

// A line file that is no spot-colour file: the --check report (no mark) or
// the --table colour table (with one).
class LineFileTarget final : public OutputTarget {
public:
    LineFileTarget(const std::string &path, ByteOrderMark mark) : writer_(path, TextEncoding::Utf8, mark) {}
    LineBlockSink &sink() override { return writer_.sink(); }
    void addLine(std::string_view line) override { writer_.addLine(line); }
    void commit() override { writer_.commit(); }

private:
    LineFileWriter writer_;
};

class StandardOutputTarget final : public OutputTarget {
public:
    explicit StandardOutputTarget(ByteOrderMark mark = ByteOrderMark::Written)
        : encoder_(TextEncoding::Utf8, [this](std::string_view block) { bytes_.append(block); }, mark)
    {
    }
    LineBlockSink &sink() override { return encoder_; }
    void addLine(std::string_view line) override { encoder_.addLine(line); }
    void commit() override
    {
        encoder_.flush();
        if (std::fwrite(bytes_.data(), 1, bytes_.size(), stdout) != bytes_.size() || std::fflush(stdout) != 0)
            throw OutputFileError(std::string("standard output: cannot write: ") + std::strerror(errno));
    }

private:
    std::string bytes_;
    LineEncoder encoder_;
};

// The checks in parts, each taken by whichever thread is free. Beside the
// conversion they run only where a core is spare: on two cores they took
// the conversion's time, for its writes into the page cache are processor
// work too, and the conversion ended as late as the checks. While the disk
// takes the data two threads check, and the caller at the end. The thread
// that checks the last part searches the names for repeats.
class BackgroundChecks {
public:
    BackgroundChecks(const LineList &table, OutputForm form, const TableOrigin &origin, const NameRule &names)
        : checker_(table, form, origin, names, kParts)
    {
        if (std::thread::hardware_concurrency() > 2)
            startThreads(1);
    }

    // The conversion is done and its thread waits for the disk.
    void whileWaiting() { startThreads(2 - int(threads_.size())); }

    std::vector<Finding> findings()
    {
        work();
        for (std::future<void> &thread : threads_)
            thread.get();
        return std::move(findings_);
    }

private:
    // Enough parts that two threads end together, few enough that each is
    // thousands of rows on a large table.
    static constexpr int kParts = 16;

    void startThreads(int count)
    {
        for (int i = 0; i < count; ++i) {
            try {
                threads_.push_back(std::async(std::launch::async, [this] { work(); }));
            } catch (const std::system_error &) {
                return; // no thread to be had: findings() checks what is left
            }
        }
    }

    void work()
    {
        for (int part; (part = next_.fetch_add(1)) < kParts;) {
            checker_.checkPart(part);
            if (done_.fetch_add(1) + 1 == kParts)
                findings_ = checker_.findings();
        }
    }

    TableChecker checker_;
    std::atomic<int> next_{0};
    std::atomic<int> done_{0};
    std::vector<Finding> findings_;
    // Last, so that they are waited for before the rest goes.
    std::vector<std::future<void>> threads_;
};

std::unique_ptr<OutputTarget> openTarget(const Options &options)
{
    if (options.output == "-")
        return std::make_unique<StandardOutputTarget>();
    if (options.table)
        return std::make_unique<LineFileTarget>(options.output, ByteOrderMark::Written);
    return std::make_unique<FileTarget>(options.output, options.append, options.form);
}

// The spot-colour lines of the table, or with --table the table itself.
int writeOutput(const Options &options, const LineList &table, const TableOrigin &origin)
{
    if (!options.table) {
        try {
            ensureLinesToWrite(table, nameRule(options));
        } catch (const NothingToWriteError &e) {
            printError(inputName(options) + ": " + e.message());
            return kInputProblem;
        }
    }
    try {
        // The checks only read the table: they run beside the conversion and
        // the save, and what they find is printed once the file is safe.
        const NameRule names = nameRule(options);
        std::optional<BackgroundChecks> checking;
        if (!options.quiet && !options.table)
            checking.emplace(table, options.form, origin, names);
        const std::unique_ptr<OutputTarget> target = openTarget(options);
        if (options.table) {
            for (std::int64_t i = 0; i < table.count(); ++i)
                target->addLine(table[i]);
        } else {
            try {
                convertColourTable(table, options.form, target->sink(), progressReporter(options, "converting"),
                                   nameRule(options));
            } catch (const ShortRowError &e) {
                return shortRow(options, origin, e);
            }
            endProgressLine(options);
        }
        // While the disk takes the data, the checks finish; the file takes
        // its name only when they have, so their failure still leaves the
        // old file as it was.
        if (checking)
            checking->whileWaiting();
        target->sync();
        std::vector<Finding> findings;
        if (checking) {
            findings = checking->findings();
            if (const LineList *existing = target->existingLines())
                checkAgainstExistingFile(findings, table, origin, *existing, nameRule(options));
        }
        target->commit();
        printFindings(kProgramName, inputName(options), findings, origin);
    } catch (const NotASpotColourFileError &e) {
        endProgressLine(options);
        return usageError("--append: " + e.message());
    } catch (const ReplacesColourFileError &e) {
        endProgressLine(options);
        return usageError(e.message());
    } catch (const OutputFileError &e) {
        endProgressLine(options);
        printError(e.message());
        return kOutputProblem;
    } catch (const std::bad_alloc &) {
        endProgressLine(options);
        printError(outputName(options) + ": cannot write: not enough memory");
        return kOutputProblem;
    }
    return kWritten;
}

std::string colourCount(std::size_t colours)
{
    return std::to_string(colours) + (colours == 1 ? " colour" : " colours");
}

// --check: findings on stderr, the report where asked, nothing else written.
int checkOnly(const Options &options, const LineList &table, const TableOrigin &origin)
{
    const TableCheck check = checkColourTable(table, options.form, origin, nameRule(options));
    if (!options.output.empty()) {
        // The report is saved like a spot-colour file (atomically, every
        // write error seen), only without the byte-order mark.
        try {
            std::unique_ptr<OutputTarget> target;
            if (options.output == "-")
                target = std::make_unique<StandardOutputTarget>(ByteOrderMark::Omitted);
            else
                target = std::make_unique<LineFileTarget>(options.output, ByteOrderMark::Omitted);
            writeCheckReport([&](std::string_view line) { target->addLine(line); }, table, check, origin);
            target->commit();
        } catch (const OutputFileError &e) {
            printError(e.message());
            return kOutputProblem;
        } catch (const std::bad_alloc &) {
            printError(outputName(options) + ": cannot write: not enough memory");
            return kOutputProblem;
        }
    }
    // What the conversion would say when it refuses, as it says it, then
    // what else there is.
    if (check.refusal)
        printError(conversionRefusalText(inputName(options), origin, *check.refusal));
    if (!options.quiet) {
        if (!check.findings.empty())
            printFindings(kProgramName, inputName(options), check.findings, origin);
        else if (!check.refusal)
            printError(inputName(options) + ": " + colourCount(check.convertedRows.size()) + ", no findings");
    }
    if (check.refusal)
        return kInputProblem;
    return check.findings.empty() ? kWritten : kFindings;
}

} // namespace

int runConverter(const std::vector<std::string> &arguments)
{
    Options options;
    if (const std::optional<int> status = parseOptions(arguments, options))
        return *status;
    if (const std::optional<std::string> refusal = sameFileRefusal(options))
        return usageError(*refusal);
    if (const std::optional<std::string> refusal = colourFileRefusal(options))
        return usageError(*refusal);

    const std::optional<ColourFile> file = readInput(options);
    if (!file)
        return kInputProblem;
    if (options.check)
        return checkOnly(options, file->table, file->origin);
    return writeOutput(options, file->table, file->origin);
}

} // namespace pigmora::cli
