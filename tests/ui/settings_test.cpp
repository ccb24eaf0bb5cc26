// What the window remembers from one run to the next: where each file
// dialog was last used, and its own size and place.
#include "window_fixture.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

namespace pigmora::test {
namespace {

using SettingsTest = WindowTest;

TEST_F(SettingsTest, EachDialogStartsInTheFolderLastUsedAlsoInTheNextRun)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("tables")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("out")));
    const QString tables = path(QStringLiteral("tables"));
    const QString out = path(QStringLiteral("out"));
    const QString table = writeFile(QStringLiteral("tables/t.txt"), textTable({"PANTONE 1\t1\t2\t3"}));

    open(table);
    convert(out + QStringLiteral("/a.csv"));
    open(std::nullopt); // a cancelled dialog leaves the folder as it was
    open(table);
    convert(std::nullopt);
    ASSERT_EQ(seam.openRequests.size(), 3);
    ASSERT_EQ(seam.saveRequests.size(), 2);
    EXPECT_EQ(seam.openRequests[0].folder, QString()); // nothing remembered yet
    EXPECT_EQ(seam.openRequests[1].folder, tables);
    EXPECT_EQ(seam.openRequests[2].folder, tables);
    EXPECT_EQ(seam.saveRequests[0].folder, tables) << "beside the table, until a folder is chosen";
    EXPECT_EQ(seam.saveRequests[1].folder, out);

    // A new run of the program.
    form->close();
    form = std::make_unique<TTabbedForm>(&seam);
    seam.openRequests.clear();
    seam.saveRequests.clear();
    open(table);
    convert(std::nullopt);
    ASSERT_EQ(seam.openRequests.size(), 1);
    ASSERT_EQ(seam.saveRequests.size(), 1);
    EXPECT_EQ(seam.openRequests[0].folder, tables);
    EXPECT_EQ(seam.saveRequests[0].folder, out);
}

TEST_F(SettingsTest, TheWindowComesBackAtItsLastSizeAndPlace)
{
    const QRect chosen(QPoint(40, 30), QSize(700, 650));
    form->setGeometry(chosen);
    QTest::qWait(0);
    const QRect before = form->geometry();
    ASSERT_EQ(before.size(), chosen.size());
    form->close();

    form = std::make_unique<TTabbedForm>(&seam);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->geometry(), before);
}

TEST_F(SettingsTest, AFirstRunOpensAtTheDesignSize)
{
    EXPECT_EQ(form->size(), QSize(609, 616));
}

} // namespace
} // namespace pigmora::test
