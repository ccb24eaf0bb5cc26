// The one entry that reads a colour file of any kind: which kind it is, the
// table it gives, and what the table's origin carries from each reader.
#include "core/read/colourfile.h"

#include "asebytes.h"
#include "pigmora/errors.h"
#include "core/files/input.h"
#include "core/read/filekind.h"
#include "core/model/messages.h"
#include "readertest.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace pigmora;
using pigmora::test::asebytes::ase;
using pigmora::test::expectFailure;

namespace {

// Gives the bytes of one colour block, without a file header. Tests pass one or several to ase(),
// and the size of a block tells where the next one starts.
std::string swatch(const std::u16string &name, const std::string &model, const std::vector<float> &values)
{
    return test::asebytes::colour(name, model, values);
}

constexpr MeasurementCondition M0 = MeasurementCondition::M0;
constexpr MeasurementCondition M1 = MeasurementCondition::M1;
constexpr MeasurementCondition M2 = MeasurementCondition::M2;

// The header line is 14 bytes with its line break: four for "Name", two for each of the three
// column names, three tabs and the break. The decoding failure and the cut files below count on
// that length.
const std::string kTextTable = "Name\tL*\ta*\tb*\nPANTONE 100 C\t92.8\t-4.05\t61.68\n";
// The root's start tag closes on the line after its namespace, so the kind has to be told from a
// tag that spans two lines.
const std::string kCxf = "<?xml version=\"1.0\"?>\n<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"\n>"
                         "<cc:Resources><cc:ObjectCollection>\n"
                         "<cc:Object Name=\"PANTONE 1 C\"><cc:ColorValues><cc:ColorCIELab>"
                         "<cc:L>1</cc:L><cc:A>2</cc:A><cc:B>3</cc:B></cc:ColorCIELab></cc:ColorValues></cc:Object>\n"
                         "</cc:ObjectCollection></cc:Resources></cc:CxF>\n";
// The kind of file one real instrument writes: no identifier line.
const std::string kCgats = "LGOROWLENGTH\t1\nBEGIN_DATA_FORMAT\nSAMPLE_NAME\tLAB_L\tLAB_A\tLAB_B\nEND_DATA_FORMAT\n"
                           "BEGIN_DATA\n\"Ink 1\"\t50,5\t0\t0\nEND_DATA\n";
// L is stored as a fraction, so 0.928 comes out as 92.80, while a and b are stored as they are
// printed. The whole file is 66 bytes: a 12-byte header, 6 bytes for the block's type and length,
// and 48 bytes of contents. Tests below use these sizes.
const std::string kAse = ase({swatch(u"PANTONE 100 C", "LAB ", {0.928f, -4.05f, 61.68f})});

// Works for ASCII input alone: each character becomes its own byte followed by a zero byte, low
// byte first, after the two-byte mark FF FE that names this order.
std::string utf16le(const std::string &ascii)
{
    std::string bytes = "\xFF\xFE";
    // The braces matter: they make a two-byte string of the character and a NUL. With parentheses
    // the same arguments would mean a count and a fill character.
    for (char c : ascii)
        bytes += std::string{c, '\0'};
    return bytes;
}

// Copies the table out, header line included as entry 0, so that a whole table can be compared in
// one expectation. A file of no known kind gives an empty list.
std::vector<std::string> tableLines(const ColourFile &file)
{
    std::vector<std::string> lines;
    for (std::int64_t i = 0; i < file.table.count(); ++i)
        lines.emplace_back(file.table[i]);
    return lines;
}

struct Placed {
    std::int64_t row;
    std::string place;
    std::string text;
    bool operator==(const Placed &) const = default;
};

// GoogleTest finds this by its name and argument type, so a failed comparison shows the three
// fields instead of raw bytes.
void PrintTo(const Placed &p, std::ostream *os) { *os << "{" << p.row << ", " << p.place << ", " << p.text << "}"; }

// Keeps the order in which the origin holds the findings, because the tests check which one comes
// first. The place is asked of the origin, since a finding by itself carries the row and the text.
std::vector<Placed> readerFindings(const ColourFile &file)
{
    std::vector<Placed> found;
    for (const Finding &f : file.origin.readerFindings)
        found.push_back({f.row, file.origin.place(f), f.text});
    return found;
}

TEST(ColourFileKinds, EachKindIsToldAndGivesItsTable)
{
    // Made into a string once so it can stand as the first entry of the expected tables.
    const std::string header(kHeaderLine);
    const struct {
        const char *what;
        std::string bytes;
        FileKind kind;
        std::vector<std::string> table;
    } cases[] = {
        {"text table", kTextTable, FileKind::TextTable, {header, "PANTONE 100 C\t92.8\t-4.05\t61.68"}},
        {"CxF3 document", kCxf, FileKind::Cxf3, {header, "PANTONE 1 C\t1\t2\t3"}},
        {"CGATS without an identifier", kCgats, FileKind::Cgats, {header, "Ink 1\t50,5\t0\t0"}},
        {"CGATS in UTF-16", utf16le(kCgats), FileKind::Cgats, {header, "Ink 1\t50,5\t0\t0"}},
        // A NUL follows "ASEF": the line list would stop there.
        {"swatch exchange", kAse, FileKind::Ase, {header, "PANTONE 100 C\t92.80\t-4.05\t61.68"}},
        // The header test comes first, the CxF3 tests next, CGATS last.
        {"header beside CGATS markers", kTextTable + "BEGIN_DATA_FORMAT\nBEGIN_DATA\n", FileKind::TextTable,
         {header, "PANTONE 100 C\t92.8\t-4.05\t61.68", "BEGIN_DATA_FORMAT", "BEGIN_DATA"}},
        {"CxF3 holding CGATS markers", kCxf + "<!--\nBEGIN_DATA_FORMAT\nBEGIN_DATA\n-->\n", FileKind::Cxf3,
         {header, "PANTONE 1 C\t1\t2\t3"}},
        {"empty", "", FileKind::None, {}},
        {"notes", "Colours to mix\nPANTONE 1\t1\t2\t3\n", FileKind::None, {}},
        {"ASEF written as text, lower case", "asef\n", FileKind::None, {}},
    };
    // The trace adds the case's description to a failure, which would otherwise point at the same
    // line for every case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ColourFile file = readColourBytes(c.bytes);
        EXPECT_EQ(file.kind, c.kind);
        EXPECT_EQ(tableLines(file), c.table);
        // Compares the line-based detection with the expected kind, and expects them to agree
        // exactly when the kind is not Ase. A swatch file is therefore recognised by
        // readColourBytes from its bytes, and detectFileKind on its lines must give something
        // else. For the empty file and the notes both answers are None.
        EXPECT_EQ(detectFileKind(LineList::fromBytes(c.bytes)) == c.kind, c.kind != FileKind::Ase);
    }
}

