// Which values a CxF3 object's row gets: L*a*b* as written, or computed from
// its reflectance spectrum under D50 and the 2° observer.
#include "core/read/cxf.h"
#include "tests/core/cxftable.h"
#include "core/text/encoding.h"
#include "tests/core/cxf_test_support.h"
#include "tests/core/testfiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

using namespace pigmora;
using namespace pigmora::test;

namespace {

// Objects start on line 5, one a line; the measurement conditions follow them, as
// real documents have them.
std::string document(const std::string &objects, const std::string &conditions = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<cc:CxF xmlns:cc=\"" + kCoreNamespace + "\">\n"
           "  <cc:Resources>\n    <cc:ObjectCollection>\n" + objects
           + "    </cc:ObjectCollection>\n    <cc:ColorSpecificationCollection>" + conditions
           + "</cc:ColorSpecificationCollection>\n  </cc:Resources>\n</cc:CxF>\n";
}

std::string object(const std::string &name, const std::string &colorValues)
{
    // The name goes in unescaped, so a test must not pass characters that XML reserves. The
    // closing line break keeps the count at one line an object, which the line-number tests build
    // on.
    return "      <cc:Object Name=\"" + name + "\"><cc:ColorValues>" + colorValues + "</cc:ColorValues></cc:Object>\n";
}

using Optional = std::optional<std::string>;

std::string specificationAttribute(const Optional &conditionsId)
{
    // Brings its own leading blank so that it can follow a tag name or another attribute. Without
    // an id the attribute is left out altogether, which is a different case from a reference that
    // finds nothing.
    return conditionsId ? " ColorSpecification=\"" + *conditionsId + "\"" : std::string();
}

// "1 2 3": L, A and B.
std::string lab(const std::string &values, const Optional &conditionsId = {})
{
    // A value that is not given stays an empty string: "1 2" writes a B element with nothing in
    // it. The UTF-16 test uses this to make a document that must fail.
    std::istringstream in(values);
    std::string l, a, b;
    in >> l >> a >> b;
    return "<cc:ColorCIELab" + specificationAttribute(conditionsId) + "><cc:L>" + l + "</cc:L><cc:A>" + a
           + "</cc:A><cc:B>" + b + "</cc:B></cc:ColorCIELab>";
}

// Attributes and values are passed as raw text, so the same helper can write malformed numbers,
// odd white space or a nested element.
std::string spectrum(const std::string &attributes, const std::string &values)
{
    return "<cc:ReflectanceSpectrum " + attributes + ">" + values + "</cc:ReflectanceSpectrum>";
}

// count equal values separated by blanks.
std::string flat(double value, int count)
{
    // The stream writes the value in its shortest usual form, so 0.5 stays "0.5" and 1 becomes
    // "1". A count of zero or less would give an empty text.
    std::ostringstream values;
    for (int i = 0; i < count; ++i)
        values << (i > 0 ? " " : "") << value;
    return values.str();
}

// 31 values, 380-680 nm at 10 nm: the common instrument spectrum.
std::string flatSpectrum(double value, const Optional &conditionsId = {})
{
    // No Increment is written, so this spectrum also depends on the default step of 10: 380 + 30 ×
    // 10 = 680, just reaching the required end.
    return spectrum("StartWL=\"380\"" + specificationAttribute(conditionsId), flat(value, 31));
}

// Parts that are not given leave out their elements. With neither illuminant nor observer there is
// no TristimulusSpec, and without a range there is no MeasurementSpec, so a test can tell a silent
// specification from a contradicting one.
std::string conditionsElement(const std::string &id, const Optional &illuminant, const Optional &observer,
                              const Optional &wavelengthRange = {})
{
    std::string s = "<cc:ColorSpecification Id=\"" + id + "\">";
    if (illuminant || observer) {
        s += "<cc:TristimulusSpec>";
        if (illuminant)
            s += "<cc:Illuminant>" + *illuminant + "</cc:Illuminant>";
        if (observer)
            s += "<cc:Observer>" + *observer + "</cc:Observer>";
        s += "<cc:Method>E308_Table5</cc:Method></cc:TristimulusSpec>";
    }
    if (wavelengthRange)
        s += "<cc:MeasurementSpec><cc:MeasurementType>Spectrum_Reflectance</cc:MeasurementType>"
             "<cc:WavelengthRange " + *wavelengthRange + "/></cc:MeasurementSpec>";
    return s + "</cc:ColorSpecification>";
}

// The one set here that names both D50 and the 2° observer; a Lab value that refers to it wins
// over the others in its object.
const std::string kD50 = conditionsElement("D50_2", "D50", "2_Degree");
const std::string kD65 = conditionsElement("D65_2", "D65", "2_Degree");
const std::string kTenDegree = conditionsElement("D50_10", "D50", "10_Degree");
// Gives wavelengths but says nothing about illuminant or observer, so a Lab value that refers to
// it counts as undeclared.
const std::string kSilent = conditionsElement("Silent", {}, {}, "StartWL=\"380\" Increment=\"10\"");
// An illuminant without an observer is not enough to count as declared, even though D50 is the
// wanted one.
const std::string kD50Only = conditionsElement("D50_any", "D50", {});
// Strings at this level are built in the order they are written, so this one has to stay below its
// parts, and the case tables have to stay below it.
const std::string kAll = kD50 + kD65 + kTenDegree + kSilent + kD50Only;

// For a flat spectrum the three tristimulus ratios equal the reflectance, so a and b are 0 and L
// is 116 × ∛0.5 − 16 = 76.07. Cases use it as the sign that the spectrum was used and not a Lab
// value.
const std::string kHalf = "76.07\t0.00\t0.00"; // flat 0.5

// One document and the single row it must give. The name doubles as the test's name.
struct RowCase {
    const char *name;
    std::string text;
    std::string row; // after "x\t"
};

// Prints the case by name, since the default output would put the whole document into the test
// listing.
void PrintTo(const RowCase &c, std::ostream *os) { *os << c.name; }

class CxfRowValuesTest : public testing::TestWithParam<RowCase> {};

TEST_P(CxfRowValuesTest, GivesTheRow)
{
    // The comparison is with a list of exactly one row, so an extra or missing row fails as well
    // as a wrong value. Every case calls its object "x", which is why the prefix can be added
    // here.
    EXPECT_EQ(rows(GetParam().text), Rows{"x\t" + GetParam().row});
}

// Expected order of choice: a Lab declared D50 and 2°, then an undeclared Lab, then the spectrum,
// then the first Lab declared otherwise. In "FirstOfEqualIdsCounts" the D65 entry comes first, so
// the Lab gives way and the row is kHalf. Short spectra are sized to end at the limit: 400 + 5 ×
// 56 = 680 and 400 + 14 × 20 = 680. Reflectance -0.01 falls on the linear part of the L formula,
// 903.3 × -0.01 = -9.03. Where the range says 500, taking it over the spectrum's own 400 would
// leave the violet uncovered.
const RowCase kRowCases[] = {
    // Which values win.
    {"D50LabWinsOverAnEarlierUndeclaredOne",
     document(object("x", lab("1 2 3") + lab("4 5 6", "D50_2") + lab("7 8 9", "D50_2")), kAll), "4\t5\t6"},
    {"D50LabWinsOverASpectrum", document(object("x", flatSpectrum(0.5) + lab("4 5 6", "D50_2")), kAll),
     "4\t5\t6"},
    {"UndeclaredLabWinsOverASpectrum", document(object("x", flatSpectrum(0.5) + lab("1.5 2 3")), kAll),
     "1.5\t2\t3"},
    {"ConditionsSilentOnTheTristimulusAreUndeclared",
     document(object("x", lab("1 2 3", "Silent") + flatSpectrum(0.5)), kAll), "1\t2\t3"},
    {"D50WithoutObserverIsUndeclared", document(object("x", lab("1 2 3", "D50_any") + flatSpectrum(0.5)), kAll),
     "1\t2\t3"},
    {"UnresolvedReferenceHasNoConditions",
     document(object("x", lab("1 2 3", "Nowhere") + flatSpectrum(0.5)), kAll), "1\t2\t3"},
    {"IdsMatchExactly", document(object("x", lab("1 2 3", "d65_2") + flatSpectrum(0.5)), kAll), "1\t2\t3"},
    {"FirstOfEqualIdsCounts",
     document(object("x", lab("1 2 3", "Twice") + flatSpectrum(0.5)),
              conditionsElement("Twice", "D65", "2_Degree") + conditionsElement("Twice", "D50", "2_Degree")),
     kHalf},
    {"UndeclaredLabAfterADeclaredOne",
     document(object("x", lab("1 2 3", "D65_2") + lab("4 5 6") + flatSpectrum(0.5)), kAll), "4\t5\t6"},
    {"D65LabGivesWayToTheSpectrum", document(object("x", lab("1 2 3", "D65_2") + flatSpectrum(0.5)), kAll),
     kHalf},
    {"TenDegreeLabGivesWayToTheSpectrum",
     document(object("x", lab("1 2 3", "D50_10") + flatSpectrum(0.5)), kAll), kHalf},
    {"DeclaredLabsWithoutSpectrumGiveTheFirst",
     document(object("x", lab("1 2 3", "D50_10") + lab("4 5 6", "D65_2")), kAll), "1\t2\t3"},
    {"SpectrumNotNeededIsNotRead",
     document(object("x", lab("1 2 3") + spectrum("StartWL=\"380\"", "not numbers")), kAll), "1\t2\t3"},
    {"FirstSpectrumIsUsed", document(object("x", flatSpectrum(0.5) + flatSpectrum(1)), kAll), kHalf},
    {"ConditionsBeforeTheObjects",
     "<cc:CxF xmlns:cc=\"" + kCoreNamespace + "\"><cc:Resources><cc:ColorSpecificationCollection>" + kAll
         + "</cc:ColorSpecificationCollection><cc:ObjectCollection>"
         + object("x", lab("1 2 3", "D65_2") + flatSpectrum(0.18))
         + "</cc:ObjectCollection></cc:Resources></cc:CxF>",
     "49.50\t0.00\t0.00"},

    // The computation: reference values, two decimals, never "-0.00".
    {"PerfectReflector", document(object("x", flatSpectrum(1))), "100.00\t0.00\t0.00"},
    {"HalfReflector", document(object("x", flatSpectrum(0.5))), kHalf},
    {"EighteenPercentGrey", document(object("x", flatSpectrum(0.18))), "49.50\t0.00\t0.00"},
    {"FluorescentValuesAboveOne", document(object("x", flatSpectrum(1.5))), "116.79\t0.00\t0.00"},
    {"NoiseBelowZero", document(object("x", flatSpectrum(-0.01))), "-9.03\t0.00\t0.00"},
    {"NumbersAsXmlWritesThem",
     document(object("x", spectrum("StartWL=\"400\" Increment=\"56\"", "5E-1 +0.5 .5 0.50 5e-1 500e-3"))),
     kHalf},
    {"ValuesSeparatedByAnyWhiteSpace",
     document(object("x", spectrum("StartWL=\"400\" Increment=\"56\"", "\n\t0.5\t0.5\r\n0.5  0.5\n\n0.5 0.5 \r"))),
     kHalf},

    // Each way the wavelengths are given.
    {"StartAndIncrementOnTheSpectrum",
     document(object("x", spectrum("StartWL=\"400\" Increment=\"20\"", flat(0.5, 15)))), kHalf},
    {"StartAndIncrementFromTheWavelengthRange",
     document(object("x", spectrum("ColorSpecification=\"R\"", flat(0.5, 15))),
              conditionsElement("R", {}, {}, "StartWL=\"400\" Increment=\"20\"")),
     kHalf},
    {"SpectrumAttributesBeforeTheRange",
     document(object("x", spectrum("ColorSpecification=\"R\" StartWL=\"400\" Increment=\"20\"", flat(0.5, 15))),
              conditionsElement("R", {}, {}, "StartWL=\"500\" Increment=\"1\"")),
     kHalf},
    {"StartFromTheSpectrumIncrementFromTheRange",
     document(object("x", spectrum("ColorSpecification=\"R\" StartWL=\"400\"", flat(0.5, 15))),
              conditionsElement("R", {}, {}, "StartWL=\"500\" Increment=\"20\"")),
     kHalf},
    {"IncrementTenByDefault", document(object("x", spectrum("StartWL=\"390\"", flat(0.5, 30)))), kHalf},
    {"FractionalWavelengths", document(object("x", spectrum("StartWL=\"399.5\" Increment=\"2.5\"", flat(0.5, 114)))),
     kHalf},

    {"DefaultNamespace",
     "<CxF xmlns=\"" + kCoreNamespace + "\"><Resources><ObjectCollection><Object Name=\"x\"><ColorValues>"
         "<ColorCIELab ColorSpecification=\"S\"><L>1</L><A>2</A><B>3</B></ColorCIELab>"
         "<ReflectanceSpectrum ColorSpecification=\"S\">" + flat(0.5, 31) + "</ReflectanceSpectrum>"
         "</ColorValues></Object></ObjectCollection><ColorSpecificationCollection><ColorSpecification Id=\"S\">"
         "<TristimulusSpec><Illuminant>D65</Illuminant><Observer>10_Degree</Observer></TristimulusSpec>"
         "<MeasurementSpec><WavelengthRange StartWL=\"380\" Increment=\"10\"/></MeasurementSpec>"
         "</ColorSpecification></ColorSpecificationCollection></Resources></CxF>",
     kHalf},
    {"ConditionsOutsideTheNamespaceDoNotCount",
     document(object("x", lab("1 2 3", "D65_2") + flatSpectrum(0.5)),
              "<ColorSpecification Id=\"D65_2\"><TristimulusSpec><Illuminant>D65</Illuminant></TristimulusSpec>"
              "</ColorSpecification>"),
     "1\t2\t3"},
};

// The generator turns the case's name into part of the test's name, so names must be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CxfRowValuesTest, testing::ValuesIn(kRowCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Shares FailureCase with the other CxF tests; a separate fixture keeps the failing documents
// apart from those that give rows.
class CxfColourFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(CxfColourFailureTest, SaysWhichObjectAndWhy)
{
    // Compares the entire message, so the line, the object's name and the quoted value are all
    // fixed by the case.
    EXPECT_EQ(readError(GetParam().text), GetParam().message);
}

const FailureCase kFailureCases[] = {
    {"ValueNotANumber", document(object("S", spectrum("StartWL=\"380\"", flat(0.5, 20) + " 0,5 " + flat(0.5, 10)))),
     "line 5: object \"S\": spectrum value \"0,5\" is not a number"},
    {"ValueNotANumberEvenWithADeclaredLab",
     document(object("S", lab("1 2 3", "D65_2") + spectrum("StartWL=\"380\"", "0.5 nan")), kAll),
     "line 5: object \"S\": spectrum value \"nan\" is not a number"},
    {"IncrementZero", document(object("S", spectrum("StartWL=\"380\" Increment=\"0\"", flat(0.5, 31)))),
     "line 5: object \"S\": the Increment \"0\" of its ReflectanceSpectrum is not a positive number"},
    {"IncrementNegativeInTheRange",
     document(object("S", spectrum("StartWL=\"380\" ColorSpecification=\"R\"", flat(0.5, 31))),
              conditionsElement("R", {}, {}, "Increment=\"-10\"")),
     "line 5: object \"S\": the Increment \"-10\" of its WavelengthRange is not a positive number"},
    {"StartNotANumber", document(object("S", spectrum("StartWL=\"380nm\"", flat(0.5, 31)))),
     "line 5: object \"S\": the StartWL \"380nm\" of its ReflectanceSpectrum is not a number"},
    {"NoStartAnywhere",
     document(object("S", spectrum("ColorSpecification=\"R\"", flat(0.5, 31))),
              conditionsElement("R", {}, {}, "Increment=\"10\"")),
     "line 5: object \"S\": its ReflectanceSpectrum has no StartWL, and no WavelengthRange of its "
     "ColorSpecification gives one"},
    {"FewerThanSixValues", document(object("S", spectrum("StartWL=\"400\" Increment=\"100\"", flat(0.5, 5)))),
     "line 5: object \"S\": its spectrum has 5 values; at least 6 are needed"},
    {"OneValue", document(object("S", spectrum("StartWL=\"400\"", "0.5"))),
     "line 5: object \"S\": its spectrum has 1 value; at least 6 are needed"},
    {"EmptySpectrum", document(object("S", spectrum("StartWL=\"400\"", " "))),
     "line 5: object \"S\": its spectrum has 0 values; at least 6 are needed"},
    {"UltravioletOnly",
     document(object("S", spectrum("StartWL=\"360\" Increment=\"1\"", flat(0.5, 41)))),
     "line 5: object \"S\": spectrum covers 360\u2013400 nm; 400\u2013680 nm at least is needed"},
    {"EndsBeforeTheRed", document(object("S", spectrum("StartWL=\"380\"", flat(0.5, 30)))),
     "line 5: object \"S\": spectrum covers 380\u2013670 nm; 400\u2013680 nm at least is needed"},
    {"StartsAfterTheViolet", document(object("S", spectrum("StartWL=\"402.5\" Increment=\"5\"", flat(0.5, 80)))),
     "line 5: object \"S\": spectrum covers 402.5\u2013797.5 nm; 400\u2013680 nm at least is needed"},
    {"SpectrumWithAnElementInside",
     document(object("S", spectrum("StartWL=\"380\"", "0.5 <cc:Value>0.5</cc:Value>"))),
     "line 5: object \"S\": its ReflectanceSpectrum holds more than one node, not numbers"},
    // Without a spectrum, a declared Lab is still read, with today's errors.
    {"DeclaredLabMissingB",
     document(object("S", "<cc:ColorCIELab ColorSpecification=\"D65_2\"><cc:L>1</cc:L><cc:A>2</cc:A>"
                          "</cc:ColorCIELab>"),
              kAll),
     "line 5: object \"S\" has no B value: its ColorCIELab has no B element"},
    {"UndeclaredLabMissingBBesideASpectrum",
     document(object("S", "<cc:ColorCIELab><cc:L>1</cc:L><cc:A>2</cc:A></cc:ColorCIELab>" + flatSpectrum(0.5))),
     "line 5: object \"S\" has no B value: its ColorCIELab has no B element"},
    {"NeitherLabNorSpectrum", document(object("S", "<cc:ColorSRGB><cc:R>1</cc:R></cc:ColorSRGB>")),
     "line 5: object \"S\" has no L value: its ColorValues has no ColorCIELab element"},
    // An object is reported where its start tag begins, not where it ends.
    {"StartTagOverSeveralLines",
     document("      <cc:Object\n        ObjectType=\"Standard\"\n        Name=\"S\"\n      ><cc:ColorValues>"
              "<cc:ColorCIELab><cc:L>1</cc:L><cc:A>2</cc:A></cc:ColorCIELab></cc:ColorValues></cc:Object>\n"),
     "line 5: object \"S\" has no B value: its ColorCIELab has no B element"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CxfColourFailureTest, testing::ValuesIn(kFailureCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CxfObjectLinesTest, AreWhereEachStartTagBegins)
{
    const std::string objects = object("a", lab("1 2 3"))                                  // line 5
                                + "      <!-- a\n comment -->\n"                           // lines 6-7
                                + "      <cc:Object\r\n Name=\"b\"\r>" + "<cc:ColorValues>" // lines 8-10
                                + lab("4 5 6") + "</cc:ColorValues></cc:Object>\n"
                                + "      <cc:Object Id=\"unnamed\"/>\n"                      // line 11
                                + object("c", lab("7 8 9"));                                // line 12
    Rows read;
    std::vector<std::int64_t> lines;
    // Row and line arrive in the same call, so the two lists stay in step. The row is a view,
    // hence the copy into an owned string.
    readCxF(document(objects), [&](std::string_view row, std::int64_t line) {
        read.emplace_back(row);
        lines.push_back(line);
    });
    EXPECT_EQ(read, (Rows{"a\t1\t2\t3", "b\t4\t5\t6", "c\t7\t8\t9"}));
    EXPECT_EQ(lines, (std::vector<std::int64_t>{5, 8, 12}));
}

// The text was decoded when it was loaded: whatever encoding the declaration
// names, it is read as UTF-8.
TEST(CxfColoursEncodingTest, DeclaredEncodingIsIgnored)
{
    for (const std::string encoding : {"UTF-16", "ISO-8859-1", "windows-1252", "no-such-encoding"}) {
        // The name holds a two-byte and a four-byte UTF-8 character, which would come out changed
        // if the text were decoded again by the declared encoding.
        std::string text = document(object("Gr\u00FCn \U0001F7E9", flatSpectrum(0.18)));
        // The first "UTF-8" in the text is the one in the XML declaration, so nothing else is
        // altered. The new name may be longer or shorter than the five characters it replaces.
        text.replace(text.find("UTF-8"), 5, encoding);
        EXPECT_EQ(rows(text), Rows{"Gr\u00FCn \U0001F7E9\t49.50\t0.00\t0.00"}) << encoding;
    }
}

// The bytes matter: a UTF-16 file with its mark, read afresh each time with
// the line-list decoding, as the window and the converter read one.
TEST(CxfTableFileTest, Utf16DocumentIsReadAfreshWithItsMark)
{
    const TempDir dir;
    const std::string path = dir.filePath("colours.cxf");
    for (const TextEncoding encoding : {TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
        // Writes the mark first and then the text in the same byte order. The declaration inside
        // still says UTF-8, so the mark has to decide how the bytes are read.
        const auto write = [&](const std::string &text) {
            std::string bytes(byteOrderMark(encoding));
            appendEncoded(text, encoding, bytes);
            writeFile(path, bytes);
        };
        // The B element is empty here, so the first read must fail. The good document then goes to
        // the same path, and a reader that kept anything from the first attempt would fail again
        // or give old contents.
        write(document(object("Gr\u00FCn", lab("1 2"))));
        EXPECT_THROW(readCxfTableFile(path), CxfReadError);
        write(document(object("Gr\u00FCn \U0001F7E9", flatSpectrum(0.18))));
        const LineList table = readCxfTableFile(path);
        // Two lines are the header and one row. The green square in the name lies outside the
        // 16-bit range and needs a surrogate pair, so both halves must be joined in either byte
        // order.
        ASSERT_EQ(table.count(), 2);
        EXPECT_EQ(table[1], "Gr\u00FCn \U0001F7E9\t49.50\t0.00\t0.00");
    }
}

// Skips past the first tab, because a name may hold blanks or digits that would be read as values.
// Reading stops at the first text that is not a number, so a damaged row gives a shorter list.
std::vector<double> fields(const std::string &row)
{
    std::vector<double> values;
    std::istringstream in(row.substr(row.find('\t') + 1));
    for (double v; in >> v;)
        values.push_back(v);
    return values;
}

// The straight-line distance between two L, a, b triples: differences of 3, 4 and 0 give 5. at()
// throws if a row has fewer than three values, where plain indexing would read past the end.
double deltaE(const std::string &row, const std::string &other)
{
    const std::vector<double> a = fields(row);
    const std::vector<double> b = fields(other);
    double sum = 0;
    for (std::size_t i = 0; i < 3; ++i)
        sum += std::pow(a.at(i) - b.at(i), 2);
    return std::sqrt(sum);
}

// The part before the first tab, used to make sure that two rows describe the same patch before
// their values are compared.
std::string name(const std::string &row)
{
    return row.substr(0, row.find('\t'));
}

// An instrument's own Lab for 144 measured patches against the Lab computed
// from the same file's spectra once its ColorCIELab elements are taken out.
TEST(CxfColoursRealTest, ComputedLabMatchesTheInstrumentSoftware)
{
    const std::filesystem::path path =
        std::filesystem::path(PIGMORA_REAL_FIXTURES) / "xrite-colorport-target-144-cc-prefix.cxf";
    // Opened as binary so that the bytes, line breaks included, reach the reader as they are in
    // the file. If it cannot be opened the test is skipped and not failed.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        GTEST_SKIP() << "no real fixtures at " << PIGMORA_REAL_FIXTURES;
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // "[^]" matches any character, line breaks included, which a dot would not. The match is lazy
    // and ends at the nearest closing tag; a greedy one would run from the first Lab element to
    // the last and take the spectra between them along.
    const std::string spectraOnly =
        std::regex_replace(text, std::regex("<cc:ColorCIELab\\b[^]*?</cc:ColorCIELab>"), "");
    // The pattern expects the "cc:" prefix and a separate closing tag. If an element written
    // otherwise were left in, its Lab would win over the spectrum and the file would be compared
    // with itself.
    ASSERT_EQ(spectraOnly.find("ColorCIELab"), std::string::npos);

    const Rows written = rows(text);
    const Rows computed = rows(spectraOnly);
    // Both counts must hold before the loop, which indexes the two lists up to 144.
    ASSERT_EQ(written.size(), 144u);
    ASSERT_EQ(computed.size(), 144u);
    double sum = 0;
    double worst = 0;
    for (std::size_t i = 0; i < 144; ++i) {
        // Rows are paired by position, so this shows that taking the Lab elements out did not
        // shift or drop a patch.
        EXPECT_EQ(name(computed[i]), name(written[i]));
        // A computed row must be a name and exactly three values with two decimals each; written
        // values are not held to this, since they are passed on as the document has them.
        EXPECT_TRUE(std::regex_match(computed[i], std::regex("[^\t]*(\t-?\\d+\\.\\d\\d){3}"))) << computed[i];
        const double e = deltaE(computed[i], written[i]);
        sum += e;
        worst = std::max(worst, e);
    }
    // The two limits catch different errors: the mean a small shift shared by many patches, the
    // largest a single patch that is off while the rest agree. A mean of 0.15 allows a total of
    // 21.6 over the 144 patches.
    EXPECT_LE(sum / 144, 0.15);
    EXPECT_LE(worst, 0.25);
}

} // namespace
