// The login session under python3-dbusmock's logind on a private bus that stands in for the system bus.
#include "VTException.h"
#include "VTLoginSession.h"
#include "VTNetMsg.h"
#include "VTNetStartConnCommandClient.h"

#include "EventWait.h"
#include "StandardFolders.h"
#include "TestSessionBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// The waits of these cases: their bound, and the sleep after each round of events that leaves
// the processor to the bus's daemon and the mocked logind on the other side.
constexpr int kWaitMs = 10000;
constexpr int kPauseMs = 5;

// Runs each test against a private bus with a mocked logind. The order in SetUp matters: the bus
// starts and prints its address, the address goes into the environment, logind starts on that bus,
// and the test begins once logind's name is registered. Tests then shape the session through the
// mock's own interface and look at what VTLoginSession makes of it.
class LoginSessionTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Static because QCoreApplication keeps referring to argc and argv for as long as it
        // lives.
        static int argc = 1;
        static char name[] = "VTLoginSessionTest";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }
    static void TearDownTestSuite() { delete QCoreApplication::instance(); }

    void SetUp() override {
        // The address is printed to standard output, where the wait below looks for a line;
        // --nofork keeps the daemon this process's child, so that kill() in TearDown reaches it.
        bus_.start("dbus-daemon", {skltest::sessionBusConfiguration(), "--nofork", "--print-address=1"});
        ASSERT_TRUE(bus_.waitForStarted(5000));
        ASSERT_TRUE(processEventsUntil([&] { return bus_.canReadLine(); }, kWaitMs, kPauseMs))
            << "dbus-daemon gave no address";
        const QByteArray address = bus_.readLine().trimmed();
        // Before the first use of the system bus in this process.
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", address.constData(), 1);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SYSTEM_BUS_ADDRESS", QString::fromUtf8(address));
        logind_.setProcessEnvironment(env);
        logind_.start("/usr/bin/python3", {"-m", "dbusmock", "--system", "--template", "logind"});
        ASSERT_TRUE(logind_.waitForStarted(5000));
        ASSERT_TRUE(processEventsUntil(
            [] {
                // A started process is not yet a service that answers, hence the wait for its
                // name. The interface pointer is null while the bus is not connected.
                QDBusConnectionInterface* names = QDBusConnection::systemBus().interface();
                return names && names->isServiceRegistered("org.freedesktop.login1").value();
            },
            kWaitMs, kPauseMs))
            << "the mocked logind did not come up";
    }
    void TearDown() override {
        // The mock goes before the bus it is connected to.
        logind_.kill();
        logind_.waitForFinished(5000);
        bus_.kill();
        bus_.waitForFinished(5000);
    }

    // A call of the mock's own interface on one of its objects.
    static QDBusMessage callMock(const QString& path, const char* method, const QVariantList& arguments) {
        QDBusMessage call =
            QDBusMessage::createMethodCall("org.freedesktop.login1", path, "org.freedesktop.DBus.Mock", method);
        call.setArguments(arguments);
        return QDBusConnection::systemBus().call(call);
    }
    // A session of ours (the template has no GetSessionByPID: the test adds it).
    void addOurSession(bool active, const QString& type = "x11") {
        const QString user = QString::fromStdString(VTNetAccountName(::getuid()).value_or("nobody"));
        const QString manager = "/org/freedesktop/login1";
        expectAnswer(callMock(manager, "AddSession", {"c1", "seat0", uint32_t(::getuid()), user, active}));
        // The mock runs the given Python line as the method's body: it takes a process ID ("u")
        // and returns an object path ("o"), the same session for any process.
        expectAnswer(callMock(manager, "AddMethod",
                              {"org.freedesktop.login1.Manager", "GetSessionByPID", "u", "o",
                               "ret = dbus.ObjectPath('/org/freedesktop/login1/session/c1')"}));
        // The tests expect this audit number, 7, as the session ID. The cast makes it travel as an
        // unsigned D-Bus integer.
        setSessionProperties({{"Type", type}, {"Audit", uint32_t(7)}});
    }
    void setSessionProperties(const QVariantMap& properties) {
        expectAnswer(callMock("/org/freedesktop/login1/session/c1", "UpdateProperties",
                              {"org.freedesktop.login1.Session", properties}));
    }
    // A refused set-up call shows up here with the bus's own error text, and not only later as a
    // puzzling value.
    static void expectAnswer(const QDBusMessage& reply) {
        EXPECT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
    }

    QProcess bus_;
    QProcess logind_;
};

// A missing session is no error by itself: status and ID are 0, and only asking for a detail
// raises.
TEST_F(LoginSessionTest, WithoutASessionOfOursThereIsNoDictionary) {
    const VTLoginSession session;
    EXPECT_EQ(session.getStatus(), 0);
    EXPECT_EQ(session.getSessionID(), 0u);
    EXPECT_FALSE(session.isSessionInfoAvailable());
    try {
        session.getUserUID();
        FAIL() << "no exception";
    } catch (const fnd::VTException& e) {
        EXPECT_STREQ(e.what(), "Session info not available");
    }
}

