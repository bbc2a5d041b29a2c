// The information plug-ins as the host loads them from their bundles: identity, views built once,
// and the refresh timers that the status notifications start and stop.
#include "GuiTestApp.h"
#include "SerialClock/Clock.h"
#include "VTSKLAbstractPlugin.h"

#include <QLabel>
#include <QPluginLoader>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// What one bundle must report about itself, plus the object names of the widgets its view must
// contain. The tests run over the table below, so a new plug-in is covered by adding a row.
struct Identity {
    const char* bundle;
    const char* uuid;
    unsigned order;
    const char* title;
    const char* nib;
    QStringList outlets;
};

// clang-format off
const Identity plugins[] = {
    {"VTSKLPeriodsInfoPlugin", "9E2B86C0-FC70-11DA-820C-000A95C7CBF8", 50, "SKL Periods Statistics", "skl_periods_info",
     {"currentPeriodTime", "currentPeriodUp", "currentPeriodDown", "currentPeriodTotal", "lastPeriodTime", "lastPeriodUp",
      "lastPeriodDown", "lastPeriodTotal", "contentBox", "currentUpTitle", "currentDownTitle", "currentTotalTitle",
      "lastUpTitle", "lastDownTitle", "lastTotalTitle", "periodTitle"}},
    {"VTSKLActivityMonitorPlugin", "74F582C3-4FD5-4B79-8039-F0ADFF0267C9", 50, "SKL Activity Monitor", "sklactivitymonitor",
     {"contentBox", "curUploadSpeedTextField", "curDownSpeedTextField", "peakUploadSpeedTextField",
      "peakDownSpeedTextField", "activityControlView"}},
    {"VTSKLSignalInfoPlugin", "F8094CEC-DC0D-4DD1-8CDE-FCB593EF5C54", 0, "SKL Signal Info", "sklsignalinfo",
     {"providerTextField", "protocolTextField", "signalProgress", "contentBox", "networkImage", "deviceImage"}},
    {"VTSKLTimerPlugin", "95E2BEB2-6BB5-11DA-A6B4-0003939E0248", 100, "SKL Timer", "skltimermonitor",
     {"contentBox", "timeTextField", "upTextField", "downTextField", "totalTextField"}},
    {"VTSKLSessionInfoPlugin", "F5350BA8-FD1A-11DA-AB18-000A95C7CBF8", 100, "SKL Last Session Statistics", "skl_session_info",
     {"sessionTime", "sessionUp", "sessionDown", "sessionTotal", "upTitle", "downTitle", "totalTitle", "contentBox"}},
};
// clang-format on

VTSKLAbstractPlugin* load(const char* bundle) {
    // The bundle's name fills both places marked %1, the folder and the executable.
    const QString executable =
        QStringLiteral(SKL_INFO_PLUGINS_DIR "/%1.bundle/Contents/MacOS/%1").arg(QLatin1String(bundle));
    // The loader going out of scope does not unload the library, and loading it again yields the
    // same root object. The tests therefore share one instance of each plug-in, with the state
    // that earlier tests left in it.
    QPluginLoader loader(executable);
    QObject* root = loader.instance();
    EXPECT_TRUE(root) << loader.errorString().toStdString();
    EXPECT_EQ(loader.metaData().value(QStringLiteral("IID")).toString(), QStringLiteral(VTSKLPluginInterface_iid));
    // Null when loading failed or the root is of another class; the callers assert on it where
    // they need the object.
    return qobject_cast<VTSKLAbstractPlugin*>(root);
}

// The plug-ins and their windows live until the process ends, as in the host: no test closes them.
// The outlets that show figures (the others are titles).
bool isValueField(const QString& name) {
    // Goes by the end of the name: "sessionUp" and "timeTextField" match, while "currentUpTitle"
    // does not, although it contains "Up".
    for (const char* end : {"TextField", "Time", "Up", "Down", "Total"})
        if (name.endsWith(QLatin1String(end))) return true;
    return false;
}

