// The five plug-ins in the main window's container as a person sees them, with live figures:
// the signal of skl-modemsim's card through the GSM device kit, the statistics from the daemon's
// snapshots. Every shown text fits its field and no two fields of a view overlap; with
// SKL_SCREENSHOT_DIR set, both surfaces are kept there to be looked at.
#include "EventWait.h"
#include "GuiTestApp.h"
#include "ModemSimulator.h"
#include "Personality.h"
#include "Pixels.h"
#include "PluginTestSupport.h"
#include "RunLoop.h"
#include "SerialClock/Clock.h"
#include "StandInSurfacesHost.h"
#include "VTConnection.h"
#include "VTConnectionManager.h"
#include "VTNetWorker.h"
#include "VTSKLAbstractPlugin.h"
#include "VTSKLPluginLocator.h"
#include "VTSKLPluginsContainerManager.h"
#include "VTSKLPluginsContainerView.h"
#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The profile, the daemon's snapshots and the dev/cu. link of the simulated modem use this one
// name, so that they refer to the same device.
const QString kDevice = QStringLiteral("SierraAC881-Modem");

// Fixes the device name, so that a test line gives just times, byte counts and speeds. A stop of 0
// is passed for a connection that still runs, a real stop time for one that has ended.
QByteArray snapshot(double start, double stop, uint64_t in, uint64_t out, float speedIn, float speedOut) {
    return plugintest::snapshotReply(kDevice.toLatin1(), start, stop, in, out, speedIn, speedOut);
}

using plugintest::withDaemon;

// Keeps the messages in the order they arrive, as text such as "will 3" and "did 3", so that a
// test can wait for one of them.
struct StatusRecorder : VTSKLCommProtocol {
    QStringList messages;
    void statusWillChange(unsigned type, QObject*) override { messages.append(QStringLiteral("will %1").arg(type)); }
    void statusDidChange(unsigned type, QObject*) override { messages.append(QStringLiteral("did %1").arg(type)); }
};

