// Requests an ordinary user builds to make root's daemon do harm: a device that is no modem,
// name servers that are no addresses, a text that forges log lines.
#include "DynamicStore.h"
#include "LinkTestFixture.h"
#include "NetworkConnection.h"
#include "RequestAsUser.h"

namespace {

class HostileRequest : public LinkTest {
  protected:
    static bool controllerRunsNoLink() {
        const auto links = sc::NetworkConnection::copyRunningLinks();
        return links && links->empty();
    }
};

}  // namespace

TEST_F(HostileRequest, OnlyASerialLineBecomesTheModem) {
    for (const char* device : {"tty", "console", "kmsg", "full", "null", "watchdog", "tty1"}) {
        SCOPED_TRACE(device);
        EXPECT_EQ(replyCodeAsUser(kNobody, startRequest(device)), int(VTNetRetServerError));
    }
    EXPECT_TRUE(controllerRunsNoLink());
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
    EXPECT_TRUE(store->copyKeyList("State:/Network/Service/*/DNS").empty());
    EXPECT_TRUE(store->copyKeyList("Setup:/Network/Service/*/DNS").empty());

    const VTNetParam addresses = requestRecord(VTNetParamDNSAddresses, "10.9.9.1,10.9.9.2", 2);
    EXPECT_EQ(replyCodeAsUser(kNobody, startRequest(device_, {addresses})), 0);
}

TEST_F(HostileRequest, ALineBreakInARequestForgesNoLogLine) {
    const QByteArray forged = "(Ver: 1.6.0) [ERROR] -> forged";
    ASSERT_EQ(replyCodeAsUser(kNobody, startRequest(device_, {requestRecord(VTNetParamConnectScriptPath,
                                                                            "/tmp/x\n" + forged + "\r\x1b[2J")})),
              0);
    EXPECT_TRUE(daemon_.printed("[ERROR] -> Connect script refused: /tmp/x\\n" + forged + "\\r\\x1b[2J\n"));
    EXPECT_FALSE(daemon_.output().contains("\n" + forged));
}
