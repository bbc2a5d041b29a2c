// The whole road from the menu-bar item without the main application: "Connect..." brings the
// simulated modem up and connects through the daemon, the PPP controller and the fake pppd in a
// private network namespace; the item shows the connection time; "Disconnect..." ends it and the
// session is kept as the user's last one.
#include "ConnectorFixture.h"
#include "DaemonFixture.h"
#include "PppTestHarness.h"
#include "VTNetAbstractCommandClient.h"
#include "VTSKLUserRepository.h"

namespace {

class RoadTest : public ConnectorFixture {
  protected:
    QString systemRootFolder() const override { return daemon.root(); }
    void SetUp() override {
        if (::geteuid() != 0 || !ppptest::enterPrivateNetworkNamespace())
            GTEST_SKIP() << "needs root for a private network namespace";
        ConnectorFixture::SetUp();
        controller = std::make_unique<ppptest::ControllerProcess>();
        ASSERT_TRUE(controller->ready());
        daemon.start({"-f", "-M", "-S", "-d"});
        ASSERT_TRUE(daemon.waitForSocket()) << daemon.output().toStdString();
        VTNetAbstractCommandClient::setReadTimeouts(10, 30);
    }
    void TearDown() override {
        ConnectorFixture::TearDown();
        if (daemon.process().state() == QProcess::Running) daemon.terminate();
        controller.reset();
    }
    // Chooses the menu's first item as the user would: the menu opens, then the item is clicked.
    QString chooseProcessItem() {
        QAction* process = opened(VTSKLMenuExtraController::kProcessTag);
        if (!process || !process->isEnabled()) return QString();
        const QString title = process->text();
        emit extra->menu()->aboutToHide();
        process->trigger();
        return title;
    }

    DaemonFixture daemon;
    std::unique_ptr<ppptest::ControllerProcess> controller;
};

TEST_F(RoadTest, ConnectShowsTheTimeAndDisconnectKeepsTheSession) {
    startModem();
    makeProfile();
    makeExtra();
    VTSKLMenuExtra& item = *extra;
    ASSERT_EQ(chooseProcessItem(), QStringLiteral("Connect..."));
    EXPECT_TRUE(item.mobileConnector()->isBusy());
    EXPECT_EQ(item.menu(), nullptr) << "no menu while connecting";
    ASSERT_TRUE(until([&] { return item.mobileConnector()->connectionState() == 2; }, 60000))
        << daemon.output().toStdString();
    EXPECT_FALSE(item.mobileConnector()->isBusy());

    // The 1-second ticks show the connection's age, here and as the tray's tooltip.
    ASSERT_TRUE(until([&] { return item.display()->showsConnectionTime(); }, 5000));
    ASSERT_TRUE(until([&] { return item.toolTip().startsWith("00:00:0"); }, 10000)) << item.toolTip().toStdString();
    EXPECT_TRUE(until([&] { return item.display()->width() > 22; }, 5000));
    EXPECT_EQ(item.presentingItem()->toolTip(), item.toolTip());
    EXPECT_GT(item.mobileConnector()->getConnectionInterval(), 0);

    ASSERT_EQ(chooseProcessItem(), QStringLiteral("Disconnect..."));
    ASSERT_TRUE(until(
        [&] { return item.mobileConnector()->connectionState() == 0 && !item.mobileConnector()->isBusy(); }, 60000))
        << daemon.output().toStdString();
    EXPECT_TRUE(until([&] { return item.display()->width() == 22; }, 5000)) << "back to the icon";
    EXPECT_FALSE(item.display()->statusString());
    EXPECT_FALSE(isDeviceLocked(kDevice));

    auto repository = VTSKLUserRepository::sharedUserRepository();
    ASSERT_TRUE(repository->beginSession());
    const std::optional<QString> last = repository->lastSessionGUID();
    repository->endSession();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->size(), 36) << last->toStdString();
    EXPECT_EQ(opened(VTSKLMenuExtraController::kProcessTag)->text(), QStringLiteral("Connect..."));
}

}  // namespace
