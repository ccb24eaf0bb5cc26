// pigmora-convert: the window's conversion, from a terminal or a script.
// Exit status: 0 written, 1 input problem (a table with nothing to convert
// included), 2 usage error (OUTPUT that is INPUT, --append onto a file that
// is no spot-colour file), 3 output problem; with --check, 0 no findings and
// 4 findings. Nothing reaches OUTPUT unless the status is 0.
#include "cli/check.h"
#include "conversion/checks.h"
#include "conversion/cxf.h"
#include "conversion/errors.h"
#include "conversion/filekind.h"
#include "conversion/linelist.h"
#include "conversion/spotcolourfile.h"
#include "conversion/texts.h"
#include "conversion/wasatch.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <unistd.h>

using namespace pigmora;

namespace {

enum ExitStatus {
    kWritten = 0,
    kInputProblem = 1,
    kUsageError = 2,
    kOutputProblem = 3,
    kFindings = 4, // --check only
};

constexpr auto kProgramName = "pigmora-convert";

void printError(const QString &text)
{
    const QByteArray line = QStringLiteral("%1: %2\n").arg(QLatin1String(kProgramName), text).toLocal8Bit();
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
}

int usageError(const QString &text)
{
    printError(text);
    printError(QStringLiteral("try '%1 --help'").arg(QLatin1String(kProgramName)));
    return kUsageError;
}

struct Options {
    OutputForm form = OutputForm::Csv;
    bool append = false;
    bool quiet = false;
    bool table = false;
    bool check = false;
    QString input;
    QString output;
};

// Fills options, or returns the exit status to end with.
std::optional<int> parseOptions(const QStringList &arguments, Options &options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Converts a PANTONE colour table (a tab-separated text table or a CxF3 document)\n"
        "into a Wasatch spot-colour database file.\n"
        "A CxF3 object's row takes its L*a*b* as written for D50/2\u00B0 (or undeclared), else the\n"
        "L*a*b* computed from its reflectance spectrum under D50 and the 2\u00B0 observer.\n"
        "A value written with a decimal comma (92,8) is written with a point (92.8).\n"
        "A table of which no name begins with PANTONE writes nothing (exit status 1)."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption formOption(
        QStringLiteral("form"),
        QStringLiteral("Output form: csv (default) or special (special colours, "
                       "Wasatch 7.1 and below)."),
        QStringLiteral("csv|special"), QStringLiteral("csv"));
    const QCommandLineOption appendOption(
        QStringLiteral("append"),
        QStringLiteral("Add the new lines after those of an existing OUTPUT. A colour table or a "
                       "CxF3 document is refused and left as it is."));
    const QCommandLineOption quietOption(QStringLiteral("quiet"),
                                         QStringLiteral("Show no progress and no warnings."));
    const QCommandLineOption tableOption(
        QStringLiteral("table"),
        QStringLiteral("Write the colour table itself (header line and tab-separated rows) "
                       "instead of spot-colour lines, to see how a CxF3 document reads. "
                       "Needs OUTPUT."));
    const QCommandLineOption checkOption(
        QStringLiteral("check"),
        QStringLiteral("Check INPUT and convert nothing: print its warnings, and with a second "
                       "argument write a report of its rows (tab-separated: line, name, L*, a*, "
                       "b*, sRGB, gamut, warnings) to that file, or - for standard output. "
                       "Exit status 0 without warnings, 4 with them."));
    parser.addOption(formOption);
    parser.addOption(appendOption);
    parser.addOption(quietOption);
    parser.addOption(tableOption);
    parser.addOption(checkOption);
    parser.addPositionalArgument(QStringLiteral("INPUT"),
                                 QStringLiteral("The colour table, or - for standard input."));
    parser.addPositionalArgument(
        QStringLiteral("OUTPUT"),
        QStringLiteral("The file to write, or - for standard output. Default: %1 (csv) or %2 "
                       "(special), in the current folder. With --check: the report, if any. "
                       "The INPUT file itself is refused.")
            .arg(kCsvFileName, kSpecialColorsFileName),
        QStringLiteral("[OUTPUT]"));

    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    // --help lists --help-all, but only QCommandLineParser::process() would
    // act on it; Qt's own options mean nothing to this program anyway.
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all")))
        parser.showHelp(kWritten);
    if (parser.isSet(versionOption))
        parser.showVersion();

    const QString form = parser.value(formOption);
    if (form == u"csv")
        options.form = OutputForm::Csv;
    else if (form == u"special")
        options.form = OutputForm::SpecialColours;
    else
        return usageError(QStringLiteral("--form must be csv or special, not '%1'").arg(form));

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return usageError(QStringLiteral("missing INPUT"));
    if (positional.size() > 2)
        return usageError(QStringLiteral("too many arguments: '%1'").arg(positional.at(2)));
    options.input = positional.at(0);
    options.output = positional.size() > 1
                         ? positional.at(1)
                         : (options.form == OutputForm::Csv ? kCsvFileName : kSpecialColorsFileName)
                               .toString();
    options.append = parser.isSet(appendOption);
    options.quiet = parser.isSet(quietOption);
    options.table = parser.isSet(tableOption);
    options.check = parser.isSet(checkOption);
    if (options.check && (options.append || options.table))
        return usageError(QStringLiteral("--check cannot be combined with --append or --table"));
    if (options.check && positional.size() < 2)
        options.output.clear(); // no report
    if (options.table && (options.append || parser.isSet(formOption)))
        return usageError(QStringLiteral("--table cannot be combined with --form or --append"));
    // A default name would be a spot-colour file's name.
    if (options.table && positional.size() < 2)
        return usageError(QStringLiteral("--table needs an OUTPUT file, or - for standard output"));
    if (options.append && options.output == u"-")
        return usageError(QStringLiteral("--append needs an OUTPUT file, not standard output"));
    return std::nullopt;
}

QString inputName(const Options &options)
{
    return options.input == u"-" ? QStringLiteral("standard input") : options.input;
}

// Writing over the input would lose the table the output is made from; the
// atomic replace reads it whole first, so nothing else would stop it.
std::optional<QString> sameFileRefusal(const Options &options)
{
    if (options.output.isEmpty() || options.output == u"-")
        return std::nullopt;
    const bool same = options.input == u"-" ? standardInputIsFile(options.output)
                                            : isSameFile(options.output, options.input);
    if (!same)
        return std::nullopt;
    return sameFileMessage(options.output, inputName(options));
}

LineList loadInput(const Options &options)
{
    if (options.input != u"-")
        return LineList::fromFile(options.input);
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        throw FileReadError(inputName(options), in.errorString(), false);
    LineList lines;
    lines.loadFromDevice(in, inputName(options));
    return lines;
}

// Progress goes to a terminal only, so scripts and logs stay clean.
ProgressCallback progressReporter(const Options &options, const char *stage)
{
    if (options.quiet || !isatty(STDERR_FILENO))
        return {};
    return [stage](int width) {
        std::fprintf(stderr, "\r%s: %s %3d%%", kProgramName, stage,
                     width * 100 / ProgressStepper::kBarWidth);
        std::fflush(stderr);
    };
}

void endProgressLine(const Options &options)
{
    if (!options.quiet && isatty(STDERR_FILENO))
        std::fputs("\r\033[K", stderr);
}

// The colour table of the input, read exactly as the window reads it;
// nothing when the input is a problem, which has been reported.
std::optional<LineList> readColourTable(const Options &options, TableOrigin &origin)
{
    const QString name = inputName(options);
    try {
        LineList lines = loadInput(options);
        const QString kind = validatePantoneFile(lines);
        if (kind == textFile_Type)
            return lines;
        if (kind == cxf3_Type) {
            origin.cxf3 = true;
            LineList table = readCxF(lines.loadedText(), progressReporter(options, "reading"),
                                     &origin.lines);
            endProgressLine(options);
            return table;
        }
        printError(QStringLiteral("%1: neither a PANTONE text table nor a CxF3 document").arg(name));
    } catch (...) {
        endProgressLine(options);
        // The window shows the same words under its input-file message.
        printError(inputProblemText(name));
    }
    return std::nullopt;
}

int shortRow(const Options &options, const ShortRowError &e)
{
    endProgressLine(options);
    // One arg() for all three: a file name holding "%2" stays as it is.
    printError(QStringLiteral("%1: line %2: %3 (a PANTONE row needs four tab-separated fields)")
                   .arg(inputName(options), QString::number(e.tableLine() + 1), e.message()));
    return kInputProblem;
}

// Where the lines go. Standard output gets nothing before commit, so a
// failed run leaves it as untouched as a file.
class OutputTarget {
public:
    virtual ~OutputTarget() = default;
    virtual void addLine(QStringView line) = 0;
    virtual void commit() = 0; // throws OutputFileError
};

class FileTarget final : public OutputTarget {
public:
    FileTarget(const QString &path, bool append) : writer_(path, append) {}
    void addLine(QStringView line) override { writer_.addLine(line); }
    void commit() override { writer_.commit(); }

private:
    SpecialColourFileWriter writer_;
};

class ReportFileTarget final : public OutputTarget {
public:
    explicit ReportFileTarget(const QString &path)
        : writer_(path, TextEncoding::Utf8, ByteOrderMark::Omitted)
    {
    }
    void addLine(QStringView line) override { writer_.addLine(line); }
    void commit() override { writer_.commit(); }

private:
    LineFileWriter writer_;
};

class StandardOutputTarget final : public OutputTarget {
public:
    explicit StandardOutputTarget(ByteOrderMark mark = ByteOrderMark::Written)
        : encoder_(TextEncoding::Utf8, &buffer_, mark)
    {
        buffer_.open(QIODevice::WriteOnly);
    }
    void addLine(QStringView line) override { encoder_.addLine(line); }
    void commit() override
    {
        encoder_.flush();
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly)
            || out.write(buffer_.data()) != buffer_.data().size() || !out.flush())
            throw OutputFileError(
                QStringLiteral("standard output: cannot write: %1").arg(out.errorString()));
    }

