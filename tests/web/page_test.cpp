/*
 * Checks the page's Workbench from the bytes of a file to the bytes of a converted one. A bench is
 * opened first, which fills its table, then checked for one output form, which fills findings,
 * converted rows and swatches, and convert yields lines and file bytes or a problem. Two routes to
 * one result are often compared: a file read whole or in pieces, checks run at once or in steps.
 * Expected rows count the header as 0, while message texts count file lines from 1.
 */
#include "colour/srgb.h"
#include "tests/support/lines.h"
#include "core/read/filekind.h"
#include "core/model/messages.h"
#include "web/page.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace pigmora;
using namespace pigmora::page;

namespace {

// Binary mode keeps line ends as they are stored, which matters where contents are compared byte
// for byte. A file that cannot be opened gives an empty string.
std::string fixture(const char *name)
{
    std::ifstream in(std::string(PIGMORA_CLI_TEST_DATA) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Each line sets up one case, and tests refer to them by index: 0 header, 1 a plain row, 2 a note
// without the prefix, 3 a colour outside sRGB, 4 a decimal comma, 5 a value that is no number.
// Adding or moving a line shifts the indexes and swatch offsets expected below.
const std::string kTable = "Name\tL*\ta*\tb*\n"
                           "PANTONE 100 C\t92.8\t-4.05\t61.68\n"
                           "note: passed over\n"
                           "PANTONE 802 C\t87\t-82\t83\n"
                           "PANTONE 354 C\t62,6\t-61.35\t40.32\n"
                           "PANTONE Odd\tn/a\t0\t0\n";
// What kTable becomes as CSV: the note is dropped, 62,6 is written as 62.6 so that its comma
// cannot split the field, and n/a passes through unchanged.
const std::string kCsvLines = "PANTONE 100 C,92.8,-4.05,61.68\n"
                              "PANTONE 802 C,87,-82,83\n"
                              "PANTONE 354 C,62.6,-61.35,40.32\n"
                              "PANTONE Odd,n/a,0,0\n";

// Works for ASCII only, where a UTF-16 unit is the character's byte followed by a zero: "a"
// becomes 61 00, after the mark FF FE.
std::string utf16le(std::string_view ascii)
{
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

Workbench opened(const std::string &bytes, OutputForm form = OutputForm::Csv)
{
    Workbench bench;
    // EXPECT and not ASSERT, since ASSERT can only be used in a function that returns void. A
    // failed open is reported and the test goes on with an empty table.
    EXPECT_EQ(bench.open(bytes, "table.txt").status, Opened::Table);
    bench.check(form);
    return bench;
}

TEST(PageOpen, EachOutcomeInTheWindowsWords)
{
    const struct {
        const char *what;
        std::string bytes;
        Opened::Status status;
        std::string message;
        std::string reasonStart;
    } cases[] = {
        {"text table", kTable, Opened::Table, "", ""},
        {"UTF-16 text table", utf16le("Name\tL*\ta*\tb*\r\nPANTONE 1\t1\t2\t3\r\n"), Opened::Table, "", ""},
        {"neither kind", "just notes\n", Opened::Unrecognised, notATableMessage("table.txt"), ""},
        {"empty", "", Opened::Unrecognised, notATableMessage("table.txt"), ""},
        {"undecodable", "Name\tL*\ta*\tb*\nPANTONE \xAE\t1\t2\t3\n", Opened::Failed, inputFileErrorMessage(),
         "table.txt: "},
        {"CxF3 without B", "<?xml version=\"1.0\"?>\n" + std::string(kCxf3RootLine) + ">\n"
                           "<cc:Resources><cc:ObjectCollection><cc:Object Name=\"PANTONE 1\"><cc:ColorValues>"
                           "<cc:ColorCIELab><cc:L>1</cc:L><cc:A>2</cc:A></cc:ColorCIELab>"
                           "</cc:ColorValues></cc:Object></cc:ObjectCollection></cc:Resources></cc:CxF>\n",
         Opened::Failed, inputFileErrorMessage(), "table.txt: line "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Workbench bench;
        // A failure leaves no table behind from before.
        ASSERT_EQ(bench.open(kTable, "before.txt").status, Opened::Table);
        // The same bench is opened a second time, so anything kept from before.txt would show up
        // in the checks below.
        const Opened result = bench.open(c.bytes, "table.txt");
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.problem.message, c.message);
        EXPECT_TRUE(result.problem.reason.starts_with(c.reasonStart)) << result.problem.reason;
        // An empty reasonStart matches every reason in the line above, so this line is what
        // demands that there be no reason in those cases.
        EXPECT_EQ(result.problem.reason.empty(), c.reasonStart.empty()) << result.problem.reason;
        if (c.status != Opened::Table)
            EXPECT_TRUE(bench.table().isEmpty());
    }
}

const std::string kCxfDocument = "<?xml version=\"1.0\"?>\n" + std::string(kCxf3RootLine) + ">\n"
                                 "<cc:Resources><cc:ObjectCollection>\n"
                                 "<cc:Object Name=\"PANTONE 1\"><cc:ColorValues><cc:ColorCIELab>"
                                 "<cc:L>1</cc:L><cc:A>2</cc:A><cc:B>3</cc:B></cc:ColorCIELab></cc:ColorValues>"
                                 "</cc:Object>\n"
                                 "</cc:ObjectCollection></cc:Resources></cc:CxF>\n";

TEST(PageOpen, CxfDocumentReadsAsItsTableWithTheLinesOfItsObjects)
{
    Workbench bench;
    const Opened result = bench.open(kCxfDocument, "colours.cxf");
    ASSERT_EQ(result.status, Opened::Table);
    EXPECT_EQ(result.kind, FileKind::Cxf3);
    EXPECT_EQ(test::toStrings(bench.table()), (std::vector<std::string>{std::string(kHeaderLine), "PANTONE 1\t1\t2\t3"}));
    EXPECT_EQ(bench.origin().lines, (std::vector<std::int64_t>{0, 4}));
}

// What a view of the page shows of a read and of the conversion after it.
std::string described(const Opened &opened, const Workbench &bench)
{
    // Status, kind, problem, table lines and their origins go into one string, so a single
    // comparison covers the whole outcome of a read and a failure prints all of it.
    std::string text = std::to_string(opened.status) + " " + std::string(fileKindName(opened.kind)) + " [" + opened.problem.message
                       + "|" + opened.problem.reason + "]";
    for (const std::string &line : test::toStrings(bench.table()))
        text += "\n" + line;
    for (const std::int64_t line : bench.origin().lines)
        text += " " + std::to_string(line);
    return text;
}

std::string described(const Conversion &conversion)
{
    // A refusal is reduced to its message behind "refused: ", a prefix the piecewise test looks
    // for to tell refusals from conversions.
    if (conversion.problem)
        return "refused: " + conversion.problem->message;
    return conversion.fileName + " " + std::to_string(conversion.lineCount) + " lines at "
           + std::to_string(conversion.linesAt) + ":\n" + conversion.fileBytes;
}

// A file handed over piece by piece reads as it does whole, in every kind
// and fault, and the lines made meanwhile are those Convert makes; where
// Convert refuses, or for another form, there are none.
TEST(PageOpen, AsItArrivesAsWhole)
{
    // The last line has no line end, so only the end of the file completes it. The House row is
    // converted only when all names are asked for, so the two allNames runs expect different
    // lines.
    const std::string crlf = "Name\tL*\ta*\tb*\r\nPANTONE 1\t1\t2\t3\r\nHouse\t4,5\t5\t6\r\nPANTONE 2\t7\t8\t9";
    const struct {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"text table", kTable},
        {"CR LF, the last line unended", crlf},
        {"byte-order mark", "\xEF\xBB\xBF" + kTable},
        {"UTF-16", utf16le(crlf)},
        {"notes above the header", "note\nPANTONE 0\t1\t1\t1\n" + kTable},
        {"the header last", "x\nPANTONE 3\t1\t2\t3\nName\tL*\ta*\tb*"},
        {"a short row", kTable + "PANTONE 9\t1\t2\n" + kTable},
        {"no PANTONE row", "Name\tL*\ta*\tb*\nHouse\t1\t2\t3\n"},
        {"a NUL ends the text", kTable + std::string("PANTONE 5\t1\t2\t3\n\0PANTONE 6\t1\n", 30)},
        {"bytes that are no UTF-8", kTable + "PANTONE \xAE\t1\t2\t3\n"},
        {"CxF3", kCxfDocument},
        {"a swatch exchange file cut short", "ASEF\x00\x01"},
        {"three bytes", "abc"},
        {"nothing", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const OutputForm form : {OutputForm::Csv, OutputForm::SpecialColours}) {
            for (const bool allNames : {false, true}) {
                Workbench whole;
                // The whole read and its conversion are the reference for the three piece sizes
                // below.
                const std::string opened = described(whole.open(c.bytes, "table.txt"), whole);
                const std::string converted = described(whole.convert(form, allNames, std::nullopt));
                // Single bytes split every CR LF pair, byte-order mark and UTF-16 unit; 7 puts the
                // cuts at shifting places within the lines; 64 KiB is more than the text tables
                // here hold, so they arrive in one piece.
                for (const std::size_t piece : {std::size_t(1), std::size_t(7), std::size_t(64 << 10)}) {
                    SCOPED_TRACE(piece);
                    Workbench arriving;
                    // The full size is announced up front, along with the form and name choice for
                    // which lines are to be made while the file arrives.
                    arriving.beginOpen("table.txt", c.bytes.size(), Workbench::Ahead{form, allNames});
                    std::vector<std::string> shown; // the lines a view could show meanwhile
                    // With an empty file the loop body does not run, and finishOpen follows
                    // beginOpen directly.
                    for (std::size_t at = 0; at < c.bytes.size(); at += piece) {
                        // A running total, not the length of this piece: 20 bytes in pieces of 7
                        // give 7, 14 and 20. The minimum keeps the last, shorter piece inside the
                        // input.
                        const std::size_t in = std::min(c.bytes.size(), at + piece);
                        // The bytes go into the bench's own buffer at their final offset, and have
                        // to be there before arrived counts them as received. The buffer is asked
                        // for anew on each pass instead of being held across calls to arrived.
                        std::copy(c.bytes.begin() + std::ptrdiff_t(at), c.bytes.begin() + std::ptrdiff_t(in),
                                  arriving.arrivingRoom().begin() + std::ptrdiff_t(at));
                        arriving.arrived(in);
                        // There may be no table to show yet. The lines are copied out, so shown
                        // keeps the latest state seen even after the bench moves on.
                        if (const LineList *lines = arriving.arrivingTable())
                            shown = test::toStrings(*lines);
                    }
                    const Opened read = arriving.finishOpen();
                    EXPECT_EQ(described(read, arriving), opened);
                    // A file that fails later shows no table in the end.
                    if (!shown.empty() && read.status == Opened::Table) {
                        EXPECT_EQ(read.kind, FileKind::TextTable) << "only a text table shows its lines as it arrives";
                        const std::vector<std::string> table = test::toStrings(arriving.table());
                        // Has to stop the test on failure: std::equal below takes no end for the
                        // second range and would read past a shorter table.
                        ASSERT_LE(shown.size(), table.size());
                        // Lines shown early must be the beginning of the final table, so nothing a
                        // view has already displayed changes or disappears later.
                        EXPECT_TRUE(std::equal(shown.begin(), shown.end(), table.begin()));
                    }
                    const OutputForm other = form == OutputForm::Csv ? OutputForm::SpecialColours : OutputForm::Csv;
                    // Asking with the wrong form or the wrong name choice gives nothing, and must
                    // not use up the lines that the matching request takes next.
                    EXPECT_FALSE(arriving.takeConversionAhead(other, allNames));
                    EXPECT_FALSE(arriving.takeConversionAhead(form, !allNames));
                    const std::optional<Conversion> ahead = arriving.takeConversionAhead(form, allNames);
                    // Lines made ahead must equal those of a full conversion. Without any, a text
                    // table must be one that convert refuses; for other kinds their absence is
                    // accepted.
                    if (ahead) {
                        EXPECT_EQ(described(*ahead), converted);
                    } else if (read.kind == FileKind::TextTable) {
                        EXPECT_TRUE(converted.starts_with("refused")) << "no lines made ahead of a text table";
                    }
                    EXPECT_FALSE(arriving.takeConversionAhead(form, allNames)) << "taken once";
                    // Convert still works from the table after the lines made ahead have been
                    // taken, and gives the same result.
                    EXPECT_EQ(described(arriving.convert(form, allNames, std::nullopt)), converted);
                }
            }
        }
    }
}

// A file holding its colours under several conditions reads under the one
// chosen, and again under another without being handed over again.
TEST(PageOpen, MeasurementConditionsToChooseFrom)
{
    // Both sections hold the same name with different values, 10 1 1 under M0 and 20 2 2 under M1,
    // so the row itself tells which condition was read.
    const std::string cgats = "CGATS.17\n"
                              "MEASUREMENT_CONDITION \"M0\"\n"
                              "BEGIN_DATA_FORMAT\nSAMPLE_NAME LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\n"
                              "BEGIN_DATA\n\"PANTONE 1\" 10 1 1\nEND_DATA\n"
                              "MEASUREMENT_CONDITION \"M1\"\n"
                              "BEGIN_DATA_FORMAT\nSAMPLE_NAME LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\n"
                              "BEGIN_DATA\n\"PANTONE 1\" 20 2 2\nEND_DATA\n";
    Workbench bench;
    const Opened first = bench.open(cgats, "two.txt");
    ASSERT_EQ(first.status, Opened::Table) << first.problem.reason;
    EXPECT_EQ(first.conditions, (std::vector<MeasurementCondition>{MeasurementCondition::M0, MeasurementCondition::M1}));
    // With no condition asked for, M1 is chosen here although M0 comes first in the file.
    EXPECT_EQ(first.condition, MeasurementCondition::M1);
    EXPECT_EQ(bench.table()[1], "PANTONE 1\t20\t2\t2");

    const Opened second = bench.reread(MeasurementCondition::M0);
    ASSERT_EQ(second.status, Opened::Table);
    EXPECT_EQ(second.condition, MeasurementCondition::M0);
    EXPECT_EQ(bench.table()[1], "PANTONE 1\t10\t1\t1");
}

TEST(PageCheck, EveryNameWhenAsked)
{
    Workbench bench = opened("Name\tL*\ta*\tb*\nHouse red\t50\t60\t40\nPANTONE 1\t1\t2\t3\n");
    // House red is row 1 and PANTONE 1 row 2, as the header takes 0. Only the second has the
    // prefix, so only it is converted by default.
    EXPECT_EQ(bench.tableCheck().convertedRows, (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(bench.swatchFlags()[1], 0);
    bench.check(OutputForm::Csv, true);
    EXPECT_EQ(bench.tableCheck().convertedRows, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_NE(bench.swatchFlags()[1] & kConvertedRow, 0);
    // The name choice is passed to convert again; it is an argument of both calls, so a caller has
    // to give the two the same value for checks and output to agree.
    const Conversion every = bench.convert(OutputForm::Csv, true, std::nullopt);
    EXPECT_EQ(every.lines(), "House red,50,60,40\nPANTONE 1,1,2,3\n");
}

// Each table line's swatch, as both views paint it.
TEST(PageCheck, SwatchesOfTheConvertedRows)
{
    const Workbench bench = opened(kTable);
    const std::vector<std::uint8_t> &flags = bench.swatchFlags();
    // One entry for each table line, header and note included, so the index of a line is also the
    // index of its flags.
    ASSERT_EQ(flags.size(), 6u);
    EXPECT_EQ(flags[0], 0) << "header";
    EXPECT_EQ(flags[1], kConvertedRow | kColour | kDarkMark) << "pale yellow, in sRGB";
    EXPECT_EQ(flags[2], 0) << "note";
    EXPECT_EQ(flags[3], kConvertedRow | kColour | kOutOfGamut | kDarkMark) << "bright green, outside sRGB";
    EXPECT_EQ(flags[4], kConvertedRow | kColour | kOutOfGamut | kDarkMark | kHasFindings)
        << "decimal comma, green outside sRGB";
    // Without kColour there is no colour to paint, yet the row still counts as converted: n/a is
    // written to the output as it stands.
    EXPECT_EQ(flags[5], kConvertedRow | kHasFindings) << "not a number: hatched";

    const std::vector<std::uint8_t> &colours = bench.swatchColours();
    ASSERT_EQ(colours.size(), 18u);
    // The expected colour is computed from 62.6, the value behind the decimal comma, and clipped
    // because it lies outside sRGB.
    const colour::Rgb8 shown = colour::clippedRgb8(colour::srgbFromLab({62.6, -61.35, 40.32}));
    EXPECT_EQ((std::vector<std::uint8_t>(colours.begin() + 12, colours.begin() + 15)),
              (std::vector<std::uint8_t>(shown.begin(), shown.end())));
    // A line without a colour still keeps its three bytes, as zeros, so the offsets of other lines
    // hold.
    EXPECT_EQ((std::vector<std::uint8_t>(colours.begin() + 15, colours.end())), (std::vector<std::uint8_t>(3, 0)));
}

TEST(PageCheck, FindingsFollowTheForm)
{
    // The comma inside the name is a finding for CSV, where commas separate the fields. In the
    // spot-colour form a semicolon follows the name, and the same row has no finding.
    Workbench bench = opened("Name\tL*\ta*\tb*\nPANTONE 286, C\t23.42\t22.53\t-66.25\n");
    EXPECT_EQ(bench.tableCheck().findings.size(), 1u);
    EXPECT_EQ(bench.swatchFlags()[1] & kHasFindings, kHasFindings);
    bench.check(OutputForm::SpecialColours);
    EXPECT_TRUE(bench.tableCheck().findings.empty());
    EXPECT_EQ(bench.swatchFlags()[1] & kHasFindings, 0);
}

// The checks in steps give what they give at once, also with a name that
// repeats rows apart in different steps, and a conversion between two steps
// neither waits for them nor disturbs them.
TEST(PageCheck, InStepsAsAtOnce)
{
    // Row i + 1 holds number i, except that i = 9000 repeats the name of i = 7. Every 997th row
    // has a decimal comma, which spreads further findings over the whole table.
    std::string table = "Name\tL*\ta*\tb*\n";
    for (int i = 0; i < 10000; ++i)
        table += "PANTONE " + std::to_string(i == 9000 ? 7 : i) + " C\t" + (i % 997 == 0 ? "5,5" : "50") + "\t"
                 + std::to_string(i % 200 - 100) + "\t" + std::to_string(i % 37) + "\n";
    const Workbench atOnce = opened(table);
    Workbench inSteps;
    ASSERT_EQ(inSteps.open(table, "table.txt").status, Opened::Table);
    inSteps.beginCheck(OutputForm::Csv);
    // One step must not be enough for 10,000 rows, or the conversion below would not fall between
    // two steps.
    EXPECT_FALSE(inSteps.stepCheck());
    EXPECT_TRUE(inSteps.checking());
    const Conversion between = inSteps.convert(OutputForm::Csv, false, std::nullopt);
    // The repeated name is still written: a duplicate is a finding, not a reason to drop a row.
    EXPECT_EQ(between.lineCount, 10000);
    EXPECT_EQ(between.lines(), atOnce.convert(OutputForm::Csv, false, std::nullopt).lines());
    // Starts at 1 for the step already made above. The loop adds only steps that leave work over,
    // so the finishing one is not counted, and more than 3 means at least five calls in all.
    int steps = 1;
    while (!inSteps.stepCheck())
        ++steps;
    EXPECT_GT(steps, 3);
    EXPECT_FALSE(inSteps.checking());

    // Findings are flattened to row and text, so two benches can be compared as plain lists, order
    // included.
    const auto texts = [](const Workbench &bench) {
        std::vector<std::string> found;
        for (const Finding &finding : bench.tableCheck().findings)
            found.push_back(std::to_string(finding.row) + ": " + finding.text);
        return found;
    };
    EXPECT_EQ(texts(inSteps), texts(atOnce));
    EXPECT_EQ(inSteps.tableCheck().convertedRows, atOnce.tableCheck().convertedRows);
    EXPECT_EQ(inSteps.swatchFlags(), atOnce.swatchFlags());
    EXPECT_EQ(inSteps.swatchColours(), atOnce.swatchColours());
    bool repeatFound = false;
    for (const std::string &text : texts(atOnce))
        repeatFound |= text == "9001: same name as line 9";
    EXPECT_TRUE(repeatFound) << "the repeated name, 9,000 rows after the first";
}

TEST(PageConvert, BothFormsUnderTheirNames)
{
    const Workbench bench = opened(kTable);
    const Conversion csv = bench.convert(OutputForm::Csv, false, std::nullopt);
    ASSERT_FALSE(csv.problem);
    EXPECT_EQ(csv.lines(), kCsvLines);
    EXPECT_EQ(csv.lineCount, 4);
    // The saved file starts with a UTF-8 byte-order mark that lines() does not include.
    EXPECT_EQ(csv.fileBytes, "\xEF\xBB\xBF" + kCsvLines);
    EXPECT_TRUE(csv.linesInFile);
    EXPECT_EQ(csv.fileName, "PANTONE_Color_Database.csv");

    const Conversion special = bench.convert(OutputForm::SpecialColours, false, std::nullopt);
    ASSERT_FALSE(special.problem);
    EXPECT_EQ(special.fileName, "specialColors");
    EXPECT_TRUE(special.lines().starts_with("SPOTCOLOR_NAME:PANTONE 100 C; D50_LAB:92.8,-4.05,61.68\n"));
    EXPECT_EQ(special.fileBytes, "\xEF\xBB\xBF" + std::string(special.lines()));
}

TEST(PageConvert, AppendKeepsTheExistingFileAndItsEncoding)
{
    const Workbench bench = opened(kTable);
    // The old text ends its first line with CR LF and leaves its last one open, so the append has
    // to deal with both.
    const std::string existing = utf16le("PANTONE 100 C,1,2,3\r\nold");
    const Conversion appended = bench.convert(OutputForm::Csv, false, Workbench::Existing{existing, "mine.csv"});
    ASSERT_FALSE(appended.problem);
    EXPECT_EQ(appended.fileName, "mine.csv");
    // The unended last line counts as a line too.
    EXPECT_EQ(appended.existingLineCount, 2);
    EXPECT_EQ(appended.lines(), kCsvLines);
    // The result stays UTF-16 with a single mark at its start. The old CR LF becomes LF, and "old"
    // gets the line end it lacked, without which the first new row would run on from it.
    EXPECT_EQ(appended.fileBytes, utf16le("PANTONE 100 C,1,2,3\nold\n" + kCsvLines));
    // The file holds two bytes for each character here, so the lines as shown do not occur in its
    // bytes.
    EXPECT_FALSE(appended.linesInFile);
    // Only what Append adds: the table's own findings come from the checks.
    ASSERT_EQ(appended.findings.size(), 1u);
    EXPECT_EQ(appended.findings[0].row, 1);
    EXPECT_EQ(appended.findings[0].text, "\"PANTONE 100 C\" is already in the file (line 1)");

    // A UTF-8 file holds the new lines as they are shown, after the old ones.
    const Conversion utf8 =
        bench.convert(OutputForm::Csv, false, Workbench::Existing{"\xEF\xBB\xBFold,1,2,3\r\n", "mine.csv"});
    ASSERT_FALSE(utf8.problem);
    EXPECT_TRUE(utf8.linesInFile);
    EXPECT_EQ(utf8.lines(), kCsvLines);
    // The mark already in the file is kept and not written a second time before the new lines.
    EXPECT_EQ(utf8.fileBytes, "\xEF\xBB\xBFold,1,2,3\n" + kCsvLines);
}

// What the converter refuses, the page refuses with the same words, and
// nothing to save.
TEST(PageConvert, RefusalsSayWhy)
{
    const struct {
        const char *what;
        std::string table;
        std::optional<std::string> existing;
        Problem problem;
        bool allNames = false;
    } cases[] = {
        {"nothing to write",
         "Name\tL*\ta*\tb*\nPantone 1\t1\t2\t3\n",
         std::nullopt,
         {"table.txt: no colour name begins with \"PANTONE\": nothing to write (1 colour passed over; only names "
          "that begin with \"PANTONE\", in capitals, are converted; untick Only PANTONE names to convert every "
          "name)",
          ""}},
        {"nothing to write, every name", "Name\tL*\ta*\tb*\n\t1\t2\t3\n", std::nullopt,
         {"table.txt: no row has a name: nothing to write (1 row passed over; a name is the first field, before "
          "the first tab)",
          ""},
         true},
        {"short row", "Name\tL*\ta*\tb*\nPANTONE 1\t1\t2\t3\nPANTONE 2\t1\t2\n", std::nullopt,
         {"table.txt: line 3: List index out of bounds (3) (a PANTONE row needs four tab-separated fields)", ""}},
        {"short row, every name", "Name\tL*\ta*\tb*\nHouse red\t1\t2\n", std::nullopt,
         {"table.txt: line 2: List index out of bounds (3) (a row with a name needs four tab-separated fields)", ""},
         true},
        {"append onto a colour table", kTable, "Name\tL*\ta*\tb*\n",
         {outputFileErrorMessage(), "Appending the CSV form failed: old.txt looks like a PANTONE colour table, "
                                    "not a spot-colour file: nothing appended to it; choose the spot-colour "
                                    "file to add to"}},
        {"append onto undecodable bytes", kTable, "PANTONE \xAE,1,2,3\n",
         {outputFileErrorMessage(), "Appending the CSV form failed: old.txt cannot be kept whole as UTF-8 text, "}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Workbench bench = opened(c.table);
        // The helper has checked without all names, so the check is repeated with the case's own
        // choice; otherwise refusalText would answer for a different conversion.
        bench.check(OutputForm::Csv, c.allNames);
        std::optional<Workbench::Existing> existing;
        if (c.existing)
            existing = Workbench::Existing{*c.existing, "old.txt"};
        const Conversion result = bench.convert(OutputForm::Csv, c.allNames, existing);
        // Has to stop the test, as the lines below read the problem through the optional.
        ASSERT_TRUE(result.problem);
        EXPECT_EQ(result.problem->message, c.problem.message);
        EXPECT_TRUE(result.problem->reason.starts_with(c.problem.reason)) << result.problem->reason;
        EXPECT_TRUE(result.fileBytes.empty());
        EXPECT_TRUE(result.lines().empty());
        // The checks say the conversion's refusal of the table before Convert, apart from the findings.
        if (c.existing) {
            // In the append cases the fault lies in the existing file, which the checks are not
            // given, so the table alone has no refusal to report.
            EXPECT_EQ(bench.refusalText(), std::nullopt);
            continue;
        }
        EXPECT_EQ(bench.refusalText(), result.problem->message);
        // A refusal is told once: no finding may repeat the text that ends the refusal's message.
        for (const Finding &finding : bench.tableCheck().findings)
            EXPECT_FALSE(result.problem->message.ends_with(finding.text)) << finding.text;
    }
}

TEST(PageReport, TheConvertersCheckReport)
{
    const Workbench bench = opened(fixture("check-table.txt"));
    // The helper has already run the CSV checks that the report is drawn from. The comparison is
    // exact, so a change in any finding's wording or in the line ends needs a matching change in
    // check-report.tsv.
    EXPECT_EQ(bench.checkReport(), fixture("check-report.tsv"));
}

} // namespace
