/*
 * Builds the configurator's main window and turns its clicks, menu picks and timer ticks into
 * modem commands, stored preferences or the final hand-over. The constructor sets the marks,
 * creates the controls with their handlers and then adds the menu handlers; later code finds
 * controls by name and index. A speed button records its mode in the globals and starts the
 * Communication step engine, to which Timer1 reports a timeout in place of a reply. Connect stops
 * the watchdog timer and the latest scan or selection before it sends the profile, and quits once
 * that is done.
 */
#include "Fenster6.h"

#include "App.h"
#include "Application.h"
#include "CONST_SPEED.h"
#include "Communication.h"
#include "Controls.h"
#include "Editions.h"
#include "Enter_Pin.h"
#include "F_Quit.h"
#include "Fenster1.h"
#include "FolderItem.h"
#include "GlobalsAndUtils.h"
#include "MainWindowLayout.h"
#include "Menu.h"
#include "ModulUtils.h"
#include "Picture.h"
#include "Preferences.h"
#include "SKLProfile.h"
#include "WindowControls.h"
#include "appPreferences.h"

namespace G = GlobalsAndUtils;

namespace {

// Every text of the window is 12 points unless a control says otherwise.
constexpr int kTextSize = 12;

// Gives a new control its common starting state and returns it with its own type, so a handler can
// be assigned in the same statement. It sets the text size itself, so a control that needs another
// size must change it after this call.
template <class T>
T* placed(T* control, bool visible = true, bool enabled = true, bool bold = false) {
    control->SetTextSize(kTextSize);
    control->SetVisible(visible);
    control->SetEnabled(enabled);
    control->SetBold(bold);
    return control;
}

}  // namespace

Fenster6::Fenster6() : rb::Window(QStringLiteral("Fenster6")) {
    Layout();
    CreateControls();
    AddMenuHandlers();
}

Fenster6& Fenster6::Get() { return rb::Implicit<Fenster6>(); }

void Fenster6::provideAccessor() {
    WindowControls::provide(QStringLiteral("Fenster6"), []() -> rb::Window& { return Get(); });
}

// The cast gives null when no window is registered under the name or when it is of another class,
// so callers must test the result.
Fenster6* Fenster6::Reach() { return dynamic_cast<Fenster6*>(WindowControls::get(QStringLiteral("Fenster6"))); }

void Fenster6::Layout() {
    SetMenuBar(&Menu::Get());
    SetTitle(QStringLiteral("SKL Configurator"));
    SetSize(699, 560);
    // The marks the INI reader and the selection windows set around their own changes.
    setProperty("CheckBoxOPS_Manually_Initialized", false);
    // The marks gate the check box handlers: the operator box does nothing until its mark turns
    // true, while CheckBoxVPNIsActivated starts true, so the VPN box responds from the first
    // click.
    setProperty("CheckBoxVPN_initialized", false);
    setProperty("CheckBoxVPNIsActivated", true);
}

