/*
 * Checks the swatch file reader on byte strings held in memory, most of them assembled block by
 * block in the test and two taken from real files. A readable file is judged by the rows and
 * findings it gives, where a row carries its printed numbers and the byte offset at which its
 * colour block begins. A broken file must raise AseReadError with a message that starts at the
 * offset of the trouble. Offsets therefore depend on the exact size of what precedes them, so a
 * changed name or block order shifts the expected numbers.
 */
#include "core/read/ase.h"

#include "asebytes.h"
#include "readertest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace pigmora;
using pigmora::test::expectFailure;
using namespace std::string_literals;
using namespace pigmora::test::asebytes;

namespace {

using Row = test::ExpectedRow;

// Fixes the meaning of a row's last field as a byte offset, and requires that no row carries a
// condition.
void expectRows(const ImportedTable &table, const std::vector<Row> &expected)
{
    test::expectRows(table, expected, test::RowPlace::ByteOffset);
    for (const ImportedRow &row : table.rows)
        EXPECT_EQ(row.condition, std::nullopt);
}

// Callers compare the whole list, so an extra, missing or reordered finding fails as well as a
// wrong text.
std::vector<std::string> texts(const ImportedTable &table)
{
    std::vector<std::string> result;
    for (const ImportedFinding &f : table.findings)
        result.push_back(f.text);
    return result;
}

TEST(AseRecognition, IsTheFirstFourBytes)
{
    // The four letters are enough without version or block count; three of them are not, and lower
    // case is refused.
    EXPECT_TRUE(isAseFile("ASEF"));
    EXPECT_TRUE(isAseFile(ase({})));
    EXPECT_FALSE(isAseFile("ASE"));
    EXPECT_FALSE(isAseFile("asef\0\1"));
    EXPECT_FALSE(isAseFile(""));
}

TEST(AseColours, LabColoursBecomeRowsInFileOrderWithGroupsFlattened)
{
    // L* is 100 times the stored value: 0.928f is 0.92799997, so 92.80.
    // -0.001 would be -0.00 with two decimals: a zero carries no sign.
    const std::string first = colour(u"PANTONE 100 C", "LAB ", {0.928f, -4.05f, 61.68f});
    // Type 2 (normal) and the extra bytes must leave the row unaffected and give no finding.
    const std::string second = colour(u"Loose", "LAB ", {0.5f, -0.001f, 25.25f}, 2, "custom data");
    // The second group has an empty name and no colours: it must add no row and no finding.
    const std::string bytes = ase({groupStart(u"Brand"), first, kGroupEnd, second, groupStart(u""), kGroupEnd});
    // 12 is the file header: 4 bytes of ASEF, 4 of version and 4 of block count. The group start
    // takes 6 bytes of type and length, 2 of unit count and 12 for five letters and a NUL, so the
    // first colour begins at 32.
    const std::int64_t firstAt = 12 + std::int64_t(groupStart(u"Brand").size());
    const std::int64_t secondAt = firstAt + std::int64_t(first.size() + kGroupEnd.size());
    const ImportedTable table = readAse(bytes);
    expectRows(table, {{"PANTONE 100 C", "92.80", "-4.05", "61.68", firstAt},
                       {"Loose", "50.00", "0.00", "25.25", secondAt}});
    EXPECT_TRUE(table.findings.empty());
    EXPECT_TRUE(table.conditions.empty());
}

TEST(AseColours, NamesAreDecodedToUtf8WithBlanksForLineBreaks)
{
    // U+1F3A8 is the pair D83C DFA8.
    const ImportedTable table =
        readAse(ase({colour(u"Caf\u00e9\tNo\r1\n\U0001F3A8", "LAB ", {0.5f, 0, 0}), colour(u"", "LAB ", {0, 0, 0})}));
    // Stops the test here if a row is missing, since the lines below index both rows.
    ASSERT_EQ(table.rows.size(), 2u);
    // The tab, the CR and the LF each become one blank, and the surrogate pair becomes a single
    // four-byte UTF-8 character.
    EXPECT_EQ(table.rows[0].name, "Caf\xc3\xa9 No 1 \xf0\x9f\x8e\xa8");
    // An empty name is still a colour: the row is kept with no text in its name.
    EXPECT_EQ(table.rows[1].name, "");
}

TEST(AseColours, OtherModelsArePassedOverWithOneFinding)
{
    const std::string rgb = colour(u"r", "RGB ", {1, 0, 0}, 2);
    const std::string cmyk = colour(u"c", "CMYK", {0, 1, 0, 0}, 0);
    // The number of values depends on the model: one for Gray, three for RGB and LAB, four for
    // CMYK. Passing a block over still has to cope with each.
    const std::string gray = colour(u"g", "Gray", {0.5f});
    const std::string lab = colour(u"l", "LAB ", {0.5f, 0, 0});
    // The finding lists models as RGB, CMYK, Gray whatever their order in the file, as the third
    // case shows, and leaves out those with no colours. The noun follows the total: one Gray gives
    // "colour", one of each of the three gives "colours".
    const struct {
        std::vector<std::string> blocks;
        std::vector<std::string> findings;
        std::size_t rows;
    } cases[] = {
        {{rgb, lab, rgb, cmyk, rgb}, {"3 RGB and 1 CMYK colours passed over: only Lab colours can be converted"}, 1},
        {{gray}, {"1 Gray colour passed over: only Lab colours can be converted"}, 0},
        {{gray, cmyk, rgb}, {"1 RGB, 1 CMYK and 1 Gray colours passed over: only Lab colours can be converted"}, 0},
        {{lab}, {}, 1},
    };
    for (const auto &c : cases) {
        const ImportedTable table = readAse(ase(c.blocks));
        EXPECT_EQ(texts(table), c.findings);
        // A file without Lab colours is no failure: it gives zero rows and the finding.
        EXPECT_EQ(table.rows.size(), c.rows);
    }
}

struct FailureCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *what;
    // A std::string keeps NUL bytes, but a literal holding them needs the s suffix or it ends at
    // the first one.
    std::string bytes;
    std::string message;
};

class AseFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(AseFailureTest, NamesTheByteOffsetAndWhatIsWrong)
{
    expectFailure<AseReadError>([&] { readAse(GetParam().bytes); }, GetParam().message);
}

// As the first block it fills bytes 12 to 41, which is why trouble right after it is reported at
// offset 42.
const std::string kLab = colour(u"l", "LAB ", {0.5f, 0, 0}); // 6 + 6 + 4 + 12 + 2 = 30 bytes

// The colour block with its name's units replaced (count, units and NUL as given).
std::string withName(const std::string &nameBytes)
{
    // All that follows the name is valid and the length is computed from the content, so only the
    // name can be at fault.
    return block(0x0001, nameBytes + "LAB " + f32(0.5f) + f32(0) + f32(0) + be16(1));
}

// In a first block the type is at 12, the length at 14, the name's unit count at 18 and its first
// unit at 20. After a one-letter name and its NUL come the model at 24, the values at 28, 32 and
// 36, the type at 40 and the next block at 42. So a NaN as second value is reported at 32, and a
// surrogate after one letter at 22. A group left open is reported at its own start instead, 12.
// The second argument of ase() sets the announced block count, which may then disagree with the
// blocks given.
INSTANTIATE_TEST_SUITE_P(
    Cases, AseFailureTest,
    testing::Values(
        FailureCase{"notAse", "ASEX" + be16(1) + be16(0) + be32(0),
                    "byte offset 0: the file does not begin with ASEF: it is no swatch exchange file"},
        FailureCase{"headerCut", "ASEF" + be16(1) + "\0"s,
                    "byte offset 6: the version runs past the end of the file"},
        FailureCase{"countCut", "ASEF" + be16(1) + be16(0) + be16(0),
                    "byte offset 8: the block count runs past the end of the file"},
        FailureCase{"version2", "ASEF" + be16(2) + be16(0) + be32(0),
                    "byte offset 4: version 2.0: only version 1 swatch files are known"},
        FailureCase{"blockHeaderCut", ase({"\0\1\0"s}, 1),
                    "byte offset 14: the block's length runs past the end of the file"},
        FailureCase{"lengthPastTheEnd", ase({be16(1) + be32(1000) + "abc"}),
                    "byte offset 14: the block's length 1000 runs past the end of the file (21 bytes)"},
        FailureCase{"valuesPastTheBlock", ase({block(0x0001, name(u"l") + "LAB " + f32(0.5f) + f32(0))}),
                    "byte offset 36: value 3 of the colour runs past the end of its block, which ends at byte "
                    "offset 36"},
        FailureCase{"typePastTheBlock", ase({block(0x0001, name(u"l") + "LAB " + f32(0.5f) + f32(0) + f32(0))}),
                    "byte offset 40: the colour's type runs past the end of its block, which ends at byte offset "
                    "40"},
        FailureCase{"namePastTheBlock", ase({block(0x0001, be16(40) + "LAB ")}),
                    "byte offset 20: the name of 40 UTF-16 units runs past the end of its block, which ends at "
                    "byte offset 24"},
        FailureCase{"unknownModel", ase({block(0x0001, name(u"l") + "HSB " + f32(0) + f32(0) + f32(0) + be16(1))}),
                    "byte offset 24: colour model \"HSB \" is none of LAB, RGB, CMYK and Gray"},
        FailureCase{"unprintableModel", ase({block(0x0001, name(u"l") + "\0\0\0\1"s + be16(1))}),
                    "byte offset 24: colour model 0x00000001 is none of LAB, RGB, CMYK and Gray"},
        FailureCase{"nameWithoutNul", ase({withName(be16(2) + be16(u'a') + be16(u'b'))}),
                    "byte offset 22: the name does not end in a NUL where its length says"},
        FailureCase{"nameOfLengthZero", ase({withName(be16(0))}),
                    "byte offset 18: the name's length is 0: a name ends in a NUL, so its length is at least 1"},
        FailureCase{"nulInsideName", ase({withName(be16(3) + be16(u'a') + be16(0) + be16(0))}),
                    "byte offset 22: the name holds a NUL before its end"},
        FailureCase{"highSurrogateAlone", ase({withName(name(u"a\xD83Cz"))}),
                    "byte offset 22: the name holds an unpaired UTF-16 surrogate 0xD83C"},
        FailureCase{"highSurrogateLast", ase({withName(name(u"\xD83C"))}),
                    "byte offset 20: the name holds an unpaired UTF-16 surrogate 0xD83C"},
        FailureCase{"lowSurrogateAlone", ase({withName(name(u"\xDFA8"))}),
                    "byte offset 20: the name holds an unpaired UTF-16 surrogate 0xDFA8"},
        FailureCase{"groupNameWithoutNul", ase({block(0xC001, be16(1) + be16(u'g')), kGroupEnd}),
                    "byte offset 20: the name does not end in a NUL where its length says"},
        FailureCase{"unknownBlockType", ase({kLab, block(0x0003, "")}),
                    "byte offset 42: block type 0x0003 is none of colour (0x0001), group start (0xC001) and group "
                    "end (0xC002)"},
        FailureCase{"unknownColourType", ase({colour(u"l", "LAB ", {0.5f, 0, 0}, 3)}),
                    "byte offset 40: colour type 3 is none of global (0), spot (1) and normal (2)"},
        FailureCase{"notANumber", ase({colour(u"l", "LAB ", {0.5f, std::numeric_limits<float>::quiet_NaN(), 0})}),
                    "byte offset 32: value 2 of the colour is not a finite number"},
        FailureCase{"fewerBlocksThanAnnounced", ase({kLab}, 2),
                    "byte offset 42: the file ends after 1 of the 2 blocks its header announces"},
        FailureCase{"moreBlocksThanAnnounced", ase({kLab, kLab}, 1),
                    "byte offset 42: 30 bytes follow the 1 block the header announces"},
        FailureCase{"groupEndWithoutStart", ase({kLab, kGroupEnd}),
                    "byte offset 42: a group end without a group start"},
        FailureCase{"groupWithoutEnd", ase({groupStart(u"g"), kLab}),
                    "byte offset 12: the group that starts here has no group end"}),
    [](const testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.what); });

