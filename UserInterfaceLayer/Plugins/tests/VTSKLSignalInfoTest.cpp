// The signal information plug-in, loaded from its bundle, asking the modem simulator through the
// GSM device kit for the default profile's device.
#include "EventWait.h"
#include "FileReplacements.h"
#include "GuiTestApp.h"
#include "ModemSimulator.h"
#include "Personality.h"
#include "VTLevelIndicator.h"
#include "VTSKLAbstractPlugin.h"
#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"
#include "VTSKLUserRepository.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPluginLoader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Used as the profile's device name and in the name of the link under dev, which have to agree for
// the plug-in to reach the simulator.
const QString kDevice = QStringLiteral("SierraAC881-Modem");

// The host's side of the status messages.
struct StatusRecorder : VTSKLCommProtocol {
    // Kept in order of arrival; updateAndWait compares the whole list, so a repeated or missing
    // message shows up.
    QStringList messages;
    void statusWillChange(unsigned type, QObject*) override { messages.append(QStringLiteral("will %1").arg(type)); }
    void statusDidChange(unsigned type, QObject*) override { messages.append(QStringLiteral("did %1").arg(type)); }
};

// Loads the plug-in as the program would and gives it a temporary root and data folder. A test
// starts a modem with the answers it wants, calls updateAndWait and reads the view's fields or the
// store.
class SignalInfo : public ::testing::Test {
  protected:
    void SetUp() override {
        appkittest::guiApp();
        // Both folders must exist before the environment points the program to them.
        ASSERT_TRUE(home.isValid() && root.isValid());
        ::setenv("XDG_DATA_HOME", home.path().toUtf8().constData(), 1);
        ::setenv("SKL_ROOT", root.path().toUtf8().constData(), 1);
        QDir(root.path()).mkpath(QStringLiteral("run/lock"));
        // startModem puts its link into this folder, and QFile::link does not create missing
        // folders.
        QDir(root.path()).mkpath(QStringLiteral("dev"));
        VTSKLProfilesManager* profiles = VTSKLProfilesManager::getInstance();
        VTSKLProfile* profile = profiles->open(QStringLiteral("Test"));
        profile->setDeviceName(kDevice);
        profiles->setDefault(*profile);
        // The loader may go out of scope: Qt leaves the library loaded and its root object alive
        // until it is unloaded explicitly. Tests in one process can therefore meet the same
        // plug-in object again.
        QPluginLoader loader(
            QStringLiteral(SKL_INFO_PLUGINS_DIR "/VTSKLSignalInfoPlugin.bundle/Contents/MacOS/VTSKLSignalInfoPlugin"));
        plugin = qobject_cast<VTSKLAbstractPlugin*>(loader.instance());
        // Covers both a library that does not load and a root object of another type.
        ASSERT_TRUE(plugin) << loader.errorString().toStdString();
        plugin->setDelegate(&host);
        view = qobject_cast<QWidget*>(plugin->getMainView());
    }
    void TearDown() override {
        // The plug-in stops before the modem and the profiles manager go away. The checks for null
        // allow for a SetUp that ended early or a test that started no modem.
        if (plugin) plugin->stop();
        if (sim) sim->Stop();
        VTSKLProfilesManager::release(VTSKLProfilesManager::getInstance());
        ::unsetenv("SKL_ROOT");
        ::unsetenv("XDG_DATA_HOME");
    }
    // Replaces the simulator by one with the given answers. An empty creg keeps the registration
    // of the card's own description, which the first test expects to be 5. Callers stop the
    // previous simulator before they call this again.
    void startModem(const std::string& csq, const std::string& creg = std::string()) {
        modemsim::Personality p = modemsim::Personality::Load(modemsim::Personality::Find("sierra"));
        // Without messages sent unasked, what the plug-in reads comes from its own requests.
        p.unsolicited.clear();
        p.csq = csq;
        if (!creg.empty()) p.creg = creg;
        sim = std::make_unique<modemsim::ModemSimulator>(std::move(p));
        sim->Start();
        const QString link = root.path() + QStringLiteral("/dev/cu.") + kDevice;
        // QFile::link fails when the name exists, and a link from an earlier start would still
        // point to the old simulator's terminal.
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(QString::fromStdString(sim->SlavePath()), link));
    }
    // Asks for the information and waits for the answer's status message.
    void updateAndWait() {
        // An earlier "did 3" left in the list would end the wait at once.
        host.messages.clear();
        plugin->update();
        processEventsUntil([&] { return host.messages.contains(QStringLiteral("did 3")); }, 20000);
        // Checks the exact pair, so a timeout, which leaves "did 3" out, and a second update in
        // the meantime both fail here.
        EXPECT_EQ(host.messages, (QStringList{"will 3", "did 3"}));
    }
    QLabel* field(const char* name) { return view->findChild<QLabel*>(QLatin1String(name)); }
    // The level as the indicator holds it, in bars; the indicator must exist in the view.
    quint32 bars() { return view->findChild<VTLevelIndicator*>(QStringLiteral("signalProgress"))->getValue(); }

    // Declared before the simulator, so the folders are removed after it is destroyed.
    QTemporaryDir home, root;
    std::unique_ptr<modemsim::ModemSimulator> sim;
    VTSKLAbstractPlugin* plugin = nullptr;
    QWidget* view = nullptr;
    StatusRecorder host;
};

