/*
 * Checks the conversion of tab-separated colour tables into CSV lines or SPOTCOLOR_NAME lines,
 * from the splitting of one row into words up to the errors for short rows and for tables with
 * nothing to write. Many of the tests run a table through convert, which converts it twice, once
 * line by line and once through a LineEncoder, and compares the two results before it hands the
 * lines back. The rest call the library directly, where they need a list filled beforehand, an
 * exception in the middle of a table or a check on a single value. Expected lines are spelled out
 * in full, so blanks and commas in them count.
 */
#include "pigmora/errors.h"
#include "tests/support/lines.h"
#include "core/wasatch/spotcolourfile.h"
#include "core/wasatch/conversion.h"

#include <gtest/gtest.h>

using namespace pigmora;
using Lines = std::vector<std::string>;

namespace {

// Takes the list by value, so a test can pass in words that are already there and see what the
// split leaves of them. The result is copied into plain strings that compare directly with the
// expected ones.
Lines words(const std::string &text, WordList list = {})
{
    SplitTextIntoWords(text, list);
    return Lines(list.begin(), list.end());
}

struct SplitCase {
    const char *name;
    std::string text;
    Lines words;
};

// GoogleTest finds this overload by the argument's type and shows a failing case by its name;
// without it the struct would be printed as raw bytes.
void PrintTo(const SplitCase &c, std::ostream *os) { *os << c.name; }

class SplitTextIntoWordsTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTextIntoWordsTest, Splits)
{
    EXPECT_EQ(words(GetParam().text), GetParam().words);
}

