/*
 * Feeds small CxF3 documents to the reader and compares the rows or the error message that come
 * back. The helpers document, object and lab nest into one another to build the XML, and their
 * indentation and line breaks fix the line and column numbers that the expected messages contain.
 * Two tables cover what is read and what is refused; single tests then cover progress updates,
 * bounds on entities and attributes, deep nesting, long input and reading from a file. rows and
 * readError turn an outcome into something comparable, and rows checks the header line on the way.
 */
#include "conversion/cxf.h"
#include "tests/conversion/cxf_test_support.h"
#include "conversion/progress.h"
#include "conversion/textcodec.h"
#include "conversion/xmltree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace pigmora;
using namespace pigmora::test;

namespace {

// A document in the cc namespace holding collection inside Resources/ObjectCollection.
QString document(const QString &collection, const QString &doctype = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + doctype
           + "<cc:CxF xmlns:cc=\"" + kCoreNamespace + "\">\n"
           + "  <cc:Resources>\n    <cc:ObjectCollection>\n" + collection
           + "    </cc:ObjectCollection>\n  </cc:Resources>\n</cc:CxF>\n";
}

// The three values go in unescaped, so a case can pass references, CDATA, comments or child
// elements as well as numbers. No line break is added, which keeps an object on one line unless a
// value holds one.
QString lab(const QString &l, const QString &a, const QString &b)
{
    return "<cc:ColorValues><cc:ColorCIELab><cc:L>" + l + "</cc:L><cc:A>" + a + "</cc:A><cc:B>" + b
           + "</cc:B></cc:ColorCIELab></cc:ColorValues>";
}

QString object(const QString &name, const QString &content)
{
    return "      <cc:Object ObjectType=\"Standard\" Name=\"" + name + "\">" + content + "</cc:Object>\n";
}

// One readable document and the rows it must give. The header is left out of rows, so an empty
// list means a successful read that gave the header line alone.
struct ReadCase {
    const char *name;
    QString text;
    QStringList rows;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct, so it has to stay in the namespace of ReadCase.
void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.name; }

class ReadCxfTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadCxfTest, GivesTheRows)
{
    EXPECT_EQ(rows(readCxF(GetParam().text)), GetParam().rows);
}

// A row is the name and the L, A and B texts joined by tabs. Values are trimmed but not parsed, so
// 12,5 and 50.00 come out as written, while a name keeps its outer blanks, even one made from a
// decoded CR. A literal CR LF inside a value becomes a single blank. Each step down the path takes
// the first child with the right name; it must share the parent's namespace if the parent has one,
// while a parent without a namespace accepts a child from any.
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

// The case name becomes part of the test name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ReadCxfTest, testing::ValuesIn(kReadCases),
                         [](const auto &info) { return std::string(info.param.name); });

// One document that must be refused, with the whole message. Missing or unusable values are
// reported by line and object name, malformed XML by line and column.
struct FailureCase {
    const char *name;
    QString text;
    QString message;
};

void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }

class ReadCxfFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(ReadCxfFailureTest, SaysWhy)
{
    EXPECT_EQ(readError(GetParam().text), GetParam().message.toStdString());
}

