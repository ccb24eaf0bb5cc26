// The help launcher hands the address to the desktop's opener as one
// argument, unchanged: no shell sees it, so its characters cannot run
// anything. Whether the opener found a handler comes back from its exit status.
#include "ui/browse.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <optional>
#include <gtest/gtest.h>

namespace pigmora::test {
namespace {

class TMiscOpenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        savedOpener = TMisc::opener;
    }
    void TearDown() override { TMisc::opener = savedOpener; }

    // An opener that writes the argument it got to a file, says what it is
    // given to say on its error output, and exits with status.
    QString fakeOpener(int status, const QByteArray &says = {})
    {
        const QString script = dir.filePath(QStringLiteral("opener-%1").arg(++openers));
        // By its full path: a test may hide the machine's programs from PATH.
        static const QByteArray mv = QStandardPaths::findExecutable(QStringLiteral("mv")).toUtf8();
        QFile file(script);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nprintf '%s' \"$1\" > \"" + received().toUtf8() + ".tmp\"\n"
                   + mv + " \"" + received().toUtf8() + ".tmp\" \"" + received().toUtf8() + "\"\n"
                   "printf '%s' '" + says + "' >&2\n"
                   "exit " + QByteArray::number(status) + "\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return script;
    }
    // A program that stands for an installed browser.
    QString fakeBrowser()
    {
        const QString path = dir.filePath(QStringLiteral("browser"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nexit 1\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QString received() const { return dir.filePath(QStringLiteral("received")); }

    QTemporaryDir dir;
    QString savedOpener;
    int openers = 0;
};

TEST_F(TMiscOpenTest, HandsTheAddressOverAsOneArgument)
{
    const struct {
        const char *name;
        QString address;
        QString handedOver;
    } cases[] = {
        {"web address", QStringLiteral("https://example.org/guide.html?a=1;touch%20x&b=$(id)"),
         QStringLiteral("https://example.org/guide.html?a=1;touch%20x&b=$(id)")},
        {"local file", QStringLiteral("/tmp/a guide; rm -rf x/user-guide.html"),
         QStringLiteral("/tmp/a guide; rm -rf x/user-guide.html")},
    };
    TMisc::opener = fakeOpener(0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(received());
        bool failed = false;
        TMisc::Open(c.address, [&](const OpenFailure &) { failed = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(received()); }, 5000));
        QFile file(received());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QUrl::fromUserInput(QString::fromUtf8(file.readAll())), QUrl::fromUserInput(c.handedOver));
        QTest::qWait(100);
        EXPECT_FALSE(failed);
    }
}

// The opener's status alone says "not shown"; whether a browser is there
// tells a browser that did not start from no browser at all.
TEST_F(TMiscOpenTest, SaysWhyTheAddressWasNotShown)
{
    const QByteArray refusal = "[1:1:ERROR:zygote_host_impl_linux.cc(100)] Running as root without "
                               "--no-sandbox is not supported.\nxdg-open: no method available";
    const struct {
        const char *name;
        QString opener;
        QString browser; // the BROWSER variable
        OpenFailure::Kind kind;
        QString output;
    } cases[] = {
        {"no handler for it", fakeOpener(3), {}, OpenFailure::NoProgram, {}},
        {"no opener at all", dir.filePath(QStringLiteral("no-such-opener")), {}, OpenFailure::NoProgram, {}},
        {"a browser that did not start", fakeOpener(3, refusal), fakeBrowser(), OpenFailure::ProgramFailed,
         QString::fromUtf8(refusal)},
        {"the opener says its action failed", fakeOpener(4), {}, OpenFailure::ProgramFailed, {}},
    };
    const QByteArray savedBrowser = qgetenv("BROWSER");
    const QByteArray savedPath = qgetenv("PATH");
    // No browser of this machine's may count.
    qputenv("PATH", "/nonexistent");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TMisc::opener = c.opener;
        qputenv("BROWSER", c.browser.toUtf8());
        std::optional<OpenFailure> failure;
        TMisc::Open(QStringLiteral("https://example.org/guide.html"), [&](const OpenFailure &f) { failure = f; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return failure.has_value(); }, 5000));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind, c.kind);
        EXPECT_EQ(failure->output, c.output);
    }
    qputenv("PATH", savedPath);
    qputenv("BROWSER", savedBrowser);
}

} // namespace
} // namespace pigmora::test