// Runs the readings from strong to weak through one plug-in. 31 gives five bars and 0 one; 99 and
// 40, which lie above 31, are expected to show one bar as well.
TEST_F(SignalInfo, ShowsOperatorBearerAndBarsOfTheModemsReading) {
    // clang-format off
    const struct { const char* csq; quint32 bars; } readings[] = {
        {"31,99", 5}, {"25,99", 4}, {"20,99", 3}, {"13,99", 2}, {"0,99", 1}, {"99,99", 1}, {"40,99", 1},
    };
    // clang-format on
    for (const auto& reading : readings) {
        // Names the reading in a failure's message, since the same lines run for each of them.
        SCOPED_TRACE(reading.csq);
        startModem(reading.csq);
        updateAndWait();
        // The tool tip holds the operator's id and name.
        EXPECT_EQ(field("providerTextField")->toolTip(), "26201 TMO D");
        EXPECT_EQ(field("protocolTextField")->text(), "3G");
        EXPECT_EQ(bars(), reading.bars);
        // Stopped before the next round replaces the simulator.
        sim->Stop();
    }
    // The answer is kept for the user: operator, and the roaming registration of this card.
    const std::unique_ptr<VTSKLUserRepository> repository = VTSKLUserRepository::sharedUserRepository();
    // The store is read within a session, which is ended after the last value.
    ASSERT_TRUE(repository->beginSession());
    EXPECT_EQ(
        repository->valueForPath(QStringLiteral("/Application Info/GSM Network Info/OperatorShortName"))->stringValue(),
        "26201 TMO D");
    EXPECT_EQ(repository->valueForPath(QStringLiteral("/Application Info/GSM Network Info/NetworkStatus"))->intValue(),
              5);
    repository->endSession();
}

// Every write of the store is synced to disk on the GUI thread: a reading of the same operator
// writes the file once, with all its values, here a new strength and the card no longer roaming.
TEST_F(SignalInfo, AReadingIsOneWriteOfTheStore) {
    const std::unique_ptr<VTSKLUserRepository> repository = VTSKLUserRepository::sharedUserRepository();
    // Reads one number in a session of its own and gives -1 when there is no value. The check is
    // an EXPECT because an ASSERT cannot be used in a function that returns a value.
    const auto stored = [&](const char* key) {
        EXPECT_TRUE(repository->beginSession());
        const std::optional<fnd::PlistValue> value =
            repository->valueForPath(QStringLiteral("/Application Info/GSM Network Info/") + QLatin1String(key));
        repository->endSession();
        return value ? value->intValue() : -1;
    };
    // The first reading fills the store, so that the second meets the same operator with a changed
    // strength and registration.
    startModem("31,99", "0,5");
    updateAndWait();
    sim->Stop();
    // Taken before the second reading overwrites it.
    const int64_t strong = stored("SignalStrength");
    EXPECT_EQ(stored("NetworkStatus"), 5);
    // The watch starts after the first reading, so the writes of that one are not counted.
    FileReplacements replacements(home.path().toStdString() + "/skerrylink/skerrylink.rep");
    ASSERT_TRUE(replacements.watching());
    startModem("13,99", "0,1");
    updateAndWait();
    EXPECT_EQ(bars(), 2u);
    // One replacement of the file for two changed values shows that they were written together.
    EXPECT_EQ(replacements.take(), 1);
    // Compares the two strengths with each other, so the test does not depend on the scale in
    // which they are stored.
    EXPECT_LT(stored("SignalStrength"), strong);
    EXPECT_EQ(stored("NetworkStatus"), 1);
}

