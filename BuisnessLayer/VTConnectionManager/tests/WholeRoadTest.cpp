// The whole road of a connection as the main application drives it: the default profile's
// connection brings the simulated modem up through the kit, then connects through the client
// framework, the daemon, the PPP controller and the fake pppd in a private network namespace.
#include "DaemonFixture.h"
#include "PppTestHarness.h"
#include "VTConnection.h"
#include "VTConnectionManager.h"
#include "VTNetAbstractCommandClient.h"
#include "VTNetStatistic.h"
#include "VTRegistrationCore.h"
#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"

#include "ModemSimulator.h"
#include "Personality.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <set>

namespace {

const QString kDevice = QStringLiteral("HUAWEIMobile-Modem");

class WholeRoad : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0 || !ppptest::enterPrivateNetworkNamespace())
            GTEST_SKIP() << "needs root for a private network namespace";
        ASSERT_TRUE(home_.isValid());
        ::setenv("XDG_DATA_HOME", home_.path().toUtf8().constData(), 1);
        ::setenv("SKL_ALLOW_PTY_MODEM", "1", 1);
        modemsim::Personality huawei = modemsim::Personality::Load(modemsim::Personality::Find("huawei"));
        huawei.unsolicited.clear();
        sim_ = std::make_unique<modemsim::ModemSimulator>(std::move(huawei));
        sim_->Start();
        QDir(daemon_.root()).mkpath(QStringLiteral("dev"));
        QDir(daemon_.root()).mkpath(QStringLiteral("run/lock"));
        ASSERT_TRUE(QFile::link(QString::fromStdString(sim_->SlavePath()), daemon_.root() + "/dev/cu." + kDevice));
        controller_ = std::make_unique<ppptest::ControllerProcess>(
            std::vector<std::pair<std::string, std::string>>{{"SKL_FAKE_PPPD_INJECT", fifo_->path()}});
        ASSERT_TRUE(controller_->ready());
        daemon_.start({"-f", "-M", "-S", "-d"});
        ASSERT_TRUE(daemon_.waitForSocket()) << daemon_.output().toStdString();
        VTNetAbstractCommandClient::setReadTimeouts(10, 30);
    }
    void TearDown() override {
        VTConnectionManager::release(VTConnectionManager::getInstance(0));
        VTSKLProfilesManager::release(VTSKLProfilesManager::getInstance());
        if (daemon_.process().state() == QProcess::Running) daemon_.terminate();
        controller_.reset();
        if (sim_) sim_->Stop();
        ::unsetenv("SKL_ALLOW_PTY_MODEM");
        ::unsetenv("XDG_DATA_HOME");
    }
    static void makeProfile() {
        VTSKLProfilesManager* store = VTSKLProfilesManager::getInstance();
        VTSKLProfile* p = store->open(QStringLiteral("Huawei E220 vodafone"));
        p->setDeviceName(kDevice);
        p->setNetwork(QStringLiteral("vodafone.de"));
        p->setDialNumber(QStringLiteral("*99#"));
        p->setAuthName(QStringLiteral("vodafone"));
        p->setAuthPasswd(QStringLiteral("vodafone"));
        p->setPinNumber(QStringLiteral("1234"));
        p->setIMSINumber(QStringLiteral("262021234567891"));
        p->setCoreInitString(QStringLiteral("AT&F\\13[SKL]ATE1\\13"));
        p->setConnectInitString(QStringLiteral("AT&F\\13[SKL][LABEL_APN_LINE]"));
        p->setGPRSSetupString(QStringLiteral("write \"AT+CGDCONT=1,\\34IP\\34,\\34web.vodafone.de\\34\\13\""));
        store->setDefault(*p);
        p->close();
    }
    static bool until(const std::function<bool()>& done, int milliseconds = 20000) {
        QElapsedTimer guard;
        guard.start();
        while (!done() && guard.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return done();
    }
    // Runs a kit operation of the connection to its end; its events.
    static std::vector<int> run(const std::function<void(VTGsmStatusCallback, void*)>& start) {
        std::vector<int> events;
        start([](VTGsmStatusEvents event, void* context, void* const*,
                 int) { static_cast<std::vector<int>*>(context)->push_back(event); },
              &events);
        const std::set<int> last{6, 7, 9, 11, 12, 18, 19, 20};
        until([&] { return !events.empty() && last.count(events.back()); });
        return events;
    }

    int argc_ = 1;
    char name_[16] = "WholeRoad";
    char* argv_[2] = {name_, nullptr};
    QCoreApplication app_{argc_, argv_};
    DaemonFixture daemon_;
    QTemporaryDir home_;
    std::unique_ptr<ppptest::InjectFifo> fifo_ =
        std::make_unique<ppptest::InjectFifo>(daemon_.root().toStdString() + "/inject");
    std::unique_ptr<modemsim::ModemSimulator> sim_;
    std::unique_ptr<ppptest::ControllerProcess> controller_;
};

TEST_F(WholeRoad, ConnectLimitDisconnectAndALostDaemon) {
    makeProfile();
    VTConnectionManager* manager = VTConnectionManager::getInstance(1);
    ASSERT_EQ(manager->init(nullptr, nullptr), 1);
    VTConnection& connection = *manager->getConnection();

    EXPECT_EQ(run([&](auto callback, void* context) { connection.startGroundInit(callback, context); }),
              (std::vector<int>{16, 1, 14, 2, 3, 5, 7}));
    EXPECT_EQ(run([&](auto callback, void* context) { connection.startConnectInit(callback, context); }),
              (std::vector<int>{16, 7}));
    const auto sent = sim_->Received();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "AT+CGDCONT=1,\"IP\",\"web.vodafone.de\""), sent.end());

    ASSERT_TRUE(connection.acquireGsmLock(0.01, true));
    ASSERT_TRUE(connection.connect2()) << connection.getErrorCode() << " " << daemon_.output().toStdString();
    ASSERT_TRUE(until([&] { return connection.isConnected() == 2; })) << daemon_.output().toStdString();

    const std::optional<QString> guid = connection.getSessionGUID();
    ASSERT_TRUE(guid && !guid->isEmpty());
    QByteArray* live = readCurrentSessionStaticsticsShapshot(kDevice.toUtf8().constData());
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
    ASSERT_TRUE(fifo_->sendIn(5000));
    EXPECT_TRUE(daemon_.printed("The quantity of bytes is exceeded", 30000)) << daemon_.output().toStdString();
    EXPECT_TRUE(until([&] { return connection.isConnected() != 2; }, 30000)) << "the daemon ends the link";
    EXPECT_TRUE(connection.disconnect()) << connection.getErrorCode();
    EXPECT_FALSE(connection.isAcquiredGsmLock()) << "disconnect gives the lock back";

    // Without a daemon a connect fails with 12 and gives the lock back.
    ASSERT_EQ(daemon_.terminate(), 0);
    ASSERT_TRUE(connection.acquireGsmLock(0.01, true));
    EXPECT_FALSE(connection.connect2());
    EXPECT_EQ(connection.getErrorCode(), 12);
    EXPECT_FALSE(connection.isAcquiredGsmLock());
}

}  // namespace