private:
    QBuffer buffer_;
    LineEncoder encoder_;
};

std::unique_ptr<OutputTarget> openTarget(const Options &options)
{
    if (options.output == u"-")
        return std::make_unique<StandardOutputTarget>();
    return std::make_unique<FileTarget>(options.output, options.append);
}

// What a conversion prints after a successful write; nothing with --quiet
// or --table, so those cost no checking.
std::vector<Finding> conversionFindings(const Options &options, const LineList &table,
                                        const TableOrigin &origin)
{
    if (options.quiet || options.table)
        return {};
    TableCheck check = checkColourTable(table, options.form, origin);
    // Read before the file is replaced; an unreadable one is the writer's to report.
    if (options.append && QFileInfo(options.output).isFile()) {
        try {
            checkAgainstExistingFile(check, table, origin, LineList::fromFile(options.output));
        } catch (const Error &) {
        }
    }
    return std::move(check.findings);
}

// The spot-colour lines of the table, or with --table the table itself.
int writeOutput(const Options &options, const LineList &table, const TableOrigin &origin)
{
    if (!options.table) {
        try {
            ensureLinesToWrite(table);
        } catch (const NothingToWriteError &e) {
            printError(QStringLiteral("%1: %2").arg(inputName(options), e.message()));
            return kInputProblem;
        }
    }
    try {
        const std::vector<Finding> findings = conversionFindings(options, table, origin);
        const std::unique_ptr<OutputTarget> target = openTarget(options);
        if (options.table) {
            for (qsizetype i = 0; i < table.count(); ++i)
                target->addLine(table[i]);
        } else {
            try {
                convertColourTable(table, options.form,
                                   [&](QStringView line) { target->addLine(line); },
                                   progressReporter(options, "converting"));
            } catch (const ShortRowError &e) {
                return shortRow(options, e);
            }
            endProgressLine(options);
        }
        target->commit();
        cli::printFindings(QLatin1String(kProgramName), inputName(options), findings);
    } catch (const NotASpotColourFileError &e) {
        endProgressLine(options);
        return usageError(QStringLiteral("--append: %1").arg(e.message()));
    } catch (const OutputFileError &e) {
        endProgressLine(options);
        printError(e.message());
        return kOutputProblem;
    } catch (const std::bad_alloc &) {
        endProgressLine(options);
        printError(QStringLiteral("%1: cannot write: not enough memory")
                       .arg(options.output == u"-" ? QStringLiteral("standard output") : options.output));
        return kOutputProblem;
    }
    return kWritten;
}