void Fenster6::CreateControls() {
    using rb::ControlPlace;
    rb::Window& w = *this;
    auto* canvas2 = placed(new rb::Canvas(w, {QStringLiteral("Canvas2"), {183, 125, 360, 20}}));
    placed(new rb::ChasingArrows(w, {QStringLiteral("ChasingArrowsRoomer"), {218, 125, 16, 16}, -1, canvas2}), false);
    auto* activeNetwork =
        placed(new rb::PopupMenu(w, {QStringLiteral("PopupMenuActiveNetworkData"), {246, 125, 290, 20}, -1, canvas2},
                                 {QStringLiteral("Active network** ")}),
               false);
    // The first row is selected before Change is assigned, so setting up the popup cannot run the
    // handler.
    activeNetwork->SetListIndex(0);
    activeNetwork->Change = [this] { PopupMenuActiveNetworkData_Change(); };
    auto* tabs = placed(new rb::TabPanel(w, {QStringLiteral("TabPanel1"), {15, 193, 663, 322}},
                                         {QStringLiteral("Geschwindigkeit"), QStringLiteral("Preferences"),
                                          QStringLiteral("Support"), QStringLiteral("\u00dcber")}));
    // Pages count from 0 in the order of the captions above: speed, preferences, support, about.
    // The menu handlers select pages 1 and 3 by these numbers, so a new page in between would have
    // to change them too.
    const auto onPage = [tabs](const char* name, QRect r, int page, int index = -1) {
        return ControlPlace{QString::fromLatin1(name), r, index, tabs, page};
    };
    // Each speed button starts disabled, whatever its visibility, and waits for
    // Editions::CreateSpeedButtons to enable it. The handler copies the index because it outlives
    // this call; the same number picks the bit that governs the button, except for 19, which uses
    // bit 20.
    const auto speed = [&](int index, QRect r, const QString& caption, bool visible) {
        auto* button =
            placed(new rb::RadioButton(w, onPage("ButtonUebertragungsart1", r, 0, index), caption), visible, false);
        button->Action = [this, index] { ButtonUebertragungsart1_Action(index); };
    };
    const auto text = [&](const ControlPlace& place, const QString& initial = {}, bool visible = true,
                          bool bold = false) {
        return placed(new rb::StaticText(w, place, initial), visible, true, bold);
    };
    const auto multiline = [&](const ControlPlace& place, const QString& initial = {}, bool visible = true) {
        auto* t = text(place, initial, visible);
        t->SetMultiline(true);
        return t;
    };
    const auto separator = [&](const ControlPlace& place, bool visible = true) {
        placed(new rb::Separator(w, place), visible);
    };
    const auto checkBox = [&](const ControlPlace& place, bool visible = true) {
        return placed(new rb::CheckBox(w, place), visible);
    };

    text(onPage("Label_HSCSD", {38, 319, 520, 20}, 0), {}, false, true);
    speed(17, {38, 274, 350, 20}, QStringLiteral("GPRS"), true);
    speed(18, {38, 244, 350, 20}, QStringLiteral("3G only"), false);
    separator(onPage("Separator3", {38, 338, 618, 9}, 0), false);
    // Buttons 6, 5 and 0 start hidden and without a caption. The mask pass can hide them but never
    // shows them, so their appearance depends on another step.
    speed(6, {38, 374, 350, 20}, {}, false);
    speed(5, {38, 351, 350, 20}, {}, false);
    speed(0, {38, 471, 285, 20}, {}, false);
    separator(onPage("Separator4", {38, 449, 618, 4}, 0), false);
    auto* autoPin = checkBox(onPage("CheckBoxAutoPIN", {352, 254, 80, 20}, 1));
    autoPin->Action = [this] { CheckBoxAutoPIN_Action(); };
    text(onPage("StaticTextAutoPIN", {32, 254, 300, 20}, 1));
    multiline(onPage("StaticTextA1", {47, 247, 300, 20}, 3), QStringLiteral("Tessaline"));
    separator(onPage("Separator7", {48, 377, 577, 4}, 3));
    multiline(onPage("StaticTextAboutTabAdress1Field2", {47, 299, 291, 49}, 3),
              QStringLiteral("Skerrylink Software\rHarbour Road 12\r00000 Skerry"));
    text(onPage("StaticTextOperatorSelect", {32, 279, 300, 20}, 1));
    multiline(onPage("StaticTextSupportZ1", {48, 249, 482, 33}, 2));
    text(onPage("Label_Firmwareversion", {47, 389, 182, 20}, 2), QStringLiteral("Firmwareversion:"));
    separator(onPage("Separator8", {47, 332, 580, 4}, 2));
    text(onPage("Label_IMEI", {47, 459, 230, 20}, 2), QStringLiteral("IMEI Nummer:"), false);
    text(onPage("Label_Programmversion", {47, 364, 161, 20}, 2), QStringLiteral("Programmversion:"));
    separator(onPage("Separator2", {48, 439, 580, 1}, 2), false);
    text(onPage("Label_GPRS", {57, 244, 520, 20}, 0), {}, false, true);
    placed(new rb::StaticText(w, onPage("Label_GSM", {38, 461, 520, 20}, 0)), false, false, true);
    text(onPage("StaticTextProgrammversion", {239, 364, 390, 20}, 2));
    multiline(onPage("StaticTextFirmwareversion", {239, 391, 390, 20}, 2));
    text(onPage("Label_Port", {47, 339, 161, 20}, 2), QStringLiteral("Modemport:"));
    text(onPage("StaticTextPort", {239, 339, 390, 20}, 2));
    // Shares the page with the speed buttons but is not one of their array, so it has its own name
    // and handler and no mode index.
    placed(new rb::RadioButton(w, onPage("ButtonExpertenModus", {38, 418, 241, 20}, 0)), false, false)->Action =
        [this] { ButtonExpertenModus_Action(); };
    multiline(onPage("StaticTextSupportZ2", {47, 294, 388, 33}, 2));
    multiline(onPage("StaticTextCreatedBy", {47, 392, 550, 20}, 3));
    multiline(onPage("StaticTextAboutTabAdress1Field1", {47, 273, 415, 20}, 3),
              QStringLiteral("Skerrylink Software 2026"));
    multiline(onPage("StaticTextAboutTabAdress1Field3", {47, 355, 300, 20}, 3),
              QStringLiteral("www.skerrylink.example  support@skerrylink.example"));
    checkBox(onPage("CheckBoxVPN", {352, 304, 36, 20}, 1))->Action = [this] { CheckBoxVPN_Action(); };
    text(onPage("StaticTextVPN", {32, 304, 300, 20}, 1), QStringLiteral("VPN"));
    checkBox(onPage("CheckBoxRoamingPref", {352, 329, 133, 20}, 1), false)->Action = [this] {
        CheckBoxRoamingPref_Action(QStringLiteral("CheckBoxRoamingPref"));
    };
    text(onPage("StaticTextRoamingPref", {32, 329, 300, 20}, 1), QStringLiteral("Roaming**"), false);
    auto* imei = placed(new rb::EditField(w, onPage("staticTextImei", {294, 459, 163, 21}, 2)), false);
    imei->SetReadOnly(true);
    // A key selects the whole identifier for copying; the read-only field changes nothing.
    imei->KeyDown = [imei](const QString&) {
        imei->SetSelStart(0);
        imei->SetSelLength(static_cast<int>(imei->Text().size()));
        return false;
    };
    text(onPage("StaticTextHomeNetworkSim", {47, 410, 161, 20}, 2), QStringLiteral("Heim-Netzwerk (SIM):**"), false);
    text(onPage("StaticTextHomeNetworkSimData", {239, 410, 390, 20}, 2));
    text(onPage("StaticTextAboutTabAdress2Field1", {47, 393, 500, 19}, 3), QStringLiteral("Adress2Field1**"), false);
    multiline(onPage("StaticTextAboutTabAdress2Field2", {48, 419, 299, 50}, 3), QStringLiteral("Adress2Field2**"),
              false);
    text(onPage("StaticTextAboutTabAdress2Field3", {50, 478, 297, 20}, 3), QStringLiteral("Adress2Field3**"), false);
    placed(new rb::PopupMenu(w, onPage("PopupMenuDistriCountry", {177, 286, 345, 21}, 2)), false, false);
    // Uses the roaming handler with its own name as the argument, because the handler must know
    // which box to read.
    checkBox(onPage("CheckBoxPort_Manually", {353, 366, 133, 20}, 1), false)->Action = [this] {
        CheckBoxRoamingPref_Action(QStringLiteral("CheckBoxPort_Manually"));
    };
    separator(onPage("Separator9", {38, 400, 618, 4}, 0), false);
    placed(new rb::EditField(w, onPage("EditFieldTerminaloutput", {197, 392, 409, 110}, 3),
                             rb::EditField::Kind::MultiLine),
           false);
    text(onPage("Blindlabel", {150, 461, 100, 20}, 3), QStringLiteral("Label:"), false);
    // The button has no logic of its own: it ticks CheckBoxOPS_Manually, whose change runs the
    // manual selection. With the box already ticked there is no change to act on.
    placed(new rb::PushButton(w, onPage("pushButtonSelectNetwork", {406, 279, 149, 20}, 1),
                              QStringLiteral("W\u00e4hle Netzwerk...**")),
           false)
        ->Action = [] { setTicked("CheckBoxOPS_Manually", true); };
    placed(new rb::Canvas(w, onPage("CanvasImageAbout", {388, 244, 23, 20}, 3)));
    checkBox(onPage("CheckBoxOPS_Manually", {352, 279, 24, 20}, 1))->Action = [this] { CheckBoxOPS_Manually_Action(); };
    // Starts disabled although it is visible, so the custom settings cannot be edited from here
    // until other code enables it.
    auto* vpnEdit =
        placed(new rb::PushButton(w, onPage("ButtonVPNEdit", {406, 304, 113, 20}, 1), QStringLiteral("Bearbeiten")),
               true, false);
    vpnEdit->Action = [this] { openEingabeVPNSheetWindow(); };
    speed(19, {38, 304, 350, 20}, QStringLiteral("2G only"), false);

    // The header, shown by both layouts.
    const auto header = [](const char* name, QRect r, int index = -1, rb::Control* container = nullptr) {
        return ControlPlace{QString::fromLatin1(name), r, index, container};
    };
    text(header("Label_Geraet", {20, 25, 180, 20}), {}, true, true);
    text(header("Label_Signalqualitaet", {20, 75, 180, 20}), {}, true, true);
    separator(header("Separator1", {32, 171, 652, 4}));
    auto* settingsLabel = text(header("Label_ConnectionSettings", {20, 100, 200, 20}),
                               QStringLiteral("Verbindungeinstellungen**"), true, true);
    // Element 3 of the ChasingArrows1 array, the busy indicator of the network service check;
    // elements 0 to 2 are made further down for the upper rows.
    placed(new rb::ChasingArrows(w, header("ChasingArrows1", {204, 100, 16, 16}, 3, settingsLabel)), false);
    text(header("Label_Protokoll", {20, 50, 180, 20}), {}, true, true);
    text(header("StaticTextModemstatus", {238, 23, 290, 20}));
    text(header("StaticTextSendeQualitaet", {474, 75, 85, 20}));
    text(header("StaticTextProtokoll", {238, 48, 290, 20}));
    auto* closeLow =
        placed(new rb::PushButton(w, header("PushButtonCloseLow", {456, 527, 100, 23}), QStringLiteral("Close**")),
               false, false);
    closeLow->SetDefault(true);
    closeLow->Action = [] { G::F_Quit(); };
    auto* triangle = placed(new rb::DisclosureTriangle(w, header("DisclosureTriangleMinimize", {15, 168, 12, 12})));
    triangle->Widget().setFocusPolicy(Qt::NoFocus);
    triangle->Action = [this] { DisclosureTriangleMinimize_Action(); };
    // Gives elements 0, 1 and 2 the tops 25, 50 and 75, level with the device, protocol and signal
    // rows. The speed and expert handlers show element 1, the one on the protocol row.
    for (int i = 0; i <= 2; ++i)
        placed(new rb::ChasingArrows(w, header("ChasingArrows1", {218, 25 + 25 * i, 16, 16}, i)), false);
    // Created switched off with a period of 1000 milliseconds; whoever waits for a reply has to
    // start it, and its action switches it off again.
    placed(new rb::TimerControl(w, header("Timer1", {0, 0, 0, 0}), rb::Timer::ModeOff, 1000))->Action = [this] {
        Timer1_Action();
    };
    auto* low = text(header("StaticTextStatusLineLow", {35, 528, 520, 21}), {}, false);
    low->SetAlignment(rb::StaticText::Align::Right);
    auto* settingsPopup = placed(
        new rb::PopupMenu(w, header("PopupMenuConnectionSettingsData", {222, 100, 290, 20}),
                          {QStringLiteral("Connection settings Popup** "), QStringLiteral("Manual selection**")}),
        false);
    // As with the network popup, the selection is set before the handler exists, so no mode switch
    // is triggered while the window is being built.
    settingsPopup->SetListIndex(0);
    settingsPopup->Change = [this] { PopupMenuConnectionSettingsData_Change(); };
    text(header("StaticTextActiveNetwork", {20, 125, 180, 20}), QStringLiteral("Aktives Netzwerk**"), false, true);
    text(header("StaticTextConnectionSettingsData", {240, 100, 290, 20}), QStringLiteral("ConnectionSettingsData**"),
         false);
    auto* connectLow =
        placed(new rb::PushButton(w, header("PushButtonConnectLow", {579, 528, 100, 23}), QStringLiteral("Connect**")),
               true, false, true);
    // The low button passes itself so that Connect can disable it during the hand-over; the high
    // button further down passes null and stays as it is.
    connectLow->Action = [this, connectLow] { Connect(connectLow); };
    auto* connectHigh =
        placed(new rb::PushButton(w, header("PushButtonConnectHigh", {598, 131, 80, 20}), QStringLiteral("Connect**")),
               false, false, true);
    // Has to follow placed, which has just set the size to 12.
    connectHigh->SetTextSize(10);
    connectHigh->SetDefault(true);
    connectHigh->Action = [this] { Connect(nullptr); };
    auto* high = text(header("StaticTextStatusLineHigh", {21, 184, 650, 19}), {}, false);
    high->SetAlignment(rb::StaticText::Align::Right);
    placed(new rb::ProgressBar(w, header("ProgressBarSignalQuality", {238, 80, 200, 15}), 100), false);
    auto* logo = placed(new rb::Canvas(w, header("CanvasMainLogo", {601, 25, 70, 68})));
    // The program's own logo; a distributor's logo may take its place.
    if (const rb::FolderItem resources = ModulUtils::vtGetFolderItem(G::Ordner_Resources); !resources.IsNil())
        logo->SetBackdrop(rb::Picture::Open(resources.Child(QStringLiteral("MainLogo.png")).POSIXPath()));
    placed(new rb::GroupBox(w, header("GroupBox1", {599, 24, 73, 70})));
    auto* bevel = placed(
        new rb::BevelButton(w, header("bevelButtonQVConnectLow", {345, 527, 100, 23}), QStringLiteral("Connect**")),
        false, false, true);
    bevel->Widget().setFocusPolicy(Qt::NoFocus);
    // Passes itself like the low button, so it too is disabled while the profile is being sent.
    bevel->Action = [this, bevel] { Connect(bevel); };
}

