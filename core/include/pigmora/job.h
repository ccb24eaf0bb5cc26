#pragma once
// One conversion, the same for every front end: open a colour file of any
// kind, read its table, check it, convert it to a form under the name rule,
// merge it with the file Append adds to, and save it atomically. The job
// owns every rule that decides what is written and makes every message a
// person reads; a front end chooses, shows what the job hands it, and maps a
// Problem's kind onto its own ways (an exit status, a box, a line of the page).
//
//   Job job({form, names, condition});
//   if (auto refused = outputRefusal(input, output)) ...  // before anything is read
//   if (auto problem = job.open(input)) ...               // or openBytes(), or beginOpen()..finishOpen()
//   const TableCheck &check = job.check();                // or beginCheck(), stepCheck() in steps
//   Saved saved = job.save(output);                       // or plan() for the bytes alone, or
//                                                         // convert() into a view, then saveLines()
//
// Running out of memory is no fault of the file: a read, a plan and a save
// say so as a Problem of cause OutOfMemory (the page knows how much memory
// the browser gives and says so); the checks, which have no problem to
// report, let std::bad_alloc through and leave the table as it was.
#include "pigmora/lineforms.h"
#include "pigmora/linelist.h"
#include "pigmora/progress.h"
#include "pigmora/table.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pigmora {

// What kind of failure a person meets.
enum class ProblemKind {
    Input,  // the input cannot be read, is no colour file, or cannot be converted
    Usage,  // a file named where it must not be: OUTPUT that is INPUT or a colour file, Append onto a file it refuses
    Output, // the file cannot be written
};

// Which rule refused, for a front end that says more than the words (the
// converter names its --append option before an Append refusal).
enum class ProblemCause {
    Unreadable,         // the input could not be read (missing, undecodable, a reader's error)
    NotAColourFile,     // the input is none of the kinds read
    NothingToWrite,     // no row becomes a line
    ShortRow,           // a converted row with fewer than four fields
    SameFile,           // OUTPUT is the input
    ReplacesColourFile, // OUTPUT is a colour file of a kind read
    AppendRefused,      // the file Append is to add to is no spot-colour file, of the other form, or cannot be kept whole
    NotWritten,         // writing failed (the system's words)
    OutOfMemory,        // the memory ran out: a front end with little may say how much a table may hold
};

struct Problem {
    ProblemKind kind = ProblemKind::Input;
    ProblemCause cause = ProblemCause::Unreadable;
    // What went wrong, naming the file, and what to do: the converter's
    // line ("table.txt: line 7: List index out of bounds (3) (...)").
    std::string text;
    // The window's and the page's fixed message for the failure, when they
    // show one over `text` in a box ("Pantone (input) file error." and its
    // lines; a short row's "List index out of bounds (3)"); empty where text
    // says it all. Lines are separated by CR.
    std::string message;
};

struct JobOptions {
    OutputForm form = OutputForm::Csv;
    // Which rows become lines, and the front end's words for how to have
    // every name converted (its option or its box).
    NameRule names;
    // The measurement condition to read (CxF3, CGATS): without one, or for a
    // colour that lacks it, M1, else M0, M2, M3, else the values that name none.
    std::optional<MeasurementCondition> condition;
    // The spot-colour database's options fit in here when they come: update
    // in place, a dry run, a backup, reading the file back after the save,
    // aliases.
};

// Where a save writes.
struct Output {
    std::string path; // a file, or "-" for standard output
    // After the lines of the file at path (in its encoding and form); a
    // missing file counts as empty.
    bool append = false;
    WrittenFile written = WrittenFile::SpotColourFile;
};

// The refusals of an output named before anything is read: OUTPUT that is
// the input (same file, whatever the spelling; "-" reads standard input),
// and, but with Append, an existing file that reads as one of the kinds
// converted. Nothing is read or written.
std::optional<Problem> outputRefusal(const std::string &inputPath, const Output &output);

// Removes the temporary file of every save under way, which can then no
// longer take its name: only for a process that is about to end. POSIX:
// async-signal-safe (atomics and unlink alone), for a signal handler.
// Windows: for a console control handler, which runs on a thread of its own;
// it also lets go of the saves' locks and removes their lock files.
void removeUnfinishedSaves() noexcept;

