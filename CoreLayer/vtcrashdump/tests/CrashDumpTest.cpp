// The crash notifier program on a private session bus with the notification daemon of
// python3-dbusmock and a support-info agent that the bus starts on demand.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <functional>
#include <memory>

namespace {

bool waitFor(const std::function<bool()>& done, int milliseconds = 10000) {
    for (QDeadlineTimer deadline(milliseconds); !done();) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(50);
    }
    return true;
}

const char* const kNotifications = "org.freedesktop.Notifications";
const char* const kNotificationsPath = "/org/freedesktop/Notifications";
const char* const kAgent = "veltrane.VTSKLSupportInfoAgent";
const char* const kAgentPath = "/veltrane/VTSKLSupportInfoAgent";

class CrashDump : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(::chmod(dir_.path().toUtf8().constData(), 0755), 0);
        write("agent.py",
              "BUS_NAME = 'veltrane.VTSKLSupportInfoAgent'\n"
              "MAIN_OBJ = '/veltrane/VTSKLSupportInfoAgent'\n"
              "MAIN_IFACE = 'org.freedesktop.Application'\n"
              "SYSTEM_BUS = False\n"
              "def load(mock, parameters):\n"
              "    mock.AddMethods(MAIN_IFACE, [('Activate', 'a{sv}', '', '')])\n");
        write("services/veltrane.VTSKLSupportInfoAgent.service",
              "[D-BUS Service]\nName=veltrane.VTSKLSupportInfoAgent\nExec=/usr/bin/python3 -m dbusmock --template " +
                  dir_.path().toUtf8() + "/agent.py\n");
        // Any user may connect: as root the notifier talks as the user of the crashed process.
        write("bus.conf",
              "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
              "<servicedir>" +
                  dir_.path().toUtf8() +
                  "/services</servicedir>"
                  "<policy context=\"default\"><allow user=\"*\"/><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                  "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>");
        bus_.start("dbus-daemon", {"--config-file=" + dir_.path() + "/bus.conf", "--nofork", "--print-address"});
        ASSERT_TRUE(bus_.waitForReadyRead(10000));
        address_ = QString::fromUtf8(bus_.readLine()).trimmed();
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert("DBUS_SESSION_BUS_ADDRESS", address_);
        connection_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, "crashdump-test"));
        ASSERT_TRUE(connection_->isConnected());
    }

    void TearDown() override {
        for (QProcess* process : {&notifier_, &server_, &bus_}) {
            process->kill();
            process->waitForFinished(5000);
        }
        connection_.reset();
        QDBusConnection::disconnectFromBus("crashdump-test");
    }

    void write(const QString& name, const QByteArray& text) {
        QFile file(dir_.path() + "/" + name);
        if (name.contains('/')) QDir(dir_.path()).mkpath(name.section('/', 0, -2));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    void startServer() {
        server_.setProcessEnvironment(environment_);
        server_.start("/usr/bin/python3", {"-m", "dbusmock", "--template", "notification_daemon"});
        ASSERT_TRUE(waitFor([&] { return connection_->interface()->isServiceRegistered(kNotifications).value(); }))
            << server_.readAllStandardError().toStdString();
    }

    void startNotifier(const QStringList& arguments) {
        notifier_.setProcessEnvironment(environment_);
        notifier_.start(VTCRASHDUMP, arguments);
        ASSERT_TRUE(notifier_.waitForStarted(5000));
    }

    QDBusMessage mockCall(const QString& service, const QString& path, const QString& method,
                          const QVariantList& args) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, "org.freedesktop.DBus.Mock", method);
        call.setArguments(args);
        return connection_->call(call, QDBus::Block, 5000);
    }

    // The calls of a mock's method (its GetMethodCalls answer, a(tav)); -1 on failure.
    int callsOf(const QString& service, const QString& path, const QString& method, QVariantList* last = nullptr) {
        const QDBusMessage reply = mockCall(service, path, "GetMethodCalls", {method});
        if (reply.type() != QDBusMessage::ReplyMessage) return -1;
        const QDBusArgument calls = reply.arguments().value(0).value<QDBusArgument>();
        int count = 0;
        calls.beginArray();
        while (!calls.atEnd()) {
            quint64 time = 0;
            QVariantList arguments;
            calls.beginStructure();
            calls >> time >> arguments;
            calls.endStructure();
            if (last) *last = arguments;
            ++count;
        }
        calls.endArray();
        return count;
    }

    void expectTheNotification() {
        QVariantList notify;
        ASSERT_TRUE(waitFor([&] { return callsOf(kNotifications, kNotificationsPath, "Notify", &notify) >= 1; }))
            << notifier_.readAllStandardOutput().toStdString();
        EXPECT_EQ(callsOf(kNotifications, kNotificationsPath, "Notify"), 1);
        ASSERT_EQ(notify.size(), 8);
        EXPECT_EQ(notify[3].toString(), "skerrylink fatal error");
        EXPECT_EQ(notify[5].toStringList(), (QStringList{"default", "Close", "alternate", "Support Info"}));
        EXPECT_EQ(notify[7].toInt(), 60000);
    }

    void answer(const QString& signal, const QString& signature, const QVariantList& args) {
        const QDBusMessage reply = mockCall(kNotifications, kNotificationsPath, "EmitSignal",
                                            {QString(kNotifications), signal, signature, QVariant::fromValue(args)});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    int exitCode(int milliseconds = 10000) {
        if (!notifier_.waitForFinished(milliseconds)) return -1;
        return notifier_.exitStatus() == QProcess::NormalExit ? notifier_.exitCode() : -2;
    }

    QTemporaryDir dir_;
    QProcess bus_, server_, notifier_;
    QString address_;
    QProcessEnvironment environment_;
    std::unique_ptr<QDBusConnection> connection_;
};

