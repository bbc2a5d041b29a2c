// The whole road of a connection as the main application drives it: the default profile's
// connection brings the simulated modem up through the kit, then connects through the client
// framework, the daemon, the PPP controller and the fake pppd in a private network namespace.
#include "EventWait.h"
#include "LinkedModem.h"
#include "RoadFixture.h"
#include "VTConnection.h"
#include "VTConnectionManager.h"
#include "VTNetStatistic.h"
#include "VTRegistrationCore.h"
#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class WholeRoad : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!RoadFixture::enterNetworkNamespace()) GTEST_SKIP() << "needs root for a private network namespace";
        ASSERT_TRUE(home_.isValid());
        ::setenv("XDG_DATA_HOME", home_.path().toUtf8().constData(), 1);
        ASSERT_TRUE(modem_.start(road_.root()));
        ASSERT_TRUE(road_.start()) << road_.daemon().output().toStdString();
    }
    void TearDown() override {
        VTConnectionManager::release(VTConnectionManager::getInstance(0));
        VTSKLProfilesManager::release(VTSKLProfilesManager::getInstance());
        ::unsetenv("XDG_DATA_HOME");
    }

    int argc_ = 1;
    char name_[16] = "WholeRoad";
    char* argv_[2] = {name_, nullptr};
    QCoreApplication app_{argc_, argv_};
    QTemporaryDir home_;
    LinkedModem modem_;
    RoadFixture road_;
};

TEST_F(WholeRoad, ConnectLimitDisconnectAndALostDaemon) {
    storeCardProfile([](VTSKLProfile& p) {
        p.setAuthName(QStringLiteral("vodafone"));
        p.setAuthPasswd(QStringLiteral("vodafone"));
    });
    VTConnectionManager* manager = VTConnectionManager::getInstance(1);
    ASSERT_EQ(manager->init(nullptr, nullptr), 1);
    VTConnection& connection = *manager->getConnection();

    EXPECT_EQ(kitOperationEvents([&](auto callback, void* context) { connection.startGroundInit(callback, context); }),
              (std::vector<int>{16, 1, 14, 2, 3, 5, 7}));
    EXPECT_EQ(kitOperationEvents([&](auto callback, void* context) { connection.startConnectInit(callback, context); }),
              (std::vector<int>{16, 7}));
    const auto sent = modem_.simulator().Received();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "AT+CGDCONT=1,\"IP\",\"web.vodafone.de\""), sent.end());

    ASSERT_TRUE(connection.acquireGsmLock(0.01, true));
    ASSERT_TRUE(connection.connect2()) << connection.getErrorCode() << " " << road_.daemon().output().toStdString();
    ASSERT_TRUE(processEventsUntil([&] { return connection.isConnected() == 2; }, 20000))
        << road_.daemon().output().toStdString();

    const std::optional<QString> guid = connection.getSessionGUID();
    ASSERT_TRUE(guid && !guid->isEmpty());
    QByteArray* live = readCurrentSessionStaticsticsShapshot(LinkedModem::kDevice.toUtf8().constData());
    ASSERT_NE(live, nullptr) << getLastError();
    char* rowGuid = readSessionUUID(live);
    EXPECT_EQ(QString::fromUtf8(rowGuid), *guid);
    vtFree(rowGuid);
    releaseDataHandler(live);

    // A lower byte limit pushed to the running link: crossing it ends the link.
    VTSKLProfile* profile = VTSKLProfilesManager::getInstance()->open();
    profile->setBytesLimit(2000);
    profile->close();
    ASSERT_TRUE(connection.updateSrv()) << connection.getErrorCode();
    ASSERT_TRUE(road_.traffic().sendIn(5000));
    EXPECT_TRUE(road_.daemon().printed("The quantity of bytes is exceeded", 30000))
        << road_.daemon().output().toStdString();
    EXPECT_TRUE(processEventsUntil([&] { return connection.isConnected() != 2; }, 30000)) << "the daemon ends the link";
    EXPECT_TRUE(connection.disconnect()) << connection.getErrorCode();
    EXPECT_TRUE(processEventsUntil([&] { return !connection.isAcquiredGsmLock(); }, 20000))
        << "disconnect gives the lock back once pppd has left the line";

    // Without a daemon a connect fails with 12 and gives the lock back.
    ASSERT_EQ(road_.daemon().terminate(), 0);
    ASSERT_TRUE(connection.acquireGsmLock(0.01, true));
    EXPECT_FALSE(connection.connect2());
    EXPECT_EQ(connection.getErrorCode(), 12);
    EXPECT_FALSE(connection.isAcquiredGsmLock());
}

