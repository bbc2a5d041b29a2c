// The bundles of the build as the main application's plug-in locator finds and loads them.
#include "GuiTestApp.h"
#include "StandInSurfacesHost.h"
#include "VTSKLAbstractPlugin.h"
#include "VTSKLPluginLocator.h"
#include "VTSKLPluginsContainerManager.h"
#include "VTSKLPluginsContainerView.h"

#include <QLabel>
#include <QLocale>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const char* const kSignal = "F8094CEC-DC0D-4DD1-8CDE-FCB593EF5C54";
const char* const kPeriods = "9E2B86C0-FC70-11DA-820C-000A95C7CBF8";
const char* const kSession = "F5350BA8-FD1A-11DA-AB18-000A95C7CBF8";
const char* const kActivity = "74F582C3-4FD5-4B79-8039-F0ADFF0267C9";
const char* const kTimer = "95E2BEB2-6BB5-11DA-A6B4-0003939E0248";

// Copies a folder tree with its files' modes.
void copyTree(const QString& from, const QString& to) {
    // The iterator returns only what lies below from, so the top folder is made here.
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // path begins with from, so cutting that length leaves the part below it:
        // /a/T.bundle/Contents/MacOS/T becomes /Contents/MacOS/T, which is appended to the target.
        // Both folders are passed without a trailing slash.
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            ASSERT_TRUE(QFile::copy(path, target));
    }
}

TEST(PluginsInContainer, TheLocatorLoadsTheFiveBundlesInTheHostsOrder) {
    appkittest::guiApp();
    VTSKLPluginLocator locator;
    locator.addPlugInsLocation(QStringLiteral(SKL_INFO_PLUGINS_DIR));
    ASSERT_TRUE(locator.load());
    QList<unsigned> orders;
    QStringList titles;
    for (VTSKLAbstractPlugin* plugin : *locator.getIterator()) {
        orders.append(plugin->getOrder());
        titles.append(plugin->getTitle().value_or(QString()));
    }
    EXPECT_EQ(orders, (QList<unsigned>{0, 50, 50, 100, 100}));
    EXPECT_EQ(titles.first(), "SKL Signal Info");
    // The orders 50 and 100 occur twice, so only the first title has a settled place; the list is
    // compared sorted.
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"SKL Activity Monitor", "SKL Last Session Statistics", "SKL Periods Statistics",
                                   "SKL Signal Info", "SKL Timer"}));
    for (const char* uuid : {"9E2B86C0-FC70-11DA-820C-000A95C7CBF8", "F8094CEC-DC0D-4DD1-8CDE-FCB593EF5C54",
                             "74F582C3-4FD5-4B79-8039-F0ADFF0267C9", "95E2BEB2-6BB5-11DA-A6B4-0003939E0248",
                             "F5350BA8-FD1A-11DA-AB18-000A95C7CBF8"}) {
        VTSKLAbstractPlugin* plugin = locator.getPluginByUUID(QLatin1String(uuid));
        ASSERT_TRUE(plugin) << uuid;
        EXPECT_EQ(plugin->getPluginVersion(), 8192u);
        // Repeated calls have to give the same widget: the container places it, and the tests look
        // it up again through the plug-in.
        EXPECT_EQ(plugin->getMainView(), plugin->getMainView());
    }
}

