// Start and stop through the client library, against the daemon, the PPP controller and the
// fake pppd, inside a private network namespace.
#include "DaemonFixture.h"
#include "PppTestHarness.h"
#include "VTNetAbstractCommandClient.h"
#include "VTNetWorker.h"
#include "VTRegistrationCore.h"

#include "DynamicStore.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <cstring>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Everything of this binary runs in one namespace of its own, with no way out.
bool privateNamespace() {
    static const bool entered = ppptest::enterPrivateNetworkNamespace();
    return entered;
}

std::optional<fnd::PlistValue> storeValue(const std::string& key) {
    auto store = sc::DynamicStore::create("connect-test");
    return store ? store->copyValue(key) : std::nullopt;
}

bool waitFor(const std::function<bool()>& done, int milliseconds = 10000) {
    for (int waited = 0; waited < milliseconds && !done(); waited += 50) QThread::msleep(50);
    return done();
}

// Asked of the kernel in this network namespace (sysfs shows the namespace it was mounted in).
int interfaceMtu(const std::string& name) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, name.c_str(), IFNAMSIZ - 1);
    const int result = ::ioctl(fd, SIOCGIFMTU, &request);
    ::close(fd);
    return result == 0 ? request.ifr_mtu : -1;
}

class ConnectDisconnect : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0 || !privateNamespace()) GTEST_SKIP() << "needs root for a private network namespace";
        controller_ = std::make_unique<ppptest::ControllerProcess>(
            std::vector<std::pair<std::string, std::string>>{{"SKL_FAKE_PPPD_DNS", ""}});
        ASSERT_TRUE(controller_->ready());
        daemon_.start({"-f", "-M", "-d"});
        ASSERT_TRUE(daemon_.waitForSocket()) << daemon_.output().toStdString();
        VTNetAbstractCommandClient::setReadTimeouts(10, 30);
    }
    void TearDown() override {
        if (daemon_.process().state() == QProcess::Running) {
            EXPECT_EQ(daemon_.terminate(), 0);
        }
        controller_.reset();
    }

    // A start through the exported interface as the connection side sends it, waiting for the status.
    int start(VTNetCommandHandle command, const char* device) {
        addStringParam(command, VTNetParamDeviceName, device);
        addStringParam(command, VTNetParamDialNumber, "*99#");
        addStringParam(command, VTNetParamAuthName, "web");
        addStringParam(command, VTNetParamAuthPassword, "s3cret;word");
        addStringParam(command, VTNetParamDNSAddresses, "10.9.9.1,10.9.9.2");
        addNumberParam(command, VTNetParamMTU, 1400);
        addNumberParam(command, VTNetParamTimeLimit, 3600);
        setProperty(command, VTNetPropReplyWanted | VTNetPropWaitForStatus, 1);
        return execCommand(command);
    }

    DaemonFixture daemon_;
    std::unique_ptr<ppptest::ControllerProcess> controller_;
};

}  // namespace

TEST_F(ConnectDisconnect, StartTuneAndStop) {
    VTNetCommandHandle command = getConnectCommand();
    ASSERT_EQ(start(command, "null"), 0) << (getLastError() ? getLastError() : "") << daemon_.output().toStdString();
    char* serviceIdText = getReturnString(command);
    ASSERT_NE(serviceIdText, nullptr);
    const std::string serviceId = serviceIdText;
    vtFree(serviceIdText);
    EXPECT_FALSE(serviceId.empty());
    releaseCommand(command);

    // The interface the link came up on, its MTU and the DNS servers published for it.
    std::string interface;
    ASSERT_TRUE(waitFor([&] {
        auto ppp = storeValue("State:/Network/Service/" + serviceId + "/PPP");
        const fnd::PlistValue* name = ppp ? ppp->find("InterfaceName") : nullptr;
        if (name) interface = name->stringValue();
        return !interface.empty();
    }));
    EXPECT_TRUE(waitFor([&] { return interfaceMtu(interface) == 1400; }))
        << daemon_.output().toStdString();
    EXPECT_TRUE(waitFor([&] {
        auto dns = storeValue("State:/Network/Service/" + serviceId + "/DNS");
        const fnd::PlistValue* servers = dns ? dns->find("ServerAddresses") : nullptr;
        return servers && *servers == fnd::PlistValue::stringArray({"10.9.9.1", "10.9.9.2"});
    }));
    EXPECT_TRUE(daemon_.printed(
        QByteArray("Invalid DNS configuration for service '") + serviceId.c_str() +
        "'. Install additional DNS addresses from client parameters."));

    // A second start for the same device finds it running.
    VTNetCommandHandle again = getConnectCommand();
    EXPECT_EQ(start(again, "null"), int(VTNetRetAlreadyConnected));
    releaseCommand(again);

    // Property 24 gives back the props of the start request.
    VTNetCommandHandle flags = makeGetPropertyCommand(VTNetParamConnectionFlags);
    addStringParam(flags, VTNetParamServiceID, serviceId.c_str());
    EXPECT_EQ(execCommand(flags), 0);
    EXPECT_EQ(getExtRetcode(flags), 3u);
    releaseCommand(flags);

    // The stop's requester gets the reply and then the disconnection, without asking for it.
    RawClient stopper;
    ASSERT_TRUE(stopper.send(requestMessage(VTNetMsgStopConnection, VTNetPropReplyWanted,
                                            {requestRecord(VTNetParamServiceID, serviceId.c_str())})));
    const QByteArray reply = stopper.receive(20);
    ASSERT_EQ(reply.size(), 20);
    EXPECT_EQ(VTNetMsg::decode(reply.constData()).returnCode, 0u);
    const QByteArray status = stopper.receive(20, 15000);
    ASSERT_EQ(status.size(), 20);
    EXPECT_EQ(VTNetMsg::decode(status.constData()).messageType, VTNetMsgConnectionStatus);
    EXPECT_EQ(VTNetMsg::decode(status.constData()).returnCode, 0u);
    EXPECT_TRUE(waitFor([&] { return interfaceMtu(interface) < 0; })) << "the link is gone";

    EXPECT_TRUE(daemon_.printed("[VTNETMGR] -> The network connection is disconnected"));
    const QByteArray log = daemon_.output();
    EXPECT_TRUE(log.contains("[VTNETMGR] -> The network connection is connected"));
    EXPECT_FALSE(log.contains("s3cret")) << "the password never reaches a log line";
}

