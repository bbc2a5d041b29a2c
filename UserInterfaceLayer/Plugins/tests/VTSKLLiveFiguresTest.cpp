// The statistics plug-ins, loaded from their bundles, showing the daemon's snapshots of the
// connection's device: one request per refresh, figures in the fields, empty after disconnect.
#include "GuiTestApp.h"
#include "PluginTestSupport.h"
#include "RunLoop.h"
#include "SerialClock/Clock.h"
#include "VTConnection.h"
#include "VTConnectionManager.h"
#include "VTGraphicActivity.h"
#include "VTNetWorker.h"
#include "VTSKLAbstractPlugin.h"
#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"

#include <QLabel>
#include <QPluginLoader>

#include <gtest/gtest.h>

namespace {

const QByteArray kDevice = "HUAWEIMobile-Modem";

// start and stop are seconds on the scale of fnd::absoluteTimeGetCurrent(). A stop of 0 stands for
// a session still running, whose time counts up to now; with both set, the time is their
// difference, 1059 - 1000 = 59 s in the last-session test.
QByteArray snapshotReply(double start, double stop, uint64_t in, uint64_t out, float speedIn, float speedOut) {
    return plugintest::snapshotReply(kDevice, start, stop, in, out, speedIn, speedOut);
}

// The loader is a local, but its destructor does not unload the library, so the plug-in stays
// valid after the return. A bundle that cannot be loaded gives null, which the tests assert
// against. Loading the same bundle again yields the same instance, in whatever state it was left.
VTSKLAbstractPlugin* load(const char* bundle) {
    QPluginLoader loader(
        QStringLiteral(SKL_INFO_PLUGINS_DIR "/%1.bundle/Contents/MacOS/%1").arg(QLatin1String(bundle)));
    return qobject_cast<VTSKLAbstractPlugin*>(loader.instance());
}

class LiveFigures : public DaemonSocketTest {
  protected:
    // The application object comes first because the plug-ins' views are widgets. The XDG
    // variables are set before the profile and connection managers are asked for, so that paths
    // taken from them lie in the temporary home.
    void SetUp() override {
        appkittest::guiApp();
        DaemonSocketTest::SetUp();
        ASSERT_TRUE(home.isValid());
        ::setenv("XDG_DATA_HOME", home.path().toUtf8().constData(), 1);
        ::setenv("XDG_CONFIG_HOME", home.path().toUtf8().constData(), 1);
        VTSKLProfilesManager* profiles = VTSKLProfilesManager::getInstance();
        profile = profiles->open(QStringLiteral("Test"));
        profile->setDeviceName(QString::fromLatin1(kDevice));
        profiles->setDefault(*profile);
        VTConnectionManager::resetInstance();
        manager = VTConnectionManager::getInstance(2);
        ASSERT_TRUE(manager->addConnection(new VTConnection(*profiles->open())));
    }
    // Undoes SetUp from the connection back to the environment: the manager goes before the
    // profile its connection was built from, and the variables are unset last, so that a late
    // write still lands in the temporary home.
    void TearDown() override {
        VTConnectionManager::release(manager);
        VTConnectionManager::resetInstance();
        profile->close();
        VTSKLProfilesManager::release(VTSKLProfilesManager::getInstance());
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CONFIG_HOME");
        DaemonSocketTest::TearDown();
    }
    // step has to contain the call that makes the plug-in ask: a status change, update(), or a
    // clock advance that reaches the refresh timer.
    static uint16_t withDaemon(const QByteArray& reply, const std::function<void()>& step) {
        return plugintest::withDaemon(reply, step);
    }
    // field must be the object name of a QLabel below the main view. A null and an empty QString
    // compare equal, so comparing with QString() tests for an empty label.
    static QString text(VTSKLAbstractPlugin* plugin, const char* field) {
        return qobject_cast<QWidget*>(plugin->getMainView())->findChild<QLabel*>(QLatin1String(field))->text();
    }

