// pigmora-convert on inputs without end, too large, or built to be slow.
#include "process.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pigmora::test;

namespace {

QByteArray manyAttributes(int count)
{
    QByteArray tag = "<cc:Object";
    for (int i = 0; i < count; ++i)
        tag += " a" + QByteArray::number(i) + "=\"1\"";
    return "<?xml version=\"1.0\"?>\n<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"\n>"
           "<cc:Resources><cc:ObjectCollection>\n"
           + tag + " Name=\"P\"></cc:Object>\n</cc:ObjectCollection></cc:Resources></cc:CxF>\n";
}

struct InputCase {
    const char *name;
    QByteArray input;  // written to in.txt
    QString command;   // run by sh in the test's folder; $CONVERT is the converter
    QByteArray limit;  // PIGMORA_MAX_INPUT_BYTES, when set
    QByteArray message;
};

void PrintTo(const InputCase &c, std::ostream *os) { *os << c.name; }

class InputLimitTest : public testing::TestWithParam<InputCase> {};

TEST_P(InputLimitTest, EndsWithTheInputErrorAndWritesNothing)
{
    const InputCase &c = GetParam();
    QTemporaryDir dir;
    writeBytes(dir.filePath("in.txt"), c.input);
    writeBytes(dir.filePath("out.csv"), "old\n");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("CONVERT", PIGMORA_CONVERT_PATH);
    if (!c.limit.isEmpty())
        environment.insert("PIGMORA_MAX_INPUT_BYTES", c.limit);
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.setProcessEnvironment(environment);
    process.start("sh", {"-c", c.command});
    ASSERT_TRUE(process.waitForFinished(120000));
    const QByteArray err = process.readAllStandardError();
    EXPECT_EQ(process.exitCode(), 1) << err.constData();
    EXPECT_TRUE(err.startsWith("pigmora-convert: ")) << err.constData();
    EXPECT_TRUE(err.contains(c.message)) << err.constData();
    EXPECT_EQ(readBytes(dir.filePath("out.csv")), QByteArray("old\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"in.txt", "out.csv"}));
}

const QByteArray kTable = "Name\tL*\ta*\tb*\n" + QByteArray("PANTONE 1 C\t1\t2\t3\n").repeated(100);

const InputCase kInputCases[] = {
    // The first NUL ends the text: an endless source of zeros is an empty file.
    {"EndlessZeros", "", "\"$CONVERT\" /dev/zero out.csv", "",
     "/dev/zero: neither a PANTONE text table, a CxF3 document, a CGATS measurement file nor an Adobe swatch exchange file"},
    {"EndlessZerosOnStandardInput", "", "\"$CONVERT\" - out.csv < /dev/zero", "",
     "standard input: neither a PANTONE text table, a CxF3 document, a CGATS measurement file nor an Adobe swatch exchange file"},
    {"EndlessTextOnStandardInput", "",
     "yes 'PANTONE 1 C\t1\t2\t3' | \"$CONVERT\" - out.csv", "1000000",
     "standard input: cannot read: too large: more than 1000000 bytes, the input size limit"},
    {"FileOverTheLimit", kTable, "\"$CONVERT\" in.txt out.csv", "1000",
     "in.txt: cannot read: too large: more than 1000 bytes, the input size limit"},
    {"HundredThousandAttributes", manyAttributes(100000), "\"$CONVERT\" in.txt out.csv", "",
     "in.txt: line 4, column 1: a start tag with more than 1000 attributes"},
};

INSTANTIATE_TEST_SUITE_P(Cases, InputLimitTest, testing::ValuesIn(kInputCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(InputLimitTest, TheLimitItselfIsRead)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath("in.txt"), kTable);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PIGMORA_MAX_INPUT_BYTES", QByteArray::number(kTable.size()));
    const ProcessResult result = runConvert({"in.txt", "out.csv"}, dir.path(), {}, environment);
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
}

} // namespace
