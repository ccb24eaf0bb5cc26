// pigmora-convert on CxF3 documents, as a real process.
#include "process.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace pigmora::test;

namespace {

const QByteArray kNamespace = "http://colorexchangeformat.com/CxF3-core";

QByteArray labObject(const QByteArray &name, const QByteArray &l, const QByteArray &a, const QByteArray &b)
{
    return "      <cc:Object ObjectType=\"Standard\" Name=\"" + name + "\">\n"
           "        <cc:ColorValues>\n"
           "          <cc:ColorCIELab ColorSpecification=\"CS1\"><cc:L>" + l + "</cc:L><cc:A>" + a
           + "</cc:A><cc:B>" + b + "</cc:B></cc:ColorCIELab>\n"
           "          <cc:ReflectanceSpectrum StartWL=\"400\">0.1 0.2 0.3</cc:ReflectanceSpectrum>\n"
           "        </cc:ColorValues>\n"
           "      </cc:Object>\n";
}

// Line 0 is the declaration, the root start tag is the given text.
QByteArray cxf(const QByteArray &collection, const QByteArray &rootTag)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + rootTag + "\n"
           "  <cc:Resources>\n    <cc:ObjectCollection>\n" + collection
           + "    </cc:ObjectCollection>\n  </cc:Resources>\n</cc:CxF>\n";
}

const QByteArray kExactRoot = "<cc:CxF xmlns:cc=\"" + kNamespace + "\"\n>";
const QByteArray kRootWithMoreAttributes =
    "<cc:CxF xmlns:cc=\"" + kNamespace + "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";

const QByteArray kColours = labObject("PANTONE 100 C", "92.8", "-4.05", "61.68")
                            + "      <!-- a white for reference -->\n"
                            + labObject("White", " 100.00 ", "0", "0")
                            + labObject("PANTONE&#9;185 C", "47.72", "70.28", "44.42");
const QByteArray kTable = utf8File({"Name\tL*\ta*\tb*", "PANTONE 100 C\t92.8\t-4.05\t61.68",
                                    "White\t100.00\t0\t0", "PANTONE 185 C\t47.72\t70.28\t44.42"});

QByteArray utf16LE(const QByteArray &utf8)
{
    QByteArray out("\xFF\xFE");
    const QString text = QString::fromUtf8(utf8);
    out.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return out;
}

class CxfConvertTest : public testing::Test {
protected:
    QString path(const QString &name) const { return dir.filePath(name); }
    ProcessResult run(const QStringList &arguments) { return runConvert(arguments, dir.path()); }
    QTemporaryDir dir;
};

struct DocumentCase {
    const char *name;
    QByteArray bytes;
};

void PrintTo(const DocumentCase &c, std::ostream *os) { *os << c.name; }

class CxfDocumentTest : public CxfConvertTest, public testing::WithParamInterface<DocumentCase> {};

TEST_P(CxfDocumentTest, GivesTheTableAndConvertsLikeIt)
{
    writeBytes(path("in.cxf"), GetParam().bytes);

    ProcessResult table = run({"--table", "in.cxf", "table.txt"});
    EXPECT_EQ(table.exitCode, 0) << table.err.constData();
    EXPECT_EQ(table.err, QByteArray());
    EXPECT_EQ(readBytes(path("table.txt")), kTable);

    ProcessResult toStandardOutput = run({"--table", "in.cxf", "-"});
    EXPECT_EQ(toStandardOutput.exitCode, 0) << toStandardOutput.err.constData();
    EXPECT_EQ(toStandardOutput.out, kTable);

    ProcessResult csv = run({"in.cxf", "out.csv"});
    EXPECT_EQ(csv.exitCode, 0) << csv.err.constData();
    EXPECT_EQ(readBytes(path("out.csv")),
              utf8File({"PANTONE 100 C,92.8,-4.05,61.68", "PANTONE 185 C,47.72,70.28,44.42"}));
}

