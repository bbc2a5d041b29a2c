// The menu-bar item as an ordinary user meets it: our menu-bar server, run under an ordinary
// account, loads the real bundle on an X server of the test's own and shows it to a tray host on
// the session bus; the host opens its menu, whose Connect brings the simulated card online
// through the daemon, the PPP controller and the fake pppd in a private network namespace, and
// whose Disconnect ends the link. The item follows the link (its menu's entry and state, the
// time in the tool tip) and is named for the suite.
#include "ConnectorFixture.h"
#include "FakeMainApplication.h"
#include "OtherUser.h"
#include "RoadFixture.h"
#include "TestStatusNotifierWatcher.h"

#include <QDirIterator>
#include <QScopeGuard>

#include <net/if.h>
#include <unistd.h>

#include <cstring>

namespace {

using HostMenuEntry = trayhost::MenuEntry;

class MenuBarServerRoadTest : public ConnectorFixture {
  protected:
    QString systemRootFolder() const override { return road.root(); }
    // The user's bus, which the test (root, as the tray host) may use as well.
    QString busConfiguration() override {
        const QString file = home.filePath(QStringLiteral("bus.conf"));
        QFile config(file);
        if (!config.open(QIODevice::WriteOnly)) return {};
        config.write(QStringLiteral("<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                                    "<auth>EXTERNAL</auth><policy context=\"default\"><allow user=\"root\"/>"
                                    "<allow user=\"%2\"/><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                    "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
                         .arg(home.path())
                         .arg(kNobody)
                         .toUtf8());
        return QStringLiteral("--config-file=") + file;
    }
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root for a private network namespace";
        // The X server starts outside the link's network namespace: there it takes a display
        // number that no other server of this machine holds, and the programs inside reach it
        // through its socket's file, which the test keeps.
        startXServer();
        std::string error;
        ASSERT_TRUE(RoadFixture::keepDisplaySocket(display, road.root(), &error)) << error;
        ASSERT_TRUE(RoadFixture::enterNetworkNamespace());
        ConnectorFixture::SetUp();
        ASSERT_TRUE(road.start()) << road.daemon().output().toStdString();
        ASSERT_TRUE(watcher.start(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS")));
        startModem();
        storeCardProfile();
        handToTheUser();
    }
    void TearDown() override {
        for (QProcess* process : {&server, &xserver}) {
            process->terminate();
            if (!process->waitForFinished(10000)) process->kill();
            process->waitForFinished();
        }
        ConnectorFixture::TearDown();
    }

    // The user owns the home folders and the card's port; the system root is open to all, its
    // lock folder as /run/lock is.
    void handToTheUser() {
        QDirIterator files(home.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                           QDirIterator::Subdirectories);
        ASSERT_EQ(::chown(home.path().toUtf8().constData(), kNobody, kNobody), 0);
        while (files.hasNext()) ASSERT_EQ(::lchown(files.next().toUtf8().constData(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown(modem.simulator().SlavePath().c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chmod(road.root().toUtf8().constData(), 0755), 0);
        ASSERT_EQ(::chmod((road.root() + "/run/lock").toUtf8().constData(), 01777), 0);
    }
    void startXServer() {
        xserver.start(QStringLiteral("Xvfb"),
                      {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"});
        ASSERT_TRUE(xserver.waitForStarted(10000));
        while (!xserver.canReadLine()) ASSERT_TRUE(xserver.waitForReadyRead(20000)) << "Xvfb tells its display";
        display = QLatin1Char(':') + QString::fromUtf8(xserver.readLine()).trimmed();
    }
    // A program of the user's session on the test's screen, with the suite's real bundles.
    void asTheUser(QProcess& process) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("SKL_APPLICATIONS"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath("state"));
        env.insert(QStringLiteral("SKL_STARTUP_ITEM"), QStringLiteral("/nonexistent"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(home.path());
        process.setChildProcessModifier([] {
            if (!becomeUser(kNobody)) ::_exit(200);
        });
    }
    // A server of the user's session, as its autostart entry starts it; its item is the tray's newest.
    void startServer(QProcess& process, QString& shown) {
        const qsizetype before = watcher.items().size();
        asTheUser(process);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QStringLiteral(SKL_MENUEXTRA_SERVER), {QStringLiteral(SKL_MENU_EXTRA_BUNDLE)});
        ASSERT_TRUE(process.waitForStarted(10000));
        ASSERT_TRUE(until([&] { return watcher.items().size() == before + 1; }, 30000)) << "the item shows in the tray";
        shown = watcher.items().back();
    }
    void startServer() { startServer(server, item); }
    // The first entry of the menu as the host opens it, with its state.
    HostMenuEntry processEntry() { return processEntry(item); }
    HostMenuEntry processEntry(const QString& of) { return trayhost::firstEntry(of); }
    // Waits until the host's menu offers the entry, enabled.
    bool offers(const QString& label, int ms, const QString& of = {}) {
        return until(
            [&] {
                const HostMenuEntry entry = processEntry(of.isEmpty() ? item : of);
                return entry.label == label && entry.enabled;
            },
            ms);
    }
    QString toolTip(const QString& of = {}) { return trayhost::property(of.isEmpty() ? item : of, "ToolTip"); }
    // Whether the fake pppd's link is up in the test's network namespace.
    static bool linkIsUp() {
        struct if_nameindex* interfaces = ::if_nameindex();
        bool up = false;
        for (const struct if_nameindex* i = interfaces; i && i->if_index != 0; ++i)
            up = up || std::strncmp(i->if_name, "ppp", 3) == 0;
        ::if_freenameindex(interfaces);
        return up;
    }

    RoadFixture road;
    TestStatusNotifierWatcher watcher;
    QProcess xserver;
    QString display;
    QProcess server;
    QString item;
    FakeMainApplication mainApplication;
};

TEST_F(MenuBarServerRoadTest, TheItemsConnectConnectsAndItsDisconnectDisconnects) {
    startServer();
    for (const char* name : {"Id", "Title"})
        EXPECT_EQ(trayhost::property(item, name).trimmed(), QStringLiteral("(<'skerrylink'>,)")) << name;

    const HostMenuEntry idle = processEntry();
    EXPECT_EQ(idle.label, QStringLiteral("Connect..."));
    ASSERT_TRUE(idle.enabled) << "a ready card and a profile: Connect is offered";
    ASSERT_TRUE(trayhost::click(item, QStringLiteral("Connect...")));
    ASSERT_TRUE(until([&] { return linkIsUp(); }, 90000)) << road.daemon().output().toStdString();
    ASSERT_TRUE(offers(QStringLiteral("Disconnect..."), 30000)) << processEntry().label.toStdString();
    EXPECT_TRUE(until([&] { return toolTip().contains("00:00:"); }, 10000)) << toolTip().toStdString();

    ASSERT_TRUE(trayhost::click(item, QStringLiteral("Disconnect...")));
    ASSERT_TRUE(until([&] { return !linkIsUp(); }, 60000)) << road.daemon().output().toStdString();
    EXPECT_TRUE(offers(QStringLiteral("Connect..."), 30000)) << processEntry().label.toStdString();
    EXPECT_FALSE(toolTip().contains("00:00:")) << toolTip().toStdString();
}

TEST_F(MenuBarServerRoadTest, AnItemThatHearsOfTheLinkOnlyAfterItIsUpShowsItsTime) {
    startServer();
    // Another program of the user (the test's own connector, run as the user, who then owns what
    // it writes) brings the link up; the item hears of it from the main application only
    // afterwards, as a notification held back on a busy bus arrives.
    ASSERT_EQ(::seteuid(kNobody), 0);
    connector = std::make_unique<VTSKLMobileConnector>(&recorder, QStringLiteral(SKL_MENU_EXTRA_BUNDLE));
    connector->connect();
    const bool up = until([&] { return linkIsUp(); }, 90000);
    ASSERT_EQ(::seteuid(0), 0);
    ASSERT_TRUE(up) << road.daemon().output().toStdString();
    ASSERT_TRUE(offers(QStringLiteral("Disconnect..."), 30000)) << "the daemon tells the item the link is up";
    ASSERT_FALSE(toolTip().contains("00:00:")) << toolTip().toStdString();
    ASSERT_TRUE(mainApplication.registerOn(QDBusConnection::sessionBus()));
    ASSERT_TRUE(QDBusConnection::sessionBus().send(FakeMainApplication::startedNotification()));
    EXPECT_TRUE(until([&] { return toolTip().contains("00:00:"); }, 20000)) << toolTip().toStdString();
    EXPECT_EQ(processEntry().label, QStringLiteral("Disconnect..."));
}

TEST_F(MenuBarServerRoadTest, AnItemStartedWhileTheLinkIsUpOffersDisconnectAndShowsItsTime) {
    // Another program of the user brings the link up before the user's session starts the item.
    ASSERT_EQ(::seteuid(kNobody), 0);
    connector = std::make_unique<VTSKLMobileConnector>(&recorder, QStringLiteral(SKL_MENU_EXTRA_BUNDLE));
    connector->connect();
    const bool up = until([&] { return linkIsUp(); }, 90000);
    ASSERT_EQ(::seteuid(0), 0);
    ASSERT_TRUE(up) << road.daemon().output().toStdString();
    startServer();
    EXPECT_TRUE(offers(QStringLiteral("Disconnect..."), 30000)) << processEntry().label.toStdString();
    EXPECT_TRUE(until([&] { return toolTip().contains("00:00:"); }, 20000)) << toolTip().toStdString();
}

// The user's real main application runs beside the item: the item's Connect and Disconnect are
// the application's, and opening the item's menu while the link is up leaves the next Disconnect
// a disconnect.
TEST_F(MenuBarServerRoadTest, BesideTheRunningMainApplicationTheItemsDisconnectEndsTheLinkItsConnectMade) {
    QProcess application;
    asTheUser(application);
    application.setProcessChannelMode(QProcess::MergedChannels);
    const QString log = home.filePath(QStringLiteral("skerrylink.log"));
    application.setStandardOutputFile(log);
    application.start(QStringLiteral(SKERRYLINK_PATH), {});
    ASSERT_TRUE(application.waitForStarted(10000));
    const auto said = [&] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    };
    const auto stop = qScopeGuard([&] {
        application.terminate();
        if (!application.waitForFinished(10000)) application.kill();
        application.waitForFinished();
    });
    // The application is ready once its ground initialisation has opened the card.
    ASSERT_TRUE(until([&] { return said().find("autoConnect is") != std::string::npos; }, 90000)) << said();
    startServer();
    ASSERT_TRUE(offers(QStringLiteral("Connect..."), 30000)) << processEntry().label.toStdString() << said();
    ASSERT_TRUE(trayhost::click(item, QStringLiteral("Connect...")));
    ASSERT_TRUE(until([&] { return linkIsUp(); }, 90000)) << said() << road.daemon().output().toStdString();
    ASSERT_TRUE(offers(QStringLiteral("Disconnect..."), 30000)) << processEntry().label.toStdString();
    for (int opened = 0; opened < 3; ++opened) EXPECT_EQ(processEntry().label, QStringLiteral("Disconnect..."));

    ASSERT_TRUE(trayhost::click(item, QStringLiteral("Disconnect...")));
    ASSERT_TRUE(until([&] { return !linkIsUp(); }, 60000)) << said();
    EXPECT_TRUE(offers(QStringLiteral("Connect..."), 30000)) << processEntry().label.toStdString();
    // The application's connects and disconnects, as it logs their starts.
    const auto starts = [&](const char* operation) {
        const std::string text = said();
        long count = 0;
        for (size_t at = text.find(operation); at != std::string::npos; at = text.find(operation, at + 1)) ++count;
        return count;
    };
    EXPECT_EQ(starts("statusWillChange: 5\n"), 1) << said();
    EXPECT_EQ(starts("statusWillChange: 4\n"), 1) << said();
    const std::vector<std::string> lines = modem.simulator().Received();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "AT+CGDCONT=1,\"IP\",\"web.vodafone.de\""), 1)
        << "one connect initialisation: the Disconnect started no new connect\n"
        << said();
    EXPECT_FALSE(linkIsUp());
}

}  // namespace
