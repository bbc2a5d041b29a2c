// The menu-bar item beside a running main application: Connect is handed to its control object,
// its busy answer disables the menu's commands, and only its own notifications are followed.
#include "ConnectorFixture.h"
#include "FakeMainApplication.h"

#include <QDBusMessage>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Serves the fake main application on the test's session bus, from the same process as the item
// under test. The tests steer its answers through ready and busy, and read from its counters which
// requests reached it.
class MainApplicationTest : public ConnectorFixture {
  protected:
    void SetUp() override {
        // The base comes first: sessionBus() connects to the address found in the environment at
        // its first use, so the test's own bus must be set there before.
        ConnectorFixture::SetUp();
        ASSERT_TRUE(mainApplication.registerOn(QDBusConnection::sessionBus()));
    }
    void TearDown() override {
        // The name is given up before the object, the reverse of registerOn, so that the name
        // never leads to a missing object.
        QDBusConnection::sessionBus().unregisterService(kVTSKLControlServiceName);
        QDBusConnection::sessionBus().unregisterObject(kVTSKLControlObjectPath);
        ConnectorFixture::TearDown();
    }
    static QDBusMessage startedNotification() { return FakeMainApplication::startedNotification(); }
    FakeMainApplication mainApplication;
};

TEST_F(MainApplicationTest, ConnectIsHandedToTheRunningMainApplication) {
    answerAsDaemon();
    connector = std::make_unique<VTSKLMobileConnector>(&recorder, QStringLiteral(SKL_MENU_EXTRA_BUNDLE));
    connector->process();
    // invokeProcess is a one-way request, so process() has no answer to wait for and the count has
    // to be polled.
    ASSERT_TRUE(until([&] { return mainApplication.invokes == 1; }, 5000));
    EXPECT_EQ(recorder.messages, QStringList({"open"})) << "no connect sequence of its own";
    EXPECT_FALSE(connector->isBusy());

    mainApplication.ready = false;
    connector->process();
    // The readiness answer came back NO before process returned: nothing was sent after it.
    QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(kVTSKLControlServiceName, kVTSKLControlObjectPath,
                                                                      kVTSKLExternalCommProtocol, "sklIsBusy"));
    // Still the 1 from the first half. The blocking call before this is a round trip on the bus,
    // in which another request could have arrived.
    EXPECT_EQ(mainApplication.invokes, 1);
    EXPECT_EQ(recorder.messages, QStringList({"open", "open"}));
}

