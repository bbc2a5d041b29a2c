// The connection's daemon requests, record by record, against a scripted daemon socket, and its
// device operations against the modem simulator.
#include "ConnectionFixture.h"
#include "EventWait.h"
#include "VTConnection.h"
#include "VTException.h"

#include <gtest/gtest.h>

namespace {

// Runs a single connection on the default profile. The profile is made in SetUp and the connection
// on first use, and each exchange brings up its own scripted daemon for one request, so replies
// cannot leak from one step into the next.
class VTConnectionTest : public ConnectionFixture {
  protected:
    void SetUp() override {
        ConnectionFixture::SetUp();
        profile_ = makeDefaultProfile();
    }
    void TearDown() override {
        // The connection goes first, because it still refers to a profile that the base class is
        // about to release with the store.
        connection_.reset();
        ConnectionFixture::TearDown();
    }
    VTConnection& connection() {
        if (!connection_) connection_ = std::make_unique<VTConnection>(*profile_);
        return *connection_;
    }
    // Runs one request of the connection against a daemon answering `reply`; the request sent.
    template <class Request>
    QByteArray exchange(const QByteArray& reply, Request request) {
        // The daemon must exist before the request runs and lives only as long as this call. When
        // nothing was sent, value(0) gives an empty array.
        ScriptedDaemon daemon({reply});
        request();
        return daemon.requests().value(0);
    }
    // Gives the connection the service id SVC-1 by an is-connected request.
    void knowService() {
        // The id is taken from record 11 of the reply. Tests that need a known service call this
        // first, since without an id some requests are never sent.
        exchange(withRecord(header(4, 0), VTNetParam(11, "SVC-1", 0)), [&] { connection().isConnected(); });
    }

