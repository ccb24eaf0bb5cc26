// The manual page and the bash completion name exactly the options that
// --help lists, so no option ships undocumented or misspelt; every program
// reports the project's one version; the example converts as documented.
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QString>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// Option name (with its dashes) → the name of its value, empty for a flag.
using OptionList = std::map<std::string, std::string>;

// exitCode starts at -1, so a program that crashed cannot pass a check for 0.
struct Output {
    int exitCode = -1;
    QByteArray out;
};

// Runs the program to its end, for at most 60 seconds, and keeps its standard output; what it
// writes to standard error is not returned. The environment is the test's own unless the caller
// passes another.
Output runProgram(const QString &program, const QStringList &arguments,
                  const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.waitForFinished(60000);
    Output result;
    // After a crash exitCode() holds no meaningful value, so the -1 stays.
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    return result;
}

// ASSERT_ macros need a function that returns void, so an unreadable file is recorded as a failure
// and the caller goes on with an empty text.
QString readText(const char *path)
{
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read " << path;
    return QString::fromUtf8(file.readAll());
}

// "  -h, --help            Displays ..." and "  --form <csv|special>  Output form ...".
OptionList helpOptions()
{
    const Output help = runProgram(QStringLiteral(PIGMORA_CONVERT_PATH), {QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    // Takes lines indented by exactly two spaces: names joined by ", ", then perhaps a value in
    // angle brackets. "  -h, --help   Displays" captures "-h, --help" and no value; "  --form
    // <csv|special>  Output" captures "--form" and "csv|special". MultilineOption lets ^ and $
    // match at each line instead of only at the ends of the text.
    static const QRegularExpression optionLine(
        QStringLiteral(R"(^  (-[^\s,<]+(?:, -[^\s,<]+)*)(?: <([^>]+)>)?(?:\s|$))"),
        QRegularExpression::MultilineOption);
    OptionList options;
    auto matches = optionLine.globalMatch(QString::fromLocal8Bit(help.out));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Each name of an option gets an entry of its own, so "-h" and "--help" are compared
        // separately and share one value.
        for (const QString &name : match.captured(1).split(QStringLiteral(", ")))
            options[name.toStdString()] = match.captured(2).toStdString();
    }
    return options;
}

// Returns the section from the line break before its heading up to the next .SH heading, or to the
// end of the page for the last section. The title must fill the rest of the heading line; a title
// that is not found gives an empty string.
QString manSection(const QString &page, const QString &title)
{
    const qsizetype start = page.indexOf(QStringLiteral("\n.SH ") + title + u'\n');
    if (start < 0)
        return {};
    // Searching from start itself would find this section's own heading again and give an empty
    // section.
    const qsizetype end = page.indexOf(QStringLiteral("\n.SH "), start + 1);
    return page.mid(start, end < 0 ? -1 : end - start);
}

// The tag lines after .TP in OPTIONS: ".BI \-\-form " csv|special"", ".BR \-h ", " \-\-help".
OptionList manualOptions()
{
    QString options = manSection(readText(PIGMORA_CONVERT_MANUAL), QStringLiteral("OPTIONS"));
    // roff source writes an option's dash as \-, while --help prints a plain one; both lists need
    // the same spelling to compare equal.
    options.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    OptionList found;
    const QStringList lines = options.split(u'\n');
    // Stops one line early because the tag is read from the line after .TP.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] != u".TP")
            continue;
        // Cuts off the macro name, such as .BI. From .BI --form " csv|special" this leaves --form
        // " csv|special"; without the quotes it splits into "--form", a name, and "csv|special",
        // the value. In .BR -h ", " --help the comma is a separator, which leaves two names and no
        // value.
        QString tag = lines[i + 1].section(u' ', 1);
        tag.remove(u'"');
        QStringList names;
        QString value;
        for (const QString &word : tag.split(QRegularExpression(QStringLiteral("[\\s,]+")),
                                             Qt::SkipEmptyParts)) {
            if (word.startsWith(u'-'))
                names << word;
            else
                value = word;
        }
        for (const QString &name : names)
            found[name.toStdString()] = value.toStdString();
    }
    return found;
}