TEST_F(LoginSessionTest, TheSessionTellsItsUserAndConsoleState) {
    addOurSession(true);
    const VTLoginSession session;
    EXPECT_EQ(session.getStatus(), 0);
    ASSERT_TRUE(session.isSessionInfoAvailable());
    EXPECT_EQ(session.getSessionID(), 7u);
    EXPECT_EQ(session.getUserUID(), ::getuid());
    // Falls back to "nobody" just as addOurSession does, so the comparison also holds for an
    // account without a name.
    EXPECT_EQ(session.getSessionUserName(), VTNetAccountName(::getuid()).value_or("nobody"));
    EXPECT_TRUE(session.isSessionOnConsole());
    EXPECT_TRUE(session.isLoginDone());
    EXPECT_TRUE(session.hasGraphicAccess());
    EXPECT_FALSE(session.isTTYAvailable());
    EXPECT_FALSE(session.isRemoteSession());
    // Compared with the real user, so that the test passes for root and for others.
    EXPECT_EQ(session.isRootSession(), ::getuid() == 0);

    setSessionProperties({{"Active", false}, {"Type", "tty"}, {"TTY", "tty2"}, {"Remote", true}});
    // A second object, made after the change, has to show the new properties.
    const VTLoginSession later;
    EXPECT_FALSE(later.isSessionOnConsole());
    EXPECT_FALSE(later.hasGraphicAccess());
    EXPECT_TRUE(later.isTTYAvailable());
    EXPECT_TRUE(later.isRemoteSession());
}

class RecordingListener : public VTLoginSessionListener {
  public:
    void sessionActivated() override { events.push_back("activated"); }
    void sessionDeactivated() override { events.push_back("deactivated"); }
    std::vector<std::string> events;
};

// Two listeners are added, and only the one added first may hear of the changes.
TEST_F(LoginSessionTest, DeactivationAndActivationReachTheFirstListener) {
    addOurSession(true);
    VTLoginSession session;
    RecordingListener first, second;
    session.addSessionListener(&first);
    session.addSessionListener(&second);
    setSessionProperties({{"Active", false}});
    // Waiting for the first event before the next change keeps the two apart, so the recorded
    // order is certain.
    ASSERT_TRUE(processEventsUntil([&] { return first.events.size() == 1; }, kWaitMs, kPauseMs));
    setSessionProperties({{"Active", true}});
    ASSERT_TRUE(processEventsUntil([&] { return first.events.size() == 2; }, kWaitMs, kPauseMs));
    EXPECT_EQ(first.events, (std::vector<std::string>{"deactivated", "activated"}));
    EXPECT_TRUE(second.events.empty());
}

// The daemon's requests carry the session's user records after the session record.
TEST_F(LoginSessionTest, RequestsCarryTheSessionsUser) {
    addOurSession(true);
    // SKL_ROOT moves the daemon's socket path into this folder, where the test itself listens in
    // the daemon's place; /var/run has to exist there before bind can create the socket.
    QTemporaryDir root;
    ::setenv("SKL_ROOT", root.path().toUtf8().constData(), 1);
    fnd::makeFolders(fnd::systemPath("/var/run"));
    const QByteArray path = VTNetMgrSocketPath();
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The added 1 copies the terminating zero as well.
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()) + 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    VTNetStartConnCommandClient start;  // props 0: sends and reads nothing
    // Runs on the same thread before accept: the kernel queues the connection on the listening
    // socket and buffers the small request, so no server thread is needed.
    EXPECT_EQ(start.exec(), 0);
    const int client = ::accept(listener, nullptr, nullptr);
    QByteArray request;
    char buffer[4096];
    // Reads until the end of the stream. `start` is still alive here, so exec itself must have
    // closed the connection.
    for (ssize_t n; (n = ::read(client, buffer, sizeof buffer)) > 0;) request.append(buffer, n);
    ::close(client);
    ::close(listener);
    ::unsetenv("SKL_ROOT");
    QList<uint32_t> ids;
    std::map<uint32_t, VTNetParam> records;
    // The records begin after the 20-byte header, and each one's recordSize leads to the next.
    for (qsizetype pos = 20; pos < request.size();) {
        const VTNetParam p = VTNetParam::fromBytes(request.mid(pos));
        ids.append(p.id());
        records.emplace(p.id(), p);
        pos += p.recordSize();
    }
    // The order on the wire counts, so the IDs are kept in a list; the map would sort them as 16,
    // 17, 18.
    EXPECT_EQ(ids, (QList<uint32_t>{16, 18, 17}));
    // The audit number that addOurSession gave the session.
    EXPECT_EQ(records.at(VTNetParamLoginSessionID).number(), 7u);
    EXPECT_EQ(records.at(VTNetParamUserUID).number(), uint32_t(::getuid()));
    EXPECT_EQ(records.at(VTNetParamSessionUserName).data().toStdString(),
              VTNetAccountName(::getuid()).value_or("nobody"));
}

}  // namespace
