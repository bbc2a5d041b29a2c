// The menu-extra tool with our menu-bar server on a private session bus, in a temporary system
// root (its suite.conf names the bundle) and home (the autostart entry).
#include "PrivateSessionBus.h"
#include "TestStatusNotifierWatcher.h"

#include <QCoreApplication>

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Serves as both the bus name and the interface name in the calls below.
const char* const kServer = "veltrane.MenuExtraServer";

// Gives each test its own session bus, system root and configuration folder, passed to the tool
// through its environment. A test sets the bundle path, runs the tool as a process, and then asks
// the server over the bus what it has loaded.
class MenuExtraTool : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(bus_.start());
        environment_ = bus_.environment();
        environment_.insert("SKL_ROOT", dir_.path() + "/root");
        environment_.insert("XDG_CONFIG_HOME", dir_.path() + "/config");
        environment_.insert("SKL_MENUEXTRA_SERVER", SKL_MENUEXTRA_SERVER);
        setBundlePath(SKL_MENU_EXTRA_BUNDLE);
    }
    // The server that the tool started ends with the test.
    void TearDown() override {
        if (bus_.isOwned(kServer)) {
            // The pid comes from the bus, since the tool and not the test started the server. The
            // check for a value above 0 matters: kill with pid 0 would signal the test's own
            // process group.
            const uint pid = bus_.connection().interface()->servicePid(kServer).value();
            if (pid > 0) ::kill(pid_t(pid), SIGTERM);
        }
    }

    // Rewrites the whole file, so a later call in the same test replaces the earlier path before
    // the next run of the tool.
    void setBundlePath(const QString& path) {
        QDir().mkpath(dir_.path() + "/root/etc/skerrylink");
        QFile conf(dir_.path() + "/root/etc/skerrylink/suite.conf");
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        conf.write("[MenuExtra]\nBundlePath=" + path.toUtf8() + "\n");
    }

    // Returns the exit code as the system reports it, in 8 bits: the tool's -1 arrives as 255 and
    // -2 as 254. A timeout gives -1000, which no exit code can equal. log_ keeps the error output
    // of the last finished run.
    int tool(const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(environment_);
        process.start(SKL_MENUEXTRA_TOOL, arguments);
        if (!process.waitForFinished(30000)) return -1000;
        log_ = process.readAllStandardError();
        return process.exitCode();
    }

    // The server's answer for the extra: 0 while it has it loaded.
    int loaded() {
        QDBusMessage get = QDBusMessage::createMethodCall(kServer, "/MenuExtraServer", kServer, "Get");
        get << QStringLiteral("veltrane.VTSKLMenuExtra");
        const QDBusReply<int> reply = bus_.connection().call(get, QDBus::Block, 5000);
        // An invalid reply, as when no server is on the bus, gives -1 and so counts as not loaded.
        return reply.isValid() ? reply.value() : -1;
    }

    bool autostartEntry() const {
        return QFile::exists(dir_.path() + "/config/autostart/veltrane.VTSKLMenuExtra.desktop");
    }

    // Declared before the bus so that it is destroyed after it: the folder stays in place until
    // the bus object is gone.
    QTemporaryDir dir_;
    PrivateSessionBus bus_;
    QProcessEnvironment environment_;
    QByteArray log_;
};

// The first remove finds nothing loaded and still succeeds. The autostart entry must come and go
// together with the extra.
TEST_F(MenuExtraTool, AddLoadsTheExtraInTheServerAndRemoveTakesItAway) {
    EXPECT_EQ(tool({"remove"}), 0) << "not loaded: nothing to do";
    EXPECT_EQ(tool({"add"}), 0) << log_.toStdString();
    EXPECT_EQ(loaded(), 0);
    EXPECT_TRUE(autostartEntry());
    EXPECT_EQ(tool({"remove"}), 0) << log_.toStdString();
    EXPECT_NE(loaded(), 0);
    EXPECT_FALSE(autostartEntry());
}

