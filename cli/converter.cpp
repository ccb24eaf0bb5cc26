#include "cli/converter.h"
#include "cli/check.h"
#include "cli/options.h"
#include "cli/terminal.h"
#include "core/errors.h"
#include "core/files/input.h"
#include "core/files/samefile.h"
#include "core/texts.h"
#include "core/table/checks.h"
#include "core/table/colourfile.h"
#include "core/table/filekind.h"
#include "core/text/linelist.h"
#include "core/wasatch/spotcolourfile.h"
#include "core/wasatch/wasatch.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <new>
#include <optional>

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

NameRule nameRule(const Options &options)
{
    return {options.allNames, kAllNamesHint};
}

// Progress goes to a terminal only, so scripts and logs stay clean.
ProgressCallback progressReporter(const Options &options, const char *stage)
{
    if (options.quiet || !standardErrorIsTerminal())
        return {};
    return [stage](int width) {
        std::fprintf(stderr, "\r%s: %s %3d%%", kProgramName, stage, width * 100 / ProgressStepper::kBarWidth);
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
        if (file.kind != Error_Type)
            return file;
        printError(name + ": " + std::string(kNotAColourFile));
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
    printError(inputName(options) + ": " + origin.place(e.tableLine()) + ": " + e.message()
               + (options.allNames ? " (a row with a name needs four tab-separated fields)"
                                   : " (a PANTONE row needs four tab-separated fields)"));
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
    FileTarget(const std::string &path, bool append) : writer_(path, append), append_(append) {}
    LineBlockSink &sink() override { return writer_.sink(); }
    void addLine(std::string_view line) override { writer_.addLine(line); }
    void sync() override { writer_.sync(); }
    void commit() override { writer_.commit(); }
    const LineList *existingLines() const override { return append_ ? &writer_.existingLines() : nullptr; }

private:
    SpecialColourFileWriter writer_;
    bool append_;
};

class ReportFileTarget final : public OutputTarget {
public:
    explicit ReportFileTarget(const std::string &path) : writer_(path, TextEncoding::Utf8, ByteOrderMark::Omitted) {}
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

std::unique_ptr<OutputTarget> openTarget(const Options &options)
{
    if (options.output == "-")
        return std::make_unique<StandardOutputTarget>();
    return std::make_unique<FileTarget>(options.output, options.append);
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
        std::future<std::vector<Finding>> checking;
        if (!options.quiet && !options.table)
            checking = std::async(std::launch::async,
                                  [&] { return colourTableFindings(table, options.form, origin, nameRule(options)); });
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
        target->sync();
        std::vector<Finding> findings;
        if (checking.valid()) {
            findings = checking.get();
            if (const LineList *existing = target->existingLines())
                checkAgainstExistingFile(findings, table, origin, *existing, nameRule(options));
        }
        target->commit();
        printFindings(kProgramName, inputName(options), findings, origin);
    } catch (const NotASpotColourFileError &e) {
        endProgressLine(options);
        return usageError("--append: " + e.message());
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
                target = std::make_unique<ReportFileTarget>(options.output);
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
    if (!options.quiet) {
        if (check.findings.empty())
            printError(inputName(options) + ": " + colourCount(check.convertedRows.size()) + ", no findings");
        else
            printFindings(kProgramName, inputName(options), check.findings, origin);
    }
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

    const std::optional<ColourFile> file = readInput(options);
    if (!file)
        return kInputProblem;
    if (options.check)
        return checkOnly(options, file->table, file->origin);
    return writeOutput(options, file->table, file->origin);
}

} // namespace pigmora::cli