TEST(ColourFileKinds, EachReadersFailureIsItsOwn)
{
    expectFailure<CgatsReadError>([] { readColourBytes(kCgats + "BEGIN_DATA_FORMAT\nSAMPLE_ID\n"); },
                                  "line 8: BEGIN_DATA_FORMAT has no END_DATA_FORMAT");
    // One byte short of 66 leaves 65. The block begins at offset 12 and its length field at 14,
    // after the two-byte type; the 48 bytes it announces would end at 66.
    expectFailure<AseReadError>([] { readColourBytes(kAse.substr(0, kAse.size() - 1)); },
                                "byte offset 14: the block's length 48 runs past the end of the file (65 bytes)");
    // The bad byte comes straight after the 14-byte header line, hence offset 14. Decoding fails
    // before any table is given, although the header by itself would mark a text table.
    expectFailure<DecodeError>([] { readColourBytes("Name\tL*\ta*\tb*\n\xAE\n"); },
                               "invalid UTF-8 byte sequence at byte offset 14");
}

// A CGATS file measured under two conditions: rows take the one asked for,
// else M1; each row keeps its file line and condition, and the reader's
// findings keep theirs.
TEST(ColourFileOrigin, CgatsRowsKeepTheirLinesConditionsAndFindings)
{
    const std::string text = "CGATS.17\n"
                             "NUMBER_OF_SETS\t3\n"
                             "MEASUREMENT_CONDITION\t\"M2\"\n"
                             "BEGIN_DATA_FORMAT\nSAMPLE_ID\tLAB_L\tLAB_A\tLAB_B\nEND_DATA_FORMAT\n"
                             "BEGIN_DATA\nA\t12\t0\t0\nB\t22\t0\t0\nEND_DATA\n"
                             "MEASUREMENT_CONDITION\t\"M0\"\n"
                             "BEGIN_DATA_FORMAT\nSAMPLE_ID\tLAB_L\tLAB_A\tLAB_B\nEND_DATA_FORMAT\n"
                             "BEGIN_DATA\nA\t10\t0\t0\nEND_DATA\n";
    const ColourFile byDefault = readColourBytes(text);
    EXPECT_EQ(byDefault.kind, FileKind::Cgats);
    // M1 is not there: M0 comes next; B has only M2.
    EXPECT_EQ(tableLines(byDefault), (std::vector<std::string>{std::string(kHeaderLine), "A\t10\t0\t0", "B\t22\t0\t0"}));
    // The conditions are listed by number, not in file order: the M2 table stands first in the
    // text, yet M0 leads the list.
    EXPECT_EQ(byDefault.conditions, (std::vector<MeasurementCondition>{M0, M2}));
    EXPECT_EQ(byDefault.condition, M0);
    EXPECT_TRUE(byDefault.origin.fromReader);
    EXPECT_EQ(byDefault.origin.lines, (std::vector<std::int64_t>{0, 16, 9}));
    EXPECT_EQ(byDefault.origin.conditions, (std::vector<std::optional<MeasurementCondition>>{std::nullopt, M0, M2}));
    EXPECT_EQ(byDefault.origin.condition(2), M2);
    const std::vector<Placed> findings = readerFindings(byDefault);
    // An assertion rather than an expectation, because the lines below index the list and must not
    // run on a shorter one.
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].row, -1);
    EXPECT_EQ(findings[0].place, "line 2");
    EXPECT_TRUE(findings[0].text.starts_with("NUMBER_OF_SETS")) << findings[0].text;
    EXPECT_EQ(findings[1], (Placed{2, "line 9", "no M0 measurement of this colour: M2 used"}));

    const ColourFile chosen = readColourBytes(text, {M2, {}, {}});
    EXPECT_EQ(tableLines(chosen), (std::vector<std::string>{std::string(kHeaderLine), "A\t12\t0\t0", "B\t22\t0\t0"}));
    EXPECT_EQ(chosen.condition, M2);
    EXPECT_EQ(chosen.origin.lines, (std::vector<std::int64_t>{0, 8, 9}));
}