// Two PANTONE spot colours, no groups. The hand reading of the bytes:
// block 1 at 12 (length 0x36), "PANTONE Yellow C", LAB 0x3F63E3E4
// = (1 + 0x63E3E4 / 2^23) / 2 = 0.8901961, so L* 89.02; a* 0xBF800000 = -1;
// b* 0x42DE0000 = 111. Block 2 at 12 + 6 + 0x36 = 72, "PANTONE Orange 021 C",
// 0x3F1B9B9C = (1 + 0x1B9B9C / 2^23) / 2 = 0.6078432, so 60.78;
// 0x42840000 = 66; 0x42AA0000 = 85.
TEST(AseRealFiles, TwoPantoneSpotColours)
{
    const std::optional<std::string> bytes = test::realFixture("ase-two-pantone-lab-spot-no-groups.ase");
    // Has to come before *bytes is used: dereferencing an empty optional is undefined.
    SKIP_WITHOUT_REAL_FIXTURES(bytes);
    ASSERT_TRUE(isAseFile(*bytes));
    const ImportedTable table = readAse(*bytes);
    // The first block's length 0x36 is 54: 2 for the unit count, 34 for 16 letters and a NUL, 4
    // for the model, 12 for the values and 2 for the type.
    expectRows(table, {{"PANTONE Yellow C", "89.02", "-1.00", "111.00", 12},
                       {"PANTONE Orange 021 C", "60.78", "66.00", "85.00", 72}});
    EXPECT_TRUE(table.findings.empty());
}

// Seven blocks: four RGB (lengths 0x22, at 12, 52, 92, 132), a CMYK at 172
// (0x22), the LAB colour "LAB" at 212 (0x1C) and a Gray at 246 (0x1A),
// ending at 278, the file's size. LAB: 0x3EC7B0C6 = (1 + 0x47B0C6 / 2^23)
// / 4 = 0.3900205, so 39.00; 0x419D7288 = 16 * (1 + 0x1D7288 / 2^23)
// = 19.68092; 0xC274F30E = -32 * (1 + 0x74F30E / 2^23) = -61.23736.
TEST(AseRealFiles, MixedModelsKeepTheLabColourOnly)
{
    const std::optional<std::string> bytes = test::realFixture("ase-mixed-rgb-cmyk-lab-gray-types.ase");
    SKIP_WITHOUT_REAL_FIXTURES(bytes);
    const ImportedTable table = readAse(*bytes);
    // Offset 212 counts the five blocks passed over before it, 12 + 5 * (6 + 0x22). The numbers
    // are rounded, not cut: -61.23736 gives -61.24.
    expectRows(table, {{"LAB", "39.00", "19.68", "-61.24", 212}});
    // Six of the seven blocks are counted here; the seventh is the row above.
    EXPECT_EQ(texts(table),
              std::vector<std::string>{
                  "4 RGB, 1 CMYK and 1 Gray colours passed over: only Lab colours can be converted"});
}

} // namespace
