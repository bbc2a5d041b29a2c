// The statistics plug-ins on a real connection: the simulated modem brought up through the kit,
// connected through the client framework, the daemon, the PPP controller and the fake pppd in a
// private network namespace, traffic injected into the link; the figures shown against the
// daemon's live row and the session rows it stored (read with the sqlite3 shell).
#include "EventWait.h"
#include "GuiTestApp.h"
#include "LinkedModem.h"
#include "QtBusThread.h"
#include "RoadFixture.h"
#include "VTConnection.h"
#include "VTConnectionManager.h"
#include "VTGraphicActivity.h"
#include "VTNetStatistic.h"
#include "VTNetWorker.h"
#include "VTRegistrationCore.h"
#include "VTSKLAbstractPlugin.h"
#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPluginLoader>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

VTSKLAbstractPlugin* load(const char* bundle) {
    QPluginLoader loader(
        QStringLiteral(SKL_INFO_PLUGINS_DIR "/%1.bundle/Contents/MacOS/%1").arg(QLatin1String(bundle)));
    return qobject_cast<VTSKLAbstractPlugin*>(loader.instance());
}

QString text(VTSKLAbstractPlugin* plugin, const char* field) {
    return qobject_cast<QWidget*>(plugin->getMainView())->findChild<QLabel*>(QLatin1String(field))->text();
}

// The last event of a kit operation run to its end, 0 when it sent none.
int lastEvent(const std::vector<int>& events) { return events.empty() ? 0 : events.back(); }

// The one row of a query of the sqlite3 shell, fields split at "|".
QStringList sqliteRow(const QString& file, const QString& sql) {
    QProcess shell;
    shell.start("sqlite3", {"-readonly", "-cmd", ".timeout 5000", file, sql});
    shell.waitForFinished(10000);
    const QByteArray errors = shell.readAllStandardError();
    if (!errors.isEmpty()) ADD_FAILURE() << "sqlite3: " << errors.toStdString();
    return QString::fromUtf8(shell.readAllStandardOutput()).trimmed().split('|');
}

class PluginsOnTheRoad : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!RoadFixture::enterNetworkNamespace()) GTEST_SKIP() << "needs root for a private network namespace";
        appkittest::guiApp();
        skltest::startQtBusThread();
        ASSERT_TRUE(home.isValid());
        ::setenv("XDG_DATA_HOME", home.path().toUtf8().constData(), 1);
        ::setenv("XDG_CONFIG_HOME", home.path().toUtf8().constData(), 1);
        ASSERT_TRUE(modem.start(road.root(), [](modemsim::Personality& card) { card.sim = "READY"; }));
        // Slices stored every second, limits checked twice a second.
        ASSERT_TRUE(road.start({"-f", "-M", "-S", "-d", "-t", "0.5", "-T", "1"}))
            << road.daemon().output().toStdString();
        storeCardProfile();
    }
    void TearDown() override {
        for (VTSKLAbstractPlugin* plugin : {timer, activity})
            if (plugin) plugin->statusDidChange(5, nullptr);
        VTConnectionManager::release(VTConnectionManager::getInstance(0));
        VTSKLProfilesManager::release(VTSKLProfilesManager::getInstance());
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_DATA_HOME");
    }

    QTemporaryDir home;
    LinkedModem modem;
    RoadFixture road;
    VTSKLAbstractPlugin* timer = nullptr;
    VTSKLAbstractPlugin* activity = nullptr;
};