TEST(ColourFileOrigin, CxfRowsKeepTheirConditionsAndTheDocumentsFindingsComeFirst)
{
    // The condition is carried by the text of DeviceIllumination, such as "M1_Daylight". The Id is
    // just the key by which a ColorCIELab refers to its specification.
    const auto colourSpecification = [](const std::string &id, const std::string &illumination) {
        return "<cc:ColorSpecification Id=\"" + id + "\"><cc:MeasurementSpec><cc:Device><cc:DeviceIllumination>"
               + illumination + "</cc:DeviceIllumination></cc:Device></cc:MeasurementSpec></cc:ColorSpecification>";
    };
    const auto lab = [](const std::string &id, const std::string &l) {
        return "<cc:ColorCIELab ColorSpecification=\"" + id + "\"><cc:L>" + l + "</cc:L><cc:A>0</cc:A><cc:B>0</cc:B>"
               "</cc:ColorCIELab>";
    };
    const std::string text =
        "<?xml version=\"1.0\"?>\n<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\">\n"
        "<cc:Resources><cc:ObjectCollection>\n"
        "<cc:Object Name=\"PANTONE Both\"><cc:ColorValues>" + lab("M0", "10") + lab("M1", "11")
        + "</cc:ColorValues></cc:Object>\n"
          "<cc:Object Name=\"PANTONE M0 only\"><cc:ColorValues>" + lab("M0", "20") + "</cc:ColorValues></cc:Object>\n"
          "</cc:ObjectCollection><cc:ColorSpecificationCollection>" + colourSpecification("M0", "M0_Incandescent")
        + colourSpecification("M1", "M1_Daylight") + "</cc:ColorSpecificationCollection></cc:Resources></cc:CxF>\n";

    const ColourFile byDefault = readColourBytes(text);
    EXPECT_EQ(byDefault.kind, FileKind::Cxf3);
    // "Both" has its M0 value first in the document and still gives 11, its M1 value, so the
    // choice goes by condition and not by order. The second object has nothing but M0 and falls
    // back to 20.
    EXPECT_EQ(tableLines(byDefault),
              (std::vector<std::string>{std::string(kHeaderLine), "PANTONE Both\t11\t0\t0", "PANTONE M0 only\t20\t0\t0"}));
    EXPECT_EQ(byDefault.conditions, (std::vector<MeasurementCondition>{M0, M1}));
    EXPECT_EQ(byDefault.condition, M1);
    EXPECT_EQ(byDefault.origin.lines, (std::vector<std::int64_t>{0, 4, 5}));
    EXPECT_EQ(byDefault.origin.conditions, (std::vector<std::optional<MeasurementCondition>>{std::nullopt, M1, M0}));
    EXPECT_EQ(readerFindings(byDefault),
              (std::vector<Placed>{{2, "line 5", "no M1 measurement of this colour: M0 used"}}));

    // Asked for one the document lacks: said once, about the document.
    const ColourFile lacking = readColourBytes(text, {M2, {}, {}});
    EXPECT_EQ(lacking.condition, M1);
    const std::vector<Placed> findings = readerFindings(lacking);
    // Stops before the first entry is read if there are no findings. Just that entry is compared,
    // as findings about single rows may follow it.
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings[0], (Placed{-1, "", "the file holds no M2 measurements: M1 used"}));
}