// Splits at white space into a set, so neither the order of the words nor a repeated one affects a
// comparison.
std::set<std::string> words(const QString &list)
{
    std::set<std::string> result;
    for (const QString &word : list.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        result.insert(word.toStdString());
    return result;
}

TEST(Documentation, ManualPageDescribesEveryOptionOfHelp)
{
    const OptionList help = helpOptions();
    // Two empty lists would compare equal, so the pattern must first be shown to find an option
    // known to exist.
    ASSERT_TRUE(help.count("--form")) << "the option pattern no longer matches --help";
    EXPECT_EQ(manualOptions(), help);
}

TEST(Documentation, CompletionOffersEveryLongOptionAndEveryListedValue)
{
    const QString completion = readText(PIGMORA_COMPLETION);
    const OptionList help = helpOptions();

    std::set<std::string> longOptions;
    // rfind with position 0 tests the prefix only; short names such as "-h" are left out of the
    // comparison.
    for (const auto &[name, value] : help)
        if (name.rfind("--", 0) == 0)
            longOptions.insert(name);
    // match() gives the first word list that begins with "--". If there is none, the capture is
    // empty and the comparison with the long options fails.
    static const QRegularExpression optionWords(QStringLiteral("compgen -W '(--[^']*)'"));
    EXPECT_EQ(words(optionWords.match(completion).captured(1)), longOptions);

    // A value name like csv|special lists the only values; the completion offers exactly them.
    for (const auto &[name, value] : help) {
        if (value.find('|') == std::string::npos)
            continue;
        // Looks for the option's case label and, on the next line, the word list it offers. For
        // "--form" the list must hold the words of "csv|special", that is csv and special. The
        // name is escaped so that its characters match literally.
        const QRegularExpression branch(QRegularExpression::escape(QString::fromStdString(name))
                                        + QStringLiteral(R"(\)\s*\n\s*COMPREPLY=\(\$\(compgen -W '([^']*)')"));
        EXPECT_EQ(words(branch.match(completion).captured(1)),
                  words(QString::fromStdString(value).replace(u'|', u' ')))
            << name;
    }
}

// The package check compares the installed converter's output with the same file.
TEST(Documentation, ExampleTableConvertsToTheCommittedCsv)
{
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("out.csv"));
    const Output run = runProgram(QStringLiteral(PIGMORA_CONVERT_PATH),
                                  {QStringLiteral("--quiet"),
                                   QStringLiteral(PIGMORA_EXAMPLES "/sample-table.txt"), output});
    ASSERT_EQ(run.exitCode, 0);
    QFile written(output);
    QFile expected(QStringLiteral(PIGMORA_EXAMPLES "/sample-table.csv"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly) && expected.open(QIODevice::ReadOnly));
    // Whole files are compared byte by byte, so a changed line break or byte order mark fails as
    // well as a changed value.
    EXPECT_EQ(written.readAll().toStdString(), expected.readAll().toStdString())
        << "after changing examples/sample-table.txt, write examples/sample-table.csv anew";
}

// The lines between a start marker and the end marker that follows it.
QStringList block(const QString &text, const QString &start, const QString &end)
{
    const qsizetype from = text.indexOf(start);
    if (from < 0)
        return {};
    // The end is searched for after the start marker. In the README the marker itself closes with
    // the fence characters, which would otherwise be taken for the end.
    const qsizetype first = from + start.size();
    return text.mid(first, text.indexOf(end, first) - first).split(u'\n', Qt::SkipEmptyParts);
}

// The user guide shows the converter's forms as the README does, --check included.
TEST(Documentation, UserGuideSynopsisIsTheReadmes)
{
    // block() drops blank lines here and in the guide below, so spacing between the lines does not
    // count.
    const QStringList readme =
        block(readText(PIGMORA_README), QStringLiteral("## Command-line converter\n\n```\n"), QStringLiteral("```"));
    ASSERT_EQ(readme.size(), 4);
    QString guide = block(readText(PIGMORA_USER_GUIDE), QStringLiteral("<h2 id=\"converter\">"),
                          QStringLiteral("</pre>"))
                        .join(u'\n');
    // The block begins at the heading and can hold text before the synopsis; 5 is the length of
    // "<pre>", so what remains begins with the first line of the synopsis.
    guide = guide.mid(guide.indexOf(QStringLiteral("<pre>")) + 5);
    EXPECT_EQ(guide.split(u'\n'), readme);
}

// The name serves twice: in the test's name and as the word the program must print before its
// version.
struct ProgramCase {
    const char *name;
    const char *path;
};

void PrintTo(const ProgramCase &c, std::ostream *os) { *os << c.name; }

class VersionTest : public testing::TestWithParam<ProgramCase> {};

// Without a display, as a package check or a script on a server runs it.
TEST_P(VersionTest, PrintsTheProjectVersionWithoutADisplay)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An inherited QT_QPA_PLATFORM, such as "offscreen", would let a program start without a
    // display and hide that it needs one to answer --version.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    const Output version = runProgram(QString::fromUtf8(GetParam().path),
                                      {QStringLiteral("--version")}, environment);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.toStdString(), std::string(GetParam().name) + " " PIGMORA_VERSION "\n");
}

// The second program is tested only in a build that defines its path.
const ProgramCase kPrograms[] = {
    {"pigmora-convert", PIGMORA_CONVERT_PATH},
#ifdef PIGMORA_PROGRAM_PATH
    {"Pigmora", PIGMORA_PROGRAM_PATH},
#endif
};

INSTANTIATE_TEST_SUITE_P(Programs, VersionTest, testing::ValuesIn(kPrograms),
                         [](const auto &info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameterised test's name, so "pigmora-convert" becomes
                             // "pigmoraconvert".
                             std::string name = info.param.name;
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