void Fenster6::AddMenuHandlers() {
    // Both menu entries only turn the tab panel to a page; they open no window of their own and do
    // nothing if the panel is not found.
    AddMenuHandler(QStringLiteral("AppleAboutHSCSD"), [this] {
        if (auto* tabs = Find<rb::TabPanel>(QStringLiteral("TabPanel1"))) tabs->SetValue(3);
        return false;
    });
    AddMenuHandler(QStringLiteral("ApplePreferences"), [this] {
        if (auto* tabs = Find<rb::TabPanel>(QStringLiteral("TabPanel1"))) tabs->SetValue(1);
        return false;
    });
}

void Fenster6::activate() {
    // The activation runs once at a time: the port check inside it may raise activate
    // events of its own.
    if (mActivating) return;
    mActivating = true;
    mActivatedOnce = true;
    // Clears the flag on every way out, including the early returns below. If it stayed set, later
    // activations would return at once and the port would not be tried again.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{mActivating};
    // An empty device label means that no device has been named yet, so the window is hidden while
    // the port is opened. The activation itself goes on.
    if (auto* device = Find<rb::StaticText>(QStringLiteral("Label_Geraet")); device && device->Text().isEmpty()) Hide();
    if (App::quit_immediately < 0) return;
    // The port window's first use runs the second start-up stage.
    Fenster1::Get();
    // The quit flag is tested a second time because making the port window or opening the port may
    // have set it. A port that does not open ends the activation here, before the menu texts and
    // the watchdog timer are set.
    if (!Communication::F_Port_On() || App::quit_immediately < 0) return;
    G::Make_Terminalsettings();
    if (rb::MenuItem* about = AppleAboutHSCSD()) about->SetText(G::texte(155) + QStringLiteral(" ") + G::texte(1));
    if (rb::MenuItem* prefs = Menu::Get().FindItem(QStringLiteral("ApplePreferences"))) prefs->SetText(G::texte(153));
    if (rb::MenuItem* quit = Menu::Get().FindItem(QStringLiteral("FileQuit"))) quit->SetText(G::texte(366));
    // Kept in the application so that Connect can switch the watchdog off without knowing the port
    // window.
    App::mDeadlockTimer = Fenster1::TimerWrapMessageHandler();
}

