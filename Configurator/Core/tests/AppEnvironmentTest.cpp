/*
 * Tests the steps at program start that look at the surroundings: whether the Resources folder can
 * be written, how wide the screen is and whether the operator database opens. A writable folder is
 * used as it is, while a protected one sends Ordner_Specific to a private copy under the user's
 * data folder; if that cannot be made either, the check fails. The tests arrange the temporary
 * folders, call the App function and then read the files, the global state and the messages the
 * responder collected.
 */
#include "Application.h"
#include "CommitQueue.h"
#include "Crypt.h"
#include "DBCommunicator.h"
#include "ScriptedResponder.h"
#include "StartFixture.h"
#include "TestWindows.h"
#include "WriteProtection.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace G = GlobalsAndUtils;

namespace {

class AppEnvironmentTest : public StartFixture {
  protected:
    void SetUp() override {
        configuratortest::app();
        StartFixture::SetUp();
        ASSERT_TRUE(data.isValid());
        // The private copy is made below XDG_DATA_HOME, so it has to point into the temporary
        // folder before checkAppEnviroment runs; otherwise the tests would write into the real
        // user's data folder.
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        writeFile(specific() + QStringLiteral("/HSCSD Info.txt"), "Status2=17\n");
        writeFile(specific() + QStringLiteral("/sklDB.db"), "shipped");
    }
    void TearDown() override {
        // The protection is lifted before the temporary folders are removed, since write-protected
        // folders could not be emptied.
        rb::WriteProtection::Reset();
        StartFixture::TearDown();
    }
    QString privateSpecific() const {
        return data.path() + QStringLiteral("/skerrylink/.Configurator/Resources/Specific");
    }
    static void setModified(const QString& path, const QDateTime& when) {
        QFile f(path);
        // setFileTime needs an open file, and ReadWrite keeps the content where WriteOnly alone
        // would truncate it.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }

    QTemporaryDir data;
    rb::ScriptedResponder responder;
};

TEST_F(AppEnvironmentTest, WritableResourcesGetAFreshEmptyProbeFile) {
    const QString probe = resources() + QStringLiteral("/TSLSPhonebook.ini");
    // The old content shows that the probe file is really written anew: it must be empty
    // afterwards, not just present.
    writeFile(probe, "left over");
    const QString specificBefore = G::Ordner_Specific;
    EXPECT_TRUE(App::checkAppEnviroment(G::Ordner_Resources));
    // Queued writes have to reach the disk before the file checks below.
    rb::CommitQueue::Finish();
    EXPECT_TRUE(QFileInfo::exists(probe));
    EXPECT_EQ(QFileInfo(probe).size(), 0);
    EXPECT_EQ(G::Ordner_Specific, specificBefore);
    EXPECT_FALSE(QFileInfo::exists(data.path() + QStringLiteral("/skerrylink")));
    EXPECT_TRUE(responder.Messages().isEmpty());
}

TEST_F(AppEnvironmentTest, ReadOnlyResourcesMoveToAPrivateCopyThatKeepsTheUsersFiles) {
    rb::WriteProtection::Protect(resources());
    ASSERT_TRUE(App::checkAppEnviroment(G::Ordner_Resources));
    EXPECT_EQ(G::Ordner_Specific, rb::ClassicPath::FromPOSIX(privateSpecific(), true));
    EXPECT_EQ(readFile(privateSpecific() + QStringLiteral("/HSCSD Info.txt")), "Status2=17\n");
    EXPECT_EQ(readFile(privateSpecific() + QStringLiteral("/sklDB.db")), "shipped");
    EXPECT_EQ(App::quit_immediately, 0);

    // The user changes a setting; the bundle ships a newer database.
    writeFile(privateSpecific() + QStringLiteral("/HSCSD Info.txt"), "Status2=18\n");
    // The bundle's files cannot be changed while protected, so the protection is lifted for the
    // update and put back, which makes the second call take the private-copy path again.
    rb::WriteProtection::Reset();
    writeFile(specific() + QStringLiteral("/sklDB.db"), "newer");
    writeFile(specific() + QStringLiteral("/HSCSD Info.txt"), "Status2=0\n");
    // Both shipped files get a time one minute ahead, newer than the private copies. The database
    // is then replaced while the settings keep Status2=18, so a newer date alone does not
    // overwrite what the user changed.
    setModified(specific() + QStringLiteral("/sklDB.db"), QDateTime::currentDateTime().addSecs(60));
    setModified(specific() + QStringLiteral("/HSCSD Info.txt"), QDateTime::currentDateTime().addSecs(60));
    rb::WriteProtection::Protect(resources());

    ASSERT_TRUE(App::checkAppEnviroment(G::Ordner_Resources));
    EXPECT_EQ(readFile(privateSpecific() + QStringLiteral("/HSCSD Info.txt")), "Status2=18\n");
    EXPECT_EQ(readFile(privateSpecific() + QStringLiteral("/sklDB.db")), "newer");
    EXPECT_TRUE(responder.Messages().isEmpty());
}

TEST_F(AppEnvironmentTest, ThePrivateCopyTakesTheDataButNoProgram) {
    // The configuration tool's bundle and a helper script lie among the shipped data.
    const QString tool = specific() + QStringLiteral("/VTConfigProxyTool.app/Contents/MacOS/VTConfigProxyTool");
    const QString script = specific() + QStringLiteral("/helper.sh");
    for (const QString& program : {tool, script}) {
        writeFile(program, "#!/bin/sh\n");
        ASSERT_TRUE(QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner));
    }
    // Info.plist has no execute right, so the missing .app folder below shows that a bundle is
    // left out as a whole and not just its executable files.
    writeFile(specific() + QStringLiteral("/VTConfigProxyTool.app/Contents/Info.plist"), "<plist/>");
    rb::WriteProtection::Protect(resources());

