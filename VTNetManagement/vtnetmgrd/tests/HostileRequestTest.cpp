// Requests an ordinary user builds to make root's daemon do harm: a device that is no modem,
// name servers that are no addresses, a text that forges log lines, connections opened faster
// than the daemon reads.
#include "DynamicStore.h"
#include "LinkTestFixture.h"
#include "LocalAttacks.h"
#include "NetworkConnection.h"
#include "RequestAsUser.h"

namespace {

// Takes the daemon, controller and modem from LinkTest and adds only the check that a refused
// request left no link behind.
class HostileRequest : public LinkTest {
  protected:
    // A query without a result gives false, so a controller that cannot be asked does not pass for
    // one that runs no link.
    static bool controllerRunsNoLink() {
        const auto links = sc::NetworkConnection::copyRunningLinks();
        return links && links->empty();
    }
};

}  // namespace

TEST_F(HostileRequest, OnlyASerialLineBecomesTheModem) {
    for (const char* device : {"tty", "console", "kmsg", "full", "null", "watchdog", "tty1"}) {
        SCOPED_TRACE(device);
        // A failed send gives 201 and a missing reply 202, so silence is told apart from an
        // answer.
        EXPECT_EQ(replyCodeAsUser(kNobody, startRequest(device)), int(VTNetRetServerError));
    }
    EXPECT_TRUE(controllerRunsNoLink());
    // The reply code does not show how far the daemon got; the absent log line shows that it
    // refused the device before trying to create a connection.
    EXPECT_FALSE(daemon_.output().contains("Try to create connection for service"));
}

TEST_F(HostileRequest, OnlyAddressesAreTakenAsNameServers) {
    for (const char* servers :
         {"$(id)", "nameserver 6.6.6.6\nsearch evil", "10.0.0.1 10.0.0.2", "1.2.3", "10.0.0.256", "0x0a000001"}) {
        SCOPED_TRACE(servers);
        EXPECT_EQ(replyCodeAsUser(kNobody, startRequest(device_, {requestRecord(VTNetParamDNSAddresses, servers)})),
                  int(VTNetRetServerError));
    }
    EXPECT_TRUE(controllerRunsNoLink());
    auto store = sc::DynamicStore::create("hostile-test");
    ASSERT_TRUE(store);
    // The wildcard stands for the service id, which a refused start does not tell the test.
    EXPECT_TRUE(store->copyKeyList("State:/Network/Service/*/DNS").empty());
    EXPECT_TRUE(store->copyKeyList("Setup:/Network/Service/*/DNS").empty());

    // The same kind of request with well-formed addresses succeeds, so the refusals above came
    // from the address text and not from the device or the user.
    const VTNetParam addresses = requestRecord(VTNetParamDNSAddresses, "10.9.9.1,10.9.9.2", 2);
    EXPECT_EQ(replyCodeAsUser(kNobody, startRequest(device_, {addresses})), 0);
}

TEST_F(HostileRequest, ALineBreakInARequestForgesNoLogLine) {
    const QByteArray forged = "(Ver: 1.6.0) [ERROR] -> forged";
    // A refused script does not fail the start, which still returns 0; the refusal shows in the
    // log instead.
    ASSERT_EQ(replyCodeAsUser(kNobody, startRequest(device_, {requestRecord(VTNetParamConnectScriptPath,
                                                                            "/tmp/x\n" + forged + "\r\x1b[2J")})),
              0);
    // The doubled backslashes expect the visible characters \n, \r and \x1b where the request had
    // raw bytes, and one real line break at the very end.
    EXPECT_TRUE(daemon_.printed("[ERROR] -> Connect script refused: /tmp/x\\n" + forged + "\\r\\x1b[2J\n"));
    EXPECT_FALSE(daemon_.output().contains("\n" + forged));
}

TEST_F(HostileRequest, AnotherUsersChurnLeavesTheOwnersRequestsAnswered) {
    ppptest::UnprivilegedChild churner(
        [](const ppptest::UnprivilegedChild::Signals& child) {
            return ppptest::churnConnections(VTNetMgrSocketPath().toStdString(), 20, child);
        },
        kOther);
    ASSERT_TRUE(churner.waitReady(5000));
    // A state, not a speed: on a busy machine the churn takes its time to get going.
    ASSERT_TRUE(daemon_.printed("Accepted connection...", 60000, 1000)) << "the churn runs";

    // Property 99 is answered as not supported, so this request tests the reply path before any
    // link exists.
    const QByteArray ownAnswer = requestMessage(VTNetMsgGetProperty, 0, {}, 99);
    int answered = 0;
    // Each turn connects anew, so the owner has to get in beside the churn 20 times.
    for (int i = 0; i < 20; ++i) answered += replyCodeAsUser(kOwner, ownAnswer) == int(VTNetRetPropertyNotSupported);
    EXPECT_EQ(answered, 20) << "get-property answered";
    ASSERT_EQ(replyCodeAsUser(kOwner, startRequest(device_)), 0) << "connect answered";
    const std::string serviceId = serviceOfDevice(device_);
    ASSERT_FALSE(serviceId.empty());
    EXPECT_FALSE(interfaceOf(serviceId).empty()) << "the link came up";
    const VTNetParam service = requestRecord(VTNetParamServiceID, serviceId.c_str());
    EXPECT_EQ(replyCodeAsUser(kOwner, requestMessage(VTNetMsgGetProperty, 1, {service}, VTNetParamConnectionFlags)), 0);
    EXPECT_EQ(replyCodeAsUser(kOwner, requestMessage(VTNetMsgStopConnection, 1, {service})), 0);
    EXPECT_EQ(churner.wait(), 0);
}

TEST_F(HostileRequest, AUserHoldingManyConnectionsMakesRoomAmongItsOwn) {
    // The owner's client connected first, so it has been idle longest when the slots run out.
    ppptest::UnprivilegedChild owner(
        [](const ppptest::UnprivilegedChild::Signals& child) {
            RawClient client;
            // Signalled once the client has been constructed, so the holder, started after
            // waitReady, connects later.
            child.ready();
            child.awaitRelease();
            // Uses the connection opened before the holder came. Had the daemon closed it, the
            // send would fail or the reply fall short of 20 bytes, and the result would be 202.
            const QByteArray reply =
                client.send(requestMessage(VTNetMsgGetProperty, 0, {}, 99)) ? client.receive(20) : QByteArray();
            return reply.size() == 20 ? int(VTNetMsg::decode(reply.constData()).returnCode) : 202;
        },
        kOwner);
    ASSERT_TRUE(owner.waitReady(5000));
    ppptest::UnprivilegedChild holder(
        [](const ppptest::UnprivilegedChild::Signals& child) {
            return ppptest::holdConnections(VTNetMgrSocketPath().toStdString(), 300, child) == 300 ? 0 : 1;
        },
        kOther);
    ASSERT_TRUE(holder.waitReady(30000));
    // The holder goes first: it holds the owner's release pipe too.
    EXPECT_EQ(holder.wait(), 0);
    EXPECT_EQ(owner.wait(), int(VTNetRetPropertyNotSupported)) << "the owner's client was kept";
}
