/*
 * Checks how CGATS measurement text becomes rows of a name and L*a*b* values, and which findings
 * or errors go with them. Apart from two fixture files, the inputs are strings put together here,
 * split into lines and handed to readCgats; isCgatsFile is tried on its own and again before each
 * fixture is read. Expected rows and messages carry line numbers counted from 1 in the input, so a
 * line added to an input, or to a shared format constant, shifts the numbers expected after it.
 * The tests go from recognition and field splitting to the choice between written and computed
 * values, then to failures, counts and measurement conditions.
 */
#include "core/read/cgats.h"
#include "tests/support/lines.h"

#include "readertest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pigmora;
using pigmora::test::expectFailure;

namespace {

// Leaving out the second argument asks for no particular condition, which is not the same as
// asking for M1: a file that names no condition gives a finding only when one was asked for.
ImportedTable read(const std::string &text, std::optional<MeasurementCondition> chosen = std::nullopt)
{
    // The split lines are a named local, so they live until readCgats has returned.
    const test::SplitLines lines(text);
    return readCgats(lines, chosen);
}

using Row = test::ExpectedRow;

// RowPlace::Line is fixed here, so the number in every expected row of these tests is the line of
// the input the row was read from. The qualified call reaches the shared helper rather than this
// wrapper.
void expectRows(const ImportedTable &table, const std::vector<Row> &expected)
{
    test::expectRows(table, expected, test::RowPlace::Line);
}

std::vector<std::string> texts(const std::vector<ImportedFinding> &findings)
{
    std::vector<std::string> result;
    for (const ImportedFinding &f : findings)
        result.push_back("line " + std::to_string(f.line) + ": " + f.text);
    return result;
}

// A flat spectrum is the perfect reflector scaled: Y = 100 R and a* = b* = 0,
// so R = 0.18 gives L* = 116 * 0.18^(1/3) - 16 = 49.496, written 49.50.
// Eight values 400-680 nm every 40 nm are the fewest that are enough.
const std::string kGreyFields = "nm400\tnm440\tnm480\tnm520\tnm560\tnm600\tnm640\tnm680";
// Must hold as many values as kGreyFields has names, eight, since the two are pasted into the
// format and the row of the same input and a row with another count is refused.
const std::string kGreyValues = "0.18\t0.18\t0.18\t0.18\t0.18\t0.18\t0.18\t0.18";

TEST(CgatsRecognition, NeedsBeginDataFormatWithinTwoHundredLinesAndBeginDataAfterIt)
{
    const auto padded = [](int blankLines, const std::string &rest) {
        std::string text = "CGATS.17\n";
        for (int i = 0; i < blankLines; ++i)
            text += "ORIGINATOR\t\"x\"\n";
        return text + rest;
    };
    // The marker BEGIN_DATA_FORMAT has to stay the first line of this block, because the padded
    // cases count on it to sit exactly on the limit.
    const std::string block = "BEGIN_DATA_FORMAT\nSAMPLE_ID\nEND_DATA_FORMAT\nBEGIN_DATA\n1\nEND_DATA\n";
    // The refused cases each keep something that looks right. "marker with more on its line" and
    // "longer keyword" still have a BEGIN_DATA line after the format line, so it is the format
    // marker, which must be alone and whole, that decides. The case without BEGIN_DATA after the
    // format has one before it, which shows that the order counts and not mere presence.
    const struct {
        const char *what;
        std::string text;
        bool cgats;
    } cases[] = {
        {"identifier first", "CGATS.17\n" + block, true},
        {"keyword first, no identifier", "LGOROWLENGTH\t10\n" + block, true},
        {"markers indented with a comment", "IT8.7/2\n  BEGIN_DATA_FORMAT # fields\nSAMPLE_ID\n"
                                            "END_DATA_FORMAT\n\tBEGIN_DATA\n1\nEND_DATA\n", true},
        {"format on line 200", padded(198, block), true},
        {"format on line 201", padded(199, block), false},
        {"no BEGIN_DATA after the format", "BEGIN_DATA\nBEGIN_DATA_FORMAT\nSAMPLE_ID\nEND_DATA_FORMAT\n", false},
        {"marker with more on its line", "BEGIN_DATA_FORMAT SAMPLE_ID\nBEGIN_DATA\n", false},
        {"longer keyword", "BEGIN_DATA_FORMATS\nBEGIN_DATA\n", false},
        {"text table", "Name\tL*\ta*\tb*\nPANTONE 100 C\t92.8\t-4.05\t61.68\n", false},
    };
    for (const auto &c : cases) {
        const test::SplitLines lines(c.text);
        EXPECT_EQ(isCgatsFile(lines), c.cgats) << c.what;
    }
}

// Fields split on runs of TABs and spaces; a quoted field keeps its blanks
// and loses its quotes. A reader that splits on single TABs sees an empty
// field name between two TABs and shifts every value after it by one.
TEST(CgatsFields, SplitOnRunsOfBlanksWithQuotedFieldsWhole)
{
    const ImportedTable table = read("CGATS.17\n"
                                     "BEGIN_DATA_FORMAT\n"
                                     "SAMPLE_ID \t\t SAMPLE_NAME   LAB_L\tLAB_A\n"
                                     "LAB_B\n"
                                     "END_DATA_FORMAT\n"
                                     "BEGIN_DATA\n"
                                     "1\t\"PANTONE 100 C\"  \"92,8\"\t-4.05   61.68\n"
                                     "\n"
                                     "2   \"tab\there\"\t50\t0\t0\t\n"
                                     "END_DATA\n");
    expectRows(table, {{"PANTONE 100 C", "92,8", "-4.05", "61.68", 7}, {"tab here", "50", "0", "0", 9}});
    EXPECT_TRUE(table.findings.empty());
    EXPECT_TRUE(table.conditions.empty());
}

// The columns stand in the reverse of the order of preference, so a reader that took the first
// name column would give "a" for the first row instead of "c". A quoted empty field still fills
// its column: in the second row SAMPLE_NAME is empty, SAMPLE_ID gives "b", and 1 2 3 stay under
// the LAB fields.
TEST(CgatsFields, NameIsTheFirstOfSampleNameSampleIdAndSampleIdThatIsNotEmpty)
{
    const ImportedTable table = read("BEGIN_DATA_FORMAT\n"
                                     "SampleID SAMPLE_ID SAMPLE_NAME LAB_L LAB_A LAB_B\n"
                                     "END_DATA_FORMAT\n"
                                     "BEGIN_DATA\n"
                                     "a b c 1 2 3\n"
                                     "a b \"\" 1 2 3\n"
                                     "a \"\" \"\" 1 2 3\n"
                                     "END_DATA\n");
    expectRows(table, {{"c", "1", "2", "3", 5}, {"b", "1", "2", "3", 6}, {"a", "1", "2", "3", 7}});

    const ImportedTable onlySampleId = read("BEGIN_DATA_FORMAT\nSampleID LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\n"
                                            "BEGIN_DATA\nX1 1 2 3\nEND_DATA\n");
    expectRows(onlySampleId, {{"X1", "1", "2", "3", 5}});
}

// Which values a row gets, by what its data set says of its L*a*b*.
struct ValuesCase {
    // Becomes the last part of the test's name, so it has to be unique within the list and made of
    // letters, digits and underscores only, as GoogleTest requires.
    const char *what;
    std::string keywords; // the lines before BEGIN_DATA_FORMAT
    // Whether the grey spectrum is added beside the written Lab, to the format and the row alike.
    bool spectrum;
    std::vector<std::string> expected; // L, a, b
};

class CgatsValuesTest : public testing::TestWithParam<ValuesCase> {};

// The written Lab 43 56 16 and the grey spectrum's 49.50 0.00 0.00 are far apart on purpose, so
// the result shows which source was used. Findings about that difference are not looked at here;
// WrittenLabIsCheckedAgainstItsSpectrum covers them.
TEST_P(CgatsValuesTest, RowTakesWrittenOrComputedLab)
{
    const ValuesCase &c = GetParam();
    // Names and values are added under the same condition, which keeps the row as long as its
    // format: 4 fields without the spectrum, 12 with it.
    const std::string text = c.keywords + "BEGIN_DATA_FORMAT\nSAMPLE_NAME LAB_L LAB_A LAB_B"
                             + (c.spectrum ? "\t" + kGreyFields : "") + "\nEND_DATA_FORMAT\nBEGIN_DATA\nP1 43 56 16"
                             + (c.spectrum ? "\t" + kGreyValues : "") + "\nEND_DATA\n";
    const ImportedTable table = read(text);
    // Stops the test here if the count is wrong, since the next line indexes the first row.
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ((std::vector<std::string>{table.rows[0].L, table.rows[0].a, table.rows[0].b}), c.expected);
}

const std::vector<std::string> kWritten = {"43", "56", "16"};
// The text for R = 0.18 at every wavelength. Computed values have two decimals, so a* and b* are
// "0.00" where a written zero would stay "0".
const std::vector<std::string> kFromSpectrum = {"49.50", "0.00", "0.00"};

// With a spectrum present, the written values are kept only if the file says both D50 and 2
// degrees, in whichever keywords, or starts with the CTI3 identifier. One half alone, or another
// illuminant or observer, sends the row to its spectrum. Without a spectrum the written values
// stand as long as nothing said contradicts D50/2°; a contradiction is an error, tested among the
// failures.
INSTANTIATE_TEST_SUITE_P(
    Cases, CgatsValuesTest,
    testing::Values(
        ValuesCase{"weightingFunction", "CGATS.17\nWEIGHTING_FUNCTION \"ILLUMINANT, D50\"\n"
                                        "WEIGHTING_FUNCTION \"OBSERVER, 2 degree\"\n", true, kWritten},
        ValuesCase{"weightingFunctionAnySpacing", "WEIGHTING_FUNCTION\t\"ILLUMINANT,D50\"\n"
                                                  "WEIGHTING_FUNCTION \"  OBSERVER ,  2_Degree \"\n", true, kWritten},
        ValuesCase{"illuminantAndObserver", "ILLUMINANT D50\nOBSERVER 2\n", true, kWritten},
        ValuesCase{"illuminationNameAndObserverAngle", "ILLUMINATION_NAME \"D50\"\nOBSERVER_ANGLE \"2\"\n", true,
                   kWritten},
        ValuesCase{"cti3Identifier", "CTI3   \nDESCRIPTOR \"x\"\n", true, kWritten},
        // Repeated keywords: the last one counts.
        ValuesCase{"lastIlluminantIsD50", "ILLUMINANT D65\nILLUMINANT D50 # corrected\nOBSERVER 2\n", true, kWritten},
        ValuesCase{"lastIlluminantIsD65", "ILLUMINANT D50\nILLUMINANT D65\nOBSERVER 2\n", true, kFromSpectrum},
        ValuesCase{"tenDegreeObserver", "ILLUMINANT D50\nOBSERVER_ANGLE 10\n", true, kFromSpectrum},
        // Only half said: not D50/2°, so the spectrum is the surer.
        ValuesCase{"illuminantOnly", "ILLUMINANT D50\n", true, kFromSpectrum},
        ValuesCase{"nothingSaid", "CGATS.17\n", true, kFromSpectrum},
        // With nothing else to go by, the CGATS default D50/2° holds.
        ValuesCase{"nothingSaidNoSpectrum", "CGATS.17\n", false, kWritten},
        ValuesCase{"illuminantOnlyNoSpectrum", "ILLUMINANT D50\n", false, kWritten}),
    [](const testing::TestParamInfo<ValuesCase> &info) { return std::string(info.param.what); });

// The same colour must come out whether the wavelength is part of the field name or a value of its
// own. The pairs use another grid, seven points from 400 to 700 nm every 50 nm, but a flat
// spectrum gives 49.50 0.00 0.00 on either.
TEST(CgatsValues, SpectrumFieldsOfEveryNamingGiveTheSameColour)
{
    const std::string grey = "0.18 0.18 0.18 0.18 0.18 0.18 0.18 0.18";
    // In this form all fields share two names and the wavelength stands in the row, so the seven
    // repeats need fourteen values, each wavelength directly followed by its reflectance.
    std::string pairs;
    for (int i = 0; i < 7; ++i)
        pairs += " SPECTRAL_NM SPECTRAL_DEC";
    const struct {
        const char *what;
        std::string fields;
        std::string values;
    } cases[] = {
        {"nm", kGreyFields, kGreyValues},
        {"spectralNm", "SPECTRAL_NM_400 SPECTRAL_NM_440 SPECTRAL_NM_480 SPECTRAL_NM_520 SPECTRAL_NM_560 "
                       "SPECTRAL_NM_600 SPECTRAL_NM_640 SPECTRAL_NM_680", grey},
        {"spectral", "SPECTRAL_400 SPECTRAL_440 SPECTRAL_480 SPECTRAL_520 SPECTRAL_560 SPECTRAL_600 SPECTRAL_640 "
                     "SPECTRAL_680", grey},
        // Out of order: each value goes with its own wavelength.
        {"specShuffled", "SPEC_680 SPEC_400 SPEC_440 SPEC_480 SPEC_520 SPEC_560 SPEC_600 SPEC_640",
         "0.18 0.18 0.18 0.18 0.18 0.18 0.18 0.18"},
        {"pairs", pairs, "400 0.18 450 0.18 500 0.18 550 0.18 600 0.18 650 0.18 700 0.18"},
        {"pairsWithDecimalCommaOutOfOrder", pairs, "700 0,18 400 0,18 450 0,18 500 0,18 550 0,18 600 0,18 650 0,18"},
        {"decimalComma", kGreyFields, "0,18 0,18 0,18 0,18 0,18 0,18 0,18 0,18"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = "BEGIN_DATA_FORMAT\nSAMPLE_ID " + c.fields + "\nEND_DATA_FORMAT\nBEGIN_DATA\nG "
                                 + c.values + "\nEND_DATA\n";
        expectRows(read(text), {{"G", "49.50", "0.00", "0.00", 5}});
    }
}

TEST(CgatsValues, SpectraAboveOneAndAHalfAreReadAsPercentages)
{
    // The dark row alone would pass for a 0-1 spectrum; the file's other row
    // shows the scale. 0.9 % is R = 0.009: L* = 903.3 * 0.009 = 8.13.
    const ImportedTable table = read("BEGIN_DATA_FORMAT\nSAMPLE_ID " + kGreyFields + "\nEND_DATA_FORMAT\n"
                                     "BEGIN_DATA\n"
                                     "dark 0.9 0.9 0.9 0.9 0.9 0.9 0.9 0.9\n"
                                     "grey 18 18 18 18 18 18 18 18\n"
                                     "END_DATA\n");
    expectRows(table, {{"dark", "8.13", "0.00", "0.00", 5}, {"grey", "49.50", "0.00", "0.00", 6}});
    EXPECT_EQ(texts(table.findings),
              (std::vector<std::string>{"line 6: spectral values read on a 0\u2013100 scale, as this line holds "
                                        "\"18\", above 1.5"}));
}

TEST(CgatsValues, WrittenLabIsCheckedAgainstItsSpectrum)
{
    // Against 49.50 0.00 0.00: 50 is exactly 0.5 away, not more; 50.1 is 0.6.
    const ImportedTable table = read("ILLUMINANT D50\nOBSERVER 2\n"
                                     "BEGIN_DATA_FORMAT\nSAMPLE_ID LAB_L LAB_A LAB_B " + kGreyFields + "\n"
                                     "END_DATA_FORMAT\nBEGIN_DATA\n"
                                     "same 49,5 0 0 " + kGreyValues + "\n"
                                     "edge 50 0 0 " + kGreyValues + "\n"
                                     "off 50,1 0 0 " + kGreyValues + "\n"
                                     "word x 0 0 " + kGreyValues + "\n"
                                     "END_DATA\n");
    // The comparison uses the computed Lab as rounded to two decimals. For the edge row that is 50
    // - 49.50 = 0.50, which is not above the limit; against the unrounded 49.496 it would be 0.504
    // and give a finding. The last row's "x" is no number, so there is nothing to compare and it
    // is passed on as written.
    expectRows(table, {{"same", "49,5", "0", "0", 7},
                       {"edge", "50", "0", "0", 8},
                       {"off", "50,1", "0", "0", 9,
                        {"Lab 50,1 0 0 differs from its spectrum's 49.50 0.00 0.00 by \u0394E 0.6"}},
                       {"word", "x", "0", "0", 10}});
}

// Two values, one of them "n/a", would be an error if the colour had to come from them. Here the
// file declares D50/2°, the spectrum serves only as a check, and a check that cannot be made must
// not cost the row.
TEST(CgatsValues, SpectrumThatCannotBeCheckedLeavesWrittenLabAlone)
{
    const ImportedTable table = read("ILLUMINANT D50\nOBSERVER 2\n"
                                     "BEGIN_DATA_FORMAT\nSAMPLE_ID LAB_L LAB_A LAB_B nm400 nm410\n"
                                     "END_DATA_FORMAT\nBEGIN_DATA\nshort 50 0 0 0.1 n/a\nEND_DATA\n");
    expectRows(table, {{"short", "50", "0", "0", 7}});
}

struct FailureCase {
    // Used as the test's name, under the same limits as in ValuesCase.
    const char *what;
    std::string text;
    std::string message;
};

// Empty because it only carries the parameter; the input and the expected message are all a case
// needs.
class CgatsFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(CgatsFailureTest, NamesTheLineAndWhatIsWrong)
{
    // The table is dropped, as only the exception counts. No condition is asked for, so these
    // errors do not depend on the choice of one.
    expectFailure<CgatsReadError>([&] { read(GetParam().text); }, GetParam().message);
}

const std::string kLabFormat = "BEGIN_DATA_FORMAT\nSAMPLE_ID LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\n";
const std::string kGreyFormat = "BEGIN_DATA_FORMAT\nSAMPLE_ID " + kGreyFields + "\nEND_DATA_FORMAT\n";

// The line in a message is where the fault shows: the row for a bad value, BEGIN_DATA for data cut
// short, the format's first line for missing fields, and no line at all if the file has no data
// set. The spectrum cases each break one rule and keep the others. 400 to 800 nm every 100 nm
// covers the range evenly but has 5 values; 420 to 720 nm every 60 nm has 6 but starts too late.
// nm400 beside SPEC_400 shows that different namings still mean one wavelength.
INSTANTIATE_TEST_SUITE_P(
    Cases, CgatsFailureTest,
    testing::Values(
        FailureCase{"labUnderAnotherObserver",
                    "ILLUMINANT D50\nOBSERVER 10 degree\n" + kLabFormat + "BEGIN_DATA\nA 1 2 3\nEND_DATA\n",
                    "line 7: LAB_* are D50/10\u00b0: no spectrum to compute D50/2\u00b0 from"},
        FailureCase{"labUnderAnotherIlluminant",
                    "ILLUMINATION_NAME \"D65\"\nOBSERVER_ANGLE \"10\"\n" + kLabFormat
                        + "BEGIN_DATA\nA 1 2 3\nEND_DATA\n",
                    "line 7: LAB_* are D65/10\u00b0: no spectrum to compute D50/2\u00b0 from"},
        FailureCase{"fewerFields", kLabFormat + "BEGIN_DATA\nA 1 2\nEND_DATA\n",
                    "line 5: 3 fields where the data format (line 1) names 4: each row needs one value for each "
                    "field"},
        FailureCase{"moreFields", kLabFormat + "BEGIN_DATA\nA 1 2 3 4\nEND_DATA\n",
                    "line 5: 5 fields where the data format (line 1) names 4: each row needs one value for each "
                    "field"},
        FailureCase{"noNameField",
                    "BEGIN_DATA_FORMAT\nLAB_L LAB_A LAB_B\nEND_DATA_FORMAT\nBEGIN_DATA\n1 2 3\nEND_DATA\n",
                    "line 1: the data format has no SAMPLE_NAME, SAMPLE_ID or SampleID field: the colours have no "
                    "names"},
        FailureCase{"emptyName", kLabFormat + "BEGIN_DATA\n\"\" 1 2 3\nEND_DATA\n",
                    "line 5: the row has no name: its SAMPLE_NAME, SAMPLE_ID and SampleID fields are empty or "
                    "missing"},
        FailureCase{"noColourFields",
                    "BEGIN_DATA_FORMAT\nSAMPLE_ID CMYK_C\nEND_DATA_FORMAT\nBEGIN_DATA\nA 100\nEND_DATA\n",
                    "line 1: the data format has no LAB_L, LAB_A, LAB_B and no spectral fields: there is no colour "
                    "to convert"},
        FailureCase{"partOfLab", "BEGIN_DATA_FORMAT\nSAMPLE_ID LAB_L LAB_A\nEND_DATA_FORMAT\nBEGIN_DATA\nA 1 2\n"
                                 "END_DATA\n",
                    "line 1: the data format has only some of LAB_L, LAB_A and LAB_B; a colour needs all three"},
        FailureCase{"cutShort", kLabFormat + "BEGIN_DATA\nA 1 2 3\n",
                    "line 4: BEGIN_DATA has no END_DATA: the file may be cut short"},
        FailureCase{"noEndDataFormat", "BEGIN_DATA_FORMAT\nSAMPLE_ID LAB_L LAB_A LAB_B\nBEGIN_DATA\nA 1 2 3\n"
                                       "END_DATA\n",
                    "line 1: BEGIN_DATA_FORMAT has no END_DATA_FORMAT before line 3"},
        FailureCase{"dataWithoutFormat", "CGATS.17\nBEGIN_DATA\nA 1 2 3\nEND_DATA\n",
                    "line 2: BEGIN_DATA without a BEGIN_DATA_FORMAT \u2026 END_DATA_FORMAT before it: the values "
                    "have no field names"},
        FailureCase{"emptyFormat", "BEGIN_DATA_FORMAT\nEND_DATA_FORMAT\nBEGIN_DATA\nEND_DATA\n",
                    "line 2: the data format between lines 1 and 2 names no fields"},
        FailureCase{"noDataSet", "CGATS.17\nORIGINATOR x\n",
                    "the file has no BEGIN_DATA_FORMAT \u2026 END_DATA block: it is no CGATS measurement file"},
        FailureCase{"unclosedQuote", kLabFormat + "BEGIN_DATA\n\"A 1 2 3\nEND_DATA\n",
                    "line 5: a quoted field has no closing quote on its line"},
        FailureCase{"unclosedKeywordQuote", "ORIGINATOR \"X-Rite\n" + kLabFormat + "BEGIN_DATA\nA 1 2 3\nEND_DATA\n",
                    "line 1: the value of ORIGINATOR has no closing quote on its line"},
        FailureCase{"endDataAlone", "CGATS.17\nEND_DATA\n" + kLabFormat + "BEGIN_DATA\nA 1 2 3\nEND_DATA\n",
                    "line 2: END_DATA without the BEGIN line that opens it"},
        FailureCase{"quoteRunsIntoText", kLabFormat + "BEGIN_DATA\n\"A\"B 1 2 3\nEND_DATA\n",
                    "line 5: the quoted field \"A\" is followed by \"B\" without a blank: fields are separated by "
                    "TABs or spaces"},
        FailureCase{"spectrumValueNoNumber", kGreyFormat + "BEGIN_DATA\nA 0.1 0.1 0.1 0.1 - 0.1 0.1 0.1\n"
                                                           "END_DATA\n",
                    "line 5: spectrum value \"-\" is not a number"},
        FailureCase{"spectrumTooShort",
                    "BEGIN_DATA_FORMAT\nSAMPLE_ID nm400 nm500 nm600 nm700 nm800\nEND_DATA_FORMAT\nBEGIN_DATA\n"
                    "A 0.1 0.1 0.1 0.1 0.1\nEND_DATA\n",
                    "line 5: its spectrum has 5 values; at least 6 are needed"},
        FailureCase{"spectrumMissesBlue",
                    "BEGIN_DATA_FORMAT\nSAMPLE_ID nm420 nm480 nm540 nm600 nm660 nm720\nEND_DATA_FORMAT\n"
                    "BEGIN_DATA\nA 0.1 0.1 0.1 0.1 0.1 0.1\nEND_DATA\n",
                    "line 5: spectrum covers 420\u2013720 nm; 400\u2013680 nm at least is needed"},
        FailureCase{"spectrumUneven",
                    "BEGIN_DATA_FORMAT\nSAMPLE_ID nm400 nm450 nm500 nm550 nm600 nm700\nEND_DATA_FORMAT\n"
                    "BEGIN_DATA\nA 0.1 0.1 0.1 0.1 0.1 0.1\nEND_DATA\n",
                    "line 5: the spectrum is not evenly spaced: 50 nm from 400 to 450 nm, 100 nm from 600 to "
                    "700 nm"},
        FailureCase{"spectrumTwiceAtOneWavelength",
                    "BEGIN_DATA_FORMAT\nSAMPLE_ID nm400 SPEC_400 nm450 nm500 nm550 nm600 nm650 nm700\n"
                    "END_DATA_FORMAT\nBEGIN_DATA\nA 0.1 0.1 0.1 0.1 0.1 0.1 0.1 0.1\nEND_DATA\n",
                    "line 5: two spectral values for 400 nm"},
        FailureCase{"pairWithoutValue",
                    "BEGIN_DATA_FORMAT\nSAMPLE_ID SPECTRAL_NM SPECTRAL_NM SPECTRAL_DEC\nEND_DATA_FORMAT\n"
                    "BEGIN_DATA\nA 400 410 0.1\nEND_DATA\n",
                    "line 5: SPECTRAL_NM (field 2) is not followed by its SPECTRAL_DEC"}),
    [](const testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.what); });

// A wrong count is only a finding, so both rows are still delivered. NUMBER_OF_SETS is held
// against the rows between BEGIN_DATA and END_DATA, here 2, not against the number of data sets,
// and the comment after its value is cut off before the 3 is read.
TEST(CgatsFindings, CountsThatDisagreeWithWhatWasRead)
{
    const ImportedTable table = read("CGATS.17\nNUMBER_OF_FIELDS 5\n" + kLabFormat
                                     + "NUMBER_OF_SETS\t3 # planned\nBEGIN_DATA\nA 1 2 3\nB 4 5 6\nEND_DATA\n");
    expectRows(table, {{"A", "1", "2", "3", 8}, {"B", "4", "5", "6", 9}});
    EXPECT_EQ(texts(table.findings),
              (std::vector<std::string>{"line 2: NUMBER_OF_FIELDS is 5, but the data format of line 3 names 4 fields",
                                        "line 6: NUMBER_OF_SETS is 3, but the data of line 7 holds 2 rows"}));
}

// Three data sets of one patch chart: M0 and M2 measured every patch, M1
// missed B and has C, which the others lack. Rows follow the order names
// first appear (A, B, C); each takes the chosen condition where the name
// has it, else the first of M1, M0, M2, M3 that has it.
const std::string kThreeConditions = "CGATS.17\n"
                                     "MEASUREMENT_CONDITION \"M0\"\n" + kLabFormat + "BEGIN_DATA\n"
                                     "A 10 0 0\n"  // line 7
                                     "B 20 0 0\n"  // line 8
                                     "END_DATA\n"
                                     "MEASUREMENT_CONDITION M1 # D50\n" + kLabFormat + "BEGIN_DATA\n"
                                     "A 11 0 0\n"  // line 15
                                     "C 31 0 0\n"  // line 16
                                     "END_DATA\n"
                                     "MEASUREMENT_SOURCE \"Illumination=D50\tFilter=M2\"\n" + kLabFormat
                                     + "BEGIN_DATA\n"
                                     "B 22 0 0\n"  // line 23
                                     "A 12 0 0\n"  // line 24
                                     "END_DATA\n";

TEST(CgatsConditions, EachRowTakesTheChosenConditionElseTheDefaultOrder)
{
    using enum MeasurementCondition;
    const ImportedTable byDefault = read(kThreeConditions);
    EXPECT_EQ(byDefault.conditions, (std::vector<MeasurementCondition>{M0, M1, M2}));
    expectRows(byDefault, {{"A", "11", "0", "0", 15},
                           {"B", "20", "0", "0", 8, {"no M1 measurement of this colour: M0 used"}},
                           {"C", "31", "0", "0", 16}});
    // A row reports the condition its values came from, which for B is not the one preferred.
    EXPECT_EQ(byDefault.rows[0].condition, M1);
    EXPECT_EQ(byDefault.rows[1].condition, M0);
    EXPECT_TRUE(byDefault.findings.empty());

    // The M2 set lists B before A, yet A still comes first: the order of rows comes from the first
    // appearance of each name in the file, not from the data set chosen.
    const ImportedTable m2 = read(kThreeConditions, M2);
    expectRows(m2, {{"A", "12", "0", "0", 24},
                    {"B", "22", "0", "0", 23},
                    {"C", "31", "0", "0", 16, {"no M2 measurement of this colour: M1 used"}}});
    EXPECT_EQ(m2.rows[0].condition, M2);

    // C is missing from the M0 set too, and the fallback is M1, the first in the default order
    // that has it.
    const ImportedTable m0 = read(kThreeConditions, M0);
    expectRows(m0, {{"A", "10", "0", "0", 7},
                    {"B", "20", "0", "0", 8},
                    {"C", "31", "0", "0", 16, {"no M0 measurement of this colour: M1 used"}}});

    const ImportedTable m3 = read(kThreeConditions, M3);
    EXPECT_EQ(texts(m3.findings), (std::vector<std::string>{"line 0: the file holds no M3 measurements: M1 used"}));
    EXPECT_EQ(m3.rows.size(), 3u);
    EXPECT_EQ(m3.rows[0].L, "11");
}

TEST(CgatsConditions, OneDataSetHasItsConditionOrNone)
{
    using enum MeasurementCondition;
    // The only data set is M2 while M1 is asked for. The values are used all the same and the row
    // is marked M2, so a caller can tell what it really got.
    const ImportedTable filter = read("FILTER M2\n" + kLabFormat + "BEGIN_DATA\nA 1 2 3\nEND_DATA\n", M1);
    EXPECT_EQ(filter.conditions, std::vector<MeasurementCondition>{M2});
    EXPECT_EQ(filter.rows.at(0).condition, M2);
    EXPECT_TRUE(filter.rows.at(0).findings.empty()); // the whole file says it once
    EXPECT_EQ(texts(filter.findings), (std::vector<std::string>{"line 0: the file holds no M1 measurements: M2 used"}));

    // "Filter=No" names none of M0-M3, nor does a value naming two.
    for (const char *keyword : {"MEASUREMENT_SOURCE \"Illumination=D65 Filter=No\"\n",
                                "MEASUREMENT_CONDITION \"M1 or M2\"\n"}) {
        // Without a recognised condition the row is still read and its condition stays empty. The
        // finding differs from the one for a missing M3: the file may hold M1 values, but nothing
        // in it says so.
        const ImportedTable none = read(keyword + kLabFormat + "BEGIN_DATA\nA 1 2 3\nEND_DATA\n", M1);
        EXPECT_TRUE(none.conditions.empty()) << keyword;
        EXPECT_EQ(none.rows.at(0).condition, std::nullopt);
        EXPECT_EQ(texts(none.findings),
                  (std::vector<std::string>{"line 0: the file names no measurement condition, so M1 could not be "
                                            "chosen"}));
    }
}

TEST(CgatsConditions, DataSetsWithoutConditionsFollowInFileOrder)
{
    // The second data set repeats A under the same (unnamed) condition, and
    // a third holds no colour at all.
    const ImportedTable table = read(kLabFormat + "BEGIN_DATA\nA 1 0 0\nA 2 0 0\nEND_DATA\n"  // lines 5, 6
                                     + kLabFormat + "BEGIN_DATA\nB 3 0 0\nA 4 0 0\nEND_DATA\n"  // lines 12, 13
                                     "BEGIN_DATA_FORMAT\nSAMPLE_ID RGB_R\nEND_DATA_FORMAT\nBEGIN_DATA\nA 255\n"
                                     "END_DATA\n");
    expectRows(table, {{"A", "1", "0", "0", 5, {"measured again on line 13, in a data set of the same condition; "
                                                "the first is used"}},
                       {"A", "2", "0", "0", 6},
                       {"B", "3", "0", "0", 12}});
    EXPECT_EQ(texts(table.findings), (std::vector<std::string>{"line 15: this data set has no LAB_L, LAB_A, LAB_B "
                                                               "or spectral fields: passed over"}));

    // A data set that names no condition serves the names the others lack.
    const ImportedTable mixed = read("MEASUREMENT_CONDITION M1\n" + kLabFormat + "BEGIN_DATA\nA 1 0 0\nEND_DATA\n"
                                     + kLabFormat + "BEGIN_DATA\nB 2 0 0\nEND_DATA\n");
    expectRows(mixed, {{"A", "1", "0", "0", 6},
                       {"B", "2", "0", "0", 12, {"no M1 measurement of this colour: taken from the data set of "
                                                 "line 8, which names no condition"}}});
}

// The ColorPort export: one patch (CMYK 0 0 0 100), written Lab 43 56 16,
// and a 36-value spectrum 380-730 nm. Declared D50/2° by its
// WEIGHTING_FUNCTION lines, so the row keeps 43 56 16. The spectrum gives
// 43.56 56.33 16.75: worked out apart from this program by a short Python
// calculation of the CIE 167 Sprague interpolation to 5 nm, end values held
// over 360-830 nm, sums with the CIE 15 D50 and 1931 2° tables and the
// CIE 15 L*a*b* formulas (unrounded 43.56033 56.32857 16.75116); the same
// figures the file's notes give. ΔE between 43 56 16 and 43.56 56.33 16.75
// is sqrt(0.56² + 0.33² + 0.75²) = 0.992, written cut to 0.9.
TEST(CgatsRealFiles, ColorPortPatchKeepsItsTruncatedLabWithAFinding)
{
    // Comes back empty when the real files are not at hand, so the skip check has to stay before
    // the first use of *bytes.
    const std::optional<std::string> bytes = test::realFixture("cgats17-colorport-cmyk-lab-nm380-one-patch-crlf.txt");
    SKIP_WITHOUT_REAL_FIXTURES(bytes);
    const test::SplitLines lines(*bytes);
    ASSERT_TRUE(isCgatsFile(lines));
    const ImportedTable table = readCgats(lines, std::nullopt);
    // SAMPLE_NAME "1" wins over SampleID "1"; NUMBER_OF_FIELDS 45 = SampleID,
    // SAMPLE_NAME, 4 CMYK, 3 LAB, 36 nm; NUMBER_OF_SETS 1: no file findings.
    expectRows(table, {{"1", "43", "56", "16", 18,
                        {"Lab 43 56 16 differs from its spectrum's 43.56 56.33 16.75 by \u0394E 0.9"}}});
    EXPECT_TRUE(table.findings.empty());
    // The file names no condition, yet there is no finding about it, because none was asked for;
    // the next test asks for M1 and gets one.
    EXPECT_TRUE(table.conditions.empty());
}

// The Spectrolino export: no identifier line, D65/10° declared but no LAB,
// so every row is computed from its 36-value spectrum (380-730 nm, all
// values under 1.5: a 0-1 scale). Names are SAMPLE_NAME X1-X10. The values
// come from the independent calculation described above (unrounded L* a* b*
// in the comments); its MEASUREMENT_SOURCE "... Filter=No" names no
// condition.
TEST(CgatsRealFiles, SpectrolinoChartIsComputedFromItsSpectra)
{
    const std::optional<std::string> bytes =
        test::realFixture("xrite-spectrolino-no-cgats-line-sampleid-name-nm380-crlf.txt");
    SKIP_WITHOUT_REAL_FIXTURES(bytes);
    const test::SplitLines lines(*bytes);
    ASSERT_TRUE(isCgatsFile(lines));
    // Asking for M1 brings out the finding about unnamed conditions and leaves the rows
    // unaffected. The declared D65/10° is no obstacle either: it would matter for written Lab
    // values, while a spectrum is computed for D50/2° directly.
    const ImportedTable table = readCgats(lines, MeasurementCondition::M1);
    // Computed values are compared as text, so they must be rounded, not cut, to two decimals and
    // keep their zeros: -0.85797 becomes "-0.86" and 0.09518 becomes "0.10".
    expectRows(table, {
                          {"X1", "6.49", "-0.21", "-0.06", 15},    // 6.49371 -0.21170 -0.06367
                          {"X2", "6.57", "-0.28", "0.01", 16},     // 6.57327 -0.28200 0.01240
                          {"X3", "6.52", "-0.14", "0.10", 17},     // 6.51840 -0.14158 0.09518
                          {"X4", "49.49", "-0.87", "4.75", 18},    // 49.48894 -0.86761 4.74840
                          {"X5", "49.53", "-0.86", "4.75", 19},    // 49.52673 -0.85797 4.75184
                          {"X6", "49.54", "-0.86", "4.78", 20},    // 49.53906 -0.85977 4.78345
                          {"X7", "95.89", "-3.21", "15.10", 21},   // 95.88771 -3.21331 15.09561
                          {"X8", "95.97", "-3.24", "15.04", 22},   // 95.97129 -3.23763 15.04370
                          {"X9", "95.99", "-3.24", "14.99", 23},   // 95.99323 -3.23560 14.98588
                          {"X10", "96.03", "-3.25", "14.99", 24},  // 96.03041 -3.25351 14.98998
                      });
    EXPECT_TRUE(table.conditions.empty());
    EXPECT_EQ(texts(table.findings), (std::vector<std::string>{"line 0: the file names no measurement condition, "
                                                               "so M1 could not be chosen"}));
}

} // namespace