void Fenster6::Event_Open() {
    // The new row goes in at index 1, behind the placeholder at 0, so the selected first row keeps
    // its place.
    if (auto* network = Find<rb::PopupMenu>(QStringLiteral("PopupMenuActiveNetworkData")))
        network->InsertRow(1, G::texte(374));
    exOpen();
}

void Fenster6::exOpen() {
    // While the window is hidden nothing is changed, so the logo gets its transparency only from a
    // call made once the window is visible.
    if (!Visible()) return;
    if (auto* logo = Find<rb::Canvas>(QStringLiteral("CanvasMainLogo")); logo && logo->Backdrop())
        logo->Backdrop()->SetTransparent(1);
}

void Fenster6::Event_Activate() {
    // The application's open handler makes the first activation; later activate events
    // of the window repeat it.
    if (mActivatedOnce) activate();
}

void Fenster6::Event_EnableMenuItems() {
    if (App::quit_immediately < 0) return;
    // The whole File menu is hidden, while the about and preferences entries are enabled here by
    // name each time the menus are refreshed.
    if (rb::MenuItem* file = Menu::Get().FindItem(QStringLiteral("MainMenuFile"))) file->SetVisible(false);
    for (const char* name : {"AppleAboutHSCSD", "ApplePreferences"})
        if (rb::MenuItem* item = Menu::Get().FindItem(QString::fromLatin1(name))) item->SetEnabled(true);
}

