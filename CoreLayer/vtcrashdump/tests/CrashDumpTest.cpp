// The crash notifier program on a private session bus with the notification daemon of
// python3-dbusmock and a support-info agent that the bus starts on demand.
#include "PrivateSessionBus.h"
#include "ScreenSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <memory>

namespace {

const char* const kNotifications = "org.freedesktop.Notifications";
const char* const kNotificationsPath = "/org/freedesktop/Notifications";
const char* const kAgent = "veltrane.VTSKLSupportInfoAgent";
const char* const kAgentPath = "/veltrane/VTSKLSupportInfoAgent";

// Each test gets its own folder, bus and notifier process. A notification server is absent until
// startServer is called, so a test chooses between the two situations by calling it or not.
class CrashDump : public ::testing::Test {
  protected:
    void SetUp() override {
        // QTemporaryDir opens its folder to the owner alone; 0755 lets processes under other user
        // ids reach the files too.
        ASSERT_EQ(::chmod(dir_.path().toUtf8().constData(), 0755), 0);
        // The mock agent's Activate takes a dictionary and returns nothing, which is enough for
        // its calls to be counted.
        write("agent.py",
              "BUS_NAME = 'veltrane.VTSKLSupportInfoAgent'\n"
              "MAIN_OBJ = '/veltrane/VTSKLSupportInfoAgent'\n"
              "MAIN_IFACE = 'org.freedesktop.Application'\n"
              "SYSTEM_BUS = False\n"
              "def load(mock, parameters):\n"
              "    mock.AddMethods(MAIN_IFACE, [('Activate', 'a{sv}', '', '')])\n");
        // The bus runs this command when a message goes to the agent's name and nobody owns it. An
        // owned name therefore shows that the agent was asked for.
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
        // Started last, since the bus needs its configuration and the service folder in place.
        bus_ = std::make_unique<PrivateSessionBus>();
        ASSERT_TRUE(bus_->start(dir_.path() + "/bus.conf"));
    }

    void TearDown() override {
        // Also called from inside a test, and when no notifier was started: killing and waiting
        // then do nothing. The notifier goes before the bus it talks to.
        notifier_.kill();
        notifier_.waitForFinished(5000);
        bus_.reset();
    }