    QTemporaryDir home;
    VTSKLProfile* profile = nullptr;
    VTConnectionManager* manager = nullptr;
};

TEST_F(LiveFigures, TheConnectionTimerShowsTimeAndBytesOfTheCurrentSession) {
    VTSKLAbstractPlugin* plugin = load("VTSKLTimerPlugin");
    ASSERT_TRUE(plugin);
    // Made before the status change so that the plug-in's refresh timer runs on it and fires in
    // Advance(), not by real time passing.
    serialclock::VirtualClock clock;
    const double start = fnd::absoluteTimeGetCurrent() - 3725;
    const QByteArray reply = snapshotReply(start, 0, 3000, 1024, 0, 0);
    // Status 4 is connected, 5 is disconnected. The change itself reads a snapshot, so it has to
    // run while the reply is being served.
    withDaemon(reply, [&] { plugin->statusDidChange(4, nullptr); });
    // The volumes at once, the time at the first tick.
    EXPECT_EQ(text(plugin, "upTextField"), copyReadableBytesString(1024));
    EXPECT_EQ(text(plugin, "downTextField"), copyReadableBytesString(3000));
    EXPECT_EQ(text(plugin, "totalTextField"), copyReadableBytesString(4024));
    EXPECT_EQ(text(plugin, "timeTextField"), QString());
    // Each figure under its caption, the captions only beside figures.
    QWidget* view = qobject_cast<QWidget*>(plugin->getMainView());
    const std::pair<const char*, const char*> captions[] = {
        {"upTitle", "Up:"}, {"downTitle", "Down:"}, {"totalTitle", "Total:"}};
    for (const auto& [title, caption] : captions) {
        EXPECT_EQ(text(plugin, title), QLatin1String(caption));
        // isHidden() and not isVisible(): the view is not on a screen here, so isVisible() would
        // be false for each label, whether or not the plug-in had hidden it.
        EXPECT_FALSE(view->findChild<QLabel*>(QLatin1String(title))->isHidden()) << title;
    }
    withDaemon(reply, [&] { clock.Advance(1000); });
    EXPECT_EQ(text(plugin, "timeTextField"), copyReadableTimeIntervalString(3725));
    // A daemon without a snapshot leaves the fields as they are.
    withDaemon(header(4, 12), [&] { clock.Advance(1000); });
    EXPECT_EQ(text(plugin, "timeTextField"), copyReadableTimeIntervalString(3725));
    plugin->statusDidChange(5, nullptr);
    for (const char* field : {"timeTextField", "upTextField", "downTextField", "totalTextField"})
        EXPECT_EQ(text(plugin, field), QString()) << field;
    for (const auto& [title, caption] : captions)
        EXPECT_TRUE(view->findChild<QLabel*>(QLatin1String(title))->isHidden()) << title;
    // -1 means that no timer is waiting, so the disconnect has stopped the refresh.
    EXPECT_EQ(clock.NextDueIn(), -1);
}

TEST_F(LiveFigures, TheActivityMonitorShowsSpeedsAndAddsGraphPoints) {
    VTSKLAbstractPlugin* plugin = load("VTSKLActivityMonitorPlugin");
    ASSERT_TRUE(plugin);
    auto* graph = qobject_cast<QWidget*>(plugin->getMainView())->findChild<VTGraphicActivity*>("activityControlView");
    serialclock::VirtualClock clock;
    plugin->statusDidChange(4, nullptr);
    // The byte counts are 1 and 1 so that a volume shown in place of a speed would not match 2048
    // or 0.
    withDaemon(snapshotReply(1000, 0, 1, 1, 2048, 0), [&] { clock.Advance(2000); });
    // Speeds per second, under the captions of the current speed and the peak.
    EXPECT_EQ(text(plugin, "curDownSpeedTextField"), copyReadableBytesString(2048) + "/s");
    EXPECT_EQ(text(plugin, "curUploadSpeedTextField"), copyReadableBytesString(0) + "/s");
    // The peak field is expected at 4096 for a single sample of 2048, so it does not simply repeat
    // the highest speed seen.
    EXPECT_EQ(text(plugin, "peakDownSpeedTextField"), copyReadableBytesString(4096) + "/s");
    EXPECT_EQ(text(plugin, "nowCaption"), "now");
    EXPECT_EQ(text(plugin, "peakCaption"), "peak");
    // last() needs a list that is not empty, hence the assertion. Graphic 1 takes the download
    // speed, graphic 2 the upload speed.
    ASSERT_FALSE(graph->getGraphic1().isEmpty());
    EXPECT_EQ(graph->getGraphic1().last(), 2048.0f);
    EXPECT_EQ(graph->getGraphic2().last(), 0.0f);
    plugin->statusDidChange(5, nullptr);
    for (const char* field :
         {"curDownSpeedTextField", "curUploadSpeedTextField", "peakDownSpeedTextField", "peakUploadSpeedTextField"})
        EXPECT_EQ(text(plugin, field), QString()) << field;
    EXPECT_TRUE(graph->getGraphic1().isEmpty());
    EXPECT_TRUE(graph->getGraphic2().isEmpty());
}

TEST_F(LiveFigures, LastSessionFallsBackToTheProfilesLastSession) {
    VTSKLAbstractPlugin* plugin = load("VTSKLSessionInfoPlugin");
    ASSERT_TRUE(plugin);
    // Without any session GUID nothing is asked and the fields stay empty.
    plugin->update();
    EXPECT_EQ(text(plugin, "sessionTime"), QString());
    // The stored GUID is what turns the next update() into a request. The reply helper takes no
    // GUID, so its value is not compared, only that having one brings figures.
    profile->setLastConnectionSessionGUID(QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"));
    withDaemon(snapshotReply(1000, 1059, 300, 200, 0, 0), [&] { plugin->update(); });
    EXPECT_EQ(text(plugin, "sessionTime"), copyReadableTimeIntervalString(59));
    EXPECT_EQ(text(plugin, "sessionUp"), copyReadableBytesString(200));
    EXPECT_EQ(text(plugin, "sessionDown"), copyReadableBytesString(300));
    EXPECT_EQ(text(plugin, "sessionTotal"), copyReadableBytesString(500));
}

// Three reads follow, by update(), by the timer and by the disconnect. The outgoing bytes differ
// each time (20, 70, 90), so a figure left over from an earlier read is noticed.
TEST_F(LiveFigures, PeriodStatisticsShowAllUsageBeforeTomorrowAndRefreshWhileConnected) {
    VTSKLAbstractPlugin* plugin = load("VTSKLPeriodsInfoPlugin");
    ASSERT_TRUE(plugin);
    auto* view = qobject_cast<QWidget*>(plugin->getMainView());
    serialclock::VirtualClock clock;
    // No period settings stored: all usage so far, one query, no last period.
    withDaemon(snapshotReply(1000, 4600, 10, 20, 0, 0), [&] { plugin->update(); });
    EXPECT_EQ(text(plugin, "currentPeriodTime"), copyReadableTimeIntervalString(3600));
    EXPECT_EQ(text(plugin, "currentPeriodUp"), copyReadableBytesString(20));
    EXPECT_EQ(text(plugin, "currentPeriodTotal"), copyReadableBytesString(30));
    EXPECT_FALSE(view->findChild<QLabel*>("currentUpTitle")->isHidden());
    EXPECT_EQ(text(plugin, "lastPeriodUp"), QString());
    EXPECT_TRUE(view->findChild<QLabel*>("lastUpTitle")->isHidden());
    plugin->statusDidChange(4, nullptr);
    withDaemon(snapshotReply(1000, 4601, 10, 70, 0, 0), [&] { clock.Advance(2000); });
    EXPECT_EQ(text(plugin, "currentPeriodUp"), copyReadableBytesString(70));
    // Disconnected: the timer stops and the current period is read once more.
    withDaemon(snapshotReply(1000, 4602, 10, 90, 0, 0), [&] { plugin->statusDidChange(5, nullptr); });
    EXPECT_EQ(text(plugin, "currentPeriodUp"), copyReadableBytesString(90));
    EXPECT_EQ(clock.NextDueIn(), -1);
}

}  // namespace
