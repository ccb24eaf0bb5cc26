/*
 * Pins how a tab-separated colour table becomes spot-colour lines. A row is split into words,
 * decimal commas in its values become points, and the name and three values are put together in
 * one of two output forms. Lines and progress widths reach the tests through callbacks, which
 * collect them for comparison. Further tests cover which rows count as colours, what a table with
 * nothing to write reports, and how a short row ends the conversion.
 */
#include "conversion/errors.h"
#include "conversion/wasatch.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace pigmora;

namespace {

// The list is taken by value so that a test can pass one already filled and see whether the split
// clears it. The words are copied into strings of their own before the list goes away.
QStringList words(const QString &text, WordList list = {})
{
    SplitTextIntoWords(text, list);
    QStringList out;
    for (QStringView w : list)
        out.append(w.toString());
    return out;
}

struct SplitCase {
    const char *name;
    QString text;
    QStringList words;
};

void PrintTo(const SplitCase &c, std::ostream *os) { *os << c.name; }

class SplitTextIntoWordsTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTextIntoWordsTest, Splits)
{
    EXPECT_EQ(words(GetParam().text), GetParam().words);
}

// Empty and blank-only fields vanish, so later words move to lower indexes: "PANTONE 185 C", an
// empty field and three values give four words, with 50.9 at index 1. Leading blanks of a field
// go, while trailing ones stay, as in "a b ".
const SplitCase kSplitCases[] = {
    {"FourFields", "PANTONE 100 C\t92.8\t-4.05\t61.68", {"PANTONE 100 C", "92.8", "-4.05", "61.68"}},
    {"EmptyFieldMovesTheRestUp", "PANTONE 185 C\t\t50.9\t72.7\t46.4",
     {"PANTONE 185 C", "50.9", "72.7", "46.4"}},
    {"BlanksOnlyFieldGivesNoWord", "a\t  \tb", {"a", "b"}},
    {"LeadingBlanksDroppedInnerAndTrailingKept", "  a b \t c\t", {"a b ", "c"}},
    {"TrailingTabAddsNothing", "a\t", {"a"}},
    {"OnlyBlanks", " \t ", {}},
    {"CommaInNameIsKept", "PANTONE 1, C\t1\t2\t3", {"PANTONE 1, C", "1", "2", "3"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SplitTextIntoWordsTest, testing::ValuesIn(kSplitCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SplitTextIntoWordsTest, EmptyTextLeavesTheListAsItWas)
{
    const QString kept = QStringLiteral("kept");
    // Empty text returns with the list untouched, while a single blank clears it and adds nothing.
    // A caller that reuses a list sees the old words after an empty line.
    EXPECT_EQ(words(QString(), WordList{kept}), QStringList{"kept"});
    EXPECT_EQ(words(QStringLiteral(" "), WordList{kept}), QStringList{});
}

struct Converted {
    QStringList lines;
    QList<int> widths;
};

// Runs a conversion and gathers what both callbacks deliver. If the conversion throws, the result
// is lost, so the short-row test uses its own callback and list.
Converted convert(const QStringList &table, OutputForm form = OutputForm::Csv)
{
    Converted result;
    convertColourTable(
        LineList::fromLines(table), form,
        [&](QStringView line) { result.lines.append(line.toString()); },
        [&](int width) { result.widths.append(width); });
    return result;
}

TEST(ConvertColourTableTest, BothFormsOfTheExampleRow)
{
    const QStringList table{"Name\tL*\ta*\tb*", "PANTONE 100 C\t92.8\t-4.05\t61.68"};
    EXPECT_EQ(convert(table).lines, QStringList{"PANTONE 100 C,92.8,-4.05,61.68"});
    EXPECT_EQ(convert(table, OutputForm::SpecialColours).lines,
              QStringList{"SPOTCOLOR_NAME:PANTONE 100 C; D50_LAB:92.8,-4.05,61.68"});
}

TEST(WrittenValueTest, OnlyAPlainNumberWithADecimalCommaIsRewritten)
{
    // The comma is rewritten only in the form of one optional sign, ASCII digits, one comma, ASCII
    // digits. Anything else stays as it is, including a value with a blank, an exponent or a
    // second separator. U+0661 and U+0662 are Arabic-Indic digits, which a Unicode-wide digit test
    // would accept.
    const struct {
        const char *value;
        const char *written;
    } cases[] = {
        {"92,8", "92.8"},       {"-4,05", "-4.05"},     {"+61,68", "+61.68"},   {"0,5", "0.5"},
        {"92.8", "92.8"},       {"92", "92"},           {",5", ",5"},           {"5,", "5,"},
        {"-,5", "-,5"},         {"1,2,3", "1,2,3"},     {"1,234.5", "1,234.5"}, {"92,8 ", "92,8 "},
        {"92 ,8", "92 ,8"},     {"1,5e3", "1,5e3"},     {"abc", "abc"},         {"+-1,5", "+-1,5"},
        {"\u0661,\u0662", "\u0661,\u0662"}, {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        const QString value = QString::fromUtf8(c.value);
        EXPECT_EQ(writtenValue(value), QString::fromUtf8(c.written));
        // The expected answer is derived from the table: a value is a decimal-comma number exactly
        // where its written form differs.
        EXPECT_EQ(isDecimalCommaNumber(value), std::strcmp(c.value, c.written) != 0);
    }
}

TEST(ConvertColourTableTest, DecimalCommasAreWrittenAsPointsInBothForms)
{
    // The second row shows that commas in the name and in values of another form go through
    // without quoting, so its CSV line has more commas than separators.
    const QStringList table{"Name\tL*\ta*\tb*", "PANTONE 100 C\t92,8\t-4,05\t61,68",
                            "PANTONE 1, C\t1,234.5\t5,\t1"};
    EXPECT_EQ(convert(table).lines,
              (QStringList{"PANTONE 100 C,92.8,-4.05,61.68", "PANTONE 1, C,1,234.5,5,,1"}));
    EXPECT_EQ(convert(table, OutputForm::SpecialColours).lines,
              (QStringList{"SPOTCOLOR_NAME:PANTONE 100 C; D50_LAB:92.8,-4.05,61.68",
                           "SPOTCOLOR_NAME:PANTONE 1, C; D50_LAB:1,234.5,5,,1"}));
}

TEST(EnsureLinesToWriteTest, ATableWithoutPantoneRowsCountsTheColoursPassedOver)
{
    const struct {
        const char *name;
        QStringList rows; // after the header line
        // Zero and -1 differ: with 0 there is nothing to write and no colour was passed over
        // either. Lines without words are not counted, so three rows with a blank one in the
        // middle give 2.
        qsizetype passedOver; // -1: there are lines to write
    } cases[] = {
        {"header only", {}, 0},
        {"blank lines are no colours", {"", " \t "}, 0},
        {"names in other letter case", {"Pantone 100 C\t1\t2\t3", "", "pantone 1\t1\t2\t3"}, 2},
        {"numbered colours", {"1\t1\t2\t3", "2\t1\t2\t3", "3\t1\t2\t3"}, 3},
        {"one PANTONE row is enough", {"1\t1\t2\t3", "PANTONE 1\t1\t2\t3"}, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const LineList table = LineList::fromLines(QStringList{"Name\tL*\ta*\tb*"} + c.rows);
        EXPECT_EQ(hasLinesToWrite(table), c.passedOver < 0);
        if (c.passedOver < 0) {
            EXPECT_NO_THROW(ensureLinesToWrite(table));
            continue;
        }
        try {
            ensureLinesToWrite(table);
            ADD_FAILURE() << "no NothingToWriteError";
        } catch (const NothingToWriteError &e) {
            EXPECT_EQ(e.passedOver(), c.passedOver);
            // Only the start of the message is compared; the number is checked through
            // passedOver().
            EXPECT_TRUE(e.message().startsWith(
                u"no colour name begins with \"PANTONE\": nothing to write ("))
                << e.message().toStdString();
        }
    }
}

TEST(ConvertColourTableTest, OnlyRowsBeginningWithPantoneAfterLineZero)
{
    const QStringList table{"PANTONE 0\t0\t0\t0",          // line 0 is the header, never converted
                            "pantone 1\t1\t1\t1",          // case counts
                            " PANTONE 2\t2\t2\t2",         // a leading blank counts too
                            "",
                            "Notes: whatever",
                            "PANTONE 3\t3\t3\t3\textra\tfields",
                            "PANTONEX\t4\t4\t4"};
    // Fields after the fourth are ignored, and the prefix needs no blank after it, so PANTONEX is
    // converted too.
    EXPECT_EQ(convert(table).lines, (QStringList{"PANTONE 3,3,3,3", "PANTONEX,4,4,4"}));
}

TEST(ConvertColourTableTest, ShortRowStopsAfterDeliveringEarlierLines)
{
    QStringList delivered;
    const LineList table = LineList::fromLines(
        {"Name\tL*\ta*\tb*", "PANTONE 1\t1\t2\t3", "PANTONE 2\t1\t2", "PANTONE 3\t1\t2\t3"});
    try {
        convertColourTable(table, OutputForm::Csv,
                           [&](QStringView line) { delivered.append(line.toString()); });
        FAIL();
    } catch (const ShortRowError &e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (3)");
        EXPECT_EQ(e.tableLine(), 2);
    }
    // Lines already delivered are not taken back, and the good row after the short one is not
    // reached.
    EXPECT_EQ(delivered, QStringList{"PANTONE 1,1,2,3"});
}

TEST(ConvertColourTableTest, ProgressWidths)
{
    // The count includes the header, so a row's number equals its index in the table.
    auto table = [](int count) {
        QStringList lines{"Name\tL*\ta*\tb*"};
        while (lines.size() < count)
            lines.append(QStringLiteral("PANTONE %1\t1\t2\t3").arg(lines.size()));
        return lines;
    };
    // The expected widths fit a step of (count - 1) / 20 in whole numbers, with the first report
    // at index 1 + step. A header alone reports nothing; two lines report index 1 as 1 * 400 / 2 =
    // 200.
    EXPECT_EQ(convert(table(1)).widths, QList<int>{});
    EXPECT_EQ(convert(table(2)).widths, QList<int>{200});
    EXPECT_EQ(convert(table(20)).widths, QList<int>{20}); // step 0: only index 1
    // Step 1 from index 2 on: Int(i / 21 * 400) for i = 2..20.
    QList<int> expected;
    for (int i = 2; i <= 20; ++i)
        expected.append(i * 400 / 21);
    EXPECT_EQ(convert(table(21)).widths, expected);
    const Converted big = convert(table(1001)); // step 50: 51, 101, ..., 951
    // The indexes 51 to 951 in steps of 50 are (951 - 51) / 50 + 1 = 19 reports; the next would be
    // 1001, past the last index 1000. The widths run from 20 to 380, so the full 400 is not
    // reported.
    EXPECT_EQ(big.widths.size(), 19);
    EXPECT_EQ(big.widths.front(), 51 * 400 / 1001);
    EXPECT_EQ(big.widths.back(), 951 * 400 / 1001);
    EXPECT_EQ(big.lines.size(), 1000);
}

} // namespace
