// The menu-bar item on an X server with a tray host on the session bus: the item registers as a
// status notifier item, its exported menu offers "Connect...", choosing it starts the connector's
// own sequence, and our menu-bar server shows the extra natively and removes it again.
#include "ConnectorFixture.h"
#include "CoreMenuExtra.h"
#include "TestStatusNotifierWatcher.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QScreen>

#include <cstdlib>

namespace {

class TrayTest : public ConnectorFixture {
  protected:
    void SetUp() override {
        ASSERT_EQ(qgetenv("QT_QPA_PLATFORM").toStdString(), "xcb") << "needs an X server";
        ConnectorFixture::SetUp();
        ASSERT_TRUE(watcher.start(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS")));
    }
    void saveShot(const QImage& image, const char* name) {
        const QString folder = qEnvironmentVariable("SKL_SCREENSHOT_DIR");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        image.save(folder + "/" + name + ".png");
    }
    TestStatusNotifierWatcher watcher;
};

TEST_F(TrayTest, TheItemRegistersAndItsMenuConnects) {
    answerAsDaemon();
    startModem();
    storeCardProfile();
    makeExtra();
    ASSERT_TRUE(until([&] { return watcher.items().size() == 1; }, 10000)) << "the item registers with the host";
    const QString item = watcher.items().front();

    // The host asks for the menu as it opens it: its layout has the connect item.
    ASSERT_TRUE(trayhost::property(item, "Menu").contains("/MenuBar"));
    const QString layout = trayhost::openMenu(item);
    ASSERT_TRUE(layout.contains("'Connect...'")) << layout.toStdString();
    EXPECT_TRUE(layout.contains("'Show Connection Time'"));
    ASSERT_TRUE(trayhost::click(item, "Connect..."));
    ASSERT_TRUE(until([&] { return extra->display()->statusString().has_value(); }, 10000));
    EXPECT_TRUE(until([&] { return !extra->mobileConnector()->isBusy(); })) << "no daemon: the connect fails";
    EXPECT_TRUE(recorder.messages.isEmpty()) << "the item is the connector's delegate";
    EXPECT_EQ(extra->display()->statusString(), QStringLiteral("Connect Error..."));
    saveShot(extra->drawnView(), "menu-extra-error");
}

TEST_F(TrayTest, TheStatusWindowHangsUnderTheItemOrAtTheTopRight) {
    makeExtra();
    VTSKLPreferencesStorage::getInstance().setValue(true, QStringLiteral("ShowSKLStatusInMenuBar"));
    extra->operationDidStart(2);
    extra->statusDidChange(QStringLiteral("Core Init..."));
    extra->statusDidChangeEx(QStringLiteral("Accessing SIM Card..."));
    extra->operationProgress(0.08f);
    extra->operationProgress(0.8f);
    VTStatusWindow& window = extra->statusWindowController()->window();
    ASSERT_TRUE(until([&] { return window.isVisible() && !window.isAnimating(); }, 5000));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_LE(window.geometry().right(), screen.right());
    EXPECT_EQ(window.geometry().top(), screen.top()) << "the host gives no place: the top of the screen";
    QTest::qWait(300);
    saveShot(window.grab().toImage(), "status-window");
    saveShot(extra->drawnView(), "menu-extra-scrolling");
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(until([&] { return !window.isVisible(); }, 5000));
}

TEST_F(TrayTest, OurMenuBarServerShowsTheExtraNativelyUntilItIsRemoved) {
    ::setenv("SKL_MENUEXTRA_SERVER", SKL_MENUEXTRA_SERVER, 1);
    const QString bundle = QStringLiteral(SKL_MENU_EXTRA_BUNDLE);
    // As the installer tool asks for it: the bundle of this extra, loaded by the server.
    VTSKLMenuExtra(bundle)._sklMenuExtraLoadWithTimeout(20);
    ASSERT_TRUE(until([&] { return watcher.items().size() == 1; }, 20000)) << "the server's item shows";
    menuextra::MenuExtraRef ref;
    EXPECT_EQ(menuextra::CoreMenuExtraGetMenuExtra(VTSKLMenuExtra::kBundleIdentifier, &ref), menuextra::kMenuExtraOK);
    EXPECT_EQ(ref.bundleIdentifier, VTSKLMenuExtra::kBundleIdentifier);
    const QString entry = menuextra::autostartEntryPath(VTSKLMenuExtra::kBundleIdentifier);
    QFile autostart(entry);
    ASSERT_TRUE(autostart.open(QIODevice::ReadOnly)) << entry.toStdString();
    const QString text = QString::fromUtf8(autostart.readAll());
    EXPECT_TRUE(text.contains("Exec=\"" SKL_MENUEXTRA_SERVER "\" \"" + bundle + "\"")) << text.toStdString();

    // The device observer's status-item load then adds no item of its own.
    makeExtra();
    EXPECT_TRUE(extra->isSKLMenuExtraLoaded());
    EXPECT_EQ(menuextra::CoreMenuExtraAddMenuExtra(QUrl::fromLocalFile(bundle)), menuextra::kMenuExtraOK)
        << "a second add changes nothing";
    QTest::qWait(300);
    EXPECT_EQ(watcher.items().size(), 1);

    extra->removeSKLMenuExtra();
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_TRUE(until(
        [&] {
            return menuextra::CoreMenuExtraGetMenuExtra(VTSKLMenuExtra::kBundleIdentifier, &ref) ==
                   menuextra::kMenuExtraNotFound;
        },
        10000))
        << "the server has ended";
    EXPECT_FALSE(extra->isSKLMenuExtraLoaded());
    extra->removeSKLMenuExtra();  // an extra the menu bar no longer has: nothing happens
    EXPECT_FALSE(QFile::exists(entry));
    ::unsetenv("SKL_MENUEXTRA_SERVER");
}

}  // namespace
