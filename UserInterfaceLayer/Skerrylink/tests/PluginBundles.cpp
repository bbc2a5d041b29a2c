/*
 * Looks a test plug-in up by name in a list fixed at build time and copies it into a new bundle
 * tree, beside an Info.plist naming it as the executable; failures are reported to the running
 * test without ending the layout.
 */
#include "PluginBundles.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace surfacetest {

namespace {
QString pluginFile(const QString& plugin) {
    // With "a=/x/a.so,b=/x/b=1.so", "b" gives "/x/b=1.so": the path runs to the entry's end, so it
    // may hold "=" but no comma.
    for (const QString& entry : QStringLiteral(SURFACE_TEST_PLUGINS).split(QLatin1Char(',')))
        if (entry.section(QLatin1Char('='), 0, 0) == plugin) return entry.section(QLatin1Char('='), 1);
    ADD_FAILURE() << "no test plug-in " << plugin.toStdString();
    return {};
}
}  // namespace

void makeFolder(const QString& folder) {
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

QString makeBundle(const QString& folder, const QString& bundleName, const QString& plugin) {
    const QString bundle = folder + QLatin1Char('/') + bundleName + QStringLiteral(".bundle");
    // Level by level, since makeFolder sets the mode of the last folder only; "" is the bundle
    // itself.
    for (const char* part : {"", "/Contents", "/Contents/MacOS"}) makeFolder(bundle + QLatin1String(part));
    const QString executable = bundle + QStringLiteral("/Contents/MacOS/") + bundleName;
    // QFile::copy does not overwrite, so laying out the same bundle twice in one folder fails
    // here.
    EXPECT_TRUE(QFile::copy(pluginFile(plugin), executable));
    ::chmod(QFile::encodeName(executable).constData(), 0755);
    QFile info(bundle + QStringLiteral("/Contents/Info.plist"));
    EXPECT_TRUE(info.open(QIODevice::WriteOnly));
    info.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                              "<key>CFBundleExecutable</key><string>%1</string></dict></plist>\n")
                   .arg(bundleName)
                   .toUtf8());
    return bundle;
}

}  // namespace surfacetest