bool Fenster6::Event_CancelClose(bool appQuitting) {
    // Command 0 means that the engine is idle. Then a close of this window alone becomes a quit of
    // the whole application, while a close that is already part of a quit goes through; otherwise
    // that quit would start another one.
    if (Communication::GetBefehl() == 0) {
        if (appQuitting) return false;
        if (rb::Application* application = rb::Application::Instance()) application->Quit(0);
        // The quit has closed this window already, unless another window kept it going.
        return Closed();
    }
    // With a command under way the application is not quit from here: Communication is told of the
    // wish, and the close is not held back.
    Communication::RequestQuit();
    return false;
}

void Fenster6::DisclosureTriangleMinimize_Action() { G::Config_Minimized(); }

void Fenster6::ButtonUebertragungsart1_Action(int32_t index) {
    // The old index must be saved before the next line overwrites it. With mode 17 current and
    // button 5 pressed, the store holds 17 and both current values become 5.
    G::UebertragungsparameterIndex_Store = G::UebertragungsparameterIndex;
    G::UebertragungsparameterIndex = index;
    G::EinstellungHSCSDUebertragungsart = index;
    if (auto* blind = Find<rb::StaticText>(QStringLiteral("Blindlabel"))) blind->SetText({});
    // A running mode change is neither restarted nor told: it picks the recorded mode up.
    if (Communication::GetBefehl() == 3) return;
    if (auto* busy = Find<rb::ChasingArrows>(QStringLiteral("ChasingArrows1"), 1)) busy->SetVisible(true);
    const bool twoButtons = App::appPreferences && App::appPreferences->GetPresetEdition() == 6606;
    // The 2G-only button (mode 19) is governed by bit 20: the pressed button stays usable.
    const int32_t governingBit = index == 19 ? 20 : index;
    // The AND mask for enabling holds just the pressed mode's bit, so with bits 5 and 17 in the
    // list and button 17 pressed, 17 stays usable and 5 is disabled. For preset 6606 the visible
    // mask is 131073, bits 0 and 17, which hides the expert button and buttons 5, 6, 18 and 19.
    Editions::CreateSpeedButtons(G::index_list, *this, twoButtons ? 131073 : -1, 0,
                                 CONST_SPEED::ConvertFromList(QString::number(governingBit)), 0);
    const QString caller = QStringLiteral("Fenster6.ButtonUebertragungsart1.Action");
    // Command and step are set, and the old reply and repeat count cleared, before the handler is
    // called, so that it begins at step 1 without leftovers from an earlier command.
    Communication::SetBefehl(3, caller);
    Communication::SetBefehlStep(1, caller);
    G::Response.clear();
    G::REPEAT = 0;
    Communication::Message_Handler();
}

