// pigmora-convert on CxF3 documents, as a real process.
#include "tests/cli/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>

using namespace pigmora::test;

namespace {

// Readers of XML go by this name and not by the prefix, so the cases below bind it to "cc", to no
// prefix, or to both, and expect the same table each time.
const std::string kNamespace = "http://colorexchangeformat.com/CxF3-core";

// Gives six lines, and the line numbers in the expected messages count on that. The arguments are
// put in unescaped, so a caller can pass character references, entities or whole elements. The
// spectrum has just three values, too few to compute a colour from, so the rows must come from the
// Lab values.
std::string labObject(const std::string &name, const std::string &l, const std::string &a, const std::string &b)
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
std::string cxf(const std::string &collection, const std::string &rootTag)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + rootTag + "\n"
           "  <cc:Resources>\n    <cc:ObjectCollection>\n" + collection
           + "    </cc:ObjectCollection>\n  </cc:Resources>\n</cc:CxF>\n";
}

const std::string kExactRoot = "<cc:CxF xmlns:cc=\"" + kNamespace + "\"\n>";
const std::string kRootWithMoreAttributes =
    "<cc:CxF xmlns:cc=\"" + kNamespace + "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";

// The spaces around 100.00 must go, but its digits must stay as written. The tab in the last name
// is a character reference because a plain tab in an attribute is turned into a space by the XML
// parser itself. Written this way it reaches the program, which has to replace it, or the name
// would split into two columns.
const std::string kColours = labObject("PANTONE 100 C", "92.8", "-4.05", "61.68")
                            + "      <!-- a white for reference -->\n"
                            + labObject("White", " 100.00 ", "0", "0")
                            + labObject("PANTONE&#9;185 C", "47.72", "70.28", "44.42");
// White is in the table, since --table gives every colour, but not in the CSV lines of the tests,
// as its name does not begin with PANTONE.
const std::string kTable = utf8File({"Name\tL*\ta*\tb*", "PANTONE 100 C\t92.8\t-4.05\t61.68",
                                    "White\t100.00\t0\t0", "PANTONE 185 C\t47.72\t70.28\t44.42"});

// The declaration inside the text still says UTF-8, so documents encoded here can be read only if
// the bytes count for more than what is declared.
std::string utf16LE(const std::string &ascii)
{
    return utf16(ascii, true);
}

using CxfConvertTest = ConverterTest;

struct DocumentCase {
    const char *name;
    std::string bytes;
};

void PrintTo(const DocumentCase &c, std::ostream *os) { *os << c.name; }

class CxfDocumentTest : public CxfConvertTest, public testing::WithParamInterface<DocumentCase> {};

// The same document goes through three runs: a table to a file, the same table to standard output,
// and a CSV file. The first must also leave stderr empty, so the short spectra beside the Lab
// values may not cause a warning.
TEST_P(CxfDocumentTest, GivesTheTableAndConvertsLikeIt)
{
    writeFile(path("in.cxf"), GetParam().bytes);

    ProcessResult table = run({"--table", "in.cxf", "table.txt"});
    EXPECT_EQ(table.exitCode, 0) << table.err;
    EXPECT_EQ(table.err, std::string());
    EXPECT_EQ(readFile(path("table.txt")), kTable);

    ProcessResult toStandardOutput = run({"--table", "in.cxf", "-"});
    EXPECT_EQ(toStandardOutput.exitCode, 0) << toStandardOutput.err;
    EXPECT_EQ(toStandardOutput.out, kTable);

    ProcessResult csv = run({"in.cxf", "out.csv"});
    EXPECT_EQ(csv.exitCode, 0) << csv.err;
    EXPECT_EQ(readFile(path("out.csv")),
              utf8File({"PANTONE 100 C,92.8,-4.05,61.68", "PANTONE 185 C,47.72,70.28,44.42"}));
}

// The last case mixes both ways of writing the namespace: the root has no prefix, the elements
// inside it do. cxf() always closes the root with the prefix, so the end tag has to be changed to
// match.
const DocumentCase kDocumentCases[] = {
    {"ExactRootLine", cxf(kColours, kExactRoot)},
    {"RootWithMoreAttributes", cxf(kColours, kRootWithMoreAttributes)},
    {"Utf16WithMark", utf16LE(cxf(kColours, kRootWithMoreAttributes))},
    {"DefaultNamespaceTagOverLines",
     replaced(cxf(kColours, "<CxF\n  xmlns=\"" + kNamespace + "\"\n  xmlns:cc=\"" + kNamespace + "\">"),
              "</cc:CxF>", "</CxF>")},
};

