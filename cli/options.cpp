/*
 * Turns the argument list into an Options value in two passes. The first walks the arguments once,
 * setting plain flags and keeping option values and positional arguments as raw text; the second
 * answers help and version, checks the values, assigns INPUT and OUTPUT and refuses combinations
 * that contradict each other. An error found in the first pass travels back as text and is printed
 * in one place, while the second pass reports its own at once. Errors go to standard error, help
 * and version to standard output.
 */
#include "options.h"
#include "pigmora/texts.h"

#include <cstdio>
#include <string_view>

namespace pigmora::cli {

namespace {

// A raw string, so line breaks and quotes print as they stand here, and a closing parenthesis
// directly followed by a double quote would end it early. The option names and exit statuses are
// written out by hand: a change to readArguments, parseOptions or ExitStatus has to be made here
// too.
constexpr std::string_view kHelp = R"(Usage: pigmora-convert [options] INPUT [OUTPUT]
       pigmora-convert --table [--condition M0|M1|M2|M3] [-q] INPUT OUTPUT
       pigmora-convert --check [options] INPUT [REPORT]
Converts a colour table into a Wasatch spot-colour database file. INPUT is a
PANTONE text table (tab-separated, header Name, L*, a*, b*), a CxF3 document, a
CGATS.17 / IT8.7 measurement file or an Adobe swatch exchange file (.ase).
A CxF3 object or CGATS row takes its L*a*b* as written for D50/2° (or
undeclared), else the L*a*b* computed from its reflectance spectrum under D50
and the 2° observer; a warning names a written L*a*b* more than 0.5 ΔE*ab from
its spectrum's. A swatch exchange file gives its Lab colours; RGB, CMYK and Gray
colours are passed over.
A value written with a decimal comma (92,8) is written with a point (92.8).
Only names that begin with PANTONE are converted, unless --all-names is given;
a table that gives no line writes nothing (exit status 1). A row passed over
for its name that holds a colour is a warning; a name in double quotes with
its quotes doubled, as a spreadsheet writes it, is read as the cell's text.

Options:
  -h, --help            Show this help and exit.
  -v, --version         Show the version and exit.
  --form <csv|special>  Output form: csv (default) or special (special colours,
                        Wasatch 7.1 and below).
  --append              Add the new lines after those of an existing OUTPUT. A
                        colour table, a CxF3 document, a CGATS file, a swatch
                        exchange file, a check report, a file of no
                        spot-colour line or of the other form's lines, and one
                        that cannot be kept whole (a NUL in it, bytes invalid
                        in its encoding) are refused and left as they are.
                        Runs that append to one file at once wait for each
                        other.
  --all-names           Convert every row that has a name, not only those whose
                        names begin with PANTONE.
  --condition <M0|M1|M2|M3>
                        The measurement condition (ISO 13655) to take from a
                        CxF3 document or CGATS file that holds several. Default:
                        M1 when present, else M0, M2, M3. A colour without it
                        takes the default and gets a warning.
  -q, --quiet           Show no progress and no warnings.
  --table               Write the colour table itself (header line and
                        tab-separated rows) instead of spot-colour lines, to see
                        how a CxF3, CGATS or swatch exchange file reads. Needs
                        OUTPUT.
  --check               Check INPUT and convert nothing: print its warnings (or
                        one line saying there are none), and with a second
                        argument write a report of its rows (tab-separated:
                        line, name, L*, a*, b*, condition, sRGB, gamut,
                        warnings) to that file, or - for standard output. A
                        cell a spreadsheet would run as a formula gets a
                        leading apostrophe there. Where the conversion would
                        refuse INPUT, says so in its words (exit status 1).

Arguments:
  INPUT                 The colour file, or - for standard input.
  OUTPUT                The file to write, or - for standard output. Default:
                        PANTONE_Color_Database.csv (csv) or specialColors
                        (special), in the current folder. With --check: the
                        report, if any. The INPUT file itself is refused, and
                        so is a file that reads as a colour table, CxF3, CGATS
                        or swatch exchange file (--table replaces a table), a
                        read-only file and another user's link in a folder
                        anyone may write to (sticky, as /tmp).

Exit status:
  0  written; with --check: no warnings
  1  input problem: INPUT cannot be read, changed while it was read, is no
     colour file the converter reads, has no name to convert, or a row of it
     cannot be converted; with --check: the conversion would refuse INPUT so
  2  usage error; OUTPUT is the INPUT file or a colour file; --append onto a
     file that is no spot-colour file, holds the other form or cannot be
     kept whole
  3  output problem: OUTPUT (or REPORT) cannot be written, is read-only or
     is another user's link in a shared folder; a file already there stays
     as it was, also when the run is interrupted (Ctrl+C)
  4  with --check: warnings found, and INPUT would convert
)";

void writeStandardOutput(std::string_view text)
{
    // Written by length, since a string_view need not end in a null character.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// What the first pass finds that Options has no place for, or that still needs checking. Flags
// that need no check go straight into Options.
struct Parsed {
    bool help = false;
    bool version = false;
    // Optional so that an explicit "--form csv" can be told from no --form at all: both give the
    // same output form, but --table refuses the first.
    std::optional<std::string> form;
    std::optional<std::string> condition;
    // In command-line order: INPUT, then OUTPUT or the report. Surplus ones are kept too, so that
    // the error can name the first of them.
    std::vector<std::string> positional;
};

// Reads the arguments; returns the usage error's text, if any.
std::optional<std::string> readArguments(const std::vector<std::string> &arguments, Options &options,
                                         Parsed &parsed)
{
    // Once set, everything is positional, even a second "--", so "-- -x.txt" reads a file named
    // -x.txt.
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        // A lone "-" stands for a standard stream and has to be caught before the option branches.
        // An empty argument also lands here and counts as positional.
        if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
            parsed.positional.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument.starts_with("--")) {
            // Split at the first '=', so "--form=a=b" has the name --form and the value "a=b".
            // Without one, find gives npos and substr takes the whole argument.
            const std::size_t equals = argument.find('=');
            const std::string name = argument.substr(0, equals);
            const std::optional<std::string> attached =
                equals == std::string::npos ? std::nullopt : std::optional(argument.substr(equals + 1));
            if (name == "--form" || name == "--condition") {
                std::optional<std::string> &value = name == "--form" ? parsed.form : parsed.condition;
                if (attached) {
                    // "--form=" attaches an empty value, which counts as given and is refused
                    // later by parseOptions. When an option is repeated, the last value wins.
                    value = *attached;
                } else if (i + 1 < arguments.size()) {
                    // Takes the next argument whatever it looks like and steps over it: "--form
                    // --table" makes "--table" the form's value, not a flag.
                    value = arguments[++i];
                } else {
                    return "option '" + name + "' requires an argument";
                }
                continue;
            }
            // Points at the flag to set, in Parsed or in Options, so that the checks below serve
            // every valueless long option alike.
            bool *flag = name == "--help"      ? &parsed.help
                         : name == "--version" ? &parsed.version
                         : name == "--append"  ? &options.append
                         : name == "--quiet"   ? &options.quiet
                         : name == "--table"   ? &options.table
                         : name == "--check"   ? &options.check
                         : name == "--all-names" ? &options.allNames
                                               : nullptr;
            if (!flag)
                return "unrecognized option '" + name + "'";
            // Refuses "--quiet=no", which would otherwise turn quiet on.
            if (attached)
                return "option '" + name + "' doesn't allow an argument";
            *flag = true;
            continue;
        }
        // Starts after the dash, and each letter is an option of its own: "-qh" sets quiet, then
        // help. In "-qx" quiet is already set when x is refused.
        for (std::size_t k = 1; k < argument.size(); ++k) {
            switch (argument[k]) {
            case 'h': parsed.help = true; break;
            case 'v': parsed.version = true; break;
            case 'q': options.quiet = true; break;
            default: return std::string("invalid option -- '") + argument[k] + "'";
            }
        }
    }
    return std::nullopt;
}

} // namespace