void Fenster6::ButtonExpertenModus_Action() {
    if (auto* busy = Find<rb::ChasingArrows>(QStringLiteral("ChasingArrows1"), 1)) busy->SetVisible(true);
    const int32_t preset = App::appPreferences ? App::appPreferences->GetPresetEdition() : 0;
    // The enabling mask 130974 lacks bits 0, 5, 6, 17, 18 and 20, so the plain speed buttons are
    // disabled, while the expert button stays usable if the list holds one of its modes. Presets
    // 6605 and 6606 limit the visible mask to bits 0 and 17, which hides the expert button as
    // well; 16777215 lets bits 0 to 23 through.
    Editions::CreateSpeedButtons(G::index_list, *this, preset == 6606 || preset == 6605 ? 131073 : 16777215, 0, 130974,
                                 0);
    // The list opens only when FirstRun is 0 and the start-up has supplied the function; calling
    // an empty std::function would throw.
    if (G::FirstRun == 0 && protocolList) protocolList();
}

void Fenster6::CheckBoxAutoPIN_Action() {
    if (!App::appPreferences) return;
    auto* box = Find<rb::CheckBox>(QStringLiteral("CheckBoxAutoPIN"));
    if (!box) return;
    // The choice is stored before the PIN dialog, so it stays on even if the user enters nothing.
    // The dialog appears only with a phone present, the box ticked and no PIN held.
    App::appPreferences->SetSendPinAutomatically(box->Value());
    // The dialog keeps what is typed as the stored PIN.
    if (App::mPhone && box->Value() && G::PinNr.isEmpty()) Enter_Pin::askUserForPin(0);
}

