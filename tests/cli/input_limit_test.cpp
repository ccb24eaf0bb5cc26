// pigmora-convert on inputs without end, too large, or built to be slow.
#include "tests/cli/support.h"

#include <gtest/gtest.h>

using namespace pigmora::test;

namespace {

std::string manyAttributes(int count)
{
    std::string tag = "<cc:Object";
    for (int i = 0; i < count; ++i)
        tag += " a" + std::to_string(i) + "=\"1\"";
    return "<?xml version=\"1.0\"?>\n<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"\n>"
           "<cc:Resources><cc:ObjectCollection>\n"
           + tag + " Name=\"P\"></cc:Object>\n</cc:ObjectCollection></cc:Resources></cc:CxF>\n";
}

// Standard input that never ends: the same block again and again.
std::function<bool(std::string &)> endless(std::string block)
{
    // The lambda owns its copy of the block, so it stays usable after endless() has returned. Each
    // call replaces the chunk and never returns false: only a program that stops reading ends the
    // input.
    return [block = std::move(block)](std::string &chunk) {
        chunk = block;
        return true;
    };
}

struct InputCase {
    const char *name;
    std::string input;      // written to in.txt
    Arguments arguments;    // run in the test's folder
    std::string endlessLine; // repeated on standard input without end, when set
    std::string limit;      // PIGMORA_MAX_INPUT_BYTES, when set
    // Searched for anywhere in standard error, so it need not be the whole message.
    std::string message;
};

void PrintTo(const InputCase &c, std::ostream *os) { *os << c.name; }

class InputLimitTest : public ConverterTest, public testing::WithParamInterface<InputCase> {};

// The old out.csv shows whether the output was touched before the input had been accepted, and the
// list of files at the end catches a temporary file left behind.
TEST_P(InputLimitTest, EndsWithTheInputErrorAndWritesNothing)
{
    const InputCase &c = GetParam();
    if (c.arguments.front() == "/dev/zero" && !exists("/dev/zero"))
        GTEST_SKIP() << "no /dev/zero here (Windows has no endless file to name)";
    writeFile(path("in.txt"), c.input);
    writeFile(path("out.csv"), "old\n");
    RunOptions options;
    // Repeating makes the chunks large: the 18-byte PANTONE line gives 73728 bytes at a time, so
    // the limit of 1000000 is crossed in the 14th chunk. A string of one NUL is not empty and
    // counts as set.
    if (!c.endlessLine.empty())
        options.endlessInput = endless(repeated(c.endlessLine, 4096));
    if (!c.limit.empty())
        options.environment.emplace_back("PIGMORA_MAX_INPUT_BYTES", c.limit);
    const ProcessResult result = runConvert(c.arguments, dir.path(), options);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_TRUE(result.err.starts_with("pigmora-convert: ")) << result.err;
    EXPECT_TRUE(contains(result.err, c.message)) << result.err;
    EXPECT_EQ(readFile(path("out.csv")), "old\n");
    EXPECT_EQ(files(), (std::vector<std::string>{"in.txt", "out.csv"}));
}

// 14 bytes of heading and 100 rows of 18 make 1814 bytes: over the limit of 1000 in
// FileOverTheLimit, and exactly at the limit in TheInputLimitItselfIsRead.
const std::string kTable = "Name\tL*\ta*\tb*\n" + repeated("PANTONE 1 C\t1\t2\t3\n", 100);

const InputCase kInputCases[] = {
    // The first NUL ends the text: an endless source of zeros is an empty file.
    {"EndlessZeros", "", {"/dev/zero", "out.csv"}, "", "",
     "/dev/zero: neither a PANTONE text table, a CxF3 document, a CGATS measurement file nor an Adobe swatch exchange file"},
    {"EndlessZerosOnStandardInput", "", {"-", "out.csv"}, std::string(1, '\0'), "",
     "standard input: neither a PANTONE text table, a CxF3 document, a CGATS measurement file nor an Adobe swatch exchange file"},
    {"EndlessTextOnStandardInput", "", {"-", "out.csv"}, "PANTONE 1 C\t1\t2\t3\n", "1000000",
     "standard input: cannot read: too large: more than 1000000 bytes, the input size limit"},
    {"FileOverTheLimit", kTable, {"in.txt", "out.csv"}, "", "1000",
     "in.txt: cannot read: too large: more than 1000 bytes, the input size limit"},
    {"HundredThousandAttributes", manyAttributes(100000), {"in.txt", "out.csv"}, "", "",
     "in.txt: line 4, column 1: a start tag with more than 1000 attributes"},
};

INSTANTIATE_TEST_SUITE_P(Cases, InputLimitTest, testing::ValuesIn(kInputCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The limit is inclusive: input is refused only when it is larger. Taking the number from
// kTable.size() keeps the test on that edge if the table changes.
TEST_F(ConverterTest, TheInputLimitItselfIsRead)
{
    writeFile(path("in.txt"), kTable);
    RunOptions options;
    options.environment.emplace_back("PIGMORA_MAX_INPUT_BYTES", std::to_string(kTable.size()));
    const ProcessResult result = runConvert({"in.txt", "out.csv"}, dir.path(), options);
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

} // namespace