// Does nothing when the variable is unset or empty, so an ordinary run leaves no pictures behind.
// A picture that cannot be saved fails the test but does not end it.
void keep(QWidget& window, const QString& name) {
    const QString folder = qEnvironmentVariable("SKL_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    // On xcb the picture is taken from the screen, elsewhere the widget is rendered into a pixmap.
    const QImage shot =
        QGuiApplication::platformName() == QStringLiteral("xcb") ? shownOnScreen(window) : window.grab().toImage();
    EXPECT_TRUE(shot.save(QDir(folder).filePath(name)));
}

// Each shown text of the view fits its field, and no two shown fields overlap.
void expectReadable(QWidget* view) {
    // Visibility is asked relative to the view, so a hidden ancestor of the view does not empty
    // the list. Labels without text and picture are left out, because they show nothing that could
    // collide.
    QList<QLabel*> shown;
    for (QLabel* label : view->findChildren<QLabel*>())
        if (label->isVisibleTo(view) && (!label->text().isEmpty() || !label->pixmap().isNull())) shown << label;
    for (QLabel* label : shown) {
        if (!label->text().isEmpty())
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                << view->objectName().toStdString() << "/" << label->objectName().toStdString() << ": "
                << label->text().toStdString();
        // A label's geometry is in its parent's coordinates, so this check and the next suppose
        // labels placed directly in the view.
        EXPECT_TRUE(view->rect().contains(label->geometry())) << label->objectName().toStdString();
    }
    // Starting j at i + 1 compares a pair once and no label with itself. Neighbours that just
    // touch pass: a field at x 0 with width 10 does not intersect one at x 10.
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                << shown[i]->objectName().toStdString() << " and " << shown[j]->objectName().toStdString();
}

// Puts the default profile, one connection and a simulated card on top of the daemon socket
// fixture. SetUp builds them in order of dependence, and TearDown takes them apart with the
// plug-ins first.
class PluginsOnScreen : public DaemonSocketTest {
  protected:
    void SetUp() override {
        appkittest::guiApp();
        DaemonSocketTest::SetUp();
        // The settings folders must be usable before the environment points there and the profiles
        // manager is asked for its instance.
        ASSERT_TRUE(home.isValid());
        ::setenv("XDG_DATA_HOME", home.path().toUtf8().constData(), 1);
        ::setenv("XDG_CONFIG_HOME", home.path().toUtf8().constData(), 1);
        QDir(root_.path()).mkpath(QStringLiteral("run/lock"));
        // The link to the modem is made in this folder at the end of SetUp, and QFile::link does
        // not create missing folders.
        QDir(root_.path()).mkpath(QStringLiteral("dev"));
        VTSKLProfilesManager* profiles = VTSKLProfilesManager::getInstance();
        // Stays open for the whole test, which later sets the last session's GUID through it;
        // TearDown closes it.
        profile = profiles->open(QStringLiteral("Test"));
        profile->setDeviceName(kDevice);
        // The test later expects a device picture for this id.
        profile->setDeviceId(5059);
        profiles->setDefault(*profile);
        // Drops an instance left from before, so that the one fetched next starts fresh.
        VTConnectionManager::resetInstance();
        manager = VTConnectionManager::getInstance(2);
        // The connection takes the profile opened without a name, so the default has to be set
        // first.
        ASSERT_TRUE(manager->addConnection(new VTConnection(*profiles->open())));
        modemsim::Personality card = modemsim::Personality::Load(modemsim::Personality::Find("sierra"));
        // Without messages sent unasked, the simulator just answers what it is asked.
        card.unsolicited.clear();
        card.csq = "25,99";
        sim = std::make_unique<modemsim::ModemSimulator>(std::move(card));
        sim->Start();
        // The simulator must be started first, since the link points to the terminal path it
        // gives.
        ASSERT_TRUE(QFile::link(QString::fromStdString(sim->SlavePath()), root_.path() + "/dev/cu." + kDevice));
    }
    void TearDown() override {
        // The plug-ins stop first, while the modem and the managers they may still use exist. The
        // list is empty when the test ended before loading them.
        for (VTSKLAbstractPlugin* plugin : loaded) plugin->stop();
        if (sim) sim->Stop();
        VTConnectionManager::release(manager);
        VTConnectionManager::resetInstance();
        profile->close();
        VTSKLProfilesManager::release(VTSKLProfilesManager::getInstance());
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CONFIG_HOME");
        DaemonSocketTest::TearDown();
    }

    QTemporaryDir home;
    VTSKLProfile* profile = nullptr;
    VTConnectionManager* manager = nullptr;
    std::unique_ptr<modemsim::ModemSimulator> sim;
    // Filled by the test as soon as the plug-ins are found, so that TearDown stops them also after
    // a failed assertion.
    QList<VTSKLAbstractPlugin*> loaded;
};

// Feeds the five plug-ins first, then places them in a container and checks one surface after the
// other. The expected texts come from the same formatting helpers as the program's, so the figures
// are tested and not their style.
TEST_F(PluginsOnScreen, BothSurfacesWithLiveFigures) {
    VTSKLPluginLocator locator;
    locator.addPlugInsLocation(QStringLiteral(SKL_INFO_PLUGINS_DIR));
    ASSERT_TRUE(locator.load());
    const auto plugin = [&](const char* uuid) { return locator.getPluginByUUID(QLatin1String(uuid)); };
    VTSKLAbstractPlugin* signal = plugin("F8094CEC-DC0D-4DD1-8CDE-FCB593EF5C54");
    VTSKLAbstractPlugin* periods = plugin("9E2B86C0-FC70-11DA-820C-000A95C7CBF8");
    VTSKLAbstractPlugin* session = plugin("F5350BA8-FD1A-11DA-AB18-000A95C7CBF8");
    VTSKLAbstractPlugin* activity = plugin("74F582C3-4FD5-4B79-8039-F0ADFF0267C9");
    VTSKLAbstractPlugin* timer = plugin("95E2BEB2-6BB5-11DA-A6B4-0003939E0248");
    // One check for the five pointers, as the lines below use them without asking again.
    ASSERT_TRUE(signal && periods && session && activity && timer);
    loaded = {signal, periods, session, activity, timer};

    // The card's signal through the kit, on the program's clock; roaming, as the card is.
    StatusRecorder host;
    signal->setDelegate(&host);
    signal->update();
    // The answer comes through the event loop, so the loop has to run until the second status
    // message arrives or the time is up.
    ASSERT_TRUE(processEventsUntil([&] { return host.messages.contains(QStringLiteral("did 3")); }, 20000));

    // Made after the signal's answer has come; from here on the test moves the time forward
    // itself.
    serialclock::VirtualClock clock;
    const double now = fnd::absoluteTimeGetCurrent();
    // The activity of the last eight seconds, then the connection's time and volumes.
    activity->statusDidChange(4, nullptr);
    // Four steps of 2000 ms make the eight seconds. The last speed, 397000, is the one the
    // download field must show later.
    for (float speed : {183000.0f, 412000.0f, 251000.0f, 397000.0f})
        withDaemon(snapshot(now - 3725, 0, 48213544, 3113042, speed, speed / 9), [&] { clock.Advance(2000); });
    withDaemon(snapshot(now - 3725, 0, 48213544, 3113042, 0, 0), [&] { timer->statusDidChange(4, nullptr); });
    // This step of 1000 ms is shorter than the activity's 2000 ms steps, and the activity view is
    // still expected to show 397000 and not the 0 of this snapshot.
    withDaemon(snapshot(now - 3725, 0, 48213544, 3113042, 0, 0), [&] { clock.Advance(1000); });
    // The period so far and the last session.
    withDaemon(snapshot(now - 86400 * 9, now, 1288490188, 104857600, 0, 0), [&] { periods->update(); });
    // Set before the session plug-in updates. The session below runs from 7200 to 5381 seconds
    // ago, which is 1819 seconds.
    profile->setLastConnectionSessionGUID(QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"));
    withDaemon(snapshot(now - 7200, now - 5381, 92274688, 7340032, 0, 0), [&] { session->update(); });

    QWidget window;
    window.setWindowTitle(QStringLiteral("Skerrylink"));
    window.resize(660, 150);
    // A child on the stack must be declared after its parent: it is then destroyed first and
    // leaves the window, which would otherwise delete it too.
    VTSKLPluginsContainerView container(&window);
    container.setGeometry(0, 0, 660, 150);
    plugintest::StandInSurfacesHost surfaces(true);
    VTSKLPluginsContainerManager containerManager(&container, &surfaces);
    containerManager.configure(&locator);
    // The signal plug-in is dropped on both surfaces, the others on one each: surface 1 is the
    // view without a connection, surface 2 the one with it.
    for (VTSKLAbstractPlugin* p : {signal, periods, session}) VTSKLPluginsContainerManager::dropPluginToSurface(p, 1);
    for (VTSKLAbstractPlugin* p : {signal, activity, timer}) VTSKLPluginsContainerManager::dropPluginToSurface(p, 2);
    window.show();
    // The pictures may be taken from the screen, so the window has to be shown there first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const auto view = [](VTSKLAbstractPlugin* p) { return qobject_cast<QWidget*>(p->getMainView()); };
    const auto text = [&](VTSKLAbstractPlugin* p, const char* field) {
        // The field must exist in the view: the result of the search is used without a check.
        return view(p)->findChild<QLabel*>(QLatin1String(field))->text();
    };
    containerManager.switchToSurface(2, false);
    // Lets pending events run, so that the texts and positions read next are those of the new
    // surface.
    QTest::qWait(50);
    // 3725 seconds is the distance between the snapshot's start and now, 1 hour, 2 minutes and 5
    // seconds.
    EXPECT_EQ(text(timer, "timeTextField"), copyReadableTimeIntervalString(3725));
    EXPECT_EQ(text(activity, "curDownSpeedTextField"), copyReadableBytesString(397000) + "/s");
    EXPECT_EQ(text(signal, "providerTextField"), "TMO D");
    EXPECT_FALSE(view(signal)->findChild<QLabel*>(QStringLiteral("deviceImage"))->pixmap().isNull());
    EXPECT_FALSE(view(signal)->findChild<QLabel*>(QStringLiteral("networkImage"))->pixmap().isNull());
    for (VTSKLAbstractPlugin* p : {signal, activity, timer}) expectReadable(view(p));
    keep(window, QStringLiteral("plugins-connected.png"));

    containerManager.switchToSurface(1, false);
    QTest::qWait(50);
    EXPECT_EQ(text(session, "sessionTime"), copyReadableTimeIntervalString(1819));
    // The total is both directions together: 1288490188 + 104857600 = 1393347788 bytes.
    EXPECT_EQ(text(periods, "currentPeriodTotal"), copyReadableBytesString(1288490188ull + 104857600ull));
    for (VTSKLAbstractPlugin* p : {signal, periods, session}) expectReadable(view(p));
    keep(window, QStringLiteral("plugins-not-connected.png"));
}

}  // namespace
