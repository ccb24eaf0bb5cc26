#pragma once
// The page's work on the core, in standard C++: web/bindings.cpp hands it
// the bytes of the files the person chose and hands back what it made, so
// it runs and is tested like the rest of the core, natively too. It holds
// one colour file at a time, as the window does.
//
// Running out of memory is no fault of the file: std::bad_alloc goes
// through to the caller, which knows how much memory the browser gives and
// says so. A read that runs out leaves no table; checks or a conversion that
// run out leave the table as it was.
#include "pigmora/progress.h"
#include "core/check/checks.h"
#include "core/read/colourfile.h"
#include "pigmora/table.h"
#include "pigmora/linelist.h"
#include "core/wasatch/conversion.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pigmora::page {

// Where rows are passed over for their names, how to have them all: the
// page's box.
inline constexpr std::string_view kAllNamesHint = "untick Only PANTONE names to convert every name";

// What a view shows beside a colour-table line, one byte of flags.
enum SwatchFlag : std::uint8_t {
    kConvertedRow = 1, // the line becomes a spot-colour line
    kColour = 2,       // its values are numbers: the swatch has a colour; else it is hatched
    kOutOfGamut = 4,   // outside sRGB, shown clipped
    kDarkMark = 8,     // the out-of-gamut mark is black on this colour, else white
    kHasFindings = 16, // the row has findings
};

// A failure in the window's and the converter's words: the window's fixed
// message, when it has one, and the reason.
struct Problem {
    std::string message; // one line or several separated by CR
    std::string reason;  // empty when the message says it all
};

struct Opened {
    enum Status { Table, Unrecognised, Failed };
    Status status = Failed;
    Problem problem;        // all but Table
    FileKind kind = FileKind::None; // Table: the kind of file
    // The measurement conditions the file holds (a choice is worth offering
    // for two or more), and the one its table was read under.
    std::vector<MeasurementCondition> conditions;
    std::optional<MeasurementCondition> condition;
};

struct Conversion {
    std::optional<Problem> problem; // nothing made when set
    std::int64_t lineCount = 0;
    std::int64_t existingLineCount = 0; // Append: the lines kept before the new ones
    std::string fileBytes;              // the spot-colour file as it is saved
    std::string fileName;               // the name to save it under
    // The new lines in UTF-8, each ended by LF: in a UTF-8 file the end of
    // fileBytes, from linesAt; else a text of their own.
    std::string_view lines() const { return linesInFile ? std::string_view(fileBytes).substr(linesAt) : ownLines; }
    bool linesInFile = false;
    std::size_t linesAt = 0;
    std::string ownLines;
    // With Append, the rows whose names the file already holds; the table's
    // own findings are those of check(), which this leaves out so a
    // conversion never waits for the checks.
    std::vector<Finding> findings;
};

class Workbench {
public:
    // Reads a colour file of any kind the converter takes, as the window
    // does; name is the file's name as the person chose it. Replaces the
    // table, also on failure (with an empty one).
    Opened open(std::string bytes, std::string_view name, std::optional<MeasurementCondition> condition = {},
                const ProgressCallback &progress = {});
    // The same file again under another measurement condition.
    Opened reread(std::optional<MeasurementCondition> condition, const ProgressCallback &progress = {});

    // The same read while the file arrives, piece by piece, so its lines are
    // read, and converted, while the browser is still reading the rest:
    // beginOpen() makes room for the size bytes of the file, the caller puts
    // them in arrivingRoom() in order and says with arrived() how many are
    // in; finishOpen(), once they all are, gives what open() would. With
    // ahead, the lines for that form and name rule are made meanwhile, for
    // takeConversionAhead().
    struct Ahead {
        OutputForm form = OutputForm::Csv;
        bool allNames = false;
    };
    void beginOpen(std::string_view name, std::size_t size, std::optional<Ahead> ahead = {});
    std::span<char> arrivingRoom() { return bytes_; }
    void arrived(std::size_t bytes);
    // Meanwhile, the lines complete so far of a file that shows itself a
    // text table (its header line is in), for a view to show; else nullptr.
    // A file that fails later reads as no table at all.
    const LineList *arrivingTable() const;
    Opened finishOpen(std::optional<MeasurementCondition> condition = {}, const ProgressCallback &progress = {});
    // What convert(form, allNames, no existing file) gives for the table
    // read last, when beginOpen() was asked to make it and it could be made
    // so (a text table with lines to write and no short row); once.
    std::optional<Conversion> takeConversionAhead(OutputForm form, bool allNames);

    const LineList &table() const { return table_; }
    const TableOrigin &origin() const { return origin_; }

    // Checks the table for the form and name rule the person chose (the
    // findings depend on both).
    void check(OutputForm form, bool allNames = false);
    // The same in steps of a few thousand rows, so one thread can answer
    // other requests between them (the page's worker converts while the
    // checks of a large table go on): beginCheck() starts them over,
    // stepCheck() does the next step and says whether they are complete.
    // Reading a file drops checks under way; a Workbench must not be moved
    // while they are (they refer to its table).
    void beginCheck(OutputForm form, bool allNames = false);
    bool stepCheck();
    bool checking() const { return checking_ != nullptr; }
    const TableCheck &tableCheck() const { return check_; }
    // One byte of SwatchFlag per colour-table line and the display colour
    // of each as R, G, B (0, 0, 0 where there is none).
    const std::vector<std::uint8_t> &swatchFlags() const { return swatchFlags_; }
    const std::vector<std::uint8_t> &swatchColours() const { return swatchColours_; }

    // The conversion with the converter's rules (nothing to write, a short
    // row, decimal commas); with existing, Append onto that file's bytes,
    // kept in its encoding and saved under its name.
    struct Existing {
        std::string_view bytes;
        std::string_view name;
    };
    Conversion convert(OutputForm form, bool allNames, const std::optional<Existing> &existing,
                       const ProgressCallback &progress = {}) const;

    // Why convert() would refuse the table as last checked, in its words
    // (the table's name first), so the page says so before Convert; nothing
    // when it converts.
    std::optional<std::string> refusalText() const;

    // The converter's --check report of the table as last checked: UTF-8
    // without a mark.
    std::string checkReport() const;

private:
    void forgetTable();
    Opened read(const std::function<ColourFile(const ColourFileOptions &)> &readFile,
                std::optional<MeasurementCondition> condition, const ProgressCallback &progress);
    struct Arriving; // a file read as it arrives (defined where it is used)
    void makeLinesAhead(Arriving &arriving, const LineList &lines);

    std::string bytes_; // the file, for reading it again under another condition
    std::string name_;
    LineList table_;
    TableOrigin origin_;
    TableCheck check_;
    struct Checking;                     // defined where it is used
    std::shared_ptr<Checking> checking_; // the checks under way, if any (shared_ptr: Checking is incomplete here)
    std::vector<std::uint8_t> swatchFlags_;
    std::vector<std::uint8_t> swatchColours_;
    std::shared_ptr<Arriving> arriving_; // from beginOpen() to finishOpen()
    struct ConversionAhead {
        Ahead options;
        Conversion conversion;
    };
    std::optional<ConversionAhead> ahead_;
};

} // namespace pigmora::page
