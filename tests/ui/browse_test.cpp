// The help launcher hands the address to the desktop's handler unchanged:
// no shell sees it, so its characters cannot run anything.
#include "app/browse.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <gtest/gtest.h>

namespace pigmora::test {

class AddressCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> addresses;
public Q_SLOTS:
    void open(const QUrl &address) { addresses.append(address); }
};

TEST(TMiscOpen, HandsTheAddressOverUnchanged)
{
    AddressCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    const QString address = QStringLiteral("https://example.org/guide.pdf?a=1;touch%20x&b=$(id)");
    TMisc::Open(address);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(catcher.addresses.size(), 1);
    EXPECT_EQ(catcher.addresses[0], QUrl(address));
}

} // namespace pigmora::test

#include "browse_test.moc"
