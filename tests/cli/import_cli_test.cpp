// pigmora-convert on CGATS measurement files and swatch exchange files, with
// --condition and --all-names, as a real process: small files for each rule,
// then the real files people have.
#include "tests/cli/support.h"
#include "tests/core/asebytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

using namespace pigmora::test;

namespace {

// The same two inks measured under M1 (lines 7, 8) and M2 (lines 15, 16).
const std::string kTwoConditions = "CGATS.17\n"
                                  "MEASUREMENT_CONDITION\t\"M1\"\n"
                                  "BEGIN_DATA_FORMAT\nSAMPLE_NAME\tLAB_L\tLAB_A\tLAB_B\nEND_DATA_FORMAT\n"
                                  "BEGIN_DATA\n\"House red\"\t50,5\t60\t30\n\"PANTONE 1 C\"\t90\t0\t10\nEND_DATA\n"
                                  "MEASUREMENT_CONDITION\t\"M2\"\n"
                                  "BEGIN_DATA_FORMAT\nSAMPLE_NAME\tLAB_L\tLAB_A\tLAB_B\nEND_DATA_FORMAT\n"
                                  "BEGIN_DATA\n\"House red\"\t51\t61\t31\n\"PANTONE 1 C\"\t91\t1\t11\nEND_DATA\n";
const std::string kHouseTable = "Name\tL*\ta*\tb*\nHouse red\t50\t60\t30\n";
// A Lab swatch after an RGB one: the Lab block starts at byte 12 + 48.
const std::string kSwatches = asebytes::ase({asebytes::colour(u"Screen red", "RGB ", {1, 0, 0}),
                                         asebytes::colour(u"Brand blue", "LAB ", {0.39f, 19.68f, -61.24f})});

// For kTwoConditions without --all-names. The file has four data rows, but the total is 2: just
// the rows of the condition in use are counted, and House red is the one skipped.
const std::string kSkippedOne = "pigmora-convert: warning: in.txt: 1 of 2 colours skipped: its name does not begin "
                               "with \"PANTONE\"; --all-names converts every name\n";
// Expected when --all-names lets the Lab swatch of kSwatches through. Without that option the run
// fails with kNothingToWrite alone, and --quiet silences it.
const std::string kRgbPassedOver =
    "pigmora-convert: warning: in.ase: 1 RGB colour passed over: only Lab colours can be converted\n";
// kSwatches holds two colours, yet the count is 1: the RGB one is not a candidate, so Brand blue
// alone is passed over for its name.
const std::string kNothingToWrite = "pigmora-convert: in.ase: no colour name begins with \"PANTONE\": nothing to "
                                   "write (1 colour passed over; only names that begin with \"PANTONE\", in "
                                   "capitals, are converted; --all-names converts every name)\n";
// Second line of the usage errors in kRuleCases, the cases that end with exit code 2.
const std::string kTryHelp = "pigmora-convert: try 'pigmora-convert --help'\n";

// One run of the converter and the exact exit code, messages and output it must give. kRuleCases
// fills the fields by position, so a field added anywhere but at the end shifts the values of each
// row.
struct RuleCase {
    // Becomes the last part of the GoogleTest name, so it must be unique in the table and hold
    // letters, digits and underscores only.
    const char *name;
    std::string input; // the file's name
    std::string bytes;
    // Must not be empty: the test reads the last argument to find where the output goes.
    Arguments arguments;
    int exitCode;
    // Compared whole, so an empty string demands that the program print no message.
    std::string err;
    std::string written; // out.csv, or standard output when the arguments name "-" last; none when empty
};

// GoogleTest finds this through the namespace of RuleCase, so it has to stay beside the type.
// Without it a failed case would be shown as the raw bytes of the object.
void PrintTo(const RuleCase &c, std::ostream *os) { *os << c.name; }

class ImportRuleTest : public ConverterTest, public testing::WithParamInterface<RuleCase> {};

// Runs the program once per case. EXPECT rather than ASSERT lets one failed run show its exit
// code, its messages and its output together.
TEST_P(ImportRuleTest, ConvertsAsTheRuleSays)
{
    const RuleCase &c = GetParam();
    writeFile(path(c.input), c.bytes);
    // A "-" in any place counts, also where it names the output only, as in
    // CgatsCheckReportNamesTheCondition. There the bytes are offered on standard input too,
    // although in.txt is the named input.
    const bool fromStandardInput = std::find(c.arguments.begin(), c.arguments.end(), "-") != c.arguments.end();
    const ProcessResult result = run(c.arguments, fromStandardInput ? c.bytes : "");
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_EQ(result.err, c.err);
    // An empty `written` means two things: with "-" last, standard output must be empty; otherwise
    // out.csv must not exist at all, since readFile gives "<missing>" for an absent file. An
    // out.csv that was created but left empty therefore fails the test.
    if (c.arguments.back() == "-")
        EXPECT_EQ(result.out, c.written);
    else
        EXPECT_EQ(readFile(path("out.csv")), c.written.empty() ? "<missing>" : c.written);
}

// The constants used here must be defined above the table, because objects in one file are
// initialised in order. The byte offsets follow from the block sizes: a name of 9 characters gives
// 2 + 20 + 4 + 12 + 2 = 40 bytes after a 6-byte head, so the second PANTONE 1 starts at 12 + 46 =
// 58. Brand blue has 10 characters, hence length 42; its block starts at 60, the length field at
// 62 and the contents at 66. They would end at 108, one byte past the shortened file's 107.
const RuleCase kRuleCases[] = {
    // Without a choice each ink is read under M1; its decimal comma is written as a point.
    {"CgatsDefaultConditionAndPantoneNames", "in.txt", kTwoConditions, {"in.txt", "out.csv"}, 0, kSkippedOne,
     utf8File({"PANTONE 1 C,90,0,10"})},
    {"CgatsAllNames", "in.txt", kTwoConditions, {"--all-names", "in.txt", "out.csv"}, 0,
     "pigmora-convert: warning: in.txt: line 7: L* \"50,5\" written as 50.5\n",
     utf8File({"House red,50.5,60,30", "PANTONE 1 C,90,0,10"})},
    {"CgatsConditionChosen", "in.txt", kTwoConditions, {"--condition=M2", "--all-names", "in.txt", "out.csv"}, 0, "",
     utf8File({"House red,51,61,31", "PANTONE 1 C,91,1,11"})},
    {"CgatsConditionTheFileLacks", "in.txt", kTwoConditions, {"--condition", "M3", "in.txt", "out.csv"}, 0,
     "pigmora-convert: warning: in.txt: the file holds no M3 measurements: M1 used\n" + kSkippedOne,
     utf8File({"PANTONE 1 C,90,0,10"})},
    {"CgatsCheckReportNamesTheCondition", "in.txt", kTwoConditions,
     {"--check", "--quiet", "--all-names", "--condition", "M2", "in.txt", "-"}, 0, "",
     "Line\tName\tL*\ta*\tb*\tCondition\tsRGB\tGamut\tWarnings\n"
     "15\tHouse red\t51\t61\t31\tM2\t#D93E49\tin\t\n"
     "16\tPANTONE 1 C\t91\t1\t11\tM2\t#EEE4D0\tin\t\n"},
    {"CgatsRowShortOfItsFormat", "in.txt", "BEGIN_DATA_FORMAT\nSAMPLE_ID LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\n"
                                           "BEGIN_DATA\nA 1 2 3\nB 1 2\nEND_DATA\n",
     {"in.txt", "out.csv"}, 1,
     "pigmora-convert: in.txt: line 6: 3 fields where the data format (line 1) names 4: each row needs one "
     "value for each field\n",
     {}},
    {"ConditionThatIsNone", "in.txt", kTwoConditions, {"--condition", "M4", "in.txt", "out.csv"}, 2,
     "pigmora-convert: --condition must be M0, M1, M2 or M3, not 'M4'\n" + kTryHelp, {}},
    {"ConditionWithoutValue", "in.txt", kTwoConditions, {"in.txt", "--condition"}, 2,
     "pigmora-convert: option '--condition' requires an argument\n" + kTryHelp, {}},
    {"ConditionOfATextTable", "in.txt", "Name\tL*\ta*\tb*\nPANTONE 1 C\t1\t2\t3\n",
     {"--condition", "M1", "in.txt", "out.csv"}, 0,
     "pigmora-convert: warning: in.txt: the file names no measurement condition, so M1 could not be chosen\n",
     utf8File({"PANTONE 1 C,1,2,3"})},
    {"TextTableOfHouseNames", "in.txt", kHouseTable, {"in.txt", "out.csv"}, 1,
     "pigmora-convert: in.txt: no colour name begins with \"PANTONE\": nothing to write (1 colour passed over; "
     "only names that begin with \"PANTONE\", in capitals, are converted; --all-names converts every name)\n",
     {}},
    {"TextTableOfHouseNamesAllNames", "in.txt", kHouseTable, {"--all-names", "in.txt", "out.csv"}, 0, "",
     utf8File({"House red,50,60,30"})},
    {"AllNamesShortRow", "in.txt", kHouseTable + "Note\n", {"--all-names", "in.txt", "out.csv"}, 1,
     "pigmora-convert: in.txt: line 3: List index out of bounds (1) (a row with a name needs four "
     "tab-separated fields)\n",
     {}},
    {"SwatchesPantoneOnly", "in.ase", kSwatches, {"in.ase", "out.csv"}, 1, kNothingToWrite, {}},
    {"SwatchesAllNames", "in.ase", kSwatches, {"--all-names", "in.ase", "out.csv"}, 0, kRgbPassedOver,
     utf8File({"Brand blue,39.00,19.68,-61.24"})},
    // Its NULs and all: standard input is read whole too.
    {"SwatchesFromStandardInput", "in.ase", kSwatches, {"--all-names", "--quiet", "-", "-"}, 0, "",
     utf8File({"Brand blue,39.00,19.68,-61.24"})},
    {"SwatchReportHasNoLine", "in.ase", kSwatches, {"--check", "--all-names", "in.ase", "-"}, 4,
     kRgbPassedOver,
     "Line\tName\tL*\ta*\tb*\tCondition\tsRGB\tGamut\tWarnings\n"
     "\tBrand blue\t39.00\t19.68\t-61.24\t\t#3C54C1\tin\t\n"},
    {"SwatchWarningNamesItsByteOffset", "in.ase",
     asebytes::ase({asebytes::colour(u"PANTONE 1", "LAB ", {0.5f, 0, 0}), asebytes::colour(u"PANTONE 1", "LAB ", {0.6f, 0, 0})}),
     {"in.ase", "out.csv"}, 0, "pigmora-convert: warning: in.ase: byte offset 58: same name as byte offset 12\n",
     utf8File({"PANTONE 1,50.00,0.00,0.00", "PANTONE 1,60.00,0.00,0.00"})},
    {"SwatchFileCutShort", "in.ase", kSwatches.substr(0, kSwatches.size() - 1), {"in.ase", "out.csv"}, 1,
     "pigmora-convert: in.ase: byte offset 62: the block's length 42 runs past the end of the file (107 bytes)\n",
     {}},
};

// The lambda names each test after its row. Without it the tests would be numbered by position,
// and adding a row in the middle would rename those after it.
INSTANTIATE_TEST_SUITE_P(Cases, ImportRuleTest, testing::ValuesIn(kRuleCases),
                         [](const auto &info) { return std::string(info.param.name); });

using ImportAppendTest = ConverterTest;

// The target of --append is judged by its contents before anything is added: a file in another
// known format is a usage error, exit code 2, and must keep each of its bytes.
TEST_F(ImportAppendTest, RefusesAMeasurementOrSwatchFileAndLeavesIt)
{
    // A valid table with a PANTONE name, so the target is the only reason left for a refusal.
    writeFile(path("in.txt"), "Name\tL*\ta*\tb*\nPANTONE 1 C\t1\t2\t3\n");
    // Both tuples deduce to two const char * and a std::string. The braced list needs one common
    // type, so a further entry must be given the same kinds of value.
    for (const auto &[name, looksLike, existing] :
         {std::tuple{"inks.txt", "a CGATS measurement file", kTwoConditions},
          std::tuple{"swatches.ase", "an Adobe swatch exchange file", kSwatches}}) {
        writeFile(path(name), existing);
        const ProcessResult result = run({"--append", "in.txt", name});
        EXPECT_EQ(result.exitCode, 2);
        // Just the start of the message is fixed here; the wording after it may change without
        // failing the test.
        EXPECT_TRUE(result.err.starts_with("pigmora-convert: --append: " + std::string(name) + " looks like "
                                           + looksLike + ", not a spot-colour file"))
            << result.err;
        // Compared as std::string, so the NUL bytes inside the swatch file count as well.
        EXPECT_EQ(readFile(path(name)), existing);
    }
}

// The real files of ../shared/fixtures/real, read into the tables worked out
// by hand:
//  - the ColorPort CGATS export declares D50/2° (WEIGHTING_FUNCTION) and
//    writes L*a*b* cut to whole numbers, 43 56 16, beside its spectrum, which
//    gives 43.56 56.33 16.75 (CIE tables, Sprague interpolation to 5 nm);
//    sqrt(0.56² + 0.33² + 0.75²) = 0.992, shown cut to 0.9. Its one patch is
//    named "1", file line 18.
//  - the Spectrolino export declares D65/10° and has no LAB_*: each row is
//    computed from its spectrum (380-730 nm, every 10 nm, a 0-1 scale).
//  - the swatch files' Lab values are their float32s: L* = 100 × 0.8902, a*
//    and b* as stored (-1, 111; 66, 85; 0.39, 19.68, -61.24), two decimals.
class RealFileTest : public ConverterTest {
protected:
    // A skip in SetUp keeps GoogleTest from running the test body. Only the folder is looked for:
    // if it is there but one file is missing, the test fails instead of being skipped.
    void SetUp() override
    {
        if (!exists(real))
            GTEST_SKIP() << "../shared/fixtures/real is not here (it is not part of a clone): nothing to compare";
    }
    std::string file(const char *name) const { return real + "/" + name; }
    // Results go to the test's own folder, never beside the fixtures.
    std::string out(const char *name) const { return path(name); }