    ASSERT_TRUE(App::checkAppEnviroment(G::Ordner_Resources));
    EXPECT_EQ(readFile(privateSpecific() + QStringLiteral("/sklDB.db")), "shipped");
    EXPECT_FALSE(QFileInfo::exists(privateSpecific() + QStringLiteral("/VTConfigProxyTool.app")));
    EXPECT_FALSE(QFileInfo::exists(privateSpecific() + QStringLiteral("/helper.sh")));
}

TEST_F(AppEnvironmentTest, NoPlaceForThePrivateCopyStopsWithoutSaving) {
    rb::WriteProtection::Protect(resources());
    rb::WriteProtection::Protect(data.path());
    EXPECT_FALSE(App::checkAppEnviroment(G::Ordner_Resources));
    // With -100 Event_Close leaves the settings file unwritten; a successful move to the private
    // copy leaves the value at 0.
    EXPECT_EQ(App::quit_immediately, -100);
    ASSERT_EQ(responder.Messages().size(), 1);
    EXPECT_TRUE(responder.Messages()[0].startsWith(QStringLiteral(
        "This application is not installed with appropriate rights - was maybe installed by another user.\r"
        "The application will quite.\r\r")));
    EXPECT_TRUE(responder.Messages()[0].endsWith(QStringLiteral("beendet.(1)")));
}

TEST_F(AppEnvironmentTest, NarrowScreenIsReportedAndStartUpGoesOn) {
    // The offscreen screen is 800 pixels wide.
    App::checkScreenResolution();
    ASSERT_EQ(responder.Messages().size(), 1);
    EXPECT_EQ(
        responder.Messages()[0],
        QStringLiteral("Your resolution is to low. Please switch to a resolution with at least a width of 1024 pixel. "
                       "Otherwise you may not see all parts of the GUI without moving the application"));
}

TEST_F(AppEnvironmentTest, DatabaseOpensWithSortedCountries) {
    const QString shipped =
        QStringLiteral(SKL_BINARY_DIR "/bundles/SKLConfigurator.app/Contents/Resources/Specific/sklDB.db");
    ASSERT_TRUE(QFileInfo::exists(shipped)) << "the operator database is not built";
    // QFile::copy does not overwrite, so the text file SetUp put in this place has to go first.
    QFile::remove(specific() + QStringLiteral("/sklDB.db"));
    ASSERT_TRUE(QFile::copy(shipped, specific() + QStringLiteral("/sklDB.db")));
    GlobalDBProperties::cryptObj = std::make_shared<const Crypt>();
    App::dbInit();
    ASSERT_TRUE(GlobalDBProperties::dbComm);
    // With more than ten countries the loop has at least ten neighbouring pairs to compare; equal
    // names are allowed.
    ASSERT_GT(GlobalDBProperties::allCountries.size(), 10);
    for (int i = 1; i < GlobalDBProperties::allCountries.size(); ++i)
        EXPECT_LE(GlobalDBProperties::allCountries[i - 1]->countryNameShort(),
                  GlobalDBProperties::allCountries[i]->countryNameShort());
    EXPECT_TRUE(responder.Messages().isEmpty());
}

TEST_F(AppEnvironmentTest, DatabaseThatDoesNotOpenEndsWithItsMessageAndExitCode1) {
    QFile::remove(specific() + QStringLiteral("/sklDB.db"));
    // The object has to exist before dbInit runs, because the quit request and the exit code are
    // read from it afterwards.
    rb::Application application;
    App::dbInit();
    EXPECT_TRUE(application.Quitting());
    EXPECT_EQ(application.ExitCode(), 1);
    ASSERT_EQ(responder.Messages().size(), 1);
    EXPECT_TRUE(responder.Messages()[0].startsWith(QStringLiteral("Database error: 14 ")))
        << responder.Messages()[0].toStdString();
    EXPECT_TRUE(responder.Messages()[0].endsWith(specific() + QStringLiteral("/sklDB.db\rThe programm will quit now")));
    EXPECT_FALSE(GlobalDBProperties::dbComm);
}

}  // namespace