void printError(const std::string &text)
{
    // Joined first so that the whole line goes out in one write.
    const std::string line = std::string(kProgramName) + ": " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

int usageError(const std::string &text)
{
    printError(text);
    printError(std::string("try '") + kProgramName + " --help'");
    return kUsageError;
}

// An empty result means carry on with the conversion. Help and version return 0, so a caller must
// test whether there is a value, not whether it is nonzero. When a status is returned, options may
// be partly filled.
std::optional<int> parseOptions(const std::vector<std::string> &arguments, Options &options)
{
    Parsed parsed;
    if (const std::optional<std::string> error = readArguments(arguments, options, parsed))
        return usageError(*error);
    // Comes before the checks on values and INPUT, so "--help --form xyz" still shows the help; an
    // unknown option has already ended the run above. Help wins over version.
    if (parsed.help) {
        writeStandardOutput(kHelp);
        return kWritten;
    }
    if (parsed.version) {
        writeStandardOutput(std::string(kProgramName) + " " + versionString() + "\n");
        return kWritten;
    }

    // Compared exactly: "CSV" is refused.
    const std::string form = parsed.form.value_or("csv");
    if (form == "csv")
        options.form = OutputForm::Csv;
    else if (form == "special")
        options.form = OutputForm::SpecialColours;
    else
        return usageError("--form must be csv or special, not '" + form + "'");

    if (parsed.condition) {
        // An unknown name leaves this empty, which would otherwise pass for no condition asked
        // for.
        options.condition = parseConditionName(*parsed.condition);
        if (!options.condition)
            return usageError("--condition must be M0, M1, M2 or M3, not '" + *parsed.condition + "'");
    }

    const std::vector<std::string> &positional = parsed.positional;
    if (positional.empty())
        return usageError("missing INPUT");
    if (positional.size() > 2)
        return usageError("too many arguments: '" + positional[2] + "'");
    options.input = positional[0];
    // The default name depends on the form, so the form must be settled before this.
    options.output = positional.size() > 1 ? positional[1]
                                           : std::string(options.form == OutputForm::Csv
                                                             ? kCsvFileName
                                                             : kSpecialColorsFileName);
    if (options.check && (options.append || options.table))
        return usageError("--check cannot be combined with --append or --table");
    // Undoes the default name set above, which would otherwise be taken for a report file.
    if (options.check && positional.size() < 2)
        options.output.clear(); // no report
    if (options.table && (options.append || parsed.form || options.allNames))
        return usageError("--table cannot be combined with --form, --append or --all-names");
    // A default name would be a spot-colour file's name.
    if (options.table && positional.size() < 2)
        return usageError("--table needs an OUTPUT file, or - for standard output");
    // Appending reads what OUTPUT already holds, which a stream cannot offer. --check was refused
    // with --append above, so the output has not been cleared here.
    if (options.append && options.output == "-")
        return usageError("--append needs an OUTPUT file, not standard output");
    return std::nullopt;
}

} // namespace pigmora::cli