const QString kObjectLine = "line 5: object ";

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
     "line 6, column 31: Opening and ending tag mismatch."},
    {"NoElementAtAll", "<?xml version=\"1.0\"?>\n<!-- <cc:CxF xmlns:cc=\"" + kCoreNamespace + "\" -->\n",
     "line 3, column 0: Premature end of document."},
    {"TextAfterTheDocumentElement", document({}) + "trailing",
     "line 8, column 1: Extra content at end of document."},
    // The XML reader is stricter here than a tolerant DOM: duplicate
    // attributes make the document malformed.
    {"DuplicateAttributes", document("<cc:Object Name=\"a\" Name=\"b\">" + lab("1", "2", "3") + "</cc:Object>"),
     "line 5, column 29: Attribute 'Name' redefined."},
    {"UndeclaredEntity", document(object("&nope;", lab("1", "2", "3"))),
     "line 5, column 51: Entity 'nope' not declared."},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReadCxfFailureTest, testing::ValuesIn(kFailureCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Every child node of the collection is one progress index, named or not.
TEST(ReadCxfProgressTest, StepsOverEveryCollectionChild)
{
    for (const int count : {1, 3, 45}) {
        QString collection;
        // Out of three children, the first is a named object, the second a comment and the third
        // an unnamed object followed by text, which makes two nodes. White space alone between
        // them is not in the expected count.
        for (int i = 0; i < count; ++i)
            collection += i % 3 == 0 ? object(QString::number(i), lab("1", "2", "3"))
                          : i % 3 == 1 ? QString("<!--comment-->")
                                       : QString("<cc:Object/>text");
        QList<int> widths;
        readCxF(document(collection), [&](int width) { widths.append(width); });

        // Elements, comments and text count, so there are count + count / 3 nodes.
        const int nodes = count + count / 3;
        QList<int> expected;
        // Works out the expected updates on a scale of 400. One node gives none. For 4 nodes the
        // step is 0 and a single update follows, 1 * 400 / 4 = 100. For 60 nodes the step is 59 /
        // 20 = 2, so updates come at nodes 3, 5 and on to 59, with widths from 20 to 393.
        const int step = (nodes - 1) / 20;
        for (int i = step + 1; i < nodes; i += std::max(step, 1)) {
            expected.append(i * 400 / nodes);
            if (step == 0)
                break;
        }
        EXPECT_EQ(widths, expected) << count << " children";
    }
}

// Spectra make up most of a real document; the collection loop comes after
// the whole parse, so without the parse's own updates the bar would stand
// still for most of the read.
TEST(ReadCxfProgressTest, ParsingMovesTheBarByTheShareRead)
{
    const QString spectrum = "<cc:ReflectanceSpectrum>" + QString("0.5 ").repeated(250)
                             + "</cc:ReflectanceSpectrum>";
    QString collection;
    for (int i = 0; i < 2000; ++i)
        collection += object("PANTONE " + QString::number(i), lab("1", "2", "3") + spectrum);
    const QString text = document(collection);
    ASSERT_GT(text.size(), 2'000'000);

    // Separate lists keep the two phases apart: the first callback reports the walk over the
    // collection, the last one the parse. The check inside the parse callback fails if a parse
    // update comes after a collection update.
    QList<int> parsing;
    QList<int> collecting;
    const LineList table = readCxF(
        text, [&](int width) { collecting.append(width); }, nullptr,
        [&](int width) {
            EXPECT_TRUE(collecting.isEmpty()) << "the parse reports before the collection";
            parsing.append(width);
        });
    EXPECT_EQ(table.count(), 2001);
    ASSERT_GE(parsing.size(), 20);
    for (qsizetype i = 1; i < parsing.size(); ++i)
        EXPECT_GT(parsing[i], parsing[i - 1]) << "update " << i;
    EXPECT_LT(parsing.front(), 40);
    EXPECT_GT(parsing.back(), 360);
    EXPECT_LE(parsing.back(), 400);
    // For 2000 nodes the step is 1999 / 20 = 99, so updates come at nodes 100, 199 and on to 1981,
    // which makes 20.
    EXPECT_EQ(collecting.size(), 20); // the collection's own steps, as without parse updates
}

// The entities l1 to l9 each refer ten times to the one before. With 3 characters in l0, a full
// expansion of l9 would have 3 * 10^9 characters.
QString billionLaughs()
{
    QString dtd = "<!DOCTYPE cc:CxF [<!ENTITY l0 \"lol\">";
    for (int i = 1; i <= 9; ++i)
        dtd += QString("<!ENTITY l%1 \"%2\">").arg(i).arg(QString("&l%1;").arg(i - 1).repeated(10));
    return document(object("&l9;", lab("1", "2", "3")), dtd + "]>\n");
}

// Many references to one large entity: each expansion is within the
// reader's own limit, all of them together are not.
QString manyReferencesToALargeEntity()
{
    const QString dtd = "<!DOCTYPE cc:CxF [<!ENTITY big \"" + QString(4000, 'x') + "\">]>\n";
    return document(object("x", "<cc:ColorValues><cc:Spectrum>" + QString("&big;").repeated(100000)
                                    + "</cc:Spectrum></cc:ColorValues>"),
                    dtd);
}

TEST(ReadCxfSafetyTest, EntityExpansionIsBounded)
{
    EXPECT_EQ(readError(billionLaughs()),
              "line 6, column 49: Entity expands to more characters than the entity expansion limit.");
    // Column 1388 is where the 263rd reference starts: 262 of them give 1048000 characters, which
    // fits into 1048576, and one more would give 1052000.
    EXPECT_EQ(readError(manyReferencesToALargeEntity()),
              "line 6, column 1388: Entity references expand to more than 1048576 characters.");

    // Up to the document's own size, entity references are fine.
    const QString dtd = "<!DOCTYPE cc:CxF [<!ENTITY p \"PANTONE \"><!ENTITY n \"&p;&p;\">]>\n";
    QString collection;
    QStringList expected;
    for (int i = 0; i < 20000; ++i) {
        collection += object("&n;" + QString::number(i), lab("1", "2", "3"));
        expected.append("PANTONE PANTONE " + QString::number(i) + "\t1\t2\t3");
    }
    EXPECT_EQ(rows(readCxF(document(collection, dtd))), expected);
}

// Default attributes from the document type repeat on every element: a
// small document could otherwise fill memory with copies of one long name.
TEST(ReadCxfSafetyTest, RepeatedDefaultAttributesAreBounded)
{
    const QString dtd = "<!DOCTYPE cc:CxF [<!ATTLIST cc:Object Name CDATA \"" + QString(2000, 'n') + "\">]>\n";
    const QString unnamed = "<cc:Object>" + lab("1", "2", "3") + "</cc:Object>";
    EXPECT_EQ(rows(readCxF(document(unnamed, dtd))), QStringList{QString(2000, 'n') + "\t1\t2\t3"});
    // The names alone would take 4 million characters. One object is 131 characters long, so
    // column 85947 is the end of the 657th start tag, 656 * 131 + 11. The comparison covers 56
    // characters and so stops just before the limit figure in the message.
    EXPECT_EQ(readError(document(unnamed.repeated(2000), dtd)).substr(0, 56),
              "line 6, column 85947: The document expands to more than ");
}

// Numbers the attributes because a repeated name would make the tag malformed. The blank in front
// of each one lets the result follow an element name directly.
QString attributes(int count, const QString &value = "1")
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += " a" + QString::number(i) + "=\"" + value + "\"";
    return text;
}