const DocumentCase kDocumentCases[] = {
    {"ExactRootLine", cxf(kColours, kExactRoot)},
    {"RootWithMoreAttributes", cxf(kColours, kRootWithMoreAttributes)},
    {"Utf16WithMark", utf16LE(cxf(kColours, kRootWithMoreAttributes))},
    {"DefaultNamespaceTagOverLines",
     cxf(kColours, "<CxF\n  xmlns=\"" + kNamespace + "\"\n  xmlns:cc=\"" + kNamespace + "\">")
         .replace("</cc:CxF>", "</CxF>")},
};

INSTANTIATE_TEST_SUITE_P(Cases, CxfDocumentTest, testing::ValuesIn(kDocumentCases),
                         [](const auto &info) { return std::string(info.param.name); });

QByteArray flatSpectrum(const QByteArray &value, int count)
{
    QList<QByteArray> values(count, value);
    return values.join(' ');
}

// A grey measured as a spectrum, a Lab declared under D65 beside one, and a
// Lab declared under D50 beside one.
const QByteArray kSpectra =
    "      <cc:Object Name=\"PANTONE Grey\"><cc:ColorValues>\n"
    "        <cc:ReflectanceSpectrum ColorSpecification=\"M\">" + flatSpectrum("0.18", 31)
    + "</cc:ReflectanceSpectrum>\n      </cc:ColorValues></cc:Object>\n"
      "      <cc:Object Name=\"PANTONE Half\"><cc:ColorValues><cc:ColorCIELab ColorSpecification=\"D65\">"
      "<cc:L>1</cc:L><cc:A>2</cc:A><cc:B>3</cc:B></cc:ColorCIELab>\n"
      "        <cc:ReflectanceSpectrum StartWL=\"400\" Increment=\"20\">" + flatSpectrum("0.5", 15)
    + "</cc:ReflectanceSpectrum></cc:ColorValues></cc:Object>\n"
      "      <cc:Object Name=\"PANTONE Written\"><cc:ColorValues><cc:ColorCIELab ColorSpecification=\"D50\">"
      "<cc:L>50.5</cc:L><cc:A>-1</cc:A><cc:B>2</cc:B></cc:ColorCIELab>\n"
      "        <cc:ReflectanceSpectrum ColorSpecification=\"M\">" + flatSpectrum("0.5", 31)
    + "</cc:ReflectanceSpectrum></cc:ColorValues></cc:Object>\n";
const QByteArray kConditions =
    "    <cc:ColorSpecificationCollection>\n"
    "      <cc:ColorSpecification Id=\"M\"><cc:MeasurementSpec>"
    "<cc:WavelengthRange StartWL=\"380\" Increment=\"10\"/></cc:MeasurementSpec></cc:ColorSpecification>\n"
    "      <cc:ColorSpecification Id=\"D65\"><cc:TristimulusSpec><cc:Illuminant>D65</cc:Illuminant>"
    "<cc:Observer>2_Degree</cc:Observer></cc:TristimulusSpec></cc:ColorSpecification>\n"
    "      <cc:ColorSpecification Id=\"D50\"><cc:TristimulusSpec><cc:Illuminant>D50</cc:Illuminant>"
    "<cc:Observer>2_Degree</cc:Observer></cc:TristimulusSpec></cc:ColorSpecification>\n"
    "    </cc:ColorSpecificationCollection>\n";

QByteArray spectralDocument(const QByteArray &rootTag)
{
    return cxf(kSpectra, rootTag).replace("  </cc:Resources>", kConditions + "  </cc:Resources>");
}

struct SpectraCase {
    const char *name;
    QByteArray input;
    QStringList arguments;
    QString output;
    QByteArray bytes;
    QByteArray err = {};
};

void PrintTo(const SpectraCase &c, std::ostream *os) { *os << c.name; }

class CxfSpectraTest : public CxfConvertTest, public testing::WithParamInterface<SpectraCase> {};