INSTANTIATE_TEST_SUITE_P(Cases, CxfDocumentTest, testing::ValuesIn(kDocumentCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Has no space at the end, so one spectrum can be swapped for another of a different length by
// replacing the text. The vector needs round brackets to mean "count copies of value".
std::string flatSpectrum(const std::string &value, int count)
{
    return joined(std::vector<std::string>(std::size_t(count), value), " ");
}

// A grey measured as a spectrum, a Lab declared under D65 beside one, and a
// Lab declared under D50 beside one.
const std::string kSpectra =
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
// PANTONE Grey has no start or step of its own and takes them from "M": 31 values from 380 in
// steps of 10 end at 680. The Lab values name "D65" or "D50" in the same way. Only the one under
// D50 can be used as written; the other is set aside and the colour computed from its spectrum.
const std::string kConditions =
    "    <cc:ColorSpecificationCollection>\n"
    "      <cc:ColorSpecification Id=\"M\"><cc:MeasurementSpec>"
    "<cc:WavelengthRange StartWL=\"380\" Increment=\"10\"/></cc:MeasurementSpec></cc:ColorSpecification>\n"
    "      <cc:ColorSpecification Id=\"D65\"><cc:TristimulusSpec><cc:Illuminant>D65</cc:Illuminant>"
    "<cc:Observer>2_Degree</cc:Observer></cc:TristimulusSpec></cc:ColorSpecification>\n"
    "      <cc:ColorSpecification Id=\"D50\"><cc:TristimulusSpec><cc:Illuminant>D50</cc:Illuminant>"
    "<cc:Observer>2_Degree</cc:Observer></cc:TristimulusSpec></cc:ColorSpecification>\n"
    "    </cc:ColorSpecificationCollection>\n";

std::string spectralDocument(const std::string &rootTag)
{
    // The conditions go in after the collection, so the objects keep the line numbers they have in
    // cxf(). It also means that each Id is used before the reader comes to its definition.
    return replaced(cxf(kSpectra, rootTag), "  </cc:Resources>", kConditions + "  </cc:Resources>");
}

// The last member has a default, so the cases that expect an empty stderr can leave it out.
struct SpectraCase {
    const char *name;
    std::string input;
    Arguments arguments;
    // Where to look for the result: "-" for standard output, otherwise a file. It must agree with
    // the arguments, or with the default name if they give no OUTPUT.
    std::string output;
    std::string bytes;
    std::string err = {};
};

void PrintTo(const SpectraCase &c, std::ostream *os) { *os << c.name; }

class CxfSpectraTest : public CxfConvertTest, public testing::WithParamInterface<SpectraCase> {};

// stderr is compared whole, so a case fails both when an expected warning is absent and when an
// unexpected one appears.
TEST_P(CxfSpectraTest, ComputesTheRowsThatNeedIt)
{
    const SpectraCase &c = GetParam();
    writeFile(path("in.cxf"), c.input);
    ProcessResult result = run(c.arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(c.output == "-" ? result.out : readFile(path(c.output)), c.bytes);
}

// A flat spectrum is a neutral grey, so a* and b* are 0 and L* follows from the CIE formula: 116 ×
// cube root of 0.18 − 16 = 49.50, and for 0.5 it is 76.07. Computed values have two decimals,
// while the written Lab keeps its own digits, 50.5 and not 50.50.
const std::string kSpectraTable = utf8File({"Name\tL*\ta*\tb*", "PANTONE Grey\t49.50\t0.00\t0.00",
                                           "PANTONE Half\t76.07\t0.00\t0.00", "PANTONE Written\t50.5\t-1\t2"});

// The written Lab is kept; the flat 0.5 spectrum beside it gives another
// colour: sqrt(25.57² + 1² + 2²) = 25.67. The object begins on line 10, or
// 11 below the root tag that ends on a line of its own.
std::string writtenFarFromItsSpectrum(int line)
{
    return "pigmora-convert: warning: in.cxf: line " + std::to_string(line)
           + ": Lab 50.5 -1 2 differs from its spectrum's 76.07 0.00 0.00 by \u0394E 25.6\n";
}

// The --table cases expect no warning although their document holds the same Lab that is far from
// its spectrum: the warning belongs to the conversions. In DefaultNamespace the prefix is removed
// from the whole text, which also turns the closing root tag into the one that matches.
const SpectraCase kSpectraCases[] = {
    {"Table", spectralDocument(kRootWithMoreAttributes), {"--table", "in.cxf", "t.txt"}, "t.txt", kSpectraTable},
    {"TableToStandardOutput", spectralDocument(kExactRoot), {"--table", "in.cxf", "-"}, "-", kSpectraTable},
    {"Utf16WithMark", utf16LE(spectralDocument(kRootWithMoreAttributes)), {"--table", "in.cxf", "t.txt"}, "t.txt",
     kSpectraTable},
    {"DefaultNamespace",
     replaced(spectralDocument("<CxF xmlns=\"" + kNamespace + "\">"), "cc:", ""),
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

// cli_test.cpp has a struct of the same name with other members. The unnamed namespace keeps the
// two apart when both are linked into one program.
struct FailureCase {
    const char *name;
    std::string input;
    Arguments arguments;
    int exitCode;
    std::string message; // all of stderr's first line
};

void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }

class CxfFailureTest : public CxfConvertTest, public testing::WithParamInterface<FailureCase> {};

// Only the first line of stderr is compared, but in full, with its line and column. If there is no
// line break, find() gives npos and substr() takes everything.
TEST_P(CxfFailureTest, ExitsWithThePreciseReasonAndWritesNothing)
{
    const FailureCase &c = GetParam();
    writeFile(path("in.cxf"), c.input);
    ProcessResult result = run(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.message);
    EXPECT_EQ(result.out, std::string());
    // The folder must hold the input and nothing else, so a file that was begun and left behind is
    // a failure too.
    EXPECT_EQ(files(), std::vector<std::string>{"in.cxf"});
}

// Well-formed at any depth, as each start tag has its end tag. A reader that calls itself once per
// level could use up its stack on the depths used below.
std::string deepNesting(int depth)
{
    return repeated("<n>", depth) + repeated("</n>", depth);
}

// Each entity is ten copies of the one before, so l9 stands for 10 to the power of 9 times "lol",
// about 3 billion characters from a text of a few hundred. A lambda called on the spot lets the
// loop build a constant.
const std::string kLaughs = [] {
    std::string dtd = "<!DOCTYPE cc:CxF [<!ENTITY l0 \"lol\">";
    for (int i = 1; i <= 9; ++i)
        dtd += "<!ENTITY l" + std::to_string(i) + " \"" + repeated("&l" + std::to_string(i - 1) + ";", 10) + "\">";
    return dtd + "]>";
}();

const FailureCase kFailureCases[] = {
    {"NotWellFormed", replaced(cxf(kColours, kRootWithMoreAttributes), "</cc:L>", "</cc:l>"),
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
     cxf(replaced(labObject("x", "1", "2", "3"), "0.1 0.2", repeated("&big;", 300000)),
         "<!DOCTYPE cc:CxF [<!ENTITY big \"" + std::string(4000, 'x') + "\">]>" + kRootWithMoreAttributes),
     {"in.cxf", "out.csv"}, 1,
     "pigmora-convert: in.cxf: line 8, column 1349: entity references make the document more than 2 times as "
     "long"},
    {"DeepNestingInAValue", cxf(labObject("deep", deepNesting(100000), "2", "3"), kExactRoot), {"in.cxf", "-"}, 1,
     "pigmora-convert: in.cxf: line 8: object \"deep\": the L element is no value: it holds an element, not text"},
    {"SpectrumTooShort",
     replaced(spectralDocument(kRootWithMoreAttributes), flatSpectrum("0.5", 15), flatSpectrum("0.5", 14)),
     {"in.cxf", "out.csv"}, 1,
     "pigmora-convert: in.cxf: line 9: object \"PANTONE Half\": spectrum covers 400\u2013660 nm; 400\u2013680 nm at "
     "least is needed"},
    {"SpectrumValueNotANumber", replaced(spectralDocument(kRootWithMoreAttributes), "0.18 0.18 ", "0.18 0.18x "),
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

// The added object has neither a name nor ColorValues and is passed over without an error. An
// object that has a name but no ColorValues is refused, as NoColorValues shows.
TEST_F(CxfConvertTest, DeepNestingBesideTheColoursReadsNormally)
{
    writeFile(path("in.cxf"), cxf(kColours + "<cc:Object>" + deepNesting(100000) + "</cc:Object>\n",
                                   kRootWithMoreAttributes));
    ProcessResult result = run({"--table", "in.cxf", "table.txt"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(readFile(path("table.txt")), kTable);
}

// Third-party documents beside the repository (not in a user's clone): every
// one is recognised, and reads as the folder's README says.
TEST_F(CxfConvertTest, RealDocumentsReadAsDescribed)
{
    // The empty prefix takes every document in the folder, not one chosen by name.
    const std::vector<std::string> documents = realFixtures("", ".cxf");
    if (documents.empty())
        GTEST_SKIP() << "no real fixtures at " << sourcePath(PIGMORA_REAL_FIXTURES);

    // A string left empty means that there is nothing to check. Not every document has its rows
    // written out here.
    struct Expected {
        int exitCode;
        std::size_t rows;     // with exit 0
        std::string firstRow; // with exit 0 and rows
        std::string lastRow;  // with exit 0 and rows
        std::string failure;  // with exit 1: what stderr says
    };
    // Keyed by the start of each file name, which tells the documents apart.
    const std::map<std::string, Expected> expected = {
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

    // Together with the search below this works in both directions: a document without a
    // description fails there, and a description without its document changes the count here.
    EXPECT_EQ(documents.size(), expected.size());
    for (const std::string &document : documents) {
        SCOPED_TRACE(document);
        const std::string file = utf8Path(fsPath(document).filename());
        // Takes the first key that the file name starts with, so no key may be the beginning of
        // another.
        const auto found = std::find_if(expected.begin(), expected.end(),
                                        [&](const auto &entry) { return file.starts_with(entry.first); });
        ASSERT_NE(found, expected.end()) << "not described here";
        const Expected &e = found->second;

        // All documents share one output name. Without this, the table from the one before could
        // pass for the result of a run that wrote nothing. It is no error if the file is not
        // there.
        std::filesystem::remove(fsPath(path("table.txt")));
        ProcessResult result = run({"--table", document, "table.txt"});
        EXPECT_EQ(result.exitCode, e.exitCode) << result.err;
        // "neither" is the first word of the message for a file of no known kind. Even a document
        // that fails must fail for what it holds, not for its format.
        EXPECT_FALSE(contains(result.err, "neither")) << result.err;
        if (e.exitCode != 0) {
            EXPECT_TRUE(contains(result.err, e.failure)) << result.err;
            EXPECT_FALSE(exists(path("table.txt")));
            continue;
        }
        EXPECT_EQ(result.err, std::string());
        const std::string bytes = readFile(path("table.txt"));
        // A fatal check, because the lines below cut the bytes by position and remove the first
        // row without looking.
        ASSERT_TRUE(bytes.starts_with("\xEF\xBB\xBFName\tL*\ta*\tb*\n"));
        ASSERT_TRUE(bytes.ends_with('\n'));
        // The lines after the header, without the last line's LF.
        std::vector<std::string> rows;
        // Leaves out the three bytes of the mark and the final LF, four in all. A table with no
        // colours has 17 bytes, and the 13 that remain are just its header.
        std::istringstream lines(bytes.substr(3, bytes.size() - 4));
        for (std::string row; std::getline(lines, row);)
            rows.push_back(row);
        rows.erase(rows.begin());
        EXPECT_EQ(rows.size(), e.rows);
        // Three tabs make four columns, so a tab left inside a name would be noticed here.
        for (const std::string &row : rows)
            EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), 3) << row;
        EXPECT_FALSE(contains(bytes, "\r"));
        // The count above is checked without ending the test, so the rows may still be empty here,
        // and front() would then have nothing to refer to.
        if (!e.firstRow.empty() && !rows.empty()) {
            EXPECT_EQ(rows.front(), e.firstRow);
        }
        if (!e.lastRow.empty() && !rows.empty()) {
            EXPECT_EQ(rows.back(), e.lastRow);
            // Matches a computed row: a name, then three values with exactly two decimals each.
            // The written Lab, "68.0\t43.0\t68.0", would not match.
            const std::regex computed("^[^\t]+(\t-?\\d+\\.\\d\\d){3}$");
            // Stops before the last row, which is the one taken as written and has been compared
            // in full.
            for (auto row = rows.begin(); row + 1 != rows.end(); ++row)
                EXPECT_TRUE(std::regex_match(*row, computed)) << *row;
        }
    }
}

} // namespace