TEST(ColourFileOrigin, SwatchRowsArePlacedByByteOffset)
{
    const std::string lab = swatch(u"PANTONE 100 C", "LAB ", {0.928f, -4.05f, 61.68f});
    const std::string rgb = swatch(u"Screen red", "RGB ", {1, 0, 0});
    // The RGB block is put first so that the Lab row's position depends on a skipped block.
    // "Screen red" takes 48 bytes, so the Lab block starts at 12 + 48 = 60.
    const ColourFile file = readColourBytes(ase({rgb, lab}));
    EXPECT_EQ(file.kind, FileKind::Ase);
    // A swatch file has no lines: the list stays empty and fileLine answers 0, while the byte
    // offsets take over the placing. The header's entry is -1, since 0 would be a real offset.
    EXPECT_TRUE(file.origin.lines.empty());
    EXPECT_EQ(file.origin.byteOffsets, (std::vector<std::int64_t>{-1, 12 + std::int64_t(rgb.size())}));
    EXPECT_EQ(file.origin.fileLine(1), 0);
    EXPECT_EQ(file.origin.place(1), "byte offset " + std::to_string(12 + rgb.size()));
    EXPECT_TRUE(file.conditions.empty());
    EXPECT_EQ(readerFindings(file),
              (std::vector<Placed>{{-1, "", "1 RGB colour passed over: only Lab colours can be converted"}}));
}

// Text tables and swatch files name no condition: asking for one is
// answered as the CxF3 and CGATS readers answer it.
TEST(ColourFileOrigin, AConditionAskedOfAFileWithoutConditionsIsAFinding)
{
    // Row -1 and an empty place: the finding is about the request as a whole, so it appears once
    // however many rows the table has.
    const Placed expected{-1, "", "the file names no measurement condition, so M1 could not be chosen"};
    for (const std::string &bytes : {kTextTable, kAse, kCgats}) {
        const ColourFile file = readColourBytes(bytes, {M1, {}, {}});
        EXPECT_EQ(readerFindings(file), std::vector<Placed>{expected}) << fileKindName(file.kind);
        EXPECT_EQ(file.condition, std::nullopt);
        // The same bytes read without a request give no finding, which shows that the one above
        // comes from asking and not from the file.
        EXPECT_TRUE(readerFindings(readColourBytes(bytes)).empty()) << fileKindName(file.kind);
    }
}

// From a file or standard input the bytes are read once: a swatch file
// whole (past its NULs, within the size limit), a text file by the line
// list with the first bytes already read.
TEST(ColourFileSources, AFileReadsAsItsBytes)
{
    test::TempDir dir;
    // "AS" is shorter than the four-byte mark "ASEF", and the last entry is empty, so telling the
    // kind must cope with fewer bytes than it looks for. The UTF-16 file checks that its mark and
    // NULs survive the first piece being read ahead.
    for (const std::string &bytes : {kTextTable, utf16le(kCgats), kAse, std::string("AS"), std::string()}) {
        const std::string path = dir.filePath("in");
        test::writeFile(path, bytes);
        const ColourFile fromFile = readColourFile(path);
        const ColourFile fromBytes = readColourBytes(bytes);
        EXPECT_EQ(fromFile.kind, fromBytes.kind);
        EXPECT_EQ(tableLines(fromFile), tableLines(fromBytes));
        EXPECT_EQ(fromFile.origin.byteOffsets, fromBytes.origin.byteOffsets);
        EXPECT_EQ(fromFile.table.encoding(), fromBytes.table.encoding());
    }
    expectFailure<FileReadError>([&] { readColourFile(dir.filePath("missing")); },
                                 dir.filePath("missing") + ": no such file");
}