// What a save did, or would do.
struct Saved {
    std::optional<Problem> problem; // nothing was written when set
    std::int64_t lineCount = 0;         // the new lines
    std::int64_t existingLineCount = 0; // Append: the lines kept before them
    // The table's findings (unless the save was told to leave them out)
    // and, with Append, the rows whose names the file already holds,
    // merged by row: each row's together, in table order.
    std::vector<Finding> findings;
};

// The file made in memory, for a front end that has bytes and no paths.
struct Planned {
    std::optional<Problem> problem; // nothing made when set
    std::int64_t lineCount = 0;
    std::int64_t existingLineCount = 0;
    std::string fileBytes; // the spot-colour file as it is saved, its mark first
    std::string fileName;  // the name to save it under: the form's, or the file appended to
    // The new lines in UTF-8, each ended by LF.
    std::string_view lines() const { return linesInFile ? std::string_view(fileBytes).substr(linesAt) : ownLines; }
    bool linesInFile = false; // a UTF-8 file holds them at its end, from linesAt
    std::size_t linesAt = 0;
    std::string ownLines;
    // With Append, the rows whose names the file already holds (the
    // table's own findings are the check's, which a plan never waits for).
    std::vector<Finding> findings;
};

// What a conversion into a view made.
struct Converted {
    // NothingToWrite: no line was made; ShortRow: the lines before the short
    // row were.
    std::optional<Problem> problem;
    // The same refusal as the check's (TableCheck::refusal): its row and
    // line, and its words without the input's name, for a front end that
    // shows the name apart (placedText words it with its place).
    std::optional<Finding> refusal;
    std::int64_t lineCount = 0;
};

// Receives each line as it is made; the view is valid during the call only.
using LineCallback = std::function<void(std::string_view line)>;

// The file Append adds to, as bytes with its name.
struct ExistingFile {
    std::string_view bytes;
    std::string_view name;
};

// What a view shows beside a colour-table line, one byte of flags.
enum SwatchFlag : std::uint8_t {
    kConvertedRow = 1, // the line becomes a spot-colour line
    kColour = 2,       // its values are numbers: the swatch has a colour; else it is hatched
    kOutOfGamut = 4,   // outside sRGB, shown clipped
    kDarkMark = 8,     // the out-of-gamut mark is black on this colour, else white
    kHasFindings = 16, // the row has findings
};

class Job {
public:
    explicit Job(JobOptions options = {});
    ~Job();
    Job(const Job &) = delete;
    Job &operator=(const Job &) = delete;

    const JobOptions &options() const { return options_; }
    // A form or a name rule chosen anew: the checks are made again; a new
    // condition takes a read again (reread()).
    void choose(OutputForm form, NameRule names);

    // ---- Reading
    // A file by its path, or "-" for standard input. Replaces the table,
    // also on failure (with an empty one).
    std::optional<Problem> open(const std::string &path, const ProgressCallback &progress = {});
    // The same, the input named in messages as name (the window names a
    // file without its folder).
    std::optional<Problem> open(const std::string &path, std::string name, const ProgressCallback &progress = {});
    // Bytes as the person chose them, under their name.
    std::optional<Problem> openBytes(std::string bytes, std::string name, const ProgressCallback &progress = {});
    // The same input again under another measurement condition (a file is
    // read again, bytes are kept).
    std::optional<Problem> reread(std::optional<MeasurementCondition> condition,
                                  const ProgressCallback &progress = {});
    // The same read while the bytes arrive, piece by piece, so a text
    // table's lines are read, and converted, while the rest is still on its
    // way: room for size bytes, filled in order, arrived() saying how many
    // are in; finishOpen() once all are gives what openBytes() would. With
    // convertAhead, the lines of the job's form and rule are made meanwhile,
    // and plan() without Append hands them over at once.
    void beginOpen(std::string name, std::size_t size, bool convertAhead = false);
    std::span<char> arrivingRoom();
    void arrived(std::size_t bytes);
    // The lines complete so far of a file that shows itself a text table
    // (its header line is in), for a view; else nullptr.
    const LineList *arrivingTable() const;
    std::optional<Problem> finishOpen(const ProgressCallback &progress = {});

