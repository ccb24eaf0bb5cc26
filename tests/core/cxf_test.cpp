#include "core/read/cxf.h"
#include "tests/core/cxf_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace pigmora;
using namespace pigmora::test;

namespace {

// A document in the cc namespace holding collection inside Resources/ObjectCollection.
std::string document(const std::string &collection, const std::string &doctype = {})
{
    // Both arguments go in unescaped and bring their own line ends, as object() does; without one,
    // the doctype would share its line with the root element.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + doctype
           + "<cc:CxF xmlns:cc=\"" + kCoreNamespace + "\">\n"
           + "  <cc:Resources>\n    <cc:ObjectCollection>\n" + collection
           + "    </cc:ObjectCollection>\n  </cc:Resources>\n</cc:CxF>\n";
}

std::string lab(const std::string &l, const std::string &a, const std::string &b)
{
    return "<cc:ColorValues><cc:ColorCIELab><cc:L>" + l + "</cc:L><cc:A>" + a + "</cc:A><cc:B>" + b
           + "</cc:B></cc:ColorCIELab></cc:ColorValues>";
}

std::string object(const std::string &name, const std::string &content)
{
    // Six blanks put the start tag at column 7, the column expected when a reference in the name
    // fails. The name is not escaped, so a case can put entity references into it.
    return "      <cc:Object ObjectType=\"Standard\" Name=\"" + name + "\">" + content + "</cc:Object>\n";
}

struct ReadCase {
    const char *name;
    std::string text;
    Rows rows;
};

void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.name; }

class ReadCxfTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadCxfTest, GivesTheRows)
{
    EXPECT_EQ(rows(GetParam().text), GetParam().rows);
}

