// The finder on bundles in a temporary applications folder, and its proxy wait on a private session bus.
#include "VTSKLControlInterface.h"
#include "VTSKLFinder.h"

#include "PropertyList.h"
#include "TestSessionBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusReply>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Builds throw-away bundles under a temporary folder and checks which of them the finder names, by
// folder name, by identifier and by version. The fixture points SKL_APPLICATIONS at that folder
// and clears SKL_ID before each of its tests; both are process-wide, so they are cleared again
// afterwards. The second half needs no bundles: it starts a private dbus-daemon, puts its address
// in the environment, and only then asks the finder for the main application's proxy. It asks
// first with no service on the bus, then with a ControlObject registered there.
class FinderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here makes the framework skip the test body, so no test runs without its
        // folder.
        ASSERT_TRUE(apps_.isValid());
        ::setenv("SKL_APPLICATIONS", apps_.path().toUtf8().constData(), 1);
        ::unsetenv("SKL_ID");
    }
    void TearDown() override {
        ::unsetenv("SKL_APPLICATIONS");
        ::unsetenv("SKL_ID");
    }
    // Returns the full path, which the tests compare with the finder's answer as text. Info.plist
    // is written only when an identifier is given; without one, the version is ignored too and the
    // bundle can be found by its name alone.
    QString bundle(const QString& relative, const QString& identifier = {}, const QString& version = "1.0") {
        // Contents has to exist before Info.plist is opened below, because QFile creates no
        // folders.
        QDir(apps_.path()).mkpath(relative + "/Contents/Resources");
        if (!identifier.isEmpty()) {
            fnd::PlistValue info = fnd::PlistValue::dictionary();
            info.set("CFBundleIdentifier", identifier.toStdString());
            info.set("CFBundleVersion", version.toStdString());
            QFile file(apps_.filePath(relative + "/Contents/Info.plist"));
            file.open(QIODevice::WriteOnly);
            // The file is flushed and closed when it goes out of scope at the end of this block,
            // before the finder can read it.
            file.write(QByteArray::fromStdString(info.toXml()));
        }
        return apps_.filePath(relative);
    }
    QTemporaryDir apps_;
};

TEST_F(FinderTest, TheFolderSearchEntersOnlyFoldersWithTheSuitesPrefixes) {
    const auto finder = VTSKLFinder::sklFinder();
    // The bundle's own name would match, but "Tools" has no suite prefix, so the search must not
    // look inside it.
    bundle("Tools/skerrylink.app");
    EXPECT_FALSE(finder->findSKLApplicationInPath(apps_.path()));
    const QString inside = bundle("skerrylink/skerrylink.app");
    EXPECT_EQ(finder->findSKLApplicationInPath(apps_.path()), inside);
    // Neither case nor leading blanks matter.
    bundle("Other/  sKl Suite/Connect.app");
    // Connect.app lies in the same folder without the prefix, so the folder's name alone must not
    // be enough.
    const QString blanks = bundle("Other/  sKl Suite/ SKLConnect.app");
    // The starting folder is searched although "Other" has no prefix; the rule concerns the
    // folders below it.
    EXPECT_EQ(finder->findSKLApplicationInPath(apps_.filePath("Other")), blanks);
    EXPECT_FALSE(finder->findSKLApplicationInPath(apps_.filePath("nowhere")));
}

TEST_F(FinderTest, TheMainApplicationIsTheBundleWithSklIdOrTheDefaultIdentifier) {
    const QString main = bundle("Apps/Main.app", "veltrane.skerrylink", "1.6.0");
    const QString other = bundle("Apps/Other.app", "test.skerrylink.other", "2.0");
    const auto finder = VTSKLFinder::sklFinder();
    EXPECT_EQ(VTSKLFinder::sklMainAppBundleId(), "veltrane.skerrylink");
    EXPECT_EQ(finder->getPathForSKL(), main);
    EXPECT_EQ(finder->getVersion(), QString("1.6.0"));
    ::setenv("SKL_ID", "test.skerrylink.other", 1);
    EXPECT_EQ(VTSKLFinder::sklMainAppBundleId(), "test.skerrylink.other");
    // The same finder gives the new answer, so nothing found under the earlier SKL_ID may be kept
    // between calls.
    EXPECT_EQ(finder->getPathForSKL(), other);
    EXPECT_EQ(finder->getVersion(), QString("2.0"));
    // Without a bundle of that identifier the folder search answers.
    ::setenv("SKL_ID", "test.none", 1);
    // This one has no Info.plist and lies directly in the applications folder, where its name is
    // enough.
    const QString found = bundle("skerrylink.app");
    EXPECT_EQ(finder->getPathForSKL(), found);
    EXPECT_EQ(finder->getAppType(), -1) << "a bundle without a repository";
    // Main.app and Other.app are still there, but neither has the identifier and "Apps" is not a
    // folder the search enters.
    QDir(found).removeRecursively();
    EXPECT_FALSE(finder->getPathForSKL());
    EXPECT_FALSE(finder->getVersion());
    EXPECT_EQ(finder->getAppType(), -1);
}

// The main application's control object, as a test service on its own connection.
class ControlObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "veltrane.VTSKLExternalCommProtocol")
  public slots:
    bool sklIsBusy() { return true; }
};

TEST(FinderProxy, TheProxyWaitEndsWithTheControlObjectOrAfterTheTime) {
    // QCoreApplication keeps a reference to argc and the argv pointer, so both must outlive it.
    static int argc = 1;
    static char name[] = "VTSKLFinderTest";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QProcess bus;
    // The address is printed on standard output, where readLine picks it up; without forking, the
    // daemon stays the child that kill() ends.
    bus.start("dbus-daemon", {skltest::sessionBusConfiguration(), "--nofork", "--print-address=1"});
    ASSERT_TRUE(bus.waitForStarted(5000));
    ASSERT_TRUE(bus.waitForReadyRead(10000));
    const QByteArray address = bus.readLine().trimmed();
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.constData(), 1);

    EXPECT_FALSE(VTSKLFinder::isSKLLaunched());
    QElapsedTimer timer;
    timer.start();
    // A timeout of 0 still asks once and then sleeps. Only the lower bound is checked, so a slow
    // machine does not fail the test.
    EXPECT_EQ(VTSKLFinder::getSKLProxyWithTimeout(0), nullptr);
    EXPECT_GE(timer.elapsed(), 1000) << "one ask, one sleep";

    {
        QDBusConnection service = QDBusConnection::connectToBus(QString::fromUtf8(address), "control");
        ControlObject control;
        // The object is registered before the service name, so whoever sees the name can already
        // call the object.
        ASSERT_TRUE(service.registerObject(kVTSKLControlObjectPath, &control, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(kVTSKLControlServiceName));
        EXPECT_TRUE(VTSKLFinder::isSKLLaunched());
        const std::unique_ptr<VTSKLControlProxy> proxy = VTSKLFinder::getSKLProxyWithTimeout(5);
        ASSERT_NE(proxy, nullptr);
        // BlockWithGui keeps an event loop running during the wait. The control object lives in
        // this same thread, and a plain blocking call would stop it from ever answering.
        const QDBusReply<bool> busy = proxy->call(QDBus::BlockWithGui, "sklIsBusy");
        ASSERT_TRUE(busy.isValid()) << busy.error().message().toStdString();
        EXPECT_TRUE(busy.value());
    }
    // The block above has ended, so the connection object and the control object are gone before
    // the named connection is closed, and the bus is still running.
    QDBusConnection::disconnectFromBus("control");
    bus.kill();
    bus.waitForFinished(5000);
}

}  // namespace

#include "VTSKLFinderTest.moc"