void Fenster6::CheckBoxVPN_Action() {
    // While the mark is false, a tick set by code passes without switching the custom settings on
    // or off.
    if (!property("CheckBoxVPNIsActivated").toBool()) return;
    if (auto* box = Find<rb::CheckBox>(QStringLiteral("CheckBoxVPN"))) customNetworkSelectionAction(box->Value());
}

void Fenster6::CheckBoxOPS_Manually_Action() {
    // Keeps the tick from opening or giving up the manual selection until the mark says that the
    // box has been initialised.
    if (!property("CheckBoxOPS_Manually_Initialized").toBool()) return;
    if (auto* box = Find<rb::CheckBox>(QStringLiteral("CheckBoxOPS_Manually")))
        manualNetworkSelectionAction(box->Value());
}

void Fenster6::CheckBoxRoamingPref_Action(const QString& boxName) {
    const auto* box = Find<rb::CheckBox>(boxName);
    if (!box || !App::Preferences) return;
    const QString key = QStringLiteral("ManualRoaming");
    // A missing key is added as false first, so that the change below has an entry to work on. The
    // calling boxes all share this one key, so the last one clicked decides its value.
    if (!App::Preferences->getItem(key)) App::Preferences->add(key, QStringLiteral("false"), false);
    App::Preferences->changeItem(key, box->Value() ? QStringLiteral("true") : QStringLiteral("false"));
    if (box->Value() && roamingPreferenceCheck) roamingPreferenceCheck();
    // Written for a cleared box too, and only after the roaming check, so preferences which that
    // check changes are saved along with the choice.
    App::Preferences->write();
}

void Fenster6::Timer1_Action() {
    // Switched off before the handler runs, so one wait yields one timeout; a timer the handler
    // starts for its next step is then not stopped by this line.
    if (auto* timer = Find<rb::TimerControl>(QStringLiteral("Timer1"))) timer->SetMode(rb::Timer::ModeOff);
    // The text takes the place of a modem reply, so the step engine meets a timeout through the
    // same variable as an answer.
    G::Response = QStringLiteral("TIMEOUT");
    Communication::Message_Handler();
}

void Fenster6::Connect(rb::Control* pressedLow) {
    // Comes before anything is disabled or stopped: if the custom settings are refused, the
    // buttons, the watchdog and a running selection remain as they were.
    if (!takeCustomSettings()) return;
    if (pressedLow) pressedLow->SetEnabled(false);
    // The hand-over talks to the modem itself: no watchdog and no scan or selection run
    // may act on the port meanwhile.
    if (App::mDeadlockTimer) App::mDeadlockTimer->SetMode(rb::Timer::ModeOff);
    mStateControlerDail.cancel();
    SKLProfile profile;
    // Only Done leads to the quit; every other outcome falls through to the lines that make the
    // window usable again.
    if (profile.sendProfile() == SKLProfile::Outcome::Done) {
        G::F_Quit();
        return;
    }
    // Nothing the user chose is lost: another try, or another choice first.
    for (const char* name : {"PushButtonConnectLow", "bevelButtonQVConnectLow", "PushButtonConnectHigh"})
        if (rb::Control* button = Find<rb::Control>(QString::fromLatin1(name))) button->SetEnabled(true);
}