TEST(ColourFileSources, TheSizeLimitHoldsForSwatchFilesToo)
{
    test::TempDir dir;
    const std::string path = dir.filePath("big.ase");
    test::writeFile(path, kAse);
    // One byte below the file's size, the tightest limit that must still refuse it.
    const std::string limit = std::to_string(kAse.size() - 1);
    test::setEnvironment("PIGMORA_MAX_INPUT_BYTES", limit.c_str());
    expectFailure<FileReadError>([&] { readColourFile(path); },
                                 path + ": too large: more than " + limit + " bytes, the input size limit");
    // The limit belongs to the whole process, so it has to be lifted before the test ends or later
    // reads would meet it. The read that follows then succeeds on the same file, which leaves the
    // limit as the sole cause of the failure.
    test::setEnvironment("PIGMORA_MAX_INPUT_BYTES", nullptr);
    EXPECT_EQ(readColourFile(path).kind, FileKind::Ase);
}

// A file still being copied in, or cut, while it is read is refused, not
// converted short: the change is made between the first piece and the rest.
TEST(ColourFileSources, AFileThatChangesWhileItIsReadIsRefused)
{
    test::TempDir dir;
    const std::string path = dir.filePath("in.txt");
    // The three shared changes hold the path by reference and act on whatever file the loop has
    // just written there.
    const auto grow = [&] { test::writeFile(path, kTextTable + "PANTONE 185 C\t47.72\t70.28\t44.42\n"); };
    // Nine bytes end inside the header line, after "Name", a tab, "L*", a tab and "a".
    const auto cut = [&] { std::filesystem::resize_file(test::fsPath(path), 9); };
    // The same size, other bytes: only the modification time tells.
    const auto rewrite = [&] {
        // The old time is taken before writing and set five seconds later afterwards. Without that
        // step a quick rewrite might leave a time equal to the first, and the change could not be
        // seen. The byte replaced is the last digit, so 61.68 becomes 61.69.
        const auto modified = std::filesystem::last_write_time(test::fsPath(path));
        std::string bytes = test::readFile(path);
        bytes[bytes.size() - 2] = '9';
        test::writeFile(path, bytes);
        std::filesystem::last_write_time(test::fsPath(path), modified + std::chrono::seconds(5));
    };
    const struct {
        const char *name;
        std::string bytes;
        std::function<void()> change;
    } cases[] = {
        {"text table grows", kTextTable, grow},
        {"text table is cut", kTextTable, cut},
        {"text table is rewritten", kTextTable, rewrite},
        // Cut inside the "é": the read would end in half a character.
        {"cut in a character", "Name\tL*\ta*\tb*\nPANTONE \xC3\xA9\t1\t2\t3\n", [&] {
             std::filesystem::resize_file(test::fsPath(path), 23);
         }},
        {"swatch file grows", kAse, [&] { test::writeFile(path, kAse + kAse); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(path, c.bytes);
        InputSource source = InputSource::openFile(path);
        bool changed = false;
        // Runs after every read of the source, but exchange returns the old flag, so the change is
        // made after the first read alone. Repeating it would, for the rewritten file, move the
        // time again.
        source.afterEachRead([&] {
            if (!std::exchange(changed, true))
                c.change();
        });
        expectFailure<InputChangedError>([&] { readColourFile(source); },
                                         path + " changed while it was read: try again once it is complete");
        // Guards the case itself: a hook that was never called would mean the file had not been
        // altered during the read.
        EXPECT_TRUE(changed);
    }
    // Named as the front end names the input.
    try {
        // inputProblemText takes just a name, so it has to be called inside the handler, while the
        // exception is the current one. The message must use that name and not the full path
        // stored in the exception.
        throw InputChangedError(path);
    } catch (...) {
        EXPECT_EQ(inputProblemText("in.txt"), "in.txt changed while it was read: try again once it is complete");
    }
}

} // namespace