TEST_F(CrashDump, EveryAnswerEndsItWithZeroAndSupportInfoStartsTheAgentFirst) {
    if (::geteuid() == 0) GTEST_SKIP() << "as root the notifier first becomes the crashed process's user";
    struct Case {
        const char* name;
        const char* signal;
        const char* signature;
        QVariantList arguments;
        bool agentStarted;
    } cases[] = {
        {"Close", "ActionInvoked", "us", {1u, QStringLiteral("default")}, false},
        {"time-out", "NotificationClosed", "uu", {1u, 1u}, false},
        {"Support Info", "ActionInvoked", "us", {1u, QStringLiteral("alternate")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        ASSERT_NO_FATAL_FAILURE(SetUp());
        ASSERT_NO_FATAL_FAILURE(startServer());
        ASSERT_NO_FATAL_FAILURE(startNotifier({"4711"}));
        ASSERT_NO_FATAL_FAILURE(expectTheNotification());
        answer(c.signal, c.signature, c.arguments);
        EXPECT_EQ(exitCode(), 0);
        const bool started = connection_->interface()->isServiceRegistered(kAgent).value();
        EXPECT_EQ(started, c.agentStarted);
        if (c.agentStarted) EXPECT_EQ(callsOf(kAgent, kAgentPath, "Activate"), 1);
    }
}

TEST_F(CrashDump, WithoutANotificationServerItEndsWithOneAtOnce) {
    if (::geteuid() == 0) GTEST_SKIP() << "as root the notifier first becomes the crashed process's user";
    QElapsedTimer timer;
    timer.start();
    ASSERT_NO_FATAL_FAILURE(startNotifier({"4711"}));
    EXPECT_EQ(exitCode(), 1);
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_TRUE(notifier_.readAllStandardOutput().contains("[ERROR] -> Error show the fatal error notification\n"));
}

TEST_F(CrashDump, WithoutAnArgumentItLogsTheUsageErrorAndEndsWith255) {
    ASSERT_NO_FATAL_FAILURE(startNotifier({}));
    EXPECT_EQ(exitCode(), 255);
    EXPECT_EQ(notifier_.readAllStandardOutput(), "[ERROR] -> utility usage error\n");
}

TEST_F(CrashDump, AsRootItRunsAsTheUserOfTheCrashedProcess) {
    if (::geteuid() != 0) GTEST_SKIP() << "takes another user's ids";
    ASSERT_NO_FATAL_FAILURE(startServer());
    // The crashed process: a process of nobody's, with the session bus in its environment.
    QProcess crashed;
    crashed.setProcessEnvironment(environment_);
    crashed.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "sleep", "60"});
    ASSERT_TRUE(crashed.waitForStarted(5000));
    ASSERT_TRUE(waitFor([&] {
        QFile status(QStringLiteral("/proc/%1/status").arg(crashed.processId()));
        return status.open(QIODevice::ReadOnly) && status.readAll().contains("Uid:\t65534\t");
    }));

    for (const QString& bad : {QStringLiteral("12x"), QStringLiteral("-1"), QStringLiteral("999999999")}) {
        SCOPED_TRACE(bad.toStdString());
        ASSERT_NO_FATAL_FAILURE(startNotifier({bad}));
        EXPECT_EQ(exitCode(), 1);
        EXPECT_EQ(callsOf(kNotifications, kNotificationsPath, "Notify"), 0);
    }

    QProcessEnvironment rootsOwn = QProcessEnvironment::systemEnvironment();
    rootsOwn.remove("DBUS_SESSION_BUS_ADDRESS");
    notifier_.setProcessEnvironment(rootsOwn);
    notifier_.start(VTCRASHDUMP, {QString::number(crashed.processId())});
    ASSERT_TRUE(notifier_.waitForStarted(5000));
    ASSERT_NO_FATAL_FAILURE(expectTheNotification());
    QFile status(QStringLiteral("/proc/%1/status").arg(notifier_.processId()));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    const QByteArray ids = status.readAll();
    EXPECT_TRUE(ids.contains("Uid:\t65534\t65534\t65534\t65534\n")) << ids.toStdString();
    EXPECT_TRUE(ids.contains("Gid:\t65534\t65534\t65534\t65534\n")) << ids.toStdString();
    answer("ActionInvoked", "us", {1u, QStringLiteral("default")});
    EXPECT_EQ(exitCode(), 0);
    crashed.kill();
    crashed.waitForFinished(5000);
}

}  // namespace