struct AttributeCase {
    const char *name;
    QString text;
    bool refused;
};

void PrintTo(const AttributeCase &c, std::ostream *os) { *os << c.name; }

class AttributeBoundTest : public testing::TestWithParam<AttributeCase> {};

// The XML reader's time grows with the square of a tag's attributes.
TEST_P(AttributeBoundTest, RefusesATagWithMoreThanAThousandAttributes)
{
    const std::string error = readError(GetParam().text);
    // A refused case must name the limit. The others need an error text without the word
    // attributes, which the text that readError gives on success also satisfies.
    if (GetParam().refused)
        EXPECT_NE(error.find("a start tag with more than 1000 attributes"), std::string::npos) << error;
    else
        EXPECT_EQ(error.find("attributes"), std::string::npos) << error;
}

// The rest of an object after its generated attributes. Name counts as an attribute too, so 999
// generated ones make the 1000 that are still accepted, and 1000 make one too many.
const QString kNamed = "Name=\"P 1\">" + lab("1", "2", "3") + "</cc:Object>";

// Equal signs inside a quoted value, a comment, a CDATA section or a processing instruction must
// not add to the count, and the apostrophe in the doctype's comment must not pass for an open
// quote that hides the tag after it. In the entity case, chopped(12) removes the closing tag so
// that the reference lands inside the object, and dropping the double quotes leaves a0='1', which
// can stand inside a double-quoted entity value.
const AttributeCase kAttributeCases[] = {
    {"AThousand", document("<cc:Object" + attributes(999) + " " + kNamed), false},
    {"AThousandAndOne", document("<cc:Object" + attributes(1000) + " " + kNamed), true},
    {"HundredThousand", document("<cc:Object" + attributes(100000) + " " + kNamed), true},
    {"EqualSignsInAValueDoNotCount", document("<cc:Object a=\"" + QString(5000, '=') + "\" " + kNamed), false},
    {"EqualSignsInCommentsSectionsAndInstructionsDoNotCount",
     document("<!--" + attributes(2000) + "--><![CDATA[<x" + attributes(2000) + ">]]><?pi"
              + attributes(2000) + "?>" + object("P 1", lab("1", "2", "3"))), false},
    {"InAnEntity",
     document("<cc:Object " + kNamed.chopped(12) + "&many;</cc:Object>",
              "<!DOCTYPE cc:CxF [<!ENTITY many \"<x" + attributes(1001, "'1'").replace("\"", "") + "/>\">]>\n"),
     true},
    {"AfterAQuoteInACommentOfTheDocumentType",
     document("<cc:Object" + attributes(1001) + " " + kNamed, "<!DOCTYPE cc:CxF [<!-- it's -->]>\n"), true},
};