TEST_F(ConnectDisconnect, AnEndedLinkFreesItsDeviceEvenWhenTheServiceCannotBeRestored) {
    VTNetCommandHandle command = getConnectCommand();
    ASSERT_EQ(start(command, "null"), 0) << (getLastError() ? getLastError() : "") << daemon_.output().toStdString();
    char* serviceId = getReturnString(command);
    ASSERT_NE(serviceId, nullptr);
    releaseCommand(command);

    // The preferences become unreadable while the link runs (a folder where the file was; a
    // damaged file would be set aside): the service cannot be put back.
    const QString preferences = daemon_.root() + "/var/lib/vtnetcore/preferences.plist";
    ASSERT_TRUE(QFile::remove(preferences));
    ASSERT_TRUE(QDir().mkpath(preferences));

    VTNetCommandHandle stop = getDisconnectCommand();
    addStringParam(stop, VTNetParamServiceID, serviceId);
    vtFree(serviceId);
    setProperty(stop, VTNetPropReplyWanted | VTNetPropWaitForStatus, 1);
    EXPECT_EQ(execCommand(stop), 0) << (getLastError() ? getLastError() : "");
    releaseCommand(stop);

    // The device is free again: the next start gets as far as the broken preferences.
    VTNetCommandHandle again = getConnectCommand();
    EXPECT_EQ(start(again, "null"), int(VTNetRetServiceFailed)) << daemon_.output().toStdString();
    releaseCommand(again);
}

TEST_F(ConnectDisconnect, StopOfAnUnknownServiceFails) {
    VTNetCommandHandle stop = getDisconnectCommand();
    addStringParam(stop, VTNetParamServiceID, "NO-SUCH-SERVICE");
    setProperty(stop, VTNetPropReplyWanted, 1);
    EXPECT_EQ(execCommand(stop), int(VTNetRetStopFailed));
    EXPECT_NE(getLastError(), nullptr);
    releaseCommand(stop);
}

TEST_F(ConnectDisconnect, WaitingClientThatLeavesIsNotWrittenTo) {
    {
        RawClient impatient;
        ASSERT_TRUE(impatient.send(requestMessage(
            VTNetMsgStartConnection, VTNetPropReplyWanted | VTNetPropWaitForStatus,
            {requestRecord(VTNetParamDeviceName, "null"), requestRecord(VTNetParamDialNumber, "*99#")})));
        const QByteArray reply = impatient.receive(20);
        ASSERT_GE(reply.size(), 20);
        EXPECT_EQ(VTNetMsg::decode(reply.constData()).returnCode, 0u);
    }
    // Without bit 1 the reply comes alone; the running link answers 7 and no status follows.
    RawClient plain;
    ASSERT_TRUE(plain.send(requestMessage(VTNetMsgStartConnection, VTNetPropReplyWanted,
                                          {requestRecord(VTNetParamDeviceName, "null")})));
    const QByteArray reply = plain.receive(20);
    ASSERT_EQ(reply.size(), 20);
    EXPECT_EQ(VTNetMsg::decode(reply.constData()).returnCode, uint32_t(VTNetRetAlreadyConnected));
    EXPECT_TRUE(plain.silent(1000));

    VTNetCommandHandle stop = getDisconnectCommand();
    addStringParam(stop, VTNetParamDeviceName, "null");
    setProperty(stop, VTNetPropReplyWanted | VTNetPropWaitForStatus, 1);
    EXPECT_EQ(execCommand(stop), 0) << (getLastError() ? getLastError() : "");
    EXPECT_EQ(getLastError(), nullptr);
    releaseCommand(stop);
}
