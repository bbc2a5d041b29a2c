// The first start-up stage in this process, on a bundle laid out in a temporary folder.
#include "Application.h"
#include "CommitQueue.h"
#include "Communication.h"
#include "MainWindowFixture.h"
#include "System.h"

#include <QFileInfo>

namespace G = GlobalsAndUtils;

namespace {

// The bundle, the keyboard query and the list of serial ports are set for the whole process, so
// TearDown() takes each of them back before the base fixture is torn down.
class StartUpTest : public MainWindowFixture {
  protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // The usual layout of an application bundle: the resources are found relative to the
        // executable, so both must lie under the same Contents folder.
        const QString contents = dir.path() + QStringLiteral("/Test.app/Contents");
        ASSERT_TRUE(QDir().mkpath(contents + QStringLiteral("/MacOS")));
        ASSERT_TRUE(QDir().mkpath(contents + QStringLiteral("/Resources/English.lproj")));
        ASSERT_TRUE(QDir().mkpath(contents + QStringLiteral("/Resources/Specific")));
        const QString shipped = QStringLiteral(SKL_SOURCE_DIR "/resources/Configurator");
        ASSERT_TRUE(QFile::copy(shipped + QStringLiteral("/English.lproj/Tessaline.res"),
                                contents + QStringLiteral("/Resources/English.lproj/Tessaline.res")));
        for (const char* name : {"HSCSD Info.txt", "Tessaline.ini"})
            ASSERT_TRUE(QFile::copy(shipped + QStringLiteral("/Specific/") + QString::fromLatin1(name),
                                    contents + QStringLiteral("/Resources/Specific/") + QString::fromLatin1(name)));
        specificFolder = contents + QStringLiteral("/Resources/Specific");
        rb::Bundle::SetExecutableFile(rb::FolderItem::FromPOSIX(contents + QStringLiteral("/MacOS/Test")));
        // One serial port, of a kind that is never a modem.
        qputenv("SKL_EXTRA_SERIAL_PORTS", "/dev/null=Bluetooth-PDA-Sync");
        // A resource manager from before the bundle was set is dropped, so that the start-up makes
        // its own from this folder.
        App::mResourceManager.reset();
    }
    void TearDown() override {
        qunsetenv("SKL_EXTRA_SERIAL_PORTS");
        rb::Keyboard::Reset();
        rb::Bundle::Reset();
        Communication::reset();
        MainWindowFixture::TearDown();
    }
    QString specificFolder;
};

TEST_F(StartUpTest, WithoutAUsableModemPortTheFirstStageQuitsWithoutSaving) {
    rb::Keyboard::SetCommandKeyQuery([] { return true; });
    // The shipped settings are kept byte for byte, to compare them with the file after the quit.
    const QByteArray settings = [&] {
        rb::CommitQueue::Finish();
        QFile f(specificFolder + QStringLiteral("/Tessaline.ini"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The application object must exist before the start-up runs, because the quit request and the
    // exit code are read from it.
    rb::Application application;
    App::Event_Open();
    EXPECT_TRUE(App::bCommandKeyPressedAtStartTime);
    EXPECT_EQ(G::Programmstatus, QStringLiteral("6700"));
    EXPECT_EQ(G::Ordner_Specific, rb::ClassicPath::FromPOSIX(specificFolder, true));
    EXPECT_EQ(App::quit_immediately, -100);
    EXPECT_TRUE(application.Quitting());
    EXPECT_EQ(application.ExitCode(), 0);
    // The second stage ran inside the activation: start values and INI settings.
    EXPECT_EQ(G::FirstRun, 1);
    EXPECT_EQ(G::EinstellungHSCSDUebertragungsart, 17);
    EXPECT_EQ(G::VTSystemFont, G::MacOSX ? QStringLiteral("System") : QStringLiteral("Geneva"));
    // The operator database was not opened after the requested quit.
    EXPECT_FALSE(GlobalDBProperties::dbComm);
    // A save still in the queue would be missed by the comparison, so the queue is emptied before
    // the file is read again.
    rb::CommitQueue::Finish();
    QFile f(specificFolder + QStringLiteral("/Tessaline.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), settings);
}

// The counterpart to the flag check above: it shows that the flag follows the query and is not
// simply set by every start.
TEST_F(StartUpTest, WithoutTheCommandKeyTheFlagStaysOff) {
    rb::Keyboard::SetCommandKeyQuery([] { return false; });
    rb::Application application;
    App::Event_Open();
    EXPECT_FALSE(App::bCommandKeyPressedAtStartTime);
}

}  // namespace
