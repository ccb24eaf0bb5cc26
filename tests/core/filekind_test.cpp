/*
 * Checks how a file's kind is detected from its contents alone, with no file name involved. Each
 * case turns its bytes into a line list, as loading does, and compares the detected kind with the
 * expected one. The cases cover the three recognised forms, near misses that must give None, and
 * which form wins when a file could pass for two.
 */
#include "core/read/filekind.h"

#include <gtest/gtest.h>

using namespace pigmora;

namespace {

struct KindCase {
    const char *name;
    std::string bytes;
    FileKind kind;
};

void PrintTo(const KindCase &c, std::ostream *os) { *os << c.name; }

class FileKindTest : public testing::TestWithParam<KindCase> {};

TEST_P(FileKindTest, Classifies)
{
    EXPECT_EQ(detectFileKind(LineList::fromBytes(GetParam().bytes)), GetParam().kind);
}

// Puts a known number of filler lines before a marker, so that the marker lands on a chosen line.
std::string repeatedLine(const std::string &line, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += line + "\n";
    return text;
}

// The tag is left open, without its closing bracket, so that a case can end it on the same line,
// on the next one, or after more attributes.
const std::string kRoot("<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"");

const KindCase kKindCases[] = {
    {"EmptyFile", "", FileKind::None},
    {"HeaderOnly", "Name\tL*\ta*\tb*", FileKind::TextTable},
    {"HeaderAfterNotes", "notes\n\nName\tL*\ta*\tb*\r\nPANTONE 1\t1\t2\t3\n", FileKind::TextTable},
    {"HeaderCaseIgnored", "NAME\tl*\tA*\tB*\n", FileKind::TextTable},
    {"HeaderTrailingBlank", "Name\tL*\ta*\tb* \n", FileKind::None},
    {"HeaderWithBlanks", "Name L* a* b*\n", FileKind::None},
    {"Utf16Header", std::string("\xFF\xFEN\0a\0m\0e\0\t\0L\0*\0\t\0a\0*\0\t\0b\0*\0", 28), FileKind::TextTable},
    {"CxfRootOnSecondLine", "<?xml version=\"1.0\"?>\n" + kRoot + "\n>\n", FileKind::Cxf3},
    {"HeaderWinsOverCxfRoot", "<?xml version=\"1.0\"?>\n" + kRoot + "\nName\tL*\ta*\tb*\n", FileKind::TextTable},
    {"CxfRootLineInsideComment", "<?xml version=\"1.0\"?>\n<!--\n" + kRoot + "\n-->\n<other/>\n", FileKind::Cxf3},
    // Where the exact line is missing, the document element decides.
    {"CxfRootOnFirstLine", kRoot + "\n>\n", FileKind::Cxf3},
    {"CxfRootIndented", "<?xml version=\"1.0\"?>\n " + kRoot + "\n>\n", FileKind::Cxf3},
    {"CxfRootWithMoreAttributes",
     "<?xml version=\"1.0\"?>\n" + kRoot + " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n",
     FileKind::Cxf3},
    {"CxfDefaultNamespaceTagOverLines",
     "<?xml version=\"1.0\"?>\n<CxF\n  xmlns=\"http://colorexchangeformat.com/CxF3-core\"\n>", FileKind::Cxf3},
    {"CxfNamespaceAsciiCaseIgnored", "<CxF xmlns=\"HTTP://ColorExchangeFormat.com/CXF3-CORE\"/>", FileKind::Cxf3},
    {"CxfOtherNamespace", "<cc:CxF xmlns:cc=\"http://example.com/CxF3-core\"/>", FileKind::None},
    {"CxfWithoutNamespace", "<?xml version=\"1.0\"?>\n<CxF/>\n", FileKind::None},
    {"OtherElementInCxfNamespace", "<cc:Resources xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"/>",
     FileKind::None},
    {"NotXmlBeforeCxfRoot", "notes\n<CxF xmlns=\"http://colorexchangeformat.com/CxF3-core\"/>", FileKind::None},
    {"CxfUnderUndeclaredPrefix", "<cc:CxF xmlns:c=\"http://colorexchangeformat.com/CxF3-core\"/>", FileKind::None},
    // CGATS comes last: its data format within the first 200 lines, data after it.
    {"Cgats", "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID\nEND_DATA_FORMAT\nBEGIN_DATA\n1\nEND_DATA\n", FileKind::Cgats},
    {"CgatsFormatOnLine200", repeatedLine("#", 199) + "BEGIN_DATA_FORMAT\nSAMPLE_ID\nEND_DATA_FORMAT\nBEGIN_DATA\n",
     FileKind::Cgats},
    {"CgatsFormatOnLine201", repeatedLine("#", 200) + "BEGIN_DATA_FORMAT\nSAMPLE_ID\nEND_DATA_FORMAT\nBEGIN_DATA\n",
     FileKind::None},
    {"CgatsWithoutData", "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID\nEND_DATA_FORMAT\n", FileKind::None},
};

// GoogleTest needs these names to be unique and made of letters and digits, so a new case must
// follow suit.
INSTANTIATE_TEST_SUITE_P(Cases, FileKindTest, testing::ValuesIn(kKindCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