// --check: findings on stderr, the report where asked, nothing else written.
int checkOnly(const Options &options, const LineList &table, const TableOrigin &origin)
{
    const TableCheck check = checkColourTable(table, options.form, origin);
    if (!options.output.isEmpty()) {
        // The report is saved like a spot-colour file (atomically, every
        // write error seen), only without the byte-order mark.
        try {
            std::unique_ptr<OutputTarget> target;
            if (options.output == u"-")
                target = std::make_unique<StandardOutputTarget>(ByteOrderMark::Omitted);
            else
                target = std::make_unique<ReportFileTarget>(options.output);
            cli::writeCheckReport([&](QStringView line) { target->addLine(line); }, table, check,
                                  origin);
            target->commit();
        } catch (const OutputFileError &e) {
            printError(e.message());
            return kOutputProblem;
        } catch (const std::bad_alloc &) {
            printError(QStringLiteral("%1: cannot write: not enough memory")
                           .arg(options.output == u"-" ? QStringLiteral("standard output")
                                                       : options.output));
            return kOutputProblem;
        }
    }
    if (!options.quiet)
        cli::printFindings(QLatin1String(kProgramName), inputName(options), check.findings);
    return check.findings.empty() ? kWritten : kFindings;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QLatin1String(kProgramName));
    QCoreApplication::setApplicationVersion(versionString());

    Options options;
    if (const auto status = parseOptions(QCoreApplication::arguments(), options))
        return *status;

    if (const std::optional<QString> refusal = sameFileRefusal(options))
        return usageError(*refusal);

    TableOrigin origin;
    const std::optional<LineList> table = readColourTable(options, origin);
    if (!table)
        return kInputProblem;
    if (options.check)
        return checkOnly(options, *table, origin);
    return writeOutput(options, *table, origin);
}