TEST_P(CxfSpectraTest, ComputesTheRowsThatNeedIt)
{
    const SpectraCase &c = GetParam();
    writeBytes(path("in.cxf"), c.input);
    ProcessResult result = run(c.arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(c.output == u"-" ? result.out : readBytes(path(c.output)), c.bytes);
}

const QByteArray kSpectraTable = utf8File({"Name\tL*\ta*\tb*", "PANTONE Grey\t49.50\t0.00\t0.00",
                                           "PANTONE Half\t76.07\t0.00\t0.00", "PANTONE Written\t50.5\t-1\t2"});

// The written Lab is kept; the flat 0.5 spectrum beside it gives another
// colour: sqrt(25.57² + 1² + 2²) = 25.67. The object begins on line 10, or
// 11 below the root tag that ends on a line of its own.
QByteArray writtenFarFromItsSpectrum(int line)
{
    return "pigmora-convert: warning: in.cxf: line " + QByteArray::number(line)
           + ": Lab 50.5 -1 2 differs from its spectrum's 76.07 0.00 0.00 by \u0394E 25.6\n";
}

const SpectraCase kSpectraCases[] = {
    {"Table", spectralDocument(kRootWithMoreAttributes), {"--table", "in.cxf", "t.txt"}, "t.txt", kSpectraTable},
    {"TableToStandardOutput", spectralDocument(kExactRoot), {"--table", "in.cxf", "-"}, "-", kSpectraTable},
    {"Utf16WithMark", utf16LE(spectralDocument(kRootWithMoreAttributes)), {"--table", "in.cxf", "t.txt"}, "t.txt",
     kSpectraTable},
    {"DefaultNamespace",
     spectralDocument("<CxF xmlns=\"" + kNamespace + "\">").replace("cc:", ""),
     {"--table", "in.cxf", "t.txt"}, "t.txt", kSpectraTable},
    {"Csv", spectralDocument(kRootWithMoreAttributes), {"in.cxf", "out.csv"}, "out.csv",
     utf8File({"PANTONE Grey,49.50,0.00,0.00", "PANTONE Half,76.07,0.00,0.00", "PANTONE Written,50.5,-1,2"}),
     writtenFarFromItsSpectrum(10)},
    {"SpecialColours", spectralDocument(kExactRoot), {"--form", "special", "in.cxf"}, "specialColors",
     utf8File({"SPOTCOLOR_NAME:PANTONE Grey; D50_LAB:49.50,0.00,0.00", "SPOTCOLOR_NAME:PANTONE Half; D50_LAB:76.07,0.00,0.00",
               "SPOTCOLOR_NAME:PANTONE Written; D50_LAB:50.5,-1,2"}),
     writtenFarFromItsSpectrum(11)},
};

INSTANTIATE_TEST_SUITE_P(Cases, CxfSpectraTest, testing::ValuesIn(kSpectraCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct FailureCase {
    const char *name;
    QByteArray input;
    QStringList arguments;
    int exitCode;
    QByteArray message; // all of stderr's first line
};

void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }

class CxfFailureTest : public CxfConvertTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(CxfFailureTest, ExitsWithThePreciseReasonAndWritesNothing)
{
    const FailureCase &c = GetParam();
    writeBytes(path("in.cxf"), c.input);
    ProcessResult result = run(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err.constData();
    EXPECT_EQ(result.err.left(result.err.indexOf('\n')).toStdString(), c.message.toStdString());
    EXPECT_EQ(result.out, QByteArray());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"in.cxf"});
}

QByteArray deepNesting(int depth)
{
    return QByteArray("<n>").repeated(depth) + QByteArray("</n>").repeated(depth);
}

const QByteArray kLaughs = [] {
    QByteArray dtd = "<!DOCTYPE cc:CxF [<!ENTITY l0 \"lol\">";
    for (int i = 1; i <= 9; ++i)
        dtd += "<!ENTITY l" + QByteArray::number(i) + " \""
               + ("&l" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
    return dtd + "]>";
}();

const FailureCase kFailureCases[] = {
    {"NotWellFormed", cxf(kColours, kRootWithMoreAttributes).replace("</cc:L>", "</cc:l>"),
     {"--table", "in.cxf", "table.txt"}, 1,
     "pigmora-convert: in.cxf: line 7, column 64: mismatched tag"},
    {"MissingValue", cxf(kColours + labObject("PANTONE 2 C", "1", "", "3"), kRootWithMoreAttributes),
     {"in.cxf", "out.csv"}, 1,
     "pigmora-convert: in.cxf: line 24: object \"PANTONE 2 C\" has no A value: its A element is empty"},
    {"NoColorValues", cxf("<cc:Object Name=\"P\"><cc:Comment>none</cc:Comment></cc:Object>", kExactRoot),
     {"--table", "in.cxf", "-"}, 1,
     "pigmora-convert: in.cxf: line 6: object \"P\" has no L value: it has no ColorValues element"},
    {"BillionLaughs", cxf(labObject("&l9;", "1", "2", "3"), kLaughs + kRootWithMoreAttributes),
     {"in.cxf", "out.csv"}, 1,
     "pigmora-convert: in.cxf: line 5, column 7: entity references make the document more than 2 times as "
     "long"},
    {"ManyReferencesToALargeEntity",
     cxf(labObject("x", "1", "2", "3").replace("0.1 0.2", QByteArray("&big;").repeated(300000)),
         "<!DOCTYPE cc:CxF [<!ENTITY big \"" + QByteArray(4000, 'x') + "\">]>" + kRootWithMoreAttributes),
     {"in.cxf", "out.csv"}, 1,
     "pigmora-convert: in.cxf: line 8, column 1349: entity references make the document more than 2 times as "
     "long"},
    {"DeepNestingInAValue", cxf(labObject("deep", deepNesting(100000), "2", "3"), kExactRoot), {"in.cxf", "-"}, 1,
     "pigmora-convert: in.cxf: line 8: object \"deep\": the L element is no value: it holds an element, not text"},
    {"SpectrumTooShort",
     spectralDocument(kRootWithMoreAttributes).replace(flatSpectrum("0.5", 15), flatSpectrum("0.5", 14)),
     {"in.cxf", "out.csv"}, 1,
     "pigmora-convert: in.cxf: line 9: object \"PANTONE Half\": spectrum covers 400\u2013660 nm; 400\u2013680 nm at "
     "least is needed"},
    {"SpectrumValueNotANumber", spectralDocument(kRootWithMoreAttributes).replace("0.18 0.18 ", "0.18 0.18x "),
     {"--table", "in.cxf", "-"}, 1,
     "pigmora-convert: in.cxf: line 6: object \"PANTONE Grey\": spectrum value \"0.18x\" is not a number"},
    {"TableWithAppend", cxf(kColours, kExactRoot), {"--table", "--append", "in.cxf", "t.txt"}, 2,
     "pigmora-convert: --table cannot be combined with --form, --append or --all-names"},
    {"TableWithForm", cxf(kColours, kExactRoot), {"--table", "--form", "special", "in.cxf", "t.txt"}, 2,
     "pigmora-convert: --table cannot be combined with --form, --append or --all-names"},
    {"TableWithoutOutput", cxf(kColours, kExactRoot), {"--table", "in.cxf"}, 2,
     "pigmora-convert: --table needs an OUTPUT file, or - for standard output"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CxfFailureTest, testing::ValuesIn(kFailureCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CxfConvertTest, DeepNestingBesideTheColoursReadsNormally)
{
    writeBytes(path("in.cxf"), cxf(kColours + "<cc:Object>" + deepNesting(100000) + "</cc:Object>\n",
                                   kRootWithMoreAttributes));
    ProcessResult result = run({"--table", "in.cxf", "table.txt"});
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_EQ(readBytes(path("table.txt")), kTable);
}

// Third-party documents beside the repository (not in a user's clone): every
// one is recognised, and reads as the folder's README says.
TEST_F(CxfConvertTest, RealDocumentsReadAsDescribed)
{
    const QDir real(QStringLiteral(PIGMORA_REAL_FIXTURES));
    if (!real.exists())
        GTEST_SKIP() << "no real fixtures at " << real.path().toStdString();

    struct Expected {
        int exitCode;
        int rows;             // with exit 0
        QByteArray firstRow;  // with exit 0 and rows
        QByteArray lastRow;   // with exit 0 and rows
        QByteArray failure;   // with exit 1: what stderr says
    };
    // Keyed by the start of each file name, which tells the documents apart.
    const std::map<QString, Expected> expected = {
        {"xrite-colorport-target-144", {0, 144, "1\t17.64167\t1.076669\t0.3338588", {}, {}}},
        {"unicode-names-lab", {0, 12, {}, {}, {}}},
        {"lab-delta-two", {0, 9, {}, {}, {}}},
        {"lab-five-geometry", {0, 5, {}, {}, {}}},
        {"root-tag-multiline-no-resources", {0, 0, {}, {}, {}}},
        {"spectral-only",
         {1, 0, {}, {},
          "object \"Extreme Reflectance Sample\": spectrum covers 360\u2013400 nm; 400\u2013680 nm at least is "
          "needed"}},
        {"named-objects-without-colorvalues", {1, 0, {}, {}, "object \"Reference Standard\" has no L value"}},
        // Six spectra computed, the one Lab as written.
        {"spectral-m0m1m2-plus-one-lab",
         {0, 7, {}, "Sunset Orange (Lab)\t68.0\t43.0\t68.0", {}}},
    };

    const QStringList files = real.entryList({"*.cxf"}, QDir::Files, QDir::Name);
    EXPECT_EQ(files.size(), int(expected.size()));
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        const auto found = std::find_if(expected.begin(), expected.end(),
                                        [&](const auto &entry) { return file.startsWith(entry.first); });
        ASSERT_NE(found, expected.end()) << "not described here";
        const Expected &e = found->second;

        QFile::remove(path("table.txt"));
        ProcessResult result = run({"--table", real.filePath(file), "table.txt"});
        EXPECT_EQ(result.exitCode, e.exitCode) << result.err.constData();
        EXPECT_FALSE(result.err.contains("neither")) << result.err.constData();
        if (e.exitCode != 0) {
            EXPECT_TRUE(result.err.contains(e.failure)) << result.err.constData();
            EXPECT_FALSE(QFile::exists(path("table.txt")));
            continue;
        }
        EXPECT_EQ(result.err, QByteArray());
        const QByteArray bytes = readBytes(path("table.txt"));
        ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBFName\tL*\ta*\tb*\n"));
        ASSERT_TRUE(bytes.endsWith('\n'));
        const QList<QByteArray> rows = bytes.mid(3).chopped(1).split('\n').mid(1);
        EXPECT_EQ(rows.size(), e.rows);
        for (const QByteArray &row : rows)
            EXPECT_EQ(row.count('\t'), 3) << row.constData();
        EXPECT_FALSE(bytes.contains('\r'));
        if (!e.firstRow.isEmpty() && !rows.isEmpty()) {
            EXPECT_EQ(rows.first(), e.firstRow);
        }
        if (!e.lastRow.isEmpty() && !rows.isEmpty()) {
            EXPECT_EQ(rows.last(), e.lastRow);
            for (const QByteArray &row : rows.mid(0, rows.size() - 1))
                EXPECT_TRUE(QRegularExpression("^[^\t]+(\t-?\\d+\\.\\d\\d){3}$").match(QString::fromUtf8(row)).hasMatch())
                    << row.constData();
        }
    }
}

} // namespace
