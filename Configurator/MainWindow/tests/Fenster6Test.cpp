/*
 * Checks the main window as it is made and as the start-up steps change it: control placement,
 * captions and fonts, the compact and full layouts with their stored choice, the menu, the speed
 * buttons and closing. Most tests fetch the window through Fenster6::Get(), run one step on it and
 * read the controls back by name and index. The steps also work on shared state in
 * GlobalsAndUtils, App, Menu and the settings file, so tests that need a known start set these
 * values first, and some put them back. LayoutTest extends the common fixture with a prepared
 * settings file.
 */
#include "Application.h"
#include "CommitQueue.h"
#include "Communication.h"
#include "Editions.h"
#include "IniFiles.h"
#include "MainWindowCaptions.h"
#include "MainWindowFixture.h"
#include "MainWindowLayout.h"
#include "RuntimeExceptions.h"
#include "WindowGrab.h"
#include "appPreferences.h"

#include <QSet>

namespace G = GlobalsAndUtils;

namespace {

using Fenster6Test = MainWindowFixture;

// One row of the table below, which is compared with the window's controls position by position. A
// new control therefore needs its row at the place where it is created, not at the end or beside
// its relatives. The four pages are 0 to 3, captioned Speed, Preferences, Support and About.
struct Placed {
    const char* name;
    // The member number within a control array, or -1 for a control that stands alone. Name and
    // index together identify a control, since several rows share a name.
    int index;
    // Left, top, width and height, measured from the window even for controls on a page: speed
    // button 0 has its top at 471, beyond the tab panel's own height of 322.
    QRect bounds;
    // The control's own flag, which does not depend on the page in front. CheckBoxAutoPIN is true
    // here although its page 1 is covered by page 0 when the window opens.
    bool visible;
    int page;  // page of TabPanel1, -1 on the window itself
};

// Every control with its place and visibility as the window is made.
const Placed kControls[] = {
    {"Canvas2", -1, {183, 125, 360, 20}, true, -1},
    {"ChasingArrowsRoomer", -1, {218, 125, 16, 16}, false, -1},
    {"PopupMenuActiveNetworkData", -1, {246, 125, 290, 20}, false, -1},
    {"TabPanel1", -1, {15, 193, 663, 322}, true, -1},
    {"Label_HSCSD", -1, {38, 319, 520, 20}, false, 0},
    {"ButtonUebertragungsart1", 17, {38, 274, 350, 20}, true, 0},
    {"ButtonUebertragungsart1", 18, {38, 244, 350, 20}, false, 0},
    {"Separator3", -1, {38, 338, 618, 9}, false, 0},
    {"ButtonUebertragungsart1", 6, {38, 374, 350, 20}, false, 0},
    {"ButtonUebertragungsart1", 5, {38, 351, 350, 20}, false, 0},
    {"ButtonUebertragungsart1", 0, {38, 471, 285, 20}, false, 0},
    {"Separator4", -1, {38, 449, 618, 4}, false, 0},
    {"CheckBoxAutoPIN", -1, {352, 254, 80, 20}, true, 1},
    {"StaticTextAutoPIN", -1, {32, 254, 300, 20}, true, 1},
    {"StaticTextA1", -1, {47, 247, 300, 20}, true, 3},
    {"Separator7", -1, {48, 377, 577, 4}, true, 3},
    {"StaticTextAboutTabAdress1Field2", -1, {47, 299, 291, 49}, true, 3},
    {"StaticTextOperatorSelect", -1, {32, 279, 300, 20}, true, 1},
    {"StaticTextSupportZ1", -1, {48, 249, 482, 33}, true, 2},
    {"Label_Firmwareversion", -1, {47, 389, 182, 20}, true, 2},
    {"Separator8", -1, {47, 332, 580, 4}, true, 2},
    {"Label_IMEI", -1, {47, 459, 230, 20}, false, 2},
    {"Label_Programmversion", -1, {47, 364, 161, 20}, true, 2},
    {"Separator2", -1, {48, 439, 580, 1}, false, 2},
    {"Label_GPRS", -1, {57, 244, 520, 20}, false, 0},
    {"Label_GSM", -1, {38, 461, 520, 20}, false, 0},
    {"StaticTextProgrammversion", -1, {239, 364, 390, 20}, true, 2},
    {"StaticTextFirmwareversion", -1, {239, 391, 390, 20}, true, 2},
    {"Label_Port", -1, {47, 339, 161, 20}, true, 2},
    {"StaticTextPort", -1, {239, 339, 390, 20}, true, 2},
    {"ButtonExpertenModus", -1, {38, 418, 241, 20}, false, 0},
    {"StaticTextSupportZ2", -1, {47, 294, 388, 33}, true, 2},
    {"StaticTextCreatedBy", -1, {47, 392, 550, 20}, true, 3},
    {"StaticTextAboutTabAdress1Field1", -1, {47, 273, 415, 20}, true, 3},
    {"StaticTextAboutTabAdress1Field3", -1, {47, 355, 300, 20}, true, 3},
    {"CheckBoxVPN", -1, {352, 304, 36, 20}, true, 1},
    {"StaticTextVPN", -1, {32, 304, 300, 20}, true, 1},
    {"CheckBoxRoamingPref", -1, {352, 329, 133, 20}, false, 1},
    {"StaticTextRoamingPref", -1, {32, 329, 300, 20}, false, 1},
    {"staticTextImei", -1, {294, 459, 163, 21}, false, 2},
    {"StaticTextHomeNetworkSim", -1, {47, 410, 161, 20}, false, 2},
    {"StaticTextHomeNetworkSimData", -1, {239, 410, 390, 20}, true, 2},
    {"StaticTextAboutTabAdress2Field1", -1, {47, 393, 500, 19}, false, 3},
    {"StaticTextAboutTabAdress2Field2", -1, {48, 419, 299, 50}, false, 3},
    {"StaticTextAboutTabAdress2Field3", -1, {50, 478, 297, 20}, false, 3},
    {"PopupMenuDistriCountry", -1, {177, 286, 345, 21}, false, 2},
    {"CheckBoxPort_Manually", -1, {353, 366, 133, 20}, false, 1},
    {"Separator9", -1, {38, 400, 618, 4}, false, 0},
    {"EditFieldTerminaloutput", -1, {197, 392, 409, 110}, false, 3},
    {"Blindlabel", -1, {150, 461, 100, 20}, false, 3},
    {"pushButtonSelectNetwork", -1, {406, 279, 149, 20}, false, 1},
    {"CanvasImageAbout", -1, {388, 244, 23, 20}, true, 3},
    {"CheckBoxOPS_Manually", -1, {352, 279, 24, 20}, true, 1},
    {"ButtonVPNEdit", -1, {406, 304, 113, 20}, true, 1},
    {"ButtonUebertragungsart1", 19, {38, 304, 350, 20}, false, 0},
    {"Label_Geraet", -1, {20, 25, 180, 20}, true, -1},
    {"Label_Signalqualitaet", -1, {20, 75, 180, 20}, true, -1},
    {"Separator1", -1, {32, 171, 652, 4}, true, -1},
    {"Label_ConnectionSettings", -1, {20, 100, 200, 20}, true, -1},
    {"ChasingArrows1", 3, {204, 100, 16, 16}, false, -1},
    {"Label_Protokoll", -1, {20, 50, 180, 20}, true, -1},
    {"StaticTextModemstatus", -1, {238, 23, 290, 20}, true, -1},
    {"StaticTextSendeQualitaet", -1, {474, 75, 85, 20}, true, -1},
    {"StaticTextProtokoll", -1, {238, 48, 290, 20}, true, -1},
    {"PushButtonCloseLow", -1, {456, 527, 100, 23}, false, -1},
    {"DisclosureTriangleMinimize", -1, {15, 168, 12, 12}, true, -1},
    {"ChasingArrows1", 0, {218, 25, 16, 16}, false, -1},
    {"ChasingArrows1", 1, {218, 50, 16, 16}, false, -1},
    {"ChasingArrows1", 2, {218, 75, 16, 16}, false, -1},
    {"Timer1", -1, {0, 0, 0, 0}, true, -1},
    {"StaticTextStatusLineLow", -1, {35, 528, 520, 21}, false, -1},
    {"PopupMenuConnectionSettingsData", -1, {222, 100, 290, 20}, false, -1},
    {"StaticTextActiveNetwork", -1, {20, 125, 180, 20}, false, -1},
    {"StaticTextConnectionSettingsData", -1, {240, 100, 290, 20}, false, -1},
    {"PushButtonConnectLow", -1, {579, 528, 100, 23}, true, -1},
    {"PushButtonConnectHigh", -1, {598, 131, 80, 20}, false, -1},
    {"StaticTextStatusLineHigh", -1, {21, 184, 650, 19}, false, -1},
    {"ProgressBarSignalQuality", -1, {238, 80, 200, 15}, false, -1},
    {"CanvasMainLogo", -1, {601, 25, 70, 68}, true, -1},
    {"GroupBox1", -1, {599, 24, 73, 70}, true, -1},
    {"bevelButtonQVConnectLow", -1, {345, 527, 100, 23}, false, -1},
};

TEST_F(Fenster6Test, EveryControlInCreationOrderAtItsPlace) {
    Fenster6& window = Fenster6::Get();
    EXPECT_EQ(window.Title(), QStringLiteral("SKL Configurator"));
    EXPECT_EQ(window.Width(), 699);
    EXPECT_EQ(window.Height(), 560);
    EXPECT_EQ(window.CurrentMenuBar(), &Menu::Get());
    const auto& controls = window.Controls();
    // Has to stop the test on a mismatch, because the loop runs over the window's controls and
    // would read past the table if there were more of them than rows.
    ASSERT_EQ(controls.size(), std::size(kControls));
    for (size_t i = 0; i < controls.size(); ++i) {
        const Placed& p = kControls[i];
        const rb::Control& c = *controls[i];
        // Adds the row's name and index to any failure in this round, as the checks themselves
        // print only the differing values.
        SCOPED_TRACE(std::string(p.name) + " " + std::to_string(p.index));
        EXPECT_EQ(c.Name(), QString::fromLatin1(p.name));
        EXPECT_EQ(c.Index(), p.index);
        EXPECT_EQ(c.Bounds(), p.bounds);
        EXPECT_EQ(c.Visible(), p.visible);
        EXPECT_EQ(c.Page(), p.page);
        // One control is made with size 10, the connect button of the compact layout; the rest
        // have 12.
        EXPECT_EQ(c.TextSize(), c.Name() == QStringLiteral("PushButtonConnectHigh") ? 10 : 12);
    }
    // Containers are compared by address, so the parent must be that very control and not just one
    // with the same name.
    EXPECT_EQ(control<rb::ChasingArrows>("ChasingArrows1", 3).Container(),
              &control<rb::StaticText>("Label_ConnectionSettings"));
    EXPECT_EQ(control<rb::PopupMenu>("PopupMenuActiveNetworkData").Container(), &control<rb::Canvas>("Canvas2"));
    EXPECT_EQ(control<rb::TabPanel>("TabPanel1").Value(), 0);
    // An open triangle stands for the full layout, which matches the height of 560 and the visible
    // tab panel above.
    EXPECT_TRUE(control<rb::DisclosureTriangle>("DisclosureTriangleMinimize").Value());
}

// Members come back in rising index order, although the speed buttons are created as 17, 18, 6, 5,
// 0 and 19. Gaps in the numbering are allowed, and asking for a missing number such as 1 gives a
// null pointer.
TEST_F(Fenster6Test, ControlArraysHoldOnlyTheirMembers) {
    Fenster6& window = Fenster6::Get();
    QList<int> speed, arrows;
    for (rb::Control* c : window.ControlArray(QStringLiteral("ButtonUebertragungsart1"))) speed << c->Index();
    for (rb::Control* c : window.ControlArray(QStringLiteral("ChasingArrows1"))) arrows << c->Index();
    EXPECT_EQ(speed, (QList<int>{0, 5, 6, 17, 18, 19}));
    EXPECT_EQ(arrows, (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(window.FindControl(QStringLiteral("ButtonUebertragungsart1"), 1), nullptr);
    // Only member 17 is usable to look at, and it is disabled until a device is known.
    EXPECT_FALSE(control<rb::RadioButton>("ButtonUebertragungsart1", 17).Enabled());
    EXPECT_EQ(control<rb::RadioButton>("ButtonUebertragungsart1", 17).Caption(), QStringLiteral("GPRS"));
    // A control on a page that is not shown is not on screen.
    EXPECT_FALSE(control<rb::CheckBox>("CheckBoxAutoPIN").Shown());
}

TEST_F(Fenster6Test, CaptionPassGivesTextsAndFonts) {
    // Two settings are disturbed before the caption pass so that its side effects show. The data
    // text beside the connection label is made at left 240 and has to follow the modem status to
    // 250, and the hidden label has to come back into view.
    control<rb::StaticText>("StaticTextModemstatus").SetLeft(250);
    control<rb::StaticText>("Label_ConnectionSettings").SetVisible(false);
    G::Make_Caption_TextFont();
    Fenster6& window = Fenster6::Get();
    // The window is made with the title SKL Configurator; the caption pass is what replaces it.
    EXPECT_EQ(window.Title(), QStringLiteral("Tessaline"));
    auto& tabs = control<rb::TabPanel>("TabPanel1");
    EXPECT_EQ((QStringList{tabs.Caption(0), tabs.Caption(1), tabs.Caption(2), tabs.Caption(3)}),
              (QStringList{"Speed", "Preferences", "Support", "About"}));
    // The shipped English texts; the labels take this system's font, except the roaming label.
    const struct {
        const char* label;
        const char* text;
        const char* font;
    } labels[] = {
        {"Label_Geraet", "Device:", "Geneva"},
        {"Label_Protokoll", "Protocol:", "Geneva"},
        {"Label_Signalqualitaet", "Signal quality", "Geneva"},
        {"Label_ConnectionSettings", "Connection settings", "Geneva"},
        {"StaticTextActiveNetwork", "Active network", "Geneva"},
        {"StaticTextAutoPIN", "Enter the SIM PIN automatically", "Geneva"},
        {"StaticTextOperatorSelect", "Operator selection:", "Geneva"},
        {"StaticTextVPN", "Custom settings", "Geneva"},
        {"StaticTextSupportZ1", "For support please contact the dealer of your modem.", "Geneva"},
        {"StaticTextSupportZ2", "Please keep the device name and program version at hand.", "Geneva"},
        {"Label_Firmwareversion", "Firmware version:", "Geneva"},
        {"Label_Programmversion", "Program version:", "Geneva"},
        {"Label_Port", "Modem port:", "Geneva"},
        {"Label_GPRS", "GPRS (packet data, General Packet Radio System)", "Geneva"},
        {"Label_HSCSD", "HSCSD (fast circuit data, High Speed Circuit Switched Data)", "Geneva"},
        {"Label_GSM", "GSM (standard data, Global System for Mobile communication)", "Geneva"},
        {"StaticTextA1", "Tessaline connection configurator", "Geneva"},
        {"StaticTextCreatedBy", "Made by the Skerrylink developers.", "Geneva"},
        {"StaticTextAboutTabAdress1Field1", "Skerrylink connection manager suite", "Geneva"},
        {"StaticTextAboutTabAdress1Field3", "See your modem's documentation.", "Geneva"},
        {"StaticTextModemstatus", "Status:", "Geneva"},
        {"StaticTextRoamingPref", "Roaming:", "System"},
    };
    for (const auto& l : labels) {
        EXPECT_EQ(control<rb::StaticText>(l.label).Text(), QString::fromUtf8(l.text)) << l.label;
        EXPECT_EQ(control<rb::StaticText>(l.label).TextFont(), QString::fromLatin1(l.font)) << l.label;
    }
    const struct {
        const char* button;
        int index;
        const char* caption;
        const char* font;
    } buttons[] = {
        {"PushButtonCloseLow", -1, "Cancel", "Geneva"},
        {"PushButtonConnectHigh", -1, "Connect", "Geneva"},
        {"PushButtonConnectLow", -1, "Connect", "Geneva"},
        {"ButtonUebertragungsart1", 5, "HSCSD (2+2) max. 28.8 kbps", "Geneva"},
        {"ButtonUebertragungsart1", 6, "HSCSD (3+1) max. 38.4 kbps", "Geneva"},
        {"ButtonExpertenModus", -1, "Other protocols (expert mode)", "Geneva"},
        {"ButtonUebertragungsart1", 0, "Standard GSM", "Geneva"},
        {"ButtonUebertragungsart1", 18, "3G only (UMTS)", "Geneva"},
        {"ButtonUebertragungsart1", 19, "2G only (GPRS)", "Geneva"},
        // Member 17 keeps its caption and takes only the font.
        {"ButtonUebertragungsart1", 17, "GPRS", "Geneva"},
        {"pushButtonSelectNetwork", -1, "Select network ...", "System"},
        {"ButtonVPNEdit", -1, "Edit", "System"},
    };
    for (const auto& b : buttons) {
        // The table mixes push buttons and radio buttons. The typed lookup gives null when the
        // named control is no push button, and the row is then read as a radio button.
        const auto* push = Fenster6::Get().Find<rb::PushButton>(QString::fromLatin1(b.button), b.index);
        // The cast gives both branches the common type const rb::Control&. Without it the
        // conditional would have two sibling classes and no type to settle on.
        const rb::Control& button =
            push ? static_cast<const rb::Control&>(*push) : control<rb::RadioButton>(b.button, b.index);
        const QString caption = push ? push->Caption() : control<rb::RadioButton>(b.button, b.index).Caption();
        EXPECT_EQ(caption, QString::fromUtf8(b.caption)) << b.button << " " << b.index;
        EXPECT_EQ(button.TextFont(), QString::fromLatin1(b.font)) << b.button << " " << b.index;
    }
    // Fonts without text.
    EXPECT_EQ(control<rb::StaticText>("StaticTextProtokoll").TextFont(), QStringLiteral("Geneva"));
    EXPECT_EQ(control<rb::StaticText>("StaticTextSendeQualitaet").TextFont(), QStringLiteral("Geneva"));
    EXPECT_EQ(control<rb::StaticText>("StaticTextConnectionSettingsData").Left(), 250);
    EXPECT_TRUE(control<rb::StaticText>("Label_ConnectionSettings").Visible());
    // The same pass also sets the menu texts, not only those of the window.
    EXPECT_EQ(Menu::Get().FindItem(QStringLiteral("MainMenuFile"))->Text(), QStringLiteral("File"));
}

// The pass expects every control it captions to exist. Deleting just one label takes it out of the
// window's lookup, and the pass then ends in the nil exception instead of skipping the label.
TEST_F(Fenster6Test, CaptionPassWithoutTheWindowsControlIsANilError) {
    delete Fenster6::Get().FindControl(QStringLiteral("Label_Port"));
    EXPECT_THROW(G::Make_Caption_TextFont(), rb::NilObjectException);
}

// Starts each test with a settings file that holds a known Minimized line, so that a change to it
// can be told from the starting value 0.
class LayoutTest : public Fenster6Test {
  protected:
    void SetUp() override {
        Fenster6Test::SetUp();
        // Writes still queued from the window's set-up are finished first, otherwise one of them
        // could replace the file after it has been prepared.
        rb::CommitQueue::Finish();
        // The file object is local, so its destructor flushes and closes it at the end of SetUp,
        // before a test body reads or rewrites the file.
        QFile ini(specific() + QStringLiteral("/HSCSD Info.txt"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[HSCSD]\nStatus2=17\n[Settings]\nMinimized=0\n");
    }
    // Gives the first line that begins with the key, without its line end, or an empty string when
    // there is none. An absent line therefore fails the comparison with the expected text.
    QString minimizedLine() const {
        for (const QByteArray& line : readSpecific(QStringLiteral("HSCSD Info.txt")).split('\n'))
            if (line.startsWith("Minimized=")) return QString::fromLatin1(line.trimmed());
        return {};
    }
};

TEST_F(LayoutTest, TriangleSwitchesCompactAndFullAndRecordsTheChoice) {
    Fenster6& window = Fenster6::Get();
    auto& triangle = control<rb::DisclosureTriangle>("DisclosureTriangleMinimize");
    // The low status line is registered and given a text before the switch, because the switch
    // must both move the registration to the other line and carry the text along.
    App::setStatusLine(&control<rb::StaticText>("StaticTextStatusLineLow"));
    App::displayStatus(QStringLiteral("Searching"));

    // Closing the triangle runs the whole change to the compact layout: height 205, high button
    // and status line shown, tab panel hidden, choice written as 1.
    triangle.SetValue(false);
    EXPECT_EQ(window.Height(), 205);
    EXPECT_EQ(window.Width(), 699);
    EXPECT_TRUE(control<rb::PushButton>("PushButtonConnectHigh").Visible());
    EXPECT_FALSE(control<rb::PushButton>("PushButtonConnectLow").Visible());
    EXPECT_TRUE(control<rb::StaticText>("StaticTextStatusLineHigh").Visible());
    EXPECT_FALSE(control<rb::TabPanel>("TabPanel1").Visible());
    EXPECT_TRUE(G::Minimized);
    EXPECT_EQ(App::getStatusLine(), &control<rb::StaticText>("StaticTextStatusLineHigh"));
    EXPECT_EQ(App::getStatusLine()->Text(), QStringLiteral("Searching"));
    EXPECT_EQ(minimizedLine(), QStringLiteral("Minimized=1"));

    triangle.SetValue(true);
    // Switching back gives 565, not the 560 the window is made with. The layout code sets its own
    // height, so the two numbers must not be merged.
    EXPECT_EQ(window.Height(), 565);
    EXPECT_FALSE(control<rb::PushButton>("PushButtonConnectHigh").Visible());
    EXPECT_TRUE(control<rb::PushButton>("PushButtonConnectLow").Visible());
    EXPECT_FALSE(control<rb::StaticText>("StaticTextStatusLineHigh").Visible());
    EXPECT_TRUE(control<rb::StaticText>("StaticTextStatusLineLow").Visible());
    EXPECT_TRUE(control<rb::TabPanel>("TabPanel1").Visible());
    EXPECT_FALSE(G::Minimized);
    EXPECT_EQ(App::getStatusLine()->Text(), QStringLiteral("Searching"));
    EXPECT_EQ(minimizedLine(), QStringLiteral("Minimized=0"));
}

TEST_F(LayoutTest, StoredChoiceOpensTheWindowInItsLayoutWithoutSaving) {
    // Only the exact value 1 opens the compact layout. An empty value and x1 both count as not
    // minimized and give the full height of 565.
    const struct {
        const char* line;
        int height;
    } cases[] = {{"Minimized=1", 205}, {"Minimized=0", 565}, {"Minimized=", 565}, {"Minimized=x1", 565}};
    for (const auto& c : cases) {
        // The window and the remembered choice of the previous row are cleared before the read;
        // otherwise a layout left from Minimized=1 could decide the height of the next row.
        rb::Window::DestroyAll();
        G::Minimized_Store = false;
        G::Minimized_info.clear();
        G::FirstRun = 1;
        rb::CommitQueue::Finish();
        QFile ini(specific() + QStringLiteral("/HSCSD Info.txt"));
        // WriteOnly truncates, so nothing of the file from SetUp or the previous row remains. The
        // new text has no section headers, and the Minimized line must be found all the same.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QByteArray("Language=2\n") + c.line + "\n");
        // Closed before the read, because the buffered text has to be on disk when Read_INI opens
        // the file by itself.
        ini.close();
        G::MacOSX = true;
        IniFiles::Read_INI();
        EXPECT_EQ(Fenster6::Get().Height(), c.height) << c.line;
        // Compares two truth values: the remembered text is 1 exactly in the row that ends at
        // height 205. For x1 both sides are false.
        EXPECT_EQ(G::Minimized_info == QStringLiteral("1"), c.height == 205) << c.line;
        // Start-up reads without saving: the file stays as it was.
        EXPECT_EQ(minimizedLine(), QString::fromLatin1(c.line)) << c.line;
    }
}

TEST_F(Fenster6Test, MenuItemsAndTheirHandlers) {
    Menu& menu = Menu::Get();
    rb::MenuItem* file = menu.FindItem(QStringLiteral("MainMenuFile"));
    ASSERT_NE(file, nullptr);
    // Asserted because the loop below fetches items 0 to 2 and uses the returned pointers
    // directly.
    ASSERT_EQ(file->Count(), 3);
    const struct {
        const char* name;
        rb::MenuItemKind kind;
        const char* shortcut;
        bool autoEnable;
    } items[] = {{"FileQuit", rb::MenuItemKind::Quit, "Cmd+Q", true},
                 {"ApplePreferences", rb::MenuItemKind::Prefs, "", true},
                 {"AppleAboutHSCSD", rb::MenuItemKind::About, "", false}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(file->Item(i)->Name(), QString::fromLatin1(items[i].name));
        EXPECT_EQ(file->Item(i)->Kind(), items[i].kind);
        EXPECT_EQ(file->Item(i)->Shortcut(), QString::fromLatin1(items[i].shortcut));
        EXPECT_EQ(file->Item(i)->AutoEnable(), items[i].autoEnable);
    }
    EXPECT_EQ(menu.FindItem(QStringLiteral("AppleAboutHSCSD"))->Text(), QStringLiteral("\u00dcber Mac Tessaline"));

    Fenster6& window = Fenster6::Get();
    auto& tabs = control<rb::TabPanel>("TabPanel1");
    // Both handlers return false although they act: About brings page 3 to the front and
    // Preferences page 1. The result therefore does not tell whether the name was handled.
    EXPECT_FALSE(window.HandleMenu(QStringLiteral("AppleAboutHSCSD")));
    EXPECT_EQ(tabs.Value(), 3);
    EXPECT_FALSE(window.HandleMenu(QStringLiteral("ApplePreferences")));
    EXPECT_EQ(tabs.Value(), 1);

    // Shown, the window has set its menu bar up already: the File menu is hidden.
    EXPECT_FALSE(file->Visible());
    // The File menu and the About item are put into the opposite of their usual state, so that the
    // two runs below have something to change. With quit_immediately at -100 the menu stays on
    // view; with 0 it is hidden again.
    file->SetVisible(true);
    menu.FindItem(QStringLiteral("AppleAboutHSCSD"))->SetEnabled(false);
    App::quit_immediately = -100;
    window.RunEnableMenuItems();
    EXPECT_TRUE(file->Visible());
    App::quit_immediately = 0;
    window.RunEnableMenuItems();
    EXPECT_FALSE(file->Visible());
    // This item is made without automatic enabling, so the window's own pass has to switch it back
    // on.
    EXPECT_TRUE(menu.FindItem(QStringLiteral("AppleAboutHSCSD"))->Enabled());
    // Menu::Get() hands out a shared object, so the File menu is put back on view at the end.
    file->SetVisible(true);
}

TEST_F(Fenster6Test, EditionSettingsAtStartUp) {
    EXPECT_EQ(Editions::getEdition(), 100);
    // Moves some controls and leaves others alone. Speed button 5 goes from top 351 to 330, button
    // 6 from 374 to 365 and Separator3 from 338 to 304, while button 17, Separator9 and the expert
    // button keep 274, 400 and 418.
    Editions::switchTo_3G_EditionSettings();
    const struct {
        const char* name;
        int index;
        int top;
    } tops[] = {{"ButtonUebertragungsart1", 5, 330},  {"ButtonUebertragungsart1", 6, 365},
                {"ButtonUebertragungsart1", 17, 274}, {"Separator9", -1, 400},
                {"ButtonExpertenModus", -1, 418},     {"Separator3", -1, 304}};
    for (const auto& t : tops)
        EXPECT_EQ(Fenster6::Get().FindControl(QString::fromLatin1(t.name), t.index)->Top(), t.top) << t.name;
    auto& gprs = control<rb::RadioButton>("ButtonUebertragungsart1", 17);
    EXPECT_TRUE(gprs.Visible());
    // Button 17 is on view but not usable after the edition step, the same state in which the
    // window is made.
    EXPECT_FALSE(gprs.Enabled());
    EXPECT_FALSE(control<rb::RadioButton>("ButtonUebertragungsart1", 18).Visible());
    EXPECT_EQ(Fenster6::Get().Title(), G::texte(1));
}

TEST_F(Fenster6Test, SpeedButtonPassFollowsListAndMasks) {
    const struct {
        const char* list;
        // Bit masks applied to what the list offers, for visibility and then for use. An and-mask
        // of -1 keeps all bits and an or-mask of 0 adds none. 0x20000 is 1 << 17: in the fourth
        // row it leaves 17 as the only usable button while 18 is still shown. In the first row
        // 0x20001 shows 17 without any list entry, and the zero or-mask leaves it disabled.
        int visAnd, visOr, enAnd, enOr;
        // List numbers and button numbers differ at one point: entry 20 offers button 19, while
        // entry 19 offers none of the three.
        QSet<int> shown;  // of 17, 18, 19 and 100 for the expert button
        QSet<int> enabled;
    } cases[] = {
        {"", -1, 0x20001, -1, 0, {17}, {}},
        {"19;", -1, 0, -1, 0, {}, {}},
        {"20;", -1, 0, -1, 0, {19}, {19}},
        {"17;18;", -1, 0, 0x20000, 0, {17, 18}, {17}},
        {"0;5;6;17;18;20;", -1, 0, -1, 0, {17, 18, 19}, {17, 18, 19}},
    };
    for (const auto& c : cases) {
        Fenster6& window = Fenster6::Get();
        // All rows share one window, so the buttons are switched on again before each pass. A
        // button found off afterwards was then switched off by this pass and not by the row
        // before.
        for (int i : {17, 18, 19}) {
            control<rb::RadioButton>("ButtonUebertragungsart1", i).SetVisible(true);
            control<rb::RadioButton>("ButtonUebertragungsart1", i).SetEnabled(true);
        }
        auto& expert = control<rb::RadioButton>("ButtonExpertenModus");
        expert.SetVisible(true);
        expert.SetEnabled(true);
        Editions::CreateSpeedButtons(QString::fromLatin1(c.list), window, c.visAnd, c.visOr, c.enAnd, c.enOr);
        for (int i : {17, 18, 19}) {
            EXPECT_EQ(control<rb::RadioButton>("ButtonUebertragungsart1", i).Visible(), c.shown.contains(i))
                << c.list << i;
            EXPECT_EQ(control<rb::RadioButton>("ButtonUebertragungsart1", i).Enabled(), c.enabled.contains(i))
                << c.list << i;
        }
        // None of the lists above holds an entry that keeps the expert button, so it goes each
        // time, even with the longest list.
        EXPECT_FALSE(expert.Visible()) << c.list;
    }
    // Any expert mode keeps the expert button.
    auto& expert = control<rb::RadioButton>("ButtonExpertenModus");
    // The rows have left the button hidden and the pass does not bring it back, so it is shown by
    // hand. Entry 3 in the next list is what keeps it there.
    expert.SetVisible(true);
    Editions::CreateSpeedButtons(QStringLiteral("3;17;"), Fenster6::Get(), -1, 0, -1, 0);
    EXPECT_TRUE(expert.Visible());
}

// Pictures for a look by eye are kept only when SKL_GRAB_DIR names a folder for them.
void keepGrab(QWidget& window, const QString& name) {
    if (const QByteArray dir = qgetenv("SKL_GRAB_DIR"); !dir.isEmpty())
        rb::GrabToPng(window, QString::fromLocal8Bit(dir) + QLatin1Char('/') + name);
}

TEST_F(Fenster6Test, GrabsOfBothLayoutsShowTheirTexts) {
    // Captions come first, then the edition's positions, then the layout choice, and only then is
    // the window shown, so that the pictures have the final texts and places.
    G::Make_Caption_TextFont();
    Editions::switchTo_3G_EditionSettings();
    G::Check_Minimized();
    Fenster6& window = Fenster6::Get();
    window.Show();
    // Lets the pending show and paint events run before the first picture; the page changes below
    // need the same.
    QApplication::processEvents();
    // One picture per page of the full layout, and the compact layout, for a look.
    auto& tabs = control<rb::TabPanel>("TabPanel1");
    for (int page = 0; page < 4; ++page) {
        tabs.SetValue(page);
        QApplication::processEvents();
        const QImage grab = rb::GrabWidget(window);
        EXPECT_EQ(grab.width(), 699);
        // A low bar that tells a drawn page from a blank one. It does not check which texts
        // appear, so wording can change without touching it.
        EXPECT_GT(rb::CountNonBackgroundPixels(grab), 2000) << page;
        keepGrab(window, QStringLiteral("Fenster6-page%1.png").arg(page));
    }
    control<rb::DisclosureTriangle>("DisclosureTriangleMinimize").SetValue(false);
    QApplication::processEvents();
    EXPECT_EQ(window.Height(), 205);
    keepGrab(window, QStringLiteral("Fenster6-compact.png"));
}

}  // namespace

namespace {

// Closing has two outcomes. With command group 2 running, the group is cleared to 0 and
// quit_immediately becomes -100, but the application is not yet told to quit. With no group
// running, it quits at once with exit code 0.
TEST_F(Fenster6Test, ClosingTheWindowQuitsOrStopsTheRunningCommandGroup) {
    {
        // The inner block ends this application object before the second one is made, so the later
        // Quitting() check cannot pick up anything from the first close.
        rb::Application application;
        Communication::SetBefehl(2, QStringLiteral("test"));
        Fenster6::Get().Close();
        EXPECT_EQ(App::quit_immediately, -100);
        EXPECT_EQ(Communication::GetBefehl(), 0);
        EXPECT_FALSE(application.Quitting());
    }
    App::quit_immediately = 0;
    // The window closed above is destroyed, so that the second close acts on a new one with no
    // command running.
    rb::Window::DestroyAll();
    rb::Application application;
    Fenster6::Get().Close();
    EXPECT_TRUE(application.Quitting());
    EXPECT_EQ(application.ExitCode(), 0);
    Communication::reset();
}

TEST_F(Fenster6Test, AutoPinBoxHandsItsValueToTheApplicationPreferences) {
    control<rb::CheckBox>("CheckBoxAutoPIN").SetValue(true);  // no preferences yet: nothing happens
    App::appPreferences = std::make_shared<appPreferences>();
    // The box still holds true from the first line, so it is cleared and ticked again to make the
    // last step a real change, now with preferences to receive it.
    control<rb::CheckBox>("CheckBoxAutoPIN").SetValue(false);
    control<rb::CheckBox>("CheckBoxAutoPIN").SetValue(true);
    EXPECT_TRUE(App::appPreferences->GetSendPinAutomatically());
}

}  // namespace