    // Has to be absolute, as the program runs in another folder, where a relative path would lead
    // elsewhere.
    const std::string real = sourcePath(PIGMORA_REAL_FIXTURES);
};

// The patch is named "1", without the PANTONE prefix. --table lists it all the same, while the
// report and the CSV run are given --all-names to include it.
TEST_F(RealFileTest, ColorPortCgatsKeepsItsTruncatedLabWithAWarning)
{
    const std::string input = file("cgats17-colorport-cmyk-lab-nm380-one-patch-crlf.txt");
    ProcessResult table = run({"--table", input, "-"});
    EXPECT_EQ(table.exitCode, 0) << table.err;
    EXPECT_EQ(table.out, utf8File({"Name\tL*\ta*\tb*", "1\t43\t56\t16"}));

    ProcessResult check = run({"--check", "--all-names", input, "-"});
    // Under --check a warning turns the exit code into 4 even though the report is complete; the
    // CSV run below ends with 0 on the same data.
    EXPECT_EQ(check.exitCode, 4);
    // Expected twice: on standard error after the line number, and in the Warnings column of the
    // report.
    const std::string finding = "Lab 43 56 16 differs from its spectrum's 43.56 56.33 16.75 by \u0394E 0.9";
    EXPECT_EQ(check.err, "pigmora-convert: warning: " + input + ": line 18: " + finding + "\n");
    // The leading newline makes sure the row starts with 18 and not with a longer number. The two
    // tabs after 16 enclose an empty Condition column, as no M condition is reported for this
    // file.
    EXPECT_TRUE(check.out.ends_with("\n18\t1\t43\t56\t16\t\t#B82F4F\tin\t" + finding + "\n")) << check.out;

    ProcessResult csv = run({"--all-names", "--quiet", input, out("out.csv")});
    EXPECT_EQ(csv.exitCode, 0);
    EXPECT_EQ(readFile(out("out.csv")), utf8File({"1,43,56,16"}));
}

TEST_F(RealFileTest, SpectrolinoCgatsIsComputedFromItsSpectra)
{
    const std::string input = file("xrite-spectrolino-no-cgats-line-sampleid-name-nm380-crlf.txt");
    // Written once, in the tab-separated form of --table; the CSV lines are derived from these
    // further down, so a corrected value needs changing in one place.
    const std::vector<std::string> rows = {
        "X1\t6.49\t-0.21\t-0.06",   "X2\t6.57\t-0.28\t0.01",    "X3\t6.52\t-0.14\t0.10",
        "X4\t49.49\t-0.87\t4.75",   "X5\t49.53\t-0.86\t4.75",   "X6\t49.54\t-0.86\t4.78",
        "X7\t95.89\t-3.21\t15.10",  "X8\t95.97\t-3.24\t15.04",  "X9\t95.99\t-3.24\t14.99",
        "X10\t96.03\t-3.25\t14.99"};
    ProcessResult table = run({"--table", input, "-"});
    EXPECT_EQ(table.exitCode, 0) << table.err;
    std::vector<std::string> tableLines{"Name\tL*\ta*\tb*"};
    tableLines.insert(tableLines.end(), rows.begin(), rows.end());
    EXPECT_EQ(table.out, utf8File(tableLines));

    ProcessResult csv = run({"--all-names", input, out("out.csv")});
    EXPECT_EQ(csv.exitCode, 0);
    // Nothing to warn about: with no Lab values in the file, there is nothing the spectra could
    // disagree with.
    EXPECT_EQ(csv.err, "");
    std::vector<std::string> lines;
    // "X1\t6.49\t-0.21\t-0.06" becomes "X1,6.49,-0.21,-0.06". A plain replacement is enough
    // because these names and numbers hold no comma. The CSV has no heading line, so the rows are
    // all of it.
    for (const std::string &row : rows)
        lines.push_back(replaced(row, "\t", ","));
    EXPECT_EQ(readFile(out("out.csv")), utf8File(lines));
}

TEST_F(RealFileTest, TwoPantoneSwatchesConvertAsTheyAre)
{
    const std::string input = file("ase-two-pantone-lab-spot-no-groups.ase");
    ProcessResult table = run({"--table", input, "-"});
    EXPECT_EQ(table.exitCode, 0) << table.err;
    EXPECT_EQ(table.out, utf8File({"Name\tL*\ta*\tb*", "PANTONE Yellow C\t89.02\t-1.00\t111.00",
                                   "PANTONE Orange 021 C\t60.78\t66.00\t85.00"}));
    // Both names begin with PANTONE, so this form is written without --all-names, one line per
    // swatch in the order of the file.
    ProcessResult special = run({"--form", "special", input, out("specialColors")});
    EXPECT_EQ(special.exitCode, 0);
    EXPECT_EQ(special.err, "");
    EXPECT_EQ(readFile(out("specialColors")),
              utf8File({"SPOTCOLOR_NAME:PANTONE Yellow C; D50_LAB:89.02,-1.00,111.00",
                        "SPOTCOLOR_NAME:PANTONE Orange 021 C; D50_LAB:60.78,66.00,85.00"}));
}

TEST_F(RealFileTest, MixedSwatchesKeepTheLabOneAndSayWhatWasPassedOver)
{
    const std::string input = file("ase-mixed-rgb-cmyk-lab-gray-types.ase");
    // The one Lab swatch is named "LAB"; --table lists it without --all-names, and the six colours
    // of other kinds do not appear.
    ProcessResult table = run({"--table", input, "-"});
    EXPECT_EQ(table.exitCode, 0) << table.err;
    EXPECT_EQ(table.out, utf8File({"Name\tL*\ta*\tb*", "LAB\t39.00\t19.68\t-61.24"}));

    // The counts are given per colour model and joined into one sentence, with the plural
    // "colours" for the six together, unlike the single RGB colour in kRgbPassedOver.
    const std::string warning = "pigmora-convert: warning: " + input
                               + ": 4 RGB, 1 CMYK and 1 Gray colours passed over: only Lab colours can be "
                                 "converted\n";
    // Has to come before the --all-names run: that one creates out.csv, and the check that a
    // failed run leaves no file would then fail.
    ProcessResult pantoneOnly = run({input, out("out.csv")});
    EXPECT_EQ(pantoneOnly.exitCode, 1);
    EXPECT_TRUE(contains(pantoneOnly.err, "--all-names converts every name")) << pantoneOnly.err;
    EXPECT_FALSE(exists(out("out.csv")));

    ProcessResult allNames = run({"--all-names", input, out("out.csv")});
    EXPECT_EQ(allNames.exitCode, 0);
    EXPECT_EQ(allNames.err, warning);
    EXPECT_EQ(readFile(out("out.csv")), utf8File({"LAB,39.00,19.68,-61.24"}));
}

} // namespace