    // How messages name the input: its path, "standard input", or the name
    // given with the bytes.
    const std::string &inputName() const { return name_; }
    FileKind kind() const { return kind_; }
    const LineList &table() const { return table_; }
    const TableOrigin &origin() const { return origin_; }
    // The conditions the file holds (a choice is worth offering for two or
    // more), and the one the table was read under.
    const std::vector<MeasurementCondition> &conditions() const { return conditions_; }
    std::optional<MeasurementCondition> condition() const { return condition_; }

    // ---- Checking (the findings depend on the form and the name rule)
    const TableCheck &check();
    // The same, handed over to a front end that keeps it with what it shows
    // (the window's views hold it beside the table): the job keeps no copy,
    // a long table's list of rows being large, and checks again when asked.
    TableCheck takeCheck();
    // The same in steps of a few thousand rows, so one thread can answer
    // other requests between them: beginCheck() starts over, stepCheck()
    // does the next step and says whether the checks are complete. The
    // steps also colour the swatches of a view (swatchFlags, swatchColours).
    void beginCheck();
    bool stepCheck();
    bool checking() const { return checking_ != nullptr; }
    bool checked() const { return checked_; }
    const TableCheck &tableCheck() const { return check_; }
    // Once checked in steps: a byte of SwatchFlag per table line, and the display
    // colour of each as R, G, B (0, 0, 0 where there is none).
    const std::vector<std::uint8_t> &swatchFlags() const { return swatchFlags_; }
    const std::vector<std::uint8_t> &swatchColours() const { return swatchColours_; }
    // Once checked: why the conversion would refuse the table, in its
    // words, so a front end can say so before it converts.
    std::optional<Problem> refusal() const;
    // A finding as a person reads it: "line 12: TEXT", or TEXT for one
    // about the whole file.
    std::string placedText(const Finding &finding) const;
    // --check's line when there are no findings: "table.txt: 12 colours, no findings".
    std::string noFindingsText() const;
    // The converter's --check report (UTF-8, no mark), and its save.
    std::string checkReport();
    std::optional<Problem> saveCheckReport(const std::string &path);

    // ---- Converting and saving
    // Converts and saves, atomically (a temporary file beside the target,
    // forced to the disk, then the name; the old file kept on failure; one
    // save of a file at a time, Append reading the file only under its
    // lock). The checks run beside the conversion and the save, on the
    // threads that are to be had, unless withFindings is false.
    Saved save(const Output &output, const ProgressCallback &progress = {}, bool withFindings = true);
    // The lines alone, each handed over as it is made, the progress reported
    // between them: a view that shows them as they come (the window's).
    // Nothing is saved.
    Converted convert(const LineCallback &line, const ProgressCallback &progress = {});
    // Saves lines made before, as a person may have changed them since (the
    // window's output view), instead of the table's: in the job's form,
    // atomically and under the rules of save(). A line of blanks alone is no
    // colour and is not written; lineCount counts the lines written. The
    // findings are save()'s, of the job's table. Failures are worded as the
    // window words them: which form's save failed, and why.
    Saved saveLines(const Output &output, const LineList &lines, bool withFindings = true);
    // The colour table itself (--table): its header and rows, UTF-8 with a mark.
    std::optional<Problem> saveTable(const std::string &path);
    // The file in memory: Append onto existing's bytes, kept in its
    // encoding and saved under its name.
    Planned plan(const std::optional<ExistingFile> &existing, const ProgressCallback &progress = {});

private:
    struct Arriving;
    struct Checking;
    void forgetTable();
    // Reads the lines given, else the file at path_, else bytes_.
    std::optional<Problem> read(const ProgressCallback &progress, LineList *lines = nullptr);
    void makeLinesAhead(Arriving &arriving, const LineList &lines);

    JobOptions options_;
    std::string path_;  // the file read, when it was one
    std::string bytes_; // the bytes read, when they were handed over
    std::string name_;
    FileKind kind_ = FileKind::None;
    LineList table_;
    TableOrigin origin_;
    std::vector<MeasurementCondition> conditions_;
    std::optional<MeasurementCondition> condition_;
    TableCheck check_;
    bool checked_ = false;
    std::unique_ptr<Checking> checking_;
    std::vector<std::uint8_t> swatchFlags_;
    std::vector<std::uint8_t> swatchColours_;
    std::unique_ptr<Arriving> arriving_;
    std::optional<Planned> ahead_;
};

} // namespace pigmora
