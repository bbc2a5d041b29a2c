/*
 * Exercises the configurator's small files in the specific and resources folders: the preferences
 * text, the RC4-enciphered distributor file, the settings with the built-in keys, and the logs.
 * Most tests write a file, run the class that reads it, and compare the values it hands back or
 * the file it leaves behind. Folder paths, language, preferences and ConfiguratorSettings are
 * shared static state, so within a test the order of writing, loading and asking matters.
 */
#include "Application.h"
#include "CoreFixture.h"
#include "DistributorStorage.h"
#include "IniFiles.h"
#include "Logger.h"
#include "LoggerWin.h"
#include "RC4.h"
#include "ScriptedResponder.h"
#include "TestWindows.h"
#include "appPreferences.h"
#include "klLoger.h"
#include "klResourceManager.h"

namespace G = GlobalsAndUtils;

namespace {

class SettingsFilesTest : public CoreFixture {
  protected:
    // Windows go first, while the base fixture's state is still up, because tests here open the
    // main window and the logger window.
    void TearDown() override {
        rb::Window::DestroyAll();
        CoreFixture::TearDown();
    }
    QString ini() const { return specific() + QStringLiteral("/HSCSD Info.txt"); }
};

TEST_F(SettingsFilesTest, AppPreferencesValues) {
    // Values are normalised on the way through. Autopin=2 reads as true and is written back as 1,
    // "abc" becomes 0, and numbers keep their leading digits, so 6606abc gives 6606 and 1.5 gives
    // 1. Keys that are absent are appended at the end of the file, even below a section of another
    // name, and other lines stay as they were.
    struct Case {
        const char* file;
        bool autoPin;
        int edition;
        const char* rewritten;
    } cases[] = {
        {"[HSCSD]\nAutopin=2\nPresetEdition=6606abc\n", true, 6606, "[HSCSD]\nAutopin=1\nPresetEdition=6606\n"},
        {"[Settings]\nOther=x\n", false, 0, "[Settings]\nOther=x\nAutopin=0\nPresetEdition=0\n"},
        {"Autopin=abc\nPresetEdition=1.5\n", false, 1, "Autopin=0\nPresetEdition=1\n"},
        {"", false, 0, "\nAutopin=0\nPresetEdition=0\n"},
    };
    for (const auto& c : cases) {
        writeFile(ini(), c.file);
        {
            // The inner scope ends the object before the file is compared, so a write made as late
            // as its destructor is covered too.
            appPreferences prefs;
            EXPECT_EQ(prefs.GetSendPinAutomatically(), c.autoPin) << c.file;
            EXPECT_EQ(prefs.GetPresetEdition(), c.edition) << c.file;
        }
        EXPECT_EQ(readFile(ini()), QByteArray(c.rewritten)) << c.file;
    }
    // A missing settings file is not created behind start-up's back.
    QFile::remove(ini());
    { appPreferences prefs; }
    EXPECT_FALSE(QFile::exists(ini()));
}

TEST_F(SettingsFilesTest, UtilitiesOfTheStartUp) {
    coretest::provideWindows();
    // The cast holds only because provideWindows has just registered an accessor that hands out a
    // coretest::MainWindow under this name.
    auto& main = static_cast<coretest::MainWindow&>(*WindowControls::get(QStringLiteral("Fenster6")));
    G::TerminalFenster = 1;
    G::Make_Terminalsettings();
    EXPECT_TRUE(main.blind->Enabled());
    G::TerminalFenster = 0;
    G::Make_Terminalsettings();
    EXPECT_FALSE(main.blind->Enabled());

    writeFile(ini(), "Autopin=1\n");
    G::Make_Ordner_Veltrane_Support();
    const auto first = App::appPreferences;
    ASSERT_NE(first, nullptr);
    G::Make_Ordner_Veltrane_Support();
    // Comparing the pointers shows that a second call keeps the preferences object instead of
    // building another one.
    EXPECT_EQ(App::appPreferences, first);

    rb::Application application;
    // Only mode 1 gives the watch; 0, 2 and -1 all fall to the arrow.
    for (int mode : {0, 2, -1, 1}) {
        G::changeMouseCursor(mode);
        EXPECT_EQ(application.CurrentMouseCursor(), mode == 1 ? rb::MouseCursor::Watch : rb::MouseCursor::Arrow)
            << mode;
    }
}

TEST_F(SettingsFilesTest, DistributorFile) {
    const QByteArray key = ConfiguratorSettings::BrandingKey();
    EXPECT_EQ(key, QByteArray("lurk sopel TqzR 1387"));
    // The text is enciphered with the branding key before it is written, as the reader expects. It
    // mixes usable values with ones to be refused, such as picture names that hold a path, and its
    // first key is in lower case.
    const QByteArray plain =
        "distri_name=Shop\nDistri_ApplicationName=Shop Connect\nDistri_AboutText=Hallo;Hello<p>there;Hola\n"
        "Distri_SupportCountryCount=2\nDistri_SupportCountry0=DE\nDistri_SupportCountry1=AT\nDistri_SupportCountry2="
        "CH\n"
        "Distri_NetworkPreferencesEnabled=TRUE\nDistri_NetworkPreferencesCount=2\nDistri_NetworkPreferences0=26201\n"
        "Distri_NetworkPreferences1=23201\nDistri_NetworkPreferences2=99999\nDistri_MainWindowLogoName=logo.png\n"
        "Distri_DockIconName=../../etc/passwd\nDistri_AboutWindowLogoName=a:b.png\nDistri_MainWindowLogo_SCALE_CUT=2\n"
        "Distri_MainWindowLogo_X=12.7\nDistri_NetworkPreferencesOnlyVisible=yes\n";
    writeFile(specific() + QStringLiteral("/VTTSLDistributor.res"), RC4(key).crypt(plain));
    DistributorStorage branding;
    branding.readDistributorInfos();
    EXPECT_TRUE(branding.hasDistributor());
    EXPECT_EQ(branding.getValue(QStringLiteral("Distri_ApplicationName")), QStringLiteral("Shop Connect"));
    // The text holds one part per language between semicolons, counted from 1, so language 2 takes
    // "Hello<p>there". Language 6 has no part among the three, and the whole text is returned. The
    // <p> turns into a carriage return either way.
    G::Sprache = 2;
    EXPECT_EQ(branding.multiLanguageText(QStringLiteral("Distri_AboutText")), QStringLiteral("Hello\rthere"));
    G::Sprache = 6;
    EXPECT_EQ(branding.multiLanguageText(QStringLiteral("Distri_AboutText")),
              QStringLiteral("Hallo;Hello\rthere;Hola"));
    // The country count is the index of the last row, not the number of rows: 2 gives rows 0, 1
    // and 2.
    EXPECT_EQ(branding.supportCountries(),
              (QStringList{QStringLiteral("DE"), QStringLiteral("AT"), QStringLiteral("CH")}));
    // Here the same count of 2 gives rows 0 and 1, so the third entry, 99999, stays out. The two
    // counts must not be read alike.
    EXPECT_EQ(branding.networkPreferences(), (QStringList{QStringLiteral("26201"), QStringLiteral("23201")}));
    EXPECT_TRUE(branding.flag(QStringLiteral("Distri_NetworkPreferencesEnabled")));
    // A flag needs the word TRUE; "yes" does not switch it on.
    EXPECT_FALSE(branding.flag(QStringLiteral("Distri_NetworkPreferencesOnlyVisible")));
    // onOff works on numbers: 2 counts as on, and a key missing from the file as off.
    EXPECT_TRUE(branding.onOff(QStringLiteral("Distri_MainWindowLogo_SCALE_CUT")));
    EXPECT_FALSE(branding.onOff(QStringLiteral("Distri_AboutWindowLogo_SCALE_CUT")));
    // The fraction is cut off, not rounded: 12.7 gives 12.
    EXPECT_EQ(branding.number(QStringLiteral("Distri_MainWindowLogo_X")), 12);
    // A plain file name is appended to the specific folder's path, which already ends in its
    // separator. A name with a slash or a colon in it, or a missing key, gives an empty string, so
    // no picture can come from outside that folder.
    EXPECT_EQ(branding.picturePath(QStringLiteral("Distri_MainWindowLogoName")),
              G::Ordner_Specific + QStringLiteral("logo.png"));
    EXPECT_EQ(branding.picturePath(QStringLiteral("Distri_DockIconName")), QString());
    EXPECT_EQ(branding.picturePath(QStringLiteral("Distri_AboutWindowLogoName")), QString());
    EXPECT_EQ(branding.picturePath(QStringLiteral("Distri_Missing")), QString());
    EXPECT_FALSE(QFile::exists(specific() + QStringLiteral("/memdisk")));

    // A huge count stays bounded.
    writeFile(specific() + QStringLiteral("/VTTSLDistributor.res"),
              RC4(key).crypt("Distri_Name=\nDistri_SupportCountryCount=99999999\n"));
    DistributorStorage noName;
    noName.readDistributorInfos();
    // An empty name counts as no distributor, yet the other rows of the file can still be read.
    EXPECT_FALSE(noName.hasDistributor());
    EXPECT_EQ(noName.supportCountries().size(), DistributorStorage::kMaxRows);
    QFile::remove(specific() + QStringLiteral("/VTTSLDistributor.res"));
    DistributorStorage none;
    none.readDistributorInfos();
    EXPECT_FALSE(none.hasDistributor());
    // Without a file the count is 0. As the index of the last country row that still means one
    // row, which is empty, while the network list comes out with none.
    EXPECT_EQ(none.supportCountries(), QStringList{QString()});
    EXPECT_TRUE(none.networkPreferences().isEmpty());
}

TEST_F(SettingsFilesTest, BuiltInKeysComeFromTheSettingsFile) {
    writeFile(resources() + QStringLiteral("/Configurator.settings"),
              "BrandingKey=other key\nLoggerKey=\nScramblerMask=200\nScramblerLengthAddend=30\nVPNScrambleOffset=7\n");
    // The values are static, so the load has to come before the accessors are asked.
    ConfiguratorSettings::load(G::Ordner_Resources);
    EXPECT_EQ(ConfiguratorSettings::BrandingKey(), QByteArray("other key"));
    // A key that is present without a value leaves the default in place, and so does a key the
    // file does not name, such as the one for LogKey.
    EXPECT_EQ(ConfiguratorSettings::LoggerKey(), QByteArray("maple Quiver"));
    EXPECT_EQ(ConfiguratorSettings::LogKey(), QByteArray("TraceVeilQWX-7MBrindle"));
    EXPECT_EQ(ConfiguratorSettings::Scrambler().mask, 0x5A);  // out of range: default kept
    EXPECT_EQ(ConfiguratorSettings::Scrambler().lengthAddend, 30);
    EXPECT_EQ(ConfiguratorSettings::VPNScrambleOffset(), 7);
    EXPECT_EQ(ConfiguratorSettings::DatabasePassword(), QStringLiteral("qz"));
    DistributorStorage branding;
    // A storage built after the load carries the loaded key, not the built-in one.
    EXPECT_EQ(branding.strKey, QByteArray("other key"));

    // The shipped settings file holds the same values as the built-in defaults.
    ConfiguratorSettings::reset();
    const auto defaults = ConfiguratorSettings::Scrambler();
    ConfiguratorSettings::load(
        rb::ClassicPath::FromPOSIX(QStringLiteral(SKL_SOURCE_DIR "/resources/Configurator"), true));
    EXPECT_EQ(ConfiguratorSettings::BrandingKey(), QByteArray("lurk sopel TqzR 1387"));
    EXPECT_EQ(ConfiguratorSettings::Scrambler().saltAddends, defaults.saltAddends);
    EXPECT_EQ(ConfiguratorSettings::Scrambler().mask, defaults.mask);
    EXPECT_EQ(ConfiguratorSettings::VPNScrambleOffset(), 45);
}

TEST_F(SettingsFilesTest, LogWritersAreSilent) {
    klLoger log;
    log.setLogFileName(QStringLiteral("TSLS-Roaming.log"));
    log.writeToLog(QStringLiteral("AT+CPIN=1234"));
    // Whole folder listings are checked and not just the given name, so a log written under some
    // other name would show as well.
    EXPECT_TRUE(QDir(specific()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(resources()).entryList(QDir::Files).isEmpty());
    writeFile(specific() + QStringLiteral("/Tessaline.log"), "x");
    log.setLogFileName(QString());
    log.clearLogfile();
    // An empty name leads back to Tessaline.log, which is therefore the file that clearLogfile
    // removed.
    EXPECT_EQ(log.mLogfielename, QStringLiteral("Tessaline.log"));
    EXPECT_FALSE(QFile::exists(specific() + QStringLiteral("/Tessaline.log")));

    Logger logger(QStringLiteral("SetOps_ID"));
    EXPECT_EQ(logger.cName, QStringLiteral("SetOps_ID: "));
    EXPECT_EQ(logger.extFileName, QStringLiteral("Log.txt"));
    logger.addEntry(QStringLiteral("26201"));
    // Both outputs are off in a new logger, so the entry goes nowhere and Status stays 0.
    EXPECT_EQ(logger.Status, 0);
    // the keystream did not move: it still starts where the logger key starts it
    EXPECT_EQ(logger.crypt("abc"), RC4(ConfiguratorSettings::LoggerKey()).crypt("abc"));
    EXPECT_EQ(Logger(QString()).cName, QStringLiteral(": "));
    // plain spells white space out as its decimal character code: a space becomes [/32] and a tab
    // [/9]. Letters pass unchanged.
    EXPECT_EQ(Logger::plain(QStringLiteral("a b\t")), QStringLiteral("a[/32]b[/9]"));
    EXPECT_EQ(Logger::plain(QStringLiteral("abc")), QStringLiteral("abc"));
}

TEST_F(SettingsFilesTest, LoggerOutputsWhenSwitchedOn) {
    configuratortest::app();
    Logger logger(QStringLiteral("SetOps_ID"));
    logger.showInGui = true;
    logger.writeToFile = true;
    logger.extFileName = G::Ordner_Specific + QStringLiteral("Log.txt");
    logger.addEntry(QStringLiteral("abc"));
    logger.addEntry(QStringLiteral("def"));
    EXPECT_EQ(logger.Status, 1);
    const rb::ListBox* list = LoggerWin::Get().ListBox1;
    ASSERT_EQ(list->ListCount(), 2);
    // The list entry carries the logger's name in front; the lines in the file hold the bare text.
    EXPECT_EQ(list->List(0), QStringLiteral("SetOps_ID: abc"));
    EXPECT_EQ(readFile(specific() + QStringLiteral("/Log.txt")), QByteArray("abc\ndef\n"));

    logger.showInGui = false;
    logger.CryptEnabled = true;
    // The plain lines written above must go, or the enciphered entries would follow them and the
    // byte positions below would not fit.
    QFile::remove(specific() + QStringLiteral("/Log.txt"));
    logger.addEntry(QStringLiteral("same"));
    logger.addEntry(QStringLiteral("same"));
    const QByteArray bytes = readFile(specific() + QStringLiteral("/Log.txt"));
    // Two entries of four text bytes and one byte for the line end make 10, so the second entry
    // starts at byte 5.
    ASSERT_EQ(bytes.size(), 10);
    // Equal words give different bytes because the keystream runs on from one entry to the next.
    EXPECT_NE(bytes.left(4), bytes.mid(5, 4));
    // A fresh cipher can read the first entry only because the plain entries before it used up no
    // keystream.
    RC4 fresh(ConfiguratorSettings::LoggerKey());
    EXPECT_EQ(fresh.crypt(bytes.left(4)), QByteArray("same"));
    rb::Window::DestroyAll();
}

}  // namespace
