#pragma once
// A user of the menu-bar item in temporary folders: preferences, profile store, the folder
// where the main application's bundle is looked for (empty until a test lays one there), and a
// session bus of the test's own, so that bus names of tests side by side do not meet.
#include "GuiTestApp.h"
#include "PropertyList.h"
#include "TestSessionBus.h"
#include "VTPreferencesStorage.h"
#include "VTSKLMenuExtra.h"
#include "VTSKLProfilesManager.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

class MenuExtraFixture : public appkittest::GuiTest {
  protected:
    void SetUp() override {
        bus.start(QStringLiteral("dbus-daemon"), QStringList{busConfiguration(), "--nofork", "--print-address=1"});
        ASSERT_TRUE(bus.waitForStarted(5000));
        ASSERT_TRUE(bus.waitForReadyRead(10000));
        ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.readLine().trimmed().constData(), 1);
        bus.closeReadChannel(QProcess::StandardOutput);
        GuiTest::SetUp();
        ASSERT_TRUE(home.isValid());
        for (const char* folder : {"config", "data", "apps"}) QDir(home.path()).mkpath(folder);
        ::setenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8().constData(), 1);
        ::setenv("XDG_DATA_HOME", home.filePath("data").toUtf8().constData(), 1);
        ::setenv("SKL_APPLICATIONS", home.filePath("apps").toUtf8().constData(), 1);
        VTSKLPreferencesStorage::getInstance().load(VTSKLPreferencesStorage::fileName());
    }
    void TearDown() override {
        extra.reset();
        VTSKLProfilesManager::release(VTSKLProfilesManager::getInstance());
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "SKL_APPLICATIONS"}) ::unsetenv(name);
        GuiTest::TearDown();
    }
    // The bus's configuration: a session bus of this user.
    virtual QString busConfiguration() { return skltest::sessionBusConfiguration(); }
    // A main application's bundle with its application repository, as the finder finds it.
    void layMainApplication() {
        const QString bundle = home.filePath("apps/skerrylink.app");
        QDir(bundle).mkpath("Contents/Resources");
        fnd::PlistValue info = fnd::PlistValue::dictionary();
        info.set("CFBundleIdentifier", "veltrane.skerrylink");
        info.set("CFBundleExecutable", "skerrylink");
        writeFile(bundle + "/Contents/Info.plist", info.toXml());
        fnd::PlistValue skerrylink = fnd::PlistValue::dictionary();
        skerrylink.set("ApplicationType", 1);
        fnd::PlistValue repository = fnd::PlistValue::dictionary();
        repository.set("skerrylink", skerrylink);
        writeFile(bundle + "/Contents/Resources/app_repository.plist", repository.toXml());
    }
    static void writeFile(const QString& path, const std::string& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes.data(), qint64(bytes.size()));
    }
    // The preferences file as another program would read it now.
    std::optional<fnd::PlistValue> storedPreferences() const {
        return fnd::PlistValue::readFile(home.filePath("config/veltrane.skerrylink.plist").toStdString());
    }
    // The extra's bundle in an installation of its own, where no main application lies beside it.
    QString bundleWithoutMainApplication() {
        const QString resources = home.filePath("suite/skl_device_observer.app/Contents/Resources");
        QDir().mkpath(resources);
        QFile::link(QStringLiteral(SKL_MENU_EXTRA_BUNDLE), resources + "/VTSKLMenuExtra.menu");
        return resources + "/VTSKLMenuExtra.menu";
    }
    void makeExtra(const QString& bundle = QStringLiteral(SKL_MENU_EXTRA_BUNDLE)) {
        extra = std::make_unique<VTSKLMenuExtra>(bundle);
        extra->loadSKLMenuExtra();
        ASSERT_TRUE(extra->isSKLMenuExtraLoaded());
    }
    // Opens the menu as the tray would, and gives the item with that tag.
    QAction* opened(int tag) {
        QMenu* menu = extra->menu();
        if (!menu) return nullptr;
        emit menu->aboutToShow();
        return extra->controller()->itemWithTag(tag);
    }

    QProcess bus;
    QTemporaryDir home;
    std::unique_ptr<VTSKLMenuExtra> extra;
};