class InfoPlugins : public ::testing::Test {
  protected:
    // The plug-ins create widgets, which need a running application object first.
    void SetUp() override { appkittest::guiApp(); }
};

TEST_F(InfoPlugins, EachBundleGivesItsIdentityAndBuildsItsViewOnce) {
    for (const Identity& id : plugins) {
        SCOPED_TRACE(id.bundle);
        VTSKLAbstractPlugin* plugin = load(id.bundle);
        ASSERT_TRUE(plugin);
        EXPECT_EQ(plugin->getUUID(), QUuid(QLatin1String(id.uuid)));
        EXPECT_EQ(plugin->getOrder(), id.order);
        EXPECT_EQ(plugin->getTitle(), QString::fromLatin1(id.title));
        EXPECT_EQ(plugin->getPluginVersion(), 8192u);
        // Order 0 picks out the signal plug-in, the one row that offers a service; the others must
        // report none.
        EXPECT_EQ(plugin->getServices(), id.order == 0 ? std::optional(QList<unsigned>{3}) : std::nullopt);
        auto* view = qobject_cast<QWidget*>(plugin->getMainView());
        ASSERT_TRUE(view);
        EXPECT_EQ(view->objectName(), "mainView");
        // The same pointer on a second call shows that the view is not built again.
        EXPECT_EQ(plugin->getMainView(), view);
        EXPECT_EQ(plugin->getMainWindow()->objectName(), QLatin1String(id.nib));
        EXPECT_EQ(view->parent(), plugin->getMainWindow());
        // Searched as QWidget and not QLabel, since the signal indicator and the content box are
        // outlets too.
        for (const QString& outlet : id.outlets) EXPECT_TRUE(view->findChild<QWidget*>(outlet)) << outlet.toStdString();
        // Without a connection the value fields are empty and their titles hidden.
        for (QLabel* label : view->findChildren<QLabel*>())
            if (label->objectName().endsWith(QLatin1String("Title")) && label->objectName() != "periodTitle") {
                // isHidden asks whether the label itself was hidden. A visibility test would pass
                // for any label here, because the window is not shown.
                EXPECT_TRUE(label->isHidden()) << label->objectName().toStdString();
            }
    }
}

// The refresh timers run on the suite's clock: exactly one after "connected", none after "disconnected".
TEST_F(InfoPlugins, ConnectedStartsOneRefreshTimerAndDisconnectedStopsIt) {
    const struct {
        const char* bundle;
        qint64 periodMs;
    } rows[] = {{"VTSKLPeriodsInfoPlugin", 2000}, {"VTSKLActivityMonitorPlugin", 2000}, {"VTSKLTimerPlugin", 1000}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bundle);
        VTSKLAbstractPlugin* plugin = load(row.bundle);
        ASSERT_TRUE(plugin);
        auto* view = qobject_cast<QWidget*>(plugin->getMainView());
        // A fresh clock for each row, made before the timer starts so that the timer runs on it.
        // Time moves only through Advance.
        serialclock::VirtualClock clock;
        plugin->statusDidChange(3, nullptr);
        // -1 means that nothing is due: type 3 must not start a timer.
        EXPECT_EQ(clock.NextDueIn(), -1);
        plugin->statusDidChange(4, nullptr);
        EXPECT_EQ(clock.NextDueIn(), row.periodMs);
        // Half a period passes before the second notice. With 2000 ms, an old timer left running
        // would be due in 1000, so a full 2000 afterwards proves both the restart and that there
        // is just one timer.
        clock.Advance(row.periodMs / 2);
        plugin->statusDidChange(4, nullptr);
        EXPECT_EQ(clock.NextDueIn(), row.periodMs);
        // Ticks without a connection change no field.
        clock.Advance(row.periodMs * 3);
        // After three whole periods the next tick is again a full period away, so the timer
        // repeats.
        EXPECT_EQ(clock.NextDueIn(), row.periodMs);
        for (QLabel* field : view->findChildren<QLabel*>())
            if (isValueField(field->objectName())) {
                EXPECT_EQ(field->text(), QString()) << field->objectName().toStdString();
            }
        plugin->statusDidChange(5, nullptr);
        EXPECT_EQ(clock.NextDueIn(), -1);
    }
}

