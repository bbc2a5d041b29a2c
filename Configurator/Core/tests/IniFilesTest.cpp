/*
 * Tests the settings file "HSCSD Info.txt" in both directions: how globals and preferences become
 * its lines, and how its lines become globals, main-window check boxes and the language choice.
 * Writes pass through a commit queue, which has to be finished before the file's presence means
 * anything. The tests call write_ini_core where the content matters and Write_INI where the
 * decision to save matters. Read_INI fills the Read... texts, which Make_INIsettings then turns
 * into numbers.
 */
#include "../../tests/OsReleaseRoot.h"
#include "Application.h"
#include "CommitQueue.h"
#include "CryptUtils.h"
#include "Encodings.h"
#include "GSMNetworks.h"
#include "IniFiles.h"
#include "ScriptedResponder.h"
#include "StartFixture.h"
#include "TestWindows.h"
#include "appPreferences.h"
#include "klResourceManager.h"
#include "mdl_networkselect.h"

#include <QFileInfo>

namespace G = GlobalsAndUtils;

namespace {

class IniFilesTest : public StartFixture {
  protected:
    void SetUp() override {
        StartFixture::SetUp();
        // Reading may show the language window.
        configuratortest::app();
        // The section heads are written with these brackets, and the missing-file message puts
        // them around the path.
        G::KL = QStringLiteral("[");
        G::KR = QStringLiteral("]");
    }
    void TearDown() override {
        rb::Window::DestroyAll();
        StartFixture::TearDown();
    }
    QString ini() const { return specific() + QStringLiteral("/HSCSD Info.txt"); }
    // The file as the program's writes so far leave it.
    bool iniExists() const {
        rb::CommitQueue::Finish();
        return QFile::exists(ini());
    }
    void removeIni() const {
        rb::CommitQueue::Finish();
        QFile::remove(ini());
    }
    QStringList iniLines() const {
        // Blank lines are dropped, so the indexes used in the tests count non-empty lines.
        return rb::Encodings::MacRomanToUnicode(readFile(ini())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Reads the file, answering the language window (when it is shown) with German.
    void readIni(rb::ScriptedResponder& responder) {
        // The handler plays the user: it sets the language and hides the window, so that the modal
        // window ends and the reading can go on.
        responder.OnModal([](rb::Window& w) {
            G::Sprache = 1;
            w.Hide();
        });
        IniFiles::Read_INI();
    }
};

TEST_F(IniFilesTest, WrittenFileReadsBackEveryValue) {
    // appPreferences takes Autopin and PresetEdition from the file when it is made, so the file
    // has to exist first; both come back in the written lines.
    writeFile(ini(), "Autopin=1\nPresetEdition=6606\n");
    App::appPreferences = std::make_shared<appPreferences>();
    G::PinNr = QStringLiteral("1234");
    G::EinstellungHSCSDUebertragungsart = 18;
    G::Programmstatus = QStringLiteral("6700");
    G::EinstellungModemAutomatischInitialisieren = 1;
    G::EinstellungAutosave = 0;
    G::EinstellungAutoClose = 1;
    // The last character is one byte in MacRoman but two in UTF-8, so a mismatch between writer
    // and reader would show in the value read back.
    G::ReadSMSServiceCenterNummer = QStringLiteral("+49171\u00e9");
    G::Modemscripts_Info = QStringLiteral("1,script");
    G::OPS_Manually = true;
    G::OPS_ID_Info = QStringLiteral("1,26201,77,real,12,gprs");
    G::OPS_Manually_Info = QStringLiteral("1");
    G::Minimized_info = QStringLiteral("1");
    G::VPN = true;
    G::VPN_Info = GSMNetworks::F_CVPN(mdl_networkselect::generateDefaultVPN());
    G::Update_Info = QStringLiteral("1");
    IniFiles::write_ini_core();

    const QStringList lines = iniLines();
    ASSERT_EQ(lines.size(), 20);
    EXPECT_EQ(lines[0], QStringLiteral("[HSCSD]"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Status1=")));
    EXPECT_EQ(lines[3], QStringLiteral("Status2=18"));
    EXPECT_EQ(lines[5], QStringLiteral("[Settings]"));
    const QStringList fixed = {QStringLiteral("Autoinit=1"), QStringLiteral("Autopin=1"), QStringLiteral("Autosave=0"),
                               QStringLiteral("Autoclose=1")};
    EXPECT_EQ(lines.mid(6, 4), fixed);
    EXPECT_EQ(lines[11], QStringLiteral("Language=48")) << "no language chosen yet";
    EXPECT_EQ(lines[14], QStringLiteral("HSCSD_ETSI=0"));
    EXPECT_EQ(lines[16], QStringLiteral("Minimized=1"));
    EXPECT_EQ(lines[18], QStringLiteral("Update=1"));
    EXPECT_EQ(lines[19], QStringLiteral("PresetEdition=6606"));
    const auto others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    rb::CommitQueue::Finish();
    EXPECT_FALSE(QFileInfo(ini()).permissions() & others);

    const QString vpnInfo = G::VPN_Info;
    // The globals are cleared, so the values checked below have to come from the file. That is why
    // VPN_Info is kept aside for the comparison and the folder is set again before reading.
    G::reset();
    G::Ordner_Specific = rb::ClassicPath::FromPOSIX(specific(), true);
    G::MacOSX = true;  // no language window
    rb::ScriptedResponder responder;
    readIni(responder);
    EXPECT_EQ(CryptUtils::F_DecryptString(G::ReadStatus1), QStringLiteral("1234"));
    EXPECT_EQ(G::ReadStatus2, QStringLiteral("18"));
    EXPECT_EQ(G::ReadAutoinit, QStringLiteral("1"));
    EXPECT_EQ(G::ReadAutoSave, QStringLiteral("0"));
    EXPECT_EQ(G::ReadAutoClose, QStringLiteral("1"));
    EXPECT_EQ(G::ReadSMSServiceCenterNummer, QStringLiteral("+49171\u00e9"));
    EXPECT_EQ(G::Modemscripts_Info, QStringLiteral("1,script"));
    EXPECT_EQ(G::OPS_ID_Info, QStringLiteral("1,26201,77,real,12,gprs"));
    EXPECT_EQ(G::OPS_Manually_Info, QStringLiteral("1"));
    EXPECT_TRUE(G::OPS_Manually);
    EXPECT_EQ(G::VPN_Info, vpnInfo);
    EXPECT_TRUE(G::VPN);
    EXPECT_EQ(G::VPN_CID, QStringLiteral("1"));
    EXPECT_TRUE(GlobalDBProperties::customSettingsActive);
    ASSERT_NE(GlobalDBProperties::customSettingsConfig, nullptr);
    // The APN is the fourth field of the default record, so the stored record was decoded and
    // split back into its fields.
    EXPECT_EQ(GlobalDBProperties::customSettingsConfig->apn(), QStringLiteral("my.APN.com"));
    EXPECT_EQ(G::Update_Info, QStringLiteral("1"));
    EXPECT_EQ(CryptUtils::F_DecryptString(G::ReadStatus1), QStringLiteral("1234"));
    EXPECT_TRUE(responder.Messages().isEmpty());
}

// The language the user chose is stored, and the next start takes it instead of asking the
// system; a file of the older form (48) or an index out of range still follows the system.
TEST_F(IniFilesTest, ChosenLanguageIsKeptForTheNextStart) {
    App::appPreferences = std::make_shared<appPreferences>();
    G::Sprache = 3;
    IniFiles::write_ini_core();
    ASSERT_GT(iniLines().size(), 11);
    EXPECT_EQ(iniLines()[11], QStringLiteral("Language=3"));

    const struct {
        const char* line;
        int expected;  // 0: the system's language
    } cases[] = {{"Language=3\n", 3}, {"Language=1\n", 1}, {"Language=48\n", 0}, {"Language=9\n", 0}};
    G::MacOSX = true;  // no language window
    bool loaded = false;
    // The system's language differs between machines, so the expected value is asked of the same
    // function instead of being fixed here.
    const int32_t system = G::get_SystemLanguageOsX(loaded);
    for (const auto& c : cases) {
        G::Sprache = 0;
        writeFile(ini(), c.line);
        rb::ScriptedResponder responder;
        readIni(responder);
        EXPECT_EQ(G::Sprache, c.expected ? c.expected : system) << c.line;
        EXPECT_TRUE(responder.ModalWindows().isEmpty()) << c.line;
    }
}

TEST_F(IniFilesTest, StoredPinAndOperatorLines) {
    writeFile(ini(), "Autopin=0\n");
    App::appPreferences = std::make_shared<appPreferences>();
    struct Case {
        const char* pin;
        bool autoPin;
        bool scrambled;
    } cases[] = {{"", true, false},
                 {"leer", true, false},
                 {"LeEr", true, false},
                 {"1234", true, true},
                 // without automatic PIN entry the PIN is not kept
                 {"1234", false, false}};
    for (const auto& c : cases) {
        // The field is set directly, because SetSendPinAutomatically would also change PinNr and
        // save.
        App::appPreferences->SendPinAutomatically = c.autoPin;
        G::PinNr = QString::fromLatin1(c.pin);
        IniFiles::write_ini_core();
        const QString status1 = iniLines()[2];
        // mid(8) cuts off "Status1=". The scrambled value depends on the seconds, so the decoded
        // PIN is compared and not the stored text.
        if (c.scrambled)
            EXPECT_EQ(CryptUtils::F_DecryptString(status1.mid(8)), QString::fromLatin1(c.pin));
        else
            EXPECT_EQ(status1, QStringLiteral("Status1=LEER")) << c.pin;
    }
    G::OPS_Manually = false;
    // With OPS_Manually off the operator record is left out although it is set, and "11" is not
    // "1", so Minimized is written as 0.
    G::OPS_ID_Info = QStringLiteral("1,record");
    G::Minimized_info = QStringLiteral("11");
    IniFiles::write_ini_core();
    EXPECT_EQ(iniLines()[13], QStringLiteral("OPS_ID="));
    EXPECT_EQ(iniLines()[15], QStringLiteral("OPS_Manually=0"));
    EXPECT_EQ(iniLines()[16], QStringLiteral("Minimized=0"));
    EXPECT_EQ(iniLines()[17], QStringLiteral("VPN=0,"));
}

// A save needs Sichernsettings at 1; both 0 and 2 refuse it. With FirstRun 0 that is enough. With
// FirstRun 1 it also takes IMEI_OK, or the PIN text "leer" together with command group 2: group 3,
// or the PIN 1234 with group 2, writes nothing.
TEST_F(IniFilesTest, SaveConditions) {
    struct Case {
        int save;
        int firstRun;
        const char* pin;
        int group;
        bool imeiOk;
        bool written;
    } cases[] = {
        {0, 0, "LEER", 2, true, false},  {1, 0, "1234", 0, false, true},  {1, 1, "leer", 2, false, true},
        {1, 1, "LEER", 3, false, false}, {1, 1, "1234", 2, false, false}, {1, 1, "1234", 0, true, true},
        {2, 0, "LEER", 2, false, false},
    };
    for (const auto& c : cases) {
        // The file is removed for each case, so one found afterwards was written by that case.
        removeIni();
        G::Sichernsettings = c.save;
        G::FirstRun = c.firstRun;
        G::PinNr = QString::fromLatin1(c.pin);
        G::IMEI_OK = c.imeiOk;
        Communication::SetBefehl(c.group, QStringLiteral("test"));
        IniFiles::Write_INI();
        EXPECT_EQ(iniExists(), c.written) << c.save << c.firstRun << c.pin << c.group;
        EXPECT_EQ(G::Sichernsettings, c.save);
    }
}

TEST_F(IniFilesTest, AutomaticPinFollowsCheckBoxAndSaves) {
    coretest::provideWindows();
    writeFile(ini(), "Autopin=1\n");
    // Before the texts exist the main window is left alone.
    App::appPreferences = std::make_shared<appPreferences>();
    EXPECT_EQ(WindowControls::find(QStringLiteral("Fenster6")), nullptr);

    // klResourceManager needs English texts: without them its constructor shows the missing-files
    // message and asks the application to quit.
    writeFile(resources() + QStringLiteral("/English.lproj/Tessaline.res"), "1=x");
    App::mResourceManager = std::make_shared<klResourceManager>();
    // The preferences are made again now that the texts exist, and this time Autopin=1 reaches the
    // check box.
    App::appPreferences = std::make_shared<appPreferences>();
    auto& main = static_cast<coretest::MainWindow&>(*WindowControls::get(QStringLiteral("Fenster6")));
    EXPECT_TRUE(main.autoPin->Value());

    G::FirstRun = 0;
    // PIN_Store keeps the PIN while PinNr is emptied on switching off; switching on again brings
    // it back from there.
    G::PIN_Store = QStringLiteral("4711");
    G::PinNr = QStringLiteral("4711");
    removeIni();
    App::appPreferences->SetSendPinAutomatically(true);  // unchanged: no save
    EXPECT_FALSE(iniExists());
    App::appPreferences->SetSendPinAutomatically(false);
    EXPECT_FALSE(main.autoPin->Value());
    EXPECT_EQ(G::PinNr, QString());
    EXPECT_EQ(G::Sichernsettings, 1);
    ASSERT_TRUE(iniExists());
    EXPECT_TRUE(readFile(ini()).contains("Status1=LEER\n"));
    EXPECT_TRUE(readFile(ini()).contains("Autopin=0\n"));
    App::appPreferences->SetSendPinAutomatically(true);
    EXPECT_EQ(G::PinNr, QStringLiteral("4711"));
    EXPECT_FALSE(readFile(ini()).contains("Status1=LEER\n"));
}

// Status2 is read by its leading number. Values from 0 to 19 are taken over, so 19 stays 19, while
// 20, 99 and -3 fall back to 17. An empty text also gives 17, but "abc" gives 0, which lies in the
// range.
TEST_F(IniFilesTest, MakeIniSettings) {
    struct Case {
        const char* status2;
        int mode;
    } modes[] = {{"", 17}, {"18abc", 18}, {"abc", 0}, {"5", 5}, {"19", 19}, {"20", 17}, {"99", 17}, {"-3", 17}};
    for (const auto& c : modes) {
        G::ReadStatus2 = QString::fromLatin1(c.status2);
        IniFiles::Make_INIsettings();
        EXPECT_EQ(G::EinstellungHSCSDUebertragungsart, c.mode) << c.status2;
    }
    // A text that starts with 0 switches off and other text, even an empty one, switches on: "0x"
    // gives 0, while " 0" with its leading blank gives 1.
    struct Switch {
        const char* text;
        int value;
    } switches[] = {{"0", 0}, {"00", 0}, {"0x", 0}, {"1", 1}, {"yes", 1}, {"", 1}, {" 0", 1}};
    for (const auto& s : switches) {
        G::Sichernsettings = 0;
        G::ReadAutoinit = G::ReadAutoSave = G::ReadAutoClose = QString::fromLatin1(s.text);
        IniFiles::Make_INIsettings();
        EXPECT_EQ(G::EinstellungModemAutomatischInitialisieren, s.value) << s.text;
        EXPECT_EQ(G::EinstellungAutosave, s.value) << s.text;
        EXPECT_EQ(G::EinstellungAutoClose, s.value) << s.text;
        EXPECT_EQ(G::Sichernsettings, s.value) << s.text;
    }
}

// Keys match without regard to case, but a blank before the equals sign spoils the match, so
// "autosave =0" is ignored. The value starts after the first equals sign ("a=b"), a key without
// one gives no value, and a later line wins over an earlier one (Status2 is 3, then 4). Lines may
// end in a carriage return.
TEST_F(IniFilesTest, KeyMatching) {
    writeFile(ini(),
              "[HSCSD]\r=\r autoclose=1\rAUTOCLOSE=0\rStatus1=a=b\rSMSCNR\rautosave =0\rOPS_ID=0,x\r"
              "Modemscripts=2\rStatus2=3\rStatus2=4\rLanguage=1");
    G::MacOSX = true;
    // An older value is set so that the check shows Modemscripts=2 clearing it, not merely failing
    // to set one.
    G::Modemscripts_Info = QStringLiteral("old");
    rb::ScriptedResponder responder;
    readIni(responder);
    EXPECT_EQ(G::ReadAutoClose, QStringLiteral("0"));
    EXPECT_EQ(G::ReadStatus1, QStringLiteral("a=b"));
    EXPECT_EQ(G::ReadSMSServiceCenterNummer, QString());
    EXPECT_EQ(G::ReadAutoSave, QString());
    EXPECT_EQ(G::OPS_ID_Info, QString());
    EXPECT_EQ(G::Modemscripts_Info, QString());
    EXPECT_EQ(G::ReadStatus2, QStringLiteral("4"));

    struct Case {
        const char* value;
        bool kept;
    } ids[] = {{"1,26201,77,real,12,gprs", true}, {"1,310410,77,real,1,gprs", true}, {"1,2620,77,real,1,gprs", false},
               {"1,2620123,77,real,1", false},    {"1,26201\"AT,77", false},         {"1,262;1,77", false},
               {"1,77,26201,real,12,gprs", false}};
    // The second comma field must be five or six digits. 26201 and 310410 pass; four or seven
    // digits, a quote or semicolon inside, or 77 in that place drop the whole record.
    for (const auto& c : ids) {
        writeFile(ini(), QByteArray("OPS_ID=") + c.value + "\n");
        readIni(responder);
        EXPECT_EQ(G::OPS_ID_Info, c.kept ? QString::fromLatin1(c.value) : QString()) << c.value;
    }
}

TEST_F(IniFilesTest, MissingFileMessages) {
    const configuratortest::OsReleaseRoot root;
    rb::ScriptedResponder responder;
    EXPECT_THROW(IniFiles::F_CheckFolderItem(G::Ordner_Specific + QStringLiteral("HSCSD Info.txt")), rb::ProgramEnd);
    EXPECT_THROW(IniFiles::F_CheckFolderItem(QStringLiteral("Elsewhere:HSCSD Info.txt")), rb::ProgramEnd);
    // The brackets around the path come from KL and KR, so with both empty the third message shows
    // the bare path.
    G::KL.clear();
    G::KR.clear();
    EXPECT_THROW(IniFiles::Read_INI(), rb::ProgramEnd);
    ASSERT_EQ(responder.Messages().size(), 3);
    // The path the user reads is this system's, not the classic one the program uses inside.
    const QString absolute = rb::GetFolderItem(G::Ordner_Specific + QStringLiteral("HSCSD Info.txt")).POSIXPath();
    ASSERT_TRUE(absolute.startsWith(QLatin1Char('/')));
    const QString tail = QStringLiteral("Please reinstall Tessaline for Testix GNU/Linux.\r\r\rProgram will quit now!");
    const QString head = QStringLiteral("Warning: The following file or folder is missing:\r\r");
    EXPECT_EQ(responder.Messages()[0], QStringLiteral("StepCheckFolder1") + head + QStringLiteral("[") + absolute +
                                           QStringLiteral("]\r\r") + tail);
    // This path is shown as it was given, without the step name in front and with an extra blank
    // before the closing text.
    EXPECT_EQ(responder.Messages()[1], head + QStringLiteral("[Elsewhere:HSCSD Info.txt]\r\r ") + tail);
    EXPECT_EQ(responder.Messages()[2],
              QStringLiteral("StepCheckFolder1") + head + absolute + QStringLiteral("\r\r") + tail);
    EXPECT_EQ(QFileInfo(absolute).exists(), false);
    // An empty file is enough, because the check asks for presence and not for content.
    writeFile(ini(), "");
    EXPECT_FALSE(IniFiles::F_CheckFolderItem(G::Ordner_Specific + QStringLiteral("HSCSD Info.txt")).IsNil());
}

// A Language line without a usable number opens the language window, so "Language=" followed by
// "Language=48" opens it twice. A file without a Language line asks once at all events. With
// MacOSX set, the unusable line no longer asks, but the absent line still does.
TEST_F(IniFilesTest, LinesSetMainWindowAndLanguage) {
    coretest::provideWindows();
    rb::ScriptedResponder responder;
    struct Case {
        const char* file;
        bool macOSX;
        int languageWindows;
        bool opsTicked;
        bool triangleOpen;
        bool vpnTicked;
    } cases[] = {
        {"OPS_Manually=1,xyz\nMinimized=1\nVPN=1,3B3B3B\n", false, 1, true, false, true},
        {"Language=\nOPS_Manually=0\nMinimized=0\nVPN=0,3B3B3B\n", false, 1, false, true, false},
        {"Language=\nLanguage=48\n", false, 2, false, true, false},
        {"Language=2\n", false, 0, false, true, false},  // a stored choice asks nothing
        {"Language=\nVPN=0,\n", true, 0, false, true, false},
        {"VPN=1,\nOPS_Manually=1\n", true, 1, true, true, false},
    };
    for (const auto& c : cases) {
        rb::Window::DestroyAll();
        G::Sprache = 0;
        G::VPN_Info.clear();
        G::MacOSX = c.macOSX;
        writeFile(ini(), c.file);
        // The responder counts over all cases, so the windows of one case are the difference.
        const auto shownBefore = responder.ModalWindows().size();
        readIni(responder);
        auto& main = static_cast<coretest::MainWindow&>(*WindowControls::get(QStringLiteral("Fenster6")));
        EXPECT_EQ(responder.ModalWindows().size() - shownBefore, c.languageWindows) << c.file;
        EXPECT_EQ(main.opsManually->Value(), c.opsTicked) << c.file;
        EXPECT_EQ(main.triangle->Value(), c.triangleOpen) << c.file;
        // The VPN box is ticked for 1 with a record after the comma; "VPN=1," without one leaves
        // it off.
        EXPECT_EQ(main.vpn->Value(), c.vpnTicked) << c.file;
        EXPECT_TRUE(main.property("CheckBoxOPS_Manually_Initialized").toBool());
        EXPECT_TRUE(main.property("CheckBoxVPN_initialized").toBool());
        // A VPN line leaves a record in VPN_Info even with nothing after the comma; it is then the
        // default record, as checked at the end.
        EXPECT_EQ(G::VPN_Info.isEmpty(), !QByteArray(c.file).contains("VPN=")) << c.file;
        if (QByteArray(c.file).contains("Language=")) {
            // The language window exists with its texts set even where it was not shown, as with
            // "Language=2".
            auto* language = WindowControls::find(QStringLiteral("FensterSprachwahl"));
            ASSERT_NE(language, nullptr);
            EXPECT_EQ(language->Find<rb::StaticText>(QStringLiteral("StaticTextFrancais"))->Text(),
                      QStringLiteral("S\u00e9lection Langue"));
            EXPECT_EQ(language->Find<rb::RadioButton>(QStringLiteral("RadioButtonEspanol"))->Caption(),
                      QStringLiteral("Espanol"));
        }
    }
    // The reader's own ticks are not taken for the user's when VPN comes after
    // OPS_Manually; the other order lets the window react.
    auto& main = static_cast<coretest::MainWindow&>(*WindowControls::get(QStringLiteral("Fenster6")));
    // This window belongs to the last case, since windows are destroyed at the start of a case.
    // There VPN comes before OPS_Manually, hence the one counted change.
    EXPECT_EQ(main.userOpsChanges, 1);
    EXPECT_EQ(G::VPN_Info, GSMNetworks::F_CVPN(mdl_networkselect::generateDefaultVPN()));
}

}  // namespace