INSTANTIATE_TEST_SUITE_P(Cases, AttributeBoundTest, testing::ValuesIn(kAttributeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ReadCxfSafetyTest, ExternalEntitiesAreNeverLoaded)
{
    QTemporaryDir dir;
    // The file really exists, so a reader that followed the URL would put SECRET into the L value
    // and fail the comparison. The reference must give no characters and no error.
    const QString secret = dir.filePath("secret.txt");
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("SECRET");
    file.close();
    const QString url = QUrl::fromLocalFile(secret).toString();

    const QString text = document(object("x", lab("1&ext;", "2", "3")),
                                  "<!DOCTYPE cc:CxF SYSTEM \"" + url + "\" [<!ENTITY ext SYSTEM \"" + url
                                      + "\">]>\n");
    EXPECT_EQ(rows(readCxF(text)), QStringList{"x\t1\t2\t3"});
}

TEST(ReadCxfSafetyTest, DeepNestingDoesNotExhaustTheStack)
{
    const int depth = 100000;
    // Opens 100000 elements inside one another before the first one closes, so code that recursed
    // once per level would need as many stack frames.
    const QString deep = QString("<n>").repeated(depth) + QString("</n>").repeated(depth);
    // Beside the looked-up paths, inside a value, and as the whole document.
    EXPECT_EQ(rows(readCxF(document(object("a", lab("1", "2", "3")) + "<cc:Object>" + deep + "</cc:Object>"))),
              QStringList{"a\t1\t2\t3"});
    EXPECT_EQ(readError(document(object("a", lab(deep, "2", "3")))),
              (kObjectLine + "\"a\": the L element is no value: it holds an element, not text").toStdString());
    EXPECT_EQ(rows(readCxF(deep)), QStringList{});
    {
        // Kept whole, the tree is as deep as the document.
        const XmlTree tree = XmlTree::parse(deep);
        int levels = 0;
        for (XmlTree::Node n = tree.documentElement(); n != XmlTree::kNoNode; n = tree.firstChild(n))
            ++levels;
        EXPECT_EQ(levels, depth);
    }
    EXPECT_EQ(readError(QString("<n>").repeated(depth)).substr(0, 17), "line 1, column 30");
}

// The text reaches the XML reader in pieces; content after the document
// element must be checked even when the element ends a piece.
TEST(ReadCxfSafetyTest, ContentAfterTheDocumentElementIsCheckedAtAnyLength)
{
    // The comment is padded until the document element has exactly the length under test, which
    // puts its end just before, on and just after 65536 characters.
    const QString start = "<cc:CxF xmlns:cc=\"" + kCoreNamespace + "\"><!--";
    const QString end = "--></cc:CxF>";
    for (qsizetype length = 65536 - 2; length <= 65536 + 2; ++length) {
        const QString element = start + QString(length - start.size() - end.size(), 'c') + end;
        ASSERT_EQ(element.size(), length);
        EXPECT_EQ(rows(readCxF(element + "\n<!-- after -->\n")), QStringList{}) << length;
        // The extra element has 9 characters and the error is reported at its end, hence length +
        // 9. A comment in the same place is allowed, as the check above shows.
        EXPECT_EQ(readError(element + "<cc:CxF/>"),
                  "line 1, column " + std::to_string(length + 9) + ": Extra content at end of document.")
            << length;
    }
}

TEST(ReadCxfSafetyTest, LongNamesAndValues)
{
    const QString name = QString("N").repeated(5'000'000);
    const QString value = QString("7").repeated(3'000'000);
    EXPECT_EQ(rows(readCxF(document(object(name, lab(value, "2", "3"))))),
              QStringList{name + "\t" + value + "\t2\t3"});
}

// A file is read afresh each time, with the line-list decoding: the byte-order
// mark decides, whatever the XML declaration says.
TEST(ReadCxfFileTest, ReadsTheFileAfreshWithItsMark)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("colours.cxf");
    // Encodes the text as UTF-16LE behind its mark, although the XML declaration inside says
    // UTF-8. The QFile closes when the lambda returns, which flushes the bytes before the path is
    // read.
    const auto write = [&](const QString &text) {
        QByteArray bytes(byteOrderMark(TextEncoding::Utf16LE).toByteArray());
        appendEncoded(text, TextEncoding::Utf16LE, bytes);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // The empty B makes the first read throw. The same path then gets a complete object, so an
    // outcome kept from the first read would show up here.
    write(document(object("Gr\u00FCn", lab("1", "2", ""))));
    EXPECT_THROW(readCxFFile(path), CxfReadError);
    write(document(object("Gr\u00FCn", lab("1", "2", "3"))));
    EXPECT_EQ(rows(readCxFFile(path)), QStringList{"Gr\u00FCn\t1\t2\t3"});
}

} // namespace