// This test runs from a bundle that stands for the main application's, with its pictures.
TEST_F(SignalInfo, TheDeviceAndRoamingPicturesOfTheApplication) {
    const QString resources = QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/");
    const auto picture = [&](const char* name) { return QImage(resources + QLatin1String(name)); };
    // Gives a null image for an empty field, which equals the null image expected for "no
    // picture". Both sides are brought to one pixel format, since QImage compares images of
    // different formats as different.
    const auto shows = [&](const char* outlet) {
        const QPixmap pixmap = field(outlet)->pixmap();
        return pixmap.isNull() ? QImage() : pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    };
    // Without this check, missing picture files would load as null images and compare equal to
    // empty fields.
    ASSERT_FALSE(picture("roaming.png").isNull()) << resources.toStdString();
    // A device of nullptr stands for a device id without a picture. The last case shows that the
    // roaming picture does not depend on the device's.
    struct Case {
        unsigned deviceId;
        const char* creg;
        const char* device;
        bool roaming;
    };
    // clang-format off
    const Case cases[] = {
        {5059, "0,5", "device_modem.png", true},
        {5029, "0,1", "device_phone.png", false},
        {0,    "0,5", nullptr,            true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceId);
        // The id is changed before the request, so that the plug-in meets it when it updates.
        VTSKLProfile* profile = VTSKLProfilesManager::getInstance()->open(QStringLiteral("Test"));
        profile->setDeviceId(c.deviceId);
        profile->close();
        startModem("20,99", c.creg);
        updateAndWait();
        EXPECT_EQ(shows("deviceImage"), c.device ? picture(c.device).convertToFormat(QImage::Format_ARGB32) : QImage());
        EXPECT_EQ(shows("networkImage"),
                  c.roaming ? picture("roaming.png").convertToFormat(QImage::Format_ARGB32) : QImage());
        sim->Stop();
    }
    // Checked after the loop, on the view as the last case left it.
    EXPECT_EQ(view->findChild<VTLevelIndicator*>(QStringLiteral("signalProgress"))->toolTip(),
              "Provider: TMO D\nProtocol: 3G")
        << "the provider field shows the name after the operator id";
}

// Goes from a good answer to a failed request and back, with one plug-in object throughout.
TEST_F(SignalInfo, AStoppedModemEndsTheRequestAndTheRefreshGoesOn) {
    startModem("20,99");
    updateAndWait();
    EXPECT_EQ(bars(), 3u);
    sim->Stop();
    // Without the link the device's path is gone, so the next request finds no modem at all.
    QFile::remove(root.path() + QStringLiteral("/dev/cu.") + kDevice);
    // A failed request has to send the same two messages as a successful one, otherwise a host
    // would wait for the end in vain.
    updateAndWait();
    // The card is gone: nothing it said before stays on show.
    EXPECT_EQ(field("providerTextField")->text(), QString());
    EXPECT_EQ(field("protocolTextField")->text(), QString());
    // No bars means no reading; the weakest reading in the first test still gives one.
    EXPECT_EQ(bars(), 0u);
    // The next request is not blocked by the failed one.
    startModem("31,99");
    updateAndWait();
    EXPECT_EQ(bars(), 5u);
}

}  // namespace
