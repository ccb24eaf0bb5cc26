// The job through its public header alone, as a front end drives it: what
// it plans is what it saves, each refusal comes with its kind and its words,
// a file handed over in pieces reads, checks and converts as it does whole,
// and lines a person saw (and changed) are saved as they stand.
#include "pigmora/job.h"
#include "pigmora/texts.h"
#include "tests/core/testfiles.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace pigmora {
namespace {

using namespace test;

const std::string kTable = "Name\tL*\ta*\tb*\n"
                           "PANTONE 100 C\t92,8\t-4.05\t61.68\n"
                           "House red\t50\t60\t30\n"
                           "PANTONE 185 C\t47.9\t73.1\t43.3\n";

JobOptions csv()
{
    // The hint text comes back word for word at the end of the "nothing to write" refusals
    // expected below.
    return {OutputForm::Csv, {false, "tick every name"}, std::nullopt};
}

TEST(JobTest, SavesTheFileItPlansWithTheFindingsOfItsChecks)
{
    TempDir dir;
    Job job(csv());
    // openBytes gives back a problem when it fails, so a false result means the table is open.
    ASSERT_FALSE(job.openBytes(kTable, "table.txt"));
    EXPECT_EQ(job.kind(), FileKind::TextTable);
    const std::vector<Finding> findings = job.check().findings;
    ASSERT_FALSE(findings.empty());
    // The text of a finding carries no place; placedText puts the line in front of it.
    EXPECT_EQ(job.placedText(findings[1]), "line 2: L* \"92,8\" written as 92.8");
    EXPECT_EQ(job.placedText(findings[2]), "line 3: name \"House red\" does not begin with \"PANTONE\": the row is passed over");

    const Planned planned = job.plan(std::nullopt);
    ASSERT_FALSE(planned.problem);
    EXPECT_EQ(planned.fileName, "PANTONE_Color_Database.csv");
    EXPECT_EQ(planned.lines(), "PANTONE 100 C,92.8,-4.05,61.68\nPANTONE 185 C,47.9,73.1,43.3\n");

    const std::string out = dir.filePath("out.csv");
    const Saved saved = job.save({out});
    ASSERT_FALSE(saved.problem) << saved.problem->text;
    EXPECT_EQ(saved.lineCount, 2);
    // Compares whole files byte for byte, so a save that differs from its plan in encoding or line
    // ends fails as well.
    EXPECT_EQ(readFile(out), planned.fileBytes);
    // Must stop the test on a mismatch, since the loop below indexes both lists by one count.
    ASSERT_EQ(saved.findings.size(), findings.size());
    for (std::size_t i = 0; i < findings.size(); ++i)
        EXPECT_EQ(saved.findings[i].text, findings[i].text);
}

TEST(JobTest, EachRefusalHasItsKindAndWordsAndWritesNothing)
{
    TempDir dir;
    struct Case {
        const char *what;
        std::string table;
        // Also the switch for Append: an empty string means that no file is there and a new one is
        // to be written.
        std::string existing; // a file at OUTPUT, Append onto it
        ProblemKind kind;
        ProblemCause cause;
        std::string text;
    };
    const std::string header = "Name\tL*\ta*\tb*\n";
    // The short row has three fields, at indexes 0 to 2, so the message names index 3 as the
    // missing one.
    const std::vector<Case> cases = {
        {"no PANTONE name", header + "House red\t50\t60\t30\n", "", ProblemKind::Input, ProblemCause::NothingToWrite,
         "table.txt: no colour name begins with \"PANTONE\": nothing to write (1 colour passed over; only names "
         "that begin with \"PANTONE\", in capitals, are converted; tick every name)"},
        {"a short row", header + "PANTONE 1\t1\t2\n", "", ProblemKind::Input, ProblemCause::ShortRow,
         "table.txt: line 2: List index out of bounds (3) (a PANTONE row needs four tab-separated fields)"},
        {"Append onto the other form", kTable, "SPOTCOLOR_NAME:PANTONE A; D50_LAB:1,2,3\n", ProblemKind::Usage,
         ProblemCause::AppendRefused, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Job job(csv());
        ASSERT_FALSE(job.openBytes(c.table, "table.txt"));
        const std::string out = dir.filePath("out.csv");
        if (!c.existing.empty())
            writeFile(out, c.existing);
        const Saved saved = job.save({out, !c.existing.empty()});
        ASSERT_TRUE(saved.problem);
        EXPECT_EQ(saved.problem->kind, c.kind);
        EXPECT_EQ(saved.problem->cause, c.cause);
        // The Append case leaves its text empty and skips this part, because its refusal comes
        // from the output file, which check() is not told about.
        if (!c.text.empty()) {
            EXPECT_EQ(saved.problem->text, c.text);
            job.check();
            ASSERT_TRUE(job.refusal()) << "the check says so before a save";
            EXPECT_EQ(job.refusal()->text, c.text);
        }
        // With no file there beforehand, the directory must be empty after the refusal, so a
        // leftover temporary file would fail too.
        if (c.existing.empty())
            EXPECT_EQ(fileNames(dir.path()), std::vector<std::string>{});
        else
            EXPECT_EQ(readFile(out), c.existing);
        // Clears the path for the next case; remove only returns false when there is no file.
        std::filesystem::remove(fsPath(out));
    }
}

// No Job is opened here: outputRefusal answers on its own from the input path and the requested
// output.
TEST(JobTest, AnOutputThatIsTheInputOrAColourFileIsRefusedBeforeAnythingIsRead)
{
    TempDir dir;
    const std::string table = dir.filePath("table.txt");
    writeFile(table, kTable);
    const std::optional<Problem> same = outputRefusal(table, {table});
    ASSERT_TRUE(same);
    EXPECT_EQ(same->kind, ProblemKind::Usage);
    EXPECT_EQ(same->cause, ProblemCause::SameFile);
    // Holds the same table under another path, so this refusal cannot come from comparing paths.
    const std::string other = dir.filePath("other.txt");
    writeFile(other, kTable);
    const std::optional<Problem> colourFile = outputRefusal(table, {other});
    ASSERT_TRUE(colourFile);
    EXPECT_EQ(colourFile->cause, ProblemCause::ReplacesColourFile);
    EXPECT_FALSE(outputRefusal(table, {other, false, WrittenFile::ColourTable})) << "--table replaces a table";
    EXPECT_FALSE(outputRefusal(table, {dir.filePath("new.csv")}));
}

TEST(JobTest, AFileInPiecesReadsChecksAndConvertsAsItDoesWhole)
{
    std::string bytes = kTable;
    // Brings the input to 44783 bytes, which makes 45 pieces of up to 1000 bytes, the last one of
    // 783. The piece edges pay no heed to where rows end.
    for (int i = 0; i < 2000; ++i)
        bytes += "PANTONE " + std::to_string(i) + " C\t50\t" + std::to_string(i % 100) + "\t0\n";
    Job whole(csv());
    ASSERT_FALSE(whole.openBytes(bytes, "table.txt"));
    const Planned expected = whole.plan(std::nullopt);

    Job arriving(csv());
    // The full size is announced first, and the pieces are then written straight into the room the
    // job provides.
    arriving.beginOpen("table.txt", bytes.size(), true);
    bool shownMeanwhile = false;
    for (std::size_t at = 0; at < bytes.size(); at += 1000) {
        const std::size_t piece = std::min<std::size_t>(1000, bytes.size() - at);
        // The piece goes to the same offset it has in the source. arrived() is then told the total
        // so far, not the size of the piece: 1000, then 2000, and 44783 at the end.
        std::copy_n(bytes.data() + at, piece, arriving.arrivingRoom().data() + at);
        arriving.arrived(at + piece);
        // There may be no table yet, hence the null test before the count. One sighting of more
        // than one line is enough and is remembered.
        shownMeanwhile = shownMeanwhile || (arriving.arrivingTable() && arriving.arrivingTable()->count() > 1);
    }
    EXPECT_TRUE(shownMeanwhile);
    ASSERT_FALSE(arriving.finishOpen());
    EXPECT_EQ(arriving.table().count(), whole.table().count());
    const Planned ahead = arriving.plan(std::nullopt);
    ASSERT_FALSE(ahead.problem);
    EXPECT_EQ(ahead.fileBytes, expected.fileBytes);
    EXPECT_EQ(ahead.lineCount, expected.lineCount);

    // The checks in steps give what they give at once, and the swatches.
    arriving.beginCheck();
    // Counts the steps that left work to do, as stepCheck gives true once the check is complete.
    // More than one is required below, to show that the work really was divided.
    int steps = 0;
    while (!arriving.stepCheck())
        ++steps;
    EXPECT_GT(steps, 1);
    const TableCheck &atOnce = whole.check();
    ASSERT_EQ(arriving.tableCheck().findings.size(), atOnce.findings.size());
    EXPECT_EQ(arriving.tableCheck().convertedRows, atOnce.convertedRows);
    // Row 1 converts, has a colour and carries the decimal comma finding. The dark mark is masked
    // out because it is not under test here.
    EXPECT_EQ(arriving.swatchFlags()[1] & ~kDarkMark, kConvertedRow | kColour | kHasFindings);
    EXPECT_EQ(arriving.swatchFlags()[2], 0) << "House red is passed over";
}

// The lines a view is handed are those a plan makes; stopped by a short
// row, it has the lines before it and the refusal as the check words it.
TEST(JobTest, AConversionIntoAViewHandsOverTheLinesAndStopsAtAShortRow)
{
    Job job(csv());
    ASSERT_FALSE(job.openBytes(kTable, "table.txt"));
    std::string shown;
    // The lines arrive without line ends, so one is added to match what lines() gives.
    const Converted converted = job.convert([&shown](std::string_view line) { (shown += line) += '\n'; });
    ASSERT_FALSE(converted.problem);
    EXPECT_EQ(converted.lineCount, 2);
    EXPECT_EQ(shown, job.plan(std::nullopt).lines());

    const struct {
        const char *what;
        std::string table;
        std::string shown;
        ProblemCause cause;
        Finding refusal;
        // The bare message, without the file name, the line or the explanation in brackets that
        // the full text has.
        std::string message;
    } cases[] = {
        {"a short row", "Name\tL*\ta*\tb*\nPANTONE 1\t1\t2\t3\nPANTONE 2\t1\t2\nPANTONE 3\t1\t2\t3\n",
         "PANTONE 1,1,2,3\n", ProblemCause::ShortRow,
         {2, 3, "List index out of bounds (3) (a PANTONE row needs four tab-separated fields)"},
         "List index out of bounds (3)"},
        {"no PANTONE name", "Name\tL*\ta*\tb*\nHouse red\t50\t60\t30\n", "", ProblemCause::NothingToWrite,
         {-1, 0,
          "no colour name begins with \"PANTONE\": nothing to write (1 colour passed over; only names that begin "
          "with \"PANTONE\", in capitals, are converted; tick every name)"},
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The same job is opened again for each case, so a new table must fully replace the one
        // before.
        ASSERT_FALSE(job.openBytes(c.table, "table.txt"));
        // The callback appends to this string, so lines from the previous conversion would
        // otherwise stay in it.
        shown.clear();
        const Converted refused = job.convert([&shown](std::string_view line) { (shown += line) += '\n'; });
        EXPECT_EQ(shown, c.shown);
        ASSERT_TRUE(refused.problem && refused.refusal);
        EXPECT_EQ(refused.problem->cause, c.cause);
        EXPECT_EQ(refused.problem->message, c.message);
        EXPECT_EQ(refused.refusal->row, c.refusal.row);
        EXPECT_EQ(refused.refusal->line, c.refusal.line);
        EXPECT_EQ(refused.refusal->text, c.refusal.text);
        // refusal() reports what the latest check found, so the check has to run first.
        job.check();
        EXPECT_EQ(refused.problem->text, job.refusal()->text) << "the words the check gives before";
    }
}

TEST(JobTest, ACheckHandedOverIsMadeAgainWhenAskedFor)
{
    Job job(csv());
    ASSERT_FALSE(job.openBytes(kTable, "table.txt"));
    // No check was asked for before this, so taking it also has to make it. The result is moved
    // out of the job, which then counts as unchecked.
    const TableCheck taken = job.takeCheck();
    EXPECT_EQ(taken.convertedRows, (std::vector<std::uint32_t>{1, 3}));
    EXPECT_FALSE(job.checked());
    EXPECT_TRUE(job.tableCheck().convertedRows.empty()) << "no copy kept";
    // Makes the check anew from the table, which is still open, and must arrive at the same rows.
    EXPECT_EQ(job.check().convertedRows, taken.convertedRows);
    EXPECT_EQ(job.check().findings.size(), taken.findings.size());
}

TEST(JobTest, LinesAPersonSawAreSavedAsTheyStandButForBlankOnes)
{
    TempDir dir;
    Job job(csv());
    ASSERT_FALSE(job.openBytes(kTable, "table.txt"));
    LineList lines;
    // The second line holds only a space and a tab and the last is empty, so two of the four are
    // written. The word typed after the numbers shows that the lines are not parsed and written
    // out anew.
    for (std::string_view line : {"PANTONE 100 C,92.8,-4.05,61.68", " \t", "PANTONE 185 C,1,2,3 typed", ""})
        lines.add(line);
    const std::string out = dir.filePath("out.csv");
    const Saved saved = job.saveLines({out}, lines, false);
    ASSERT_FALSE(saved.problem) << saved.problem->text;
    EXPECT_EQ(saved.lineCount, 2) << "the colour lines written";
    // The new file starts with the UTF-8 mark, which is not part of the lines handed over.
    EXPECT_EQ(readFile(out), "\xEF\xBB\xBFPANTONE 100 C,92.8,-4.05,61.68\nPANTONE 185 C,1,2,3 typed\n");

    // Append, in the file's own encoding, names the table's colours the file
    // holds already among the table's findings.
    const std::string utf16 = dir.filePath("utf16.csv");
    // A file with nothing but the UTF-16LE mark: it has an encoding but no lines yet.
    writeFile(utf16, std::string("\xFF\xFE", 2));
    LineList one;
    one.add("PANTONE 185 C,47.9,73.1,43.3");
    // Puts the colour in the file once, so that the second append finds it there.
    ASSERT_FALSE(job.saveLines({utf16, true}, one, false).problem);
    const Saved appended = job.saveLines({utf16, true}, one);
    ASSERT_FALSE(appended.problem) << appended.problem->text;
    EXPECT_EQ(appended.existingLineCount, 1);
    // The mark, then two appends of one ASCII line and its line end, at two bytes a character: 2 +
    // 2 * 2 * (28 + 1) = 118.
    EXPECT_EQ(readFile(utf16).size(), 2 + 2 * 2 * (one[0].size() + 1));
    const auto named = std::find_if(appended.findings.begin(), appended.findings.end(),
                                    [](const Finding &f) { return f.text.find("already in the file") != std::string::npos; });
    ASSERT_NE(named, appended.findings.end());
    EXPECT_EQ(job.placedText(*named), "line 4: \"PANTONE 185 C\" is already in the file (line 1)");
    EXPECT_GT(appended.findings.size(), 1u) << "the table's own findings come too";

    // A refusal in the window's words, under its output-file message; the
    // file stays as it was.
    const std::string special = dir.filePath("special");
    // Holds a line of the other output form, which a CSV job must not append to.
    writeFile(special, "SPOTCOLOR_NAME:PANTONE A; D50_LAB:1,2,3\n");
    const Saved refused = job.saveLines({special, true}, lines);
    ASSERT_TRUE(refused.problem);
    EXPECT_EQ(refused.problem->kind, ProblemKind::Usage);
    EXPECT_EQ(refused.problem->cause, ProblemCause::AppendRefused);
    EXPECT_TRUE(refused.problem->text.starts_with("Appending the CSV form failed: ")) << refused.problem->text;
    // The two strings serve different ends: text says what went wrong in this case, while message
    // is the fixed wording shared with other output-file errors.
    EXPECT_EQ(refused.problem->message, outputFileErrorMessage());
    EXPECT_EQ(readFile(special), "SPOTCOLOR_NAME:PANTONE A; D50_LAB:1,2,3\n");
}

} // namespace
} // namespace pigmora
