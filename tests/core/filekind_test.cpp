#include "core/read/filekind.h"

#include <gtest/gtest.h>

using namespace pigmora;

namespace {

struct KindCase {
    const char *name;
    std::string bytes;
    std::string_view kind;
};

void PrintTo(const KindCase &c, std::ostream *os) { *os << c.name; }

class FileKindTest : public testing::TestWithParam<KindCase> {};

TEST_P(FileKindTest, Classifies)
{
    EXPECT_EQ(validatePantoneFile(LineList::fromBytes(GetParam().bytes)), GetParam().kind);
}

std::string repeatedLine(const std::string &line, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += line + "\n";
    return text;
}

const std::string kRoot("<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"");

const KindCase kKindCases[] = {
    {"EmptyFile", "", Error_Type},
    {"HeaderOnly", "Name\tL*\ta*\tb*", textFile_Type},
    {"HeaderAfterNotes", "notes\n\nName\tL*\ta*\tb*\r\nPANTONE 1\t1\t2\t3\n", textFile_Type},
    {"HeaderCaseIgnored", "NAME\tl*\tA*\tB*\n", textFile_Type},
    {"HeaderTrailingBlank", "Name\tL*\ta*\tb* \n", Error_Type},
    {"HeaderWithBlanks", "Name L* a* b*\n", Error_Type},
    {"Utf16Header", std::string("\xFF\xFEN\0a\0m\0e\0\t\0L\0*\0\t\0a\0*\0\t\0b\0*\0", 28), textFile_Type},
    {"CxfRootOnSecondLine", "<?xml version=\"1.0\"?>\n" + kRoot + "\n>\n", cxf3_Type},
    {"HeaderWinsOverCxfRoot", "<?xml version=\"1.0\"?>\n" + kRoot + "\nName\tL*\ta*\tb*\n", textFile_Type},
    {"CxfRootLineInsideComment", "<?xml version=\"1.0\"?>\n<!--\n" + kRoot + "\n-->\n<other/>\n", cxf3_Type},
    // Where the exact line is missing, the document element decides.
    {"CxfRootOnFirstLine", kRoot + "\n>\n", cxf3_Type},
    {"CxfRootIndented", "<?xml version=\"1.0\"?>\n " + kRoot + "\n>\n", cxf3_Type},
    {"CxfRootWithMoreAttributes",
     "<?xml version=\"1.0\"?>\n" + kRoot + " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n",
     cxf3_Type},
    {"CxfDefaultNamespaceTagOverLines",
     "<?xml version=\"1.0\"?>\n<CxF\n  xmlns=\"http://colorexchangeformat.com/CxF3-core\"\n>", cxf3_Type},
    {"CxfNamespaceAsciiCaseIgnored", "<CxF xmlns=\"HTTP://ColorExchangeFormat.com/CXF3-CORE\"/>", cxf3_Type},
    {"CxfOtherNamespace", "<cc:CxF xmlns:cc=\"http://example.com/CxF3-core\"/>", Error_Type},
    {"CxfWithoutNamespace", "<?xml version=\"1.0\"?>\n<CxF/>\n", Error_Type},
    {"OtherElementInCxfNamespace", "<cc:Resources xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"/>",
     Error_Type},
    {"NotXmlBeforeCxfRoot", "notes\n<CxF xmlns=\"http://colorexchangeformat.com/CxF3-core\"/>", Error_Type},
    {"CxfUnderUndeclaredPrefix", "<cc:CxF xmlns:c=\"http://colorexchangeformat.com/CxF3-core\"/>", Error_Type},
    // CGATS comes last: its data format within the first 200 lines, data after it.
    {"Cgats", "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID\nEND_DATA_FORMAT\nBEGIN_DATA\n1\nEND_DATA\n", cgats_Type},
    {"CgatsFormatOnLine200", repeatedLine("#", 199) + "BEGIN_DATA_FORMAT\nSAMPLE_ID\nEND_DATA_FORMAT\nBEGIN_DATA\n",
     cgats_Type},
    {"CgatsFormatOnLine201", repeatedLine("#", 200) + "BEGIN_DATA_FORMAT\nSAMPLE_ID\nEND_DATA_FORMAT\nBEGIN_DATA\n",
     Error_Type},
    {"CgatsWithoutData", "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID\nEND_DATA_FORMAT\n", Error_Type},
};

INSTANTIATE_TEST_SUITE_P(Cases, FileKindTest, testing::ValuesIn(kKindCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