// A tab ends a word and a comma does not. Blanks before a word are dropped, those inside or after
// it are kept, and a field with nothing but blanks gives no word, so later fields move up: "a",
// blanks, "b" gives two words, not three.
const SplitCase kSplitCases[] = {
    {"FourFields", "PANTONE 100 C\t92.8\t-4.05\t61.68", {"PANTONE 100 C", "92.8", "-4.05", "61.68"}},
    {"EmptyFieldMovesTheRestUp", "PANTONE 185 C\t\t50.9\t72.7\t46.4", {"PANTONE 185 C", "50.9", "72.7", "46.4"}},
    {"BlanksOnlyFieldGivesNoWord", "a\t  \tb", {"a", "b"}},
    {"LeadingBlanksDroppedInnerAndTrailingKept", "  a b \t c\t", {"a b ", "c"}},
    {"TrailingTabAddsNothing", "a\t", {"a"}},
    {"OnlyBlanks", " \t ", {}},
    {"CommaInNameIsKept", "PANTONE 1, C\t1\t2\t3", {"PANTONE 1, C", "1", "2", "3"}},
};

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SplitTextIntoWordsTest, testing::ValuesIn(kSplitCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A plain TEST can share the fixture's name because the parameterised tests run under the prefix
// "Cases/" and so form a suite of their own.
TEST(SplitTextIntoWordsTest, EmptyTextLeavesTheListAsItWas)
{
    // Empty text returns with the old words still in the list, while a single blank already counts
    // as text and empties it. A caller that reuses one list for several rows must allow for the
    // difference.
    EXPECT_EQ(words("", WordList{"kept"}), Lines{"kept"});
    EXPECT_EQ(words(" ", WordList{"kept"}), Lines{});
}

struct Converted {
    Lines lines;
    std::vector<std::int64_t> reached; // the progress reports' items done
    std::int64_t total = 0;             // and of how many
};

// Both ways of converting, which must agree: line by line, and into the
// blocks of a spot-colour file.
Converted convert(const Lines &table, OutputForm form = OutputForm::Csv, const NameRule &names = {})
{
    Converted result;
    const LineList list = test::linesOf(table);
    // Only this first pass records progress; the second one below is given an empty callback.
    convertColourTable(
        list, form, [&](std::string_view line) { result.lines.emplace_back(line); },
        [&](std::int64_t done, std::int64_t total) {
            result.reached.push_back(done);
            result.total = total;
        },
        names);
    // The byte order mark is left out because the blocks are compared with the bare lines, which
    // have none.
    std::string blocks;
    LineEncoder encoder(TextEncoding::Utf8, [&](std::string_view block) { blocks += block; },
                        ByteOrderMark::Omitted);
    convertColourTable(list, form, encoder, {}, names);
    // The encoder may still hold the last lines; without the flush the blocks could lack the end
    // of the text when they are compared.
    encoder.flush();
    std::string lines;
    for (const std::string &line : result.lines)
        lines += line + "\n";
    // Each line, the last one included, must end in a single "\n" in the blocks. A mismatch is
    // recorded without ending the test, so the caller's own checks still run.
    EXPECT_EQ(blocks, lines);
    return result;
}

TEST(ConvertColourTableTest, BothFormsOfTheExampleRow)
{
    const Lines table{"Name\tL*\ta*\tb*", "PANTONE 100 C\t92.8\t-4.05\t61.68"};
    EXPECT_EQ(convert(table).lines, Lines{"PANTONE 100 C,92.8,-4.05,61.68"});
    EXPECT_EQ(convert(table, OutputForm::SpecialColours).lines,
              Lines{"SPOTCOLOR_NAME:PANTONE 100 C; D50_LAB:92.8,-4.05,61.68"});
}

TEST(ConvertColourTableTest, OnlyRowsBeginningWithPantoneAfterLineZero)
{
    const Lines table{"PANTONE 0\t0\t0\t0",          // line 0 is the header, never converted
                      "pantone 1\t1\t1\t1",          // case counts
                      " PANTONE 2\t2\t2\t2",         // a leading blank counts too
                      "",
                      "Notes: whatever",
                      "PANTONE 3\t3\t3\t3\textra\tfields",
                      "PANTONEX\t4\t4\t4"};
    // The prefix is compared as letters, not as a whole word, so PANTONEX passes, and fields after
    // the fourth are ignored. The parentheses around Lines keep the preprocessor from taking the
    // commas in the braces as separators of macro arguments.
    EXPECT_EQ(convert(table).lines, (Lines{"PANTONE 3,3,3,3", "PANTONEX,4,4,4"}));
}

TEST(ConvertColourTableTest, RowsThatAreNotFourPlainFieldsSplitAsTheSplitterSays)
{
    const Lines table{"Name\tL*\ta*\tb*",
                      "PANTONE 185 C\t\t50.9\t72.7\t46.4",
                      "PANTONE 1\t 1\t2\t3 ",
                      "PANTONE 2\t1\t2\t\t3",
                      "PANTONE 3, C\t1\t2\t3\t",
                      "PANTONE \u00C9t\u00E9 \U0001F3A8 with a long name past sixteen bytes\t1\t2\t3"};
    // Blanks before a value go and blanks after it stay, hence "3 " at the end of the second line.
    // The empty field in PANTONE 2 is skipped, so its last 3 still lands in the third value.
    EXPECT_EQ(convert(table).lines,
              (Lines{"PANTONE 185 C,50.9,72.7,46.4", "PANTONE 1,1,2,3 ", "PANTONE 2,1,2,3", "PANTONE 3, C,1,2,3",
                     "PANTONE \u00C9t\u00E9 \U0001F3A8 with a long name past sixteen bytes,1,2,3"}));
    EXPECT_EQ(convert(table, OutputForm::SpecialColours).lines[1], "SPOTCOLOR_NAME:PANTONE 1; D50_LAB:1,2,3 ");
}

// A name as a spreadsheet quotes a cell that holds a quote is read as the
// cell's text; a cell that is not so wrapped stays as it is.
TEST(ConvertColourTableTest, QuotedNameCellsAreReadAsTheirText)
{
    const Lines table{"Name\tL*\ta*\tb*",
                      "\"PANTONE 185 C \"\"neu\"\"\"\t47.72\t70.28\t44.42",
                      "\"PANTONE 1, C\"\t1\t2\t3",
                      "\"PANTONE 2\" x\t1\t2\t3",
                      "\"PANTONE \"3\"\t1\t2\t3",
                      "\"House \"\"red\"\"\"\t50\t60\t30",
                      "PANTONE \"4\"\t1\t2\t3"};
    // A cell counts as wrapped only if it begins and ends with a quote and each quote inside is
    // doubled. PANTONE 2 has text after its closing quote and PANTONE 3 a single quote inside, so
    // both keep their leading quote and no longer begin with PANTONE.
    EXPECT_EQ(convert(table).lines,
              (Lines{"PANTONE 185 C \"neu\",47.72,70.28,44.42", "PANTONE 1, C,1,2,3", "PANTONE \"4\",1,2,3"}));
    EXPECT_EQ(convert(table, OutputForm::SpecialColours).lines[0],
              "SPOTCOLOR_NAME:PANTONE 185 C \"neu\"; D50_LAB:47.72,70.28,44.42");
    // With all names allowed the two badly wrapped cells come through unchanged, quotes included,
    // and House "red" is unwrapped like the others.
    EXPECT_EQ(convert(table, OutputForm::Csv, {true, {}}).lines,
              (Lines{"PANTONE 185 C \"neu\",47.72,70.28,44.42", "PANTONE 1, C,1,2,3", "\"PANTONE 2\" x,1,2,3",
                     "\"PANTONE \"3\",1,2,3", "House \"red\",50,60,30", "PANTONE \"4\",1,2,3"}));
}

TEST(ConvertColourTableTest, ShortRowStopsAfterDeliveringEarlierLines)
{
    const LineList table = test::linesOf(
        {"Name\tL*\ta*\tb*", "PANTONE 1\t1\t2\t3", "PANTONE 2\t1\t2", "PANTONE 3\t1\t2\t3"});
    for (const bool blocks : {false, true}) {
        Lines delivered;
        std::string written;
        LineEncoder encoder(TextEncoding::Utf8, [&](std::string_view block) { written += block; },
                            ByteOrderMark::Omitted);
        try {
            if (blocks)
                convertColourTable(table, OutputForm::Csv, encoder);
            else
                convertColourTable(table, OutputForm::Csv,
                                   [&](std::string_view line) { delivered.emplace_back(line); });
            // Reached only if the conversion did not throw; FAIL also leaves the test at once.
            FAIL();
        } catch (const ShortRowError &e) {
            EXPECT_STREQ(e.what(), "List index out of bounds (3)");
            EXPECT_EQ(e.tableLine(), 2);
        }
        // The exception leaves the earlier line in the encoder's hands, so it must be flushed
        // before the text is compared. PANTONE 3 must not appear, since nothing after the short
        // row is converted.
        encoder.flush();
        if (blocks)
            EXPECT_EQ(written, "PANTONE 1,1,2,3\n");
        else
            EXPECT_EQ(delivered, Lines{"PANTONE 1,1,2,3"});
    }
}

TEST(ConvertColourTableTest, ProgressSteps)
{
    // The count includes the header, so table(1) has no rows, and each row is named after its own
    // index in the table.
    auto table = [](int count) {
        Lines lines{"Name\tL*\ta*\tb*"};
        while (int(lines.size()) < count)
            lines.push_back("PANTONE " + std::to_string(lines.size()) + "\t1\t2\t3");
        return lines;
    };
    using Reached = std::vector<std::int64_t>;
    EXPECT_EQ(convert(table(1)).reached, Reached{});
    EXPECT_EQ(convert(table(2)).reached, Reached{1});
    // The total counts the header too: one row gives 2.
    EXPECT_EQ(convert(table(2)).total, 2);
    EXPECT_EQ(convert(table(20)).reached, Reached{1}); // step 0: only index 1
    // Step 1 from index 2 on: i = 2..20 of 21.
    Reached expected;
    for (int i = 2; i <= 20; ++i)
        expected.push_back(i);
    EXPECT_EQ(convert(table(21)).reached, expected);
    // The first report comes at 1 + 50 = 51 and the following ones 50 apart. The 19th is at 51 +
    // 18 * 50 = 951; the next would be 1001, past the last index, 1000.
    const Converted big = convert(table(1001)); // step 50: 51, 101, ..., 951
    EXPECT_EQ(big.reached.size(), 19u);
    EXPECT_EQ(big.reached.front(), 51);
    EXPECT_EQ(big.reached.back(), 951);
    EXPECT_EQ(big.total, 1001);
    EXPECT_EQ(big.lines.size(), 1000u);
}

TEST(WrittenValueTest, OnlyAPlainNumberWithADecimalCommaIsRewritten)
{
    // To be rewritten, a value needs at most one sign, then ASCII digits, one comma and digits
    // again, with nothing before or after. A blank, an exponent, a second comma or a point leaves
    // it as it stands.
    const struct {
        std::string value;
        std::string written;
    } cases[] = {
        {"92,8", "92.8"},       {"-4,05", "-4.05"},     {"+61,68", "+61.68"},   {"0,5", "0.5"},
        {"92.8", "92.8"},       {"92", "92"},           {",5", ",5"},           {"5,", "5,"},
        {"-,5", "-,5"},         {"1,2,3", "1,2,3"},     {"1,234.5", "1,234.5"}, {"92,8 ", "92,8 "},
        {"92 ,8", "92 ,8"},     {"1,5e3", "1,5e3"},     {"abc", "abc"},         {"+-1,5", "+-1,5"},
        {"\u0661,\u0662", "\u0661,\u0662"}, {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(writtenValue(c.value), c.written);
        // The predicate must say yes for exactly those values that writtenValue changes.
        EXPECT_EQ(isDecimalCommaNumber(c.value), c.value != c.written);
    }
}

TEST(ConvertColourTableTest, DecimalCommasAreWrittenAsPointsInBothForms)
{
    // Commas in a name are kept, also where the name's comma and its first
    // tab fall in one 16-byte block or in two.
    const Lines table{"Name\tL*\ta*\tb*",
                      "PANTONE 100 C\t92,8\t-4,05\t61,68",
                      "PANTONE 1, C\t1,234.5\t5,\t1",
                      "PANTONE 7,C\t1,5\t2\t3",
                      "PANTONE 1234, long name\t12,5\t1\t2",
                      "PANTONE 1234, long name here\t1\t2\t3"};
    // Counted from the start of the row, "PANTONE 7,C" has its comma at 9 and its tab at 11, in
    // one block, while "PANTONE 1234, long name" has them at 12 and 23, in two. The value "5," is
    // no decimal number, so its own comma stays beside the separator and gives "5,,1".
    EXPECT_EQ(convert(table).lines,
              (Lines{"PANTONE 100 C,92.8,-4.05,61.68", "PANTONE 1, C,1,234.5,5,,1", "PANTONE 7,C,1.5,2,3",
                     "PANTONE 1234, long name,12.5,1,2", "PANTONE 1234, long name here,1,2,3"}));
    const Lines special = convert(table, OutputForm::SpecialColours).lines;
    EXPECT_EQ(special[0], "SPOTCOLOR_NAME:PANTONE 100 C; D50_LAB:92.8,-4.05,61.68");
    EXPECT_EQ(special[1], "SPOTCOLOR_NAME:PANTONE 1, C; D50_LAB:1,234.5,5,,1");
    EXPECT_EQ(special[4], "SPOTCOLOR_NAME:PANTONE 1234, long name here; D50_LAB:1,2,3");
}

TEST(EnsureLinesToWriteTest, ATableWithoutPantoneRowsCountsTheColoursPassedOver)
{
    const struct {
        const char *name;
        Lines rows;              // after the header line
        std::int64_t passedOver; // -1: there are lines to write
    } cases[] = {
        {"header only", {}, 0},
        {"blank lines are no colours", {"", " \t "}, 0},
        {"names in other letter case", {"Pantone 100 C\t1\t2\t3", "", "pantone 1\t1\t2\t3"}, 2},
        {"numbered colours", {"1\t1\t2\t3", "2\t1\t2\t3", "3\t1\t2\t3"}, 3},
        {"one PANTONE row is enough", {"1\t1\t2\t3", "PANTONE 1\t1\t2\t3"}, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Lines lines{"Name\tL*\ta*\tb*"};
        lines.insert(lines.end(), c.rows.begin(), c.rows.end());
        const LineList table = test::linesOf(lines);
        EXPECT_EQ(hasLinesToWrite(table), c.passedOver < 0);
        if (c.passedOver < 0) {
            EXPECT_NO_THROW(ensureLinesToWrite(table));
            continue;
        }
        try {
            ensureLinesToWrite(table);
            // ADD_FAILURE, unlike FAIL, does not leave the function, so the remaining cases still
            // run.
            ADD_FAILURE() << "no NothingToWriteError";
        } catch (const NothingToWriteError &e) {
            EXPECT_EQ(e.passedOver(), c.passedOver);
            EXPECT_TRUE(e.message().starts_with("no colour name begins with \"PANTONE\": nothing to write ("))
                << e.message();
        }
    }
}


// --all-names: every row below the header whose first field holds more than
// blanks; rows beginning with PANTONE wherever they stand, as before.
TEST(NameRuleTest, AllNamesTakesEveryNamedRowBelowTheHeader)
{
    const Lines table{"Colours to mix",         "PANTONE Above\t1\t2\t3", "Name\tL*\ta*\tb*",
                      "House red\t50\t60\t30",  "\t1\t2\t3",              "  \tx",
                      "   ",                    "PANTONE 1\t1\t2\t3",     " Lead blank\t1\t2\t3",
                      "Mixing note above"};
    const LineList list = test::linesOf(table);
    const auto converted = [&](const NameRule &names) {
        Lines lines;
        convertColourTable(list, OutputForm::Csv, [&](std::string_view line) { lines.emplace_back(line); }, {},
                           names);
        return lines;
    };
    EXPECT_EQ(converted({}), (Lines{"PANTONE Above,1,2,3", "PANTONE 1,1,2,3"}));
    // The last row has a name but too few fields: the conversion stops there.
    EXPECT_THROW(converted({true, {}}), ShortRowError);
    // Leaves out "Mixing note above", the row that stops the conversion under all names.
    const Lines completeLines(table.begin(), table.end() - 1);
    const LineList complete = test::linesOf(completeLines);
    // Both ways of converting drop the blank before a name.
    EXPECT_EQ(convert(completeLines, OutputForm::Csv, {true, {}}).lines,
              (Lines{"PANTONE Above,1,2,3", "House red,50,60,30", "PANTONE 1,1,2,3", "Lead blank,1,2,3"}));
    // The header itself and the rows without a name are passed over.
    EXPECT_EQ(passedOverColours(complete), 5);
    EXPECT_EQ(passedOverColours(complete, {true, {}}), 3);
}

TEST(NameRuleTest, NothingToWriteNamesTheRuleAndItsHint)
{
    const LineList house = test::linesOf({"Name\tL*\ta*\tb*", "House red\t50\t60\t30"});
    const LineList unnamed = test::linesOf({"Name\tL*\ta*\tb*", "\t50\t60\t30", " "});
    const struct {
        const char *what;
        // A reference, so the tables above must outlive the cases.
        const LineList &table;
        NameRule names;
        std::string message; // empty: there are lines to write
    } cases[] = {
        {"PANTONE only, with the hint", house, {false, "--all-names converts every name"},
         "no colour name begins with \"PANTONE\": nothing to write (1 colour passed over; only names that "
         "begin with \"PANTONE\", in capitals, are converted; --all-names converts every name)"},
        {"all names", house, {true, "--all-names converts every name"}, ""},
        {"all names, none has one", unnamed, {true, {}},
         "no row has a name: nothing to write (1 row passed over; a name is the first field, before the first "
         "tab)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // An empty message means that lines are expected, so hasLinesToWrite and
        // ensureLinesToWrite are held to the same answer. In the unnamed table only the row with
        // values counts as passed over, not the blank one, hence "1 row".
        EXPECT_EQ(hasLinesToWrite(c.table, c.names), c.message.empty());
        try {
            ensureLinesToWrite(c.table, c.names);
            EXPECT_TRUE(c.message.empty());
        } catch (const NothingToWriteError &e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

} // namespace
