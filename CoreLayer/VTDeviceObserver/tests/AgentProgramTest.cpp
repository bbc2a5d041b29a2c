// The agent program as the session runs it: on a session bus of the case's own, over devices of
// the test's own umockdev testbed, with a stand-in main application and a test menu-bar extra.
#include "UmockdevTestbed.h"

#include "EventWait.h"
#include "ObserverFixture.h"
#include "PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

namespace {

using observertest::kWaitMs;
using observertest::writeFile;

class AgentProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // The agent's bundle, with the test extra among its resources.
        const QString bundle = folder.path() + "/skl_device_observer.app/Contents";
        QDir().mkpath(bundle + "/MacOS");
        QDir().mkpath(bundle + "/Resources/VTSKLMenuExtra.menu/Contents/MacOS");
        ASSERT_TRUE(QFile::copy(SKL_AGENT_BUNDLE "/Contents/Info.plist", bundle + "/Info.plist"));
        ASSERT_TRUE(
            QFile::copy(SKL_AGENT_BUNDLE "/Contents/MacOS/skl_device_observer", bundle + "/MacOS/skl_device_observer"));
        ::chmod((bundle + "/MacOS/skl_device_observer").toLocal8Bit().constData(), 0755);
        const QString extra = bundle + "/Resources/VTSKLMenuExtra.menu/Contents";
        writeFile(extra + "/Info.plist",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                  "<key>CFBundleIdentifier</key><string>veltrane.VTSKLMenuExtra</string>"
                  "<key>CFBundleExecutable</key><string>VTSKLMenuExtra</string></dict></plist>\n");
        ASSERT_TRUE(QFile::copy(SKL_TEST_MENU_EXTRA, extra + "/MacOS/VTSKLMenuExtra"));
        agentPath = bundle + "/MacOS/skl_device_observer";
        observertest::writePreferences(folder.path() + "/config",
                                       {{"AppStartsWhenPCCardIsInserted", true}, {"ShowSKLStatusInMenuBar", false}});
    }
    // The agent on a bus of its own: the notifications that other programs of the test run post on
    // theirs (the main application's preferences, whose OK posts their change) do not reach it, and
    // the changes this case posts reach no other.
    void start() {
        ASSERT_TRUE(bus.start());
        QProcessEnvironment env = bus.environment();
        env.insert("XDG_CONFIG_HOME", folder.path() + "/config");
        env.insert("SKL_APPLICATIONS", observertest::makeStandInApplication(folder.path()));
        env.insert("SKL_DELAY_SCALE", "0.1");
        env.insert("SKL_TEST_EXTRA_LOG", folder.path() + "/extra.log");
        env.insert("SKL_TEST_EXTRA_NATIVE", "1");
        agent.setProcessEnvironment(env);
        agent.start(agentPath, {});
        ASSERT_TRUE(agent.waitForStarted(10000));
        ASSERT_TRUE(waitForOutput("IORegisterForSystemPower failed"));
        ASSERT_TRUE(listensOnTheBus());
    }
    // The agent sends its match rules for the bus's signals as it starts, before that line, but the
    // bus may take a signal sent meanwhile first: once the agent has answered a call, which goes the
    // same way as those rules, the bus has them.
    bool listensOnTheBus() {
        QDBusConnection& connection = bus.connection();
        return processEventsUntil(
            [&] {
                for (const QString& name : connection.interface()->registeredServiceNames().value())
                    if (name.startsWith(':') && connection.interface()->servicePid(name).value() == agent.processId()) {
                        const QDBusMessage ping =
                            QDBusMessage::createMethodCall(name, "/", "org.freedesktop.DBus.Peer", "Ping");
                        return connection.call(ping, QDBus::Block, kWaitMs).type() == QDBusMessage::ReplyMessage;
                    }
                return false;
            },
            kWaitMs);
    }
    void TearDown() override {
        agent.terminate();
        agent.waitForFinished(10000);
    }
    bool waitForOutput(const QString& text) {
        return processEventsUntil(
            [&] {
                out += QString::fromUtf8(agent.readAllStandardOutput());
                err += QString::fromUtf8(agent.readAllStandardError());
                return out.contains(text) || err.contains(text);
            },
            20000);
    }
    QString fileText(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The preference as plistutil reads it from the file.
    QString nativeItemAdded() {
        QProcess tool;
        tool.start("plistutil", {"-i", folder.path() + "/config/veltrane.skerrylink.plist", "-f", "xml", "-o", "-"});
        tool.waitForFinished(10000);
        const QString xml = QString::fromUtf8(tool.readAllStandardOutput()).simplified();
        const int at = xml.indexOf("<key>NativeMenuExtraItemAdded</key>");
        return at < 0 ? QString() : xml.mid(at + 36).section('>', 0, 0).trimmed() + ">";
    }
    // Posted by another program of the session, as the main application's preferences do.
    bool emitPrefsChanged() {
        QProcess poster;
        poster.setProcessEnvironment(bus.environment());
        poster.start("gdbus", {"emit", "--session", "--object-path", "/veltrane/DistributedNotifications", "--signal",
                               "veltrane.DistributedNotificationCenter.Notification", "VTSKLPrefsChangedNotification",
                               "skerrylink_prefs"});
        return poster.waitForFinished(10000) && poster.exitStatus() == QProcess::NormalExit && poster.exitCode() == 0;
    }

    int argc = 1;
    char name[16] = "AgentProgram";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    QTemporaryDir folder;
    PrivateSessionBus bus;
    QString agentPath;
    QProcess agent;
    QString out, err;
};