// The window asks the card for its network on the profile's monitor port, which is the link's own
// port, whenever it turns between its surfaces: while the link is up, and at once after a
// Disconnect, when a user may press Connect again within a second. The card hears the kit only
// while no pppd is on the line: a reading under the link finds the device busy, and a reading and a
// connect initialisation that come while the link ends wait for pppd to have left the line, so the
// second connect dials as the first did.
TEST_F(WholeRoad, AConnectAtOnceAfterADisconnectWaitsForTheLineAndDialsAgain) {
    storeCardProfile();
    VTConnectionManager* manager = VTConnectionManager::getInstance(1);
    ASSERT_EQ(manager->init(nullptr, nullptr), 1);
    VTConnection& connection = *manager->getConnection();
    ASSERT_EQ(kitOperationEvents([&](auto callback, void* context) { connection.startGroundInit(callback, context); }),
              (std::vector<int>{16, 1, 14, 2, 3, 5, 7}));
    const auto readNetwork = [&] {
        return kitOperationEvents(
            [&](auto callback, void* context) { connection.startGetNetworkInfo(callback, context); });
    };
    const auto connect = [&] {
        EXPECT_EQ(
            kitOperationEvents([&](auto callback, void* context) { connection.startConnectInit(callback, context); }),
            (std::vector<int>{16, 7}));
        ASSERT_TRUE(processEventsUntil([&] { return connection.acquireGsmLock(0.01, true); }, 20000));
        // As the window offers Connect again once the daemon has told the link's end.
        ASSERT_TRUE(processEventsUntil([&] { return connection.isConnected() == 0; }, 20000))
            << "the daemon lets the ended link go";
        ASSERT_TRUE(connection.connect2()) << connection.getErrorCode();
        ASSERT_TRUE(processEventsUntil([&] { return connection.isConnected() == 2; }, 20000))
            << road_.daemon().output().toStdString();
    };
    const std::size_t before = modem_.simulator().Received().size();

    ASSERT_NO_FATAL_FAILURE(connect());
    EXPECT_EQ(readNetwork(), (std::vector<int>{16, 19})) << "the link holds the line";
    ASSERT_TRUE(connection.disconnect()) << connection.getErrorCode();
    EXPECT_EQ(readNetwork(), (std::vector<int>{16, 7}));
    ASSERT_NO_FATAL_FAILURE(connect());

    const std::vector<std::string> dial = {"AT&F", "AT+CGDCONT=1,\"IP\",\"web.vodafone.de\"", "AT", "ATD*99#"};
    std::vector<std::string> expected = dial;
    expected.insert(expected.end(), {"AT+CPIN?", "AT+COPS=3,1", "AT+COPS?", "AT+COPS=3,2", "AT+COPS?", "AT+CSQ",
                                     "AT+CREG?", "AT+CIMI"});
    expected.insert(expected.end(), dial.begin(), dial.end());
    const auto sent = modem_.simulator().Received();
    EXPECT_EQ(std::vector<std::string>(sent.begin() + long(before), sent.end()), expected);
    EXPECT_TRUE(connection.disconnect()) << connection.getErrorCode();
}

}  // namespace