// An expected row is name, L, a and b between tabs, the values kept as text: 50.00 keeps its zeros
// and 12,5 its comma. A value is trimmed but a name is not, so a name ending in a carriage return
// ends in a blank. CR LF counts as one line end and becomes one blank. A child qualifies if it is
// in its parent's namespace or the parent has none, which is why an unprefixed Resources below
// cc:CxF is passed over.
const ReadCase kReadCases[] = {
    {"ThreeObjectsInDocumentOrder",
     document(object("PANTONE 100 C", lab("92.8", "-4.05", "61.68"))
              + object("PANTONE 185 C", lab("47.72", "70.28", "44.42"))
              + object("White", lab("100", "0", "0"))),
     {"PANTONE 100 C\t92.8\t-4.05\t61.68", "PANTONE 185 C\t47.72\t70.28\t44.42", "White\t100\t0\t0"}},
    {"OnlyElementsWithNameAreRead",
     document("<!-- a comment -->" + object("a", lab("1", "2", "3"))
              + "<?pi data?><cc:Object>" + lab("9", "9", "9") + "</cc:Object>stray text<![CDATA[cdata]]>"
              + "<cc:Object name=\"lower\">" + lab("9", "9", "9") + "</cc:Object>"
              + "<cc:Object xmlns:p=\"urn:p\" p:Name=\"prefixed\">" + lab("9", "9", "9") + "</cc:Object>"
              + object("", lab("4", "5", "6"))),
     {"a\t1\t2\t3", "\t4\t5\t6"}},
    {"ValuesTrimmedAndCopiedAsWritten",
     document(object("v", lab("\n        50.00  \n", "12,5", " -0.10 "))),
     {"v\t50.00\t12,5\t-0.10"}},
    {"ExtraContentAroundTheValuesIgnored",
     document(object("x", "<cc:CreationDate>2024</cc:CreationDate><!--c--><cc:ColorValues>"
                          "<cc:ColorSpectrum>0.1 0.2</cc:ColorSpectrum><cc:ColorCIELab>"
                          "<cc:B>3</cc:B><!--c--><cc:A>2</cc:A><cc:Other/><cc:L>1</cc:L>"
                          "</cc:ColorCIELab></cc:ColorValues>")),
     {"x\t1\t2\t3"}},
    {"FirstOfDuplicateElementsWins",
     document(object("d", "<cc:ColorValues><cc:ColorCIELab><cc:L>1</cc:L><cc:L>9</cc:L><cc:A>2</cc:A>"
                          "<cc:B>3</cc:B></cc:ColorCIELab><cc:ColorCIELab><cc:L>7</cc:L><cc:A>7</cc:A>"
                          "<cc:B>7</cc:B></cc:ColorCIELab></cc:ColorValues>")),
     {"d\t1\t2\t3"}},
    {"CharacterAndEntityReferencesDecoded",
     document(object("A &amp; B &lt;&#x263A;&gt; &pc;", lab("&#53;0", "&amp;", "&pc;")),
              "<!DOCTYPE cc:CxF [<!ENTITY pc \"PANTONE\">]>\n"),
     {"A & B <\u263A> PANTONE\t50\t&\tPANTONE"}},
    {"TabAndLineBreaksBecomeBlanks",
     document(object("a&#9;b&#10;c&#13;", lab("1&#9;2", "x\ny", "3"))),
     {"a b c \t1 2\tx y\t3"}},
    {"CdataValue", document(object("c", lab("<![CDATA[ 7.5 ]]>", "<![CDATA[<1>]]>", "0"))),
     {"c\t7.5\t<1>\t0"}},
    // The text as read differs from the text as written.
    {"LineEndsInAValueAreReadAsLf", document(object("n", lab("\r\n 50.00 \r\n", "1\r\n2", "3\r4"))),
     {"n\t50.00\t1 2\t3 4"}},
    {"ReferenceAfterPlainText", document(object("r", lab("5&#48;.5", "1 &amp; 2", "&#51;"))),
     {"r\t50.5\t1 & 2\t3"}},
    {"NoResourcesGivesHeaderOnly",
     "<?xml version=\"1.0\"?>\n<cc:CxF xmlns:cc=\"" + kCoreNamespace + "\"><cc:FileInformation/></cc:CxF>",
     {}},
    {"NoObjectCollectionGivesHeaderOnly",
     "<cc:CxF xmlns:cc=\"" + kCoreNamespace + "\"><cc:Resources><cc:Other>" + object("a", lab("1", "2", "3"))
         + "</cc:Other></cc:Resources></cc:CxF>",
     {}},
    {"ElementNamesAreCaseSensitive",
     "<cc:CxF xmlns:cc=\"" + kCoreNamespace + "\"><cc:resources><cc:ObjectCollection>"
         + object("a", lab("1", "2", "3")) + "</cc:ObjectCollection></cc:resources></cc:CxF>",
     {}},
    {"FirstResourcesIsTheOnlyOneLookedAt",
     "<cc:CxF xmlns:cc=\"" + kCoreNamespace + "\"><cc:Resources/><cc:Resources><cc:ObjectCollection>"
         + object("a", lab("1", "2", "3")) + "</cc:ObjectCollection></cc:Resources></cc:CxF>",
     {}},
    {"DefaultNamespace",
     "<CxF xmlns=\"" + kCoreNamespace + "\"><Resources><ObjectCollection><Object Name=\"d\"><ColorValues>"
         "<ColorCIELab><L>1</L><A>2</A><B>3</B></ColorCIELab></ColorValues></Object>"
         "</ObjectCollection></Resources></CxF>",
     {"d\t1\t2\t3"}},
    {"WithoutNamespaceAnyChildQualifies",
     "<CxF><Resources><ObjectCollection><Object Name=\"n\"><x:ColorValues xmlns:x=\"urn:x\">"
         "<x:ColorCIELab><x:L>1</x:L><x:A>2</x:A><x:B>3</x:B></x:ColorCIELab></x:ColorValues></Object>"
         "</ObjectCollection></Resources></CxF>",
     {"n\t1\t2\t3"}},
    {"ChildOutsideTheParentNamespaceDoesNotQualify",
     "<cc:CxF xmlns:cc=\"" + kCoreNamespace + "\"><Resources><cc:ObjectCollection>"
         + object("a", lab("1", "2", "3")) + "</cc:ObjectCollection></Resources></cc:CxF>",
     {}},
    {"NamespaceComparedIgnoringAsciiCase",
     "<cc:CxF xmlns:cc=\"" + kCoreNamespace + "\" xmlns:up=\"HTTP://COLOREXCHANGEFORMAT.COM/cxf3-CORE\">"
         "<up:Resources><cc:ObjectCollection>" + object("u", lab("1", "2", "3"))
         + "</cc:ObjectCollection></up:Resources></cc:CxF>",
     {"u\t1\t2\t3"}},
    {"OtherDocumentElementIsReadToo",
     "<Palette><Resources><ObjectCollection><Object Name=\"p\"><ColorValues><ColorCIELab><L>1</L><A>2</A>"
         "<B>3</B></ColorCIELab></ColorValues></Object></ObjectCollection></Resources></Palette>",
     {"p\t1\t2\t3"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReadCxfTest, testing::ValuesIn(kReadCases),
                         [](const auto &info) { return std::string(info.param.name); });

class ReadCxfFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(ReadCxfFailureTest, SaysWhy)
{
    EXPECT_EQ(readError(GetParam().text), GetParam().message);
}

// Fits the first object of a document without a document type; cases that fail on another line
// write the line out.
const std::string kObjectLine = "line 5: object ";

const FailureCase kFailureCases[] = {
    {"MissingB", document(object("P 1", "<cc:ColorValues><cc:ColorCIELab><cc:L>1</cc:L><cc:A>2</cc:A>"
                                        "</cc:ColorCIELab></cc:ColorValues>")),
     kObjectLine + "\"P 1\" has no B value: its ColorCIELab has no B element"},
    {"EmptyB", document(object("P 1", lab("1", "2", ""))),
     kObjectLine + "\"P 1\" has no B value: its B element is empty"},
    {"BlankB", document(object("P 1", lab("1", "2", " \n\t&#32;"))),
     kObjectLine + "\"P 1\" has no B value: its B element is empty"},
    {"NoColorValues", document(object("P 1", "<cc:CreationDate>2024</cc:CreationDate>")),
     kObjectLine + "\"P 1\" has no L value: it has no ColorValues element"},
    {"NoColorCIELab", document(object("P 1", "<cc:ColorValues><cc:ColorSpectrum/></cc:ColorValues>")),
     kObjectLine + "\"P 1\" has no L value: its ColorValues has no ColorCIELab element"},
    {"LabOutsideTheNamespace",
     document(object("P 1", "<cc:ColorValues><ColorCIELab><L>1</L><A>2</A><B>3</B></ColorCIELab>"
                            "</cc:ColorValues>")),
     kObjectLine + "\"P 1\" has no L value: its ColorValues has no ColorCIELab element"},
    {"MixedContent", document(object("P 1", lab("1", "5<!--x-->0", "3"))),
     kObjectLine + "\"P 1\": the A element is no value: it holds more than one node"},
    {"ChildElement", document(object("P 1", lab("<v>1</v>", "2", "3"))),
     kObjectLine + "\"P 1\": the L element is no value: it holds an element, not text"},
    {"CommentOnly", document(object("P 1", lab("1", "2", "<!--3-->"))),
     kObjectLine + "\"P 1\": the B element is no value: it holds a comment, not text"},
    {"FirstBadObjectInOrder",
     document(object("ok", lab("1", "2", "3")) + object("no b", lab("1", "2", ""))
              + object("mixed", lab("1<x/>", "2", "3"))),
     "line 6: object \"no b\" has no B value: its B element is empty"},
    {"NameWithControlCharactersShownWithBlanks", document(object("a&#10;b", lab("", "2", "3"))),
     kObjectLine + "\"a b\" has no L value: its L element is empty"},
    {"MalformedDocumentBeatsAnEarlierMissingValue",
     document(object("no b", lab("1", "2", "")) + "<cc:Object Name=\"x\"></cc:Objet>\n"),
     "line 6, column 23: mismatched tag"},
    {"NoElementAtAll", "<?xml version=\"1.0\"?>\n<!-- <cc:CxF xmlns:cc=\"" + kCoreNamespace + "\" -->\n",
     "line 3, column 1: no element found"},
    {"TextAfterTheDocumentElement", document({}) + "trailing",
     "line 8, column 1: junk after document element"},
    // The XML reader is stricter here than a tolerant DOM: duplicate
    // attributes make the document malformed.
    {"DuplicateAttributes", document("<cc:Object Name=\"a\" Name=\"b\">" + lab("1", "2", "3") + "</cc:Object>"),
     "line 5, column 21: duplicate attribute"},
    {"UndeclaredEntity", document(object("&nope;", lab("1", "2", "3"))),
     "line 5, column 7: undefined entity"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReadCxfFailureTest, testing::ValuesIn(kFailureCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Every child node of the collection is one progress index, named or not.
TEST(ReadCxfProgressTest, StepsOverEveryCollectionChild)
{
    for (const int count : {1, 3, 45}) {
        std::string collection;
        // A third kind of child, an empty Object followed by text, makes two nodes. For 45
        // children that is 15 more, 60 in all; the blanks object() writes around its tag are not
        // counted.
        for (int i = 0; i < count; ++i)
            collection += i % 3 == 0 ? object(std::to_string(i), lab("1", "2", "3"))
                          : i % 3 == 1 ? std::string("<!--comment-->")
                                       : std::string("<cc:Object/>text");
        std::vector<std::int64_t> reached;
        readCxF(document(collection), {}, [&](std::int64_t done, std::int64_t total) {
            reached.push_back(done);
            EXPECT_EQ(total, count + count / 3);
        });

        // Elements, comments and text count, so there are count + count / 3 nodes.
        const int nodes = count + count / 3;
        std::vector<std::int64_t> expected;
        // For 60 nodes the step is 59 / 20 = 2, which gives 3, 5 and so on up to 59. For 4 nodes
        // it is 0, and one report at index 1 is expected; a single node gives none.
        const int step = (nodes - 1) / 20;
        for (int i = step + 1; i < nodes; i += std::max(step, 1)) {
            expected.push_back(i);
            if (step == 0)
                break;
        }
        EXPECT_EQ(reached, expected) << count << " children";
    }
}

// Spectra make up most of a real document; the collection loop comes after
// the whole parse, so without the parse's own updates the bar would stand
// still for most of the read.
TEST(ReadCxfProgressTest, ParsingMovesTheBarByTheShareRead)
{
    // 250 times four characters make an object over 1000 long, so 2000 of them pass two million
    // and leave the parse room for the 20 updates asked for below.
    const std::string spectrum = "<cc:ReflectanceSpectrum>" + repeated("0.5 ", 250) + "</cc:ReflectanceSpectrum>";
    std::string collection;
    for (int i = 0; i < 2000; ++i)
        collection += object("PANTONE " + std::to_string(i), lab("1", "2", "3") + spectrum);
    const std::string text = document(collection);
    ASSERT_GT(text.size(), 2'000'000u);

    std::vector<std::int64_t> parsing;
    std::vector<std::int64_t> collecting;
    int rowCount = 0;
    const auto size = std::int64_t(text.size());
    // The three callbacks take the rows, the steps over the collection and the progress of the
    // parse. The two kinds of progress count differently, the first in nodes, the second in bytes
    // of the text.
    readCxF(
        text, [&](std::string_view, std::int64_t) { ++rowCount; },
        [&](std::int64_t done, std::int64_t) { collecting.push_back(done); },
        [&](std::int64_t done, std::int64_t total) {
            EXPECT_TRUE(collecting.empty()) << "the parse reports before the collection";
            EXPECT_EQ(total, size);
            parsing.push_back(done);
        });
    EXPECT_EQ(rowCount, 2000);
    ASSERT_GE(parsing.size(), 20u);
    for (std::size_t i = 1; i < parsing.size(); ++i)
        EXPECT_GT(parsing[i], parsing[i - 1]) << "update " << i;
    // Bounds both ends, so updates bunched in one part of the text would fail even if they rise.
    EXPECT_LT(parsing.front(), size / 10);
    EXPECT_GT(parsing.back(), size * 9 / 10);
    EXPECT_LE(parsing.back(), size);
    // 2000 nodes give a step of 1999 / 20 = 99, so reports come at 100, 199 and so on up to 1981,
    // which makes twenty.
    EXPECT_EQ(collecting.size(), 20u); // the collection's own steps, as without parse updates
}

std::string billionLaughs()
{
    std::string dtd = "<!DOCTYPE cc:CxF [<!ENTITY l0 \"lol\">";
    for (int i = 1; i <= 9; ++i)
        dtd += "<!ENTITY l" + std::to_string(i) + " \"" + repeated("&l" + std::to_string(i - 1) + ";", 10) + "\">";
    return document(object("&l9;", lab("1", "2", "3")), dtd + "]>\n");
}

// Many references to one large entity: each expansion is small beside the
// billion laughs, all of them together are not.
std::string manyReferencesToALargeEntity()
{
    // 4000 characters of entity take five to refer to, so 500,000 characters of references would
    // expand to 400 million.
    const std::string dtd = "<!DOCTYPE cc:CxF [<!ENTITY big \"" + std::string(4000, 'x') + "\">]>\n";
    return document(object("x", "<cc:ColorValues><cc:Spectrum>" + repeated("&big;", 100000)
                                    + "</cc:Spectrum></cc:ColorValues>"),
                    dtd);
}

TEST(ReadCxfSafetyTest, EntityExpansionIsBounded)
{
    EXPECT_EQ(readError(billionLaughs()),
              "line 6, column 7: entity references make the document more than 2 times as long");
    // The references begin at column 78 and are five characters long, so column 1378 is the start
    // of the 261st, a small way into the 100000.
    EXPECT_EQ(readError(manyReferencesToALargeEntity()),
              "line 6, column 1378: entity references make the document more than 2 times as long");

    // Up to the document's own size, entity references are fine.
    const std::string dtd = "<!DOCTYPE cc:CxF [<!ENTITY p \"PANTONE \"><!ENTITY n \"&p;&p;\">]>\n";
    // Nesting and repetition alone are no ground for refusal: n refers to p twice and is used
    // 20000 times, but adds 16 characters to an object line of well over 100.
    std::string collection;
    Rows expected;
    for (int i = 0; i < 20000; ++i) {
        collection += object("&n;" + std::to_string(i), lab("1", "2", "3"));
        expected.push_back("PANTONE PANTONE " + std::to_string(i) + "\t1\t2\t3");
    }
    EXPECT_EQ(rows(document(collection, dtd)), expected);
}

// Default attributes from the document type repeat on every element: a
// small document could otherwise fill memory with copies of one long name.
TEST(ReadCxfSafetyTest, RepeatedDefaultAttributesAreBounded)
{
    // An Object written without a Name gets this one of 2000 characters from the document type,
    // and so counts as named.
    const std::string dtd = "<!DOCTYPE cc:CxF [<!ATTLIST cc:Object Name CDATA \"" + std::string(2000, 'n') + "\">]>\n";
    const std::string unnamed = "<cc:Object>" + lab("1", "2", "3") + "</cc:Object>";
    EXPECT_EQ(rows(document(unnamed, dtd)), Rows{std::string(2000, 'n') + "\t1\t2\t3"});
    // The store holds the document's size and another MiB at least.
    const std::string many = document(repeated(unnamed, 2000), dtd);
    // One object here is 131 characters long, so column 85937 = 656 * 131 + 1 is the start of the
    // 657th. With it the names alone would take 657 * 2000 = 1,314,000 bytes, just past the
    // document's size of about 264,000 plus 1 MiB.
    EXPECT_EQ(readError(many), "line 6, column 85937: the document expands to more than "
                                   + std::to_string(many.size() + (1 << 20)) + " bytes");
}

// A chain of entities, each referring to the one before it, the deepest
// in an object's name.
std::string entityChain(int depth)
{
    // depth counts the entities, e0 to e(depth - 1), so a chain of 256 ends in e255, and a
    // reference to the last leads through the others down to PANTONE.
    std::string dtd = "<!DOCTYPE cc:CxF [<!ENTITY e0 \"PANTONE\">";
    for (int i = 1; i < depth; ++i)
        dtd += "<!ENTITY e" + std::to_string(i) + " \"&e" + std::to_string(i - 1) + ";\">";
    return document(object("&e" + std::to_string(depth - 1) + ";", lab("1", "2", "3")), dtd + "]>\n");
}

// expat follows nested references by recursion: a chain of some thousands
// would overflow the stack.
TEST(ReadCxfSafetyTest, EntityNestingIsBounded)
{
    EXPECT_EQ(rows(entityChain(256)), Rows{"PANTONE\t1\t2\t3"});
    const std::string tooDeep = entityChain(257);
    // Named where the value of the entity that nests too deep begins.
    const std::size_t value = tooDeep.find("<!ENTITY e256 \"") + 14;
    // Adding 14 lands on the quote that opens the value, and the distance from the line break
    // before it is already the column counted from 1. The position lies in the declaration, not in
    // the object, so the depth is judged before the entity is used.
    EXPECT_EQ(readError(tooDeep), "line 2, column " + std::to_string(value - tooDeep.find('\n'))
                                      + ": entity references nest more than 256 deep");
    EXPECT_NE(readError(entityChain(100000)).find("nest more than 256 deep"), std::string::npos);

    // A loop is expat's to refuse where it is used; declared only, it is harmless.
    const std::string loop = "<!DOCTYPE cc:CxF [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]>\n";
    EXPECT_EQ(rows(document(object("x", lab("1", "2", "3")), loop)), Rows{"x\t1\t2\t3"});
    EXPECT_EQ(readError(document(object("x", lab("&a;", "2", "3")), loop)), "line 6, column 87: recursive entity reference");
}

// An attribute brings the blank before it, and the numbering keeps the names distinct, since a
// repeated name would be an error of its own.
std::string attributes(int count, const std::string &value = "1")
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string(i) + "=\"" + value + "\"";
    return text;
}

struct AttributeCase {
    const char *name;
    std::string text;
    bool refused;
};

void PrintTo(const AttributeCase &c, std::ostream *os) { *os << c.name; }

class AttributeBoundTest : public testing::TestWithParam<AttributeCase> {};

// The message alone decides: a refusal has to name the limit, and a text that is let through must
// not have failed over attributes.
TEST_P(AttributeBoundTest, RefusesATagWithMoreThanAThousandAttributes)
{
    const std::string error = readError(GetParam().text);
    if (GetParam().refused)
        EXPECT_NE(error.find("a start tag with more than 1000 attributes"), std::string::npos) << error;
    else
        EXPECT_EQ(error.find("attributes"), std::string::npos) << error;
}

// Completes a start tag the case has begun, with Name as one more attribute: 999 before it make
// exactly 1000, and 1000 before it are one too many.
const std::string kNamed = "Name=\"P 1\">" + lab("1", "2", "3") + "</cc:Object>";

// The entity's value stands in double quotes itself, so the attributes inside it need single ones.
// The value '1' first comes out as a0="'1'", and taking out the double quotes leaves a0='1'.
std::string withoutQuotes(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
    return text;
}

// The limit is on the attributes of one start tag, not on equal signs, so 5000 of those in a value
// pass, as does attribute-like text in a comment, a CDATA section or an instruction. InAnEntity
// cuts the 12 characters of the end tag off kNamed to put the reference inside the object. In the
// last case the apostrophe in the comment must not pass for an opening quote that hides the tag
// after it.
const AttributeCase kAttributeCases[] = {
    {"AThousand", document("<cc:Object" + attributes(999) + " " + kNamed), false},
    {"AThousandAndOne", document("<cc:Object" + attributes(1000) + " " + kNamed), true},
    {"HundredThousand", document("<cc:Object" + attributes(100000) + " " + kNamed), true},
    {"EqualSignsInAValueDoNotCount", document("<cc:Object a=\"" + std::string(5000, '=') + "\" " + kNamed), false},
    {"EqualSignsInCommentsSectionsAndInstructionsDoNotCount",
     document("<!--" + attributes(2000) + "--><![CDATA[<x" + attributes(2000) + ">]]><?pi" + attributes(2000)
              + "?>" + object("P 1", lab("1", "2", "3"))),
     false},
    {"InAnEntity",
     document("<cc:Object " + kNamed.substr(0, kNamed.size() - 12) + "&many;</cc:Object>",
              "<!DOCTYPE cc:CxF [<!ENTITY many \"<x" + withoutQuotes(attributes(1001, "'1'")) + "/>\">]>\n"),
     true},
    {"AfterAQuoteInACommentOfTheDocumentType",
     document("<cc:Object" + attributes(1001) + " " + kNamed, "<!DOCTYPE cc:CxF [<!-- it's -->]>\n"), true},
};

INSTANTIATE_TEST_SUITE_P(Cases, AttributeBoundTest, testing::ValuesIn(kAttributeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ReadCxfSafetyTest, ExternalEntitiesAreNeverLoaded)
{
    const std::filesystem::path secret = std::filesystem::temp_directory_path() / "pigmora-cxf-secret.txt";
    // The temporary stream closes the file at the end of this statement, so it is complete before
    // the read. A loaded entity would show in the row as 1SECRET; the reference is expected to add
    // nothing and not to fail the read.
    std::ofstream(secret) << "SECRET";
    const std::string url = "file://" + secret.generic_string();

    const std::string text = document(object("x", lab("1&ext;", "2", "3")),
                                      "<!DOCTYPE cc:CxF SYSTEM \"" + url + "\" [<!ENTITY ext SYSTEM \"" + url
                                          + "\">]>\n");
    EXPECT_EQ(rows(text), Rows{"x\t1\t2\t3"});
    std::filesystem::remove(secret);
}

TEST(ReadCxfSafetyTest, DeepNestingDoesNotExhaustTheStack)
{
    // At this depth a step that recursed once for each level could use up the stack, whether it
    // parses the elements, passes over them or releases them.
    const int depth = 100000;
    const std::string deep = repeated("<n>", depth) + repeated("</n>", depth);
    // Beside the looked-up paths, inside a value, and as the whole document.
    EXPECT_EQ(rows(document(object("a", lab("1", "2", "3")) + "<cc:Object>" + deep + "</cc:Object>")),
              Rows{"a\t1\t2\t3"});
    EXPECT_EQ(readError(document(object("a", lab(deep, "2", "3")))),
              kObjectLine + "\"a\": the L element is no value: it holds an element, not text");
    EXPECT_EQ(rows(deep), Rows{});
    // The unclosed tags take 300,000 characters. Comparing the first 17 of the message checks the
    // start of the position and leaves the parser's wording open.
    EXPECT_EQ(readError(repeated("<n>", depth)).substr(0, 17), "line 1, column 30");

    // expat keeps each open element: a million levels take about 150 MB.
    EXPECT_EQ(readError(repeated("<n>", 1'000'001)), "line 1, column 3000001: elements nested more than 1000000 deep");
}

// The text reaches the XML reader in pieces; content after the document
// element must be checked even when the element ends a piece.
TEST(ReadCxfSafetyTest, ContentAfterTheDocumentElementIsCheckedAtAnyLength)
{
    const std::string start = "<cc:CxF xmlns:cc=\"" + kCoreNamespace + "\"><!--";
    const std::string end = "--></cc:CxF>";
    // Five lengths, 65534 to 65538, make the document element end just before, at and just after
    // 65536.
    for (std::size_t length = 65536 - 2; length <= 65536 + 2; ++length) {
        // The comment is padded until the element has exactly the length wanted, which puts the
        // first character after it at column length + 1.
        const std::string element = start + std::string(length - start.size() - end.size(), 'c') + end;
        ASSERT_EQ(element.size(), length);
        EXPECT_EQ(rows(element + "\n<!-- after -->\n"), Rows{}) << length;
        EXPECT_EQ(readError(element + "<cc:CxF/>"),
                  "line 1, column " + std::to_string(length + 1) + ": junk after document element")
            << length;
    }
}

TEST(ReadCxfSafetyTest, LongNamesAndValues)
{
    // A name and a value of several million characters have to arrive whole, neither cut nor
    // refused for their length.
    const std::string name(5'000'000, 'N');
    const std::string value(3'000'000, '7');
    EXPECT_EQ(rows(document(object(name, lab(value, "2", "3")))), Rows{name + "\t" + value + "\t2\t3"});
}

struct DocumentElementCase {
    const char *name;
    std::string text;
    bool isCxf3;
};

void PrintTo(const DocumentElementCase &c, std::ostream *os) { *os << c.name; }

class IsCxf3DocumentTest : public testing::TestWithParam<DocumentElementCase> {};

TEST_P(IsCxf3DocumentTest, LooksAtTheFirstStartTagOnly)
{
    EXPECT_EQ(isCxf3Document(GetParam().text), GetParam().isCxf3);
}

// The answer is yes if the first start tag is complete, named CxF and in the CxF namespace, whose
// letter case is ignored. What comes after does not count, so WhateverFollows passes though
// malformed, and billionLaughs() passes although a full read refuses it. What comes before does:
// plain text there gives no, as do an undeclared prefix and a tag without its closing bracket.
const DocumentElementCase kDocumentElementCases[] = {
    {"Prefixed", "<?xml version=\"1.0\"?>\n<cc:CxF xmlns:cc=\"" + kCoreNamespace + "\">", true},
    {"DefaultNamespaceTagOverLines", "<CxF\n  xmlns=\"" + kCoreNamespace + "\"\n>", true},
    {"NamespaceAsciiCaseIgnored", "<CxF xmlns=\"HTTP://ColorExchangeFormat.com/CXF3-CORE\"/>", true},
    {"WhateverFollows", "<CxF xmlns=\"" + kCoreNamespace + "\"><</CxF>", true},
    // The document type is read, not expanded, before the first start tag.
    {"AfterABillionLaughs", billionLaughs(), true},
    {"OtherNamespace", "<cc:CxF xmlns:cc=\"http://example.com/CxF3-core\"/>", false},
    {"NoNamespace", "<?xml version=\"1.0\"?>\n<CxF/>\n", false},
    {"OtherElement", "<cc:Resources xmlns:cc=\"" + kCoreNamespace + "\"/>", false},
    {"NotXmlBefore", "notes\n<CxF xmlns=\"" + kCoreNamespace + "\"/>", false},
    {"UndeclaredPrefix", "<cc:CxF xmlns:c=\"" + kCoreNamespace + "\"/>", false},
    {"TagNotClosed", "<CxF xmlns=\"" + kCoreNamespace + "\"", false},
    {"Empty", "", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, IsCxf3DocumentTest, testing::ValuesIn(kDocumentElementCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
