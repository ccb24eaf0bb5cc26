// The help launcher hands the address to the desktop's opener as one
// argument, unchanged: no shell sees it, so its characters cannot run
// anything. Whether the opener found a handler comes back from its exit status.
#include "ui/browse.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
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

    // An opener that writes the argument it got to a file and exits with status.
    QString fakeOpener(int status)
    {
        const QString script = dir.filePath(QStringLiteral("opener-%1").arg(status));
        QFile file(script);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nprintf '%s' \"$1\" > \"" + received().toUtf8() + ".tmp\"\n"
                   "mv \"" + received().toUtf8() + ".tmp\" \"" + received().toUtf8() + "\"\n"
                   "exit " + QByteArray::number(status) + "\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return script;
    }
    QString received() const { return dir.filePath(QStringLiteral("received")); }

    QTemporaryDir dir;
    QString savedOpener;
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
        TMisc::Open(c.address, [&] { failed = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(received()); }, 5000));
        QFile file(received());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QUrl::fromUserInput(QString::fromUtf8(file.readAll())), QUrl::fromUserInput(c.handedOver));
        QTest::qWait(100);
        EXPECT_FALSE(failed);
    }
}

TEST_F(TMiscOpenTest, SaysWhenNothingCouldShowTheAddress)
{
    const struct {
        const char *name;
        QString opener;
    } cases[] = {
        {"no handler for it", fakeOpener(3)},
        {"no opener at all", dir.filePath(QStringLiteral("no-such-opener"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TMisc::opener = c.opener;
        bool failed = false;
        TMisc::Open(QStringLiteral("https://example.org/guide.html"), [&] { failed = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return failed; }, 5000));
    }
}

} // namespace
} // namespace pigmora::test