TEST_F(AgentProgram, APluggedModemIsLoggedAfterItsSettleDelayAndOpensTheMainApplicationOnce) {
    SKL_UNDER_UMOCKDEV();
    iokittest::Testbed bed;
    start();
    QElapsedTimer elapsed;
    elapsed.start();
    const QString stick = bed.addUsbDevice("1-1", "12d1", "1003", "HUAWEI Mobile");
    bed.addTty(bed.addInterface(stick, "00"), "ttyUSB0");
    ASSERT_TRUE(waitForOutput("Observer:Device '/dev/cu.HUAWEIMobile-Modem' added..."));
    EXPECT_GE(elapsed.elapsed(), 500);  // the E270 waits 5 s, a tenth of it at this scale
    EXPECT_TRUE(out.contains("deviceAdded vendor=4817 product=4099 -> looked up vtDeviceID=0*** name=Huawei E270"));
    EXPECT_TRUE(waitForOutput("Observer sessionActivated(true) startOnCardInserted(true)"));
    ASSERT_TRUE(processEventsUntil([&] { return observertest::launches(folder.path()).size() == 1; }, kWaitMs));

    bed.uevent(stick, "remove");
    ASSERT_TRUE(waitForOutput("Observer:Device '/dev/cu.HUAWEIMobile-Modem' removed..."));
    EXPECT_EQ(observertest::launches(folder.path()), QStringList{"started 0"});
}

TEST_F(AgentProgram, ChangedPreferencesLoadOrRemoveTheMenuExtraAndRecordANativeOne) {
    SKL_UNDER_UMOCKDEV();
    iokittest::Testbed bed;
    start();
    EXPECT_EQ(nativeItemAdded(), "");
    observertest::writePreferences(folder.path() + "/config", {{"ShowSKLStatusInMenuBar", true}});
    ASSERT_TRUE(emitPrefsChanged());
    ASSERT_TRUE(processEventsUntil([&] { return nativeItemAdded() == "<true/>"; }, kWaitMs));
    // The record and the extra's own log are written apart: the log is waited for.
    const QString loaded = "removeAppleInternetConnectMenuExtra\nloadSKLMenuExtra\n";
    EXPECT_TRUE(processEventsUntil([&] { return fileText(folder.path() + "/extra.log") == loaded; }, kWaitMs))
        << fileText(folder.path() + "/extra.log").toStdString();

    observertest::writePreferences(folder.path() + "/config", {{"ShowSKLStatusInMenuBar", false}});
    ASSERT_TRUE(emitPrefsChanged());
    ASSERT_TRUE(processEventsUntil([&] { return nativeItemAdded() == "<false/>"; }, kWaitMs));
    const QString removed = loaded + "removeSKLMenuExtra\n";
    EXPECT_TRUE(processEventsUntil([&] { return fileText(folder.path() + "/extra.log") == removed; }, kWaitMs))
        << fileText(folder.path() + "/extra.log").toStdString();
    EXPECT_TRUE(waitForOutput("Observer:Preferences changed..."));
}

}  // namespace
