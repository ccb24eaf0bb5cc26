#include "converter.h"
#include "check.h"
#include "options.h"
#include "terminal.h"

#include "pigmora/job.h"

#include <cstdio>
#include <optional>

namespace pigmora::cli {

namespace {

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

// The exit status of a problem, once its words are printed.
int reported(const Problem &problem)
{
    switch (problem.kind) {
    case ProblemKind::Input:
        printError(problem.text);
        return kInputProblem;
    case ProblemKind::Usage:
        return usageError(problem.cause == ProblemCause::AppendRefused ? "--append: " + problem.text : problem.text);
    case ProblemKind::Output:
        break;
    }
    printError(problem.text);
    return kOutputProblem;
}

Output outputOf(const Options &options)
{
    const WrittenFile written = options.check   ? WrittenFile::CheckReport
                                : options.table ? WrittenFile::ColourTable
                                                : WrittenFile::SpotColourFile;
    return Output{options.output, options.append, written};
}

// --check: findings on stderr, the report where asked, nothing else written.
int checkOnly(const Options &options, Job &job)
{
    const TableCheck &check = job.check();
    if (!options.output.empty())
        if (const std::optional<Problem> problem = job.saveCheckReport(options.output))
            return reported(*problem);
    // What the conversion would say when it refuses, as it says it, then
    // what else there is.
    const std::optional<Problem> refusal = job.refusal();
    if (refusal)
        printError(refusal->text);
    if (!options.quiet) {
        if (!check.findings.empty())
            printFindings(kProgramName, job, check.findings);
        else if (!refusal)
            printError(job.noFindingsText());
    }
    if (refusal)
        return kInputProblem;
    return check.findings.empty() ? kWritten : kFindings;
}

// The spot-colour lines of the table, or with --table the table itself.
int writeOutput(const Options &options, Job &job)
{
    if (options.table) {
        if (const std::optional<Problem> problem = job.saveTable(options.output))
            return reported(*problem);
        return kWritten;
    }
    const Saved saved = job.save(outputOf(options), progressReporter(options, "converting"), !options.quiet);
    endProgressLine(options);
    if (saved.problem)
        return reported(*saved.problem);
    // Once the file is safe.
    printFindings(kProgramName, job, saved.findings);
    return kWritten;
}

} // namespace

int runConverter(const std::vector<std::string> &arguments)
{
    Options options;
    if (const std::optional<int> status = parseOptions(arguments, options))
        return *status;
    if (const std::optional<Problem> refusal = outputRefusal(options.input, outputOf(options)))
        return reported(*refusal);

    Job job({options.form, {options.allNames, kAllNamesHint}, options.condition});
    const std::optional<Problem> unread = job.open(options.input, progressReporter(options, "reading"));
    endProgressLine(options);
    if (unread)
        return reported(*unread);
    if (options.check)
        return checkOnly(options, job);
    return writeOutput(options, job);
}

} // namespace pigmora::cli
