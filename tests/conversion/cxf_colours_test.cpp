// Which values a CxF3 object's row gets: L*a*b* as written, or computed from
// its reflectance spectrum under D50 and the 2° observer.
#include "conversion/cxf.h"
#include "tests/conversion/cxf_test_support.h"
#include "conversion/textcodec.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using namespace pigmora;
using namespace pigmora::test;

namespace {

// Objects start on line 5, one a line; the measurement conditions follow them, as
// real documents have them.
QString document(const QString &objects, const QString &conditions = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<cc:CxF xmlns:cc=\"" + kCoreNamespace + "\">\n"
           "  <cc:Resources>\n    <cc:ObjectCollection>\n" + objects
           + "    </cc:ObjectCollection>\n    <cc:ColorSpecificationCollection>" + conditions
           + "</cc:ColorSpecificationCollection>\n  </cc:Resources>\n</cc:CxF>\n";
}

QString object(const QString &name, const QString &colorValues)
{
    // The name goes in unescaped, so it must not hold a quote, an ampersand or a less-than sign.
    // The closing line break keeps the next object on a line of its own.
    return "      <cc:Object Name=\"" + name + "\"><cc:ColorValues>" + colorValues + "</cc:ColorValues></cc:Object>\n";
}

QString lab(const QString &values, const QString &conditionsId = {})
{
    // The values must be separated by single blanks. value() gives an empty string past the end,
    // so "1 2" would write an empty B element, not leave B out; cases that need it absent spell
    // out the XML themselves.
    const QStringList v = values.split(' ');
    // A null id leaves the attribute out, which is how a Lab without declared conditions is made.
    // An empty but non-null id would write an empty attribute instead.
    const QString attribute = conditionsId.isNull() ? QString() : " ColorSpecification=\"" + conditionsId + "\"";
    return "<cc:ColorCIELab" + attribute + "><cc:L>" + v.value(0) + "</cc:L><cc:A>" + v.value(1) + "</cc:A><cc:B>"
           + v.value(2) + "</cc:B></cc:ColorCIELab>";
}

// The attributes are pasted in as they come, quotes included, so each case decides which of
// StartWL, Increment and ColorSpecification are present.
QString spectrum(const QString &attributes, const QString &values)
{
    return "<cc:ReflectanceSpectrum " + attributes + ">" + values + "</cc:ReflectanceSpectrum>";
}

// count equal values separated by blanks.
QString flat(double value, int count)
{
    // The count includes both ends of the range: 400 to 680 nm in steps of 20 takes 15 values, in
    // steps of 10 it takes 29.
    QStringList values;
    for (int i = 0; i < count; ++i)
        values.append(QString::number(value));
    return values.join(' ');
}

// 31 values, 380-680 nm at 10 nm: the common instrument spectrum.
QString flatSpectrum(double value, const QString &conditionsId = {})
{
    const QString attribute = conditionsId.isNull() ? QString() : " ColorSpecification=\"" + conditionsId + "\"";
    // No Increment is written, so the cases built on this also depend on the default of 10 nm: 380
    // + 30 * 10 = 680.
    return spectrum("StartWL=\"380\"" + attribute, flat(value, 31));
}

// Null arguments leave their elements out, so a case can declare an illuminant without an
// observer, or wavelengths without either.
QString conditionsElement(const QString &id, const QString &illuminant, const QString &observer,
                      const QString &wavelengthRange = {})
{
    QString s = "<cc:ColorSpecification Id=\"" + id + "\">";
    // With neither given, the whole TristimulusSpec is dropped, not written with a Method alone.
    if (!illuminant.isNull() || !observer.isNull()) {
        s += "<cc:TristimulusSpec>";
        if (!illuminant.isNull())
            s += "<cc:Illuminant>" + illuminant + "</cc:Illuminant>";
        if (!observer.isNull())
            s += "<cc:Observer>" + observer + "</cc:Observer>";
        s += "<cc:Method>E308_Table5</cc:Method></cc:TristimulusSpec>";
    }
    if (!wavelengthRange.isNull())
        s += "<cc:MeasurementSpec><cc:MeasurementType>Spectrum_Reflectance</cc:MeasurementType>"
             "<cc:WavelengthRange " + wavelengthRange + "/></cc:MeasurementSpec>";
    return s + "</cc:ColorSpecification>";
}

const QString kD50 = conditionsElement("D50_2", "D50", "2_Degree");
const QString kD65 = conditionsElement("D65_2", "D65", "2_Degree");
const QString kTenDegree = conditionsElement("D50_10", "D50", "10_Degree");
// An id that resolves, but to conditions that name no illuminant or observer; a Lab pointing at it
// is treated as undeclared.
const QString kSilent = conditionsElement("Silent", {}, {}, "StartWL=\"380\" Increment=\"10\"");
const QString kD50Only = conditionsElement("D50_any", "D50", {});
// Globals of one source file are initialised from top to bottom, so this has to follow the strings
// it joins and come before the case tables that use it.
const QString kAll = kD50 + kD65 + kTenDegree + kSilent + kD50Only;

// L* = 116 * cbrt(0.5) - 16 = 76.069, written with two decimals. Cases expecting this row show
// that the spectrum was used, as their Lab elements hold other numbers.
const QString kHalf = "76.07\t0.00\t0.00"; // flat 0.5

struct RowCase {
    const char *name;
    QString text;
    // A Lab taken from the document keeps its digits, so "1.5" stays "1.5", while computed values
    // have two decimals, as in "49.50".
    QString row; // after "x\t"
};

// GoogleTest finds this overload through the argument's type and prints the case name in failures
// instead of the raw bytes of the struct.
void PrintTo(const RowCase &c, std::ostream *os) { *os << c.name; }

class CxfRowValuesTest : public testing::TestWithParam<RowCase> {};

TEST_P(CxfRowValuesTest, GivesTheRow)
{
    // The whole list is compared, so a surplus row fails too. The prefix means that each document
    // in the table must name its one object x.
    EXPECT_EQ(rows(readCxF(GetParam().text)), QStringList{"x\t" + GetParam().row});
}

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

// The generator turns each name into part of the test's name, so names must be unique and consist
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CxfRowValuesTest, testing::ValuesIn(kRowCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct FailureCase {
    const char *name;
    QString text;
    // The full text is expected, line number and object name included, so rewording a message in
    // the reader means changing it here as well.
    QString message;
};

void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }

class CxfColourFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(CxfColourFailureTest, SaysWhichObjectAndWhy)
{
    // toStdString gives UTF-8, which matters for the messages that hold an en dash between two
    // wavelengths.
    EXPECT_EQ(readError(GetParam().text), GetParam().message.toStdString());
}

// The cases also fix which complaint comes first. "0.5 nan" has too few values, yet the bad number
// is reported; five values from 400 to 800 nm cover the range, yet their count is. The covered
// range is start + (count - 1) * step: 30 values from 380 end at 670, and 80 values from 402.5 in
// steps of 5 end at 797.5. A chosen Lab that lacks B is an error even beside a usable spectrum,
// and an unreadable spectrum is an error even beside a D65 Lab.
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

// ValuesIn copies the table while globals are being initialised, so the table has to be defined
// above this point.
INSTANTIATE_TEST_SUITE_P(Cases, CxfColourFailureTest, testing::ValuesIn(kFailureCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CxfObjectLinesTest, AreWhereEachStartTagBegins)
{
    const QString objects = object("a", lab("1 2 3"))                                  // line 5
                            + "      <!-- a\n comment -->\n"                           // lines 6-7
                            + "      <cc:Object\r\n Name=\"b\"\r>" + "<cc:ColorValues>" // lines 8-10
                            + lab("4 5 6") + "</cc:ColorValues></cc:Object>\n"
                            + "      <cc:Object Id=\"unnamed\"/>\n"                      // line 11
                            + object("c", lab("7 8 9"));                                // line 12
    std::vector<qint64> lines;
    EXPECT_EQ(rows(readCxF(document(objects), {}, &lines)), (QStringList{"a\t1\t2\t3", "b\t4\t5\t6", "c\t7\t8\t9"}));
    EXPECT_EQ(lines, (std::vector<qint64>{0, 5, 8, 12}));
}

// The bytes matter: a UTF-16 file with its mark, read afresh.
TEST(CxfColoursFileTest, Utf16DocumentWithASpectrum)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("spectra.cxf");
    // Both byte orders go through the same path, so the second round also shows that nothing of
    // the first file is reused.
    for (const TextEncoding encoding : {TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
        // The mark has to come first in the file. The XML declaration inside still says UTF-8, so
        // the expected row comes out only if the mark outweighs the declaration.
        QByteArray bytes(byteOrderMark(encoding).toByteArray());
        // The square in the name lies outside the basic plane and takes two UTF-16 units, so a
        // reader that handles units one by one could break it.
        appendEncoded(document(object("Gr\u00FCn \U0001F7E9", flatSpectrum(0.18))), encoding, bytes);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Closing flushes the buffered bytes; without it the reader could open a file that is
        // still empty or cut short.
        file.close();
        EXPECT_EQ(rows(readCxFFile(path)), QStringList{"Gr\u00FCn \U0001F7E9\t49.50\t0.00\t0.00"});
    }
}

// Euclidean distance between the Lab columns of two rows. The name in column 0 is skipped, and a
// column that is absent or not a number counts as 0, so the caller has to check the form of the
// rows itself.
double deltaE(const QString &row, const QString &other)
{
    const QStringList a = row.split('\t');
    const QStringList b = other.split('\t');
    double sum = 0;
    for (int i = 1; i <= 3; ++i)
        sum += std::pow(a.value(i).toDouble() - b.value(i).toDouble(), 2);
    return std::sqrt(sum);
}

// An instrument's own Lab for 144 measured patches against the Lab computed
// from the same file's spectra once its ColorCIELab elements are taken out.
TEST(CxfColoursRealTest, ComputedLabMatchesTheInstrumentSoftware)
{
    const QDir real(QStringLiteral(PIGMORA_REAL_FIXTURES));
    QFile file(real.filePath("xrite-colorport-target-144-cc-prefix.cxf"));
    // Without the fixture the test is skipped, not failed, so a checkout that lacks the file still
    // passes.
    if (!file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no real fixtures at " << real.path().toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    QString spectraOnly = text;
    // The match is lazy, so it stops at the nearest end tag; a greedy one would run from the first
    // Lab to the last and take the spectra in between with it. The dot must match line breaks
    // because an element may span several lines.
    spectraOnly.remove(QRegularExpression("<cc:ColorCIELab\\b.*?</cc:ColorCIELab>",
                                          QRegularExpression::DotMatchesEverythingOption));
    // A Lab left behind could be copied into its row, and the comparison below would then set the
    // instrument's values against themselves.
    ASSERT_FALSE(spectraOnly.contains("ColorCIELab"));

    const QStringList written = rows(readCxF(text));
    const QStringList computed = rows(readCxF(spectraOnly));
    // These stop the test on a wrong count, since the loop indexes both lists up to 143.
    ASSERT_EQ(written.size(), 144);
    ASSERT_EQ(computed.size(), 144);
    double sum = 0;
    double worst = 0;
    for (int i = 0; i < 144; ++i) {
        // Rows are paired by position, so equal names confirm that both readings kept the same
        // order.
        EXPECT_EQ(computed[i].section('\t', 0, 0), written[i].section('\t', 0, 0));
        // Computed rows must have exactly two decimals in each of the three columns. This also
        // keeps deltaE from quietly reading a malformed column as 0.
        EXPECT_TRUE(QRegularExpression("^[^\t]*(\t-?\\d+\\.\\d\\d){3}$").match(computed[i]).hasMatch())
            << computed[i].toStdString();
        const double e = deltaE(computed[i], written[i]);
        sum += e;
        worst = std::max(worst, e);
    }
    // The mean alone would hide a single bad patch: one that is off by 10 adds only 10 / 144 =
    // 0.07 to it. The bound on the worst patch catches that, while the mean catches a small shift
    // common to many.
    EXPECT_LE(sum / 144, 0.15);
    EXPECT_LE(worst, 0.25);
}

} // namespace