TEST_F(MenuExtraTool, CommandLinesAndBundlesItCannotUse) {
    // A good bundle, but not in a bundle folder of the suite: its code is not loaded.
    const QString outside = dir_.path() + "/VTSKLMenuExtra.menu";
    ASSERT_EQ(QProcess::execute("cp", {"-a", SKL_MENU_EXTRA_BUNDLE, outside}), 0);
    // The tool looks for the bundle before it reads its arguments, so even `remove` ends with 255
    // when the path does not exist. The cases with code 1 pass that check and are refused by the
    // menu bar. In the last one the path begins with the suite's own bundle but leads through `..`
    // to the copy, so comparing the start of the path would not be enough.
    struct Case {
        const char* name;
        QString bundle;
        QStringList arguments;
        int code;
        QByteArray logged;
    } cases[] = {
        {"no argument", SKL_MENU_EXTRA_BUNDLE, {}, 255, "Usage: <add|remove>"},
        {"another letter case", SKL_MENU_EXTRA_BUNDLE, {"Add"}, 254, "Wrong argument"},
        {"add without the bundle",
         dir_.path() + "/none.menu",
         {"add"},
         255,
         "Path does not exist: <" + dir_.path().toUtf8() + "/none.menu>"},
        {"remove without the bundle", dir_.path() + "/none.menu", {"remove"}, 255, "Path does not exist: <"},
        {"a folder that is no bundle", dir_.path(), {"add"}, 1, "The menu bar refused to add the menu extra: "},
        {"the suite's bundle copied outside its folders",
         outside,
         {"add"},
         1,
         "Menu extra server: Not a bundle of the suite: " + outside.toUtf8()},
        {"a path that leads out of the suite's folders",
         SKL_MENU_EXTRA_BUNDLE "/" + QDir(SKL_MENU_EXTRA_BUNDLE).relativeFilePath(outside),
         {"add"},
         1,
         "Not a bundle of the suite: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setBundlePath(c.bundle);
        EXPECT_EQ(tool(c.arguments), c.code);
        EXPECT_TRUE(log_.contains(c.logged)) << log_.toStdString();
        // Checked after every case, so a bundle loaded by mistake is reported under the case that
        // caused it.
        EXPECT_NE(loaded(), 0) << "nothing loaded";
    }
    EXPECT_FALSE(autostartEntry());
}

// On an X server with a tray host, the item that the server shows for the extra registers there.
TEST_F(MenuExtraTool, OnAnXServerTheExtraShowsInTheTrayUntilItIsRemoved) {
    ASSERT_EQ(qgetenv("QT_QPA_PLATFORM").toStdString(), "xcb") << "needs an X server";
    // QCoreApplication keeps a reference to argc and uses argv for its lifetime, so both are
    // locals that outlive it.
    int argc = 1;
    char name[] = "skl_menuextra_tool_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    TestStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.start(bus_.address()));
    EXPECT_EQ(tool({"add"}), 0) << log_.toStdString();
    ASSERT_TRUE(waitUntil([&] { return watcher.items().size() == 1; })) << "the item registers with the tray";
    // The watcher's entry has the bus name before the first slash, and that part is what the calls
    // below address.
    const QString item = watcher.items().front().section('/', 0, 0);
    // The item counts as shown while it answers a read of its Status property; the value itself
    // does not matter. After the removal the call returns an error, which makes this false.
    const auto shown = [&] {
        QDBusMessage get =
            QDBusMessage::createMethodCall(item, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get");
        get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("Status");
        return bus_.connection().call(get, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
    };
    EXPECT_TRUE(shown());
    EXPECT_EQ(tool({"remove"}), 0) << log_.toStdString();
    // The item may outlast the tool's exit by a moment, so its end is waited for and not checked
    // once.
    EXPECT_TRUE(waitUntil([&] { return !shown(); })) << "the item is gone from the tray";
}

}  // namespace