TEST_F(PluginsOnTheRoad, FiguresOfTheLinkWhileConnectedAndOfTheStoredRowsAfter) {
    VTConnectionManager* manager = VTConnectionManager::getInstance(1);
    ASSERT_EQ(manager->init(nullptr, nullptr), 1);
    VTConnection& connection = *manager->getConnection();
    ASSERT_EQ(lastEvent(kitOperationEvents(
                  [&](auto callback, void* context) { connection.startGroundInit(callback, context); })),
              7);
    ASSERT_EQ(lastEvent(kitOperationEvents(
                  [&](auto callback, void* context) { connection.startConnectInit(callback, context); })),
              7);
    ASSERT_TRUE(connection.acquireGsmLock(0.01, true));
    ASSERT_TRUE(connection.connect2()) << connection.getErrorCode() << " " << road.daemon().output().toStdString();
    ASSERT_TRUE(processEventsUntil([&] { return connection.isConnected() == 2; }, 20000))
        << road.daemon().output().toStdString();
    const std::optional<QString> guid = connection.getSessionGUID();
    ASSERT_TRUE(guid && !guid->isEmpty());

    timer = load("VTSKLTimerPlugin");
    activity = load("VTSKLActivityMonitorPlugin");
    VTSKLAbstractPlugin* session = load("VTSKLSessionInfoPlugin");
    VTSKLAbstractPlugin* periods = load("VTSKLPeriodsInfoPlugin");
    ASSERT_TRUE(timer && activity && session && periods);
    timer->statusDidChange(4, nullptr);
    activity->statusDidChange(4, nullptr);
    auto* graph = qobject_cast<QWidget*>(activity->getMainView())->findChild<VTGraphicActivity*>("activityControlView");
    // Traffic while the activity monitor samples the link's speed, until its graph shows it.
    QElapsedTimer pace;
    pace.start();
    EXPECT_TRUE(processEventsUntil(
        [&] {
            if (pace.elapsed() >= 250) {
                road.traffic().sendIn(8000);
                pace.restart();
            }
            const QList<float>& points = graph->getGraphic1();
            return !points.isEmpty() && *std::max_element(points.begin(), points.end()) > 0;
        },
        30000))
        << "the activity graph got a point of the traffic";
    ASSERT_TRUE(road.traffic().sendIn(120000));

    // The timer's volumes follow the daemon's live row of the link once the traffic has passed.
    const auto liveIn = [&]() -> uint64_t {
        QByteArray* live = readCurrentSessionStaticsticsShapshot(LinkedModem::kDevice.toUtf8().constData());
        if (!live) return 0;
        const uint64_t in = readTotalIn(live);
        releaseDataHandler(live);
        return in;
    };
    ASSERT_TRUE(processEventsUntil(
        [&] {
            const uint64_t in = liveIn();
            return in >= 120000 && text(timer, "downTextField") == copyReadableBytesString(double(in));
        },
        30000))
        << text(timer, "downTextField").toStdString() << " / " << liveIn();
    EXPECT_FALSE(text(timer, "timeTextField").isEmpty());
    EXPECT_FALSE(text(activity, "peakDownSpeedTextField").isEmpty());

    EXPECT_TRUE(connection.disconnect()) << connection.getErrorCode();
    timer->statusDidChange(5, nullptr);
    activity->statusDidChange(5, nullptr);
    for (const char* field : {"timeTextField", "upTextField", "downTextField", "totalTextField"})
        EXPECT_EQ(text(timer, field), QString()) << field;
    EXPECT_EQ(text(activity, "curDownSpeedTextField"), QString());
    EXPECT_TRUE(graph->getGraphic1().isEmpty());

    // The stored rows of the session, as the daemon's store holds them.
    const QString file = road.root() + QStringLiteral("/var/vtnetmgr/root_0.vtnetdb");
    const QString sums = QStringLiteral(
                             "SELECT MIN(STARTTIME), MAX(STOPTIME), SUM(TOTALBYTESIN), SUM(TOTALBYTESOUT) FROM "
                             "SESSIONTABLE WHERE SESSIONID = '%1';")
                             .arg(*guid);
    VTSKLProfile* profile = VTSKLProfilesManager::getInstance()->open();
    profile->setLastConnectionSessionGUID(*guid);
    profile->close();
    // The daemon stores the session's last slice once the link has ended: the figures and the
    // rows are compared until both have settled on it.
    QStringList row, shown, all;
    const auto settled = [&] {
        session->update();
        periods->update();
        row = QFileInfo::exists(file) ? sqliteRow(file, sums) : QStringList();
        all = QFileInfo::exists(file)
                  ? sqliteRow(file, "SELECT SUM(TOTALBYTESIN), SUM(TOTALBYTESOUT) FROM SESSIONTABLE;")
                  : QStringList();
        if (row.size() != 4 || all.size() != 2 || row[2].toULongLong() < 120000) return false;
        const double in = row[2].toDouble(), out = row[3].toDouble();
        shown = QStringList{text(session, "sessionTime"),       text(session, "sessionDown"),
                            text(session, "sessionUp"),         text(session, "sessionTotal"),
                            text(periods, "currentPeriodDown"), text(periods, "currentPeriodTotal")};
        return shown == QStringList{copyReadableTimeIntervalString(row[1].toDouble() - row[0].toDouble()),
                                    copyReadableBytesString(in),
                                    copyReadableBytesString(out),
                                    copyReadableBytesString(in + out),
                                    copyReadableBytesString(all[0].toDouble()),
                                    copyReadableBytesString(all[0].toDouble() + all[1].toDouble())};
    };
    EXPECT_TRUE(processEventsUntil(settled, 30000))
        << "rows " << row.join('|').toStdString() << ", all " << all.join('|').toStdString() << ", shown "
        << shown.join('|').toStdString();
    EXPECT_EQ(all, (QStringList{row.value(2), row.value(3)})) << "the one session is all usage so far";
}

}  // namespace