TEST_F(InfoPlugins, TheHostsOrderIsActivityAndPeriodsBeforeTimerAndSession) {
    QList<VTSKLAbstractPlugin*> loaded;
    for (const Identity& id : plugins) loaded.append(load(id.bundle));
    // Two pairs share an order, 50 and 100. A stable sort keeps them as the table lists them,
    // which is why Periods comes before Activity Monitor and Timer before Last Session in the
    // expected list.
    std::stable_sort(loaded.begin(), loaded.end(), [](auto* a, auto* b) { return a->compareByOrder(*b) < 0; });
    QStringList titles;
    for (VTSKLAbstractPlugin* plugin : loaded) titles.append(*plugin->getTitle());
    EXPECT_EQ(titles, (QStringList{"SKL Signal Info", "SKL Periods Statistics", "SKL Activity Monitor", "SKL Timer",
                                   "SKL Last Session Statistics"}));
}

// Filled with the widest figures, no label overlaps another or cuts its text; the pictures go to
// the test's folder for a look.
TEST_F(InfoPlugins, FiguresFitTheirFieldsAndNothingOverlaps) {
    for (const Identity& id : plugins) {
        SCOPED_TRACE(id.bundle);
        VTSKLAbstractPlugin* plugin = load(id.bundle);
        auto* view = qobject_cast<QWidget*>(plugin->getMainView());
        const QList<QLabel*> labels = view->findChildren<QLabel*>();
        for (QLabel* label : labels) {
            // Picks the sample text by name: a time, a speed or a byte count. "timeTextField" is
            // named separately because it does not end in "Time".
            if (isValueField(label->objectName()))
                label->setText(label->objectName().endsWith(QLatin1String("Time")) ||
                                       label->objectName() == "timeTextField"
                                   ? QStringLiteral("1 day 23:59:59")
                               : label->objectName().contains(QLatin1String("Speed")) ? QStringLiteral("1023.99 MB/s")
                                                                                      : QStringLiteral("1023.99 MB"));
            // This label also counts as a value field, so the operator name replaces the byte
            // count set just above.
            if (label->objectName() == "providerTextField") label->setText(QStringLiteral("Vodafone.de"));
            // Hidden captions are shown as well, so that they appear in the picture beside their
            // figures.
            label->show();
        }
        for (QLabel* label : labels) {
            // Measured with the label's own font, so a larger one, like that of the timer's time
            // field, is judged by its real width.
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                << label->objectName().toStdString();
            EXPECT_TRUE(view->rect().contains(label->geometry())) << label->objectName().toStdString();
            // Geometry is relative to the parent, so only labels with the same parent can be
            // compared.
            for (QLabel* other : labels)
                if (other != label && other->parentWidget() == label->parentWidget()) {
                    // Touching edges are allowed: a label at 22 with height 14 covers 22 to 35 and
                    // does not meet one that starts at 36.
                    EXPECT_FALSE(label->geometry().intersects(other->geometry()))
                        << label->objectName().toStdString() << " " << other->objectName().toStdString();
                }
        }
        view->grab().save(QStringLiteral(SKL_BINARY_DIR "/UserInterfaceLayer/Plugins/%1.png").arg(id.bundle));
        // The sample texts must go, because the instance outlives this test and the timer test
        // expects empty value fields.
        for (QLabel* label : labels)
            if (isValueField(label->objectName()) || label->objectName() == "providerTextField") label->clear();
    }
}

}  // namespace