    VTSKLProfile* profile_ = nullptr;
    std::unique_ptr<VTConnection> connection_;
};

TEST_F(VTConnectionTest, ConnectSendsTheProfileInTheDaemonsOrder) {
    profile_->setNetwork(QStringLiteral("Vodafone"));
    profile_->setModemName(QStringLiteral("Huawei E220"));
    profile_->setAuthName(QStringLiteral("vodafone"));
    profile_->setAuthPasswd(QStringLiteral("secret"));
    profile_->setDialNumber(QStringLiteral("*99#"));
    profile_->setIMSINumber(QStringLiteral("262021234567891"));
    // Mixes two real addresses with an unset one and an empty one; only the real ones may show up
    // in record 5.
    profile_->setDNSAddrs({"10.0.0.1", "0.0.0.0", "", "10.0.0.2"});
    profile_->setMaxDownSpeed(3600);
    profile_->setMTU(1400);
    profile_->setIdleTime(300.7);
    connection().setTimeLimit(3600);
    connection().setBytesLimit(5000);
    // Loses against the profile's own 300.7, whereas the time and byte limits set here are used
    // because the profile has none.
    connection().setIdleTime(999);
    connection().setIdleReminderTime(120);
    bool connected = false;
    const QByteArray sent =
        exchange(withRecord(header(4, 0), VTNetParam(11, "SVC-7", 0)), [&] { connected = connection().connect2(); });
    EXPECT_TRUE(connected);
    EXPECT_EQ(connection().getErrorCode(), 0);
    const VTNetMsg head = VTNetMsg::decode(sent.constData());
    EXPECT_EQ(head.messageType, 1);
    EXPECT_EQ(head.commandProps & 1, 1);
    const auto records = recordsInOrder(sent);
    // Compared as a list, so the order counts as well as the set: record 26 has to follow 2, and
    // 21 has to come before 5.
    EXPECT_EQ(idsOf(records), (std::vector<uint32_t>{1, 2, 26, 3, 4, 7, 21, 5, 6, 9, 10, 12, 22, 25}));
    std::map<uint32_t, VTNetParam> byId = recordsOf(sent);
    EXPECT_EQ(byId[1].data(), "Vodafone");
    EXPECT_EQ(byId[2].data(), "HUAWEIMobile-Modem");
    EXPECT_EQ(byId[26].data(), "Huawei E220");
    EXPECT_EQ(byId[7].data(), "*99#");
    EXPECT_TRUE(byId[21].data().startsWith("imsi=262021234567891"));
    EXPECT_TRUE(byId[5].data().contains("10.0.0.1") && byId[5].data().contains("10.0.0.2"));
    EXPECT_FALSE(byId[5].data().contains("0.0.0.0"));
    EXPECT_EQ(byId[6].number(), 3600u);
    EXPECT_EQ(byId[9].number(), 3600u) << "the fallback when the profile has no time limit";
    EXPECT_EQ(byId[10].number(), 5000u);
    EXPECT_EQ(byId[12].number(), 300u) << "the profile's idle time, truncated";
    EXPECT_EQ(byId[22].number(), 120u);
    EXPECT_EQ(byId[25].number(), 1400u);

    // The service id of the reply names the connection from now on.
    const QByteArray stop = exchange(header(4, 0), [&] { EXPECT_TRUE(connection().disconnect()); });
    EXPECT_EQ(recordsOf(stop)[11].data(), "SVC-7");
}

TEST_F(VTConnectionTest, OnlyValuesTheProfileHasAreSent) {
    profile_->setDNSAddrs({"0.0.0.0", ""});
    // Larger than 32 bits can hold. The value is expected to stop at 4294967295; wrapping round
    // would give 705032704, a far shorter limit.
    profile_->setTimeLimit(5000000000.0);
    const QByteArray sent = exchange(header(4, 0), [&] { connection().connect2(); });
    // Record 5 is missing altogether because no usable address is left, while 21 is sent even
    // without an IMSI, with a star in its place.
    EXPECT_EQ(idsOf(recordsInOrder(sent)), (std::vector<uint32_t>{2, 21, 9}));
    std::map<uint32_t, VTNetParam> byId = recordsOf(sent);
    EXPECT_EQ(byId[9].number(), 4294967295u);
    EXPECT_TRUE(byId[21].data().startsWith("imsi=*"));
    // Starts as true so that the final check proves the call wrote false.
    bool hasImsi = true;
    EXPECT_EQ(connection().copyConnectionTags(&hasImsi), QStringLiteral("imsi=*;"));
    EXPECT_FALSE(hasImsi);
}

TEST_F(VTConnectionTest, AFailedConnectReleasesTheLockAndKeepsTheServiceId) {
    // The id must be known beforehand: getSessionGUID at the end sends its request only with one,
    // and that request is how the kept id is seen.
    knowService();
    ASSERT_TRUE(connection().acquireGsmLock(0, true));
    // Starts as true, so only a connect2 that really returned false passes the check.
    bool connected = true;
    exchange(header(4, 6), [&] { connected = connection().connect2(); });
    EXPECT_FALSE(connected);
    EXPECT_EQ(connection().getErrorCode(), 6);
    EXPECT_FALSE(connection().isAcquiredGsmLock());
    const QByteArray property =
        exchange(withRecord(header(4, 0), VTNetParam(8, "GUID-1", 0)), [&] { connection().getSessionGUID(); });
    EXPECT_EQ(recordsOf(property)[11].data(), "SVC-1");
}

TEST_F(VTConnectionTest, IsConnectedMapsTheStatusAndTakesTheReplysServiceId) {
    struct Case {
        uint32_t status;
        int state;
    };
    // Status 0 means connected (2) and 21 the state between (1), while the two other failures both
    // count as not connected (0).
    for (const Case c : {Case{0, 2}, Case{21, 1}, Case{12, 0}, Case{11, 0}}) {
        SCOPED_TRACE(c.status);
        int state = -1;
        const QByteArray sent = exchange(withRecord(header(4, c.status), VTNetParam(11, "SVC-2", 0)),
                                         [&] { state = connection().isConnected(); });
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(VTNetMsg::decode(sent.constData()).messageType, 7);
        // From the second round on the connection already knows SVC-2, yet the request still names
        // only the device in record 2 and leaves out record 11.
        EXPECT_EQ(idsOf(recordsInOrder(sent)), (std::vector<uint32_t>{2}));
    }
    const QByteArray stop = exchange(header(4, 0), [&] { connection().disconnect(); });
    EXPECT_EQ(recordsOf(stop)[11].data(), "SVC-2");
    // A reply without a service id leaves none.
    exchange(header(4, 21), [&] { EXPECT_EQ(connection().isConnected(), 1); });
    // With the id cleared nothing is sent, so no daemon is needed for this call.
    EXPECT_EQ(connection().getSessionGUID(), std::nullopt);
}

TEST_F(VTConnectionTest, WithoutAServiceIdNothingIsAsked) {
    // No daemon listens: a request would fail with 12 and show in the error code.
    EXPECT_EQ(connection().getSessionGUID(), std::nullopt);
    // Having no service to update counts as success, whereas the calls around it come back empty.
    EXPECT_TRUE(connection().updateSrv());
    VTNetBaseListener listener{};
    EXPECT_EQ(connection().addConnectionStatusListener(&listener), nullptr);
    EXPECT_EQ(connection().getErrorCode(), 0);
}

TEST_F(VTConnectionTest, SessionGuidAndLimitsGoToTheKnownService) {
    knowService();
    std::optional<QString> guid;
    const QByteArray property =
        exchange(withRecord(header(4, 0), VTNetParam(8, "GUID-1", 0)), [&] { guid = connection().getSessionGUID(); });
    EXPECT_EQ(guid, QStringLiteral("GUID-1"));
    const VTNetMsg head = VTNetMsg::decode(property.constData());
    EXPECT_EQ(head.messageType, 9);
    // The property asked for is named in value1 by the same number as the reply record that
    // carries it, 8.
    EXPECT_EQ(head.value1, 8u);
    EXPECT_EQ(head.commandProps & 1, 1);
    // The daemon's refusal gives no GUID and leaves its status as the error code, but the service
    // id stays: the next request still begins with record 11.
    exchange(header(4, 13), [&] { EXPECT_EQ(connection().getSessionGUID(), std::nullopt); });
    EXPECT_EQ(connection().getErrorCode(), 13);

    const QByteArray limits = exchange(header(4, 0), [&] { EXPECT_TRUE(connection().updateSrv()); });
    EXPECT_EQ(VTNetMsg::decode(limits.constData()).messageType, 8);
    // Unlike connect2, which leaves out limits that are not set, an update sends all three, so a
    // limit taken away reaches the running link as 0.
    EXPECT_EQ(idsOf(recordsInOrder(limits)), (std::vector<uint32_t>{11, 9, 10, 12}));
    std::map<uint32_t, VTNetParam> sentLimits = recordsOf(limits);
    for (uint32_t id : {9u, 10u, 12u}) EXPECT_EQ(sentLimits[id].number(), 0u) << "sent even when 0: " << id;
    // Changed after the connection was made and still sent, so the limits are read from the
    // profile at each request, not copied at construction.
    profile_->setBytesLimit(1000);
    const QByteArray lower = exchange(header(4, 0), [&] { connection().updateSrv(); });
    EXPECT_EQ(recordsOf(lower)[10].number(), 1000u);
}

TEST_F(VTConnectionTest, DisconnectReleasesTheLockWhateverTheDaemonSays) {
    ASSERT_TRUE(connection().acquireGsmLock(0, true));
    EXPECT_TRUE(connection().isAcquiredGsmLock());
    // Status 9 makes disconnect return false, yet the lock must be free afterwards. A lock kept
    // after a refusal would block the device for the next connection.
    const QByteArray sent = exchange(header(4, 9), [&] { EXPECT_FALSE(connection().disconnect()); });
    EXPECT_EQ(VTNetMsg::decode(sent.constData()).messageType, 2);
    EXPECT_TRUE(idsOf(recordsInOrder(sent)).empty()) << "no service id known, none sent";
    EXPECT_EQ(connection().getErrorCode(), 9);
    EXPECT_FALSE(connection().isAcquiredGsmLock());
}

TEST_F(VTConnectionTest, AProfileWithoutDeviceIsNotConnectable) {
    // This profile never gets a device name. That is an exception, unlike a named device that is
    // merely absent, for which isConnectable returns false.
    VTSKLProfile* other = VTSKLProfilesManager::getInstance()->open(QStringLiteral("No device"));
    VTConnection connection(*other);
    try {
        connection.isConnectable();
        FAIL() << "no exception";
    } catch (const fnd::VTException& e) {
        EXPECT_STREQ(e.what(), "Invalid connection profile");
    }
}

TEST_F(VTConnectionTest, DeviceOperationsReachTheKit) {
    EXPECT_FALSE(connection().isConnectable()) << "no device yet";
    startModem("sierra");
    EXPECT_TRUE(connection().isConnectable());

    struct Seen {
        std::vector<int> events;
    } seen;
    const auto record = [](VTGsmStatusEvents event, void* context, void* const*, int) {
        static_cast<Seen*>(context)->events.push_back(event);
    };
    // The backslash is doubled for C++ only: the profile holds a visible backslash followed by 13,
    // which is accepted, not a raw control character.
    profile_->setCoreInitString(QStringLiteral("AT&F\\13"));
    EXPECT_EQ(connection().startGroundInit(record, &seen), 0) << "started";
    processEventsUntil([&] { return !seen.events.empty() && seen.events.back() == VTGsmFinished; }, 20000);
    EXPECT_EQ(seen.events, (std::vector<int>{16, 1, 14, 2, 3, 4, 7}));

    // Here the string ends in a real control character. The start is refused with 1 straight away,
    // so there are no events to wait for.
    profile_->setCoreInitString(QStringLiteral("AT&F") + QChar(0x1b));
    EXPECT_EQ(connection().startGroundInit(record, &seen), 1) << "refused";
}

}  // namespace
