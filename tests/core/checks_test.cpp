#include "core/check/checks.h"
#include "tests/support/lines.h"
#include "core/check/values.h"
#include "core/wasatch/readback.h"
#include "tests/core/cxftable.h"
#include "core/model/messages.h"
#include "core/wasatch/conversion.h"

#include <gtest/gtest.h>

#include <optional>

using namespace pigmora;

namespace {

const std::string kHeader = "Name\tL*\ta*\tb*";
using Lines = std::vector<std::string>;

// Puts the header in front, so that rows[i] of a case stands on file line i + 2. The expected line
// numbers in the case table count on exactly one line being added here.
Lines withHeader(const Lines &rows)
{
    Lines lines{kHeader};
    lines.insert(lines.end(), rows.begin(), rows.end());
    return lines;
}

struct Expected {
    std::int64_t line;
    std::string text;
    bool operator==(const Expected &) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Expected. Without it a failed comparison would show the raw bytes of the struct instead of a
// readable line and text.
void PrintTo(const Expected &e, std::ostream *os)
{
    *os << "line " << e.line << ": " << e.text;
}

// Keeps the order of check.findings. The tests compare whole vectors, so they pin the order of the
// findings as well as their content, and an additional finding fails a test just as a missing one
// does.
std::vector<Expected> found(const TableCheck &check)
{
    std::vector<Expected> out;
    for (const Finding &f : check.findings)
        out.push_back({f.line, f.text});
    return out;
}

// One row of the case table, filled by position. The output form comes last and has a default, so
// that a case names it only when it differs from CSV; a new field placed before it would shift the
// values of the existing cases.
struct CheckCase {
    // Becomes the last part of the test's name, so it must be unique within the table and hold
    // only ASCII letters, digits and underscores, or GoogleTest refuses to register the cases.
    const char *name;
    Lines rows; // after the header line
    std::vector<Expected> expected;
    OutputForm form = OutputForm::Csv;
};

void PrintTo(const CheckCase &c, std::ostream *os) { *os << c.name; }

class CheckColourTableTest : public testing::TestWithParam<CheckCase> {};

// Runs once for each entry of kCheckCases. The header is added here, not in the entries, and the
// form is passed on because a comma in a name is a finding for CSV but not for the special colour
// form.
TEST_P(CheckColourTableTest, Findings)
{
    const CheckCase &c = GetParam();
    const TableCheck check =
        checkColourTable(test::linesOf(withHeader(c.rows)), c.form);
    EXPECT_EQ(found(check), c.expected);
}

const CheckCase kCheckCases[] = {
    {"CleanRowsHaveNone",
     {"PANTONE 100 C\t92.8\t-4.05\t61.68", "PANTONE Black C\t0\t+0.5\t.5", "PANTONE White\t100\t-128\t127"},
     {}},
    {"DecimalCommaIsWrittenWithAPoint",
     {"PANTONE 100 C\t92,8\t-4,05\t+61,68", "PANTONE 101 C\t192,8\t0\t0"},
     {{2, "L* \"92,8\" written as 92.8"},
      {2, "a* \"-4,05\" written as -4.05"},
      {2, "b* \"+61,68\" written as +61.68"},
      {3, "L* \"192,8\" written as 192.8"},
      {3, "L* 192.8 is outside 0\u2026100"}}},
    {"OnlyPlainDecimalCommaNumbersAreRewritten",
     {"PANTONE 1 C\t92,8 \t,5\t5,"},
     {{2, "L* \"92,8 \" is not a number (decimal comma?)"},
      {2, "a* \",5\" is not a number (decimal comma?)"},
      {2, "b* \"5,\" is not a number (decimal comma?)"}}},
    {"OtherTextIsNoNumber",
     {"PANTONE 1 C\tabc\t1e5\t\u22124.05"},
     {{2, "L* \"abc\" is not a number"},
      {2, "a* \"1e5\" is not a number"},
      {2, "b* \"\u22124.05\" is not a number"}}},
    {"ThousandsSeparatorIsNoDecimalComma",
     {"PANTONE 1 C\t1,234.5\t1.2.3\t-"},
     {{2, "L* \"1,234.5\" is not a number"},
      {2, "a* \"1.2.3\" is not a number"},
      {2, "b* \"-\" is not a number"}}},
    {"OutOfRange",
     {"PANTONE 1 C\t100.01\t-128.5\t127.1", "PANTONE 2 C\t-0.1\t0\t0"},
     {{2, "L* 100.01 is outside 0\u2026100"},
      {2, "a* -128.5 is outside \u2212" "128\u2026127"},
      {2, "b* 127.1 is outside \u2212" "128\u2026127"},
      {3, "L* -0.1 is outside 0\u2026100"}}},
    // Short numbers are compared as integers, long ones as doubles: only a
    // long one past its bound by more than a double's rounding is outside.
    {"NumbersAtTheEdgesOfTheirForm",
     {"PANTONE 1 C\t-0\t+127\t-128.000", "PANTONE 2 C\t100.000000000000001\t1 \t5.",
      "PANTONE 3 C\t100.0000000000001\t-.5\t0", "PANTONE 4 C\t-0.01\t127.0000000000001\t-128.00000000000001",
      "PANTONE 5 C\t00000000000000000050\t1\t1"},
     {{4, "L* 100.0000000000001 is outside 0\u2026100"},
      {5, "L* -0.01 is outside 0\u2026100"},
      {5, "a* 127.0000000000001 is outside \u2212" "128\u2026127"}}},
    {"SameNameIgnoringCaseAndBlanks",
     {"PANTONE 100 C\t1\t2\t3", "Note\t1\t2\t3", "PANTONE 100 c \t1\t2\t3", "PANTONE 100 C\t1\t2\t3"},
     {{0, "1 of 4 colours skipped: its name does not begin with \"PANTONE\""},
      {3, "name \"Note\" does not begin with \"PANTONE\": the row is passed over"},
      {4, "same name as line 2"},
      {5, "same name as line 2"}}},
    {"NonAsciiNamesIgnoreCaseToo",
     {"PANTONE \u00C9toile\t1\t2\t3", "PANTONE \u00E9TOILE\t1\t2\t3"},
     {{3, "same name as line 2"}}},
    {"ExtraFields",
     {"PANTONE 1 C\t1\t2\t3\tx", "PANTONE 2 C\t1\t2\t3\tx\ty"},
     {{2, "extra field \"x\" after b* is ignored"},
      {3, "extra fields \"x\", \"y\" after b* are ignored"}}},
    {"EmptyFieldMovesTheRestUp",
     {"PANTONE 185 C\t\t50.9\t72.7\t46.4"},
     {}},
    {"CommaInNameForCsv",
     {"PANTONE 1, C\t1\t2\t3"},
     {{2, "name contains a comma: the CSV line gets extra fields"}}},
    {"CommaInNameIsHarmlessInTheSpecialForm",
     {"PANTONE 1, C\t1\t2\t3"},
     {},
     OutputForm::SpecialColours},
    {"ShortRowsSayWhatIsMissing",
     {"PANTONE 1 C\t1\t2", "PANTONE 2 C\t1", "PANTONE 3 C"},
     {{2, "missing b*: the conversion stops at this row"},
      {3, "missing a* and b*: the conversion stops at this row"},
      {4, "missing L*, a* and b*: the conversion stops at this row"}}},
    {"OnlyPantoneRowsAreChecked",
     {"pantone 1 C\tx\ty\tz", " PANTONE 2 C\tx\ty\tz", "PANTONE 3 C\t1\t2\t3", "Note, with a comma"},
     {}},
    // Colours a person meant converted: letter case, a blank before the
    // name, quotes that do not wrap it all. Rows of other text are notes.
    {"ColoursPassedOverForTheirNames",
     {"Pantone 286 C\t23.42\t22.53\t-66.25", " PANTONE 802 C\t87,5\t-80\t70\textra", "",
      "\"PANTONE 185 C \"\"neu\"\"\"\t47.72\t70.28\t44.42", "\"PANTONE 186 C\" x\t1\t2\t3",
      "\"Cyan \"\"Blau\"\"\"\t1\t2\t3", "\t1\t2\t3", "Note\t1\t2", "Note\tL\ta\tb", "Printed 2024"},
     {{0, "5 of 6 colours skipped: their names do not begin with \"PANTONE\""},
      {2, "name \"Pantone 286 C\" does not begin with \"PANTONE\" in capitals: the row is passed over"},
      {3, "name \" PANTONE 802 C\" begins with a blank: the row is passed over"},
      {6, "name \"\"PANTONE 186 C\" x\" does not begin with \"PANTONE\": the row is passed over"},
      {7, "name \"Cyan \"Blau\"\" does not begin with \"PANTONE\": the row is passed over"},
      {8, "the row has no name: it is passed over"}}},
    {"NothingToConvert",
     {"Pantone 1 C\t1\t2\t3", "", " \t", "Pantone 2 C\t1\t2\t3"},
     {{0, "2 of 2 colours skipped: their names do not begin with \"PANTONE\""},
      {2, "name \"Pantone 1 C\" does not begin with \"PANTONE\" in capitals: the row is passed over"},
      {5, "name \"Pantone 2 C\" does not begin with \"PANTONE\" in capitals: the row is passed over"}}},
    {"HeaderOnlyIsNothingToConvert", {}, {}},
    {"HiddenCharactersInNames",
     {"PANTONE \u202Eevil\u202C C\t1\t2\t3", "PANTONE\u200B 1\u200B\t1\t2\t3", "PANTONE \x1B 2\t1\t2\t3",
      "\"PANTONE \xC2\xAD\"\t1\t2\t3", "PANTONE \U000E0041 C\t1\t2\t3", "PANTONE \u00C9toile \u0645\t1\t2\t3"},
     {{2, "name holds invisible or direction-control characters (U+202E, U+202C): the RIP gets them, no one sees them"},
      {3, "name holds invisible or direction-control characters (U+200B): the RIP gets them, no one sees them"},
      {4, "name holds invisible or direction-control characters (U+001B): the RIP gets them, no one sees them"},
      {5, "name holds invisible or direction-control characters (U+00AD): the RIP gets them, no one sees them"},
      {6, "name holds invisible or direction-control characters (U+E0041): the RIP gets them, no one sees them"}}},
    {"SeveralFindingsOfOneRowInOrder",
     {"PANTONE 1 C\t1\t2\t3", "PANTONE 1, C\t9,5\t2\t3\tx", "PANTONE 1 C\t1\t2\t3"},
     {{3, "L* \"9,5\" written as 9.5"},
      {3, "extra field \"x\" after b* is ignored"},
      {3, "name contains a comma: the CSV line gets extra fields"},
      {4, "same name as line 2"}}},
};

// The lambda replaces GoogleTest's default numbering with the case's own name, so a single case
// can be picked with a test filter and stays the same test when entries are added above it.
INSTANTIATE_TEST_SUITE_P(Cases, CheckColourTableTest, testing::ValuesIn(kCheckCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CheckColourTable, HeaderLineIsNeverChecked)
{
    // The header's place is line 0 whatever it holds.
    const TableCheck check = checkColourTable(
        test::linesOf({"PANTONE x\ty\tz", "PANTONE 1 C\t1\t2\t3"}), OutputForm::Csv);
    // Checked as a row, the first line would give findings, because "y" and "z" are not numbers
    // and b* is missing. The empty result therefore shows that it was passed by.
    EXPECT_EQ(found(check), std::vector<Expected>{});
}

TEST(CheckColourTable, ConvertedRowsMatchTheConversionAndFindingsAreFoundByRow)
{
    // Rows by index: 0 header, 1 "note", 2 "PANTONE 1 C", 3 "PANTONE 2 C" with a bad L*, 4 empty,
    // 5 "PANTONE 3 C". The note and the empty line put gaps into the converted rows, so an index
    // into convertedRows cannot be mistaken for a row number.
    const LineList table = test::linesOf({kHeader, "note", "PANTONE 1 C\t1\t2\t3",
                                                "PANTONE 2 C\tx\t2\t3", "", "PANTONE 3 C\t1\t2\t3"});
    const TableCheck check = checkColourTable(table, OutputForm::Csv);
    // Row 3 is listed although its L* is "x": a value that is not a number is reported, but the
    // row is still converted.
    EXPECT_EQ(check.convertedRows, (std::vector<std::uint32_t>{2, 3, 5}));
    std::size_t lines = 0;
    // The callback runs once for each line written, so the count must equal the number of
    // converted rows. This ties the checker's idea of which rows convert to what the conversion
    // really does.
    convertColourTable(table, OutputForm::Csv, [&](std::string_view) { ++lines; });
    EXPECT_EQ(lines, check.convertedRows.size());
    EXPECT_EQ(colourTableFindings(table, OutputForm::Csv).size(), check.findings.size());

    EXPECT_FALSE(check.hasFindings(2));
    ASSERT_EQ(check.findingsOf(3).size(), 1u);
    EXPECT_EQ(check.findingsOf(3)[0].text, "L* \"x\" is not a number");
    EXPECT_EQ(check.findingsOf(3)[0].row, 3);
    EXPECT_FALSE(check.hasFindings(5));
}

TEST(CheckColourTable, RepeatedNamesAmongManyRowsNameTheFirstRow)
{
    // Enough names to spread over every bucket of the search.
    Lines rows{kHeader};
    for (int i = 0; i < 20000; ++i)
        rows.push_back("PANTONE " + std::to_string(i) + " C\t1\t2\t3");
    rows.push_back("PANTONE 17 c\t1\t2\t3");     // line 20002
    rows.push_back("PANTONE 19999 C\t1\t2\t3");  // line 20003
    rows.push_back(" PANTONE 5 C\t1\t2\t3");     // not converted, not compared
    rows.push_back("PANTONE 17 C \t1\t2\t3");    // line 20005
    const TableCheck check = checkColourTable(test::linesOf(rows), OutputForm::Csv);
    EXPECT_EQ(found(check),
              (std::vector<Expected>{{0, "1 of 20004 colours skipped: its name does not begin with \"PANTONE\""},
                                     {20002, "same name as line 19"},
                                     {20003, "same name as line 20001"},
                                     {20004, "name \" PANTONE 5 C\" begins with a blank: the row is passed over"},
                                     {20005, "same name as line 19"}}));
}

// Names are hashed eight bytes at a time: names of every length, so the
// last bytes of each are folded to lower case like the rest.
TEST(CheckColourTable, RepeatedNamesOfEveryLength)
{
    Lines rows{kHeader};
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWX";
    // With "PANTONE" in front the names run from 7 to 24 bytes, so every remainder of a division
    // by eight occurs, including none. Each name is also the beginning of the next longer one,
    // which must not count as a repeat.
    for (std::size_t length = 0; length <= 17; ++length) {
        std::string name = "PANTONE" + letters.substr(0, length);
        rows.push_back(name + "\t1\t2\t3");
        // Starts behind the seven letters of "PANTONE", because a prefix in small letters would
        // keep the row from being converted and so from being compared. Adding 32 turns an ASCII
        // capital into its small letter. At length 0 nothing is changed and the two rows are
        // identical.
        for (std::size_t i = 7; i < name.size(); ++i)
            name[i] = char(name[i] + 32);
        rows.push_back(name + "\t1\t2\t3");
    }
    std::vector<Expected> expected;
    for (std::int64_t line = 3; line <= 37; line += 2)
        expected.push_back({line, "same name as line " + std::to_string(line - 1)});
    EXPECT_EQ(found(checkColourTable(test::linesOf(rows), OutputForm::Csv)), expected);
}

TEST(CheckColourTable, ChecksNeverChangeTheConversion)
{
    // Picks rows that give the checks something to say: a comma in the name, a decimal comma, an
    // extra field and a repeated name. These are the places where a check that altered its input
    // would show up in the converted lines.
    const LineList table = test::linesOf(
        {kHeader, "PANTONE 1, C\t9,5\t2\t3\tx", "PANTONE 1 C\t1\t2\t3", "PANTONE 1 C\t1\t2\t3"});
    Lines before;
    convertColourTable(table, OutputForm::Csv, [&](std::string_view l) { before.emplace_back(l); });
    const TableCheck check = checkColourTable(table, OutputForm::Csv);
    // Guards the comparison below: if the checks found nothing in this table, equal output before
    // and after would say little.
    EXPECT_FALSE(check.findings.empty());
    Lines after;
    convertColourTable(table, OutputForm::Csv, [&](std::string_view l) { after.emplace_back(l); });
    EXPECT_EQ(after, before);
}

// CxF3 rows name the line of their object's start tag.
const char kCxfDocument[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<cc:CxF xmlns:cc="http://colorexchangeformat.com/CxF3-core"
  ><cc:Resources><cc:ObjectCollection>
    <cc:Object Name="PANTONE 100 C" ObjectType="Standard">
      <cc:ColorValues><cc:ColorCIELab><cc:L>92,8</cc:L><cc:A>-4.05</cc:A><cc:B>61.68</cc:B></cc:ColorCIELab></cc:ColorValues>
    </cc:Object>
    <cc:Object Name="Cool Gray" ObjectType="Standard">
      <cc:ColorValues><cc:ColorCIELab><cc:L>50</cc:L><cc:A>0</cc:A><cc:B>0</cc:B></cc:ColorCIELab></cc:ColorValues>
    </cc:Object>
    <cc:Object Name="pantone 100 C" ObjectType="Standard">
      <cc:ColorValues><cc:ColorCIELab><cc:L>92.8</cc:L><cc:A>-4.05</cc:A><cc:B>61.68</cc:B></cc:ColorCIELab></cc:ColorValues>
    </cc:Object>
    <cc:Object Name="PANTONE 100 C " ObjectType="Standard">
      <cc:ColorValues><cc:ColorCIELab><cc:L>92.8</cc:L><cc:A>-4.05</cc:A><cc:B>61.68</cc:B></cc:ColorCIELab></cc:ColorValues>
    </cc:Object>
  </cc:ObjectCollection></cc:Resources>
</cc:CxF>
)";

TEST(CheckColourTable, CxfRowsNameTheirObjectsLinesAndSkippedColoursAreCounted)
{
    // The reader fills origin.lines through the pointer, so the table has to be read before the
    // origin is handed to the check.
    TableOrigin origin{true, {}};
    const LineList table = readCxfTable(kCxfDocument, {}, &origin.lines);
    EXPECT_EQ(origin.lines, (std::vector<std::int64_t>{0, 4, 7, 10, 13}));
    const TableCheck check = checkColourTable(table, OutputForm::Csv, origin);
    EXPECT_EQ(found(check),
              (std::vector<Expected>{
                  {0, "2 of 4 colours skipped: their names do not begin with \"PANTONE\""},
                  {4, "L* \"92,8\" written as 92.8"},
                  {13, "same name as line 4"}}));
}

TEST(CheckColourTable, CxfWithoutPantoneColours)
{
    struct Row {
        const char *what;
        Lines rows;
        std::vector<Expected> expected;
        std::string refusal;
    };
    const std::string nothing = "no colour name begins with \"PANTONE\": nothing to write";
    const Row rows[] = {
        {"one skipped", {"Cool Gray\t1\t2\t3"},
         {{0, "1 of 1 colours skipped: its name does not begin with \"PANTONE\""}},
         nothing + " (1 colour passed over; only names that begin with \"PANTONE\", in capitals, are converted)"},
        {"no colours at all", {}, {}, nothing + " (the table holds no colours)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        TableOrigin origin{true, std::vector<std::int64_t>(row.rows.size() + 1, 7)};
        const TableCheck check = checkColourTable(test::linesOf(withHeader(row.rows)), OutputForm::Csv, origin);
        EXPECT_EQ(found(check), row.expected);
        ASSERT_TRUE(check.refusal);
        EXPECT_EQ(check.refusal->text, row.refusal);
    }
}

// What stops the conversion stands apart from the findings, with its place,
// in the conversion's words.
TEST(CheckColourTable, TheRefusalStandsApartFromTheFindings)
{
    // The flag says whether every name converts. The text is a hint that is added to the end of
    // the skipped count and of the refusal when names were passed over; left empty, nothing is
    // added.
    const NameRule pantoneOnly{false, "--all-names converts every name"};
    const NameRule allNames{true, {}};
    const struct {
        const char *what;
        Lines lines;
        NameRule names;
        std::optional<Expected> refusal;
        std::string said; // by conversionRefusalText
    } cases[] = {
        {"converts", {kHeader, "PANTONE 1\t1\t2\t3\tx"}, pantoneOnly, std::nullopt, ""},
        {"no PANTONE name", {kHeader, "Cyan\t1\t2\t3"}, pantoneOnly,
         Expected{0, "no colour name begins with \"PANTONE\": nothing to write (1 colour passed over; only names "
                     "that begin with \"PANTONE\", in capitals, are converted; --all-names converts every name)"},
         "t.txt: no colour name begins with \"PANTONE\": nothing to write (1 colour passed over; only names that "
         "begin with \"PANTONE\", in capitals, are converted; --all-names converts every name)"},
        {"the first short row", {"note", kHeader, "PANTONE 1\t1\t2\t3", "PANTONE 2\t1\t\t2", "PANTONE 3"},
         pantoneOnly, Expected{4, "List index out of bounds (3) (a PANTONE row needs four tab-separated fields)"},
         "t.txt: line 4: List index out of bounds (3) (a PANTONE row needs four tab-separated fields)"},
        {"a short row with every name", {kHeader, "House\t1"}, allNames,
         Expected{2, "List index out of bounds (2) (a row with a name needs four tab-separated fields)"},
         "t.txt: line 2: List index out of bounds (2) (a row with a name needs four tab-separated fields)"},
        {"nothing to write comes first", {kHeader}, allNames,
         Expected{0, "no row has a name: nothing to write (the table holds no colours)"},
         "t.txt: no row has a name: nothing to write (the table holds no colours)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const LineList table = test::linesOf(c.lines);
        const TableCheck check = checkColourTable(table, OutputForm::Csv, {}, c.names);
        // Stops the test when only one side has a refusal, because both are dereferenced below.
        ASSERT_EQ(check.refusal.has_value(), c.refusal.has_value());
        if (!check.refusal)
            continue;
        EXPECT_EQ((Expected{check.refusal->line, check.refusal->text}), *c.refusal);
        // The conversion's own wording must not be repeated as a finding. A short row can still
        // have its separate finding that says which values are missing.
        for (const Finding &f : check.findings)
            EXPECT_NE(f.text, check.refusal->text) << "a finding besides";
        EXPECT_EQ(conversionRefusalText("t.txt", {}, *check.refusal), c.said);
    }

    // A swatch exchange file's row is found by its byte offset.
    TableOrigin swatches{true, {}};
    // Indexed by table row, with -1 for the header. The short row is row 2, so the refusal is
    // placed at offset 58.
    swatches.byteOffsets = {-1, 12, 58};
    const TableCheck check = checkColourTable(
        test::linesOf({kHeader, "PANTONE 1\t1\t2\t3", "PANTONE 2\t1\t2"}), OutputForm::Csv, swatches);
    ASSERT_TRUE(check.refusal);
    EXPECT_EQ(conversionRefusalText("s.ase", swatches, *check.refusal),
              "s.ase: byte offset 58: List index out of bounds (3) (a PANTONE row needs four tab-separated fields)");
}

// Rows above the header line of a text table are notes; with every name,
// only a row without one is passed over.
TEST(CheckColourTable, PassedOverColoursAreThoseBelowTheHeader)
{
    // "Cyan" stands above the header and is left out of the count, so there are three colours.
    // With PANTONE names only, "House red" and the blank name are skipped; with every name, only
    // the blank one is.
    const LineList table = test::linesOf(
        {"Cyan\t1\t2\t3", kHeader, "House red\t50\t60\t20", " \t1\t2\t3", "PANTONE 1\t1\t2\t3"});
    EXPECT_EQ(found(checkColourTable(table, OutputForm::Csv, {}, {false, "--all-names converts every name"})),
              (std::vector<Expected>{{0, "2 of 3 colours skipped: their names do not begin with \"PANTONE\"; "
                                         "--all-names converts every name"},
                                     {3, "name \"House red\" does not begin with \"PANTONE\": the row is passed over"},
                                     {4, "the row has no name: it is passed over"}}));
    EXPECT_EQ(found(checkColourTable(table, OutputForm::Csv, {}, {true, {}})),
              (std::vector<Expected>{{0, "1 of 3 colours skipped: it has no name"},
                                     {4, "the row has no name: it is passed over"}}));
}

TEST(CheckAgainstExistingFile, NamesAlreadyInTheFileInEitherForm)
{
    const LineList table = test::linesOf({kHeader, "PANTONE 100 C\t92.8\t-4.05\t61.68",
                                                "PANTONE 101 C\t1,5\t2\t3", "PANTONE 102 C\t1\t2\t3",
                                                "PANTONE 103 C\t1\t2\t3"});
    const LineList existing = test::linesOf(
        {"PANTONE 100 C,92.8,-4.05,61.68", "no comma here",
         "SPOTCOLOR_NAME:pantone 101 c; D50_LAB:1,2,3", "PANTONE 100 C,1,2,3", "PANTONE 103 C ,1,2,3"});
    TableCheck check = checkColourTable(table, OutputForm::Csv);
    checkAgainstExistingFile(check.findings, table, {}, existing);
    EXPECT_EQ(found(check),
              (std::vector<Expected>{{2, "\"PANTONE 100 C\" is already in the file (line 1)"},
                                     {3, "L* \"1,5\" written as 1.5"},
                                     {3, "\"PANTONE 101 C\" is already in the file (line 3)"},
                                     {5, "\"PANTONE 103 C\" is already in the file (line 5)"}}));
    EXPECT_EQ(check.findingsOf(2).size(), 2u); // table line 2 is file line 3
}

// A reader's table: what it noticed about the file comes first, a row's
// before what the checks see in that row, and a row passed over takes its
// findings with it. With all names the same rows are checked as converted.
TEST(CheckColourTable, ReaderFindingsStandWithTheirRowsAndFollowTheNameRule)
{
    const LineList table = test::linesOf(
        {kHeader, "PANTONE 1\t150\t0\t0", "House red\t50\t300\t0", "PANTONE 3\t1\t2\t3"});
    TableOrigin origin{true, {0, 11, 12, 13}};
    origin.readerFindings = {{-1, 2, "NUMBER_OF_SETS is 4, but the data of line 9 holds 3 rows"},
                             {1, 11, "Lab 150 0 0 differs from its spectrum's 50.00 0.00 0.00 by \u0394E 100.0"},
                             {2, 12, "no M1 measurement of this colour: M0 used"}};
    const NameRule pantoneOnly{false, "--all-names converts every name"};
    EXPECT_EQ(found(checkColourTable(table, OutputForm::Csv, origin, pantoneOnly)),
              (std::vector<Expected>{
                  {2, "NUMBER_OF_SETS is 4, but the data of line 9 holds 3 rows"},
                  {0, "1 of 3 colours skipped: its name does not begin with \"PANTONE\"; --all-names converts "
                      "every name"},
                  {11, "Lab 150 0 0 differs from its spectrum's 50.00 0.00 0.00 by \u0394E 100.0"},
                  {11, "L* 150 is outside 0\u2026100"}}));
    // Now "House red" is converted, so the reader's remark about row 2 returns and its a* of 300
    // is checked as well. Under the PANTONE rule above, both were absent and only the count
    // mentioned the colour.
    const TableCheck all = checkColourTable(table, OutputForm::Csv, origin, {true, {}});
    EXPECT_EQ(all.convertedRows, (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(found(all),
              (std::vector<Expected>{
                  {2, "NUMBER_OF_SETS is 4, but the data of line 9 holds 3 rows"},
                  {11, "Lab 150 0 0 differs from its spectrum's 50.00 0.00 0.00 by \u0394E 100.0"},
                  {11, "L* 150 is outside 0\u2026100"},
                  {12, "no M1 measurement of this colour: M0 used"},
                  {12, "a* 300 is outside \u2212128\u2026127"}}));
    EXPECT_EQ(all.findingsOf(2).size(), 2u);
}

// The converter checks in parts on threads of its own: any split gives the
// findings of one pass, a repeat across parts and a table with fewer rows
// than parts among them. The parts run here one after the other, last first.
TEST(TableChecker, PartsGiveTheFindingsOfOnePass)
{
    // The largest table has a repeat of row 1 in row 3 and of row 4 in row 7, and a short row 5
    // that gives a refusal, so that splits can fall between a name and its repeat. The other two
    // have no row or one row below the header, fewer than the smallest number of parts.
    const std::vector<Lines> tables = {
        {kHeader},
        {kHeader, "PANTONE 1 C\t1\t2\t3"},
        {kHeader, "PANTONE 1 C\t1\t2\t3", "Note\t1\t2\t3", "PANTONE 1 c\tx\t2\t3", "PANTONE 2 C\t1\t200\t3",
         "PANTONE 2, C\t1\t2", "PANTONE 3 C\t1,5\t2\t3\tx", "PANTONE 2 C\t1\t2\t3"},
    };
    TableOrigin reader{true, {0, 10, 20, 30, 40, 50, 60, 70}};
    reader.readerFindings = {{-1, 2, "about the file"}, {3, 30, "about a row"}};
    // Flattens a finding to row, line and text, so that one string comparison covers all three. It
    // takes an optional so that the same function serves the refusal, where "none" stands for a
    // table that converts.
    const auto text = [](const std::optional<Finding> &f) {
        return f ? std::to_string(f->row) + " " + std::to_string(f->line) + " " + f->text : std::string("none");
    };
    // The second origin is the default one, which names rows by their position in the text and
    // carries no reader findings; both ways of naming have to survive the split.
    for (const TableOrigin &origin : {reader, TableOrigin{}}) {
        for (const NameRule names : {NameRule{true, {}}, NameRule{false, {}}}) {
            for (const Lines &lines : tables) {
                const LineList table = test::linesOf(lines);
                const TableCheck onePass = checkColourTable(table, OutputForm::Csv, origin, names);
                for (const int parts : {2, 3, 8}) {
                    SCOPED_TRACE(std::to_string(lines.size()) + " lines in " + std::to_string(parts) + " parts");
                    TableChecker checker(table, OutputForm::Csv, origin, names, parts);
                    // Asks the checker for its number of parts instead of using the number
                    // requested. Going backwards means a repeated name can be met before its first
                    // row, and the finding must still point to that first row. The findings and
                    // the refusal are read only after every part has run.
                    for (int part = checker.parts() - 1; part >= 0; --part)
                        checker.checkPart(part);
                    std::vector<std::string> got;
                    for (const Finding &f : checker.findings())
                        got.push_back(text(f));
                    std::vector<std::string> expected;
                    for (const Finding &f : onePass.findings)
                        expected.push_back(text(f));
                    EXPECT_EQ(got, expected);
                    EXPECT_EQ(text(checker.refusal()), text(onePass.refusal));
                }
            }
        }
    }
}

// A swatch exchange file has no lines: its rows are named by byte offset.
TEST(CheckColourTable, SwatchRowsAreNamedByByteOffset)
{
    const LineList table =
        test::linesOf({kHeader, "PANTONE 1 C\t50.00\t0.00\t0.00", "PANTONE 1 C\t60.00\t0.00\t0.00"});
    // Only the byte offsets are filled, so a finding's line stays 0 and its place is looked up
    // from its row: row 2 gives offset 58. The text of the repeat uses the offset of the first
    // row, 12. A finding about the whole file has row -1 and gets an empty place.
    TableOrigin origin{true, {}};
    origin.byteOffsets = {-1, 12, 58};
    const TableCheck check = checkColourTable(table, OutputForm::Csv, origin);
    ASSERT_EQ(check.findings.size(), 1u);
    const Finding &repeated = check.findings[0];
    EXPECT_EQ(repeated.row, 2);
    EXPECT_EQ(repeated.line, 0);
    EXPECT_EQ(repeated.text, "same name as byte offset 12");
    EXPECT_EQ(origin.place(repeated), "byte offset 58");
    EXPECT_EQ(origin.place(Finding{-1, 0, "about the file"}), "");
}

// A line typed into the window's output view, read back as the RIP reads it.
TEST(CheckSpotColourLine, ReadsEitherFormAndChecksItsValues)
{
    // In the comma form the name ends at the first comma, so "PANTONE 1, C,1,2,3" is read as
    // "PANTONE 1" with " C" as L* and "3" left over, while the special form keeps the comma in the
    // name. Unlike the tab-separated rows, an empty field between commas is kept and reported. The
    // last member says whether a Lab value results: values out of range or extra fields still give
    // one, a missing or unreadable value does not.
    const struct {
        const char *line;
        const char *name;
        std::vector<std::string> findings;
        bool colour;
    } cases[] = {
        {"PANTONE 100 C,92.8,-4.05,61.68", "PANTONE 100 C", {}, true},
        {"SPOTCOLOR_NAME:PANTONE 1, C; D50_LAB:50,0,0", "PANTONE 1, C", {}, true},
        {"PANTONE 1 C,150,0,-130", "PANTONE 1 C",
         {"L* 150 is outside 0\u2026100", "b* -130 is outside \u2212" "128\u2026127"}, true},
        {"PANTONE 1, C,1,2,3", "PANTONE 1", {"L* \" C\" is not a number", "extra field \"3\" after b*"}, false},
        {"SPOTCOLOR_NAME:X; D50_LAB:50,x", "X", {"a* \"x\" is not a number", "missing b*"}, false},
        {"PANTONE 2 C", "PANTONE 2 C", {"missing L*, a* and b*"}, false},
        {"SPOTCOLOR_NAME:no values", "no values", {"missing L*, a* and b*"}, false},
        {"PANTONE 3 C,1,2,3,4,5", "PANTONE 3 C", {"extra fields \"4\", \"5\" after b*"}, true},
        {"PANTONE 4 C,,2,3", "PANTONE 4 C", {"L* \"\" is not a number"}, false},
        {"PANTONE 5 C,", "PANTONE 5 C", {"L* \"\" is not a number", "missing a* and b*"}, false},
        {"PANTONE 6 C,1e2,2,3", "PANTONE 6 C", {"L* \"1e2\" is not a number"}, false},
        {"\u00c9cru \u0645\u0631,50,0,0", "\u00c9cru \u0645\u0631", {}, true},
        {"SPOTCOLOR_NAME:PANTONE \u2066x\u2069; D50_LAB:1,2,3", "PANTONE \u2066x\u2069",
         {"name holds invisible or direction-control characters (U+2066, U+2069): the RIP gets them, no one sees "
          "them"},
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const LineCheck check = checkSpotColourLine(c.line);
        // The line is dereferenced next, so a case that is not recognised has to end the test
        // here.
        ASSERT_TRUE(check.line);
        EXPECT_EQ(check.line->name, c.name);
        EXPECT_EQ(check.findings, c.findings);
        EXPECT_EQ(check.lab.has_value(), c.colour);
    }
    EXPECT_FALSE(checkSpotColourLine(" \t").line) << "a blank line is no colour";
    EXPECT_FALSE(checkSpotColourLine("").line);
}

// An empty value means that the text is refused.
struct NumberCase {
    const char *text;
    std::optional<double> value;
};

TEST(PlainDecimal, ReadsOnlyPlainDecimalNumbers)
{
    // Blanks around a number are accepted, blanks inside it are not. The long entries have more
    // digits than a double can hold and the comparison is exact, so they must come out as the same
    // double the compiler makes from the literal. "92,8" is refused here, although rowLab accepts
    // a decimal comma.
    const NumberCase cases[] = {
        {"92.8", 92.8},   {"-4.05", -4.05}, {"+3", 3.0},      {".5", 0.5},      {"5.", 5.0},
        {" 7 ", 7.0},     {"0", 0.0},       {"", {}},         {" ", {}},        {"92,8", {}},
        {"1e5", {}},      {"0x1A", {}},     {"--1", {}},      {"1-", {}},       {"1.2.3", {}},
        {"inf", {}},      {"nan", {}},      {"\u0661", {}},   {"\u22121", {}},  {"1 2", {}},
        {"-0.000000000000000001", -1e-18}, {"123456789012345678901", 123456789012345678901.0},
        {"12.3456789012345678", 12.3456789012345678},
    };
    for (const NumberCase &c : cases)
        EXPECT_EQ(plainDecimal(c.text), c.value) << c.text;
}

TEST(RowLab, FourFieldsOfNumbers)
{
    // The fifth field is ignored. Of the two refusals below, one has a value that is neither a
    // plain number nor a decimal comma number, the other lacks b*; a row gives all three values or
    // none.
    const std::optional<colour::Lab> lab = rowLab("PANTONE 100 C\t92.8\t-4.05\t61.68\textra");
    ASSERT_TRUE(lab);
    EXPECT_DOUBLE_EQ(lab->L, 92.8);
    EXPECT_DOUBLE_EQ(lab->a, -4.05);
    EXPECT_DOUBLE_EQ(lab->b, 61.68);
    EXPECT_FALSE(rowLab("PANTONE 100 C\t1,234.5\t-4.05\t61.68"));
    EXPECT_FALSE(rowLab("PANTONE 100 C\t92.8\t-4.05"));
}

// The swatch shows the colour that is written, so a decimal comma reads as a point.
TEST(RowLab, DecimalCommaValuesAreReadAsWritten)
{
    // Commas and points are mixed within one row, so each field has to be judged by itself.
    const std::optional<colour::Lab> lab = rowLab("PANTONE 100 C\t92,8\t-4,05\t61.68");
    ASSERT_TRUE(lab);
    EXPECT_DOUBLE_EQ(lab->L, 92.8);
    EXPECT_DOUBLE_EQ(lab->a, -4.05);
    EXPECT_DOUBLE_EQ(lab->b, 61.68);
}

} // namespace
