// The whole road from the menu-bar item without the main application: "Connect..." brings the
// simulated modem up and connects through the daemon, the PPP controller and the fake pppd in a
// private network namespace; the item shows the connection time; "Disconnect..." ends it and the
// session is kept as the user's last one. On an X server the menu is the one a tray host exports.
#include "ConnectorFixture.h"
#include "RoadFixture.h"
#include "TestStatusNotifierWatcher.h"
#include "VTSKLUserRepository.h"

#include <unistd.h>

namespace {

class RoadTest : public ConnectorFixture {
  protected:
    QString systemRootFolder() const override { return road.root(); }
    void SetUp() override {
        // On an X server, which the programs in the namespace reach through its socket file.
        std::string error;
        if (onScreen && ::geteuid() == 0) {
            ASSERT_TRUE(RoadFixture::keepDisplaySocket(qEnvironmentVariable("DISPLAY"), road.root(), &error)) << error;
        }
        if (!RoadFixture::enterNetworkNamespace()) GTEST_SKIP() << "needs root for a private network namespace";
        ConnectorFixture::SetUp();
        ASSERT_TRUE(road.start()) << road.daemon().output().toStdString();
        if (onScreen) {
            ASSERT_TRUE(watcher.start(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS")));
        }
    }
    // Chooses the menu's first item as the user would: the menu opens, then the item is clicked.
    QString chooseProcessItem() {
        if (onScreen) {
            if (!until([&] { return watcher.items().size() == 1; }, 10000)) return QString();
            for (const QString& title : {QStringLiteral("Connect..."), QStringLiteral("Disconnect...")})
                if (trayhost::click(watcher.items().front(), title)) return title;
            return QString();
        }
        QAction* process = opened(VTSKLMenuExtraController::kProcessTag);
        if (!process || !process->isEnabled()) return QString();
        const QString title = process->text();
        emit extra->menu()->aboutToHide();
        process->trigger();
        return title;
    }

    const bool onScreen = qgetenv("QT_QPA_PLATFORM") == "xcb";
    TestStatusNotifierWatcher watcher;
    RoadFixture road;
};

TEST_F(RoadTest, ConnectShowsTheTimeAndDisconnectKeepsTheSession) {
    startModem();
    storeCardProfile();
    makeExtra();
    VTSKLMenuExtra& item = *extra;
    ASSERT_EQ(chooseProcessItem(), QStringLiteral("Connect..."));
    EXPECT_TRUE(item.mobileConnector()->isBusy());
    EXPECT_EQ(item.menu(), nullptr) << "no menu while connecting";
    ASSERT_TRUE(until([&] { return item.mobileConnector()->connectionState() == 2; }, 60000))
        << road.daemon().output().toStdString();
    EXPECT_FALSE(item.mobileConnector()->isBusy());

    // The 1-second ticks show the connection's age, here and as the tray's tooltip.
    ASSERT_TRUE(until([&] { return item.display()->showsConnectionTime(); }, 5000));
    ASSERT_TRUE(until([&] { return item.toolTip().startsWith("00:00:0"); }, 10000)) << item.toolTip().toStdString();
    EXPECT_TRUE(until([&] { return item.display()->width() > 22; }, 5000));
    EXPECT_EQ(item.presentingItem()->toolTip(), item.toolTip());
    if (onScreen) {
        EXPECT_TRUE(trayhost::property(watcher.items().front(), "ToolTip").contains("00:00:"));
    }
    EXPECT_GT(item.mobileConnector()->getConnectionInterval(), 0);

    // The time switched off while connected: the item shrinks to the icon; on again: it ticks at once.
    opened(VTSKLMenuExtraController::kShowTimeTag)->trigger();
    EXPECT_FALSE(item.display()->statusString());
    EXPECT_FALSE(item.display()->showsConnectionTime());
    EXPECT_TRUE(until([&] { return item.display()->width() == 22; }, 5000));
    opened(VTSKLMenuExtraController::kShowTimeTag)->trigger();
    EXPECT_TRUE(item.display()->showsConnectionTime());
    ASSERT_TRUE(item.display()->statusString());
    EXPECT_TRUE(item.display()->statusString()->startsWith("00:00:"));

    ASSERT_EQ(chooseProcessItem(), QStringLiteral("Disconnect..."));
    ASSERT_TRUE(until(
        [&] { return item.mobileConnector()->connectionState() == 0 && !item.mobileConnector()->isBusy(); }, 60000))
        << road.daemon().output().toStdString();
    EXPECT_TRUE(until([&] { return item.display()->width() == 22; }, 5000)) << "back to the icon";
    EXPECT_FALSE(item.display()->statusString());
    EXPECT_FALSE(isDeviceLocked(LinkedModem::kDevice));

    auto repository = VTSKLUserRepository::sharedUserRepository();
    ASSERT_TRUE(repository->beginSession());
    const std::optional<QString> last = repository->lastSessionGUID();
    repository->endSession();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->size(), 36) << last->toStdString();
    EXPECT_EQ(opened(VTSKLMenuExtraController::kProcessTag)->text(), QStringLiteral("Connect..."));
}

}  // namespace
