// The bundles of the build as the main application's plug-in locator finds and loads them.
#include "GuiTestApp.h"
#include "VTSKLPluginLocator.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Copies a folder tree with its files' modes.
void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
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
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"SKL Activity Monitor", "SKL Last Session Statistics", "SKL Periods Statistics",
                                   "SKL Signal Info", "SKL Timer"}));
    for (const char* uuid : {"9E2B86C0-FC70-11DA-820C-000A95C7CBF8", "F8094CEC-DC0D-4DD1-8CDE-FCB593EF5C54",
                             "74F582C3-4FD5-4B79-8039-F0ADFF0267C9", "95E2BEB2-6BB5-11DA-A6B4-0003939E0248",
                             "F5350BA8-FD1A-11DA-AB18-000A95C7CBF8"}) {
        VTSKLAbstractPlugin* plugin = locator.getPluginByUUID(QLatin1String(uuid));
        ASSERT_TRUE(plugin) << uuid;
        EXPECT_EQ(plugin->getPluginVersion(), 8192u);
        EXPECT_EQ(plugin->getMainView(), plugin->getMainView());
    }
}

TEST(PluginsInContainer, ABundleTheGroupMayChangeIsRefused) {
    appkittest::guiApp();
    QTemporaryDir dir;
    const QString bundle = dir.path() + QStringLiteral("/VTSKLTimerPlugin.bundle");
    copyTree(QStringLiteral(SKL_INFO_PLUGINS_DIR "/VTSKLTimerPlugin.bundle"), bundle);
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    ::chmod(QFile::encodeName(bundle + "/Contents/MacOS/VTSKLTimerPlugin").constData(), 0775);
    VTSKLPluginLocator locator;
    locator.addPlugInsLocation(dir.path());
    EXPECT_FALSE(locator.load());
    EXPECT_TRUE(locator.getIterator()->isEmpty());
}

}  // namespace