TEST_F(MainApplicationTest, OpeningTheRunningMainApplicationStartsNoSecondOne) {
    // The bundle's program notes each start, with the word it was given when it was laid.
    const QString program = home.filePath("apps/skerrylink.app/Contents/MacOS/skerrylink");
    // The script appends to the file of starts, so an unwanted extra start would leave a line of
    // its own instead of being overwritten.
    const auto layProgram = [&](const char* word) {
        QDir().mkpath(QFileInfo(program).path());
        writeFile(program,
                  std::string("#!/bin/sh\necho ") + word + " >> \"" + home.filePath("starts").toStdString() + "\"\n");
        // writeFile gives no execute permission, without which the script could not be started.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    layProgram("first");
    makeExtra();
    extra->sklOpen();
    // Without its service name the main application no longer counts as running, although the fake
    // object still exists.
    QDBusConnection::sessionBus().unregisterService(kVTSKLControlServiceName);
    // Gives a program wrongly started by the first open time to write "first" before its script is
    // replaced.
    QTest::qWait(200);
    layProgram("second");
    extra->sklOpen();
    QFile starts(home.filePath("starts"));
    // The shell creates the file before echo writes to it, so existence alone would be too early
    // to read.
    ASSERT_TRUE(until([&] { return starts.exists() && starts.size() > 0; }, 10000)) << "not running: it is started";
    ASSERT_TRUE(starts.open(QIODevice::ReadOnly));
    EXPECT_EQ(starts.readAll(), QByteArray("second\n")) << "one start only, for the second open";
}

TEST_F(MainApplicationTest, ConfigureAsksTheReadyMainApplicationForItsConfiguration) {
    makeExtra();
    // trigger() does nothing on a disabled action, so the request arriving also shows that
    // Configure was enabled.
    opened(VTSKLMenuExtraController::kConfigureTag)->trigger();
    ASSERT_TRUE(until([&] { return mainApplication.configurations == 1; }, 10000));
    EXPECT_EQ(mainApplication.invokes, 0);
}

TEST_F(MainApplicationTest, ABusyMainApplicationDisablesConnectAndConfigure) {
    startModem();
    storeCardProfile();
    makeExtra();
    QAction* process = opened(VTSKLMenuExtraController::kProcessTag);
    // The item asks on the bus when the menu opens, so the action can become enabled only after
    // opened() has returned.
    ASSERT_TRUE(until([&] { return process->isEnabled(); }, 5000)) << "not busy: Connect is offered";
    EXPECT_TRUE(opened(VTSKLMenuExtraController::kConfigureTag)->isEnabled());

    mainApplication.busy = true;
    // Opened again because the changed answer is learned only by asking again.
    process = opened(VTSKLMenuExtraController::kProcessTag);
    ASSERT_TRUE(until([&] { return extra->mainApplicationBusy(); }, 5000));
    EXPECT_FALSE(process->isEnabled());
    EXPECT_FALSE(extra->controller()->itemWithTag(VTSKLMenuExtraController::kConfigureTag)->isEnabled());
    // Busy with the main application's work, the entry keeps its label and is only disabled.
    EXPECT_EQ(process->text(), QStringLiteral("Connect..."));
}

TEST_F(MainApplicationTest, BesideTheRunningMainApplicationTheItemLeavesTheCardAlone) {
    // The application's connect may be at the card at any of these moments: the item's start,
    // the menu's check of Connect, the application's notification that it connects.
    startModem();
    storeCardProfile();
    makeExtra();
    QAction* process = opened(VTSKLMenuExtraController::kProcessTag);
    ASSERT_TRUE(until([&] { return process->isEnabled(); }, 5000)) << "the ready application offers Connect";
    // Sent from the connection that owns the control service name, so the item follows it as the
    // application's own.
    ASSERT_TRUE(QDBusConnection::sessionBus().send(startedNotification()));
    ASSERT_TRUE(until([&] { return extra->toolTip() == QStringLiteral("Connecting..."); }, 5000))
        << extra->toolTip().toStdString();
    opened(VTSKLMenuExtraController::kProcessTag);
    EXPECT_EQ(modem.simulator().Received(), std::vector<std::string>{}) << "no command reached the card";
    // Nor is the device lock kept from the application.
    const int lock = ::open(lockFile().toUtf8().constData(), O_RDONLY | O_CLOEXEC);
    // A lock taken through another open of the file conflicts even within one process, so this
    // would notice a lock held by the item too. No lock file at all also means that nobody holds
    // it.
    EXPECT_TRUE(lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) == 0);
    if (lock >= 0) ::close(lock);
}

TEST_F(MainApplicationTest, OnlyTheMainApplicationsOwnNotificationsAreFollowed) {
    connector = std::make_unique<VTSKLMobileConnector>(&recorder, QStringLiteral(SKL_MENU_EXTRA_BUNDLE));
    // A second named connection has a unique bus name of its own and does not own the control
    // service. Its signal has the same content as the genuine one and differs only in the sender.
    QDBusConnection intruder = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("intruder"));
    ASSERT_TRUE(intruder.isConnected());
    ASSERT_TRUE(intruder.send(startedNotification()));
    // The intruder's signal is on the bus before the genuine one.
    intruder.call(QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                 "org.freedesktop.DBus.Peer", "Ping"));
    ASSERT_TRUE(QDBusConnection::sessionBus().send(startedNotification()));
    ASSERT_TRUE(until([&] { return recorder.messages.contains("start 2"); }, 5000));
    // Time for further messages to come in, since the list is then compared whole and a surplus
    // entry would fail it.
    QTest::qWait(100);
    EXPECT_EQ(recorder.messages,
              QStringList({"start 2", "status Connecting...", "window Initialization is finished", "progress 0.60"}));
    // Qt keeps named connections until they are disconnected by name, beyond the life of the local
    // variable.
    QDBusConnection::disconnectFromBus(QStringLiteral("intruder"));
}

}  // namespace
