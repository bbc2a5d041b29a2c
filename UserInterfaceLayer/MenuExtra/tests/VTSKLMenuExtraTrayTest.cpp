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
        if (qgetenv("QT_QPA_PLATFORM") != "xcb") GTEST_SKIP() << "needs an X server";
        ConnectorFixture::SetUp();
        ASSERT_TRUE(watcher.start(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS")));
    }
    // Runs a bus command to its end without blocking this thread's bus connection.
    static QString busctl(const QStringList& arguments) {
        QProcess p;
        p.start(QStringLiteral("gdbus"), arguments);
        if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000)) p.kill();
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    }
    static QString itemService(const QString& registered) { return registered.section('/', 0, 0); }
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
    makeProfile();
    makeExtra();
    ASSERT_TRUE(until([&] { return watcher.items().size() == 1; }, 10000)) << "the item registers with the host";
    const QString service = itemService(watcher.items().front());

    // The host asks for the menu as it opens it: its layout has the connect item.
    const QString menuPath =
        busctl({"call", "--session", "--dest", service, "--object-path", "/StatusNotifierItem", "--method",
                "org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierItem", "Menu"});
    ASSERT_TRUE(menuPath.contains("/MenuBar")) << menuPath.toStdString();
    busctl({"call", "--session", "--dest", service, "--object-path", "/MenuBar", "--method",
            "com.canonical.dbusmenu.AboutToShow", "0"});
    const QString layout = busctl({"call", "--session", "--dest", service, "--object-path", "/MenuBar", "--method",
                                   "com.canonical.dbusmenu.GetLayout", "0", "int32 -1", "@as []"});
    ASSERT_TRUE(layout.contains("'Connect...'")) << layout.toStdString();
    EXPECT_TRUE(layout.contains("'Show Connection Time'"));

    // The host's click on the item: it is the one of the connect item in the layout.
    const QRegularExpression connectItem(QStringLiteral("\\((\\d+), \\{[^}]*'label': <'Connect...'>"));
    const QRegularExpressionMatch match = connectItem.match(layout);
    ASSERT_TRUE(match.hasMatch()) << layout.toStdString();
    const QString clicked = busctl({"call", "--session", "--dest", service, "--object-path", "/MenuBar", "--method",
                                    "com.canonical.dbusmenu.Event", match.captured(1), "clicked", "<0>", "0"});
    EXPECT_TRUE(clicked.contains("()")) << clicked.toStdString();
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
    ::unsetenv("SKL_MENUEXTRA_SERVER");
}

}  // namespace