    void write(const QString& name, const QByteArray& text) {
        // Makes the folders in front of the file name: "services/a.service" needs "services".
        if (name.contains('/')) QDir(dir_.path()).mkpath(name.section('/', 0, -2));
        QFile file(dir_.path() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    void startServer() { ASSERT_TRUE(bus_->startMock({"--template", "notification_daemon"}, kNotifications)); }

    void startNotifier(const QStringList& arguments, const QProcessEnvironment& environment) {
        notifier_.setProcessEnvironment(environment);
        notifier_.start(VTCRASHDUMP, arguments);
        ASSERT_TRUE(notifier_.waitForStarted(5000));
    }

    // A query without a result counts as 0 calls, so a wait on this number simply goes on.
    int notifyCalls() {
        return int(bus_->callsOf(kNotifications, kNotificationsPath, "Notify").value_or(QList<QVariantList>{}).size());
    }

    // The indexes follow the arguments of Notify: 3 is the summary, 5 the actions as pairs of key
    // and label, 7 the time-out in milliseconds. The keys "default" and "alternate" are what an
    // answer sends back.
    void expectTheNotification() {
        ASSERT_TRUE(waitUntil([&] { return notifyCalls() >= 1; })) << notifier_.readAllStandardOutput().toStdString();
        const QList<QVariantList> notify =
            bus_->callsOf(kNotifications, kNotificationsPath, "Notify").value_or(QList<QVariantList>{});
        // The wait above accepts one call or more, so a second notification fails here with its
        // count and not as a time-out.
        ASSERT_EQ(notify.size(), 1);
        ASSERT_EQ(notify[0].size(), 8);
        EXPECT_EQ(notify[0][3].toString(), "skerrylink fatal error");
        EXPECT_EQ(notify[0][5].toStringList(), (QStringList{"default", "Close", "alternate", "Support Info"}));
        EXPECT_EQ(notify[0][7].toInt(), 60000);
    }

    // Lets the mock server send the signal a real one would send after the user's answer.
    void answer(const QString& signal, const QString& signature, const QVariantList& args) {
        const QDBusMessage reply =
            bus_->mockCall(kNotifications, kNotificationsPath, "EmitSignal",
                           {QString(kNotifications), signal, signature, QVariant::fromValue(args)});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    // -1 means still running and -2 ended by a crash; neither can be mistaken for a real exit
    // code, which lies in 0 to 255.
    int exitCode(int milliseconds = 10000) {
        if (!notifier_.waitForFinished(milliseconds)) return -1;
        return notifier_.exitStatus() == QProcess::NormalExit ? notifier_.exitCode() : -2;
    }

    // Members are destroyed in reverse order, so the folder outlives the bus and the notifier that
    // use it.
    QTemporaryDir dir_;
    std::unique_ptr<PrivateSessionBus> bus_;
    QProcess notifier_;
};

TEST_F(CrashDump, EveryAnswerEndsItWithZeroAndSupportInfoStartsTheAgentFirst) {
    if (::geteuid() == 0) GTEST_SKIP() << "as root the notifier first becomes the crashed process's user";
    // In both signals the first value is the notification's id. The second is the key of the
    // chosen action or, for NotificationClosed, the reason, where 1 means expired.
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
        // The framework has already set up once; each case starts again with a new bus, so calls
        // and owned names of the case before cannot count.
        TearDown();
        // A failed ASSERT in a helper leaves only that helper; this wrapper ends the test as well.
        ASSERT_NO_FATAL_FAILURE(SetUp());
        ASSERT_NO_FATAL_FAILURE(startServer());
        ASSERT_NO_FATAL_FAILURE(startNotifier({"4711"}, bus_->environment()));
        ASSERT_NO_FATAL_FAILURE(expectTheNotification());
        answer(c.signal, c.signature, c.arguments);
        EXPECT_EQ(exitCode(), 0);
        // Looked at after the notifier has ended, when it can no longer ask for the agent.
        EXPECT_EQ(bus_->isOwned(kAgent), c.agentStarted);
        if (c.agentStarted)
            EXPECT_EQ(bus_->callsOf(kAgent, kAgentPath, "Activate").value_or(QList<QVariantList>{}).size(), 1);
    }
}

TEST_F(CrashDump, WithoutANotificationServerItEndsWithOneAtOnce) {
    if (::geteuid() == 0) GTEST_SKIP() << "as root the notifier first becomes the crashed process's user";
    QElapsedTimer timer;
    timer.start();
    ASSERT_NO_FATAL_FAILURE(startNotifier({"4711"}, bus_->environment()));
    // 1 is the code for an environment without a display; with one, a window would open and wait
    // for an answer.
    EXPECT_EQ(exitCode(), 1);
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_TRUE(notifier_.readAllStandardOutput().contains("[ERROR] -> Error show the fatal error notification\n"));
}

// On a desktop without a notification server the user is told in a window, read and answered
// through the accessibility bus.
TEST_F(CrashDump, WithoutANotificationServerADesktopShowsAWindowWhoseSupportInfoStartsTheAgent) {
    if (::geteuid() == 0) GTEST_SKIP() << "as root the notifier first becomes the crashed process's user";
    configuratortest::ScreenSession screen;
    ASSERT_TRUE(screen.start(dir_.path()));
    write("agent", "#!/bin/sh\necho started >> \"" + dir_.path().toUtf8() + "/agent-started\"\n");
    // A file written through QFile is not executable, and the script has to be started as a
    // program.
    QFile::setPermissions(dir_.path() + "/agent", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = screen.environment();
    environment.insert("SKL_SUPPORT_AGENT", dir_.path() + "/agent");
    ASSERT_NO_FATAL_FAILURE(startNotifier({"4711"}, environment));
    // Waits for the title and the text, checks that Close is enabled, then presses Support Info.
    ASSERT_TRUE(screen.read("vtcrashdump", {"wait", "skerrylink fatal error", "wait",
                                            "Fatal error occured. Please send support info to the Veltrane.", "enabled",
                                            "Close", "press", "Support Info"}))
        << notifier_.readAllStandardOutput().toStdString();
    EXPECT_EQ(exitCode(), 0);
    // The agent is a process of its own and may write its file after the notifier has ended, hence
    // the wait.
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(dir_.path() + "/agent-started"); }));
}

// Needs no skip for root, because the argument count is checked before any change of user.
TEST_F(CrashDump, WithoutAnArgumentItLogsTheUsageErrorAndEndsWith255) {
    ASSERT_NO_FATAL_FAILURE(startNotifier({}, bus_->environment()));
    // The program returns -1, of which an exit status keeps the low 8 bits: 255.
    EXPECT_EQ(exitCode(), 255);
    EXPECT_EQ(notifier_.readAllStandardOutput(), "[ERROR] -> utility usage error\n");
}

TEST_F(CrashDump, AsRootItRunsAsTheUserOfTheCrashedProcess) {
    if (::geteuid() != 0) GTEST_SKIP() << "takes another user's ids";
    ASSERT_NO_FATAL_FAILURE(startServer());
    // The crashed process: a process of nobody's, with the session bus in its environment.
    QProcess crashed;
    crashed.setProcessEnvironment(bus_->environment());
    // setpriv replaces itself with sleep, so the process id stays valid and the environment with
    // the bus address is kept.
    crashed.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "sleep", "60"});
    ASSERT_TRUE(crashed.waitForStarted(5000));
    // Being started only means that setpriv runs; its /proc entry belongs to the new user once the
    // ids have changed.
    ASSERT_TRUE(waitUntil([&] {
        QFile status(QStringLiteral("/proc/%1/status").arg(crashed.processId()));
        return status.open(QIODevice::ReadOnly) && status.readAll().contains("Uid:\t65534\t");
    }));
    // Without this address in its own environment, the notifier can find the test's bus only
    // through the crashed process.
    QProcessEnvironment rootsOwn = QProcessEnvironment::systemEnvironment();
    rootsOwn.remove("DBUS_SESSION_BUS_ADDRESS");

    // The first two fail the check for digits. The third passes it but lies above the highest
    // process id Linux gives out, so /proc has no such entry.
    for (const QString& bad : {QStringLiteral("12x"), QStringLiteral("-1"), QStringLiteral("999999999")}) {
        SCOPED_TRACE(bad.toStdString());
        ASSERT_NO_FATAL_FAILURE(startNotifier({bad}, rootsOwn));
        EXPECT_EQ(exitCode(), 1);
        EXPECT_EQ(notifyCalls(), 0);
    }

    ASSERT_NO_FATAL_FAILURE(startNotifier({QString::number(crashed.processId())}, rootsOwn));
    ASSERT_NO_FATAL_FAILURE(expectTheNotification());
    // Read before the answer is sent, while the notifier is still alive. The four columns are the
    // real, effective, saved and file system ids; a saved id of 0 would leave a way back to root.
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
