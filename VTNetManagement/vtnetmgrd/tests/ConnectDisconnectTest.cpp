// Start and stop through the client library, against the daemon, the PPP controller and the
// fake pppd, inside a private network namespace.
#include "LinkTestFixture.h"
#include "VTRegistrationCore.h"

#include "DynamicStore.h"

#include <QDir>
#include <QFile>

using ConnectDisconnect = LinkTest;

TEST_F(ConnectDisconnect, StartTuneAndStop) {
    VTNetCommandHandle command = getConnectCommand();
    ASSERT_EQ(start(command, device_), 0) << (getLastError() ? getLastError() : "") << daemon_.output().toStdString();
    char* serviceIdText = getReturnString(command);
    ASSERT_NE(serviceIdText, nullptr);
    const std::string serviceId = serviceIdText;
    vtFree(serviceIdText);
    EXPECT_FALSE(serviceId.empty());
    releaseCommand(command);

    // The interface the link came up on, its MTU and the DNS servers published for it.
    const std::string interface = interfaceOf(serviceId);
    ASSERT_FALSE(interface.empty());
    EXPECT_TRUE(waitFor([&] { return interfaceMtu(interface) == 1400; })) << daemon_.output().toStdString();
    EXPECT_TRUE(waitFor([&] {
        auto dns = storeValue("State:/Network/Service/" + serviceId + "/DNS");
        const fnd::PlistValue* servers = dns ? dns->find("ServerAddresses") : nullptr;
        return servers && *servers == fnd::PlistValue::stringArray({"10.9.9.1", "10.9.9.2"});
    }));
    EXPECT_TRUE(daemon_.printed(QByteArray("Invalid DNS configuration for service '") + serviceId.c_str() +
                                "'. Install additional DNS addresses from client parameters."));

    // A second start for the same device finds it running.
    VTNetCommandHandle again = getConnectCommand();
    EXPECT_EQ(start(again, device_), int(VTNetRetAlreadyConnected));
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
    ASSERT_EQ(start(command, device_), 0) << (getLastError() ? getLastError() : "") << daemon_.output().toStdString();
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
    EXPECT_EQ(start(again, device_), int(VTNetRetServiceFailed)) << daemon_.output().toStdString();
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
            {requestRecord(VTNetParamDeviceName, device_), requestRecord(VTNetParamDialNumber, "*99#")})));
        const QByteArray reply = impatient.receive(20);
        ASSERT_GE(reply.size(), 20);
        EXPECT_EQ(VTNetMsg::decode(reply.constData()).returnCode, 0u);
    }
    // Without bit 1 the reply comes alone; the running link answers 7 and no status follows.
    RawClient plain;
    ASSERT_TRUE(plain.send(
        requestMessage(VTNetMsgStartConnection, VTNetPropReplyWanted, {requestRecord(VTNetParamDeviceName, device_)})));
    const QByteArray reply = plain.receive(20);
    ASSERT_EQ(reply.size(), 20);
    EXPECT_EQ(VTNetMsg::decode(reply.constData()).returnCode, uint32_t(VTNetRetAlreadyConnected));
    EXPECT_TRUE(nextReplyIsTheMarkers(plain)) << "no status came before it";

    VTNetCommandHandle stop = getDisconnectCommand();
    addStringParam(stop, VTNetParamDeviceName, device_);
    setProperty(stop, VTNetPropReplyWanted | VTNetPropWaitForStatus, 1);
    EXPECT_EQ(execCommand(stop), 0) << (getLastError() ? getLastError() : "");
    EXPECT_EQ(getLastError(), nullptr);
    releaseCommand(stop);
}

namespace {

// Clients that wait for nothing are closed after half a second; the link takes longer to come up.
class ConnectDisconnectWithShortIdleTime : public ConnectDisconnect {
  protected:
    void SetUp() override {
        ::setenv("SKL_CLIENT_IDLE_SECONDS", "0.5", 1);
        ::setenv("SKL_FAKE_PPPD_STEP_MS", "400", 1);
        ConnectDisconnect::SetUp();
    }
    void TearDown() override {
        ConnectDisconnect::TearDown();
        ::unsetenv("SKL_CLIENT_IDLE_SECONDS");
        ::unsetenv("SKL_FAKE_PPPD_STEP_MS");
    }
};

}  // namespace

TEST_F(ConnectDisconnectWithShortIdleTime, AClientWaitingForTheStatusIsNotIdle) {
    RawClient waiting;
    ASSERT_TRUE(waiting.send(
        requestMessage(VTNetMsgStartConnection, VTNetPropReplyWanted | VTNetPropWaitForStatus,
                       {requestRecord(VTNetParamDeviceName, device_), requestRecord(VTNetParamDialNumber, "*99#")})));
    const QByteArray reply = waiting.receive(20);
    ASSERT_EQ(reply.size(), 20);
    ASSERT_EQ(VTNetMsg::decode(reply.constData()).returnCode, 0u) << daemon_.output().toStdString();
    const uint32_t serviceRecord = VTNetMsg::decode(reply.constData()).payloadLength;
    ASSERT_EQ(waiting.receive(int(serviceRecord)).size(), qsizetype(serviceRecord));
    RawClient idle;
    EXPECT_TRUE(idle.closedByPeer(5000)) << "an idle client goes meanwhile";
    const QByteArray status = waiting.receive(20, 30000);
    ASSERT_EQ(status.size(), 20) << "the waiting client stays for its status";
    EXPECT_EQ(VTNetMsg::decode(status.constData()).messageType, VTNetMsgConnectionStatus);
    EXPECT_EQ(VTNetMsg::decode(status.constData()).returnCode, 2u);
    EXPECT_TRUE(waiting.closedByPeer(5000)) << "and is idle once it has it";

    VTNetCommandHandle stop = getDisconnectCommand();
    addStringParam(stop, VTNetParamDeviceName, device_);
    setProperty(stop, VTNetPropReplyWanted | VTNetPropWaitForStatus, 1);
    EXPECT_EQ(execCommand(stop), 0) << (getLastError() ? getLastError() : "");
    releaseCommand(stop);
}