TEST(PluginsInContainer, EachSurfaceShowsItsThreeViewsSideBySideInTheMainWindowsContainer) {
    appkittest::guiApp();
    VTSKLPluginLocator locator;
    locator.addPlugInsLocation(QStringLiteral(SKL_INFO_PLUGINS_DIR));
    ASSERT_TRUE(locator.load());
    QWidget window;
    // The window is declared first so that the container is destroyed before its parent; in the
    // other order the parent would delete an object that lives on the stack.
    VTSKLPluginsContainerView container(&window);
    container.resize(660, 150);
    plugintest::StandInSurfacesHost host(false);
    VTSKLPluginsContainerManager manager(&container, &host);
    manager.configure(&locator);
    // The main application's division: signal, period and last session while not connected;
    // signal, activity and timer while connected.
    const auto plugin = [&](const char* uuid) { return locator.getPluginByUUID(QLatin1String(uuid)); };
    for (const char* uuid : {kSignal, kPeriods, kSession})
        VTSKLPluginsContainerManager::dropPluginToSurface(plugin(uuid), 1);
    for (const char* uuid : {kSignal, kActivity, kTimer})
        VTSKLPluginsContainerManager::dropPluginToSurface(plugin(uuid), 2);

    // Checks the container right after a switch, without running the event loop, so
    // switchToSurface() has to have placed the views by the time it returns.
    const auto shown = [&](std::initializer_list<const char*> members) {
        // Filled in the locator's order and not in that of members, since that is the order of the
        // views from left to right.
        QList<QWidget*> expected;
        for (VTSKLAbstractPlugin* p : *locator.getIterator())
            for (const char* uuid : members)
                if (p == plugin(uuid)) expected.append(qobject_cast<QWidget*>(p->getMainView()));
        const QList<QWidget*> children = container.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        EXPECT_EQ(children.size(), 3);
        int x = 0;
        // Walks the views from left to right: x is 0, 220, 440 and ends at 660. Qt's y grows
        // downwards, so the container's height less the view's puts the view on the bottom edge.
        for (QWidget* view : expected) {
            EXPECT_EQ(view->parentWidget(), &container);
            EXPECT_EQ(view->geometry().topLeft(), QPoint(x, container.height() - view->height()))
                << view->objectName().toStdString();
            // QRect::right() is left + width - 1, so the last view ends at 659, which is just
            // width() - 1.
            EXPECT_LE(view->geometry().right(), container.width() - 1);
            x += view->width();
        }
        EXPECT_EQ(x, 660) << "three views of 220 fill the container";
        EXPECT_EQ(expected.first(), plugin(kSignal)->getMainView()) << "the signal comes first on both";
    };
    manager.switchToSurface(1, false);
    shown({kSignal, kPeriods, kSession});
    manager.switchToSurface(2, false);
    shown({kSignal, kActivity, kTimer});
    EXPECT_EQ(qobject_cast<QWidget*>(plugin(kPeriods)->getMainView())->parent(), plugin(kPeriods)->getMainWindow())
        << "a view of the other surface goes back to its plug-in's window";
    // The name expected while surface 2 is shown is that of surface 1.
    EXPECT_EQ(manager.testChangeSurface(), "pluginscontainer.Surface1");
}

TEST(PluginsInContainer, TitlesInTheUsersLanguage) {
    appkittest::guiApp();
    // Set before the bundles are loaded and their views asked for, so that texts chosen at that
    // point are the German ones.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    VTSKLPluginLocator locator;
    locator.addPlugInsLocation(QStringLiteral(SKL_INFO_PLUGINS_DIR));
    ASSERT_TRUE(locator.load());
    const auto title = [&](const char* uuid, const char* outlet) {
        auto* view = qobject_cast<QWidget*>(locator.getPluginByUUID(QLatin1String(uuid))->getMainView());
        const QLabel* label = view->findChild<QLabel*>(QLatin1String(outlet));
        // A missing label turns into a text that fails the comparison, not into a null
        // dereference.
        return label ? label->text() : QStringLiteral("(no outlet)");
    };
    EXPECT_EQ(title(kPeriods, "periodTitle"), "Verbrauch in diesem Zeitraum");
    EXPECT_EQ(title(kPeriods, "currentTotalTitle"), "Gesamt:");
    EXPECT_EQ(title(kSession, "upTitle"), "Hoch:");
    EXPECT_EQ(title(kActivity, "downCaption"), "Runter:");
    // The default locale holds for the whole process, and the first test expects English titles.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST(PluginsInContainer, ABundleTheGroupMayChangeIsRefused) {
    appkittest::guiApp();
    QTemporaryDir dir;
    const QString bundle = dir.path() + QStringLiteral("/VTSKLTimerPlugin.bundle");
    // Works on a copy, so the bundle the other tests load keeps its mode. The binary's 0775
    // differs from 0755 only in the group's write bit, which is what the refusal is about.
    copyTree(QStringLiteral(SKL_INFO_PLUGINS_DIR "/VTSKLTimerPlugin.bundle"), bundle);
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    ::chmod(QFile::encodeName(bundle + "/Contents/MacOS/VTSKLTimerPlugin").constData(), 0775);
    VTSKLPluginLocator locator;
    locator.addPlugInsLocation(dir.path());
    EXPECT_FALSE(locator.load());
    // After a failed load() the iterator can still be asked for; it just has nothing in it.
    EXPECT_TRUE(locator.getIterator()->isEmpty());
}

}  // namespace
