// The bash completion, run by bash with the bash-completion library as a
// person's shell runs it when Tab is pressed.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Goes to the driver script as $1; SetUp stops a case early when it is not there.
const QString kLibrary = QStringLiteral("/usr/share/bash-completion/bash_completion");

// Splits the line as readline does for completion (a word break at '='), asks
// the completion function, and prints each candidate on a line of its own.
const QString kDriver = QStringLiteral(R"(
source "$1" || exit 1
source "$2" || exit 1
COMP_LINE=$3
COMP_POINT=${#COMP_LINE}
read -ra COMP_WORDS <<<"${COMP_LINE//=/ = }"
[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=('')
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
_pigmora_convert pigmora-convert "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
)");

struct CompletionCase {
    const char *name;
    const char *folder; // inside the test folder
    const char *line;   // what was typed before Tab
    // Any order will do: the test sorts this list and the offered one before it compares them.
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const CompletionCase &c, std::ostream *os) { *os << c.name; }

class CompletionTest : public testing::TestWithParam<CompletionCase> {
protected:
    // The files are created empty, so the completion has only their names to go by. The folder
    // "notes" holds no table, which is what the case about falling back to any file needs.
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(kLibrary)) << "bash-completion is missing: run scripts/setup.sh";
        QDir root(dir.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("sub")) && root.mkpath(QStringLiteral("notes")));
        for (const char *name : {"a.txt", "b.CXF", "c.cxf", "d.ase", "e.it8", "f.ti3", "g.cgats", "picture.png",
                                 "notes/readme.md"}) {
            QFile file(root.filePath(QString::fromUtf8(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    QTemporaryDir dir;
};

TEST_P(CompletionTest, OffersTheExpectedWords)
{
    QProcess bash;
    bash.setWorkingDirectory(QDir(dir.path()).filePath(QString::fromUtf8(GetParam().folder)));
    // With bash -c, the word after the script becomes $0. So "driver" is only a placeholder, and
    // the library, the completion file and the typed line arrive as $1, $2 and $3.
    bash.start(QStringLiteral("bash"), {QStringLiteral("-c"), kDriver, QStringLiteral("driver"), kLibrary,
                                        QStringLiteral(PIGMORA_COMPLETION),
                                        QString::fromUtf8(GetParam().line)});
    // Also false when bash could not be started at all, so the output below is read only from a
    // run that ended.
    ASSERT_TRUE(bash.waitForFinished(60000));
    EXPECT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().constData();

    std::vector<std::string> offered;
    // When COMPREPLY is empty, printf still prints one blank line. Dropping blank words makes
    // "nothing offered" an empty list, as the cases NothingAfterOutput and NothingAfterVersion
    // expect.
    for (const QByteArray &word : bash.readAllStandardOutput().split('\n'))
        if (!word.isEmpty())
            offered.push_back(word.toStdString());
    std::sort(offered.begin(), offered.end());
    std::vector<std::string> expected = GetParam().expected;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(offered, expected) << "after: " << GetParam().line;
}

// Leaves out picture.png, which is no table, and keeps b.CXF, whose extension is in capitals: the
// match has to ignore letter case.
const std::vector<std::string> kTablesAndFolders{"a.txt", "b.CXF", "c.cxf", "d.ase", "e.it8",
                                                 "f.ti3", "g.cgats", "notes", "sub"};
const std::vector<std::string> kEverything{"a.txt", "b.CXF", "c.cxf", "d.ase", "e.it8", "f.ti3",
                                           "g.cgats", "notes", "picture.png", "sub"};

// A space at the end of a line matters: the driver then adds an empty word, and the completion is
// asked for the next argument rather than the last one typed. "--form=s" is split into "--form",
// "=" and "s", so the word to complete is "s".
const CompletionCase kCompletionCases[] = {
    {"LongOptions", ".", "pigmora-convert --",
     {"--all-names", "--append", "--check", "--condition", "--form", "--help", "--quiet", "--table",
      "--version"}},
    {"OptionByPrefix", ".", "pigmora-convert --ap", {"--append"}},
    {"FormValues", ".", "pigmora-convert --form ", {"csv", "special"}},
    {"FormValueAfterEquals", ".", "pigmora-convert --form=s", {"special"}},
    {"ConditionValues", ".", "pigmora-convert --condition ", {"M0", "M1", "M2", "M3"}},
    {"InputAfterAConditionValue", ".", "pigmora-convert --condition M2 --all-names ", kTablesAndFolders},
    {"InputOffersTablesAndFolders", ".", "pigmora-convert ", kTablesAndFolders},
    {"InputAfterAFormValue", ".", "pigmora-convert --form csv --quiet ", kTablesAndFolders},
    {"InputAnyFileWhereNoTableIs", "notes", "pigmora-convert ", {"readme.md"}},
    {"OutputAnyFile", ".", "pigmora-convert a.txt ", kEverything},
    {"OutputAfterStandardInput", ".", "pigmora-convert - ", kEverything},
    {"OutputAfterAFormValueWithEquals", ".", "pigmora-convert --form=csv a.txt ", kEverything},
    {"ReportAfterCheck", ".", "pigmora-convert --check --form special a.txt ", kEverything},
    {"NothingAfterOutput", ".", "pigmora-convert a.txt out.csv ", {}},
    {"NothingAfterVersion", ".", "pigmora-convert --version ", {}},
};

// The suffix becomes part of the test's name, so each case needs its own name made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Cases, CompletionTest, testing::ValuesIn(kCompletionCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
