// Which measurement condition (ISO 13655 M0 to M3) a row is read under, and
// the finding when a written Lab and its spectrum disagree.
#include "core/read/cxf.h"
#include "tests/core/cxf_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>

using namespace pigmora;
using namespace pigmora::test;

namespace {

using Condition = std::optional<MeasurementCondition>;
constexpr MeasurementCondition M0 = MeasurementCondition::M0;
constexpr MeasurementCondition M1 = MeasurementCondition::M1;
constexpr MeasurementCondition M2 = MeasurementCondition::M2;
constexpr MeasurementCondition M3 = MeasurementCondition::M3;

// One row copied into strings of its own, so that rows can be gathered during the read and
// compared after it.
struct DetailedRow {
    std::string text;
    Condition condition;
    std::vector<std::string> findings;

    bool operator==(const DetailedRow &) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints a row through it when a comparison
// fails, so it has to stay in the namespace of DetailedRow.
void PrintTo(const DetailedRow &row, std::ostream *os)
{
    *os << "{\"" << row.text << "\", " << (row.condition ? conditionName(*row.condition) : "none");
    for (const std::string &finding : row.findings)
        *os << ", \"" << finding << "\"";
    *os << "}";
}

struct Read {
    std::vector<DetailedRow> rows;
    CxfDocumentFacts facts;
};

// Gathers what the detailed reader gives: the callback fills the rows during the read, the facts
// come with the return. Without options the defaults apply, under which M1 is preferred and a Lab
// is compared with its spectrum.
Read read(const std::string &text, const CxfReadOptions &options = {})
{
    Read result;
    result.facts = readCxF(text, options, [&](const CxfRow &row) {
        result.rows.push_back({std::string(row.text), row.condition, {row.findings.begin(), row.findings.end()}});
    });
    return result;
}

using Findings = std::vector<std::string>;

// The objects stand before the specifications they refer to, so the reader meets an id such as M1
// before it has seen what the id describes. The expected conditions hold only if such references
// are resolved with both collections known.
std::string document(const std::string &objects, const std::string &conditions)
{
    return "<cc:CxF xmlns:cc=\"" + kCoreNamespace + "\"><cc:Resources><cc:ObjectCollection>\n" + objects
           + "</cc:ObjectCollection><cc:ColorSpecificationCollection>" + conditions
           + "</cc:ColorSpecificationCollection></cc:Resources></cc:CxF>";
}

// The reader also takes a condition from objectType, as from M2_Measurement. The default Standard
// names none, so the condition then rests on the values inside.
std::string object(const std::string &name, const std::string &colorValues, const std::string &objectType = "Standard")
{
    return "<cc:Object ObjectType=\"" + objectType + "\" Name=\"" + name + "\"><cc:ColorValues>" + colorValues
           + "</cc:ColorValues></cc:Object>\n";
}

std::string lab(const std::string &l, const std::string &a, const std::string &b, const std::string &id = "")
{
    return "<cc:ColorCIELab" + (id.empty() ? "" : " ColorSpecification=\"" + id + "\"") + "><cc:L>" + l
           + "</cc:L><cc:A>" + a + "</cc:A><cc:B>" + b + "</cc:B></cc:ColorCIELab>";
}

// 31 equal values from 380 nm: a flat 0.5 gives 76.07 0.00 0.00, 0.18 gives 49.50 0.00 0.00.
std::string flatSpectrum(const std::string &value, const std::string &id = "")
{
    std::string values;
    for (int i = 0; i < 31; ++i)
        values += (i ? " " : "") + value;
    // Equal reflectance at each wavelength gives a neutral colour whose Y is that share of
    // white's, hence L = 116 * cbrt(0.5) - 16 = 76.07 and a = b = 0.
    return "<cc:ReflectanceSpectrum StartWL=\"380\"" + (id.empty() ? "" : " ColorSpecification=\"" + id + "\"")
           + ">" + values + "</cc:ReflectanceSpectrum>";
}

// A ColorSpecification with a device, and a TristimulusSpec when given.
std::string colourSpecification(const std::string &id, const std::string &illumination, const std::string &filter = "",
                          const std::string &tristimulus = "")
{
    // An empty argument leaves its element out, so a device that states no filter differs from one
    // that states Filter_None.
    std::string device;
    if (!filter.empty())
        device += "<cc:DeviceFilter>" + filter + "</cc:DeviceFilter>";
    if (!illumination.empty())
        device += "<cc:DeviceIllumination>" + illumination + "</cc:DeviceIllumination>";
    return "<cc:ColorSpecification Id=\"" + id + "\">" + tristimulus
           + "<cc:MeasurementSpec><cc:WavelengthRange StartWL=\"380\" Increment=\"10\"/><cc:Device>" + device
           + "</cc:Device></cc:MeasurementSpec></cc:ColorSpecification>";
}

const std::string kD50 = "<cc:TristimulusSpec><cc:Illuminant>D50</cc:Illuminant><cc:Observer>2_Degree</cc:Observer>"
                         "</cc:TristimulusSpec>";
const std::string kD65 = "<cc:TristimulusSpec><cc:Illuminant>D65</cc:Illuminant><cc:Observer>2_Degree</cc:Observer>"
                         "</cc:TristimulusSpec>";
// Filtered and Unnamed share an illumination that names no condition: the UV filter makes the
// first M2, while Filter_None leaves the second without one. The entry D50 has no device, so it
// describes a Lab but gives it no condition. kD50 and kD65 have to be defined above, because these
// strings are initialised in the order they stand.
const std::string kSpecifications =
    colourSpecification("M0", "M0_Incandescent") + colourSpecification("M1", "M1_Daylight")
    + colourSpecification("M2", "M2_UVExcluded") + colourSpecification("M3", "M3_Polarized")
    + colourSpecification("Filtered", "M0_IlluminantA", "Filter_UVExcluded") // a name outside the schema
    + colourSpecification("Unnamed", "M0_IlluminantA", "Filter_None") + colourSpecification("M1D50", "M1_Daylight", "", kD50)
    + colourSpecification("M1D65", "M1_Daylight", "", kD65) + "<cc:ColorSpecification Id=\"D50\">" + kD50
    + "</cc:ColorSpecification>";

// Follows the name and its tab in a row. Computed values carry two decimals while a written Lab
// keeps its own digits, so the text tells which of the two was used.
const std::string kHalf = "76.07\t0.00\t0.00";
const std::string kGrey = "49.50\t0.00\t0.00";

// DeviceBeforeObjectType has a device under M1 and an ObjectType of M0_Measurement, and reads as
// M1. The object named ObjectType has a device that names no condition, so its M2_Measurement
// counts. The last object offers two values, neither of which leads to a condition.
TEST(CxfConditionTest, EachValueHasTheConditionItsSpecificationOrObjectNames)
{
    const Read r = read(document(object("Incandescent", flatSpectrum("0.5", "M0"))
                                     + object("Daylight", flatSpectrum("0.5", "M1"))
                                     + object("Filtered", flatSpectrum("0.5", "Filtered"))
                                     + object("Polarized", flatSpectrum("0.5", "M3"))
                                     + object("ObjectType", flatSpectrum("0.5", "Unnamed"), "M2_Measurement")
                                     + object("DeviceBeforeObjectType", flatSpectrum("0.5", "M1"), "M0_Measurement")
                                     + object("NoSpecification", lab("1", "2", "3"), "M3_Measurement")
                                     + object("None", flatSpectrum("0.5", "Unnamed") + lab("1", "2", "3", "D50")),
                                 kSpecifications));
    EXPECT_EQ(r.facts.conditions, (std::vector<MeasurementCondition>{M0, M1, M2, M3}));
    const std::vector<Condition> expected = {M0, M1, M2, M3, M2, M1, M3, std::nullopt};
    // A missing row has to end the test here, since the loop indexes rows by the length of
    // expected.
    ASSERT_EQ(r.rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(r.rows[i].condition, expected[i]) << r.rows[i].text;
}

// Findings about one colour belong in its row, those about the file in aboutTheDocument. Both are
// compared, so a finding on the wrong level fails the case.
struct ChoiceCase {
    const char *name;
    std::string objects;
    CxfReadOptions options;
    std::vector<DetailedRow> rows;
    Findings aboutTheDocument;
};

void PrintTo(const ChoiceCase &c, std::ostream *os) { *os << c.name; }

class CxfConditionChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(CxfConditionChoiceTest, ReadsEachRowFromTheValuesUnderTheConditionWanted)
{
    const Read r = read(document(GetParam().objects, kSpecifications), GetParam().options);
    EXPECT_EQ(r.rows, GetParam().rows);
    EXPECT_EQ(r.facts.findings, GetParam().aboutTheDocument);
}

// The three measurements give different texts, 76.07, 1 2 3 and 49.50, and M1 stands neither first
// nor last, so a choice by position would show.
const std::string kThree = object("x", flatSpectrum("0.5", "M0") + lab("1", "2", "3", "M1") + flatSpectrum("0.18", "M2"));
const std::string kUnconditioned = object("x", lab("1", "2", "3") + flatSpectrum("0.18", "M0"));
const std::string kUnderM1 = object("x", lab("1", "2", "3", "M1"));
const std::string kUnderM0 = object("y", flatSpectrum("0.5", "M0"));
const std::string kUnderNone = object("z", lab("4", "5", "6"));

// The condition wanted is settled for the file, then applied to each object. Unasked, it is M1,
// else M0, else M2, among those the file holds: ThenM0 has no M1 at all and gets no finding,
// whereas in ObjectsWithout x has M1, so y and z are marked as lacking it. A condition asked for
// but absent from the file is reported once, about the document. The options {M2} set the first
// member and leave the others at their defaults.
const ChoiceCase kChoiceCases[] = {
    {"M1First", kThree, {}, {{"x\t1\t2\t3", M1, {}}}, {}},
    {"ThenM0", object("x", flatSpectrum("0.18", "M2") + flatSpectrum("0.5", "M0")), {}, {{"x\t" + kHalf, M0, {}}}, {}},
    {"ThenM2", object("x", flatSpectrum("0.5", "M3") + flatSpectrum("0.18", "M2")), {}, {{"x\t" + kGrey, M2, {}}}, {}},
    {"AskedFor", kThree, {M2}, {{"x\t" + kGrey, M2, {}}}, {}},
    {"AskedForAndAbsent", kThree, {M3}, {{"x\t1\t2\t3", M1, {}}}, {"the file holds no M3 measurements: M1 used"}},
    {"AskedForAndNoneNamed", kUnderNone, {M2}, {{"z\t4\t5\t6", std::nullopt, {}}},
     {"the file names no measurement condition, so M2 could not be chosen"}},
    // An object without the condition wanted says so.
    {"ObjectsWithout", kUnderM1 + kUnderM0 + kUnderNone, {},
     {{"x\t1\t2\t3", M1, {}},
      {"y\t" + kHalf, M0, {"no M1 measurement of this colour: M0 used"}},
      {"z\t4\t5\t6", std::nullopt, {"no M1 measurement of this colour: its values that name no condition used"}}},
     {}},
    {"ObjectsWithoutTheOneAskedFor", kUnderM1 + kUnderM0, {M0},
     {{"x\t1\t2\t3", M1, {"no M0 measurement of this colour: M1 used"}}, {"y\t" + kHalf, M0, {}}}, {}},
    // Values that name no condition give way to those that name one...
    {"ConditionedBeforeUnconditioned", kUnconditioned, {}, {{"x\t" + kGrey, M0, {}}}, {}},
    // ...unless the order is off, which reads as ever.
    {"OrderOffReadsAsEver", kUnconditioned + kUnderM0, {std::nullopt, false, false},
     {{"x\t1\t2\t3", std::nullopt, {}}, {"y\t" + kHalf, std::nullopt, {}}}, {}},
    {"OrderOffWithAChoice", kUnconditioned, {M0, false, true}, {{"x\t" + kGrey, M0, {}}}, {}},
    // Within the condition, the rules as ever: the D50/2° Lab first...
    {"RulesWithinTheCondition",
     object("x", lab("4", "5", "6", "M1D65") + lab("7", "8", "9", "M1D50") + lab("1", "2", "3", "D50")), {},
     {{"x\t7\t8\t9", M1, {}}}, {}},
    // ...and a Lab declared otherwise after a spectrum of its condition.
    {"DeclaredOtherwiseGivesWayToTheSpectrumOfItsCondition",
     object("x", lab("4", "5", "6", "M1D65") + flatSpectrum("0.5", "M1") + lab("1", "2", "3", "D50")), {},
     {{"x\t" + kHalf, M1, {}}}, {}},
};

// The case's name becomes part of the test's name, so GoogleTest needs it unique in the suite and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CxfConditionChoiceTest, testing::ValuesIn(kChoiceCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Without options the plain reader's rows, whatever the conditions.
TEST(CxfConditionTest, PlainReadIgnoresConditions)
{
    // Both objects hold a Lab of 1 2 3 and at least one spectrum. The plain reader takes the Lab
    // even where a spectrum stands before it, hence two equal rows.
    const std::string text = document(kThree + kUnconditioned, kSpecifications);
    EXPECT_EQ(rows(text), (Rows{"x\t1\t2\t3", "x\t1\t2\t3"}));
    // With its order off the detailed reader has to give the same texts. The rows then carry no
    // condition, although the first Lab names M1, while the facts still list what the file holds.
    const Read r = read(text, {std::nullopt, false, false});
    EXPECT_EQ(r.rows, (std::vector<DetailedRow>{{"x\t1\t2\t3", std::nullopt, {}}, {"x\t1\t2\t3", std::nullopt, {}}}));
    EXPECT_EQ(r.facts.conditions, (std::vector<MeasurementCondition>{M0, M1, M2}));
}

struct ComparisonCase {
    const char *name;
    std::string colorValues;
    std::vector<std::string> findings;
};

void PrintTo(const ComparisonCase &c, std::ostream *os) { *os << c.name; }

class CxfLabSpectrumTest : public testing::TestWithParam<ComparisonCase> {};

TEST_P(CxfLabSpectrumTest, FindsAWrittenLabFarFromItsSpectrum)
{
    const Read r = read(document(object("x", GetParam().colorValues), kSpecifications));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0].findings, GetParam().findings);
}

// The difference is the plain distance in L, a and b, cut to one decimal and not rounded: 75 1 -1
// against 76.07 0 0 gives sqrt(1.07 * 1.07 + 1 + 1) = 1.77, shown as 1.7. JustWithin is 0.43 off
// and JustBeyond 0.53, so the limit lies between them. In SpectrumOfItsCondition the M1 Lab is
// held against the 49.50 of the M1 spectrum, not the 76.07 of the M0 one before it.
const ComparisonCase kComparisonCases[] = {
    {"Agrees", lab("76", "0", "0", "D50") + flatSpectrum("0.5"), {}},
    {"JustWithin", lab("76.5", "0", "0", "D50") + flatSpectrum("0.5"), {}},
    {"JustBeyond", lab("76.6", "0", "0", "D50") + flatSpectrum("0.5"),
     {"Lab 76.6 0 0 differs from its spectrum's 76.07 0.00 0.00 by \u0394E 0.5"}},
    {"Truncated", lab("75", "1", "-1", "D50") + flatSpectrum("0.5"),
     {"Lab 75 1 -1 differs from its spectrum's 76.07 0.00 0.00 by \u0394E 1.7"}},
    {"UndeclaredLabToo", lab("70", "0", "0") + flatSpectrum("0.5"),
     {"Lab 70 0 0 differs from its spectrum's 76.07 0.00 0.00 by \u0394E 6.0"}},
    {"SpectrumOfItsCondition", lab("50.2", "0", "0", "M1D50") + flatSpectrum("0.5", "M0") + flatSpectrum("0.18", "M1"),
     {"Lab 50.2 0 0 differs from its spectrum's 49.50 0.00 0.00 by \u0394E 0.7"}},
    {"DecimalComma", lab("70,0", "0", "0", "D50") + flatSpectrum("0.5"),
     {"Lab 70,0 0 0 differs from its spectrum's 76.07 0.00 0.00 by \u0394E 6.0"}},
    // Nothing to compare: the row is the spectrum's own, or one of the two is no number.
    {"DeclaredOtherwise", lab("1", "2", "3", "M1D65") + flatSpectrum("0.5"), {}},
    {"SpectrumGivesNoColour", lab("70", "0", "0", "D50") + "<cc:ReflectanceSpectrum>0.5 x</cc:ReflectanceSpectrum>", {}},
    {"LabNoNumber", lab("n/a", "0", "0", "D50") + flatSpectrum("0.5"), {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CxfLabSpectrumTest, testing::ValuesIn(kComparisonCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Gives nothing when the file cannot be opened, which lets a test skip itself where the real
// fixtures are not at hand.
std::optional<std::string> realFixture(const char *name)
{
    std::ifstream file(std::filesystem::path(PIGMORA_REAL_FIXTURES) / name, std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::string{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Three objects each measured under one condition (M0 by its ObjectType, as
// its device names "M0_IlluminantA", outside the schema), three more under
// that same unnamed device, one Lab under none.
TEST(CxfConditionRealTest, SpectraUnderThreeConditions)
{
    const std::optional<std::string> text = realFixture("spectral-m0m1m2-plus-one-lab-cc-prefix.cxf");
    if (!text)
        GTEST_SKIP() << "no real fixtures at " << PIGMORA_REAL_FIXTURES;
    // The read with the order off supplies the texts to expect, so what the test checks is the
    // condition and the finding beside them.
    const Read plain = read(*text, {std::nullopt, false, false});
    const Read r = read(*text);
    EXPECT_EQ(r.facts.conditions, (std::vector<MeasurementCondition>{M0, M1, M2}));
    EXPECT_EQ(r.facts.findings, Findings{});
    ASSERT_EQ(r.rows.size(), 7u);
    const std::string noM1 = "no M1 measurement of this colour: ";
    const std::vector<DetailedRow> expected = {
        {plain.rows[0].text, M0, {noM1 + "M0 used"}},
        {plain.rows[1].text, M1, {}},
        {plain.rows[2].text, M2, {noM1 + "M2 used"}},
        {plain.rows[3].text, std::nullopt, {noM1 + "its values that name no condition used"}},
        {plain.rows[4].text, std::nullopt, {noM1 + "its values that name no condition used"}},
        {plain.rows[5].text, std::nullopt, {noM1 + "its values that name no condition used"}},
        {plain.rows[6].text, std::nullopt, {noM1 + "its values that name no condition used"}},
    };
    EXPECT_EQ(r.rows, expected);

    // One object holding the three measurements of Warm White: M1 by
    // default, or the one asked for.
    std::string merged = *text;
    // Matches the seam between two objects: the end of one, the start tag of the next if it holds
    // Warm White (M1) or (M2), and what follows up to its measurements. Cutting out both seams
    // joins three objects into the first, which leaves five of the seven.
    const std::regex secondAndThird("</cc:ColorValues>\\s*</cc:Object>\\s*<cc:Object[^>]*Warm White \\(M[12]\\)[^>]*>"
                                    "\\s*<cc:CreationDate>[^<]*</cc:CreationDate>\\s*<cc:ColorValues>");
    merged = std::regex_replace(merged, secondAndThird, "");
    const auto warmWhite = [&](const CxfReadOptions &options) { return read(merged, options).rows.front(); };
    // Drops the name, since the merged object keeps the first one's while the plain rows bear
    // their own.
    const auto valuesOf = [](const std::string &row) { return row.substr(row.find('\t')); };
    EXPECT_EQ(read(merged).rows.size(), 5u);
    EXPECT_EQ(valuesOf(warmWhite({}).text), valuesOf(plain.rows[1].text));
    EXPECT_EQ(warmWhite({}).condition, M1);
    EXPECT_EQ(valuesOf(warmWhite({M0}).text), valuesOf(plain.rows[0].text));
    EXPECT_EQ(valuesOf(warmWhite({M2}).text), valuesOf(plain.rows[2].text));
    EXPECT_EQ(read(merged, {M3}).facts.findings, Findings{"the file holds no M3 measurements: M1 used"});
    // With the order off the object's first spectrum is read, which is the M0 one.
    EXPECT_EQ(valuesOf(warmWhite({std::nullopt, false, false}).text), valuesOf(plain.rows[0].text));
}

// The instrument's Lab agrees with its spectra; a Lab cut to whole numbers,
// as one writer does, no longer does.
TEST(CxfConditionRealTest, WrittenLabAgainstTheInstrumentSpectra)
{
    const std::optional<std::string> text = realFixture("xrite-colorport-target-144-cc-prefix.cxf");
    if (!text)
        GTEST_SKIP() << "no real fixtures at " << PIGMORA_REAL_FIXTURES;
    const Read r = read(*text);
    ASSERT_EQ(r.rows.size(), 144u);
    for (const DetailedRow &row : r.rows)
        EXPECT_EQ(row.findings, std::vector<std::string>{}) << row.text;

    std::string truncated = *text;
    for (const char *value : {"<cc:L>47.83558</cc:L>", "<cc:A>63.29078</cc:A>", "<cc:B>36.27213</cc:B>"}) {
        const std::string whole(value);
        // The values have five decimals, so point + 6 steps over the point and the digits, and
        // 47.83558 between its tags becomes 47. Were a value not in the fixture, replace would
        // throw and fail the test.
        const std::size_t point = whole.find('.');
        truncated.replace(truncated.find(whole), whole.size(), whole.substr(0, point) + whole.substr(point + 6));
    }
    // With the Labs taken out, the rows have to be computed from the spectra. [^] matches line
    // breaks too, and the lazy *? stops at the nearest end tag, so a match does not swallow the
    // objects between two Labs.
    const std::string spectraOnly =
        std::regex_replace(*text, std::regex("<cc:ColorCIELab\\b[^]*?</cc:ColorCIELab>"), "");
    const std::string computed = read(spectraOnly).rows[1].text; // "2\tL\ta\tb"
    std::istringstream values(computed.substr(2));
    double l, a, b;
    values >> l >> a >> b;
    const double difference = std::hypot(47 - l, 63 - a, 36 - b);
    // A difference within the limit would give no finding, and the checks below would have nothing
    // to look at.
    ASSERT_GT(difference, 0.5);

    const std::vector<std::string> findings = read(truncated).rows[1].findings;
    ASSERT_EQ(findings.size(), 1u);
    std::string spectrum = computed.substr(2);
    std::replace(spectrum.begin(), spectrum.end(), '\t', ' ');
    const std::string start = "Lab 47 63 36 differs from its spectrum's " + spectrum + " by \u0394E ";
    ASSERT_EQ(findings[0].substr(0, start.size()), start);
    // From the values shown with two decimals, cut to one.
    const double shown = std::stod(findings[0].substr(start.size()));
    // Cutting to one decimal takes off less than 0.1; the further 0.01 on either side leaves room
    // for small errors in the arithmetic.
    EXPECT_LE(shown, difference + 0.01);
    EXPECT_GT(shown, difference - 0.11);
}

} // namespace
